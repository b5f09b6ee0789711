#include "document/QueryEvents.h"

#include <sqlite3.h>

namespace document {

namespace {

// Engine steps between two looks at the clock: a step costs nanoseconds to microseconds.
constexpr int kStepsPerLook = 1000;

} // namespace

QueryEvents::QueryEvents(SQLite::Database& db) : db_(db.getHandle()) {
    sqlite3_progress_handler(db_, kStepsPerLook, OnProgress, this);
}

QueryEvents::~QueryEvents() {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int QueryEvents::OnProgress(void* events) {
    auto* self = static_cast<QueryEvents*>(events);
    // The events may run a statement of their own on the connection: it goes on without a
    // second round of events.
    if (self->looking_) {
        return 0;
    }
    self->looking_ = true;
    try {
        self->looks_.look();
    } catch (...) {
        // Nothing may cross the engine's frames; the statement goes on.
    }
    self->looking_ = false;
    return 0; // never stops the statement
}

} // namespace document
