#include "platform/FinishWithEvents.h"

#include "platform/Feedback.h"
#include "platform/WalkProgress.h"

#include <chrono>
#include <future>

namespace platform {

bool FinishWithEvents(const std::function<void()>& finish) {
    // From here the replacement cannot be undone: Cancel is disabled and the window says so.
    if (!BeginFinishing()) {
        return false;
    }
    std::future<void> done = std::async(std::launch::async, finish);
    while (done.wait_for(std::chrono::milliseconds(kWalkEventsMs)) != std::future_status::ready) {
        // Only for the events: what was started is finished whatever the answer.
        static_cast<void>(CancelRequested());
    }
    done.get();
    return true;
}

} // namespace platform
