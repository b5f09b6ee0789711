#include "platform/FileCharacters.h"

#include "platform/StringTable.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// ICU's Windows-1252 table, through Qt, decides which characters a file can hold; the C1 block,
// whose five unassigned bytes ICU maps to controls, is held only by its assigned characters.
TEST(FileCharacters, HeldAreExactlyTheCharactersOfTheCodePage) {
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0x80 && c <= 0x9F)) {
            continue;
        }
        QStringEncoder encoder("windows-1252");
        const QByteArray bytes = encoder.encode(QString::fromUcs4(&c, 1));
        EXPECT_EQ(platform::HeldInFile(c), !encoder.hasError() && bytes.size() == 1)
            << static_cast<unsigned>(c);
    }
    EXPECT_TRUE(platform::HeldInFile(U'€'));
    EXPECT_FALSE(platform::HeldInFile(0x81));
    EXPECT_FALSE(platform::HeldInFile(0x1F600));
}

TEST(FileCharacters, TheCharactersNotHeldComeOnceInTheirOrder) {
    EXPECT_EQ(platform::CharactersNotHeld(QString::fromUtf8("Łąka é 😀 Ł 東")),
              QStringList({QString::fromUtf8("Ł"), QString::fromUtf8("ą"), QString::fromUtf8("😀"),
                           QString::fromUtf8("東")}));
    EXPECT_TRUE(platform::CharactersNotHeld(QString::fromUtf8("Café œ € ß?")).isEmpty());
}

TEST(FileCharacters, LettersBecomeTheirBaseLettersAndTheRestAQuestionMark) {
    const std::pair<const char*, const char*> cases[] = {
        {"Lutoryż", "Lutoryz"},
        {"Łąka", "Laka"},
        {"Hőgyész", "Hogyész"}, // é is held
        {"Ştefăneşti", "Stefanesti"},
        {"Đakovo, Iğdır", "Dakovo, Igdir"},
        {"Straße Ærø Œuvre", "Straße Ærø Œuvre"}, // all held
        {"Cafe\xCC\x81", "Café"},                 // a decomposed accent composes into a held letter
        {"Ａ１", "A1"},                           // full-width forms have compatibility letters
        {"Αθήνα", "?????"},
        {"東京 😀", "?? ?"},
    };
    for (const auto& [given, written] : cases) {
        EXPECT_EQ(platform::WithFileLetters(QString::fromUtf8(given)), QString::fromUtf8(written))
            << given;
    }
}

TEST(FileCharacters, TheMessageNamesEachCharacter) {
    platform::SetLangue(platform::kEnglish);
    const QString message =
        platform::NotHeldMessage({QString::fromUtf8("Ł"), QString::fromUtf8("😀")});
    EXPECT_TRUE(message.contains(QString::fromUtf8("\"Ł\" (U+0141), \"😀\" (U+1F600)")))
        << message.toStdString();
    EXPECT_TRUE(message.contains("Windows-1252"));
    platform::SetLangue(platform::kFrench);
}

// The lines whose bytes the encoding does not read as written are named once each, the first ten
// of them, the rest counted, and the message says how each encoding read them.
TEST(FileCharacters, TheStrayLinesAreNamedOnceTheFirstTenThenCounted) {
    platform::SetLangue(platform::kEnglish);
    platform::FileLetters letters;
    for (const qint64 line : {2, 2, 5, 6, 7, 8, 9, 10, 11, 12, 12, 13, 40, 41}) {
        letters.stray.add(line);
    }
    letters.notHeld = QStringList{QString::fromUtf8("Ł")};
    const struct {
        platform::FileEncoding encoding;
        const char* told;
    } cases[] = {
        {platform::FileEncoding::Utf8,
         "The file is read as UTF-8, but line(s) 2, 5, 6, 7, 8, 9, 10, 11, 12, 13 and 2 more hold "
         "bytes that are not UTF-8, as an older program writes them: each was read as its "
         "Windows-1252 character."},
        {platform::FileEncoding::Windows1252,
         "The file is read as Windows-1252, as most of its letters are written, but line(s) 2, 5, "
         "6, 7, 8, 9, 10, 11, 12, 13 and 2 more hold letters written in UTF-8"},
        {platform::FileEncoding::Utf16Be,
         "The file is read as UTF-16 BE, but line(s) 2, 5, 6, 7, 8, 9, 10, 11, 12, 13 and 2 more "
         "hold half a character"},
    };
    for (const auto& c : cases) {
        letters.encoding = c.encoding;
        const QString message = platform::FileLettersMessage(letters);
        EXPECT_TRUE(message.startsWith(QLatin1String(c.told))) << message.toStdString();
        EXPECT_TRUE(message.endsWith(QStringLiteral("\r\r") +
                                     platform::ReadAsFileLettersMessage(letters.notHeld)))
            << message.toStdString();
    }
    platform::SetLangue(platform::kFrench);
}

} // namespace
