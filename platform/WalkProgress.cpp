#include "platform/WalkProgress.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kStep = 10;

// The first row at which the integer percentage of `total` rows done reaches `percent`.
std::ptrdiff_t FirstRowAt(int percent, std::ptrdiff_t total) {
    return (static_cast<std::ptrdiff_t>(percent) * total + 99) / 100;
}

} // namespace

WalkWindow::WalkWindow(const QString& text, WalkCancel cancel) {
    ShowProgress(true);
    if (cancel == WalkCancel::kOffered) {
        ShowCancellableMessage(text);
    } else {
        ShowBusyMessage(text);
    }
    CurrentFeedback().keepWindowsDrawn();
}

bool WalkWindow::finishing() const {
    return BeginFinishing();
}

WalkProgress::WalkProgress(std::ptrdiff_t total, bool looks)
    : total_(std::max<std::ptrdiff_t>(total, 1)), looks_(looks) {}

bool WalkProgress::advance(std::ptrdiff_t done) {
    const auto percent = static_cast<int>(std::min(done, total_) * 100 / total_);
    for (int step = lastStep_ + kStep; step <= percent; step += kStep) {
        // A small walk jumps over the multiples that no row's percentage equals.
        if (FirstRowAt(step, total_) * 100 / total_ == step) {
            SetProgress(step);
        }
        lastStep_ = step;
    }
    next_ = done + kRowsPerLook;
    if (lastStep_ + kStep <= 100) {
        next_ = std::min(next_, FirstRowAt(lastStep_ + kStep, total_));
    }
    if (!looks_) {
        return true;
    }
    // The last row lets them run too: what the command does after its walk starts afresh.
    return done < total_ ? looksAtWindow_.look() : looksAtWindow_.lookNow();
}

bool WalkLooks::lookNow() {
    looked_ = true;
    sinceLook_.start();
    return !CancelRequested();
}

} // namespace platform
