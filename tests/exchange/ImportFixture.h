#pragma once

#include "../document/DistributionFixture.h"
#include "../support/ErrorOf.h"
#include "exchange/ImportState.h"
#include "geodesy/DatumTables.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace import_test {

// A line holding each text at its 1-based column, blanks in between: fixed-column fixtures are
// written by column, not counted by hand.
inline QString AtColumns(const std::vector<std::pair<int, QString>>& pieces) {
    QString line;
    for (const auto& [column, text] : pieces) {
        if (line.size() < column - 1) {
            line = line.leftJustified(column - 1, QLatin1Char(' '));
        }
        line = line.left(column - 1) + text + line.mid(column - 1 + text.size());
    }
    return line;
}

// The same line in UTF-8 with each column one byte, as C's printf widths pad UTF-8 text.
inline QByteArray AtByteColumns(const std::vector<std::pair<int, QString>>& pieces) {
    QByteArray line;
    for (const auto& [column, text] : pieces) {
        const QByteArray bytes = text.toUtf8();
        if (line.size() < column - 1) {
            line.append(column - 1 - line.size(), ' ');
        }
        line = line.left(column - 1) + bytes + line.mid(column - 1 + bytes.size());
    }
    return line;
}

// A working table bound to the grid, the real datums with WGS84 as the degree, UTM and destination
// datum, so that a recomputed position can be checked against the text it came from.
class ImportTest : public testing_support::DistributionTest {
protected:
    void SetUp() override {
        DistributionTest::SetUp();
        exchange::ResetImportState();
        geodesy::DatumState& datums = geodesy::Datums();
        datums.FromCode = datums.UTMCode = datums.DestCode = "WGS84";
        geodesy::SetDefaultDatumIndexes();
        Show(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
    }
    void TearDown() override {
        exchange::ResetImportState();
        DistributionTest::TearDown();
    }

    // A file of these lines joined by `end`, Windows-1252.
    QString WriteLines(const QString& name, const QStringList& lines,
                       const char* end = "\r\n") const {
        QByteArray bytes;
        for (const QString& line : lines) {
            bytes += platform::EncodeWindows1252(line) + end;
        }
        return WriteFile(name, bytes);
    }
    // The same lines as Linux editors, spreadsheets and scripts write them: UTF-8, LF, and with
    // the byte-order mark some of them put first.
    QString WriteUtf8Lines(const QString& name, const QStringList& lines,
                           bool byteOrderMark = false) const {
        QByteArray bytes = byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        for (const QString& line : lines) {
            bytes += line.toUtf8() + '\n';
        }
        return WriteFile(name, bytes);
    }
    // UTF-8 lines into which one line of an older Windows-1252 file was pasted, last, deep in the
    // file: `lines` as WriteUtf8Lines writes them, then `pasted` in Windows-1252.
    QString WriteUtf8LinesWithPaste(const QString& name, const QStringList& lines,
                                    const QString& pasted) const {
        QByteArray bytes;
        for (const QString& line : lines) {
            bytes += line.toUtf8() + '\n';
        }
        return WriteFile(name, bytes + platform::EncodeWindows1252(pasted) + '\n');
    }
    // The same lines as Windows Notepad saves them as "Unicode" and "Unicode big endian": the
    // byte-order mark, UTF-16 little- or big-endian, CR LF.
    QString WriteUtf16Lines(const QString& name, const QStringList& lines, bool bigEndian) const {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar c : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")) {
            const auto high = static_cast<char>(c.unicode() >> 8);
            const auto low = static_cast<char>(c.unicode() & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return WriteFile(name, bytes);
    }
};

} // namespace import_test
