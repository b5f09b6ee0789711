#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace gazetteer {

class DbfCoding;

// A dBase table of a gazetteer folder, read-only. Its header is checked against the file before
// any record is read: every record it claims lies whole in the file and every field within its
// record, so that a table which claims more than it holds is refused at once rather than read
// for ever.
class DbfTable {
public:
    struct Field {
        QString name;         // decoded as the values are
        bool numeric = false; // read as a number
    };

    // Opens `path`. Error 3343 naming it for a file that is no dBase table, whose header claims
    // more records or wider fields than the file holds, or whose .cpg file names a code page the
    // program cannot read.
    explicit DbfTable(const QString& path);
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    const std::vector<Field>& fields() const { return fields_; }
    int recordCount() const;

    // Gives `take` the values of every record not marked deleted, in the file's order: null for
    // an empty value, a double for a numeric field, else the text decoded as the table's coding
    // says (DbfCoding) and trimmed. Error 3343 naming the file at the first record that cannot be
    // read whole.
    void forEachRecord(const std::function<void(const std::vector<QVariant>&)>& take);

private:
    struct Handle; // the file as shapelib reads it
    QString path_;
    std::unique_ptr<Handle> handle_;
    std::unique_ptr<DbfCoding> coding_;
    std::vector<Field> fields_;
};

} // namespace gazetteer
