#include "document/ConnectionUse.h"

#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>
#include <map>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace document {

namespace {

// What is known of the use of one connection.
struct Use {
    int scopes = 0; // StatementEvents and ConnectionLent alive
    int held = 0;   // rounds of events within a handler, and lendings, under way
    long long usesWhileHeld = 0;
    // Reads that wait for the end of the scopes.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> reads;
};

// By connection; read and written by the windows' thread only.
std::map<const sqlite3*, Use>& Uses() {
    static std::map<const sqlite3*, Use> uses;
    return uses;
}

Use& UseOf(const sqlite3* db) {
    return Uses()[db];
}

void RunAtNextEvents(const QPointer<QObject>& context, std::function<void()> read) {
    if (context) {
        QMetaObject::invokeMethod(context.data(), std::move(read), Qt::QueuedConnection);
    }
}

void EndScope(const sqlite3* db) {
    Use& use = UseOf(db);
    if (--use.scopes > 0) {
        return;
    }
    auto reads = std::exchange(use.reads, {});
    if (use.usesWhileHeld == 0) {
        Uses().erase(db); // nothing left to know of it
    }
    for (auto& [context, read] : reads) {
        RunAtNextEvents(context, std::move(read));
    }
}

void Broken(Use& use) {
    if (use.usesWhileHeld++ == 0) {
        qWarning("The windows' thread used a connection while a statement held it.");
    }
}

// The progress handler while the windows take their events within a statement: any step is one
// of a statement that the windows' thread runs on the connection.
int OnStepWhileHeld(void* use) {
    Broken(*static_cast<Use*>(use));
    return 0; // stopping it would roll back the transaction of the statement it interrupts
}

} // namespace

bool ConnectionHeld(const SQLite::Database& db) {
    const auto use = Uses().find(db.getHandle());
    return use != Uses().end() && use->second.held > 0;
}

void WhenConnectionFree(const SQLite::Database& db, QObject* context, std::function<void()> read) {
    if (!ConnectionHeld(db)) {
        RunAtNextEvents(context, std::move(read));
        return;
    }
    UseOf(db.getHandle()).reads.emplace_back(context, std::move(read));
}

long long UsesWhileHeld(const SQLite::Database& db) {
    const auto use = Uses().find(db.getHandle());
    return use != Uses().end() ? use->second.usesWhileHeld : 0;
}

StatementEvents::StatementEvents(SQLite::Database& db, int steps, Handler handler, void* argument)
    : db_(db.getHandle()), steps_(steps), handler_(handler), argument_(argument) {
    ++UseOf(db_).scopes;
    sqlite3_progress_handler(db_, steps_, handler_, argument_);
}

StatementEvents::~StatementEvents() {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    EndScope(db_);
}

StatementEvents::Held::Held(StatementEvents& events) : events_(events) {
    Use& use = UseOf(events_.db_);
    ++use.held;
    // Every step of a statement run meanwhile calls the watch; the statement suspended in the
    // handler takes up its own handler again when this ends.
    sqlite3_progress_handler(events_.db_, 1, OnStepWhileHeld, &use);
}

StatementEvents::Held::~Held() {
    sqlite3_progress_handler(events_.db_, events_.steps_, events_.handler_, events_.argument_);
    --UseOf(events_.db_).held;
}

ConnectionLent::ConnectionLent(SQLite::Database& db) : db_(db.getHandle()) {
    Use& use = UseOf(db_);
    ++use.scopes;
    ++use.held;
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &ConnectionLent::OnStatement, this);
}

ConnectionLent::~ConnectionLent() {
    sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    --UseOf(db_).held;
    EndScope(db_);
}

// Called on the thread that starts a statement: the writing thread's own go on.
int ConnectionLent::OnStatement(unsigned /*type*/, void* lent, void* /*statement*/, void* /*sql*/) {
    const auto* self = static_cast<const ConnectionLent*>(lent);
    if (std::this_thread::get_id() == self->lender_) {
        Broken(UseOf(self->db_));
    }
    return 0;
}

} // namespace document
