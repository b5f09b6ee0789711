#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

namespace document {
class OutsideTableCopy;
enum class TableFileKind;
} // namespace document

namespace gazetteer {

// The connect strings of the gazetteer settings: empty for a database file, or the type of a
// folder of table files.
inline const QString kDbaseType = QStringLiteral("dBase IV;");
inline const QString kParadoxType = QStringLiteral("Paradox 4.X;");

// Error numbers of the database engine that the search and the setup tell apart.
inline constexpr int kDatabaseFileNotFound = 3024;
inline constexpr int kDatabasePathNotFound = 3044;
inline constexpr int kItemNotFound = 3265;
inline constexpr int kUnrecognizedFormat = 3343;

// The most places a table or view of a gazetteer may give. Comfortably above the largest
// gazetteers in use (the world's whole GeoNames dump holds about 13 million names; the one
// shipped with the program about 138,000), and low enough that a view that never ends is refused
// long before its rows fill the memory.
inline constexpr std::int64_t kMostPlaces = 20'000'000;
// The longest value (text, blob or whole record) read from a gazetteer: far above any row of
// places, far below what would strain the memory.
inline constexpr int kMostValueBytes = 1 << 20;
// The most bytes the working copy of a table or view may take in memory, with its search index.
// A copy of the shipped gazetteer takes about 88 MB per million places, so the world's whole
// GeoNames fits in about 1.2 GB; without this bound, a view of names of 1,000 letters fills
// 20 GB before it reaches the most places, and the system stops the program.
inline constexpr std::int64_t kMostCopyBytes = std::int64_t{2} << 30;

// What a gazetteer's table or view may give before it is refused.
struct PlaceBounds {
    std::int64_t places = kMostPlaces;
    std::int64_t copyBytes = kMostCopyBytes;
};

// A table as the search reads it: its name and the identity of its records, both as SQL. The
// identity is one no field of the table can take: the record id under a name no field hides, or
// the key of the working copy's own.
struct SearchedTable {
    QString table;
    QString id;
};

// An outside gazetteer opened read-only: an SQLite or Access database file (told apart by their
// first bytes), or a folder of dBase or Paradox tables (each .dbf or .db file is a table named
// after the file). The user's files are never written: a table that lacks an index for the
// searched field, and every Access, dBase and Paradox table, is searched in a working copy held
// in memory. Access and Paradox files are read by a child process (document::OutsideTableCopy).
class GazetteerSource {
public:
    // Opens `file` as `dbType` says. Errors 3024/3044 when the file or folder does not exist,
    // 3343 for a file that is neither an SQLite nor an Access database, 3049 for an Access file
    // that cannot be read.
    // A table or view that passes `bounds` is refused when it is searched.
    GazetteerSource(const QString& file, const QString& dbType, PlaceBounds bounds = {});
    ~GazetteerSource();
    GazetteerSource(const GazetteerSource&) = delete;
    GazetteerSource& operator=(const GazetteerSource&) = delete;

    // The tables and views (stored select queries), in the database's order.
    QStringList tables() const;
    bool isView(const QString& table) const;
    // The fields of `table` in their order; error 3265 for a table the database lacks.
    QStringList fields(const QString& table) const;

    // The quoted name under which `table` can be searched by `field` through an index comparing
    // without regard to ASCII case, and the identity of its records; builds the working copy and
    // index on first use. Error 3265 when the table or the field is not in the database, 3049
    // naming it for a table or view that gives more than the most places or whose working copy
    // takes more than the most bytes.
    SearchedTable searchableTable(const QString& table, const QString& field);
    // Whether `table` and `field` are there and searched in the file itself, through its own
    // case-free index, so that no working copy is made for them.
    bool searchesInPlace(const QString& table, const QString& field) const;
    // Whether `field` of `table` compares a text with a text as texts: its declared type gives
    // it TEXT affinity or none. Any other affinity turns a text that looks like a number into
    // that number before comparing it.
    bool comparesAsText(const QString& table, const QString& field) const;
    // Whether every record of `table`, read in the file itself, holds a number in each of
    // `fields`, as the table's declaration guarantees: a STRICT table whose fields are INTEGER or
    // REAL and NOT NULL.
    bool declaresNumbers(const QString& table, const QStringList& fields) const;

    // Error 3343 naming the file and the fields, for a dBase table `table` with two fields named
    // alike but for case, which the search cannot tell apart.
    void refuseFieldsAlike(const QString& table) const;

    SQLite::Database& database() { return *db_; }

    // Whether this source was opened from `file`/`dbType` as they are now on disk.
    bool isSameAs(const QString& file, const QString& dbType) const;

private:
    bool hasRowid(const QString& table) const;
    // The name of the record id of `table` in the file that none of its fields hides; empty when
    // its fields take all of them.
    QString rowidAlias(const QString& table) const;
    bool hasCaseFreeIndex(const QString& schemaTable, const QString& field) const;
    // `table` as the SQLite file spells it; empty for a source of another kind or a table it
    // lacks.
    QString sqliteTableName(const QString& table) const;
    // `name` and `column` as the source spells them.
    bool readsInPlace(const QString& name, const QString& column) const;
    // Copies `table` into the working copy with a key of its own, which it returns.
    QString copyDbfTable(const QString& table);
    // The same for a table or view of the attached database `schema`.
    QString copyTable(const QString& schema, const QString& table);
    // Error 3049 naming `table` when `rows` is more than the most places.
    void refuseIfTooMany(const QString& table, std::int64_t rows) const;
    // Error 3049 naming `table` when `error` is the working copy passing the most bytes.
    void refuseIfFull(const QString& table, const SQLite::Exception& error) const;
    // The Paradox tables of the folder by name, each with its file.
    QMap<QString, QString> paradoxFiles() const;
    // Copies `table` of an Access or Paradox file into the working copy.
    QString copyOutsideTable(const QString& source, document::TableFileKind kind,
                             const QString& table);

    QString file_;
    QString dbType_;
    PlaceBounds bounds_;
    QDateTime modified_;
    bool dbase_ = false;
    bool paradox_ = false;
    std::unique_ptr<document::OutsideTableCopy> access_; // the tables of an Access file, no rows
    std::unique_ptr<SQLite::Database> db_;
    std::map<QString, QString> copied_; // tables copied into the working copy, with their key
    std::set<QString> indexed_;         // "table\nfield" pairs with a working index
};

// Whether the gazetteer of `file`/`dbType` opens within this process: an SQLite file or a folder
// of dBase tables. Access and Paradox files are read by a child process.
bool OpensInProcess(const QString& file, const QString& dbType);

// An identifier as SQLite quotes it: in double quotes, inner quotes doubled.
QString QuoteIdentifier(const QString& name);

// The name in `names` equal to `name` (SQLite compares identifiers without regard to ASCII
// case); empty when there is none.
QString FindName(const QStringList& names, const QString& name);

} // namespace gazetteer
