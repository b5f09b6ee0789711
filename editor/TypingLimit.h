#pragma once

#include <QString>
#include <QValidator>
#include <utility>

namespace editor {

// Limits what the user types to a number of characters; unlike a maximum length it leaves texts
// the editor writes (a loaded row, a place from the gazetteer) whole. A text too long is refused
// whole, never cut: cut, a number or a reference would name another value. In a box whose blanks
// are removed when it is left, blanks do not count.
class TypingLimit final : public QValidator {
public:
    enum class Blanks { Count, Free };
    TypingLimit(int limit, Blanks blanks, QObject* parent)
        : QValidator(parent), limit_(limit), blanks_(blanks) {}
    void setLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }
    // The length of a text as the limit counts it.
    qsizetype length(const QString& text) const;
    State validate(QString& input, int& pos) const override;
    // The text last refused for its length, once; empty when the last text fitted.
    QString takeRefused() { return std::exchange(refused_, QString()); }
    // What tells the user that `refused`, typed or pasted into the box `name`, is too long.
    QString tooLongMessage(const QString& name, const QString& refused) const;

private:
    int limit_;
    Blanks blanks_;
    mutable QString refused_; // validate() is const: it only notes what it refused
};

} // namespace editor
