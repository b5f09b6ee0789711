#pragma once

#include <QPlainTextEdit>

class QLineEdit;
class QStyledItemDelegate;

namespace platform {

// Boxes whose text goes into a document take only what its file keeps: a character outside
// Windows-1252, typed, pasted or dropped, is refused with a message that names it, and a text is
// never cut at a length (the file's lines have none).

// Makes `box` such a box. A validator it already has still applies after the character check.
void KeepFileText(QLineEdit& box);

// Lifts Qt's default limit of 32,767 characters, which cuts a longer pasted text silently.
void TakeWholeText(QLineEdit& box);

// The line editors that `delegate` makes for its cells become such boxes.
void KeepFileTextInEditors(QStyledItemDelegate& delegate);

// A many-line box that is such a box.
class FileTextEdit final : public QPlainTextEdit {
public:
    explicit FileTextEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Takes out of a user edit's added text what the file cannot keep, and tells.
    void checkAdded(int position, int removed, int added);
};

} // namespace platform
