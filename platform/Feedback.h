#pragma once

#include <QString>

namespace platform {

// How long work shows itself: the modeless wait window with a text, and the main window's
// progress bar. The main window provides the on-screen one; tests install a recording one.
class Feedback {
public:
    virtual ~Feedback() = default;
    virtual void showMessage(const QString& text) = 0; // show or update the wait window
    virtual void closeMessage() = 0;
    virtual void setProgressVisible(bool visible) = 0;
    virtual void setProgressValue(int value) = 0; // 0..100

    // The wait window of work the user may stop: the text and a Cancel button. It stays until
    // closeMessage, and nothing else can be started from the windows meanwhile.
    virtual void showCancellableMessage(const QString& text) { showMessage(text); }
    // Whether the user asked to stop the work shown by showCancellableMessage. Lets the pending
    // paint and input events of the wait window run first, so the work polls it only every tenth
    // of a second or so. False while no such window is shown.
    virtual bool cancelRequested() { return false; }

    // The wait window of long work that cannot be stopped: modal like the one above, without a
    // Cancel. cancelRequested lets its pending events run too, and answers false.
    virtual void showBusyMessage(const QString& text) { showMessage(text); }
    // The work can no longer be stopped: a last look at Cancel, then the Cancel is disabled and
    // the wait window says the work is finishing. False when Cancel was pressed before: the work
    // then stops and keeps nothing.
    virtual bool beginFinishing() { return !cancelRequested(); }
    // While the modal wait window is up, the other windows keep the look they have now: called
    // once the wait window is shown, before the work uses the document they show.
    virtual void keepWindowsDrawn() {}
    // For work that shows its wait window only once it proves long, from within the engine's
    // progress handler where drawing the windows may not read the document: takes now the
    // picture of the other windows, which the next wait window that holds them keeps drawn, until
    // forgetWindowsPicture.
    virtual void takeWindowsPicture() {}
    virtual void forgetWindowsPicture() {}
};

// The feedback in use; a silent one until a window or test installs its own (not owned).
Feedback& CurrentFeedback();
void SetFeedback(Feedback* feedback);

// The wait window with a text, and its closing.
void AfficheMessage(const QString& text);
void FermeMessage();
// The wait window of work the user may stop, and whether its Cancel was pressed: the interface of
// long work that may be stopped, with no window in sight.
void ShowCancellableMessage(const QString& text);
bool CancelRequested();
// The wait window of long work without a Cancel, which lets its events run at each
// CancelRequested.
void ShowBusyMessage(const QString& text);
// The last phase of work shown with a Cancel begins (Feedback::beginFinishing).
bool BeginFinishing();
// Sets the progress bar to `value` clamped to 0..100, integer part.
void SetProgress(double value);
void ShowProgress(bool visible);

// While it lives, a wait window shown later keeps the other windows drawn as they look when it
// was made (Feedback::takeWindowsPicture): made before the work starts to use the document.
class WindowsPicture {
public:
    WindowsPicture();
    ~WindowsPicture();
    WindowsPicture(const WindowsPicture&) = delete;
    WindowsPicture& operator=(const WindowsPicture&) = delete;
};

// Closes the wait window and hides the progress bar when it goes out of scope, on every exit path.
class FeedbackGuard {
public:
    FeedbackGuard() = default;
    ~FeedbackGuard();
    FeedbackGuard(const FeedbackGuard&) = delete;
    FeedbackGuard& operator=(const FeedbackGuard&) = delete;
};

} // namespace platform
