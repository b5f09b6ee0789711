#pragma once

#include <QString>
#include <QStringList>

namespace document {

// The start of the name of every run's private working folder.
inline constexpr char kWorkFolderPrefix[] = "dovazov-";

// The lock a run holds on a file inside its private working folder for its whole life. The system
// lets it go when the process ends, however it ends (a crash, a kill), so a folder whose lock can
// be taken belongs to no run that is still going.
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
// alive; those of runs still going, and folders that hold no lock file, are not touched. Returns
// the folders removed.
QStringList RemoveAbandonedWorkFolders(const QString& parent);

} // namespace document
