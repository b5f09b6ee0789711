#pragma once

// Who may use a connection while a statement on it lets the windows take their events. The engine
// forbids a progress handler to use its own connection, and a thread that writes on the caller's
// connection owns it until it is done: while the windows take their events from within the
// progress handler of a statement (StatementEvents), or while such a thread writes
// (ConnectionLent), the windows' thread runs no statement on the connection. A window that must
// repaint meanwhile draws what it holds (ConnectionHeld) and reads again once the statements are
// over (WhenConnectionFree).
//
// The rule is watched: the windows' thread using a held connection, wherever from, is counted
// (UsesWhileHeld) and told once in the program's log.
//
// For the windows' thread only, except where said.

#include <QObject>
#include <SQLiteCpp/SQLiteCpp.h>
#include <functional>
#include <thread>

struct sqlite3;

namespace document {

// Whether the windows' thread must leave the connection alone now.
bool ConnectionHeld(const SQLite::Database& db);

// Runs `read` once, at the first round of events after the statements that hold the connection
// now are over; at the next round when it is free now. Not run when `context` is gone by then.
void WhenConnectionFree(const SQLite::Database& db, QObject* context, std::function<void()> read);

// How often the windows' thread used the connection while it was held, since the program began:
// each engine step it ran from within a progress handler, each statement it started while a
// thread of its own wrote. 0 while the rule is kept.
long long UsesWhileHeld(const SQLite::Database& db);

// While it lives, the statements of `db` call `handler` every `steps` engine steps, as
// sqlite3_progress_handler does; a handler that lets the windows take their events does so
// through takeEvents. When it ends, the reads asked for meanwhile are run at the next events.
class StatementEvents {
public:
    using Handler = int (*)(void*);
    StatementEvents(SQLite::Database& db, int steps, Handler handler, void* argument);
    ~StatementEvents();
    StatementEvents(const StatementEvents&) = delete;
    StatementEvents& operator=(const StatementEvents&) = delete;

    // Runs `events`, which lets the windows take their events, from within the handler: the
    // connection is held meanwhile.
    template <typename Events> void takeEvents(Events&& events) {
        const Held held(*this);
        events();
    }

private:
    // Holds the connection and watches it, then puts the handler back.
    class Held {
    public:
        explicit Held(StatementEvents& events);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        StatementEvents& events_;
    };

    sqlite3* db_;
    int steps_;
    Handler handler_;
    void* argument_;
};

// While it lives, a thread of its own writes on `db` for the thread that made it (the caller
// leaves the connection alone meanwhile): the connection is held. The writing thread may step
// statements; a statement of the thread that made it counts against the rule.
class ConnectionLent {
public:
    explicit ConnectionLent(SQLite::Database& db);
    ~ConnectionLent();
    ConnectionLent(const ConnectionLent&) = delete;
    ConnectionLent& operator=(const ConnectionLent&) = delete;

private:
    static int OnStatement(unsigned type, void* lent, void* statement, void* sql);

    sqlite3* db_;
    std::thread::id lender_ = std::this_thread::get_id();
};

} // namespace document
