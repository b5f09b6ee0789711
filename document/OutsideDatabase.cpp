#include "document/OutsideDatabase.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

namespace document {

void HardenForOutsideFile(SQLite::Database& db, int maxValueBytes) {
    sqlite3* handle = db.getHandle();
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // With cell_size_check on, SQLite checks each page as it reads it and reports a damaged one as
    // corruption.
    db.exec("PRAGMA cell_size_check = ON");
}

} // namespace document
