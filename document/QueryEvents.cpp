#include "document/QueryEvents.h"

#include <string>

namespace document {

namespace {

// Engine steps between two looks at the clock: a step costs nanoseconds to microseconds.
constexpr int kStepsPerLook = 1000;

// The cache, in KiB, that bounds a sort run: a run of 2 MB is sorted in a few milliseconds.
constexpr int kSortRunKib = 2048;

} // namespace

QueryEvents::QueryEvents(SQLite::Database& db)
    : events_(db, kStepsPerLook, &QueryEvents::OnProgress, this) {}

int QueryEvents::OnProgress(void* events) {
    auto* self = static_cast<QueryEvents*>(events);
    try {
        self->events_.takeEvents([self] { self->looks_.look(); });
    } catch (...) {
        // Nothing may cross the engine's frames; the statement goes on.
    }
    return 0; // never stops the statement
}

SmallSortRuns::SmallSortRuns(SQLite::Database& db)
    : db_(db), cacheSize_(db.execAndGet("PRAGMA cache_size").getInt()) {
    db_.exec("PRAGMA cache_size = -" + std::to_string(kSortRunKib));
}

SmallSortRuns::~SmallSortRuns() {
    try {
        db_.exec("PRAGMA cache_size = " + std::to_string(cacheSize_));
    } catch (...) {
        // A pragma of the connection's own cache does not fail; nothing may leave a destructor.
    }
}

} // namespace document
