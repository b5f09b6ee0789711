#include "platform/widgets/FileTextBoxes.h"

#include "platform/FileCharacters.h"
#include "platform/Prompter.h"

#include <QInputMethodEvent>
#include <QItemEditorFactory>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>
#include <limits>

namespace platform {

namespace {

// A distribution file's lines have no length limit; the boxes take as much.
constexpr int kNoLengthLimit = std::numeric_limits<int>::max();

// The message comes once the box has finished with the event that brought the characters.
void TellRefused(QObject& box, const QStringList& characters) {
    QMetaObject::invokeMethod(
        &box, [characters] { MsgBox(NotHeldMessage(characters), Buttons::Ok, Icon::Exclamation); },
        Qt::QueuedConnection);
}

// Refuses a text holding a character the file cannot keep, then asks the box's own validator.
// A line edit undoes a refused edit of the user but keeps a text the program sets: only an edit
// of the user (the box modified) is told, and only the characters the box no longer holds.
class FileTextValidator final : public QValidator {
public:
    FileTextValidator(QLineEdit& box, const QValidator* own)
        : QValidator(&box), box_(&box), own_(own) {}

    State validate(QString& input, int& pos) const override {
        const QStringList characters = CharactersNotHeld(input);
        if (characters.isEmpty()) {
            return own_ != nullptr ? own_->validate(input, pos) : Acceptable;
        }
        if (box_ == nullptr || !box_->isModified()) {
            return Invalid;
        }
        const bool first = refused_.isEmpty();
        for (const QString& character : characters) {
            if (!refused_.contains(character)) {
                refused_.append(character);
            }
        }
        if (first) {
            QMetaObject::invokeMethod(
                box_.data(), [this] { tellRefused(); }, Qt::QueuedConnection);
        }
        return Invalid;
    }

    // A text the program set, confirmed as it stands: its letters the file cannot keep become
    // their base letters, as the gazetteer's do, rather than stopping the box.
    void fixup(QString& input) const override {
        input = WithFileLetters(input);
        if (own_ != nullptr) {
            own_->fixup(input);
        }
    }

private:
    void tellRefused() const {
        QStringList refused;
        refused.swap(refused_);
        const QStringList kept = CharactersNotHeld(box_->text());
        refused.removeIf([&kept](const QString& character) { return kept.contains(character); });
        if (!refused.isEmpty()) {
            MsgBox(NotHeldMessage(refused), Buttons::Ok, Icon::Exclamation);
        }
    }

    QPointer<QLineEdit> box_;
    QPointer<const QValidator> own_;
    mutable QStringList refused_; // since the last message
};

// The default editors, with each line editor made to keep only what the file can.
class FileTextEditorFactory final : public QItemEditorFactory {
public:
    QWidget* createEditor(int userType, QWidget* parent) const override {
        QWidget* editor = QItemEditorFactory::defaultFactory()->createEditor(userType, parent);
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            KeepFileText(*box);
        }
        return editor;
    }
    QByteArray valuePropertyName(int userType) const override {
        return QItemEditorFactory::defaultFactory()->valuePropertyName(userType);
    }
};

} // namespace

void KeepFileText(QLineEdit& box) {
    TakeWholeText(box);
    box.setValidator(new FileTextValidator(box, box.validator()));
}

void TakeWholeText(QLineEdit& box) {
    box.setMaxLength(kNoLengthLimit);
}

void KeepFileTextInEditors(QStyledItemDelegate& delegate) {
    // Holds nothing of its own: one serves every delegate.
    static FileTextEditorFactory factory;
    delegate.setItemEditorFactory(&factory);
}

FileTextEdit::FileTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // Qt's context menu inserts its Unicode control characters straight into the document, by
    // none of the paths below: what a user edit brought in is checked once it is in.
    connect(document(), &QTextDocument::contentsChange, this, &FileTextEdit::checkAdded);
}

void FileTextEdit::checkAdded(int position, int /*removed*/, int added) {
    // A text the program sets comes with undo turned off; only the user's edits are checked.
    if (added <= 0 || !document()->isUndoRedoEnabled()) {
        return;
    }
    QTextCursor range(document());
    range.setPosition(position);
    range.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString text = range.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QStringList characters = CharactersNotHeld(text);
    if (characters.isEmpty()) {
        return;
    }
    // The document cannot change while it tells of a change: the characters go once it is done.
    // The cursor follows any edit in between.
    QMetaObject::invokeMethod(
        this,
        [range, characters]() mutable {
            QString kept = range.selectedText();
            kept.removeIf(
                [](QChar c) { return c != QChar::ParagraphSeparator && !HeldInFile(c.unicode()); });
            range.insertText(kept);
            MsgBox(NotHeldMessage(characters), Buttons::Ok, Icon::Exclamation);
        },
        Qt::QueuedConnection);
}

void FileTextEdit::keyPressEvent(QKeyEvent* event) {
    const QStringList characters = CharactersNotHeld(event->text());
    if (!characters.isEmpty()) {
        event->accept();
        TellRefused(*this, characters);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void FileTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QStringList characters = CharactersNotHeld(event->commitString());
    if (!characters.isEmpty()) {
        event->setCommitString(QString());
        TellRefused(*this, characters);
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void FileTextEdit::insertFromMimeData(const QMimeData* source) {
    if (source != nullptr && source->hasText()) {
        const QStringList characters = CharactersNotHeld(source->text());
        if (!characters.isEmpty()) {
            TellRefused(*this, characters);
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace platform
