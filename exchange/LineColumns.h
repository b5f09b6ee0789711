#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace exchange {

// How the writer of a fixed-column line counted its columns.
enum class ColumnUnit {
    // One column a byte: Windows-1252 files, and UTF-8 text padded with C's printf widths
    // ("%-6.6s"), where a Greek letter takes two columns and a Chinese one three.
    Byte,
    // One column a character (a code point) of UTF-8 text, as most scripting languages pad it.
    Character,
};

// The columns of one line of a fixed-column text file, counted as its writer counted them, so that
// a field is taken where the file puts it whatever its letters are later read as.
class LineColumns {
public:
    // What text() shows in the column of a character beyond ASCII.
    static constexpr QChar kNotAscii{u'\uFFFD'};

    // Character columns read `bytes` as UTF-8; a byte that starts no sequence stays with the
    // character before it.
    LineColumns(QByteArray bytes, ColumnUnit unit);

    // One character a column, for the digits, signs and letters of ASCII that a fixed-column
    // reader looks for: ASCII as it stands, any other character as kNotAscii, which matches none.
    QStringView text() const { return text_; }
    // The bytes of columns `start` (1-based) to `start + length - 1`; a range beyond the end of the
    // line reads as empty or shorter, as Columns does.
    QByteArrayView bytes(int start, int length) const;

private:
    // The byte where column `column` (0-based) starts; the line's size past its last column.
    qsizetype offset(qsizetype column) const;

    QByteArray bytes_;
    ColumnUnit unit_;
    QString text_;
    std::vector<qsizetype> starts_; // of each character column; empty for byte columns
};

} // namespace exchange
