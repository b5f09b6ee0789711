#include "exchange/ExportFinish.h"

#include "platform/Feedback.h"
#include "platform/WalkProgress.h"

#include <chrono>
#include <future>

namespace exchange {

bool FinishWithEvents(const std::function<void()>& finish) {
    // From here the replacement cannot be undone: Cancel is disabled and the window says so.
    if (!platform::BeginFinishing()) {
        return false;
    }
    std::future<void> done = std::async(std::launch::async, finish);
    while (done.wait_for(std::chrono::milliseconds(platform::kWalkEventsMs)) !=
           std::future_status::ready) {
        // Only for the events: what was started is finished whatever the answer.
        static_cast<void>(platform::CancelRequested());
    }
    done.get();
    return true;
}

} // namespace exchange
