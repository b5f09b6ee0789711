#pragma once

// What a command that walks the rows of a document shows while it runs: the progress bar, moved
// at each new multiple of 10 % of the rows, and the wait window with its Cancel button, which
// takes its events every twentieth of a second so that the windows stay drawn. While that window
// is up it is modal: no other command starts, the grid takes no edit, and a click made meanwhile
// is dropped when it closes.

#include "platform/Feedback.h"

#include <QElapsedTimer>
#include <QString>
#include <cstddef>

namespace platform {

// The time between two rounds of the wait window's events during a walk. A quarter of the fifth
// of a second in which a window still feels alive, so that a block of rows slowed down by a busy
// machine still fits in the rest; a round with nothing to do costs microseconds.
inline constexpr qint64 kWalkEventsMs = 50;
// Rows between two looks at the clock, for a walk that reports every row: a look costs a few tens
// of nanoseconds, a row a microsecond or more.
inline constexpr std::ptrdiff_t kRowsPerLook = 256;

// The progress bar and the wait window with `text` and its Cancel while it lives; both closed on
// every exit path.
class WalkWindow {
public:
    explicit WalkWindow(const QString& text);

private:
    FeedbackGuard feedback_;
};

// The progress of a walk over `total` rows. With `looks`, the walk lets the wait window take its
// events and looks at its Cancel; without, it only moves the progress bar.
class WalkProgress {
public:
    explicit WalkProgress(std::ptrdiff_t total, bool looks = true);

    // `done` rows of the total are done, never fewer than at the last call. Passes SetProgress
    // every multiple of 10 that the integer percentage of a row done since the last call equals
    // (never 0), and lets the events run at the first call, whenever kWalkEventsMs have passed,
    // and at the last row. False once the user pressed Cancel: the walk then stops and keeps
    // nothing.
    bool reached(std::ptrdiff_t done) { return done < next_ || advance(done); }

private:
    bool advance(std::ptrdiff_t done);

    std::ptrdiff_t total_;
    bool looks_;
    std::ptrdiff_t next_ = 1; // the first row done at which advance has something to do
    int lastStep_ = 0;        // the last multiple of 10 passed
    bool looked_ = false;
    QElapsedTimer sinceLook_;
};

} // namespace platform
