/*
 * Serves Data1's record set to the grid as a window of at most windowRows_ rows starting at
 * windowFirst_, which the view shifts through moveWindow. Rows are read in aligned pages through
 * RowStream and kept in a list, most recently used first, trimmed to kPagesKept. While a statement
 * holds the connection, reads are put off and the window is repainted once it is free. Edits go
 * through Data1's own cursor in setData, then rowChanged drops the cached page so the row is read
 * again. The free functions format cell text and size columns.
 */
#include "app/RecordTableModel.h"

#include "common/AppError.h"
#include "document/ConnectionUse.h"
#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "document/Record.h"
#include "document/RecordSet.h"
#include "document/RowStream.h"
#include "platform/ErrorBox.h"
#include "platform/ErrorPlace.h"
#include "platform/ProgramSettings.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace app {

namespace {

// Fields whose empty cell means Null rather than an empty text.
bool NumericField(int column) {
    // Columns 0 to 4 (PERIOD, LATITUDE, LONGITUDE, N1, N2 in kGridFields): setData stores a blank
    // entry in them as Null.
    return column <= 4;
}

// Null while Data1 is unbound; every caller treats that as a set with no records.
document::RecordSet* BoundRecordSet() {
    document::DataControl& data = document::Data1();
    return data.bound() ? &data.recordset() : nullptr;
}

// The old grid's mark of its current row, a triangle pointing at it; or a blank of its size.
QIcon RowMark(bool shown) {
    // Both marks are drawn at the style's small icon size, so the row header keeps one width.
    const int size = QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    if (shown) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QApplication::palette().color(QPalette::WindowText));
        const double s = size;
        // The triangle spans 30% to 80% across and 20% to 80% down; at size 16 its corners are
        // (4.8,3.2), (12.8,8) and (4.8,12.8).
        painter.drawPolygon(QPolygonF{QPointF(s * 0.3, s * 0.2), QPointF(s * 0.8, s * 0.5),
                                      QPointF(s * 0.3, s * 0.8)});
    }
    return QIcon(pixmap);
}

// reload and setWindowRows store this count in records_; other members go on using that stored
// value until the next one runs.
int LiveRecordCount() {
    const document::RecordSet* records = BoundRecordSet();
    return records != nullptr ? records->recordCount() : 0;
}

} // namespace

// With an empty caption, column 3 is named by its field, "N1".
QString RecordTableModel::ColumnName(int column) const {
    const QString caption = headerData(column, Qt::Horizontal).toString();
    return caption.isEmpty() ? QString::fromLatin1(kGridFields[static_cast<std::size_t>(column)])
                             : caption;
}

// The text is passed as the detail of a refused value's error in setData. Columns 0, 3 and 4 are
// described by the signed 16-bit and 32-bit ranges, and column 5 by ShortTextColumn with 1. All
// other columns give an empty string.
QString RecordTableModel::AcceptedInColumn(int column) const {
    const QString name = ColumnName(column);
    switch (column) {
    case 0:
        return platform::WholeNumberColumn(name, std::numeric_limits<std::int16_t>::min(),
                                           std::numeric_limits<std::int16_t>::max());
    case 3:
    case 4:
        return platform::WholeNumberColumn(name, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
    case 5:
        return platform::ShortTextColumn(name, 1);
    default:
        return {};
    }
}

// Columns 1, 2, 6, 7 and 8 are locked: flags leaves out ItemIsEditable for them and setData
// refuses them.
bool ColumnLocked(int column) {
    return column == 1 || column == 2 || column == 6 || column == 7 || column == 8;
}

// The order follows kGridFields, so N1 and N2 take the two numeric labels from the settings.
std::array<QString, 10> GridCaptions() {
    const platform::ProgramSettings& settings = platform::Settings();
    return {platform::ResText(130), platform::ResText(131), platform::ResText(132),
            settings.LabelNumeric1, settings.LabelNumeric2, QStringLiteral("Sex"),
            platform::ResText(135), platform::ResText(136), platform::ResText(137),
            platform::ResText(138)};
}

// An invalid value and a Null both show as an empty cell. Only float and double values take the
// number formatting.
QString CellText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return {};
    }
    if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double) {
        // A position is held in double precision but shown as the single the grid has always
        // shown.
        const double number = value.toDouble();
        // When ShownSingle gives no value, the double itself is formatted.
        const std::optional<float> single = document::ShownSingle(number);
        return NumberText(single ? static_cast<double>(*single) : number);
    }
    return value.toString();
}

// A trace: 1234567890 gives "1.234568e+09" under 'g', so the exponent is 9 and max(0, 6-9) = 0
// decimals gives "1234567890". 0.0000123456789 has exponent -5 and takes 11 decimals,
// "0.00001234568".
QString NumberText(double value) {
    const QString text = QString::number(value, 'g', 7);
    // Zero and non-finite values return here, so log10 never sees zero or infinity.
    if (!text.contains(QLatin1Char('e')) || !std::isfinite(value)) {
        return text;
    }
    // Seven significant digits written out in full: a grid cell never shows an exponent.
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    QString fixed = QString::number(value, 'f', std::max(0, 6 - exponent));
    // Zeros are trimmed only after a decimal point, so "1234567890" keeps its final zero.
    if (fixed.contains(QLatin1Char('.'))) {
        while (fixed.endsWith(QLatin1Char('0'))) {
            fixed.chop(1);
        }
        if (fixed.endsWith(QLatin1Char('.'))) {
            fixed.chop(1);
        }
    }
    return fixed;
}

// The width is the larger of the sample value plus 12 and the caption plus 24. Column 9's sample
// is empty, so only its margin counts there.
int FullColumnWidth(int column, const QString& caption, const QFontMetrics& cells,
                    const QFontMetrics& header) {
    // The widest value each field usually holds, as the distribution files write them.
    static const std::array<const char*, 10> kWidest{
        "-32768",     "-89.99999", "-179.99999", "-99999",
        "-99999",     "M",         "WGS84",      "deg -89.99999 -179.99999",
        "31/12/2001", ""};
    constexpr int kCellMargin = 12;   // the cell's frame and text margins
    constexpr int kHeaderMargin = 24; // the section's margins and its sort indicator
    const int value =
        cells.horizontalAdvance(QString::fromLatin1(kWidest[static_cast<std::size_t>(column)])) +
        kCellMargin;
    return std::max(value, header.horizontalAdvance(caption) + kHeaderMargin);
}

RecordTableModel::RecordTableModel(QObject* parent)
    : QAbstractTableModel(parent), currentMark_(RowMark(true)), noMark_(RowMark(false)) {}

// Only the header sections of the old and new current rows are repainted, and only those inside
// the window. A position outside it maps to -1 and is skipped.
void RecordTableModel::setCurrentPosition(int position) {
    if (position == currentPosition_) {
        return;
    }
    const int old = rowOfPosition(currentPosition_);
    currentPosition_ = position;
    for (const int row : {old, rowOfPosition(position)}) {
        if (row >= 0) {
            emit headerDataChanged(Qt::Vertical, row, row);
        }
    }
}

// The reset covers the cleared current mark. windowFirst_ is clamped to the new count, so the
// window stays near its place when records are added or removed.
void RecordTableModel::reload() {
    beginResetModel();
    pages_.clear();
    records_ = LiveRecordCount();
    currentPosition_ = -1;
    windowFirst_ = clampedFirst(windowFirst_);
    endResetModel();
}

// The whole page holding the position is dropped, so the next read fetches all of its rows again,
// not just this one.
void RecordTableModel::rowChanged(int position) {
    const auto page = std::find_if(pages_.begin(), pages_.end(), [position](const Page& p) {
        return position >= p.first && position < p.first + static_cast<int>(p.rows.size());
    });
    if (page != pages_.end()) {
        pages_.erase(page);
    }
    const int row = rowOfPosition(position);
    if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

int RecordTableModel::recordCount() const {
    return records_;
}

// With 10000 records and 4096 window rows, first is held in [0, 5904]. With fewer records than the
// window holds, first is always 0.
int RecordTableModel::clampedFirst(int first) const {
    return std::clamp(first, 0, std::max(0, recordCount() - windowRows_));
}

// At least one row. The count is read again here, so a resize also picks up a changed record set.
void RecordTableModel::setWindowRows(int rows) {
    beginResetModel();
    records_ = LiveRecordCount();
    windowRows_ = std::max(1, rows);
    windowFirst_ = clampedFirst(windowFirst_);
    endResetModel();
}

int RecordTableModel::rowOfPosition(int position) const {
    const int row = position - windowFirst_;
    return row >= 0 && row < rowCount() ? row : -1;
}

// Both firsts are clamped, so rows is the window's row count before and after the move. Persistent
// indexes shift by the difference: moving from 1000 to 1100 makes shift -100, so row 150 becomes
// 50 and row 50 becomes invalid.
void RecordTableModel::moveWindow(int first) {
    first = clampedFirst(first);
    if (first == windowFirst_) {
        return;
    }
    emit layoutAboutToBeChanged();
    const int shift = windowFirst_ - first;
    const int rows = rowCount();
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        const int row = old.row() + shift;
        after.push_back(row >= 0 && row < rows ? createIndex(row, old.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    windowFirst_ = first;
    emit layoutChanged();
    // Every row number changes, so every vertical section is repainted.
    emit headerDataChanged(Qt::Vertical, 0, std::max(0, rows - 1));
}

void RecordTableModel::setCaptions(const std::array<QString, 10>& captions) {
    captions_ = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Records past windowFirst_, capped at windowRows_; 0 when windowFirst_ is beyond the end.
int RecordTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return std::clamp(recordCount() - windowFirst_, 0, windowRows_);
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kGridFields.size());
}

// Callers pass a position, not a window row. A hit moves its page to the front, which keeps the
// list in most-recently-used order. On a miss, the bounds are checked against the live record
// count.
const document::Record* RecordTableModel::rowAt(int row) const {
    for (auto page = pages_.begin(); page != pages_.end(); ++page) {
        if (row >= page->first && row < page->first + static_cast<int>(page->rows.size())) {
            pages_.splice(pages_.begin(), pages_, page);
            return &pages_.front().rows[static_cast<std::size_t>(row - pages_.front().first)];
        }
    }
    document::RecordSet* records = BoundRecordSet();
    if (records == nullptr || row < 0 || row >= records->recordCount()) {
        return nullptr;
    }
    if (document::ConnectionHeld(records->database())) {
        // A statement runs on the connection: the rows not held are shown once it is over.
        readAgainWhenFree(records->database());
        return nullptr;
    }
    // The page's rows in one read, without moving Data1's current row. A row deleted behind the
    // grid's back ends the page: the rows before it are shown, the others are not.
    Page page;
    // Pages start at multiples of kPageRows: position 1000 reads 768 to 1023, or fewer at the end
    // of the set.
    page.first = row - row % kPageRows;
    const int last = std::min(page.first + kPageRows, records->recordCount());
    try {
        page.rows = document::RowStream(*records).window(page.first, last - page.first);
    } catch (const std::exception&) {
        return nullptr;
    }
    if (row >= page.first + static_cast<int>(page.rows.size())) {
        return nullptr;
    }
    pages_.push_front(std::move(page));
    // At most eight pages of 256 rows stay in memory.
    if (pages_.size() > kPagesKept) {
        pages_.pop_back();
    }
    return &pages_.front().rows[static_cast<std::size_t>(row - pages_.front().first)];
}

// readAwaited_ allows one pending callback at a time however many cells ask. The callback repaints
// the whole window, and its data calls read the pages again.
void RecordTableModel::readAgainWhenFree(const SQLite::Database& db) const {
    if (readAwaited_) {
        return;
    }
    readAwaited_ = true;
    // rowAt is const but registers this callback, so the model is reached through a cast pointer.
    auto* self = const_cast<RecordTableModel*>(this);
    document::WhenConnectionFree(db, self, [self] {
        self->readAwaited_ = false;
        if (self->rowCount() > 0) {
            emit self->dataChanged(self->index(0, 0),
                                   self->index(self->rowCount() - 1, self->columnCount() - 1));
        }
    });
}

// Display and edit roles give the same text, so an editor opens on exactly what the cell shows. A
// row that cannot be read yet shows empty.
QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    const document::Record* record = rowAt(positionOfRow(index.row()));
    if (record == nullptr) {
        return {};
    }
    const QVariant value =
        record->field(QString::fromLatin1(kGridFields[static_cast<std::size_t>(index.column())]));
    return CellText(value);
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical && role == Qt::DecorationRole) {
        // Both marks have one size, so the header does not change width when the current row
        // moves.
        return positionOfRow(section) == currentPosition_ ? currentMark_ : noMark_;
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // Row numbers are 1-based positions: with windowFirst_ 5000, section 0 shows 5001.
        return windowFirst_ + section + 1;
    }
    if (section < 0 || section >= static_cast<int>(captions_.size())) {
        return {};
    }
    return captions_[static_cast<std::size_t>(section)];
}

Qt::ItemFlags RecordTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!ColumnLocked(index.column())) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool RecordTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || ColumnLocked(index.column())) {
        return false;
    }
    document::RecordSet* records = BoundRecordSet();
    if (records == nullptr) {
        return false;
    }
    const QString field =
        QString::fromLatin1(kGridFields[static_cast<std::size_t>(index.column())]);
    const QString text = value.toString();
    try {
        // The grid edits Data1's current row, through Data1's own cursor so that its cached
        // copy of the row stays true.
        records->setAbsolutePosition(positionOfRow(index.row()));
        document::Record record = records->current();
        // Comparing with the shown text means an editor closed without a change writes nothing and
        // leaves the document unmarked.
        if (CellText(record.field(field)) == text) {
            return false; // nothing typed: the document stays as it was
        }
        record.setField(field, NumericField(index.column()) && text.trimmed().isEmpty()
                                   ? QVariant()
                                   : QVariant(text));
        records->update(record);
    } catch (const std::exception& error) {
        const auto* numbered = dynamic_cast<const common::AppError*>(&error);
        // Errors without a number of their own are shown with 0.
        platform::ShowError(numbered != nullptr ? numbered->number() : 0,
                            platform::WithDetail(QString::fromStdString(error.what()),
                                                 AcceptedInColumn(index.column())));
        return false;
    }
    document::Document().FileModified = -1;
    // The edited row's cached page is dropped, so the cell shows what the record set now holds.
    rowChanged(positionOfRow(index.row()));
    return true;
}

std::int64_t RecordTableModel::bookmarkAt(int position) const {
    const document::RecordSet* records = BoundRecordSet();
    if (records == nullptr || position < 0 || position >= records->recordCount()) {
        // Positions out of range, and an unbound set, give bookmark 0.
        return 0;
    }
    return records->bookmarkAt(position);
}

int RecordTableModel::rowOfBookmark(std::int64_t bookmark) const {
    const document::RecordSet* records = BoundRecordSet();
    // The position from the record set is narrowed to int; without a bound set the result is -1.
    return records != nullptr ? static_cast<int>(records->positionOf(bookmark)) : -1;
}

} // namespace app
