#pragma once

#include <QString>
#include <QStringList>

namespace document {

// The start of the name of every run's private working folder.
inline constexpr char kWorkFolderPrefix[] = "dovazov-";

// The lock a run holds on a file inside its private working folder for its whole life. The system
// lets it go when the process ends, however it ends (a crash, a kill), so a folder whose lock can
// be taken belongs to no run that is still going. The file starts with a line that only the
// program writes, the mark of a folder the program made.
class RunFolderLock {
public:
    // Makes and locks the lock file in `folder`. Error 75, naming the file and the system's
    // reason, when it cannot be made or locked.
    explicit RunFolderLock(const QString& folder);
    ~RunFolderLock();
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

private:
    int descriptor_ = -1;
};

// Removes the private working folders inside `parent` left behind by runs that are no longer
// alive. Only what the program made goes: a folder named with the prefix and six random
// characters, on the file system of `parent`, owned by this user, holding a lock file with the
// program's mark that no process holds locked (flock or POSIX record lock). The removal never
// follows a link nor enters a mount point or another file system; a folder that cannot be emptied
// so keeps its lock file. Returns the folders removed.
QStringList RemoveAbandonedWorkFolders(const QString& parent);

} // namespace document
