/*
 * Serves the hits of a search as a table whose row texts are read through the hits' reader only
 * when a view asks for them, and kept by record id. setHits resets the model and drops every kept
 * row. row() fills that store and empties it whole once it holds kRowsKept rows. match reads a
 * single column for typed letters without filling the store. sort and arrange each build a list
 * giving the old position of every new row and pass it to reorder, which rewrites the ids and
 * moves the persistent indexes so selections follow their rows.
 */
#include "gazetteer/PlaceListModel.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace gazetteer {

namespace {

// Most rows kept at once: row() empties the store before a read when it already holds this many.
constexpr std::size_t kRowsKept = 4096;

} // namespace

PlaceListModel::PlaceListModel(QStringList captions, std::function<QIcon(const QString&)> icon,
                               QObject* parent)
    : QAbstractTableModel(parent), captions_(std::move(captions)), icon_(std::move(icon)) {}

void PlaceListModel::setHits(PlaceHits hits) {
    beginResetModel();
    hits_ = std::move(hits);
    // Kept texts belong to the old hits' reader and format, so they go inside the reset, before
    // views ask again.
    read_.clear();
    endResetModel();
}

void PlaceListModel::clear() {
    setHits({});
}

const PlaceRow& PlaceListModel::row(int row) const {
    // at() throws for a row outside the hits instead of reading past them.
    const std::int64_t id = hits_.ids.at(static_cast<std::size_t>(row));
    const auto found = read_.find(id);
    if (found != read_.end()) {
        return found->second;
    }
    // The returned reference points into read_, so it holds only until a later call reads a row
    // not yet kept, which may clear or rehash the map.
    if (read_.size() >= kRowsKept) {
        read_.clear();
    }
    PlaceRow texts;
    // A failed read leaves the row's texts empty and keeps them, so the row is not read again
    // until the store is emptied.
    try {
        texts = hits_.reader->row(id);
    } catch (const std::exception&) {
        // The search checked every hit; a row that still cannot be read shows blank.
    }
    return read_.emplace(id, std::move(texts)).first->second;
}

int PlaceListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.ids.size());
}

int PlaceListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant PlaceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return row(index.row())[static_cast<std::size_t>(index.column())];
    }
    // Only the first column has an icon; a designation whose key is empty gives none, and icon_ is
    // not called for it.
    if (role == Qt::DecorationRole && index.column() == 0) {
        const QString key = IconKey(row(index.row())[kDesignation]);
        return key.isEmpty() ? QVariant() : QVariant(icon_(key));
    }
    return {};
}

QVariant PlaceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections past the captions, and other roles or orientations, get the base class's header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < captions_.size()) {
        return captions_.at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

// A kept row answers at once; any other row has only this column read and is not kept, so a scan
// over many rows leaves the store as it was.
QString PlaceListModel::text(int row, int column) const {
    const std::int64_t id = hits_.ids.at(static_cast<std::size_t>(row));
    const auto found = read_.find(id);
    return found != read_.end() ? found->second[static_cast<std::size_t>(column)]
                                : hits_.reader->columnText(id, column);
}

QModelIndexList PlaceListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                      int hits, Qt::MatchFlags flags) const {
    // Only the match kind remains: plain starts-with, with or without wrap and case, is served
    // here; any other flag goes to the base class.
    const Qt::MatchFlags kind = flags & ~(Qt::MatchWrap | Qt::MatchCaseSensitive);
    if (role != Qt::DisplayRole || kind != Qt::MatchStartsWith || !start.isValid() ||
        start.model() != this || !hits_.reader) {
        return QAbstractTableModel::match(start, role, value, hits, flags);
    }
    const QString wanted = value.toString();
    const Qt::CaseSensitivity sensitivity =
        flags.testFlag(Qt::MatchCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int count = rowCount();
    // With 10 rows and start at row 7, no wrap looks at rows 7 to 9; wrap looks at all 10, going
    // on from 0 to 6. A negative `hits` means no limit.
    const int passed = flags.testFlag(Qt::MatchWrap) ? count : count - start.row();
    QModelIndexList found;
    for (int i = 0; i < passed && (hits < 0 || found.size() < hits); ++i) {
        const int at = (start.row() + i) % count;
        if (text(at, start.column()).startsWith(wanted, sensitivity)) {
            found << index(at, start.column());
        }
    }
    return found;
}

void PlaceListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) {
        return;
    }
    const std::size_t count = hits_.ids.size();
    // One record is read per hit, in the current order, so texts[i] belongs to row i.
    const std::vector<QString> texts =
        hits_.reader ? hits_.reader->columnTexts(hits_.ids, column) : std::vector<QString>();
    std::vector<int> moved(count); // new position -> old position
    std::iota(moved.begin(), moved.end(), 0);
    // Descending swaps the operands instead of reversing the result, so ties keep their former
    // relative order in both directions.
    std::stable_sort(moved.begin(), moved.end(), [&texts, order](int a, int b) {
        const QString& left = texts[static_cast<std::size_t>(a)];
        const QString& right = texts[static_cast<std::size_t>(b)];
        return order == Qt::AscendingOrder ? left < right : right < left;
    });
    reorder(moved);
}

void PlaceListModel::arrange(const std::vector<std::int64_t>& ids) {
    // For an id given twice, emplace keeps its first position.
    std::unordered_map<std::int64_t, std::size_t> rank;
    rank.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        rank.emplace(ids[i], i);
    }
    const auto rankOf = [&](int row) {
        const auto found = rank.find(hits_.ids[static_cast<std::size_t>(row)]);
        // Hits missing from `ids` all rank ids.size(), after every listed one; the stable sort
        // keeps their current order.
        return found == rank.end() ? ids.size() : found->second;
    };
    std::vector<int> moved(hits_.ids.size());
    std::iota(moved.begin(), moved.end(), 0);
    std::stable_sort(moved.begin(), moved.end(),
                     [&](int a, int b) { return rankOf(a) < rankOf(b); });
    reorder(moved);
}

// `moved` must be a permutation of 0 to count-1, with count equal to the number of hits.
void PlaceListModel::reorder(const std::vector<int>& moved) {
    const std::size_t count = moved.size();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of `moved`: persistent indexes know their old row and need its new one.
    std::vector<int> placed(count); // old position -> new position
    std::vector<std::int64_t> ids(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto old = static_cast<std::size_t>(moved[i]);
        placed[old] = static_cast<int>(i);
        ids[i] = hits_.ids[old];
    }
    hits_.ids = std::move(ids);
    // The persistent indexes are moved between the two layout signals, as Qt requires, so selected
    // rows keep their selection.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        after << this->index(placed[static_cast<std::size_t>(index.row())], index.column());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace gazetteer
