/*
 * Shows the program's prompts with Qt's own widgets, each opened modally over the active window. A
 * message box gets the Qt buttons and icon matching the request, and the clicked button is turned
 * back into an Answer. Input prompts go through ask, which sets up the dialog's line edit before
 * the default text goes in. File dialogs use Qt's non-native dialog with the '|'-separated filter
 * rewritten in Qt's ";;" form. The chosen name passes through remember, which keeps its folder in
 * lastFolder_ as the start of the next dialog.
 */
#include "platform/widgets/QtPrompter.h"

#include "platform/DialogFolders.h"
#include "platform/FileNames.h"
#include "platform/widgets/FileTextBoxes.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <vector>

namespace platform {

namespace {

// The Qt buttons in the order they are added, each with the Answer it stands for; message reads
// the default button by position in this order.
struct ButtonSet {
    std::vector<std::pair<QMessageBox::StandardButton, Answer>> buttons;
};

ButtonSet ButtonsOf(Buttons buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case Buttons::Ok:
        return {{{B::Ok, Answer::Ok}}};
    case Buttons::OkCancel:
        return {{{B::Ok, Answer::Ok}, {B::Cancel, Answer::Cancel}}};
    case Buttons::AbortRetryIgnore:
        return {
            {{B::Abort, Answer::Abort}, {B::Retry, Answer::Retry}, {B::Ignore, Answer::Ignore}}};
    case Buttons::YesNoCancel:
        return {{{B::Yes, Answer::Yes}, {B::No, Answer::No}, {B::Cancel, Answer::Cancel}}};
    case Buttons::YesNo:
        return {{{B::Yes, Answer::Yes}, {B::No, Answer::No}}};
    case Buttons::RetryCancel:
        return {{{B::Retry, Answer::Retry}, {B::Cancel, Answer::Cancel}}};
    }
    // A value outside the cases still gets a lone Ok, so a set is never empty, which the fallback
    // at the end of message relies on.
    return {{{B::Ok, Answer::Ok}}};
}

QMessageBox::Icon IconOf(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// An empty title falls back to the application's display name.
QString TitleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

} // namespace

QString DisplayText(const QString& text) {
    QString out = text;
    // CR LF goes first, so "a\r\nb" becomes "a\nb"; replacing the lone CR first would give
    // "a\n\nb".
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString QtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|'))) {
        return filter;
    }
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken as label/pattern pairs, so a trailing label without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        // Semicolons between patterns become spaces: "Images|*.png;*.jpg" gives "Images (*.png
        // *.jpg)", the pattern being added to a label with no '(' of its own.
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        if (!label.contains(QLatin1Char('('))) {
            label += QStringLiteral(" (") + pattern + QLatin1Char(')');
        }
        filters << label;
    }
    return filters.join(QStringLiteral(";;"));
}

Answer QtPrompter::message(const MessageRequest& request) {
    QMessageBox box(IconOf(request.icon), TitleOr(request.title), DisplayText(request.text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    const ButtonSet set = ButtonsOf(request.buttons);
    for (const auto& [button, answer] : set.buttons) {
        box.addButton(button);
    }
    // defaultButton counts from 1: for YesNoCancel, 2 makes No the default, and any value outside
    // 1 to the set's size sets no default.
    const auto defaultIndex = static_cast<size_t>(request.defaultButton - 1);
    if (defaultIndex < set.buttons.size()) {
        box.setDefaultButton(set.buttons[defaultIndex].first);
    }
    // With only standard buttons, exec returns the StandardButton that was clicked.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : set.buttons) {
        if (button == clicked) {
            return answer;
        }
    }
    // The close box answers as Cancel where there is one, otherwise as the only button.
    for (const auto& [button, answer] : set.buttons) {
        if (answer == Answer::Cancel) {
            return answer;
        }
    }
    // No Cancel in the set: a close answers as the last button, No for YesNo.
    return set.buttons.back().second;
}

QString QtPrompter::input(const QString& prompt, const QString& title, const QString& defaultText) {
    return ask(prompt, title, defaultText, false);
}

QString QtPrompter::fileTextInput(const QString& prompt, const QString& title,
                                  const QString& defaultText) {
    return ask(prompt, title, defaultText, true);
}

QString QtPrompter::ask(const QString& prompt, const QString& title, const QString& defaultText,
                        bool fileText) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(TitleOr(title));
    dialog.setLabelText(DisplayText(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    // The box is set up before the default text goes in, so a long default text meets the lifted
    // length limit rather than being cut at Qt's default one.
    if (auto* box = dialog.findChild<QLineEdit*>()) {
        if (fileText) {
            KeepFileText(*box);
        } else {
            TakeWholeText(*box);
        }
    }
    dialog.setTextValue(defaultText);
    // A cancelled dialog gives an empty string, as an accepted empty text does.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString QtPrompter::openFile(const FileDialogRequest& request) {
    // Qt's own dialog, whose texts follow the program's language rather than the desktop's.
    return remember(QFileDialog::getOpenFileName(
        QApplication::activeWindow(), request.title, DialogStartPath(request, lastFolder_),
        QtFileFilter(request.filter), nullptr, QFileDialog::DontUseNativeDialog));
}

QString QtPrompter::saveFile(const FileDialogRequest& request) {
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (!request.confirmOverwrite) {
        options |= QFileDialog::DontConfirmOverwrite;
    }
    const QString given = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), request.title, DialogStartPath(request, lastFolder_),
        QtFileFilter(request.filter), nullptr, options);
    // remember may give a different spelling of the name than the dialog returned.
    const QString chosen = remember(given);
    // The dialog asks before replacing only a file it found under the name it read; a file whose
    // name it reads its own way is asked about here, in the dialog's own words.
    if (request.confirmOverwrite && chosen != given && PathExists(chosen)) {
        const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(chosen).fileName());
        if (QMessageBox::warning(QApplication::activeWindow(), request.title, question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) != QMessageBox::Yes) {
            // Refusing to replace gives an empty name, as a cancelled dialog does.
            return {};
        }
    }
    return chosen;
}

QString QtPrompter::remember(const QString& given) {
    // The dialog reads a name that is not UTF-8 its own way, as no file's name.
    const QString chosen = ExistingSpelling(given);
    // A cancelled dialog leaves the last folder as it was.
    if (!chosen.isEmpty()) {
        lastFolder_ = QFileInfo(chosen).absolutePath();
    }
    return chosen;
}

void QtPrompter::beep() {
    QApplication::beep();
}

void InstallOnScreenPrompter() {
    // Static, so the prompter outlives every call that reaches it through the installed pointer.
    static QtPrompter onScreen;
    SetOnScreenPrompter(&onScreen);
}

} // namespace platform
