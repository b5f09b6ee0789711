#pragma once

#include "document/ConnectionUse.h"
#include "platform/WalkProgress.h"

#include <SQLiteCpp/SQLiteCpp.h>

namespace document {

// While it lives, a statement of `db` that runs long before it returns (a delete of every row, the
// sort of the grid's rows) lets the wait window take its events every kWalkEventsMs, as a walk
// does between its blocks. Offers no Cancel: for work that cannot be stopped. The windows leave
// the connection alone while they take those events (StatementEvents).
class QueryEvents {
public:
    explicit QueryEvents(SQLite::Database& db);
    QueryEvents(const QueryEvents&) = delete;
    QueryEvents& operator=(const QueryEvents&) = delete;

private:
    static int OnProgress(void* events);

    platform::WalkLooks looks_;
    StatementEvents events_; // last: the handler goes before the looks
};

// While it lives, the engine sorts the rows of `db` in small runs that it merges step by step,
// so that the rounds of events of a QueryEvents reach the sort too: with the whole cache for one
// run it sorts a million rows in a single step, half a second without events.
class SmallSortRuns {
public:
    explicit SmallSortRuns(SQLite::Database& db);
    ~SmallSortRuns();
    SmallSortRuns(const SmallSortRuns&) = delete;
    SmallSortRuns& operator=(const SmallSortRuns&) = delete;

private:
    SQLite::Database& db_;
    int cacheSize_; // PRAGMA cache_size before, put back after
};

} // namespace document
