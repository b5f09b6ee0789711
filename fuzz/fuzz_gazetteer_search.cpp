// Gazetteer tables of any field names, types and values, as another program writes them: an
// SQLite table (with or without a case-free index of the search field), a view of it, or a dBase
// table searched in its working copy. Each is searched exactly and by prefix in both sorts, and
// every row found is read. Errors are reported errors; a crash, a hang, a sanitizer report, a
// record listed twice, an exact hit the prefix search misses or a sort that finds other records
// is a finding.
//
// Input: the kind of table, the fields (each a name and a type), the rows, the mapping of the
// search roles onto the fields, the bound of places, then the texts searched.
#include "fuzz/support/Check.h"
#include "gazetteer/GazetteerSource.h"
#include "gazetteer/PlaceSearcher.h"
#include "platform/ProgramSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <shapefil.h>
#include <vector>

using fuzzsupport::Check;

namespace {

// The input read a byte or a short run of bytes at a time; zeros once it is spent.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    int byte() { return at_ < size_ ? data_[at_++] : 0; }
    // A length byte below `most`, then that many bytes.
    QByteArray bytes(int most) {
        const auto length = static_cast<std::size_t>(byte() % (most + 1));
        const std::size_t taken = std::min(length, size_ - at_);
        QByteArray run(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(taken));
        at_ += taken;
        return run;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

enum class Kind { Table, View, Dbase };

// Names that tell the record id and the working copy's key apart from the fields.
const char* const kNames[] = {"rowid", "ROWID", "_rowid_", "OID", "place_key", "Sort_Name", "x"};
const char* const kTypes[] = {
    "", "TEXT", "INTEGER", "REAL", "NUMERIC", "BLOB", "VARCHAR(9)", "INT", "TEXT COLLATE NOCASE"};

struct Field {
    QString name;
    int type = 0; // in kTypes
};

// A value of a record: null, a whole number, a real number, a text or a blob.
struct Value {
    int kind = 0;
    std::int64_t number = 0;
    QByteArray bytes;
};

Value ReadValue(Input& in) {
    Value value;
    value.kind = in.byte() % 5;
    const int high = in.byte();
    value.number = static_cast<std::int16_t>(high << 8 | in.byte());
    if (value.kind >= 3) {
        value.bytes = in.bytes(12);
    }
    return value;
}

void WriteSqlite(const QString& path, Kind kind, const std::vector<Field>& fields,
                 const std::vector<std::vector<Value>>& rows, std::optional<int> indexed) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Written at once, without waiting for the disk: a fuzz run writes thousands of them.
    db.exec("PRAGMA synchronous = OFF");
    SQLite::Transaction transaction(db);
    QStringList declared;
    QStringList marks;
    for (const Field& field : fields) {
        declared << gazetteer::QuoteIdentifier(field.name) + QLatin1Char(' ') +
                        QString::fromLatin1(kTypes[field.type]);
        marks << QStringLiteral("?");
    }
    db.exec(QStringLiteral("CREATE TABLE t (%1)").arg(declared.join(u',')).toStdString());
    SQLite::Statement insert(
        db, QStringLiteral("INSERT INTO t VALUES (%1)").arg(marks.join(u',')).toStdString());
    for (const std::vector<Value>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int column = static_cast<int>(i) + 1;
            const Value& value = row[i];
            switch (value.kind) {
            case 0:
                insert.bind(column);
                break;
            case 1:
                insert.bind(column, static_cast<int64_t>(value.number));
                break;
            case 2:
                insert.bind(column, static_cast<double>(value.number) / 100.0);
                break;
            case 3:
                insert.bind(column, value.bytes.toStdString());
                break;
            default:
                insert.bind(column, value.bytes.constData(), static_cast<int>(value.bytes.size()));
            }
        }
        insert.exec();
        insert.reset();
    }
    if (indexed) {
        db.exec(
            QStringLiteral("CREATE INDEX byName ON t (%1 COLLATE NOCASE)")
                .arg(gazetteer::QuoteIdentifier(fields[static_cast<std::size_t>(*indexed)].name))
                .toStdString());
    }
    if (kind == Kind::View) {
        db.exec("CREATE VIEW v AS SELECT * FROM t");
    }
    transaction.commit();
}

// A dBase table of texts and numbers: a text field for each type of text affinity or none.
void WriteDbase(const QString& path, const std::vector<Field>& fields,
                const std::vector<std::vector<Value>>& rows) {
    const QByteArray file = QFile::encodeName(path);
    DBFHandle dbf = DBFCreate(file.constData());
    Check(dbf != nullptr);
    std::vector<bool> numeric;
    for (const Field& field : fields) {
        const QByteArray name = field.name.toLatin1().left(10);
        const bool number =
            field.type == 2 || field.type == 3 || field.type == 4 || field.type == 7;
        numeric.push_back(number);
        if (DBFAddField(dbf, name.constData(), number ? FTDouble : FTString, 12, number ? 2 : 0) <
            0) {
            DBFClose(dbf);
            return;
        }
    }
    int record = 0;
    for (const std::vector<Value>& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int field = static_cast<int>(i);
            const Value& value = row[i];
            if (value.kind == 0) {
                DBFWriteNULLAttribute(dbf, record, field);
            } else if (numeric[i]) {
                DBFWriteDoubleAttribute(dbf, record, field,
                                        static_cast<double>(value.number) / 100.0);
            } else {
                const QByteArray text =
                    value.kind >= 3 ? value.bytes.left(12) : QByteArray::number(value.number);
                DBFWriteStringAttribute(dbf, record, field, text.constData());
            }
        }
        ++record;
    }
    DBFClose(dbf);
}

struct Setup {
    QTemporaryDir dir;
    QString sqlite = dir.filePath(QStringLiteral("gazetteer.sqlite"));
    QString folder = dir.filePath(QStringLiteral("dbf"));
    Setup() { Check(QDir().mkpath(folder)); }
};

// The fields of the roles of a mapping: the search field and the name, the coordinates and
// the FIPS code (or none).
struct Roles {
    int research = 0;
    int name = 0;
    int latitude = 0;
    int longitude = 0;
    std::optional<int> fips;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    Input in(data, size);
    const auto kind = static_cast<Kind>(in.byte() % 3);
    std::vector<Field> fields(static_cast<std::size_t>(1 + in.byte() % 6));
    for (Field& field : fields) {
        const int pick = in.byte();
        field.name = pick < static_cast<int>(std::size(kNames)) ? QString::fromLatin1(kNames[pick])
                                                                : QString::fromLatin1(in.bytes(8));
        field.type = in.byte() % static_cast<int>(std::size(kTypes));
    }
    const auto count = static_cast<int>(fields.size());
    Roles roles;
    roles.research = in.byte() % count;
    roles.name = in.byte() % count;
    roles.latitude = in.byte() % count;
    roles.longitude = in.byte() % count;
    if (const int fips = in.byte(); fips < count) {
        roles.fips = fips;
    }
    const bool indexed = (in.byte() & 1) != 0;
    const int coordinatesType = in.byte() % 3;
    const std::int64_t mostPlaces = 1 + in.byte() % 40;
    std::vector<std::vector<Value>> rows(static_cast<std::size_t>(in.byte() % 24));
    for (std::vector<Value>& row : rows) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            row.push_back(ReadValue(in));
        }
    }
    const QString key[] = {QString::fromUtf8(in.bytes(6)), QString::fromUtf8(in.bytes(6))};
    // Read last, so that the inputs written before it keep their meaning: 0 keeps the real
    // bound, another a few pages that a working copy or its index may pass.
    const int copyPages = in.byte();
    const std::int64_t copyBytes =
        copyPages == 0 ? gazetteer::kMostCopyBytes : std::int64_t{copyPages % 8} * 4096;

    platform::ProgramSettings& s = platform::Settings();
    try {
        if (kind == Kind::Dbase) {
            const QString path = setup.folder + QStringLiteral("/t.dbf");
            QFile::remove(path);
            WriteDbase(path, fields, rows);
            s.File = setup.folder;
            s.DbType = gazetteer::kDbaseType;
        } else {
            QFile::remove(setup.sqlite);
            WriteSqlite(setup.sqlite, kind, fields, rows,
                        indexed ? std::optional(roles.research) : std::nullopt);
            s.File = setup.sqlite;
            s.DbType.clear();
        }
    } catch (const SQLite::Exception&) {
        return 0; // a table SQLite itself refuses, as one with two fields of one name
    }
    const auto field = [&fields](std::optional<int> index) {
        return index ? fields[static_cast<std::size_t>(*index)].name : QString();
    };
    s.Table = kind == Kind::View ? QStringLiteral("v") : QStringLiteral("t");
    s.ResearchField = field(roles.research);
    s.FullNameField = field(roles.name);
    s.LatitudeField = field(roles.latitude);
    s.LongitudeField = field(roles.longitude);
    s.FipsField = field(roles.fips);
    s.ProvinceField.clear();
    s.FeatureField.clear();
    s.CountryName.clear();
    s.ProvinceName.clear();
    s.CoordinatesType = static_cast<std::int16_t>(coordinatesType);

    gazetteer::PlaceSearcher searcher({.places = mostPlaces, .copyBytes = copyBytes});
    // The records found by each search that succeeds, by text, exactness and sort.
    std::optional<std::set<std::int64_t>> found[2][2][2];
    for (const int sort : {0, 1}) {
        s.Sort = static_cast<std::int16_t>(sort);
        for (int k = 0; k < 2; ++k) {
            for (const bool exact : {false, true}) {
                gazetteer::PlaceHits hits;
                try {
                    hits = searcher.search(s, key[k], exact);
                } catch (const std::exception&) {
                    continue; // reported to the user
                }
                const std::set<std::int64_t> ids(hits.ids.begin(), hits.ids.end());
                Check(ids.size() == hits.ids.size());
                found[k][exact ? 1 : 0][sort] = ids;
                for (const std::int64_t id : hits.ids) {
                    try {
                        hits.reader->row(id);
                    } catch (const std::exception&) {
                        // a row that cannot be listed is reported
                    }
                }
                for (int column = 0; column < gazetteer::kColumnCount; ++column) {
                    Check(hits.reader->columnTexts(hits.ids, column).size() == hits.ids.size());
                }
            }
        }
    }
    for (int k = 0; k < 2; ++k) {
        for (int sort = 0; sort < 2; ++sort) {
            const auto& prefix = found[k][0][sort];
            const auto& exact = found[k][1][sort];
            if (prefix && exact) {
                for (const std::int64_t id : *exact) {
                    Check(prefix->contains(id));
                }
            }
        }
        for (int exact = 0; exact < 2; ++exact) {
            if (found[k][exact][0] && found[k][exact][1]) {
                Check(*found[k][exact][0] == *found[k][exact][1]);
            }
        }
    }
    return 0;
}
