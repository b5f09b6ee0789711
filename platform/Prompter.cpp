/*
 * Sends every question to one prompter. A prompter installed by a test comes first; otherwise the
 * on-screen one answers, and that falls back to a headless prompter, which prints the question to
 * standard error and picks an answer without waiting. Both pointers live in function-local
 * statics, and the short forms such as MsgBox and InputBox only build the request and forward it
 * to CurrentPrompter.
 */
#include "platform/Prompter.h"

#include "platform/ProgramSettings.h"

#include <cstdio>

namespace platform {

namespace {

// The answer of a program without windows: the button that leaves things as they are.
class HeadlessPrompter final : public Prompter {
public:
    // The answer depends only on the button set: Ok alone gives Ok, YesNo gives No,
    // AbortRetryIgnore gives Abort, and every set with a Cancel button gives Cancel.
    Answer message(const MessageRequest& request) override {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        switch (request.buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::AbortRetryIgnore:
            return Answer::Abort;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel:
        case Buttons::RetryCancel:
            return Answer::Cancel;
        }
        // Reached only by a Buttons value outside the listed enumerators.
        return Answer::Cancel;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    void beep() override {}
};

// A function-local static exists from its first call, whatever order other files' statics are set
// up in.
Prompter*& Installed() {
    static Prompter* installed = nullptr;
    return installed;
}

Prompter& Headless() {
    static HeadlessPrompter headless;
    return headless;
}

Prompter*& OnScreen() {
    // Starts at the headless prompter, and SetOnScreenPrompter maps nullptr back to it, so this
    // pointer is never null.
    static Prompter* onScreen = &Headless();
    return onScreen;
}

} // namespace

Prompter& CurrentPrompter() {
    Prompter* installed = Installed();
    return installed != nullptr ? *installed : *OnScreen();
}

Prompter& OnScreenPrompter() {
    return *OnScreen();
}

void SetOnScreenPrompter(Prompter* prompter) {
    OnScreen() = prompter != nullptr ? prompter : &Headless();
}

void SetPrompter(Prompter* prompter) {
    Installed() = prompter;
}

Prompter* InstalledPrompter() {
    return Installed();
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, int defaultButton,
              const QString& title) {
    return CurrentPrompter().message({text, buttons, icon, defaultButton, title});
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return CurrentPrompter().input(prompt, title, defaultText);
}

QString FileTextInputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    return CurrentPrompter().fileTextInput(prompt, title, defaultText);
}

void Beep() {
    CurrentPrompter().beep();
}

void BeepUnlessSilent() {
    // Zero means sound; any other value silences.
    if (Settings().Silence == 0) {
        Beep();
    }
}

} // namespace platform
