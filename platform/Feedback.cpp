/*
 * Passes the program's feedback calls on to the installed Feedback, or to a silent one when none
 * is installed. SetProgress clamps its value first, and the guard classes call the feedback in
 * their constructors and destructors.
 */
#include "platform/Feedback.h"

#include <cmath>

namespace platform {

namespace {

// Only the pure virtual members are overridden; the rest keep the base defaults, so
// cancelRequested gives false and beginFinishing gives true.
class SilentFeedback final : public Feedback {
public:
    void showMessage(const QString&) override {}
    void closeMessage() override {}
    void setProgressVisible(bool) override {}
    void setProgressValue(int) override {}
};

Feedback*& Installed() {
    static Feedback* installed = nullptr;
    return installed;
}

} // namespace

Feedback& CurrentFeedback() {
    static SilentFeedback silent;
    // Checked at every call, so SetFeedback(nullptr) brings back the silent feedback.
    return Installed() != nullptr ? *Installed() : silent;
}

void SetFeedback(Feedback* feedback) {
    Installed() = feedback;
}

void AfficheMessage(const QString& text) {
    CurrentFeedback().showMessage(text);
}

void FermeMessage() {
    CurrentFeedback().closeMessage();
}

void ShowCancellableMessage(const QString& text) {
    CurrentFeedback().showCancellableMessage(text);
}

bool CancelRequested() {
    return CurrentFeedback().cancelRequested();
}

void ShowBusyMessage(const QString& text) {
    CurrentFeedback().showBusyMessage(text);
}

bool BeginFinishing() {
    return CurrentFeedback().beginFinishing();
}

void SetProgress(double value) {
    // NaN and negatives become 0 and values above 100 become 100; then floor, so 42.9 shows 42.
    if (std::isnan(value) || value < 0) {
        value = 0;
    }
    if (value > 100) {
        value = 100;
    }
    CurrentFeedback().setProgressValue(static_cast<int>(std::floor(value)));
}

void ShowProgress(bool visible) {
    CurrentFeedback().setProgressVisible(visible);
}

WindowsPicture::WindowsPicture() {
    CurrentFeedback().takeWindowsPicture();
}

WindowsPicture::~WindowsPicture() {
    CurrentFeedback().forgetWindowsPicture();
}

// Runs even when no message or progress bar was shown.
FeedbackGuard::~FeedbackGuard() {
    FermeMessage();
    ShowProgress(false);
}

} // namespace platform
