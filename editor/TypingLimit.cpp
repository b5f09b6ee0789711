/*
 * Implements the validator that refuses a typed text longer than its limit, and builds the message
 * that reports the refusal. validate() notes each refused text in refused_, so the box can fetch
 * it once through takeRefused() and show tooLongMessage(). length() is the single count used by
 * both the check and the message, so the number the message quotes agrees with the refusal.
 */
#include "editor/TypingLimit.h"

#include "platform/StringTable.h"

namespace editor {

namespace {

// How much of a refused text the message quotes: enough to recognise it, never so much that a
// large paste makes the message taller than the screen.
constexpr qsizetype kQuotedCharacters = 40;

// A text of 41 characters or more gives its first 40 followed by an ellipsis; 40 or fewer come
// back whole.
QString Quoted(const QString& refused) {
    return refused.size() > kQuotedCharacters ? refused.left(kQuotedCharacters) + QChar(0x2026) // …
                                              : refused;
}

} // namespace

// With Blanks::Free each space is left out of the count: "12 34" counts 4 against the limit, and 5
// with Count. Only U+0020 is removed; tabs still count.
qsizetype TypingLimit::length(const QString& text) const {
    return blanks_ == Blanks::Count ? text.size() : text.size() - text.count(QLatin1Char(' '));
}

// A limit of 0 or less accepts every text. Invalid makes the widget reject the edit whole, so the
// box keeps its previous text. refused_ is cleared on every text that fits, so takeRefused()
// reports only the latest refusal.
QValidator::State TypingLimit::validate(QString& input, int& /*pos*/) const {
    const bool fits = limit_ <= 0 || length(input) <= limit_;
    refused_ = fits ? QString() : input;
    return fits ? Acceptable : Invalid;
}

QString TypingLimit::tooLongMessage(const QString& name, const QString& refused) const {
    // %1 the length of the refused text, %2 the limit.
    const QString reason =
        blanks_ == Blanks::Free
            ? platform::InLangue(
                  {"%1 caractères sans les blancs : cette case en prend au plus %2. La case garde "
                   "son texte.",
                   "%1 characters without the blanks: this box takes at most %2. The box keeps "
                   "its text.",
                   "%1 Zeichen ohne Leerzeichen: dieses Feld nimmt höchstens %2 auf. Das Feld "
                   "behält seinen Text.",
                   "%1 caratteri senza gli spazi: questa casella ne accetta al massimo %2. La "
                   "casella conserva il suo testo.",
                   "%1 tekens zonder de spaties: dit vak neemt er hoogstens %2. Het vak houdt "
                   "zijn tekst."})
            : platform::InLangue(
                  {"%1 caractères : ce champ en prend au plus %2. Le champ garde son texte.",
                   "%1 characters: this field takes at most %2. The field keeps its text.",
                   "%1 Zeichen: dieses Feld nimmt höchstens %2 auf. Das Feld behält seinen Text.",
                   "%1 caratteri: questo campo ne accetta al massimo %2. Il campo conserva il suo "
                   "testo.",
                   "%1 tekens: dit veld neemt er hoogstens %2. Het veld houdt zijn tekst."});
    // The box name and the quoted text come first, then a carriage return and the reason. The
    // count is length(refused), so with Free blanks it leaves out spaces, as the reason says.
    return name + QStringLiteral(": ") + Quoted(refused) + QLatin1Char('\r') +
           reason.arg(length(refused)).arg(limit_);
}

} // namespace editor
