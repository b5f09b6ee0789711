#pragma once

// Faults of the system calls a save makes to put its files in place (open, link, rename,
// renameat2, unlink, fsync, write, pread). A test program that uses these functions gets stand-ins
// for those calls, which go to the system's own unless a fault is set: no timing, no administrator
// rights.

#include <cerrno>
#include <functional>
#include <string>
#include <utility>

namespace testing_support {

// While this lives, link() fails with EPERM, as it does on a file system without hard links
// (FAT, exFAT, many network and USB drives).
class NoHardLinks {
public:
    NoHardLinks();
    ~NoHardLinks();
    NoHardLinks(const NoHardLinks&) = delete;
    NoHardLinks& operator=(const NoHardLinks&) = delete;
};

// While this lives, no file can be made in `folder` (an absolute path, as the system spells it):
// open() with O_CREAT there fails with `error`: EACCES as in a folder the user may not write to,
// whoever runs the test, EPERM as some drivers give, EROFS as on a read-only drive. Files already
// there open as ever.
class FolderRefusesNewFiles {
public:
    explicit FolderRefusesNewFiles(const std::string& folder, int error = EACCES);
    ~FolderRefusesNewFiles();
    FolderRefusesNewFiles(const FolderRefusesNewFiles&) = delete;
    FolderRefusesNewFiles& operator=(const FolderRefusesNewFiles&) = delete;
};

// While this lives, the drive cannot hold a name that has one of `characters` (FAT refuses
// ':', '?', '*' and the like): open() with O_CREAT and rename() to such a name fail with `error`
// (EINVAL, or EPERM as some drivers give).
class NamesRefused {
public:
    NamesRefused(const std::string& characters, int error);
    ~NamesRefused();
    NamesRefused(const NamesRefused&) = delete;
    NamesRefused& operator=(const NamesRefused&) = delete;
};

// While this lives, a rename gives the file the time of the rename, as the FAT driver does: a
// whole even second after the current time, so that it always differs from the time the file had.
// As on FAT, two names cannot be swapped at once (renameat2 with RENAME_EXCHANGE fails, EINVAL).
class RenameSetsTime {
public:
    RenameSetsTime();
    ~RenameSetsTime();
    RenameSetsTime(const RenameSetsTime&) = delete;
    RenameSetsTime& operator=(const RenameSetsTime&) = delete;
};

// While this lives, statfs() tells every folder as one on an NFS share, a drive that other
// machines may write to as well.
class SharedDrive {
public:
    SharedDrive();
    ~SharedDrive();
    SharedDrive(const SharedDrive&) = delete;
    SharedDrive& operator=(const SharedDrive&) = delete;
};

// The calls before which BeforeCall can run another program's work. kRename counts renameat2
// calls too.
enum class SystemCall { kFsync, kLink, kRename, kPread };

// While this lives, `act` runs once, just before the `nth` next call of `call` (counted from 1):
// another program's work in the middle of a save, at a point the test chooses rather than one a
// race would give.
class BeforeCall {
public:
    BeforeCall(SystemCall call, int nth, std::function<void()> act);
    ~BeforeCall();
    BeforeCall(const BeforeCall&) = delete;
    BeforeCall& operator=(const BeforeCall&) = delete;
};

// While this lives, `act` runs once, just before the next fsync() call.
class BeforeNextFsync : public BeforeCall {
public:
    explicit BeforeNextFsync(std::function<void()> act)
        : BeforeCall(SystemCall::kFsync, 1, std::move(act)) {}
};

// Runs `work` in a child process that kills itself (SIGKILL) just before its `step`th call of
// link, rename, renameat2, unlink, fsync or write, counted from 1. Returns true when the child was
// killed so, false when `work` made fewer calls and ended.
bool KilledBeforeStep(int step, const std::function<void()>& work);

// Kills `work` before each of its steps in turn: `prepare` sets the scene before each run and
// `check` looks at what the run killed before step `step` left. Returns the number of steps of a
// run that ends (-1 when none ended within a thousand steps).
int KillAtEveryStep(const std::function<void()>& prepare, const std::function<void()>& work,
                    const std::function<void(int step)>& check);

} // namespace testing_support
