/*
 * Opens a dBase table through shapelib and checks it before any record is read: the header's
 * claimed size against the file, then each field's place against the record length. It then lists
 * the fields, decoding their names with the DbfCoding chosen from the table's code page.
 * forEachRecord reads the records one at a time, with numeric fields as doubles and every other
 * field as decoded, trimmed text. Every refusal is an AppError with kUnrecognizedFormat naming the
 * path. Handle owns the shapelib handle and closes it only when opening succeeded.
 */
#include "gazetteer/DbfTable.h"

#include "common/AppError.h"
#include "gazetteer/DbfCoding.h"
#include "gazetteer/GazetteerSource.h"

#include <QFile>
#include <QFileInfo>
#include <shapefil.h>

namespace gazetteer {

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& reason) {
    throw common::AppError(kUnrecognizedFormat,
                           QStringLiteral("'%1' is not a dBase table the gazetteer can read: %2.")
                               .arg(path, reason)
                               .toStdString());
}

} // namespace

// Not copyable, so the handle is closed exactly once; dbf stays null when DBFOpen fails.
struct DbfTable::Handle {
    explicit Handle(const QString& path)
        : dbf(DBFOpen(QFile::encodeName(path).constData(), "rb")) {}
    ~Handle() {
        if (dbf != nullptr) {
            DBFClose(dbf);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    DBFHandle dbf;
};

DbfTable::DbfTable(const QString& path) : path_(path), handle_(std::make_unique<Handle>(path)) {
    if (handle_->dbf == nullptr) {
        Refuse(path, QStringLiteral("its header cannot be read"));
    }
    // Made before the field names are read, because they are decoded with it; a .cpg naming an
    // unreadable code page throws here.
    coding_ = std::make_unique<DbfCoding>(path, DBFGetCodePage(handle_->dbf));
    const DBFInfo& info = *handle_->dbf;
    const qint64 size = QFileInfo(path).size();
    // In 64 bits: a count and a length from the header can claim far more than an int holds.
    const qint64 claimed =
        qint64{info.nHeaderLength} + qint64{info.nRecords} * qint64{info.nRecordLength};
    // For example, a 65-byte header with 10 records of 20 bytes claims 265 bytes, so a file of 264
    // bytes is refused.
    if (info.nRecords < 0 || claimed > size) {
        Refuse(path, QStringLiteral("its header claims %1 records of %2 bytes after %3 bytes of "
                                    "header, %4 bytes in all, but the file holds %5 bytes")
                         .arg(info.nRecords)
                         .arg(info.nRecordLength)
                         .arg(info.nHeaderLength)
                         .arg(claimed)
                         .arg(size));
    }
    for (int i = 0; i < info.nFields; ++i) {
        // For example, a field at offset 18 of size 5 ends at 23, so in 20-byte records it is
        // refused.
        if (info.panFieldOffset[i] < 0 || info.panFieldSize[i] < 0 ||
            info.panFieldOffset[i] + info.panFieldSize[i] > info.nRecordLength) {
            Refuse(path, QStringLiteral("its field %1 does not fit in its records of %2 bytes")
                             .arg(i + 1)
                             .arg(info.nRecordLength));
        }
        // Zeroed and one byte longer than the longest name shapelib reads, so the name always ends
        // in a null.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        const DBFFieldType type = DBFGetFieldInfo(handle_->dbf, i, name, nullptr, nullptr);
        // Only integer and double fields are read as numbers; every other type is read as text.
        fields_.push_back({coding_->decode(name), type == FTInteger || type == FTDouble});
    }
}

DbfTable::~DbfTable() = default;

int DbfTable::recordCount() const {
    return DBFGetRecordCount(handle_->dbf);
}

void DbfTable::forEachRecord(const std::function<void(const std::vector<QVariant>&)>& take) {
    const DBFHandle dbf = handle_->dbf;
    // Reused for each record; every entry is overwritten before take sees it, so take must copy
    // what it keeps.
    std::vector<QVariant> values(fields_.size());
    for (int row = 0; row < recordCount(); ++row) {
        // Reads the record, which the calls below then take their values from; a file cut
        // since it was opened ends the reading here, not after a failed read of every record.
        if (DBFReadTuple(dbf, row) == nullptr) {
            Refuse(path_, QStringLiteral("record %1 of %2 cannot be read whole")
                              .arg(row + 1)
                              .arg(recordCount()));
        }
        // Deleted records are skipped, so take may be called fewer times than recordCount.
        if (DBFIsRecordDeleted(dbf, row)) {
            continue;
        }
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const int field = static_cast<int>(i);
            if (DBFIsAttributeNULL(dbf, row, field)) {
                values[i] = QVariant();
            } else if (fields_[i].numeric) {
                values[i] = DBFReadDoubleAttribute(dbf, row, field);
            } else {
                // Trimmed to drop the blanks that pad a fixed-width text field.
                values[i] = coding_->decode(DBFReadStringAttribute(dbf, row, field)).trimmed();
            }
        }
        take(values);
    }
}

} // namespace gazetteer
