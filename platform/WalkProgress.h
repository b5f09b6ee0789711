#pragma once

// What a long command shows while it runs: the progress bar, moved at each new multiple of 10 % of
// its rows (or bytes), and the wait window, with a Cancel button where the command can leave
// everything as it was, which takes its events every twentieth of a second so that the windows
// stay drawn. While that window is up it is modal: no other command starts, the other windows keep
// the look they had and take no input, and every click or key made meanwhile is dropped, up to
// and with its closing. Once a command can no longer be stopped (its commit, its flush), its
// Cancel is disabled and the window says that the command is finishing.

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

// Whether the wait window of a long command offers a Cancel.
enum class WalkCancel { kOffered, kNone };

// The progress bar and the wait window with `text` (and its Cancel when offered) while it lives;
// both closed on every exit path. The other windows keep the look they have when it is made:
// make it before the command changes what they show.
class WalkWindow {
public:
    explicit WalkWindow(const QString& text, WalkCancel cancel = WalkCancel::kOffered);

    // The command can no longer be stopped (BeginFinishing): false when Cancel was pressed before,
    // and the command then stops and keeps nothing.
    [[nodiscard]] bool finishing() const;

private:
    FeedbackGuard feedback_;
};

// The looks at the wait window of long work that moves its progress bar by itself: lets the
// window take its events at the first look and whenever kWalkEventsMs have passed since the
// last. False once the user pressed Cancel.
class WalkLooks {
public:
    bool look() {
        if (looked_ && sinceLook_.elapsed() < kWalkEventsMs) {
            return true;
        }
        return lookNow();
    }
    // Lets the events run now, whenever the last look was.
    bool lookNow();

private:
    bool looked_ = false;
    QElapsedTimer sinceLook_;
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
    // nothing. Lets the events run as well under a wait window without Cancel.
    bool reached(std::ptrdiff_t done) { return done < next_ || advance(done); }

private:
    bool advance(std::ptrdiff_t done);

    std::ptrdiff_t total_;
    bool looks_;
    std::ptrdiff_t next_ = 1; // the first row done at which advance has something to do
    int lastStep_ = 0;        // the last multiple of 10 passed
    WalkLooks looksAtWindow_;
};

} // namespace platform
