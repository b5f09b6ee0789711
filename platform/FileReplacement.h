#pragma once

#include "platform/FileNames.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

// A file that could not be written, with the system's own reason and the path it concerns.
class FileWriteError : public std::runtime_error {
public:
    // `code` is the errno value behind `reason`, 0 when the failure has none.
    FileWriteError(const QString& reason, const QString& path, int code = 0);
    const QString& reason() const { return reason_; }
    const QString& path() const { return path_; }
    int code() const { return code_; }
    // "<reason>: <path>", the text a message box shows.
    QString text() const;

private:
    QString reason_;
    QString path_;
    int code_;
};

// The folder of a file lets no new file be made in it (though the file itself may be writable),
// or its drive is read-only (code() EROFS): the file cannot be replaced without writing over it,
// which is refused. `path()` is the folder.
class FolderRefusedError : public FileWriteError {
public:
    FolderRefusedError(const QString& reason, const QString& folder, int code);
};

// The drive cannot hold the file's name (FAT refuses ':', '?', '*' and the like), though a file of
// a plain name can be made in its folder. `path()` is the file.
class NameRefusedError : public FileWriteError {
public:
    NameRefusedError(const QString& reason, const QString& path, int code);
};

// The file to be replaced is not the one it was expected to be: someone changed it.
class FileChangedOnDisk : public std::runtime_error {
public:
    explicit FileChangedOnDisk(const QString& path, const std::optional<FileStamp>& found = {});
    const QString& path() const { return path_; }
    // The stamp of the file found under the name, with its content's hash when its time cannot
    // tell: the one to expect once the user lets it be replaced, so that a change after the
    // question is still found (none when the file is gone).
    const std::optional<FileStamp>& found() const { return found_; }

private:
    QString path_;
    std::optional<FileStamp> found_;
};

// Replaces a file so that its own name always holds either the previous version or the new one,
// whole: every program file (documents, settings, help pages, exports, map files) is written
// through it.
//
// A symbolic link is followed: the file it points at is replaced and the link kept. The bytes go
// to a temporary file of our own beside the target; commit() flushes it to disk, keeps the
// previous version under `backupPath` when one is asked for (only once the new file is complete:
// a second name for the old file, or a copy of it where the file system makes no second names),
// and renames the new file over the target. A folder that refuses new files is refused
// (FolderRefusedError), and so is a name the drive cannot hold (NameRefusedError): the file is
// never written over in place. The target is checked against the stamp expected once the new
// file is whole, and looked at again once the backup is made; where the drive can swap two names
// at once, the file the new one swapped out of the name is looked at too, and given the name
// back when it is not the one expected (FileChangedOnDisk). A backup copied from a file that
// changed meanwhile is dropped. A backup that is a second name of the file left under the
// target's name when the new file does not take it (another program wrote it in place, or the
// replacement failed) gives the backup's name back to the previous backup, kept aside until the
// new file has taken its name, or goes where there was none. The stamp of the new file is taken as
// it stands under the target's name. A replacement that is not committed leaves the target
// untouched and removes its temporary file. Temporary files that an interrupted run of ours left
// beside the target (their writer gone, or untouched for an hour) are removed, except one written
// whole that is newer than the target: the newest version of the document, which UnplacedVersions
// finds.
class FileReplacement {
public:
    // Throws FileWriteError when nothing can be written for `target`.
    explicit FileReplacement(const QString& target, const QString& backupPath = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Buffered; throws FileWriteError on failure.
    void write(QByteArrayView bytes);
    // Puts the new file in place; throws FileWriteError on failure, the target then unchanged.
    // Throws FileChangedOnDisk, having changed nothing but perhaps the backup (which then holds
    // the version that was checked, or, when it became a second name of the other version, the
    // previous backup again, or none where there was none), when a stamp is expected and the target
    // has another, or when the target changed while its backup was made or as the new file took its
    // name; commit() may then be called again, expecting the stamp the exception found once the
    // user lets the file be replaced.
    void commit();
    // Puts the new file in place together with `companion`, a file that readers find beside it by
    // name (a dBase table's memo file), so that neither ever stands beside another version of the
    // other: the previous version of this file leaves its name, the companion takes its own, then
    // this file. A run killed in between leaves the companion alone, without this file, beside a
    // mark of ours (".<companion>.<pid>.<random>.dvz-pair") that has the clean-up which finds it
    // abandoned remove them both. Throws FileWriteError as commit() does: the previous pair is
    // then left as it was, or, when this file alone could not take its name, neither is there.
    // Neither file may expect a stamp nor keep a backup.
    void commitWith(FileReplacement& companion);

    // The target must still have `stamp` (when it exists at all) at the commit; none: no check.
    void expectOnDisk(const std::optional<FileStamp>& stamp);
    // The stamp of the new file once committed, with the hash of what was written when its time
    // cannot tell a rewrite of the same size.
    const std::optional<FileStamp>& written() const;

    // The file that is replaced: the target with its links resolved.
    const QString& resolvedTarget() const { return resolved_; }

private:
    class Impl;
    QString resolved_;
    std::unique_ptr<Impl> impl_;
};

// The versions of `document` that a save wrote whole but could not put in place (the program was
// killed between the two), newest first: hidden files beside it, not older than it. Where the
// drive has no hard links, the copy of the document made for its backup is one of them, with the
// document's time: after the new version.
QStringList UnplacedVersions(const QString& document);

// Removes the partial temporary files (".dvz-tmp") that saves and exports of runs now gone left in
// the folder of `document`, as a replacement there would: at once on a drive of this machine when
// no process holds a lock on the file (flock or POSIX), and there never while one does; else once
// untouched for two minutes (another machine sharing the folder may be writing it). With the mark
// of a pair goes the companion a killed run left alone (FileReplacement::commitWith). A whole new
// version (".dvz-new") is left for UnplacedVersions to tell of. What cannot be removed stays:
// nothing is reported.
void RemoveAbandonedPartialFiles(const QString& document);

// Writes `bytes` as the whole new content of `target` through a FileReplacement.
void ReplaceFile(const QString& target, QByteArrayView bytes, const QString& backupPath = {});

} // namespace platform
