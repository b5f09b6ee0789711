/*
 * Keeps all waypoint lines in one byte buffer with a start offset for each line. A waypoint's
 * bytes are sliced out by offsets, and a single cell is found by counting tabs.
 */
#include "exchange/GpsWaypointList.h"

#include "platform/Windows1252.h"

namespace exchange {

QByteArrayView CellOf(QByteArrayView cells, int column) {
    qsizetype from = 0;
    for (int k = 0; k < column; ++k) {
        // Each pass skips one tab. A line with too few tabs gives an empty view: in "W\tA\tB",
        // column 1 is "A" and column 5 is empty.
        const qsizetype tab = cells.indexOf('\t', from);
        if (tab < 0) {
            return {};
        }
        from = tab + 1;
    }
    const qsizetype tab = cells.indexOf('\t', from);
    return cells.sliced(from, (tab < 0 ? cells.size() : tab) - from);
}

void GpsWaypointList::append(QByteArrayView cells) {
    begins_.push_back(texts_.size());
    texts_.append(cells);
}

QByteArrayView GpsWaypointList::bytes(std::size_t i) const {
    // The last waypoint ends at the buffer's end. With offsets 0 and 12 in a 20-byte buffer,
    // waypoint 1 runs from byte 12 and is 8 bytes long.
    const qint64 end = i + 1 < begins_.size() ? begins_[i + 1] : texts_.size();
    return QByteArrayView(texts_).sliced(begins_[i], end - begins_[i]);
}

QByteArrayView GpsWaypointList::cell(std::size_t i, int column) const {
    return CellOf(bytes(i), column);
}

QStringList GpsWaypointList::operator[](std::size_t i) const {
    return platform::DecodeWindows1252(bytes(i)).split(QLatin1Char('\t'));
}

} // namespace exchange
