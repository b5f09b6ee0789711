#pragma once

#include "platform/Feedback.h"

#include <QCoreApplication>
#include <functional>

namespace testing_support {

// A wait window whose Cancel is never pressed and whose rounds of events run `events` (by default
// the pending events of the windows' thread). Installed while it lives.
class EventsFeedback final : public platform::Feedback {
public:
    EventsFeedback() { platform::SetFeedback(this); }
    ~EventsFeedback() override { platform::SetFeedback(nullptr); }
    EventsFeedback(const EventsFeedback&) = delete;
    EventsFeedback& operator=(const EventsFeedback&) = delete;

    void showMessage(const QString&) override {}
    void closeMessage() override {}
    void setProgressVisible(bool) override {}
    void setProgressValue(int) override {}
    bool cancelRequested() override {
        events();
        return false;
    }
    std::function<void()> events = [] { QCoreApplication::processEvents(); };
};

} // namespace testing_support
