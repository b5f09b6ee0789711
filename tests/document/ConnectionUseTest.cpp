// The watch over a connection that a statement holds: the windows' events taken from within the
// progress handler of a long statement, and rows written by a thread of its own, hold it; a
// statement that the windows' thread runs meanwhile is counted, and a read asked for meanwhile
// waits for the end of the statements.

#include "document/ConnectionUse.h"

#include "../support/EventsFeedback.h"
#include "WorkTableFixture.h"
#include "document/QueryEvents.h"

#include <QCoreApplication>
#include <thread>

namespace {

using testing_support::EventsFeedback;

constexpr const char* kLongStatement =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
    "SELECT SUM(i) FROM n";

class ConnectionUseTest : public testing_support::WorkTableTest {};

TEST_F(ConnectionUseTest, AStatementRunFromTheEventsOfALongOneIsCountedAndAReadWaitsForItsEnd) {
    SQLite::Database& db = document::WorkDb();
    EventsFeedback feedback;
    int rounds = 0;
    bool heldInEvents = true;
    bool read = false;
    QObject reader;
    feedback.events = [&] {
        heldInEvents = heldInEvents && document::ConnectionHeld(db);
        if (rounds++ == 0) {
            document::WhenConnectionFree(db, &reader, [&read] { read = true; });
            db.execAndGet("SELECT COUNT(*) FROM DOVAZOV"); // against the rule
        }
    };
    const long long before = document::UsesWhileHeld(db);
    {
        const document::QueryEvents events(db);
        db.execAndGet(kLongStatement);
        EXPECT_FALSE(document::ConnectionHeld(db));
        QCoreApplication::processEvents();
        EXPECT_FALSE(read) << "read before the end of the statements";
    }
    EXPECT_GT(rounds, 0) << "the statement let no event run";
    EXPECT_TRUE(heldInEvents);
    EXPECT_GT(document::UsesWhileHeld(db), before);
    QCoreApplication::processEvents();
    EXPECT_TRUE(read);
}

TEST_F(ConnectionUseTest, WhileLentOnlyTheStatementsOfTheLendingThreadAreCounted) {
    SQLite::Database& db = document::WorkDb();
    const long long before = document::UsesWhileHeld(db);
    {
        const document::ConnectionLent lent(db);
        EXPECT_TRUE(document::ConnectionHeld(db));
        std::thread writer([&db] { db.exec("INSERT INTO DOVAZOV (PERIOD) VALUES (1)"); });
        writer.join();
        EXPECT_EQ(document::UsesWhileHeld(db) - before, 0);
        db.execAndGet("SELECT COUNT(*) FROM DOVAZOV");
        EXPECT_EQ(document::UsesWhileHeld(db) - before, 1);
    }
    EXPECT_FALSE(document::ConnectionHeld(db));
    db.execAndGet("SELECT COUNT(*) FROM DOVAZOV");
    EXPECT_EQ(document::UsesWhileHeld(db) - before, 1);
}

} // namespace
