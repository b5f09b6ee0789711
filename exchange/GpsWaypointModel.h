#pragma once

#include "exchange/GpsWaypointList.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace exchange {

// The waypoint list of the import window as a table: one row per waypoint, its cells decoded only
// when shown, a check box in the first column, every row checked at first. Besides the list it
// holds a row order and a check mark per waypoint, so that a million waypoints take a few bytes
// each beyond their texts.
class GpsWaypointModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GpsWaypointModel(QObject* parent = nullptr);

    // Shows `waypoints` under the titles `columns`, in the file's order, every row checked.
    void show(QStringList columns, GpsWaypointList waypoints);
    // Shows nothing and gives back the memory of what was shown.
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Sorts the rows by the text of `column` as a list view sorts its items: stably, by the
    // characters' codes, case counting; rows of equal texts keep their order in either direction.
    // Selections and the current row follow their rows.
    void sort(int column, Qt::SortOrder order) override;

    const QStringList& columns() const { return columns_; }
    bool isChecked(int row) const;
    // Checks or unchecks rows `first` to `last`.
    void setChecked(int first, int last, bool checked);
    // The cells of the row, cell 0 its type word.
    QStringList cells(int row) const;
    // The checked rows, in the list's order.
    std::vector<int> checkedRows() const;
    // The rows, in the list's order, that hold the first non-empty cell of some column, and the
    // first row: the first non-empty cell of any column is the same among them as among all rows.
    std::vector<QStringList> exampleRows() const;

private:
    QStringList columns_;
    GpsWaypointList waypoints_;
    std::vector<std::uint32_t> order_; // the waypoint shown at each row
    std::vector<bool> checked_;        // by waypoint, so that a mark follows its row in a sort
};

} // namespace exchange
