/*
 * Streams bytes through encoding checks and converters. LineEndCount counts line ends across
 * pieces. Utf8Judge tallies valid UTF-8 sequences beyond ASCII against invalid parts and uses a
 * LineEndCount to name lines. Utf16ToUtf8 turns UTF-16 units into UTF-8, carrying a split byte or
 * a high surrogate into the next piece. DecodeUtf8OrWindows1252 decodes one mixed line. The judge
 * and the decoder both use ContinuationsOf, so they agree on what is valid. The stateful classes
 * take add() for each piece in file order, then finish().
 */
#include "platform/TextEncoding.h"

#include "common/Utf8.h"
#include "platform/Windows1252.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// High surrogates run from D800 up to just below the first low one.
constexpr char16_t kFirstHighSurrogate = 0xD800;
constexpr char16_t kFirstLowSurrogate = 0xDC00;
constexpr char16_t kLastLowSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;

// The continuation bytes a UTF-8 lead byte calls for (RFC 3629), and the range of the first of
// them; -1 for a byte no sequence starts with: a continuation byte, C0, C1 or F5 to FF.
int ContinuationsOf(unsigned char lead, unsigned char& low, unsigned char& high) {
    // The general continuation range, narrowed below only for the leads E0, ED, F0 and F4; lead
    // E0, for example, needs its next byte in A0 to BF.
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
        return 3;
    }
    return -1;
}

} // namespace

// Windows1252, and any value outside the enumerators, falls through to the last return.
QString EncodingName(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case FileEncoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case FileEncoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    case FileEncoding::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252");
}

void StrayLines::add(qint64 line) {
    // A repeated line counts once: adding 5, 5 and 7 gives a count of 2 with first = {5, 7}.
    if (count > 0 && line == last) {
        return;
    }
    last = line;
    ++count;
    // Only the first kNamed lines are kept, but the count goes on.
    if (first.size() < kNamed) {
        first.push_back(line);
    }
}

void LineEndCount::add(QByteArrayView bytes) {
    // Returning here keeps afterCr_ from the previous piece, and it also keeps end[-1] below from
    // reading before the data.
    if (bytes.isEmpty()) {
        return;
    }
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Each CR, and each LF that does not end a CR LF.
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
         ++at) {
        // An LF at the start of a piece pairs with a CR that ended the previous piece. With the
        // pieces "a\r" and "\nb", the CR counts one end and the LF is skipped.
        if (at == begin ? !afterCr_ : at[-1] != '\r') {
            ++ends_;
        }
    }
    for (const char* at = begin;
         (at = static_cast<const char*>(std::memchr(at, '\r', static_cast<std::size_t>(end - at))));
         ++at) {
        ++ends_;
    }
    // The last byte is remembered so the next piece can tell whether its first LF completes a CR
    // LF.
    afterCr_ = end[-1] == '\r';
}

qint64 Utf8Judge::lineAt(QByteArrayView bytes, qsizetype at) {
    // Line ends are counted only between counted_ and at, so each byte is scanned once per piece;
    // calls must come with increasing positions.
    lines_.add(bytes.sliced(counted_, at - counted_));
    counted_ = at;
    return lines_.line();
}

void Utf8Judge::add(QByteArrayView bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080U;
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // Positions are relative to this piece, so counting restarts at its start.
    counted_ = 0;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        // A sequence cut between two pieces resumes here, because pending_, low_ and high_ survive
        // across add() calls.
        if (pending_ > 0) {
            if (b >= low_ && b <= high_) {
                // Only the first continuation has a narrowed range; the later ones take any byte
                // from 80 to BF.
                low_ = 0x80;
                high_ = 0xBF;
                if (--pending_ == 0) {
                    ++valid_;
                    utf8Lines_.add(lineAt(bytes, i));
                }
                ++i;
                continue;
            }
            // The part so far is invalid; the byte is read again as what follows it.
            pending_ = 0;
            // With the bytes C3 41, C3 wants a continuation and 41 is not one, so one invalid part
            // is counted and 41 is then read as ASCII.
            ++invalid_;
            notUtf8_.add(lineAt(bytes, i));
            continue;
        }
        if (b < 0x80) {
            // ASCII, the bulk of most files, eight bytes at a time.
            ++i;
            std::uint64_t word = 0;
            // memcpy reads eight bytes without an alignment requirement. A block with any high bit
            // set, or fewer than eight bytes left, goes back to the byte-by-byte loop.
            while (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & kHighBits) == 0)) {
                i += 8;
            }
            continue;
        }
        pending_ = ContinuationsOf(b, low_, high_);
        // A byte that cannot lead a sequence, such as a lone 80, is one invalid part by itself.
        if (pending_ < 0) {
            pending_ = 0;
            ++invalid_;
            notUtf8_.add(lineAt(bytes, i));
        }
        ++i;
    }
    // The rest of the piece is counted so the next piece starts on the right line.
    lines_.add(bytes.sliced(counted_));
}

void Utf8Judge::finish() {
    if (pending_ > 0) {
        pending_ = 0;
        ++invalid_;
        // By now every line end has been counted, so the cut sequence is named on the file's last
        // line.
        notUtf8_.add(lines_.line());
    }
}

void Utf16ToUtf8::add(QByteArrayView bytes, QByteArray& out) {
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const auto unitOf = [this](unsigned char first, unsigned char second) {
        // For big-endian the first byte is the high one; the little-endian bytes 41 00 give
        // 0x0041.
        return static_cast<char16_t>(bigEndian_ ? (first << 8) | second : (second << 8) | first);
    };
    qsizetype i = 0;
    // A byte left by the previous piece pairs with the first byte of this one.
    if (oddByte_ >= 0 && n > 0) {
        unit(unitOf(static_cast<unsigned char>(oddByte_), p[0]), out);
        oddByte_ = -1;
        i = 1;
    }
    for (; i + 1 < n; i += 2) {
        unit(unitOf(p[i], p[i + 1]), out);
    }
    if (i < n) {
        // A trailing single byte waits for the next piece or for finish().
        oddByte_ = p[i];
    }
}

void Utf16ToUtf8::lone(QByteArray& out) {
    stray_.add(line_);
    out += '?';
    // A stray unit breaks a CR LF pair, so an LF after it starts a new line.
    afterCr_ = false;
}

void Utf16ToUtf8::unit(char16_t u, QByteArray& out) {
    const bool low = u >= kFirstLowSurrogate && u <= kLastLowSurrogate;
    if (highHalf_ != 0) {
        if (low) {
            // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
            common::AppendUtf8(out, kFirstSupplementary +
                                        ((char32_t{highHalf_} - kFirstHighSurrogate) << 10) +
                                        (char32_t{u} - kFirstLowSurrogate));
            highHalf_ = 0;
            return;
        }
        // A high half not followed by a low one becomes "?", and u is then read by itself.
        highHalf_ = 0;
        lone(out);
    }
    if (u >= kFirstHighSurrogate && u < kFirstLowSurrogate) {
        highHalf_ = u;
        return;
    }
    if (low) {
        lone(out);
        return;
    }
    // A lone CR, or an LF not after a CR, advances the line, as LineEndCount counts.
    if (u == u'\r') {
        ++line_;
    } else if (u == u'\n' && !afterCr_) {
        ++line_;
    }
    afterCr_ = u == u'\r';
    common::AppendUtf8(out, u);
}

void Utf16ToUtf8::finish(QByteArray& out) {
    // Each leftover (a waiting high half, an odd byte) becomes its own "?".
    if (highHalf_ != 0) {
        highHalf_ = 0;
        lone(out);
    }
    if (oddByte_ >= 0) {
        oddByte_ = -1;
        lone(out);
    }
}

QString DecodeUtf8OrWindows1252(QByteArrayView bytes) {
    const auto* const p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString text;
    // Each byte gives at most one UTF-16 unit: a four-byte sequence gives two units and an invalid
    // byte gives one.
    text.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            text.append(QChar(b));
            ++i;
            continue;
        }
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        int pending = ContinuationsOf(b, low, high);
        if (pending < 0) {
            text.append(QChar(Windows1252Character(b)));
            ++i;
            continue;
        }
        // The lead byte's bits, then six of each continuation byte.
        char32_t c = b & (0x7F >> (pending + 1));
        qsizetype j = i + 1;
        // Stops at the end of the bytes or at a byte outside the expected range.
        while (pending > 0 && j < n && p[j] >= low && p[j] <= high) {
            c = (c << 6) | (p[j] & 0x3F);
            low = 0x80;
            high = 0xBF;
            --pending;
            ++j;
        }
        if (pending == 0) {
            text.append(QString::fromUcs4(&c, 1));
        } else {
            // Each byte of an incomplete sequence is read as Windows-1252, and i moves to j, so
            // the byte that broke the sequence is read again, as Utf8Judge does.
            for (qsizetype k = i; k < j; ++k) {
                text.append(QChar(Windows1252Character(p[k])));
            }
        }
        i = j;
    }
    return text;
}

} // namespace platform
