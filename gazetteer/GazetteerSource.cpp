/*
 * Opens an outside gazetteer for searching without writing to it. Each source owns an in-memory
 * SQLite connection whose main schema holds the working copies. An SQLite file, or the schema-only
 * copy of an Access file, is attached read-only as "src"; a dBase or Paradox folder is only
 * flagged, and its tables are read when searched. searchableTable is the main path: it resolves
 * the table and field without regard to case, then either reads the attached table in place or
 * copies it into main with a key of its own and a NOCASE index. copied_ and indexed_ record only
 * what was made whole. The place count of `bounds` is kept by a row limit, and its byte count by
 * main's page count.
 */
#include "gazetteer/GazetteerSource.h"

#include "common/AppError.h"
#include "document/OutsideDatabase.h"
#include "document/OutsideTables.h"
#include "gazetteer/DbfTable.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <sqlite3.h>
#include <string>

namespace gazetteer {

namespace {

// Never returns, so a function that must return a value may end in a call to it, as copyTable's
// handler does.
[[noreturn]] void Fail(int number, const QString& description) {
    throw common::AppError(number, description.toStdString());
}

// The absolute path is percent-encoded except for '/', so that '?', '#', '%' or a space in it is
// not read as URI syntax; e.g. "/maps/a#b.db" gives "file:/maps/a%23b.db?mode=ro".
QString UriOf(const QString& path) {
    // Read-only through a URI so that nothing, not even a journal, is written beside the file.
    return QStringLiteral("file:") +
           QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
           QStringLiteral("?mode=ro");
}

// The names SQLite gives the record id of a table, unless a field takes them.
const char* const kRowidAliases[] = {"rowid", "_rowid_", "oid"};

// The name of a working copy's own key: one that none of its `fields` takes.
QString CopyKey(const QStringList& fields) {
    // Underscores are added until no field matches without regard to case; e.g. fields
    // {"PLACE_KEY", "place_key_"} give "place_key__".
    QString key = QStringLiteral("place_key");
    while (!FindName(fields, key).isEmpty()) {
        key += QLatin1Char('_');
    }
    return key;
}

// The affinity that SQLite's rules give a field of type `declared`, as a type that gives it.
QString AffinityOf(const QString& declared) {
    // The tests run in SQLite's order, so the first that matches wins: "FLOATING POINT" contains
    // "INT" and gives INTEGER, and "VARCHAR(40)" gives TEXT.
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT"))) {
        return QStringLiteral("INTEGER");
    }
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT"))) {
        return QStringLiteral("TEXT");
    }
    if (type.contains(QLatin1String("BLOB")) || type.isEmpty()) {
        // Empty: the copy's field is then declared with no type, which gives it no affinity, as
        // BLOB does.
        return {};
    }
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB"))) {
        return QStringLiteral("REAL");
    }
    // Any other type, such as "DECIMAL(10,2)" or "BOOLEAN", has NUMERIC affinity.
    return QStringLiteral("NUMERIC");
}

// The file of dBase table `table` in `folder`.
QString DbfPath(const QDir& folder, const QString& table) {
    // The name filter finds "Places.DBF" for table "Places"; the first entry listed is taken.
    return folder.filePath(
        folder.entryList({table + QStringLiteral(".dbf")}, QDir::Files).value(0));
}

// Error 3343 naming `path` and the fields, when two of `fields` are named alike but for case.
void RefuseFieldsAlike(const QString& path, const std::vector<DbfTable::Field>& fields) {
    // Every pair is compared once, and the first pair found is the one reported.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        for (std::size_t j = i + 1; j < fields.size(); ++j) {
            if (fields[i].name.compare(fields[j].name, Qt::CaseInsensitive) == 0) {
                Fail(kUnrecognizedFormat,
                     QStringLiteral("'%1' is not a dBase table the gazetteer can read: its fields "
                                    "'%2' and '%3' are named alike but for case, and the gazetteer "
                                    "cannot tell them apart.")
                         .arg(path, fields[i].name, fields[j].name));
            }
        }
    }
}

} // namespace

// E.g. a"b gives "a""b".
QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The first match in list order is returned, spelled as the list spells it, so callers can pass it
// on to SQL that compares exactly.
QString FindName(const QStringList& names, const QString& name) {
    for (const QString& candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0) {
            return candidate;
        }
    }
    return {};
}

// Paradox types, and files that are not SQLite (Access among them), give false.
bool OpensInProcess(const QString& file, const QString& dbType) {
    if (dbType.compare(kDbaseType, Qt::CaseInsensitive) == 0) {
        return true;
    }
    return dbType.isEmpty() &&
           document::RecogniseTableFile(file) == document::TableFileKind::Sqlite;
}

GazetteerSource::GazetteerSource(const QString& file, const QString& dbType, PlaceBounds bounds)
    : file_(file), dbType_(dbType), bounds_(bounds) {
    const QFileInfo info(file);
    // Kept for isSameAs, which compares it with the file's time on disk.
    modified_ = info.lastModified();
    // One thread uses the connection: without its mutex, each of the many small reads of the
    // place list is not locked and unlocked.
    db_ = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_URI |
                                                             SQLite::OPEN_NOMUTEX);
    // Settings of the connection: they hold for the file attached to it too.
    document::HardenForOutsideFile(*db_, kMostValueBytes);
    // The working copy is refused with SQLITE_FULL once it takes the most bytes, before it
    // takes the program's memory.
    const std::int64_t pageSize = db_->execAndGet("PRAGMA main.page_size").getInt64();
    // Applied to main only, so attached files are not limited. E.g. 2 GiB over pages of 4096 bytes
    // gives 524,288 pages; a bound below one page still gives one.
    db_->exec("PRAGMA main.max_page_count = " +
              std::to_string(std::max<std::int64_t>(1, bounds.copyBytes / pageSize)));
    // A folder type attaches nothing; its tables are opened each time they are listed or copied.
    if (dbType.compare(kDbaseType, Qt::CaseInsensitive) == 0) {
        if (!info.isDir()) {
            Fail(kDatabasePathNotFound, QStringLiteral("'%1' is not a valid path.").arg(file));
        }
        dbase_ = true;
        return;
    }
    if (dbType.compare(kParadoxType, Qt::CaseInsensitive) == 0) {
        if (!info.isDir()) {
            Fail(kDatabasePathNotFound, QStringLiteral("'%1' is not a valid path.").arg(file));
        }
        paradox_ = true;
        return;
    }
    // A non-empty type that is neither folder type is refused before the file is looked at.
    if (!dbType.isEmpty()) {
        Fail(kUnrecognizedFormat,
             QStringLiteral("Database type '%1' is not supported: the gazetteer reads Access, "
                            "SQLite, dBase IV and Paradox tables.")
                 .arg(dbType));
    }
    // 3024 when only the file is missing from an existing folder, 3044 when the folder is missing
    // too.
    if (!info.exists()) {
        Fail(info.dir().exists() ? kDatabaseFileNotFound : kDatabasePathNotFound,
             QStringLiteral("Could not find file '%1'.").arg(file));
    }
    // By default the user's file itself is attached.
    QString attached = UriOf(file);
    switch (document::RecogniseTableFile(file)) {
    case document::TableFileKind::Sqlite:
        break;
    case document::TableFileKind::Access:
        // The tables and their fields, without rows: a table's rows are copied when it is
        // searched.
        access_ = std::make_unique<document::OutsideTableCopy>(
            file, document::TableFileKind::Access, document::OutsideTableCopy::Scope::SchemaOnly,
            QStringList{});
        attached = UriOf(access_->path());
        break;
    // Paradox and any other kind of file land here, since only the two cases above continue.
    default:
        Fail(kUnrecognizedFormat,
             document::UnreadableDatabaseText(
                 file, QStringLiteral("it is neither an Access nor an SQLite database")));
    }
    // The path is bound as a parameter, so it needs no quoting. Every later query names the
    // attached file "src".
    SQLite::Statement attach(*db_, "ATTACH DATABASE ? AS src");
    attach.bind(1, attached.toStdString());
    attach.exec();
    // Opened exclusively: the file's lock is taken once and kept, so that the list's reads of a
    // record at a time do not each lock the file and check it for changes.
    db_->exec("PRAGMA src.locking_mode = EXCLUSIVE");
}

GazetteerSource::~GazetteerSource() = default;

bool GazetteerSource::isSameAs(const QString& file, const QString& dbType) const {
    // The names are compared exactly, and a file changed since it was opened gives false.
    return file == file_ && dbType == dbType_ && QFileInfo(file).lastModified() == modified_;
}

QStringList GazetteerSource::tables() const {
    QStringList names;
    if (dbase_) {
        // completeBaseName strips only the last suffix, so "a.b.dbf" is listed as "a.b".
        const QStringList files = QDir(file_).entryList({QStringLiteral("*.dbf")}, QDir::Files,
                                                        QDir::Name | QDir::IgnoreCase);
        for (const QString& name : files) {
            names << QFileInfo(name).completeBaseName();
        }
        return names;
    }
    if (paradox_) {
        // QMap keys come out sorted by key.
        for (const QString& name : paradoxFiles().keys()) {
            names << name;
        }
        return names;
    }
    // Tables come first, then views, each in the order they were made. The underscore is escaped
    // because LIKE reads '_' as any one character.
    SQLite::Statement query(*db_, "SELECT name FROM src.sqlite_schema WHERE type IN "
                                  "('table','view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                  "ORDER BY type = 'view', rowid");
    while (query.executeStep()) {
        names << QString::fromStdString(query.getColumn(0).getString());
    }
    return names;
}

bool GazetteerSource::isView(const QString& table) const {
    if (dbase_ || paradox_) {
        return false;
    }
    // The name is compared exactly, so callers pass the spelling that FindName gave.
    SQLite::Statement query(*db_, "SELECT type FROM src.sqlite_schema WHERE name = ?");
    query.bind(1, table.toStdString());
    return query.executeStep() && query.getColumn(0).getString() == "view";
}

QStringList GazetteerSource::fields(const QString& table) const {
    // The table is resolved first, so an unknown table gives 3265 for every kind of source.
    const QString name = FindName(tables(), table);
    if (name.isEmpty()) {
        Fail(kItemNotFound, QStringLiteral("Table '%1' not found in the gazetteer.").arg(table));
    }
    QStringList names;
    if (dbase_) {
        const DbfTable table(DbfPath(QDir(file_), name));
        for (const DbfTable::Field& field : table.fields()) {
            names << field.name;
        }
        return names;
    }
    if (paradox_) {
        // For Paradox, each call has the child process make a schema-only copy just to read the
        // names.
        const document::OutsideTableCopy copy(
            paradoxFiles().value(name), document::TableFileKind::Paradox,
            document::OutsideTableCopy::Scope::SchemaOnly, {name});
        SQLite::Database schema(copy.path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(schema, "SELECT name FROM pragma_table_info(?) ORDER BY cid");
        query.bind(1, name.toStdString());
        while (query.executeStep()) {
            names << QString::fromStdString(query.getColumn(0).getString());
        }
        return names;
    }
    SQLite::Statement query(*db_, "SELECT name FROM pragma_table_info(?, 'src') ORDER BY cid");
    query.bind(1, name.toStdString());
    while (query.executeStep()) {
        names << QString::fromStdString(query.getColumn(0).getString());
    }
    return names;
}

void GazetteerSource::refuseFieldsAlike(const QString& table) const {
    // Other kinds of source give an empty name and return at once.
    const QString name = dbase_ ? FindName(tables(), table) : QString();
    if (name.isEmpty()) {
        return; // the search reports a table the folder lacks
    }
    const QString path = DbfPath(QDir(file_), name);
    RefuseFieldsAlike(path, DbfTable(path).fields());
}

bool GazetteerSource::hasRowid(const QString& table) const {
    SQLite::Statement query(*db_,
                            "SELECT wr FROM pragma_table_list WHERE schema = 'src' AND name = ?");
    query.bind(1, table.toStdString());
    // wr is 1 for a WITHOUT ROWID table; no row at all gives false.
    return query.executeStep() && query.getColumn(0).getInt() == 0;
}

QString GazetteerSource::rowidAlias(const QString& table) const {
    // Hidden and generated fields hide the record id too.
    QStringList fields;
    SQLite::Statement query(*db_, "SELECT name FROM pragma_table_xinfo(?, 'src')");
    query.bind(1, table.toStdString());
    while (query.executeStep()) {
        fields << QString::fromStdString(query.getColumn(0).getString());
    }
    // The first alias no field takes is returned, unquoted; e.g. a field "ROWID" makes it
    // "_rowid_".
    for (const char* alias : kRowidAliases) {
        if (FindName(fields, QString::fromLatin1(alias)).isEmpty()) {
            return QString::fromLatin1(alias);
        }
    }
    return {};
}

void GazetteerSource::refuseIfTooMany(const QString& table, std::int64_t rows) const {
    // Exactly the bound is accepted; one more is refused.
    if (rows > bounds_.places) {
        Fail(common::kDatabaseError,
             QStringLiteral("The gazetteer's table or view '%1' gives more than %2 places, more "
                            "than any gazetteer holds: it is not searched.")
                 .arg(table)
                 .arg(bounds_.places));
    }
}

void GazetteerSource::refuseIfFull(const QString& table, const SQLite::Exception& error) const {
    // The mask reduces an extended result code to its primary code. copyBytes >> 20 gives MB: 2
    // GiB shows as 2048.
    if ((error.getErrorCode() & 0xFF) == SQLITE_FULL) {
        Fail(common::kDatabaseError,
             QStringLiteral("The gazetteer's table or view '%1' gives more than %2 MB of places, "
                            "more than the program can keep in memory: it is not searched.")
                 .arg(table)
                 .arg(bounds_.copyBytes >> 20));
    }
}

bool GazetteerSource::hasCaseFreeIndex(const QString& schemaTable, const QString& field) const {
    // Split at the first dot, so a table name that holds a dot stays whole after "src.".
    const int dot = schemaTable.indexOf(QLatin1Char('.'));
    const QString schema = schemaTable.left(dot);
    const QString table = schemaTable.mid(dot + 1);
    SQLite::Statement indexes(*db_, "SELECT name FROM pragma_index_list(?, ?)");
    indexes.bind(1, table.toStdString());
    indexes.bind(2, schema.toStdString());
    while (indexes.executeStep()) {
        SQLite::Statement columns(
            *db_, "SELECT name, coll FROM pragma_index_xinfo(?, ?) WHERE key AND seqno = 0");
        columns.bind(1, indexes.getColumn(0).getString());
        columns.bind(2, schema.toStdString());
        if (columns.executeStep() &&
            QString::fromStdString(columns.getColumn(0).getString())
                    .compare(field, Qt::CaseInsensitive) == 0 &&
            QString::fromStdString(columns.getColumn(1).getString())
                    .compare(QStringLiteral("NOCASE"), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

QString GazetteerSource::copyDbfTable(const QString& table) {
    const QString path = DbfPath(QDir(file_), table);
    DbfTable dbf(path);
    // Both refusals come before anything is made: the alike fields, and the record count the
    // header claims.
    RefuseFieldsAlike(path, dbf.fields());
    refuseIfTooMany(table, dbf.recordCount());
    QStringList names;
    for (const DbfTable::Field& field : dbf.fields()) {
        names << field.name;
    }
    const QString key = CopyKey(names);
    // INTEGER PRIMARY KEY aliases the row id. The key is left out of the insert, so it is filled
    // 1, 2, 3, … in record order.
    QStringList columns{QuoteIdentifier(key) + QStringLiteral(" INTEGER PRIMARY KEY")};
    QStringList marks;
    for (const DbfTable::Field& field : dbf.fields()) {
        columns << QuoteIdentifier(field.name) +
                       (field.numeric ? QStringLiteral(" REAL") : QStringLiteral(" TEXT"));
        marks << QStringLiteral("?");
    }
    const QString quoted = QStringLiteral("main.") + QuoteIdentifier(table);
    // The table is made in the transaction: a table refused part way leaves no part behind.
    SQLite::Transaction transaction(*db_);
    db_->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, columns.join(u',')).toStdString());
    QStringList quotedNames;
    for (const QString& name : names) {
        quotedNames << QuoteIdentifier(name);
    }
    SQLite::Statement insert(*db_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(quoted, quotedNames.join(u','), marks.join(u','))
                                       .toStdString());
    // Value i binds to field i, since the insert lists the fields in DbfTable's order. Binding
    // with no value gives NULL. reset lets the statement run again, and every binding is
    // overwritten for the next record.
    dbf.forEachRecord([&insert](const std::vector<QVariant>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            const QVariant& value = values[i];
            if (value.isNull()) {
                insert.bind(column);
            } else if (value.typeId() == QMetaType::Double) {
                insert.bind(column, value.toDouble());
            } else {
                insert.bind(column, value.toString().toStdString());
            }
        }
        insert.exec();
        insert.reset();
    });
    transaction.commit();
    return key;
}

QString GazetteerSource::copyTable(const QString& schema, const QString& table) {
    // A view runs in the copy: what it fails of is told with its name.
    try {
        QStringList fields;
        QStringList names;   // quoted
        QStringList columns; // declared
        // The declared types are read from the attached schema, so the copy orders and compares as
        // the source does.
        SQLite::Statement info(*db_, "SELECT name, type FROM pragma_table_info(?, ?) ORDER BY cid");
        info.bind(1, table.toStdString());
        info.bind(2, schema.toStdString());
        while (info.executeStep()) {
            fields << QString::fromStdString(info.getColumn(0).getString());
            names << QuoteIdentifier(fields.back());
            // Each field keeps its affinity, as the search compares and orders by it.
            columns << names.back() + QLatin1Char(' ') +
                           AffinityOf(QString::fromStdString(info.getColumn(1).getString()));
        }
        const QString key = CopyKey(fields);
        const QString copy = QStringLiteral("main.") + QuoteIdentifier(table);
        // The table is made in the transaction: a table refused part way leaves no part behind.
        SQLite::Transaction transaction(*db_);
        db_->exec(QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3)")
                      .arg(copy, QuoteIdentifier(key), columns.join(u','))
                      .toStdString());
        // One row more than the most places tells a table that passes the bound; a view that
        // never ends stops there too.
        SQLite::Statement insert(*db_,
                                 QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%4 LIMIT ?")
                                     .arg(copy, names.join(u','), schema, QuoteIdentifier(table))
                                     .toStdString());
        // E.g. with the default bound the limit is 20,000,001; if that many rows are inserted,
        // refuseIfTooMany refuses them and the transaction rolls back.
        insert.bind(1, static_cast<int64_t>(bounds_.places + 1));
        insert.exec();
        // sqlite3_changes64 counts the rows the INSERT … SELECT just added.
        refuseIfTooMany(table, sqlite3_changes64(db_->getHandle()));
        transaction.commit();
        return key;
    } catch (const SQLite::Exception& error) {
        // A full copy gives the bound message; any other SQLite error gives the general message
        // with SQLite's text.
        refuseIfFull(table, error);
        Fail(common::kDatabaseError,
             QStringLiteral("The gazetteer's table or view '%1' cannot be read: %2")
                 .arg(table, QString::fromUtf8(error.what())));
    }
}

// Only .db files whose content is recognised as Paradox are listed, keyed by base name.
QMap<QString, QString> GazetteerSource::paradoxFiles() const {
    QMap<QString, QString> files;
    const QDir folder(file_);
    for (const QString& entry :
         folder.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        const QString path = folder.filePath(entry);
        if (document::RecogniseTableFile(path) == document::TableFileKind::Paradox) {
            files.insert(QFileInfo(entry).completeBaseName(), path);
        }
    }
    return files;
}

QString GazetteerSource::copyOutsideTable(const QString& source, document::TableFileKind kind,
                                          const QString& table) {
    // The child process copies the rows of this one table; the attach and the copy are made while
    // `copy` is in scope.
    const document::OutsideTableCopy copy(source, kind, document::OutsideTableCopy::Scope::Rows,
                                          {table});
    SQLite::Statement attach(*db_, "ATTACH DATABASE ? AS copied");
    attach.bind(1, UriOf(copy.path()).toStdString());
    attach.exec();
    QString key;
    try {
        key = copyTable(QStringLiteral("copied"), table);
    } catch (...) {
        // Detached on failure too, so the name "copied" is free for the next table.
        db_->exec("DETACH DATABASE copied");
        throw;
    }
    db_->exec("DETACH DATABASE copied");
    return key;
}

bool GazetteerSource::readsInPlace(const QString& name, const QString& column) const {
    // The search reads records by their id, which a WITHOUT ROWID table lacks and fields may
    // hide: such a table is copied too.
    return !dbase_ && !paradox_ && !access_ && !isView(name) && hasRowid(name) &&
           !rowidAlias(name).isEmpty() && hasCaseFreeIndex(QStringLiteral("src.") + name, column);
}

QString GazetteerSource::sqliteTableName(const QString& table) const {
    // Only an SQLite file gives a name, and only for a table it holds.
    return dbase_ || paradox_ || access_ ? QString() : FindName(tables(), table);
}

bool GazetteerSource::searchesInPlace(const QString& table, const QString& field) const {
    const QString name = sqliteTableName(table);
    if (name.isEmpty()) {
        return false;
    }
    // Makes the same choice as searchableTable, without copying or indexing anything.
    const QString column = FindName(fields(name), field);
    return !column.isEmpty() && readsInPlace(name, column);
}

bool GazetteerSource::comparesAsText(const QString& table, const QString& field) const {
    const QString name = sqliteTableName(table);
    if (name.isEmpty()) {
        return false;
    }
    SQLite::Statement declared(
        *db_, "SELECT type FROM pragma_table_info(?, 'src') WHERE name = ? COLLATE NOCASE");
    declared.bind(1, name.toStdString());
    declared.bind(2, field.toStdString());
    if (!declared.executeStep()) {
        return false;
    }
    const QString affinity = AffinityOf(QString::fromStdString(declared.getColumn(0).getString()));
    // An empty affinity (BLOB or no type) compares texts as texts, as TEXT does.
    return affinity.isEmpty() || affinity == QLatin1String("TEXT");
}

bool GazetteerSource::declaresNumbers(const QString& table, const QStringList& fields) const {
    const QString name = sqliteTableName(table);
    // A copied table is searched in its copy, which is never declared STRICT, so it gives false,
    // as a view does.
    if (name.isEmpty() || copied_.contains(name) || isView(name)) {
        return false;
    }
    SQLite::Statement strict(
        *db_, "SELECT strict FROM pragma_table_list WHERE schema = 'src' AND name = ?");
    strict.bind(1, name.toStdString());
    // STRICT alone guarantees that declared types hold. A STRICT table accepts only a few type
    // names, so the exact names below are enough.
    if (!strict.executeStep() || strict.getColumn(0).getInt() == 0) {
        return false;
    }
    SQLite::Statement field(*db_, "SELECT type, \"notnull\" FROM pragma_table_info(?, 'src') "
                                  "WHERE name = ? COLLATE NOCASE");
    for (const QString& wanted : fields) {
        // An empty name in `fields` gives false. An empty `fields` list gives true for any STRICT
        // table.
        if (wanted.isEmpty()) {
            return false;
        }
        // Resets the statement so it can be bound and run again for the next field.
        field.reset();
        field.bind(1, name.toStdString());
        field.bind(2, wanted.toStdString());
        if (!field.executeStep()) {
            return false;
        }
        const QString type = QString::fromStdString(field.getColumn(0).getString());
        const bool number = type.compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0 ||
                            type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ||
                            type.compare(QLatin1String("INT"), Qt::CaseInsensitive) == 0;
        // NOT NULL is needed as well, since a null is not a number.
        if (!number || field.getColumn(1).getInt() == 0) {
            return false;
        }
    }
    return true;
}

SearchedTable GazetteerSource::searchableTable(const QString& table, const QString& field) {
    const QString name = FindName(tables(), table);
    if (name.isEmpty()) {
        Fail(kItemNotFound, QStringLiteral("Table '%1' not found in the gazetteer.").arg(table));
    }
    const QString column = FindName(fields(name), field);
    if (column.isEmpty()) {
        Fail(kItemNotFound,
             QStringLiteral("Field '%1' not found in the gazetteer table '%2'.").arg(field, name));
    }
    // In place the id is the free row-id alias; otherwise it is the copy's quoted key.
    if (readsInPlace(name, column)) {
        return {QStringLiteral("src.") + QuoteIdentifier(name), rowidAlias(name)};
    }
    const QString copy = QStringLiteral("main.") + QuoteIdentifier(name);
    auto copied = copied_.find(name);
    if (copied == copied_.end()) {
        QString key;
        if (dbase_) {
            try {
                key = copyDbfTable(name);
            } catch (const SQLite::Exception& error) {
                // Only dBase needs this here: copyTable makes its own SQLite errors into
                // AppErrors, and copyOutsideTable goes through it.
                refuseIfFull(name, error);
                throw;
            }
        } else if (paradox_) {
            key = copyOutsideTable(paradoxFiles().value(name), document::TableFileKind::Paradox,
                                   name);
        } else if (access_) {
            key = copyOutsideTable(file_, document::TableFileKind::Access, name);
        } else {
            key = copyTable(QStringLiteral("src"), name);
        }
        // Only once made whole: a copy that failed is made again at the next search.
        copied = copied_.emplace(name, key).first;
    }
    // The column is lower-cased, so "Name" and "NAME" share one index on one table.
    const QString indexedPair = name + QLatin1Char('\n') + column.toLower();
    if (!indexed_.contains(indexedPair)) {
        // Numbered from the count of made indexes; e.g. the third index is "search_3". A failure
        // leaves the count unchanged, so the same name is tried again.
        const QString index =
            QuoteIdentifier(QStringLiteral("search_") + QString::number(indexed_.size() + 1));
        try {
            // ON names the table unqualified, and SQLite finds it in main, the index's own schema.
            db_->exec(QStringLiteral("CREATE INDEX main.%1 ON %2 (%3 COLLATE NOCASE)")
                          .arg(index, QuoteIdentifier(name), QuoteIdentifier(column))
                          .toStdString());
        } catch (const SQLite::Exception& error) {
            refuseIfFull(name, error);
            throw;
        }
        // Only once made: an index that failed is made again at the next search.
        indexed_.insert(indexedPair);
    }
    // The copy's name and key are quoted, ready to be placed in SQL.
    return {copy, QuoteIdentifier(copied->second)};
}

} // namespace gazetteer
