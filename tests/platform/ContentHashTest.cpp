#include "platform/ContentHash.h"

#include <gtest/gtest.h>

namespace {

using platform::ContentHash;
using platform::FileStamp;

quint64 HashInPieces(const QByteArray& bytes, qsizetype piece) {
    ContentHash hash;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        hash.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
    }
    return hash.value();
}

TEST(ContentHash, TheSameBytesGiveTheSameValueHoweverTheyAreCut) {
    QByteArray bytes(100000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    const quint64 whole = HashInPieces(bytes, bytes.size());
    for (const qsizetype piece : {1, 1000, 4095, 4096, 4097, 65536}) {
        EXPECT_EQ(HashInPieces(bytes, piece), whole) << piece;
    }
    // One byte changed, one byte more, or a block's bytes moved: another value.
    QByteArray changed = bytes;
    changed[50000] = static_cast<char>(changed[50000] + 1);
    EXPECT_NE(HashInPieces(changed, 1000), whole);
    EXPECT_NE(HashInPieces(bytes + '\0', 1000), whole);
    EXPECT_NE(HashInPieces(bytes.mid(4096) + bytes.left(4096), 1000), whole);
    EXPECT_NE(HashInPieces(QByteArray(10, '\0'), 3), HashInPieces(QByteArray(11, '\0'), 3));
}

// The content is compared only when the time of the file was within the drive's step of the
// moment its stamp was taken: two seconds for a time in whole seconds (FAT, some exFAT and
// network drives), 10 ms otherwise.
TEST(ContentHash, TheTimeCannotTellOnlyWithinTheDrivesStep) {
    constexpr long kMs = 1'000'000;
    struct Case {
        long long fileNs; // the fraction of a second of the file's time
        long long ageNs;  // how long before the stamp was taken the file got that time
        bool cannotTell;
    };
    const Case cases[] = {
        {0, 0, true},
        {0, 1999 * kMs, true},
        {0, 2000 * kMs, false},
        {0, 3600LL * 1000 * kMs, false},
        {0, -5000LL * kMs, true}, // ahead of this machine's clock
        {123456789, 0, true},
        {123456789, 9 * kMs, true},
        {123456789, 10 * kMs, false},
        {123456789, 1500 * kMs, false},
        {120000000, 5 * kMs, true}, // exFAT's 10 ms
        {120000000, 20 * kMs, false},
    };
    constexpr long long kSecond = 1'000'000'000;
    for (const Case& c : cases) {
        const FileStamp stamp{10, 1'700'000'000, c.fileNs, std::nullopt};
        const long long taken = stamp.seconds * kSecond + stamp.nanoseconds + c.ageNs;
        const std::timespec takenAt{static_cast<std::time_t>(taken / kSecond),
                                    static_cast<long>(taken % kSecond)};
        EXPECT_EQ(platform::TimeCannotTell(stamp, takenAt), c.cannotTell)
            << c.fileNs << " " << c.ageNs;
    }
}

} // namespace
