#pragma once

#include "platform/Feedback.h"

namespace testing_support {

// A user who presses the wait window's Cancel as soon as the work looks at it. Installed while
// it lives.
class CancellingFeedback final : public platform::Feedback {
public:
    CancellingFeedback() { platform::SetFeedback(this); }
    ~CancellingFeedback() override { platform::SetFeedback(nullptr); }
    CancellingFeedback(const CancellingFeedback&) = delete;
    CancellingFeedback& operator=(const CancellingFeedback&) = delete;

    void showMessage(const QString&) override { messageShown = true; }
    void closeMessage() override { messageShown = false; }
    void setProgressVisible(bool) override {}
    void setProgressValue(int) override {}
    bool cancelRequested() override { return true; }
    bool messageShown = false;
};

} // namespace testing_support
