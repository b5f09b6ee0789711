#include "platform/TextFile.h"

#include "../support/HangGuard.h"
#include "common/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

using platform::TextFileReader;
using platform::TextFileWriter;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

TEST(TextFile, WritesCrLfAndReadsEveryLineEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    {
        TextFileWriter writer(path);
        writer.write(QString::fromUtf8("Forêt "));
        writer.writeLine(QStringLiteral("1"));
        writer.writeLine();
        writer.writeLine(QString::fromUtf8("Ærø"));
        writer.commit();
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("For\xEAt 1\r\n\r\n\xC6r\xF8\r\n"));

    WriteBytes(path, "a\r\nb\nc\rd\r\n\r\ne");
    TextFileReader reader(path);
    QStringList lines;
    while (!reader.atEnd()) {
        lines << reader.readLine();
    }
    EXPECT_EQ(lines, QStringList({"a", "b", "c", "d", "", "e"}));
    EXPECT_EQ(reader.position(), reader.size());
    EXPECT_THROW(reader.readLine(), common::AppError);
}

TEST(TextFile, LinesLongerThanTheBufferAndCrLfAcrossItsEdge) {
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    const QByteArray first(65535, 'x'); // its CR ends one buffer, its LF starts the next
    const QByteArray second(200000, 'y');
    WriteBytes(path, first + "\r\n" + second + "\r\nz");
    TextFileReader reader(path);
    EXPECT_EQ(reader.readRawLine(), first);
    EXPECT_EQ(reader.readRawLine(), second);
    EXPECT_EQ(reader.readRawLine(), "z");
    EXPECT_TRUE(reader.atEnd());
}

TEST(TextFile, ALineLongerThanTheLimitIsAnErrorNamingTheFileAndTheLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.txt");
    struct Case {
        QByteArray bytes;
        int goodLines;
    };
    const Case cases[] = {
        {"ab\r\n" + QByteArray(100, 'x') + "\r\n", 2}, // at the limit
        {"ab\r\n" + QByteArray(100, 'x'), 2},          // at the limit, at the end
        {"ab\ncd\r" + QByteArray(101, 'x') + "\r\nz", 2},
        {"ab\r\n" + QByteArray(101, 'x'), 1},
        {QByteArray(500000, 'x'), 0}, // no line end at all, several buffers long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        WriteBytes(path, c.bytes);
        TextFileReader reader(path, 100);
        for (int line = 0; line < c.goodLines; ++line) {
            EXPECT_LE(reader.readRawLine().size(), 100);
        }
        if (reader.atEnd()) {
            continue;
        }
        try {
            reader.readRawLine();
            FAIL() << "no error";
        } catch (const common::AppError& e) {
            EXPECT_EQ(e.number(), 14);
            EXPECT_EQ(e.description(), "Out of string space: line " +
                                           std::to_string(c.goodLines + 1) + " of " +
                                           path.toStdString() + " is longer than 100 bytes");
        }
    }
    // Every reader has a limit: a file without line ends is refused, not read whole.
    WriteBytes(path, QByteArray(3 << 20, 'x'));
    TextFileReader reader(path);
    EXPECT_THROW(reader.readRawLine(), common::AppError);
}

// The reader keeps the hash of what it read only where the file's time cannot tell a rewrite of
// the same size: a time within the drive's step of the open (here a drive of whole seconds), not
// one an hour old.
TEST(TextFile, TheReadersStampHoldsTheContentOnlyWhereTheTimeCannotTell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.deg");
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i) {
        bytes += "line " + QByteArray::number(i) + "\r\n"; // more than one buffer
    }
    WriteBytes(path, bytes);
    platform::ContentHash expected;
    expected.add(bytes);
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    for (const bool recent : {true, false}) {
        SCOPED_TRACE(recent);
        const std::time_t time = recent ? (now.tv_sec & ~std::time_t{1}) + 2 : now.tv_sec - 3600;
        const timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        TextFileReader reader(path);
        EXPECT_FALSE(reader.stamp()->content); // not read yet
        while (!reader.atEnd()) {
            reader.readRawLine();
        }
        ASSERT_TRUE(reader.stamp());
        EXPECT_EQ(reader.stamp()->content,
                  recent ? std::optional<quint64>(expected.value()) : std::nullopt);
    }
}

TEST(TextFile, MissingFileIsError53) {
    try {
        TextFileReader reader("/nonexistent/folder/file.deg");
        FAIL();
    } catch (const common::AppError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

// A device or a pipe may never end, and a pipe no program writes to would hold the open itself:
// each is refused at once, named, whatever the file is read as.
TEST(TextFile, AFolderADeviceOrAPipeIsRefusedAndNamed) {
    const testing_support::HangGuard guard("opening a device or a pipe as a text file");
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {dir.path(), QStringLiteral("/dev/zero"), pipe}) {
        for (const auto decoding :
             {platform::TextDecoding::Windows1252, platform::TextDecoding::Detected}) {
            SCOPED_TRACE(path.toStdString());
            try {
                TextFileReader reader(path, TextFileReader::kMaxLineBytes, decoding);
                ADD_FAILURE() << "read";
            } catch (const common::AppError& e) {
                EXPECT_EQ(e.number(), common::kPathFileAccess);
                EXPECT_EQ(e.description(), "Path/File access error: " + path.toStdString() +
                                               " is not a file but a folder, a device or a pipe");
            }
        }
    }
}

TEST(TextFile, WriterReportsAFileItCannotCreate) {
    try {
        TextFileWriter writer("/nonexistent/folder/out.deg");
        FAIL() << "no error";
    } catch (const platform::FileWriteError& e) {
        EXPECT_EQ(e.path(), "/nonexistent/folder/out.deg");
        EXPECT_FALSE(e.reason().isEmpty());
    }
}

// The new file takes the old one's place only when it is complete: until commit() the old content
// stays under its name, and a writer left uncommitted changes nothing.
TEST(TextFile, WriterReplacesTheFileOnlyOnCommitAndKeepsTheBackupThen) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.deg");
    const QString backup = dir.filePath("a.BAK");
    WriteBytes(path, "old\r\n");
    const QString longLine(200000, QLatin1Char('y')); // several buffers
    {
        TextFileWriter writer(path, backup);
        writer.writeLine(longLine);
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.deg"});

    TextFileWriter writer(path, backup);
    writer.writeLine(longLine);
    writer.write(QString::fromUtf8("€"));
    EXPECT_FALSE(QFile::exists(backup));
    writer.commit();
    EXPECT_EQ(ReadBytes(path), longLine.toLatin1() + "\r\n\x80");
    EXPECT_EQ(ReadBytes(backup), "old\r\n");
}

} // namespace

// Files of other programs: UTF-8 when they begin with its byte-order mark or hold more UTF-8
// letters than bytes that are not UTF-8, the whole file judged, else Windows-1252; the program's
// own files stay Windows-1252.
TEST(TextFile, ImportsTellUtf8FromWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    const QByteArray foret("For\xC3\xAAt d'Anlier");                  // UTF-8
    const QByteArray cp1252("For\xEAt d'Anlier");                     // Windows-1252
    const QByteArray padding(TextFileReader::kMaxLineBytes / 8, 'x'); // beyond the first chunk
    // A sequence cut by the edge of the first 64 KiB the reader takes.
    const QByteArray acrossTheEdge = QByteArray(65535 - 1, 'y') + "\n\xC3\xAA";
    struct Case {
        QByteArray bytes;
        bool utf8;
        QString first;
    };
    const Case cases[] = {
        {foret + "\r\n", true, QString::fromUtf8("Forêt d'Anlier")},
        {"\xEF\xBB\xBF" + foret + "\n", true, QString::fromUtf8("Forêt d'Anlier")},
        {"\xEF\xBB\xBFplain\n", true, QStringLiteral("plain")},
        {cp1252 + "\r\n", false, QString::fromUtf8("Forêt d'Anlier")},
        {"plain\n", false, QStringLiteral("plain")},
        // Valid UTF-8 up to Windows-1252 bytes far into the file, more of them than UTF-8
        // letters: the file is Windows-1252.
        {foret + "\n" + padding + "\n\xE9t\xE9\n", false, QString::fromUtf8("ForÃªt d'Anlier")},
        {acrossTheEdge, true, QString(65534, QLatin1Char('y'))},
        // Overlong forms and surrogates are no UTF-8; nor is a sequence cut by the file's end.
        {"\xC0\xAF\n", false, QString::fromUtf8("À¯")},
        {"\xED\xA0\x80\n", false, QString::fromUtf8("í\u00a0€")},
        {"ab\xC3", false, QString::fromUtf8("abÃ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.left(20).toHex().toStdString());
        WriteBytes(path, c.bytes);
        TextFileReader reader(path, TextFileReader::kMaxLineBytes,
                              platform::TextDecoding::Detected);
        EXPECT_EQ(reader.utf8(), c.utf8);
        EXPECT_EQ(reader.readLine(), c.first);
        EXPECT_TRUE(reader.notHeld().isEmpty());
    }
    WriteBytes(path, acrossTheEdge);
    TextFileReader acrossReader(path, TextFileReader::kMaxLineBytes,
                                platform::TextDecoding::Detected);
    acrossReader.readLine();
    EXPECT_EQ(acrossReader.readLine(), QString::fromUtf8("ê"));

    // The program's own files are read byte for byte.
    WriteBytes(path, foret);
    EXPECT_EQ(TextFileReader(path).readLine(), QString::fromUtf8("ForÃªt d'Anlier"));
}

// Lines as Windows Notepad saves them as "Unicode" and "Unicode big endian": the byte-order mark,
// UTF-16 and CR LF.
QByteArray Utf16File(const QString& text, bool bigEndian) {
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const auto high = static_cast<char>(c.unicode() >> 8);
        const auto low = static_cast<char>(c.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

QStringList AllLines(TextFileReader& reader) {
    QStringList lines;
    while (!reader.atEnd()) {
        lines << reader.readLine();
    }
    return lines;
}

std::vector<qint64> Lines(std::initializer_list<qint64> lines) {
    return lines;
}

// A UTF-8 file into which a few bytes of an older file were pasted is UTF-8, however deep in the
// file they lie: its letters are read as written, the pasted bytes as the Windows-1252 they are,
// and their lines are named, before a line is read. A file read by its byte-order mark names them
// too, and a Windows-1252 file names the lines whose letters happen to form UTF-8.
TEST(TextFile, BytesOfAnotherEncodingAreReadAsTheirsAndTheirLinesNamed) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    const QByteArray comment =
        QString::fromUtf8("Forêt d’Anlier été — près du ruisseau des Rulles").toUtf8();
    QByteArray deep;
    for (int i = 1; i < 4000; ++i) {
        deep += "1,50.5,4.25,1,1,," + comment + (i % 2 == 0 ? "\r\n" : "\n");
    }
    ASSERT_GT(deep.size(), TextFileReader::kDetectedFromStartBytes);
    struct Case {
        QByteArray bytes;
        platform::FileEncoding encoding;
        std::vector<qint64> stray;
        QString last;
    };
    const Case cases[] = {
        {deep + "1,50.5,4.25,1,1,,Li\xE8ge", platform::FileEncoding::Utf8, Lines({4000}),
         QString::fromUtf8("1,50.5,4.25,1,1,,Liège")},
        // An invalid part ends where a byte cannot continue it; a line end is read as itself.
        {"a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\xE2\x82\r\n\xC3\xA9\xA9\rb\xF0\x9F",
         platform::FileEncoding::Utf8, Lines({2, 3, 4}), QString::fromUtf8("bð\u0178")},
        {"\xEF\xBB\xBF\xE9t\xE9\n", platform::FileEncoding::Utf8, Lines({1}),
         QString::fromUtf8("été")},
        {"Li\xE8ge\n\xC9t\xE9\nFor\xC3\xAAt\n", platform::FileEncoding::Windows1252, Lines({3}),
         QString::fromUtf8("ForÃªt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.right(20).toHex().toStdString());
        WriteBytes(path, c.bytes);
        TextFileReader reader(path, TextFileReader::kMaxLineBytes,
                              platform::TextDecoding::Detected);
        EXPECT_EQ(reader.encoding(), c.encoding);
        EXPECT_EQ(reader.letters().stray.first, c.stray);
        const QStringList lines = AllLines(reader);
        EXPECT_EQ(lines.back(), c.last);
        if (c.bytes.startsWith("1,")) {
            EXPECT_EQ(lines.front(),
                      QStringLiteral("1,50.5,4.25,1,1,,") + QString::fromUtf8(comment));
        }
        EXPECT_TRUE(reader.notHeld().isEmpty()) << reader.notHeld().join(' ').toStdString();
    }
}

// UTF-16 with its byte-order mark, as Windows Notepad writes "Unicode", is read as the text it
// is, little- and big-endian: a character beyond the Basic Multilingual Plane is one character,
// and half a character (a lone surrogate, a last odd byte) is read as "?" and its line named.
TEST(TextFile, Utf16FilesWithTheirMarkAreReadAsText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    // Long enough for lines and characters to be cut by the edges of the pieces read.
    const QString filler(40000, QLatin1Char('x'));
    const QString text = QString::fromUtf8("Łódź, Forêt\r\n") + filler +
                         QStringLiteral("\r\n\U0001F332 ") + filler + QStringLiteral("\r\nhalf ") +
                         QChar(0xDC00) + QStringLiteral("\r\n\r") + QChar(0xD800) +
                         QStringLiteral("\nlast");
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        const QByteArray bytes = Utf16File(text, bigEndian);
        WriteBytes(path, bytes + (bigEndian ? "" : "\x20"));
        TextFileReader reader(path, TextFileReader::kMaxLineBytes,
                              platform::TextDecoding::Detected);
        EXPECT_EQ(reader.encoding(),
                  bigEndian ? platform::FileEncoding::Utf16Be : platform::FileEncoding::Utf16Le);
        EXPECT_EQ(reader.letters().stray.first, bigEndian ? Lines({4, 6}) : Lines({4, 6, 7}));
        EXPECT_EQ(
            AllLines(reader),
            QStringList({QString::fromUtf8("Lódz, Forêt"), filler, QStringLiteral("? ") + filler,
                         QStringLiteral("half ?"), QString(), QStringLiteral("?"),
                         bigEndian ? QStringLiteral("last") : QStringLiteral("last?")}));
        EXPECT_EQ(reader.notHeld(), QStringList({QString::fromUtf8("Ł"), QString::fromUtf8("ź"),
                                                 QStringLiteral("\U0001F332")}));
        EXPECT_EQ(reader.position(), reader.size());
    }
}

// A character a distribution file cannot hold is read as its base letter and named, once; a
// letter written with a combining accent is the letter the file holds.
TEST(TextFile, ImportsReadLettersTheFileCannotHoldAsBaseLetters) {
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    WriteBytes(path, QString::fromUtf8("Żabno Łódź\nŁeba, Forte\u0301t\n").toUtf8());
    TextFileReader reader(path, TextFileReader::kMaxLineBytes, platform::TextDecoding::Detected);
    EXPECT_EQ(reader.readLine(), QString::fromUtf8("Zabno Lódz")); // ó is Windows-1252's
    EXPECT_EQ(reader.readWindows1252Line(), QByteArray("Leba, Fort\xE9t"));
    EXPECT_EQ(reader.notHeld(), QStringList({QString::fromUtf8("Ż"), QString::fromUtf8("Ł"),
                                             QString::fromUtf8("ź")}));
}
