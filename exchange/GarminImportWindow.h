#pragma once

#include "exchange/GpsWaypointFile.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace exchange {

class GpsWaypointModel;

// The MapSource waypoint import window: the file's header, its grid format and datum to confirm,
// and its waypoints, each checked to become a record. OK appends the checked waypoints (all or
// nothing) and closes; Options edits the import options. The list and its waypoints live as long as
// the window: closing it and letting it go gives their memory back.
class frmImportGarmin : public QDialog {
    Q_OBJECT
public:
    // `chooseDatum` shows the datum chooser preselecting a code and returns the code chosen
    // (empty when none was).
    using DatumChooser = std::function<QString(const QString& current)>;

    frmImportGarmin(QString file, int importType, DatumChooser chooseDatum,
                    QWidget* parent = nullptr);
    ~frmImportGarmin() override;

    QString File;
    int ImportType = 0;

    // Reads `path` into the header box, the grid list, the datum label and the waypoint list,
    // under the wait window with its Cancel.
    void RempliLV(const QString& path);
    // Whether the read was cancelled: the window is then not to be shown.
    bool readCancelled() const { return readCancelled_; }
    // 0 OK, 1 Cancel, 2 Options.
    void cmdImportGarmin_Click(int index);
    void cmdChangeDatum_Click();
    void chkAll_Click();
    void LV_ColumnClick(int column);

    // The list's column titles.
    QStringList columnTitles() const;

    QPlainTextEdit* txtHeader() const { return txtHeader_; }
    QComboBox* cmbGrid() const { return cmbGrid_; }
    QLabel* lblDatum() const { return lblDatum_; }
    QTableView* LV() const { return LV_; }
    QCheckBox* chkAll() const { return chkAll_; }
    QPushButton* cmdImportGarmin(int index) const { return cmdImportGarmin_.at(index); }

protected:
    void done(int result) override;

private:
    void ImportMapSource();
    // Shows a file read whole or in part: the header box, the grid, the datum and the list.
    void ShowFile(GpsWaypointFile file);

    DatumChooser chooseDatum_;
    QPlainTextEdit* txtHeader_;
    QComboBox* cmbGrid_;
    QLabel* lblDatum_;
    QPushButton* cmdChangeDatum_;
    QTableView* LV_;
    GpsWaypointModel* model_;
    QCheckBox* chkAll_;
    std::array<QPushButton*, 3> cmdImportGarmin_{};
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool readCancelled_ = false;
};

} // namespace exchange
