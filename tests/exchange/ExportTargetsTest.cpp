// Every database target on the same small document, read back with an independent reader: the
// names, types and sizes of the columns, the row order of the shown records and their values.

#include "../geodesy/ProjReference.h"
#include "../support/ErrorOf.h"
#include "ExportFixture.h"
#include "ExportReaders.h"
#include "exchange/ExportTable.h"

#include <QFile>
#include <cmath>
#include <functional>
#include <map>

namespace export_test {
namespace {

using exchange::ExportTarget;
using testing_support::ErrorOf;

// Each kind maps to one column type per target through DbfType, ParadoxType, SqliteType or
// XlsxType, so one list of columns serves every target.
enum class Kind { Long, Single, Text, Memo };

// Only Text columns use size, as their declared width; the other kinds leave it at 0 and take
// their width from the target's mapping.
struct ColumnSpec {
    QString name;
    Kind kind;
    int size = 0;
};

// The columns of a table with every field and the Lambert 72 coordinates, in their order.
const std::vector<ColumnSpec> kAllColumns{{"X", Kind::Long},
                                          {"y", Kind::Long},
                                          {"Period", Kind::Text, 1},
                                          {"Latitude", Kind::Single},
                                          {"Longitude", Kind::Single},
                                          {"Number 1", Kind::Long},
                                          {"Number 2", Kind::Long},
                                          {"Ellipsoid", Kind::Text, 5},
                                          {"Orig Coor", Kind::Text, 24},
                                          {"Date", Kind::Text, 10},
                                          {"Sex", Kind::Text, 1},
                                          {"Free text", Kind::Text, 150},
                                          {"Memo", Kind::Memo}};

// The header as dbfread reports it: whole numbers are N fields 11 wide, singles N fields 20 wide
// with 10 decimals, texts C fields as wide as their spec (Period is C 1), and memos M fields 10
// wide.
ReadColumn DbfType(const ColumnSpec& c) {
    switch (c.kind) {
    case Kind::Long:
        return {c.name, "N", 11, 0};
    case Kind::Single:
        return {c.name, "N", 20, 10};
    case Kind::Text:
        return {c.name, "C", c.size, 0};
    case Kind::Memo:
        return {c.name, "M", 10, 0};
    }
    // Reached only for a value outside the four kinds; the empty column then fails every
    // comparison in the tests.
    return {};
}

// Number fields are 8 bytes wide, and the memo text is held inline in a 255-wide Alpha field
// rather than a separate memo file. The record-size check in the Paradox header test counts those
// 8s and that 255.
ReadColumn ParadoxType(const ColumnSpec& c) {
    switch (c.kind) {
    // Paradox 3.x has no Long Integer: whole numbers are Number fields too.
    case Kind::Long:
    case Kind::Single:
        return {c.name, "Number", 8, 0};
    case Kind::Text:
        return {c.name, "Alpha", c.size, 0};
    case Kind::Memo:
        return {c.name, "Alpha", 255, 0};
    }
    return {};
}

ReadColumn SqliteType(const ColumnSpec& c) {
    switch (c.kind) {
    case Kind::Long:
        return {c.name, "INTEGER", 0, 0};
    case Kind::Single:
        return {c.name, "REAL", 0, 0};
    case Kind::Text:
        return {c.name, QStringLiteral("VARCHAR(%1)").arg(c.size), 0, 0};
    case Kind::Memo:
        return {c.name, "TEXT", 0, 0};
    }
    return {};
}

// openpyxl yields only the header row's names, so type, size and decimals stay empty, matching
// what ReadXlsx fills.
ReadColumn XlsxType(const ColumnSpec& c) {
    return {c.name, {}, 0, 0};
}

// Pairs a target with its file name, its reader and the column types that reader must report.
// FoxPro and dBASE share dbfread and DbfType and differ only in the header byte checked in the
// shapelib test.
struct TargetCase {
    const char* label;
    ExportTarget target;
    const char* file;
    std::function<ReadTable(const QString&)> read;
    std::function<ReadColumn(const ColumnSpec&)> type;
    // False for the DBF targets; dbfread returns no table name, so the check is skipped for them.
    bool namesTable; // the format stores the table's name
};

// Each target that stores a name must name its table "survey". For the SQLite file, that means
// only the part before the first dot counts, so "survey.2010" does not become the table name.
const TargetCase kTargets[] = {
    {"SQLite", ExportTarget::Sqlite, "survey.2010.sqlite", ReadSqlite, SqliteType, true},
    {"FoxPro", ExportTarget::FoxPro, "survey.dbf", ReadDbf, DbfType, false},
    {"dBASE", ExportTarget::DBase, "survey.dbf", ReadDbf, DbfType, false},
    {"Paradox", ExportTarget::Paradox, "survey.db", ReadParadox, ParadoxType, true},
    {"Excel", ExportTarget::Excel, "survey.xlsx", ReadXlsx, XlsxType, true},
};

// 150 characters with commas and a letter outside ASCII.
QString Comment150() {
    // "Station é," is 10 characters, and 15 repeats fill the 150-character Free text column
    // exactly. Any padding that is kept, or any é lost in encoding, changes the value read back.
    return QStringLiteral("Station é,").repeated(15);
}

const QString kTitle = QStringLiteral("Survey");
const QString kComment = QStringLiteral("Spring, north");
// The text every Memo cell must hold: the title and the comment given to MemoText, joined by " /
// ".
const QString kMemo = QStringLiteral("Survey / Spring, north");

// Lambert 72 of a position in the Belgian datum, from PROJ.
std::array<double, 2> ProjLambert(double lat, double lon) {
    // Built once on the first call and reused for every cell. It projects a latitude and longitude
    // into x and y, the values the exported X and y are held to.
    static const testref::ProjGrid grid("EPSG:4313", "EPSG:31370");
    std::array<double, 2> xy{};
    grid.forward(lat, lon, xy[0], xy[1]);
    return xy;
}

class ExportTargetsTest : public ExportTest {
protected:
    // The document: five shown records in the filter's order (the last added first), one left
    // out by the filter.
    void AddDocument() {
        // Fields in order: period, latitude, longitude, Number 1, Number 2, sex, ellipsoid,
        // original coordinates, date, free text. Added first, so the descending filter shows it
        // last.
        Add({5, 51.0, 5.0, 0, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
             std::nullopt});
        // The leading space of the date and the spaces around the comment are expected to be gone
        // in every target.
        Add({2, -33.5, 151.12345, 3, 0, "M", "EUR-M", "deg -33.5 151.25", " 2001/5/17",
             "  " + Comment150() + " "});
        // Every field null; it reads back as zeros and empty texts.
        Add({});
        // A latitude and longitude of 999 must give empty X and y, while the Latitude and
        // Longitude cells still read 999.
        Add({1, 999.0, 999.0, -7, 12345678, "", "BEL72", "lmb 150000 170000", "", ""});
        // Period 3 is the one record the filter drops.
        Add({3, 50.0, 4.0, 5, 6, "F", "BEL72", "lmb 1 2", "2000/01/01", "left out"});
        Add({4, 50.8, 4.35, 1, 2, "F", "BEL72", "lmb 150000 170000", "1999/01/02", "a,b"});
    }
    static QString Filter() {
        // "PERIOD IS NULL" keeps the all-null record, which "PERIOD <> 3" alone would drop because
        // a comparison with NULL is never true. With Counter descending, the shown order is
        // periods 4, 1, null, 2, 5.
        return QStringLiteral("SELECT * FROM DOVAZOV WHERE PERIOD IS NULL OR PERIOD <> 3 "
                              "ORDER BY Counter DESC");
    }

    // What each shown record must read as, by column name; X and y hold the position to project,
    // or nothing for empty cells.
    struct ExpectedRow {
        std::map<QString, QVariant> values;
        std::optional<std::array<double, 2>> position;
    };
    static std::vector<ExpectedRow> Expected() {
        // Builds the per-name expectations of one row; Memo is the same kMemo in every row, and
        // numbers are doubles, so they are compared exactly.
        const auto row = [](QString period, double lat, double lon, double n1, double n2,
                            QString datum, QString original, QString date, QString sex,
                            QString comment) {
            return std::map<QString, QVariant>{
                {"Period", period},      {"Latitude", lat}, {"Longitude", lon},
                {"Number 1", n1},        {"Number 2", n2},  {"Ellipsoid", datum},
                {"Orig Coor", original}, {"Date", date},    {"Sex", sex},
                {"Free text", comment},  {"Memo", kMemo}};
        };
        // In the order the filter gives: the last record added comes first.
        return {
            {row("4", 50.8, 4.35, 1, 2, "BEL72", "lmb 150000 170000", "1999/01/02", "F", "a,b"),
             std::array<double, 2>{50.8, 4.35}},
            // No position: X and y empty.
            {row("1", 999, 999, -7, 12345678, "BEL72", "lmb 150000 170000", "", "", ""),
             std::nullopt},
            // Nulls: 0 and empty texts, X and y empty.
            {row("", 0, 0, 0, 0, "", "", "", "", ""), std::nullopt},
            // A fifth decimal that a single cannot hold.
            {row("2", -33.5, 151.12345, 3, 0, "EUR-M", "deg -33.5 151.25", "2001/5/17", "M",
                 Comment150()),
             std::array<double, 2>{-33.5, 151.12345}},
            // A position without a datum has its X and y like any other.
            {row("5", 51.0, 5.0, 0, 0, "", "", "", "", ""), std::array<double, 2>{51.0, 5.0}},
        };
    }
};

struct ChoiceCase {
    const char* label;
    exchange::ExportChoice choice;
    std::vector<QString> columns;
};

// Starts from the default choice and clears eight flags through member pointers. What stays is
// Date, Sex and the always-present Memo, with no X or y.
exchange::ExportChoice DateAndSexOnly() {
    exchange::ExportChoice choice;
    for (auto flag :
         {&exchange::ExportChoice::ExportPeriod, &exchange::ExportChoice::ExportLatitude,
          &exchange::ExportChoice::ExportLongitude, &exchange::ExportChoice::ExportNumber1,
          &exchange::ExportChoice::ExportNumber2, &exchange::ExportChoice::ExportEllipsoid,
          &exchange::ExportChoice::ExportOriginalCoord, &exchange::ExportChoice::ExportFreeField}) {
        choice.*flag = 0;
    }
    return choice;
}

// The only change from the default is ExportCoordSystem, and it gives a table whose columns start
// with X and y.
exchange::ExportChoice EverythingWithLambert() {
    exchange::ExportChoice choice;
    choice.ExportCoordSystem = 7;
    return choice;
}

// Each list holds the names in the order the reader must report them; it also picks the expected
// cell for each column of a row.
const ChoiceCase kChoices[] = {
    {"every field and Lambert 72",
     EverythingWithLambert(),
     {"X", "y", "Period", "Latitude", "Longitude", "Number 1", "Number 2", "Ellipsoid", "Orig Coor",
      "Date", "Sex", "Free text", "Memo"}},
    {"Date and Sex without Lambert 72", DateAndSexOnly(), {"Date", "Sex", "Memo"}},
};

TEST_F(ExportTargetsTest, EveryTargetHoldsTheShownRecordsWithTheirNamesTypesSizesAndValues) {
    AddDocument();
    // The shown records are computed once and written for every target and choice.
    const document::RecordSet shown = Shown(Filter());
    for (const TargetCase& target : kTargets) {
        for (const ChoiceCase& choice : kChoices) {
            SCOPED_TRACE(std::string(target.label) + ", " + choice.label);
            // A fresh directory per case keeps the two DBF targets, both writing survey.dbf, from
            // reading each other's files or memo files.
            QTemporaryDir out;
            const QString file = QDir(out.path()).filePath(target.file);
            exchange::WriteTableExport(target.target, file, shown, choice.choice,
                                       exchange::MemoText(kTitle, kComment));

            const ReadTable table = target.read(file);
            if (target.namesTable) {
                EXPECT_EQ(table.tables, QStringList{"survey"});
            }
            std::vector<ReadColumn> expectedColumns;
            // Column names in kAllColumns are unique, so each chosen name adds exactly one
            // expected column, in the choice's order.
            for (const QString& name : choice.columns) {
                for (const ColumnSpec& spec : kAllColumns) {
                    if (spec.name == name) {
                        expectedColumns.push_back(target.type(spec));
                    }
                }
            }
            ASSERT_EQ(table.columns.size(), expectedColumns.size());
            for (std::size_t c = 0; c < expectedColumns.size(); ++c) {
                EXPECT_EQ(table.columns[c].name, expectedColumns[c].name);
                EXPECT_EQ(table.columns[c].type, expectedColumns[c].type) << c;
                EXPECT_EQ(table.columns[c].size, expectedColumns[c].size) << c;
                EXPECT_EQ(table.columns[c].decimals, expectedColumns[c].decimals) << c;
            }

            const std::vector<ExpectedRow> expected = Expected();
            ASSERT_EQ(table.rows.size(), expected.size());
            for (std::size_t r = 0; r < expected.size(); ++r) {
                // ReadXlsx pads rows that come back short, so a row missing trailing empty cells
                // still has every column here.
                ASSERT_EQ(table.rows[r].size(), choice.columns.size());
                for (std::size_t c = 0; c < choice.columns.size(); ++c) {
                    const QString& name = choice.columns[c];
                    const QVariant& got = table.rows[r][c];
                    SCOPED_TRACE("row " + std::to_string(r) + " column " + name.toStdString());
                    // A position gives X and y as whole numbers, within 0.51 of PROJ's values.
                    // Rounding to the nearest unit keeps the error under 0.5, and the extra 0.01
                    // allows for the two projections differing slightly: 150000.4 read as 150000
                    // passes.
                    if (name == "X" || name == "y") {
                        if (!expected[r].position) {
                            EXPECT_EQ(got, QVariant(QString())) << got.toString().toStdString();
                            continue;
                        }
                        const auto xy =
                            ProjLambert((*expected[r].position)[0], (*expected[r].position)[1]);
                        // The readers turn numbers into doubles and anything else into text, so a
                        // coordinate written as text fails here.
                        ASSERT_EQ(got.typeId(), QMetaType::Double) << got.toString().toStdString();
                        EXPECT_EQ(got.toDouble(), std::round(got.toDouble()));
                        EXPECT_NEAR(got.toDouble(), name == "X" ? xy[0] : xy[1], 0.51);
                        continue;
                    }
                    // at throws if a chosen column other than X or y had no expectation; every one
                    // in both choices has one.
                    const QVariant want = expected[r].values.at(name);
                    if (want.typeId() == QMetaType::Double) {
                        ASSERT_EQ(got.typeId(), QMetaType::Double) << got.toString().toStdString();
                        EXPECT_EQ(got.toDouble(), want.toDouble());
                    } else {
                        // Texts and nulls are compared as strings: a null cell must read as the
                        // empty text CellOf gives.
                        EXPECT_EQ(got.toString(), want.toString());
                    }
                }
            }
        }
    }
}

TEST_F(ExportTargetsTest, DbfHeadersAreThoseShapelibReads) {
    AddDocument();
    const document::RecordSet shown = Shown(Filter());
    for (const ExportTarget target : {ExportTarget::FoxPro, ExportTarget::DBase}) {
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath("survey.dbf");
        exchange::WriteTableExport(target, file, shown, EverythingWithLambert(),
                                   exchange::MemoText(kTitle, kComment));
        // A file shapelib cannot open leaves records at -1 and no columns, so the checks below
        // fail.
        const ShapelibHeader header = ReadDbfHeader(file);
        EXPECT_EQ(header.records, 5);
        ASSERT_EQ(header.columns.size(), kAllColumns.size());
        for (std::size_t c = 0; c < kAllColumns.size(); ++c) {
            EXPECT_EQ(header.columns[c], DbfType(kAllColumns[c]));
        }
        QFile bytes(file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        // FoxPro 2.x and dBASE IV tables with a memo file.
        EXPECT_EQ(static_cast<unsigned char>(bytes.read(1)[0]),
                  target == ExportTarget::FoxPro ? 0xF5 : 0x8B);
    }
}

TEST_F(ExportTargetsTest, ParadoxHeaderIsAVersion3TableThatCountsTheRecordsAndTheirSize) {
    AddDocument();
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath("survey.db");
    exchange::WriteTableExport(ExportTarget::Paradox, file, Shown(Filter()),
                               EverythingWithLambert(), exchange::MemoText(kTitle, kComment));
    QFile bytes(file);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    // Reads the header up to the end of the field list: 2 bytes per field from 0x58 (type, then
    // length), 13 fields.
    const QByteArray head = bytes.read(0x58 + 2 * 13);
    // Header counts are little-endian 16-bit values.
    const auto le16 = [&](int at) {
        return static_cast<unsigned char>(head[at]) | static_cast<unsigned char>(head[at + 1]) << 8;
    };
    // Record size: six Number fields, the Alpha fields and the 255 of the memo.
    EXPECT_EQ(le16(0x00), 6 * 8 + 1 + 5 + 24 + 10 + 1 + 150 + 255);
    EXPECT_EQ(head[0x04], 2);  // a table without a primary index
    EXPECT_EQ(le16(0x06), 5);  // records
    EXPECT_EQ(le16(0x21), 13); // fields
    EXPECT_EQ(head[0x39], 3);  // Paradox 3.x
    // Field types from 0x58: Number (6) for X, y, Latitude, Longitude, Number 1 and 2; no Long (4).
    for (int field = 0; field < 13; ++field) {
        // Each field's type byte sits at an even offset from 0x58; none may be 4.
        EXPECT_NE(head[0x58 + 2 * field], 4) << field;
    }
    // The first field is X, so a Number field must come first.
    EXPECT_EQ(head[0x58], 6);
}

// Rows over many data blocks, with negative, zero and positive numbers, read back by pxlib in
// their order.
TEST_F(ExportTargetsTest, ParadoxTablesOfManyBlocksReadBack) {
    // i / 8 − 20 is a multiple of 1/8 between −20 and 17.5, which a float holds exactly. So each
    // Latitude can be compared exactly, e.g. i = 5 gives −19.375.
    for (int i = 0; i < 301; ++i) {
        Add({i % 9, static_cast<float>(i) / 8.0F - 20.0F, -0.5F, i - 150, -i, "F", "WGS84",
             "deg 1 2", "2000/01/01", "row " + QString::number(i)});
    }
    QTemporaryDir out;
    const QString file = QDir(out.path()).filePath("many.db");
    // With the default choice there are no X and y columns: Period is cell 0, the Free text cell 9
    // and the Memo cell 10.
    exchange::WriteTableExport(ExportTarget::Paradox, file,
                               Shown(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter")), {},
                               exchange::MemoText(kTitle, kComment));
    const ReadTable table = ReadParadox(file);
    ASSERT_EQ(table.rows.size(), 301U);
    for (int i = 0; i < 301; ++i) {
        const std::vector<QVariant>& row = table.rows[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        // Period is an Alpha field, so it is compared as text.
        EXPECT_EQ(row[0].toString(), QString::number(i % 9));
        EXPECT_EQ(row[1].toDouble(), static_cast<double>(i) / 8.0 - 20.0);
        EXPECT_EQ(row[2].toDouble(), -0.5);
        EXPECT_EQ(row[3].toDouble(), i - 150);
        EXPECT_EQ(row[4].toDouble(), -i);
        EXPECT_EQ(row[9].toString(), "row " + QString::number(i));
        EXPECT_EQ(row[10].toString(), kMemo);
    }
}

// A 3.x table has at most 65,535 blocks of 4 KB: a document beyond them is refused before a file
// is written.
TEST_F(ExportTargetsTest, AParadoxTableBeyondItsBlocksIsRefused) {
    const std::vector<exchange::ExportColumn> columns =
        exchange::TableColumns(EverythingWithLambert());
    const int recordSize = 6 * 8 + 1 + 5 + 24 + 10 + 1 + 150 + 255;
    // 4090 / 494 leaves 8 whole records per block, so the limit is 65535 × 8 = 524,280 rows.
    const std::int64_t limit = 65535 * ((4096 - 6) / recordSize);
    EXPECT_EQ(exchange::ParadoxRowLimit(columns), limit);
    // Exactly the limit passes; one more row must give error 3163.
    exchange::CheckTargetRows(ExportTarget::Paradox, columns, limit);
    EXPECT_EQ(
        ErrorOf([&] { exchange::CheckTargetRows(ExportTarget::Paradox, columns, limit + 1); }),
        3163);
}

// The engine keeps the table names that begin with "sqlite_", in any case, for its own: a file
// named so takes the export all the same, its table named with an underscore before the name.
TEST_F(ExportTargetsTest, AnSqliteFileNamedAsTheEnginesOwnTablesTakesTheExport) {
    AddDocument();
    // Both a lower-case name and a mixed-case one must get the underscore, since the engine's
    // prefix is checked in any case.
    for (const QString& name : {QStringLiteral("sqlite_x"), QStringLiteral("SQLite_stat1")}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(name + ".sqlite");
        exchange::WriteTableExport(ExportTarget::Sqlite, file, Shown(Filter()), {},
                                   exchange::MemoText(kTitle, kComment));
        const ReadTable table = ReadSqlite(file);
        EXPECT_EQ(table.tables, QStringList{"_" + name});
        // The renamed table still holds all five shown records.
        EXPECT_EQ(table.rows.size(), Expected().size());
    }
}

TEST_F(ExportTargetsTest, AnEmptyDocumentGivesAnEmptyTableInEveryTarget) {
    for (const TargetCase& target : kTargets) {
        SCOPED_TRACE(target.label);
        QTemporaryDir out;
        const QString file = QDir(out.path()).filePath(target.file);
        // A filter-free query over a document with no records; each target must still write the
        // full header of 13 columns.
        exchange::WriteTableExport(target.target, file, Shown("DOVAZOV"), EverythingWithLambert(),
                                   exchange::MemoText(kTitle, kComment));
        const ReadTable table = target.read(file);
        EXPECT_EQ(table.columns.size(), kAllColumns.size());
        EXPECT_TRUE(table.rows.empty());
    }
}

} // namespace
} // namespace export_test
