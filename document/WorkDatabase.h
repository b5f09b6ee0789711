#pragma once

#include "common/AppError.h"
#include "document/RunFolderLock.h"

#include <QString>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <exception>
#include <memory>
#include <optional>

namespace document {

// The working database "dovazov_tmp.mdb" of one run with the table DOVAZOV, in a folder of its
// own: made exclusively under a random name with access for its owner only (0700), so that no
// other user can read the records, plant a file in its place or share it, and two copies of the
// program never meet. The run holds the folder's lock (RunFolderLock) for the object's life. The
// database is closed and the folder removed when the object ends.
class WorkDatabase {
public:
    // Makes the folder inside `parent` and the database with its table in it. Error 75, naming
    // the folder and the system's reason, when the folder cannot be made.
    explicit WorkDatabase(const QString& parent);
    WorkDatabase(const WorkDatabase&) = delete;
    WorkDatabase& operator=(const WorkDatabase&) = delete;

    QString folder() const { return folder_.path(); }
    const QString& path() const { return path_; }
    SQLite::Database& db() { return db_; }

private:
    QTemporaryDir folder_; // declared first: removed only after the database is closed
    QString path_;
    RunFolderLock lock_;
    SQLite::Database db_;
};

// The working state of the run, open until the program ends.
struct WorkState {
    QString WorkingDir; // the working-folder setting as read, the one the preferences show
    QString WorkDbPath; // inside the run's private folder
    std::unique_ptr<WorkDatabase> WorkDb;
};

WorkState& Work();
// The open working database; error 91 when none was created.
SQLite::Database& WorkDb();
// The run's private folder, where the working database and the help pages live; empty while no
// working database was created.
QString WorkFolder();

// The database path for a folder: the folder, a separator unless it ends with one, and
// "dovazov_tmp.mdb"; the file name alone for an empty folder.
QString WorkDbPathFor(const QString& folder);

// Replaces the working database by a new, empty one in a private folder made inside `parent`;
// the previous one is closed and its folder removed, and so are the folders in `parent` of runs
// that ended without removing theirs (RemoveAbandonedWorkFolders). WorkingDir becomes `workingDir`,
// by default `parent`.
void CreateWorkDatabase(const QString& parent);
void CreateWorkDatabase(const QString& parent, const QString& workingDir);
// Creates the table DOVAZOV and its index "PERIOD" in the working database.
void CreateWorkTable();
// The two statements CreateWorkTable runs, without the closing semicolon.
extern const char* const kCreateWorkTableSql;
extern const char* const kCreatePeriodIndexSql;

// A failure of the working database that comes from the disk under the working folder (the
// engine's "database or disk is full" or an input/output error) as error 61 or 57 naming the
// folder and saying what is wrong with it, so that neither the user's file nor the command is
// blamed; nothing for any other failure. Every step that writes into the working table (the
// reader, the imports, the batch commands) tells its failures through this.
std::optional<common::AppError> WorkFolderFault(const std::exception& error);
// Runs `write`, a step that writes into the working table, with its failures told as above.
template <typename Write> void WriteIntoWorkTable(Write&& write) {
    try {
        write();
    } catch (const SQLite::Exception& error) {
        if (auto fault = WorkFolderFault(error)) {
            throw *std::move(fault);
        }
        throw;
    }
}

// Closes the working database and removes its folder (tests; the program keeps it until it ends,
// when the same happens).
void CloseWorkDatabase();

} // namespace document
