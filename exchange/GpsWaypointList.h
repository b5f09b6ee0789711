#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace exchange {

// The waypoint lines of a MapSource file, held compactly: the bytes of their cells (Windows-1252,
// the line's last field left out) one line after the other in one buffer, and where each line's
// bytes begin in it. A file of a million waypoints so takes little more than its own size in
// memory, where QStringLists take ten times that. Copies share the buffer.
class GpsWaypointList {
public:
    // Appends a waypoint: `cells` is its line up to its last tab.
    void append(QByteArrayView cells);
    std::size_t size() const { return begins_.size(); }
    bool empty() const { return begins_.empty(); }

    // The cells of waypoint i, joined by tabs, as the file holds them.
    QByteArrayView bytes(std::size_t i) const;
    // The bytes of cell `column` of waypoint i (0 its type word); empty beyond its last cell.
    QByteArrayView cell(std::size_t i, int column) const;
    // The cells of waypoint i: the fields of its line (split at tabs), the last one left out.
    QStringList operator[](std::size_t i) const;

    class const_iterator {
    public:
        const_iterator(const GpsWaypointList& list, std::size_t i) : list_(&list), i_(i) {}
        QStringList operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const GpsWaypointList* list_;
        std::size_t i_;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    QByteArray texts_;
    std::vector<qint64> begins_; // waypoint i's bytes run from begins_[i] to the next one's
};

// Cell `column` of a line's `cells` joined by tabs; empty beyond the last one.
QByteArrayView CellOf(QByteArrayView cells, int column);

} // namespace exchange
