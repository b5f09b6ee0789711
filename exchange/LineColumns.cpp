/*
 * Maps the 1-based columns of one fixed-column line to byte ranges. Byte columns index the bytes
 * directly. Character columns use starts_, the offset of each UTF-8 sequence's first byte, which
 * the constructor builds alongside an ASCII-only text of one QChar per column.
 */
#include "exchange/LineColumns.h"

#include <algorithm>
#include <utility>

namespace exchange {

namespace {

bool IsAscii(char c) {
    return (static_cast<unsigned char>(c) & 0x80) == 0;
}

// A byte that continues a UTF-8 sequence: 10xxxxxx.
bool Continues(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

LineColumns::LineColumns(QByteArray bytes, ColumnUnit unit)
    : bytes_(std::move(bytes)), unit_(unit) {
    text_.reserve(bytes_.size());
    for (qsizetype i = 0; i < bytes_.size(); ++i) {
        const char c = bytes_[i];
        if (unit_ == ColumnUnit::Character) {
            // A continuation byte joins the column of the byte before it. At index 0 it starts a
            // column anyway, since there is no byte before it.
            if (i > 0 && Continues(c)) {
                continue;
            }
            starts_.push_back(i);
        }
        text_.append(IsAscii(c) ? QChar(static_cast<char16_t>(c)) : kNotAscii);
    }
}

qsizetype LineColumns::offset(qsizetype column) const {
    if (unit_ == ColumnUnit::Byte) {
        return std::min(column, bytes_.size());
    }
    return column < static_cast<qsizetype>(starts_.size())
               ? starts_[static_cast<std::size_t>(column)]
               : bytes_.size();
}

QByteArrayView LineColumns::bytes(int start, int length) const {
    if (start < 1 || length <= 0 || start > text_.size()) {
        return {};
    }
    const qsizetype from = offset(start - 1);
    // For example, with character columns over "aé b" (bytes 61 C3 A9 20 62) the starts are 0, 1,
    // 3 and 4. bytes(2, 2) then takes offsets 1 to 4, which are C3 A9 20, and a length past the
    // end stops at the line's size.
    return QByteArrayView(bytes_).sliced(from, offset(start - 1 + qsizetype{length}) - from);
}

} // namespace exchange
