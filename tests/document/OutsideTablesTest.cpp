// The reading of outside database files: the kind of a file from its first bytes, and the copy of
// real Access files (written by Access, fetched by scripts/install-deps) checked against the
// independent pure-JavaScript reader mdb-reader.
#include "document/OutsideTables.h"

#include "../support/OutsideFiles.h"
#include "../support/ParadoxTable.h"
#include "common/AppError.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/stat.h>

namespace {

using document::OutsideTableCopy;
using document::TableFileKind;
using testing_support::NpmFile;

// Paths inside the npm dependencies, turned into full paths by NpmFile; the tests below open both
// as Access files.
const char* const kFruit = "mdb/test/fruit.mdb";
const char* const kUsers = "node-adodb/examples/node-adodb.mdb";

// The tables of `file` as mdb-reader reads them.
QJsonArray Reference(const QString& file) {
    // Runs the reference script under node, passing the mdb-reader entry point and the file. The
    // script's standard output is parsed as one JSON array of tables, each with the name, columns
    // and rows that the test reads below.
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(DOVAZOV_SOURCE_DIR "/tests/support/mdb_reference.mjs"),
                NpmFile(QStringLiteral("mdb-reader/lib/node/index.js")), file});
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot return from a function that yields a
    // value. A timed-out or failed run still parses what it printed, and output that is not JSON
    // gives an empty array, which the caller's ASSERT_FALSE then stops on.
    EXPECT_TRUE(node.waitForFinished(60000));
    // The script's standard error goes into the failure message, so the reason it ended badly
    // shows in the test log.
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(node.readAllStandardOutput()).array();
}

// The declared type of our copy for a type of mdb-reader (a text's size is in bytes, two per
// character in a Jet 4 file).
QString DeclaredType(const QJsonObject& column) {
    const QString type = column[QStringLiteral("type")].toString();
    if (type == QLatin1String("text")) {
        // For example, a mdb-reader size of 100 gives "TEXT(50)".
        return QStringLiteral("TEXT(%1)").arg(column[QStringLiteral("size")].toInt() / 2);
    }
    static const QHash<QString, QString> kTypes = {
        {"boolean", "BOOLEAN"}, {"byte", "TINYINT"},      {"integer", "SMALLINT"},
        {"long", "INTEGER"},    {"currency", "CURRENCY"}, {"float", "FLOAT"},
        {"double", "DOUBLE"},   {"datetime", "DATETIME"}, {"memo", "LONGTEXT"},
        {"repid", "GUID"},      {"numeric", "DECIMAL"}};
    // An unmapped type becomes "?" plus its name, for example "ole" gives "?ole", so the column
    // comparison fails with the unknown type visible in the message.
    return kTypes.value(type, QStringLiteral("?") + type);
}

// A value of the copy as the reference gives it: texts and numbers as they are, Yes/No as -1 or
// 0, dates as "YYYY-MM-DD" with " hh:mm:ss" when they carry a time.
QJsonValue Expected(const QJsonObject& column, const QJsonValue& value) {
    const QString type = column[QStringLiteral("type")].toString();
    // Booleans are handled before the type is consulted, so any JSON true or false, in whatever
    // column, becomes the -1 or 0 that the copy stores.
    if (value.isBool()) {
        return value.toBool() ? -1 : 0;
    }
    if (type == QLatin1String("datetime") && value.isString()) {
        const QString iso = value.toString(); // 1986-12-18T00:00:00.000Z
        // Characters 11 to 18 are hh:mm:ss after the 'T'. "1986-12-18T00:00:00.000Z" gives
        // "1986-12-18", and "2001-02-03T04:05:06.000Z" gives "2001-02-03 04:05:06".
        const QString time = iso.mid(11, 8);
        return iso.left(10) + (time == QLatin1String("00:00:00") ? QString() : " " + time);
    }
    return value;
}

// Turns a cell of the copy into JSON for comparison with Expected. Integers and floats both become
// doubles, as JSON numbers are, so an integer 3 from SQLite equals a 3 from the reference; any
// other non-null cell is compared as its text.
QJsonValue Actual(const SQLite::Column& cell) {
    if (cell.isNull()) {
        return QJsonValue::Null;
    }
    if (cell.isInteger() || cell.isFloat()) {
        return cell.getDouble();
    }
    return QString::fromStdString(cell.getString());
}

// Per file: the kind is recognised, the tables come in the reference's order, each table's columns
// match in name and declared type in cid order, and every row matches value by value in rowid
// order.
TEST(OutsideTables, RealAccessFilesAreCopiedAsTheIndependentReaderReadsThem) {
    for (const char* name : {kFruit, kUsers}) {
        SCOPED_TRACE(name);
        const QString file = NpmFile(name);
        // An ASSERT inside the loop ends the whole test, not just this file's pass.
        ASSERT_EQ(document::RecogniseTableFile(file), TableFileKind::Access);
        const QJsonArray reference = Reference(file);
        ASSERT_FALSE(reference.isEmpty());
        // An empty table list with Scope::Rows. The checks below expect every reference table in
        // the copy, so the empty list must copy them all.
        const OutsideTableCopy copy(file, TableFileKind::Access, OutsideTableCopy::Scope::Rows, {});
        SQLite::Database db(copy.path().toStdString(), SQLite::OPEN_READONLY);

        QStringList tables;
        // rowid order in sqlite_schema is the order of creation, so this checks that the copy
        // creates its tables in the order mdb-reader lists them.
        SQLite::Statement names(
            db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid");
        while (names.executeStep()) {
            tables << QString::fromStdString(names.getColumn(0).getString());
        }
        QStringList expectedTables;
        for (const QJsonValue& table : reference) {
            expectedTables << table[QStringLiteral("name")].toString();
        }
        EXPECT_EQ(tables, expectedTables);

        for (const QJsonValue& table : reference) {
            const QString tableName = table[QStringLiteral("name")].toString();
            SCOPED_TRACE(tableName.toStdString());
            const QJsonArray columns = table[QStringLiteral("columns")].toArray();
            SQLite::Statement info(db, "SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
            info.bind(1, tableName.toStdString());
            for (const QJsonValue& column : columns) {
                // ASSERT on each step: the copy must have at least as many columns as the
                // reference. The EXPECT_FALSE after the loop rules out extra ones.
                ASSERT_TRUE(info.executeStep());
                EXPECT_EQ(QString::fromStdString(info.getColumn(0).getString()),
                          column[QStringLiteral("name")].toString());
                EXPECT_EQ(QString::fromStdString(info.getColumn(1).getString()),
                          DeclaredType(column.toObject()));
            }
            EXPECT_FALSE(info.executeStep());

            // The name is double-quoted because the Access tables have names such as "Fruit Salad"
            // and "Muffin/Bread".
            SQLite::Statement rows(db, "SELECT * FROM \"" + tableName.toStdString() +
                                           "\" ORDER BY rowid");
            int count = 0;
            for (const QJsonValue& row : table[QStringLiteral("rows")].toArray()) {
                ASSERT_TRUE(rows.executeStep());
                // The reference row is indexed by the same c as its columns, so the row arrays are
                // taken to follow the column order checked above.
                for (int c = 0; c < columns.size(); ++c) {
                    EXPECT_EQ(Actual(rows.getColumn(c)),
                              Expected(columns[c].toObject(), row.toArray()[c]))
                        << "row " << count << ", column " << c;
                }
                ++count;
            }
            // No rows in the copy beyond those of the reference.
            EXPECT_FALSE(rows.executeStep());
        }
    }
}

// What the files are known to hold, whatever any reader says.
TEST(OutsideTables, TheKnownContentsOfTheAccessFiles) {
    {
        // SchemaOnly creates the tables and their columns without rows, as the zero count below
        // confirms.
        const OutsideTableCopy copy(NpmFile(kFruit), TableFileKind::Access,
                                    OutsideTableCopy::Scope::SchemaOnly, {});
        SQLite::Database db(copy.path().toStdString(), SQLite::OPEN_READONLY);
        // group_concat over an ordered subquery yields all the table names as one string, in
        // creation order.
        SQLite::Statement names(db, "SELECT group_concat(name, '|') FROM (SELECT name FROM "
                                    "sqlite_schema WHERE type = 'table' ORDER BY rowid)");
        ASSERT_TRUE(names.executeStep());
        EXPECT_EQ(names.getColumn(0).getString(),
                  "Fruit|Fruit Salad|Veggie Salad|Muffin/Bread|Dried");
        // Only four columns of Fruit are checked, in their declared order; the rest of the table
        // is left to the previous test.
        SQLite::Statement fruit(db, "SELECT name, type FROM pragma_table_info('Fruit') WHERE name "
                                    "IN ('Fruit', 'Fiber', 'Fat', 'Vit A') ORDER BY cid");
        QStringList columns;
        while (fruit.executeStep()) {
            columns << QString::fromStdString(fruit.getColumn(0).getString() + " " +
                                              fruit.getColumn(1).getString());
        }
        EXPECT_EQ(columns,
                  (QStringList{"Fruit TEXT(50)", "Fiber INTEGER", "Fat INTEGER", "Vit A INTEGER"}));
        SQLite::Statement rows(db, "SELECT COUNT(*) FROM \"Muffin/Bread\"");
        ASSERT_TRUE(rows.executeStep());
        EXPECT_EQ(rows.getColumn(0).getInt(), 0); // the schema alone
    }
    // The list asks for "users" in lower case, yet the query below reads the table Users.
    const OutsideTableCopy copy(NpmFile(kUsers), TableFileKind::Access,
                                OutsideTableCopy::Scope::Rows, {QStringLiteral("users")});
    SQLite::Database db(copy.path().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT UserId, UserName, UserSex, UserBirthday, UserMarried "
                              "FROM Users WHERE UserId = 3");
    ASSERT_TRUE(row.executeStep());
    // Non-Latin text comes back as UTF-8 unchanged.
    EXPECT_EQ(row.getColumn(1).getString(), "张三");
    EXPECT_EQ(row.getColumn(2).getString(), "男");
    // A date without time is stored as the text "YYYY-MM-DD", and a Yes as -1.
    EXPECT_EQ(row.getColumn(3).getString(), "1986-12-18");
    EXPECT_EQ(row.getColumn(4).getInt(), -1);
}

TEST(OutsideTables, FilesAreKnownByTheirFirstBytes) {
    QTemporaryDir dir;
    const QString paradox = dir.filePath("table.txt");
    // A Paradox table given a .txt name, so its recognition cannot come from the extension.
    testing_support::WriteParadoxTable(paradox,
                                       {{"Name", testing_support::ParadoxField::Type::Alpha, 10}},
                                       {{QStringLiteral("x")}});
    const QString dbase = dir.filePath("table.dbf");
    // A one-field, one-record dBase file written with shapelib; DBFClose flushes it before it is
    // recognised.
    DBFHandle dbf = DBFCreate(QFile::encodeName(dbase).constData());
    DBFAddField(dbf, "NAME", FTString, 10, 0);
    DBFWriteStringAttribute(dbf, 0, 0, "x");
    DBFClose(dbf);
    // Each path with the kind it must be given. The plain text README and a path that does not
    // exist both give Unknown rather than an error.
    const struct {
        QString path;
        TableFileKind kind;
    } files[] = {
        {NpmFile(kFruit), TableFileKind::Access},
        {DOVAZOV_DATUM_DB, TableFileKind::Sqlite},
        {paradox, TableFileKind::Paradox},
        {dbase, TableFileKind::Dbase},
        {DOVAZOV_SOURCE_DIR "/README.md", TableFileKind::Unknown},
        {dir.filePath("missing"), TableFileKind::Unknown},
    };
    for (const auto& f : files) {
        EXPECT_EQ(document::RecogniseTableFile(f.path), f.kind) << f.path.toStdString();
    }
    // Headers that match no kind: empty, 4096 zero bytes and 19 bytes of 0xff. TableFileKindOf
    // judges only the bytes it is given.
    for (const QByteArray& head : {QByteArray(), QByteArray(4096, '\0'), QByteArray(19, '\xff')}) {
        EXPECT_EQ(document::TableFileKindOf(head), TableFileKind::Unknown);
    }
}

TEST(OutsideTables, AChildPastItsTimeLimitIsStoppedAndReported) {
    // A named pipe that nobody writes to: the reader's open of it never returns, so the child
    // cannot end within any limit, however busy the machine.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stalled.mdb"));
    // errno is printed on failure so that a platform refusing named pipes is visible.
    ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0) << std::strerror(errno);
    try {
        // A 200 ms limit passed to the constructor; reaching FAIL means it returned instead of
        // throwing.
        const OutsideTableCopy copy(file, TableFileKind::Access, OutsideTableCopy::Scope::Rows, {},
                                    std::chrono::milliseconds(200));
        FAIL() << "the copy was not stopped";
    } catch (const common::AppError& error) {
        // The error is a database error whose text names the file and says it "took longer".
        EXPECT_EQ(error.number(), common::kDatabaseError);
        const QString text = QString::fromStdString(error.description());
        EXPECT_TRUE(text.contains(file)) << error.description();
        EXPECT_TRUE(text.contains("took longer")) << error.description();
    }
}

TEST(OutsideTables, AMissingTableIsNamed) {
    try {
        // "Datum" is not one of the tables of kFruit, so the constructor must throw, naming the
        // table in its message.
        const OutsideTableCopy copy(NpmFile(kFruit), TableFileKind::Access,
                                    OutsideTableCopy::Scope::Rows, {QStringLiteral("Datum")});
        FAIL() << "a missing table was copied";
    } catch (const common::AppError& error) {
        EXPECT_NE(error.description().find("it has no table 'Datum'"), std::string::npos)
            << error.description();
    }
}

} // namespace
