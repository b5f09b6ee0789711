#pragma once

// How long the windows go without their events while a command runs. The feedback installed here
// notes each moment the work would let the events run: the showing of the wait window with its
// Cancel (or of the one without, which takes its events too), the work's looks at that Cancel,
// and the closing of the window. Two figures: the longest
// time between two of those moments while the window is up (the walk), and the longest between
// the command's start, those moments and its end (the whole command, with what it does before
// and after its walk).

#include "platform/Feedback.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace bench {

class EventGaps final : public platform::Feedback {
public:
    EventGaps() { platform::SetFeedback(this); }
    ~EventGaps() override { platform::SetFeedback(nullptr); }
    EventGaps(const EventGaps&) = delete;
    EventGaps& operator=(const EventGaps&) = delete;

    // Brackets one run of the command.
    void start() { last_ = Clock::now(); }
    void stop() { note(false); }

    void showMessage(const QString&) override {}
    void closeMessage() override {
        if (waiting_) {
            note(true);
        }
        waiting_ = false;
    }
    void setProgressVisible(bool) override {}
    void setProgressValue(int) override {}
    void showCancellableMessage(const QString&) override {
        note(false);
        waiting_ = true;
    }
    void showBusyMessage(const QString& text) override { showCancellableMessage(text); }
    bool cancelRequested() override {
        if (waiting_) {
            note(true);
        }
        return false;
    }

    // The longest gaps of every run so far, in milliseconds, as the benchmark's counters; no walk
    // figure when the command showed no wait window.
    void report(benchmark::State& state) const {
        state.counters["command_gap_ms"] = commandMs_;
        if (walkMs_ >= 0.0) {
            state.counters["walk_gap_ms"] = walkMs_;
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    // A moment at which events run; `inWalk` when the wait window was up since the last one.
    void note(bool inWalk) {
        const Clock::time_point now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
        commandMs_ = std::max(commandMs_, ms);
        if (inWalk) {
            walkMs_ = std::max(walkMs_, ms);
        }
        last_ = now;
    }

    Clock::time_point last_ = Clock::now();
    double commandMs_ = 0.0;
    double walkMs_ = -1.0;
    bool waiting_ = false;
};

} // namespace bench
