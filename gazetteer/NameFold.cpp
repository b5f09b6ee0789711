#include "gazetteer/NameFold.h"

#include "common/Utf8.h"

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
    char bytes[4];
    const int length = common::EncodeUtf8(c, bytes);
    for (int i = 0; i < length && folded.length < folded.bytes.size(); ++i) {
        folded.bytes[folded.length++] = bytes[i];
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
        if (const auto decoded = common::DecodeUtf8At(utf8, at)) {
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
