#pragma once

namespace SQLite {
class Database;
}

namespace document {

// Limits and settings of a connection that reads a database file which may come from anywhere:
// no value (text, blob or record) above `maxValueBytes`, no function with side effects run from
// the file's own schema (views, triggers), no write that could damage it, and early detection of
// damage. They hold for every database attached to the connection too.
void HardenForOutsideFile(SQLite::Database& db, int maxValueBytes);

} // namespace document
