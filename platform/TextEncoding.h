#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// The byte-order marks some editors put at the start of a file: UTF-8's, and UTF-16's, which
// Windows Notepad writes for "Unicode" (little-endian) and "Unicode big endian".
inline constexpr QByteArrayView kUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};
inline constexpr QByteArrayView kUtf16LeByteOrderMark{"\xFF\xFE", 2};
inline constexpr QByteArrayView kUtf16BeByteOrderMark{"\xFE\xFF", 2};

// How a text file of another program is read.
enum class FileEncoding { Windows1252, Utf8, Utf16Le, Utf16Be };

// "UTF-8", "Windows-1252", "UTF-16 LE", "UTF-16 BE": the name a user finds in an editor's menu.
QString EncodingName(FileEncoding encoding);

// Lines of a file that hold bytes its encoding does not read as written, in file order: the first
// kNamed of them and how many there are.
struct StrayLines {
    static constexpr std::size_t kNamed = 10;
    std::vector<qint64> first;
    qint64 count = 0;
    qint64 last = 0;
    // Counts `line` unless it is the last one added; lines come in file order.
    void add(qint64 line);
    bool empty() const { return count == 0; }
};

// What a reader of another program's text file tells the user of the letters it read.
struct FileLetters {
    FileEncoding encoding = FileEncoding::Windows1252;
    // The lines whose bytes the encoding does not read as written (StrayLinesMessage says how
    // they were read).
    StrayLines stray;
    // The characters a distribution file cannot hold, read as their base letters.
    QStringList notHeld;
};

// The line ends of bytes given a piece at a time: CR LF, LF and a lone CR each end one line, as
// the text reader reads them, a CR LF cut between two pieces included.
class LineEndCount {
public:
    // Counts the line ends of the next piece of the file.
    void add(QByteArrayView bytes);
    // The line of the next byte to come, from 1.
    qint64 line() const { return ends_ + 1; }

private:
    qint64 ends_ = 0;
    bool afterCr_ = false;
};

// Judges, over a whole file given a piece at a time, whether it is UTF-8 or Windows-1252, and
// which lines hold the bytes of the other. A UTF-8 file into which a few bytes of an older file
// were pasted is UTF-8, and a Windows-1252 file in which a few letters happen to form UTF-8 is
// Windows-1252: the file is UTF-8 when it holds more valid UTF-8 sequences beyond ASCII (RFC 3629:
// no overlong forms, no surrogates, nothing beyond U+10FFFF) than bytes that are no UTF-8 (counted
// by maximal invalid parts, as a decoder replaces them).
class Utf8Judge {
public:
    void add(QByteArrayView bytes);
    // After the last piece: a sequence cut by the end of the file is no UTF-8.
    void finish();
    // Holds more valid sequences beyond ASCII than invalid parts, and so at least one.
    bool utf8() const { return valid_ > invalid_; }
    // The lines holding bytes that are not UTF-8, which a UTF-8 reading reads as Windows-1252.
    const StrayLines& notUtf8() const { return notUtf8_; }
    // The lines holding UTF-8 sequences beyond ASCII, which a Windows-1252 reading reads byte by
    // byte.
    const StrayLines& utf8Lines() const { return utf8Lines_; }

private:
    // The line of the byte at `at` in the piece `bytes` being judged.
    qint64 lineAt(QByteArrayView bytes, qsizetype at);

    int pending_ = 0; // continuation bytes still owed by the current sequence
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF; // the range of the next continuation byte
    qint64 valid_ = 0;
    qint64 invalid_ = 0;
    // Line ends counted up to `counted_` of the current piece.
    LineEndCount lines_;
    qsizetype counted_ = 0;
    StrayLines notUtf8_;
    StrayLines utf8Lines_;
};

// Turns the bytes of a UTF-16 file (its byte-order mark left out) given a piece at a time into
// UTF-8, and names the lines holding a lone surrogate or a last odd byte: they have no character
// and are read as "?".
class Utf16ToUtf8 {
public:
    explicit Utf16ToUtf8(bool bigEndian) : bigEndian_(bigEndian) {}
    // Appends the UTF-8 of the next piece to `out`.
    void add(QByteArrayView bytes, QByteArray& out);
    // After the last piece: writes what was left cut by the end of the file.
    void finish(QByteArray& out);
    const StrayLines& stray() const { return stray_; }

private:
    void unit(char16_t u, QByteArray& out);
    void lone(QByteArray& out);

    bool bigEndian_;
    int oddByte_ = -1;      // the first byte of a unit cut between two pieces
    char16_t highHalf_ = 0; // a high surrogate waiting for its low one
    qint64 line_ = 1;
    bool afterCr_ = false;
    StrayLines stray_;
};

// The characters of a line of a UTF-8 file in which some bytes are no UTF-8: each valid sequence
// as UTF-8, each byte of an invalid part as its Windows-1252 character, as Utf8Judge counts them.
QString DecodeUtf8OrWindows1252(QByteArrayView bytes);

} // namespace platform
