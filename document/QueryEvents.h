#pragma once

#include "platform/WalkProgress.h"

#include <SQLiteCpp/SQLiteCpp.h>

struct sqlite3;

namespace document {

// While it lives, a statement of `db` that runs long before it returns (a delete of every row, the
// sort of the grid's rows) lets the wait window take its events every kWalkEventsMs, as a walk
// does between its blocks. Offers no Cancel: for work that cannot be stopped.
class QueryEvents {
public:
    explicit QueryEvents(SQLite::Database& db);
    ~QueryEvents();
    QueryEvents(const QueryEvents&) = delete;
    QueryEvents& operator=(const QueryEvents&) = delete;

private:
    static int OnProgress(void* events);

    sqlite3* db_;
    platform::WalkLooks looks_;
    bool looking_ = false;
};

} // namespace document
