// A Paradox table whose header or chain of data blocks is damaged is refused by the reader before
// the Paradox library follows it or reads past a value, with the reason, which the user reads in
// error 3049.
#include "../support/ParadoxTable.h"
#include "common/AppError.h"
#include "document/OutsideTables.h"

#include <QFile>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

using document::OutsideTableCopy;
using document::TableFileKind;
using testing_support::ParadoxField;

// Places in the header and in a data block, from the Paradox file layout.
constexpr int kHeaderSizeAt = 0x02;
constexpr int kRecordCountAt = 0x06;
constexpr int kBlockCountAt = 0x0C;
constexpr int kFirstBlockAt = 0x0E;
constexpr int kFieldCountAt = 0x21;
// The field sizes follow the data header of Paradox 4 to 7.
constexpr int kFirstFieldSizeAt = 0x78 + 1;
constexpr int kSecondFieldSizeAt = 0x78 + 3;
constexpr int kNextBlockAt = 0;
constexpr int kLastRecordAt = 4;
// The sound table's records: an Alpha of 20, a Number of 8 and a BCD of 17 bytes, 45 to a block.
constexpr int kSoundRecordBytes = 45;
constexpr int kSoundRecordsPerBlock = 45;

int Word(const QByteArray& bytes, int at) {
    return static_cast<quint8>(bytes[at]) | (static_cast<quint8>(bytes[at + 1]) << 8);
}

void PutWord(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A sound table of three records in one data block, encrypted with a `password`; its last field
// is a BCD number of two decimals.
QByteArray SoundTable(const QString& path, const char* password = nullptr) {
    testing_support::WriteParadoxTable(path,
                                       {{"Name", ParadoxField::Type::Alpha, 20},
                                        {"Lat", ParadoxField::Type::Number},
                                        {"Area", ParadoxField::Type::Bcd, 2}},
                                       {{QStringLiteral("Liège"), 50.5, 12.25},
                                        {QStringLiteral("Namur"), 51.5, -3.5},
                                        {QString(), 52.5, 1000.01}},
                                       password);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(DamagedParadoxTable, IsRefusedWithItsReasonBeforeItIsRead) {
    QTemporaryDir dir;
    const QByteArray sound = SoundTable(dir.filePath(QStringLiteral("sound.db")));
    ASSERT_EQ(Word(sound, kBlockCountAt), 1);
    ASSERT_EQ(Word(sound, kFirstBlockAt), 1);
    const int block = Word(sound, kHeaderSizeAt); // the first data block starts here

    const struct {
        const char* name;
        std::function<void(QByteArray&)> damage;
        const char* reason;
    } cases[] = {
        {"block number past the blocks", [](QByteArray& b) { PutWord(b, kFirstBlockAt, 7); },
         "its chain of data blocks names block 7, but it has 1 blocks"},
        {"block number past the file",
         [](QByteArray& b) {
             PutWord(b, kBlockCountAt, 2);
             PutWord(b, kFirstBlockAt, 2);
         },
         "its data block 2 lies past the end of the file"},
        {"a chain looping back", [&](QByteArray& b) { PutWord(b, block + kNextBlockAt, 1); },
         "its chain of data blocks comes back to block 1"},
        {"more records than the blocks hold",
         [](QByteArray& b) { PutWord(b, kRecordCountAt, 40000); },
         "its header counts 40000 records, but its data blocks hold 3"},
        {"a block counting more records than it holds",
         [&](QByteArray& b) { PutWord(b, block + kLastRecordAt, 0x7FE4); },
         "its data block 1 counts more records than the block holds"},
        {"a negative offset of the last record other than an empty block's",
         [&](QByteArray& b) { PutWord(b, block + kLastRecordAt, 0x10000 - kSoundRecordBytes + 1); },
         "its data block 1 counts fewer than no records"},
        {"a field list past the header", [](QByteArray& b) { PutWord(b, kFieldCountAt, 60000); },
         "its list of 60000 fields runs past the end of its header"},
        {"a Number field of 12 bytes in records of the same size",
         [](QByteArray& b) {
             b[kFirstFieldSizeAt] = 16;
             b[kSecondFieldSizeAt] = 12;
         },
         "its field 'Lat' is 12 bytes long, not the 8 of its type"},
        {"a file cut inside its header", [&](QByteArray& b) { b.truncate(block - 1); },
         "it is cut short inside its header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = sound;
        c.damage(bytes);
        const QString path = dir.filePath(QStringLiteral("damaged.db"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        try {
            const OutsideTableCopy copy(path, TableFileKind::Paradox, OutsideTableCopy::Scope::Rows,
                                        {QStringLiteral("damaged")});
            ADD_FAILURE() << "the damaged table was read";
        } catch (const common::AppError& error) {
            EXPECT_EQ(error.number(), common::kDatabaseError);
            EXPECT_EQ(
                error.description(),
                document::UnreadableDatabaseText(path, QString::fromUtf8(c.reason)).toStdString());
        }
    }
}

// The checks read the blocks of an encrypted table as the library does: deciphered.
TEST(DamagedParadoxTable, SoundTablesAreReadWholeEncryptedOrNot) {
    QTemporaryDir dir;
    for (const char* password : {static_cast<const char*>(nullptr), "secret"}) {
        SCOPED_TRACE(password != nullptr ? password : "no password");
        const QString path = dir.filePath(QStringLiteral("sound.db"));
        const QByteArray bytes = SoundTable(path, password);
        const int block = Word(bytes, kHeaderSizeAt);
        // Encrypted, the block's head no longer reads as the chain's end and three records.
        EXPECT_EQ(Word(bytes, block + kNextBlockAt) == 0 &&
                      Word(bytes, block + kLastRecordAt) < 100,
                  password == nullptr);
        const OutsideTableCopy copy(path, TableFileKind::Paradox, OutsideTableCopy::Scope::Rows,
                                    {QStringLiteral("sound")});
        SQLite::Database db(copy.path().toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(
            db.execAndGet("SELECT group_concat(Name || ' ' || Lat, ', ') FROM sound").getString(),
            "Liège 50.5, Namur 51.5");
        EXPECT_EQ(db.execAndGet("SELECT group_concat(Area, ' ') FROM sound").getString(),
                  "12.25 -3.5 1000.01");
        EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM sound").getInt(), 3);
    }
}

// Deleting records leaves a block whose last record went in the chain, empty: it holds no rows,
// and the rows of the blocks after it are read as they are.
TEST(DamagedParadoxTable, BlocksEmptiedByDeletingTheirRecordsHoldNoRows) {
    const struct {
        const char* name;
        int rows;
        int deleted;
        const char* left; // the rows left, as Name, Lat and Area
    } cases[] = {
        {"every row deleted", 3, 3, ""},
        {"the rows of the first block deleted", kSoundRecordsPerBlock + 1, kSoundRecordsPerBlock,
         "Row 46 96.0 11.5"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        for (const char* password : {static_cast<const char*>(nullptr), "secret"}) {
            SCOPED_TRACE(std::string(c.name) + (password != nullptr ? ", encrypted" : ""));
            const QString path = dir.filePath(QStringLiteral("emptied.db"));
            QFile::remove(path);
            std::vector<std::vector<testing_support::ParadoxCell>> rows;
            for (int r = 1; r <= c.rows; ++r) {
                rows.push_back({QStringLiteral("Row %1").arg(r), 50.0 + r, 0.25 * r});
            }
            testing_support::WriteParadoxTable(path,
                                               {{"Name", ParadoxField::Type::Alpha, 20},
                                                {"Lat", ParadoxField::Type::Number},
                                                {"Area", ParadoxField::Type::Bcd, 2}},
                                               rows, password);
            testing_support::DeleteParadoxRecords(path, c.deleted);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            if (password == nullptr) {
                // The first block is left in the chain with its last record before its first.
                ASSERT_EQ(Word(bytes, kFirstBlockAt), 1);
                EXPECT_EQ(Word(bytes, Word(bytes, kHeaderSizeAt) + kLastRecordAt),
                          0x10000 - kSoundRecordBytes);
            }
            const OutsideTableCopy copy(path, TableFileKind::Paradox, OutsideTableCopy::Scope::Rows,
                                        {QStringLiteral("emptied")});
            SQLite::Database db(copy.path().toStdString(), SQLite::OPEN_READONLY);
            EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM emptied").getInt(), c.rows - c.deleted);
            EXPECT_EQ(db.execAndGet("SELECT coalesce(group_concat(Name || ' ' || Lat || ' ' || "
                                    "Area, ', '), '') FROM emptied")
                          .getString(),
                      c.left);
        }
    }
}

} // namespace
