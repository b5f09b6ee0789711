/*
 * Shows a GpsWaypointList as a checkable table through order_, which maps each shown row to a
 * waypoint index. Check marks are kept per waypoint rather than per row. Cells are decoded from
 * Windows-1252 only when a view asks for them. Sorting rewrites only order_ and moves the
 * persistent indexes, so check marks, selection and the current row stay with their waypoints.
 * show fills the model and clear releases it; the row arguments of data, isChecked, setChecked and
 * cells are shown rows, not places in the file.
 */
#include "exchange/GpsWaypointModel.h"

#include "platform/Windows1252.h"

#include <algorithm>
#include <numeric>

namespace exchange {

namespace {

// Whether `a` comes before `b` as their texts compare in UTF-16, the way the list view sorts its
// items, read from the Windows-1252 bytes without decoding them whole.
bool TextBefore(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            // Equal bytes are equal characters, so only the first differing pair is decoded. The
            // decoded characters are compared, not the raw bytes, because some bytes from 0x80 to
            // 0x9F decode to codes above 0xFF.
            return platform::Windows1252Character(static_cast<unsigned char>(a[i])) <
                   platform::Windows1252Character(static_cast<unsigned char>(b[i]));
        }
    }
    // A common prefix decides nothing, and the shorter text comes first: "AB" sorts before "ABC".
    return a.size() < b.size();
}

} // namespace

GpsWaypointModel::GpsWaypointModel(QObject* parent) : QAbstractTableModel(parent) {}

void GpsWaypointModel::show(QStringList columns, GpsWaypointList waypoints) {
    beginResetModel();
    columns_ = std::move(columns);
    waypoints_ = std::move(waypoints);
    order_.resize(waypoints_.size());
    // The identity order shows waypoint i at row i, which is the file's order.
    std::iota(order_.begin(), order_.end(), 0U);
    checked_.assign(waypoints_.size(), true);
    endResetModel();
}

void GpsWaypointModel::clear() {
    beginResetModel();
    // Assigned new, not emptied: an emptied vector keeps its memory.
    columns_ = QStringList();
    waypoints_ = GpsWaypointList();
    order_ = std::vector<std::uint32_t>();
    checked_ = std::vector<bool>();
    endResetModel();
}

int GpsWaypointModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int GpsWaypointModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GpsWaypointModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // Every row goes through order_ to its waypoint, so after a sort row 0 may show waypoint 57. A
    // column past a waypoint's last cell shows an empty text.
    const std::uint32_t waypoint = order_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        return platform::DecodeWindows1252(waypoints_.cell(waypoint, index.column()));
    }
    // Only column 0 carries the check box, and its mark is looked up by waypoint, not by row.
    if (role == Qt::CheckStateRole && index.column() == 0) {
        return checked_[waypoint] ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

QVariant GpsWaypointModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_.size()) {
        return columns_[section];
    }
    // Other sections, such as the vertical row headers, keep the base class's default.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GpsWaypointModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? flags | Qt::ItemIsUserCheckable : flags;
}

bool GpsWaypointModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) {
        return false;
    }
    // Any value other than Qt::Checked, including PartiallyChecked, unchecks the row.
    setChecked(index.row(), index.row(), value.toInt() == Qt::Checked);
    return true;
}

void GpsWaypointModel::sort(int column, Qt::SortOrder order) {
    // With an invalid column or no rows, no layout signals are sent.
    if (column < 0 || column >= columns_.size() || order_.empty()) {
        return;
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    struct Keyed {
        QByteArrayView text;
        std::uint32_t waypoint;
    };
    std::vector<Keyed> rows;
    rows.reserve(order_.size());
    for (const std::uint32_t waypoint : order_) {
        // The keys are views into the waypoint buffer, with nothing decoded. They stay valid
        // because waypoints_ is not changed during the sort.
        rows.push_back({waypoints_.cell(waypoint, column), waypoint});
    }
    if (order == Qt::AscendingOrder) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Keyed& a, const Keyed& b) { return TextBefore(a.text, b.text); });
    } else {
        // Swapping the arguments, instead of reversing an ascending result, keeps rows of equal
        // text in their former order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Keyed& a, const Keyed& b) { return TextBefore(b.text, a.text); });
    }
    // The selection and the current row are kept as persistent indexes: they move with their
    // waypoints.
    std::vector<std::uint32_t> rowOf(order_.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // rowOf maps a waypoint to its new row: a sorted result of waypoints 2, 0, 1 gives
        // rowOf[2] = 0, rowOf[0] = 1 and rowOf[1] = 2.
        rowOf[rows[row].waypoint] = static_cast<std::uint32_t>(row);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        // The old row must be mapped through order_ before the loop below overwrites it.
        const std::uint32_t waypoint = order_[static_cast<std::size_t>(index.row())];
        after.append(this->index(static_cast<int>(rowOf[waypoint]), index.column()));
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        order_[row] = rows[row].waypoint;
    }
    // The persistent indexes are moved before layoutChanged, so views find their selection already
    // in place.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool GpsWaypointModel::isChecked(int row) const {
    return checked_[order_[static_cast<std::size_t>(row)]];
}

void GpsWaypointModel::setChecked(int first, int last, bool checked) {
    first = std::max(first, 0);
    // Clamps the range to the shown rows. On an empty table last becomes -1, so the method returns
    // without a signal.
    last = std::min(last, rowCount() - 1);
    if (first > last) {
        return;
    }
    for (int row = first; row <= last; ++row) {
        // The mark is stored with the waypoint under each row.
        checked_[order_[static_cast<std::size_t>(row)]] = checked;
    }
    emit dataChanged(index(first, 0), index(last, 0), {Qt::CheckStateRole});
}

QStringList GpsWaypointModel::cells(int row) const {
    return waypoints_[order_[static_cast<std::size_t>(row)]];
}

std::vector<int> GpsWaypointModel::checkedRows() const {
    std::vector<int> rows;
    for (std::size_t row = 0; row < order_.size(); ++row) {
        if (checked_[order_[row]]) {
            rows.push_back(static_cast<int>(row));
        }
    }
    return rows;
}

std::vector<QStringList> GpsWaypointModel::exampleRows() const {
    std::vector<QStringList> rows;
    std::vector<bool> found(static_cast<std::size_t>(columns_.size()), false);
    qsizetype missing = columns_.size();
    // Stops once every column has a non-empty cell and at least one row has been taken. An empty
    // table gives no rows.
    for (std::size_t row = 0; row < order_.size() && (missing > 0 || rows.empty()); ++row) {
        const QByteArrayView line = waypoints_.bytes(order_[row]);
        bool example = rows.empty();
        qsizetype from = 0;
        for (std::size_t column = 0; column < found.size(); ++column) {
            const qsizetype tab = line.indexOf('\t', from);
            const qsizetype end = tab < 0 ? line.size() : tab;
            // A cell counts as filled when it has at least one byte. With three columns, a first
            // row "W\t\tX" fills columns 0 and 2, and a next row "W\tN" fills column 1, which ends
            // the scan.
            if (end > from && !found[column]) {
                found[column] = true;
                --missing;
                example = true;
            }
            if (tab < 0) {
                break;
            }
            from = tab + 1;
        }
        if (example) {
            // Only rows that are taken are decoded whole.
            rows.push_back(cells(static_cast<int>(row)));
        }
    }
    return rows;
}

} // namespace exchange
