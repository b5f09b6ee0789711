#include "document/QueryEvents.h"

namespace document {

namespace {

// Engine steps between two looks at the clock: a step costs nanoseconds to microseconds.
constexpr int kStepsPerLook = 1000;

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

} // namespace document
