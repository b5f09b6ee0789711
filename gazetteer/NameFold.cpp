#include "gazetteer/NameFold.h"

#include <QChar>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace gazetteer {

namespace {

// The folded form of one character, in UTF-8.
struct Folded {
    std::uint8_t length = 0;
    std::array<char, 15> bytes; // the first `length` are written
};

void AppendUtf8(Folded& folded, char32_t c) {
    char buffer[4];
    int length = 0;
    if (c < 0x80) {
        buffer[length++] = static_cast<char>(c);
    } else if (c < 0x800) {
        buffer[length++] = static_cast<char>(0xC0 | (c >> 6));
        buffer[length++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        buffer[length++] = static_cast<char>(0xE0 | (c >> 12));
        buffer[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buffer[length++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        buffer[length++] = static_cast<char>(0xF0 | (c >> 18));
        buffer[length++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        buffer[length++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        buffer[length++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    for (int i = 0; i < length && folded.length < folded.bytes.size(); ++i) {
        folded.bytes[folded.length++] = buffer[i];
    }
}

// The Latin letters that keep their stroke, bar or ligature through every decomposition, as
// their base letters; folded small letters only.
const char* BaseLetters(char32_t c) {
    switch (c) {
    case U'ł':
        return "l";
    case U'đ':
    case U'ð':
        return "d";
    case U'ø':
        return "o";
    case U'ħ':
        return "h";
    case U'ı':
        return "i";
    case U'ŧ':
        return "t";
    case U'ß':
        return "ss";
    case U'æ':
        return "ae";
    case U'œ':
        return "oe";
    case U'þ':
        return "th";
    default:
        return nullptr;
    }
}

Folded FoldCharacter(char32_t c) {
    Folded folded;
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    for (const char32_t part : decomposed.toUcs4()) {
        if (QChar::isMark(part)) {
            continue;
        }
        const char32_t small = QChar::toCaseFolded(part);
        if (const char* base = BaseLetters(small)) {
            for (const char* b = base; *b != 0; ++b) {
                AppendUtf8(folded, static_cast<unsigned char>(*b));
            }
        } else {
            AppendUtf8(folded, small);
        }
    }
    return folded;
}

// The folded forms of the characters most names beyond ASCII are written in, made once: the
// Latin, Greek and Cyrillic blocks and the further Latin and Greek letters with accents.
struct FoldTable {
    static constexpr char32_t kFirstLow = 0x80;
    static constexpr char32_t kEndLow = 0x530;
    static constexpr char32_t kFirstHigh = 0x1E00;
    static constexpr char32_t kEndHigh = 0x2000;

    FoldTable() {
        for (char32_t c = kFirstLow; c < kEndLow; ++c) {
            low[c - kFirstLow] = FoldCharacter(c);
        }
        for (char32_t c = kFirstHigh; c < kEndHigh; ++c) {
            high[c - kFirstHigh] = FoldCharacter(c);
        }
    }
    std::array<Folded, kEndLow - kFirstLow> low;
    std::array<Folded, kEndHigh - kFirstHigh> high;
};

void AppendFoldedCharacter(std::string& out, char32_t c) {
    static const FoldTable table;
    Folded computed;
    const Folded* folded = nullptr;
    if (c >= FoldTable::kFirstLow && c < FoldTable::kEndLow) {
        folded = &table.low[c - FoldTable::kFirstLow];
    } else if (c >= FoldTable::kFirstHigh && c < FoldTable::kEndHigh) {
        folded = &table.high[c - FoldTable::kFirstHigh];
    } else {
        computed = FoldCharacter(c);
        folded = &computed;
    }
    out.append(folded->bytes.data(), folded->length);
}

// The character whose UTF-8 form begins `text` at `at`, and its length; none for bytes that are
// no UTF-8 (RFC 3629: no overlong form, no surrogate, nothing beyond U+10FFFF).
std::optional<std::pair<char32_t, std::size_t>> DecodeAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (byte(i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::make_pair(c, length);
}

// The end of the run of ASCII bytes of `text` from `at`, looked at eight bytes at a time.
std::size_t AsciiRunEnd(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    while (at + sizeof(std::uint64_t) <= text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        if ((word & kHighBits) != 0) {
            break;
        }
        at += sizeof word;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
        ++at;
    }
    return at;
}

} // namespace

bool AppendFoldedName(std::string& out, std::string_view utf8) {
    bool ascii = true;
    std::size_t at = 0;
    while (at < utf8.size()) {
        // A run of ASCII is copied whole with its capitals made small, in a loop the compiler
        // can make work on many bytes at once.
        const std::size_t end = AsciiRunEnd(utf8, at);
        if (end > at) {
            const std::size_t start = out.size();
            out.resize(start + (end - at));
            const char* from = utf8.data() + at;
            char* to = out.data() + start;
            for (std::size_t i = 0; i < end - at; ++i) {
                const auto c = static_cast<unsigned char>(from[i]);
                to[i] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
            }
            at = end;
            continue;
        }
        ascii = false;
        if (const auto decoded = DecodeAt(utf8, at)) {
            AppendFoldedCharacter(out, decoded->first);
            at += decoded->second;
        } else {
            out += utf8[at];
            ++at;
        }
    }
    return ascii;
}

std::string FoldedName(QStringView name) {
    const QByteArray utf8 = name.toUtf8();
    std::string folded;
    folded.reserve(static_cast<std::size_t>(utf8.size()));
    AppendFoldedName(folded,
                     std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return folded;
}

} // namespace gazetteer
