/*
 * Checks text against the Windows-1252 code page and builds the messages about what it cannot
 * hold. HeldInFile is the single test: CharactersNotHeld collects the code points that fail it,
 * WithFileLetters rewrites them through BaseLetters as base letters or "?", and the message
 * builders name each through NamedCharacter. Imported files get FileLettersMessage, which joins
 * the stray-line and read-as paragraphs. Typed text gets RefusedForFile, which shows
 * NotHeldMessage in a box. Every message text is picked by InLangue from a LangueTexts of five
 * texts and filled in with QString::arg.
 */
#include "platform/FileCharacters.h"

#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/Windows1252.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Code points above the Basic Multilingual Plane need two UTF-16 units, and HeldInFile refuses
// them before it narrows a code point to char16_t.
constexpr char32_t kLastBmp = 0xFFFF;
// A surrogate half is not a character of its own, so HeldInFile refuses a lone one instead of
// looking it up.
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// Letters outside the code page that Unicode gives no decomposition, with the base letter a
// reader expects.
constexpr std::array<std::pair<char32_t, char16_t>, 16> kUndecomposedLetters{{
    {U'Ł', u'L'},
    {U'ł', u'l'},
    {U'Đ', u'D'},
    {U'đ', u'd'},
    {U'Ħ', u'H'},
    {U'ħ', u'h'},
    {U'ı', u'i'},
    {U'Ŧ', u'T'},
    {U'ŧ', u't'},
    {U'ĸ', u'k'},
    {U'Ŋ', u'N'},
    {U'ŋ', u'n'},
    {U'Ɨ', u'I'},
    {U'ɨ', u'i'},
    {U'Ƶ', u'Z'},
    {U'ƶ', u'z'},
}};

// True for all three mark categories (non-spacing, spacing combining, enclosing): the accents that
// NFKD splits off a letter, and that WithFileLetters drops when they are left over.
bool IsMark(char32_t c) {
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// fromUcs4 writes a code point above U+FFFF as a surrogate pair, so the result is one or two
// QChars.
QString OneCharacter(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// The base letters of one character the code page cannot hold; "?" when it has none.
QString BaseLetters(char32_t c) {
    // Gathers the parts of the decomposition that are not marks; held stays true only if each of
    // them is in the code page. Example: ő (U+0151) splits into o and U+030B, the mark is skipped,
    // and "o" comes back; ﬁ (U+FB01) gives "fi".
    QString base;
    bool held = true;
    // NFKD, rather than NFD, also unfolds compatibility forms such as ligatures and full-width
    // letters, which have no canonical decomposition.
    for (const char32_t part : OneCharacter(c).normalized(QString::NormalizationForm_KD).toUcs4()) {
        if (IsMark(part)) {
            continue;
        }
        held = held && HeldInFile(part);
        base.append(OneCharacter(part));
    }
    // A decomposition with a part still outside the code page, or made of marks only, is not used.
    // A letter with no decomposition, such as Ł, decomposes to itself, fails HeldInFile, and is
    // then found in the table as L.
    if (held && !base.isEmpty()) {
        return base;
    }
    for (const auto& [letter, baseLetter] : kUndecomposedLetters) {
        if (letter == c) {
            return QString(QChar(baseLetter));
        }
    }
    // Any other character, such as an arrow that has no decomposition, becomes "?".
    return QStringLiteral("?");
}

QString NamedCharacter(const QString& character) {
    // The first code point of the string, or 0 for an empty one. The hex is uppercased and padded
    // to four digits, so ł gives "ł" (U+0142); a code point above U+FFFF keeps all of its digits.
    const char32_t c = character.toUcs4().value(0);
    return QStringLiteral("\"%1\" (U+%2)")
        .arg(character, QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, '0'));
}

} // namespace

// The range check comes first, so the cast to char16_t below never cuts a code point short.
bool HeldInFile(char32_t c) {
    if (c > kLastBmp || (c >= kFirstSurrogate && c <= kLastSurrogate)) {
        return false;
    }
    // A "?" from Windows1252Byte is taken to mean no byte, so "?" itself is accepted by name.
    // Every other character counts as held only when its byte differs from "?".
    return c == U'?' || Windows1252Byte(static_cast<char16_t>(c)) != '?';
}

// Walks code points, so a character outside the BMP is collected as one two-unit string, never as
// two halves. Duplicates are dropped by a linear search of found, which keeps the order of first
// sight: "łółł" gives ["ł"], since ó is held.
QStringList CharactersNotHeld(QStringView text) {
    QStringList found;
    for (const char32_t c : text.toUcs4()) {
        if (!HeldInFile(c)) {
            const QString character = OneCharacter(c);
            if (!found.contains(character)) {
                found.append(character);
            }
        }
    }
    return found;
}

QString WithFileLetters(QStringView text) {
    // Composed first, so that a letter typed as a base plus a combining accent (e + U+0301)
    // becomes é, which the code page holds, instead of e and a dropped mark.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    // With nothing outside the code page, the composed text is returned as it stands, so even this
    // path gives NFC and not the input unchanged.
    if (CharactersNotHeld(composed).isEmpty()) {
        return composed;
    }
    QString written;
    written.reserve(composed.size());
    // Rebuilt one code point at a time. A held code point goes in as a single QChar, which the
    // range check in HeldInFile makes lossless; any other goes through BaseLetters. Example: in
    // "Łódź", Ł becomes L, ó and d stay, and ź (U+017A) decomposes to z plus a mark, giving
    // "Lodz".
    for (const char32_t c : composed.toUcs4()) {
        if (HeldInFile(c)) {
            written.append(QChar(static_cast<char16_t>(c)));
        } else if (!IsMark(c)) { // a mark left over by the composition belongs to its base letter
            written.append(BaseLetters(c));
        }
    }
    return written;
}

namespace {

// Each character is named as "x" (U+XXXX) and the names are joined with commas; an empty list
// gives an empty string.
QString NamedCharacters(const QStringList& characters) {
    QStringList named;
    named.reserve(characters.size());
    for (const QString& character : characters) {
        named.append(NamedCharacter(character));
    }
    return named.join(QStringLiteral(", "));
}

} // namespace

// %1 takes the named list. The sentence says each letter became its base letter and each other
// character "?", which is what WithFileLetters produces.
QString ReadAsFileLettersMessage(const QStringList& characters) {
    static constexpr LangueTexts kReadAs{
        "Le fichier contient %1, qu'un fichier de distribution ne peut pas garder : chacune de "
        "ces lettres a été importée comme sa lettre de base, tout autre de ces caractères comme "
        "\"?\".",
        "The file holds %1, which a distribution file cannot keep: each such letter was imported "
        "as its base letter, any other such character as \"?\".",
        "Die Datei enthält %1, was eine Verbreitungsdatei nicht behalten kann: jeder solche "
        "Buchstabe wurde als sein Grundbuchstabe importiert, jedes andere solche Zeichen als "
        "\"?\".",
        "Il file contiene %1, che un file di distribuzione non può conservare: ognuna di queste "
        "lettere è stata importata come la sua lettera di base, ogni altro di questi caratteri "
        "come \"?\".",
        "Het bestand bevat %1, wat een verspreidingsbestand niet kan bewaren: elke zulke letter is "
        "geïmporteerd als zijn grondletter, elk ander zulk teken als \"?\"."};
    return InLangue(kReadAs).arg(NamedCharacters(characters));
}

// EncodingName supplies the text put in %1.
QString ReadAsMessage(FileEncoding encoding) {
    // %1 the encoding's name.
    return InLangue(
               {"Lu en %1.", "Read as %1.", "Gelesen als %1.", "Letto come %1.", "Gelezen als %1."})
        .arg(EncodingName(encoding));
}

namespace {

// "12, 40, 4000", and " and 3 more" after the lines named.
QString LineList(const StrayLines& lines) {
    // lines.first holds the line numbers to name and lines.count the total, and a positive
    // difference is told as a count. Example: first {12, 40, 4000} with count 7 gives "12, 40,
    // 4000 and 4 more"; with count 3 nothing is added.
    QStringList numbers;
    numbers.reserve(static_cast<qsizetype>(lines.first.size()));
    for (const qint64 line : lines.first) {
        numbers.append(QString::number(line));
    }
    QString list = numbers.join(QStringLiteral(", "));
    const qint64 more = lines.count - static_cast<qint64>(lines.first.size());
    if (more > 0) {
        // %1 the number of lines not named.
        list += InLangue({" et %1 autres", " and %1 more", " und %1 weitere", " e altre %1",
                          " en nog %1"})
                    .arg(more);
    }
    return list;
}

} // namespace

QString StrayLinesMessage(const FileLetters& letters) {
    // Returns empty when there are no stray lines, so a caller may append the result without a
    // check of its own.
    if (letters.stray.empty()) {
        return {};
    }
    // %1 the lines, %2 the name of the encoding the file is read in.
    static constexpr LangueTexts kNotUtf8{
        "Le fichier est lu en %2, mais la ou les lignes %1 contiennent des octets qui ne sont pas "
        "de l'UTF-8, comme un programme plus ancien les écrit : chacun a été lu comme son "
        "caractère Windows-1252. Vérifiez les lettres de ces lignes.",
        "The file is read as %2, but line(s) %1 hold bytes that are not UTF-8, as an older "
        "program writes them: each was read as its Windows-1252 character. Check the letters of "
        "these lines.",
        "Die Datei wird als %2 gelesen, aber die Zeile(n) %1 enthalten Bytes, die kein UTF-8 "
        "sind, wie ein älteres Programm sie schreibt: jedes wurde als sein Windows-1252-Zeichen "
        "gelesen. Prüfen Sie die Buchstaben dieser Zeilen.",
        "Il file è letto come %2, ma la/le riga/righe %1 contengono byte che non sono UTF-8, "
        "come li scrive un programma più vecchio: ognuno è stato letto come il suo carattere "
        "Windows-1252. Controllate le lettere di queste righe.",
        "Het bestand wordt gelezen als %2, maar regel(s) %1 bevatten bytes die geen UTF-8 zijn, "
        "zoals een ouder programma ze schrijft: elk is gelezen als zijn Windows-1252-teken. "
        "Controleer de letters van deze regels."};
    static constexpr LangueTexts kUtf8Letters{
        "Le fichier est lu en %2, comme la plupart de ses lettres sont écrites, mais la ou les "
        "lignes %1 contiennent des lettres écrites en UTF-8 : chacun de leurs octets a été lu "
        "comme un caractère Windows-1252. Vérifiez les lettres de ces lignes.",
        "The file is read as %2, as most of its letters are written, but line(s) %1 hold "
        "letters written in UTF-8: each of their bytes was read as a Windows-1252 character. "
        "Check the letters of these lines.",
        "Die Datei wird als %2 gelesen, wie die meisten ihrer Buchstaben geschrieben sind, aber "
        "die Zeile(n) %1 enthalten in UTF-8 geschriebene Buchstaben: jedes ihrer Bytes wurde als "
        "ein Windows-1252-Zeichen gelesen. Prüfen Sie die Buchstaben dieser Zeilen.",
        "Il file è letto come %2, come è scritta la maggior parte delle sue lettere, ma la/le "
        "riga/righe %1 contengono lettere scritte in UTF-8: ognuno dei loro byte è stato letto "
        "come un carattere Windows-1252. Controllate le lettere di queste righe.",
        "Het bestand wordt gelezen als %2, zoals de meeste van zijn letters geschreven zijn, "
        "maar regel(s) %1 bevatten letters die in UTF-8 geschreven zijn: elk van hun bytes is "
        "gelezen als een Windows-1252-teken. Controleer de letters van deze regels."};
    static constexpr LangueTexts kHalfCharacters{
        "Le fichier est lu en %2, mais la ou les lignes %1 contiennent une moitié de caractère "
        "(un demi-codet isolé ou un dernier octet impair) : chacune a été lue comme \"?\". "
        "Vérifiez ces lignes.",
        "The file is read as %2, but line(s) %1 hold half a character (a lone surrogate or a "
        "last odd byte): each was read as \"?\". Check these lines.",
        "Die Datei wird als %2 gelesen, aber die Zeile(n) %1 enthalten ein halbes Zeichen (ein "
        "einzelnes Surrogat oder ein letztes ungerades Byte): jedes wurde als \"?\" gelesen. "
        "Prüfen Sie diese Zeilen.",
        "Il file è letto come %2, ma la/le riga/righe %1 contengono mezzo carattere (un "
        "surrogato isolato o un ultimo byte dispari): ognuno è stato letto come \"?\". "
        "Controllate queste righe.",
        "Het bestand wordt gelezen als %2, maar regel(s) %1 bevatten een half teken (een los "
        "surrogaat of een laatste oneven byte): elk is gelezen als \"?\". Controleer deze "
        "regels."};
    // The text follows the encoding the file was read in. UTF-8 means stray bytes were read as
    // Windows-1252, Windows-1252 means some lines held UTF-8 sequences that were read byte by
    // byte, and any other encoding gets the text about a lone surrogate or an odd last byte.
    const LangueTexts& texts = letters.encoding == FileEncoding::Utf8          ? kNotUtf8
                               : letters.encoding == FileEncoding::Windows1252 ? kUtf8Letters
                                                                               : kHalfCharacters;
    // The two-argument arg fills %1 with the lines and %2 with the encoding name in one pass, so a
    // "%" inside either is not taken for a placeholder.
    return InLangue(texts).arg(LineList(letters.stray), EncodingName(letters.encoding));
}

// Stray lines come first, then the characters not held. Either may be missing, and with neither
// the result is empty.
QString FileLettersMessage(const FileLetters& letters) {
    QStringList paragraphs;
    if (!letters.stray.empty()) {
        paragraphs.append(StrayLinesMessage(letters));
    }
    if (!letters.notHeld.isEmpty()) {
        paragraphs.append(ReadAsFileLettersMessage(letters.notHeld));
    }
    // The paragraphs are joined with two carriage returns; a single paragraph gets no separator.
    return paragraphs.join(QStringLiteral("\r\r"));
}

// The refusal for typed text: %1 takes the named characters, and the text asks the user to leave
// them out or drop the accent.
QString NotHeldMessage(const QStringList& characters) {
    static constexpr LangueTexts kRefused{
        "Ce texte ne peut pas contenir %1 : un fichier de distribution ne garde que les "
        "caractères de la page de code Windows-1252. Omettez-le, ou écrivez la lettre sans son "
        "accent.",
        "This text cannot take %1: a distribution file keeps only the characters of the "
        "Windows-1252 code page. Leave it out, or write the letter without its accent.",
        "Dieser Text kann %1 nicht aufnehmen: eine Verbreitungsdatei behält nur die Zeichen der "
        "Codepage Windows-1252. Lassen Sie es weg oder schreiben Sie den Buchstaben ohne Akzent.",
        "Questo testo non può contenere %1: un file di distribuzione conserva solo i caratteri "
        "della code page Windows-1252. Omettetelo, o scrivete la lettera senza accento.",
        "Deze tekst kan %1 niet bevatten: een verspreidingsbestand bewaart alleen de tekens van "
        "codetabel Windows-1252. Laat het weg, of schrijf de letter zonder accent."};
    return InLangue(kRefused).arg(NamedCharacters(characters));
}

// Takes no argument, because the text itself names U+0000.
QString NulCharacterMessage() {
    static constexpr LangueTexts kNul{
        "Ce champ contient un caractère nul (U+0000, un octet zéro) que le programme ne peut pas "
        "garder : le fichier est peut-être endommagé. Enlevez ce caractère avec un éditeur de "
        "texte.",
        "This field holds a NUL character (U+0000, a zero byte), which the program cannot keep: "
        "the file may be damaged. Remove the character with a text editor.",
        "Dieses Feld enthält ein NUL-Zeichen (U+0000, ein Null-Byte), das das Programm nicht "
        "behalten kann: die Datei ist vielleicht beschädigt. Entfernen Sie das Zeichen mit einem "
        "Texteditor.",
        "Questo campo contiene un carattere NUL (U+0000, un byte zero) che il programma non può "
        "conservare: il file è forse danneggiato. Togliete il carattere con un editor di testo.",
        "Dit veld bevat een NUL-teken (U+0000, een nulbyte) dat het programma niet kan bewaren: "
        "het bestand is misschien beschadigd. Verwijder het teken met een teksteditor."};
    return InLangue(kNul);
}

// Gives false, with no box shown, for text that fits the code page, empty text included. Each
// refused character is named once, in the order CharactersNotHeld finds them.
bool RefusedForFile(QStringView text) {
    const QStringList characters = CharactersNotHeld(text);
    if (characters.isEmpty()) {
        return false;
    }
    // The refusal is shown with one OK button and an exclamation icon before true is returned.
    MsgBox(NotHeldMessage(characters), Buttons::Ok, Icon::Exclamation);
    return true;
}

} // namespace platform
