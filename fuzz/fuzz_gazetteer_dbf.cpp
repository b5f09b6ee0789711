// Arbitrary bytes as the dBase table of a gazetteer folder, through the reading a search makes:
// its fields listed, then its records copied into the working copy. The table is refused with an
// error, or copied with no more records than its file holds whole after its header. A crash, a
// hang, a sanitizer report or any other exception is a finding.
#include "common/AppError.h"
#include "fuzz/support/Check.h"
#include "gazetteer/GazetteerSource.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdint>

using fuzzsupport::Check;

namespace {

constexpr int kCountAt = 4;
constexpr int kHeaderLengthAt = 8;
constexpr int kRecordLengthAt = 10;
constexpr int kFileHeaderBytes = 12; // as far as the record length

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString table = QStringLiteral("input");
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(dir.filePath(table + QStringLiteral(".dbf")));
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Check(file.write(bytes) == bytes.size());
    }
    qint64 copied = 0;
    try {
        gazetteer::GazetteerSource source(dir.path(), gazetteer::kDbaseType);
        const QStringList fields = source.fields(table);
        if (fields.isEmpty()) {
            return 0;
        }
        const QString name = source.searchableTable(table, fields.front()).table;
        SQLite::Statement count(source.database(),
                                QStringLiteral("SELECT COUNT(*) FROM %1").arg(name).toStdString());
        Check(count.executeStep());
        copied = count.getColumn(0).getInt64();
    } catch (const common::AppError& error) {
        Check(error.number() == gazetteer::kUnrecognizedFormat ||
              error.number() == gazetteer::kItemNotFound);
        return 0;
    } catch (const SQLite::Exception&) {
        return 0; // field names the working copy cannot take, as two of one name
    }
    // What was read lies in the file: the header's own count, each record whole.
    Check(bytes.size() >= kFileHeaderBytes);
    const auto at = [&bytes](int offset) {
        return qint64{qFromLittleEndian<quint16>(bytes.constData() + offset)};
    };
    Check(copied <= qint64{qFromLittleEndian<quint32>(bytes.constData() + kCountAt)});
    Check(at(kHeaderLengthAt) + copied * at(kRecordLengthAt) <= bytes.size());
    return 0;
}
