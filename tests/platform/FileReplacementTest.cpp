#include "platform/FileReplacement.h"

#include "../support/FaultInjection.h"
#include "../support/HeldChild.h"
#include "../support/SmallTmpfs.h"
#include "../support/SystemCallFaults.h"
#include "platform/ContentHash.h"
#include "platform/Descriptor.h"
#include "platform/LocalDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

using platform::FileChangedOnDisk;
using platform::FileReplacement;
using platform::FileStamp;
using platform::FileWriteError;
using platform::ReplaceFile;
using testing_support::AsUnprivileged;
using testing_support::BeforeCall;
using testing_support::SystemCall;
using testing_support::TemporaryFiles;

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return "<missing>";
    }
    return file.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The error a replacement of `target` ends with.
template <typename Call> std::optional<FileWriteError> ErrorOf(Call&& call) {
    try {
        call();
    } catch (const FileWriteError& error) {
        return error;
    }
    return std::nullopt;
}

struct stat StatusOf(const QString& path) {
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

class FileReplacementTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(FileReplacementTest, ReplacesTheWholeFileKeepingItsModeAndCreatesANewOne) {
    const QString target = path("doc.deg");
    WriteBytes(target, QByteArray(5000, 'o'));
    ::chmod(QFile::encodeName(target).constData(), 0640);
    {
        FileReplacement file(target);
        file.write("new ");
        file.write(QByteArray(200000, 'n')); // more than one buffer
        file.write("end");
        EXPECT_EQ(ReadBytes(target), QByteArray(5000, 'o')); // nothing seen before the commit
        file.commit();
    }
    EXPECT_EQ(ReadBytes(target), "new " + QByteArray(200000, 'n') + "end");
    EXPECT_EQ(StatusOf(target).st_mode & 07777, 0640U);

    ReplaceFile(path("fresh.txt"), "first");
    EXPECT_EQ(ReadBytes(path("fresh.txt")), "first");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"doc.deg", "fresh.txt"}));
}

TEST_F(FileReplacementTest, AReplacementNotCommittedLeavesTheTargetAndNoTemporaryFile) {
    const QString target = path("doc.deg");
    WriteBytes(target, "previous");
    {
        FileReplacement file(target, path("doc.BAK"));
        file.write(QByteArray(300000, 'x'));
    }
    EXPECT_EQ(ReadBytes(target), "previous");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.deg"});
}

TEST_F(FileReplacementTest, TheBackupHoldsThePreviousVersionReplacingAnOlderOne) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    ReplaceFile(target, "one", backup); // nothing to keep yet
    EXPECT_FALSE(QFileInfo::exists(backup));
    ReplaceFile(target, "two", backup);
    EXPECT_EQ(ReadBytes(backup), "one");
    ReplaceFile(target, "three", backup);
    EXPECT_EQ(ReadBytes(backup), "two");
    EXPECT_EQ(ReadBytes(target), "three");
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"doc.BAK", "doc.deg"}));
}

TEST_F(FileReplacementTest, AFullDiskLeavesTheFileAndItsBackupAsTheyWere) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    WriteBytes(target, "previous");
    WriteBytes(backup, "older");
    std::optional<FileWriteError> error;
    {
        const testing_support::FileSizeLimit full(100000);
        error = ErrorOf([&] { ReplaceFile(target, QByteArray(1 << 20, 'n'), backup); });
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "File too large: " + target);
    EXPECT_EQ(ReadBytes(target), "previous");
    EXPECT_EQ(ReadBytes(backup), "older");
    EXPECT_TRUE(TemporaryFiles(dir_.path()).isEmpty());
}

TEST_F(FileReplacementTest, AKilledSaveLeavesTheOldOrTheNewFileWholeUnderItsName) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    const QByteArray previous(4000, 'o');
    QByteArray fresh(32 << 20, 'n');
    for (qsizetype i = 0; i < fresh.size(); i += 4096) {
        fresh[i] = '\n';
    }
    // At the first bytes, in the middle, and once everything is written (flush and rename).
    for (const qint64 killAt : {qint64{1}, qint64{8 << 20}, qint64{fresh.size()}}) {
        SCOPED_TRACE(killAt);
        WriteBytes(target, previous);
        for (const QFileInfo& left : TemporaryFiles(dir_.path())) {
            QFile::remove(left.filePath());
        }
        const auto reached = [&] {
            return testing_support::NewFileHolds(dir_.path(), {"doc.deg", "doc.BAK"}, killAt);
        };
        testing_support::KillDuringSave(reached, [&] {
            FileReplacement file(target, backup);
            for (qsizetype i = 0; i < fresh.size(); i += 1 << 16) {
                file.write(QByteArrayView(fresh).sliced(i, 1 << 16));
            }
            file.commit();
        });
        const QByteArray found = ReadBytes(target);
        EXPECT_TRUE(found == previous || found == fresh) << found.size() << " bytes";
    }
}

TEST_F(FileReplacementTest, ALinkStaysALinkAndTheFileItNamesIsReplaced) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("real"));
    const QString real = path("real/doc.deg");
    WriteBytes(real, "previous");
    // A chain of two links, relative and absolute.
    ASSERT_EQ(::symlink("real/doc.deg", QFile::encodeName(path("first.deg")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("first.deg")).constData(),
                        QFile::encodeName(path("link.deg")).constData()),
              0);
    FileReplacement file(path("link.deg"), path("link.BAK"));
    EXPECT_EQ(file.resolvedTarget(), dir_.path() + "/real/doc.deg");
    file.write("new");
    file.commit();
    EXPECT_EQ(ReadBytes(real), "new");
    EXPECT_TRUE(S_ISLNK(StatusOf(path("link.deg")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatusOf(path("first.deg")).st_mode));
    EXPECT_EQ(QFileInfo(path("first.deg")).symLinkTarget(), real);
    EXPECT_EQ(ReadBytes(path("link.BAK")), "previous");

    // A link to a file not there yet makes that file.
    ASSERT_EQ(::symlink("real/later.deg", QFile::encodeName(path("later.deg")).constData()), 0);
    ReplaceFile(path("later.deg"), "made");
    EXPECT_EQ(ReadBytes(path("real/later.deg")), "made");
    EXPECT_TRUE(S_ISLNK(StatusOf(path("later.deg")).st_mode));
}

// Bytes of `size` that differ from one `seed` to another in every block a save writes.
QByteArray Content(char seed, qsizetype size) {
    QByteArray bytes(size, seed);
    for (qsizetype i = 0; i < size; i += 1000) {
        bytes[i] = '\n';
    }
    return bytes;
}

TEST_F(FileReplacementTest, AFolderThatRefusesNewFilesRefusesTheSaveAndLeavesTheFileAsItWas) {
    // The administrator may write into any folder: the check then runs as another user.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
    const QString folder = path("locked");
    const QString target = path("locked/doc.deg");
    const QString backup = path("locked/doc.BAK");
    // Several blocks each, so that a file written over in place would show a seam.
    const QByteArray previous = Content('o', 300000);
    const QByteArray fresh = Content('n', 400000);
    WriteBytes(target, previous);
    WriteBytes(backup, "older");
    for (const QString& file : {target, backup}) {
        ::chmod(QFile::encodeName(file).constData(), 0666);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);

    const std::string problems = AsUnprivileged([&]() -> std::string {
        std::string found;
        const auto unchanged = [&](const char* when) {
            if (ReadBytes(target) != previous || ReadBytes(backup) != "older") {
                found += std::string("file changed ") + when + "; ";
            }
        };
        const ino_t inode = StatusOf(target).st_ino;
        try {
            ReplaceFile(target, fresh, backup);
            found += "not refused; ";
        } catch (const platform::FolderRefusedError& refused) {
            if (refused.text() != "Permission denied: " + folder) {
                found += "told " + refused.text().toStdString() + "; ";
            }
        } catch (const FileWriteError& other) {
            found += "another error: " + other.text().toStdString() + "; ";
        }
        unchanged("by the refusal");
        if (StatusOf(target).st_ino != inode) {
            found += "replaced; ";
        }
        // A full disk and a kill at any step find nothing to damage either.
        {
            const testing_support::FileSizeLimit full(100000);
            ErrorOf([&] { ReplaceFile(target, fresh, backup); });
        }
        unchanged("on a full disk");
        const int steps = testing_support::KillAtEveryStep(
            [] {}, [&] { ReplaceFile(target, fresh, backup); },
            [&](int step) { unchanged(("killed before step " + std::to_string(step)).c_str()); });
        if (steps < 0) {
            found += "a save never ended; ";
        }
        return found;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"doc.BAK", "doc.deg"}));
}

TEST_F(FileReplacementTest, WithoutHardLinksAKillAtEveryStepLeavesAWholeDocumentUnderItsName) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    const QByteArray older = Content('a', 150000);
    const QByteArray previous = Content('o', 200000);
    const QByteArray fresh = Content('n', 250000);
    const testing_support::NoHardLinks noLinks;

    // The backup is a copy: the old file kept its name until the new one took it.
    WriteBytes(target, previous);
    const ino_t inode = StatusOf(target).st_ino;
    ReplaceFile(target, fresh, backup);
    EXPECT_EQ(ReadBytes(target), fresh);
    EXPECT_EQ(ReadBytes(backup), previous);
    EXPECT_NE(StatusOf(backup).st_ino, inode);

    const auto prepare = [&] {
        for (const QFileInfo& left :
             TemporaryFiles(dir_.path()) +
                 QDir(dir_.path()).entryInfoList({"*.dvz-new"}, QDir::Files | QDir::Hidden)) {
            QFile::remove(left.filePath());
        }
        WriteBytes(backup, older);
        WriteBytes(target, previous);
        // Written before the save, not within the same tick of the clock: the previous version
        // that a kill leaves under the temporary name, swapped out, is older than the document.
        const utimbuf before{std::time(nullptr) - 60, std::time(nullptr) - 60};
        ::utime(QFile::encodeName(target).constData(), &before);
    };
    int wholeLeftOver = 0;
    int copyLeftOver = 0;
    const auto check = [&](int step) {
        SCOPED_TRACE(step);
        const QByteArray found = ReadBytes(target);
        ASSERT_TRUE(found == previous || found == fresh) << found.size() << " bytes";
        const QByteArray kept = ReadBytes(backup);
        EXPECT_TRUE(kept == older || kept == previous) << kept.size() << " bytes";
        // A new version written whole but not in place is found for the next open, and stays;
        // so is the whole copy made for the backup, after it. Nothing whole is left unnamed.
        const QStringList unplaced = platform::UnplacedVersions(target);
        if (found == previous) {
            for (const QFileInfo& left :
                 QDir(dir_.path()).entryInfoList({"*.dvz-new"}, QDir::Files | QDir::Hidden)) {
                EXPECT_TRUE(unplaced.contains(left.filePath())) << left.fileName().toStdString();
            }
        }
        if (found == previous && !unplaced.isEmpty()) {
            ++wholeLeftOver;
            ASSERT_LE(unplaced.size(), 2);
            EXPECT_EQ(ReadBytes(unplaced[0]), fresh);
            if (unplaced.size() == 2) {
                ++copyLeftOver;
                EXPECT_EQ(ReadBytes(unplaced[1]), previous);
            }
            const std::time_t now = std::time(nullptr);
            const utimbuf newer{now - 3 * 60, now - 3 * 60};
            const utimbuf oldest{now - 3600, now - 3600};
            for (const QString& file : unplaced) {
                ::utime(QFile::encodeName(file).constData(), &newer);
            }
            ::utime(QFile::encodeName(target).constData(), &oldest);
            ReplaceFile(path("other.deg"), "another save in the folder");
            for (const QString& file : unplaced) {
                EXPECT_TRUE(QFileInfo::exists(file));
            }
            // Once the document is newer than them, they are no longer its newest versions.
            const utimbuf later{now - 60, now - 60};
            ::utime(QFile::encodeName(target).constData(), &later);
            ReplaceFile(path("other.deg"), "again");
            for (const QString& file : unplaced) {
                EXPECT_FALSE(QFileInfo::exists(file));
            }
        } else {
            EXPECT_EQ(unplaced, QStringList{});
        }
    };
    const int steps = testing_support::KillAtEveryStep(
        prepare, [&] { ReplaceFile(target, fresh, backup); }, check);
    EXPECT_GT(steps, 0);
    EXPECT_GT(copyLeftOver, 0);  // some step fell between the finished copy and its rename
    EXPECT_GT(wholeLeftOver, 0); // some step fell between the finished file and its rename
}

// A second writer, before the save or while the new version is being flushed to disk, is caught:
// the check comes the moment before anything is put in place, however long the writing took.
TEST_F(FileReplacementTest, AFileChangedSinceItsStampWasTakenIsNotReplacedUnlessAskedAgain) {
    const QString target = path("doc.deg");
    const QByteArray peer = "another program's version";
    for (const bool duringFlush : {false, true}) {
        SCOPED_TRACE(duringFlush);
        WriteBytes(target, "as opened");
        const std::optional<platform::FileStamp> opened = platform::StampOf(target);
        ASSERT_TRUE(opened);

        FileReplacement file(target);
        file.expectOnDisk(opened);
        file.write("the document");
        std::optional<testing_support::BeforeNextFsync> during;
        if (duringFlush) {
            during.emplace([&] { WriteBytes(target, peer); });
        } else {
            WriteBytes(target, peer);
        }
        const auto refuse = [&] {
            try {
                file.commit();
            } catch (const platform::FileChangedOnDisk& changed) {
                return changed.path();
            }
            return QString();
        };
        EXPECT_EQ(refuse(), target);
        during.reset();
        EXPECT_EQ(ReadBytes(target), peer);
        file.expectOnDisk(std::nullopt); // the user said to replace it
        file.commit();
        EXPECT_EQ(ReadBytes(target), "the document");
        ASSERT_TRUE(file.written());
        EXPECT_TRUE(platform::SameSizeAndTime(*file.written(), *platform::StampOf(target)));
    }

    // Unchanged, or gone since, it is replaced without a word.
    for (const bool remove : {false, true}) {
        const std::optional<platform::FileStamp> stamp = platform::StampOf(target);
        FileReplacement again(target);
        again.expectOnDisk(stamp);
        again.write("saved again");
        if (remove) {
            QFile::remove(target);
        }
        again.commit();
        EXPECT_EQ(ReadBytes(target), "saved again");
    }
}

// Another program's version, put under the name as `sed -i` does: a new file renamed over it.
void ReplaceByNewFile(const QString& target, const QByteArray& bytes) {
    const QString side = target + ".sed";
    WriteBytes(side, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(side).constData(), QFile::encodeName(target).constData()),
              0);
}

// Sets the time of `path` back to that of `stamp`: a drive whose time step swallows a rewrite.
void SetTime(const QString& path, const FileStamp& stamp) {
    const timespec times[2] = {{0, UTIME_OMIT}, {stamp.seconds, stamp.nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The change on disk that commit() stopped on, none when it put the file in place.
std::optional<FileChangedOnDisk> ChangeFound(FileReplacement& file) {
    try {
        file.commit();
    } catch (const FileChangedOnDisk& changed) {
        return changed;
    }
    return std::nullopt;
}

// Whether commit() stopped on a file changed on disk.
bool CommitFindsAChange(FileReplacement& file) {
    return ChangeFound(file).has_value();
}

// Gives `path` a time of whole seconds an hour ahead, which no time step can tell from a rewrite:
// its stamp, with the hash of its content, is what a save checks it by.
FileStamp TimeThatCannotTell(const QString& path) {
    FileStamp stamp{ReadBytes(path).size(), std::time(nullptr) + 3600, 0, std::nullopt};
    SetTime(path, stamp);
    platform::ContentHash hash;
    hash.add(ReadBytes(path));
    stamp.content = hash.value();
    return stamp;
}

// Another program's version written in place, of the same size and time: only its content tells.
void RewriteKeepingTime(const QString& path, const QByteArray& bytes, const FileStamp& stamp) {
    WriteBytes(path, bytes);
    SetTime(path, stamp);
}

// Another program writes the file while its backup is made: over it in place as `cp` does, or a
// new file under its name as `sed -i` does; during the copy made where there are no hard links,
// or between the check and the second name where there are. The save asks again, and the backup
// holds neither a torn copy nor a version that was not checked.
TEST_F(FileReplacementTest, ASecondWriterWhileTheBackupIsMadeIsFoundAndTearsNoBackup) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    const QByteArray older = Content('a', 100000);
    const QByteArray previous = Content('o', 300000); // copied in several pieces
    const QByteArray peer = Content('p', 250000);
    const QByteArray fresh = Content('n', 200000);
    struct Case {
        const char* what;
        bool hardLinks;
        SystemCall call;
        int nth;
        bool inPlace;
        QByteArray kept; // the backup once the change is found
    };
    const std::vector<Case> cases{
        {"cp during the copy", false, SystemCall::kPread, 2, true, older},
        {"sed -i during the copy", false, SystemCall::kPread, 2, false, previous},
        {"cp between check and link", true, SystemCall::kLink, 1, true, older},
        {"sed -i between check and link", true, SystemCall::kLink, 1, false, older},
        // Written in place as the second name becomes the backup: a backup that would change
        // with the document is not kept, and the previous one takes its name back.
        {"cp as the link becomes the backup", true, SystemCall::kRename, 2, true, older},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(backup, older);
        WriteBytes(target, previous);
        std::optional<testing_support::NoHardLinks> noLinks;
        if (!c.hardLinks) {
            noLinks.emplace();
        }
        FileReplacement file(target, backup);
        file.expectOnDisk(platform::StampOf(target));
        file.write(fresh);
        {
            const BeforeCall peerWrites(c.call, c.nth, [&] {
                if (c.inPlace) {
                    WriteBytes(target, peer);
                } else {
                    ReplaceByNewFile(target, peer);
                }
            });
            EXPECT_TRUE(CommitFindsAChange(file));
        }
        EXPECT_EQ(ReadBytes(target), peer);
        EXPECT_EQ(ReadBytes(backup), c.kept);
        // Told, the user lets the document replace it: the other version becomes the backup.
        file.expectOnDisk(std::nullopt);
        file.commit();
        EXPECT_EQ(ReadBytes(target), fresh);
        EXPECT_EQ(ReadBytes(backup), peer);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"doc.BAK", "doc.deg"}));
    }
}

// Another program writes the file in the last moment before the new version takes its name: after
// the second look, or right after the check where no backup is made (the automatic save). Where
// the drive swaps two names at once, the file swapped out is looked at and, not being the one
// checked, given its name back: the save asks, and after Yes replaces it. A backup that became a
// second name of the other program's version (`cp` writes in place) is not kept: the previous
// backup, kept aside until then, takes its name back.
TEST_F(FileReplacementTest, ASecondWriterJustBeforeTheNewFileTakesTheNameIsFound) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    const QByteArray older = Content('a', 1000);
    const QByteArray previous = Content('o', 3000);
    const QByteArray peer = Content('p', 2000);
    const QByteArray fresh = Content('n', 4000);
    struct Case {
        const char* what;
        bool hardLinks;
        bool keepBackup;
        int nth; // the rename that puts the new file in place
        bool inPlace;
        QByteArray kept; // the backup once the change is found
    };
    const std::vector<Case> cases{
        {"cp, hard links", true, true, 3, true, older},
        {"sed -i, hard links", true, true, 3, false, previous},
        {"cp, a backup copy", false, true, 4, true, previous},
        {"sed -i, a backup copy", false, true, 4, false, previous},
        {"cp, no backup", true, false, 2, true, older},
        {"sed -i, no backup", true, false, 2, false, older},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(backup, older);
        WriteBytes(target, previous);
        std::optional<testing_support::NoHardLinks> noLinks;
        if (!c.hardLinks) {
            noLinks.emplace();
        }
        FileReplacement file(target, c.keepBackup ? backup : QString());
        file.expectOnDisk(platform::StampOf(target));
        file.write(fresh);
        std::optional<FileChangedOnDisk> changed;
        {
            const BeforeCall peerWrites(SystemCall::kRename, c.nth, [&] {
                if (c.inPlace) {
                    WriteBytes(target, peer);
                } else {
                    ReplaceByNewFile(target, peer);
                }
            });
            changed = ChangeFound(file);
        }
        ASSERT_TRUE(changed);
        EXPECT_EQ(ReadBytes(target), peer);
        EXPECT_EQ(ReadBytes(backup), c.kept);
        file.expectOnDisk(changed->found()); // the user lets it be replaced
        file.commit();
        EXPECT_EQ(ReadBytes(target), fresh);
        EXPECT_EQ(ReadBytes(backup), c.keepBackup ? peer : older);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{"doc.BAK", "doc.deg"}));
    }
}

// Where the time cannot tell, another program's rewrite in place of the same size while the
// backup is made is found by its content: before the second name that becomes the backup is made
// (read through that name), and during the copy made where there are none, also once the user
// let a first change be replaced (the file is then expected as the question found it). The
// previous backup stays.
TEST_F(FileReplacementTest, ARewriteOfTheSameSizeWhileTheBackupIsMadeIsFoundByItsContent) {
    const QString target = path("doc.deg");
    const QString backup = path("doc.BAK");
    const QByteArray older = Content('a', 1000);
    const QByteArray previous = Content('o', 250000);
    const QByteArray first = Content('f', 250000); // a change the user lets be replaced
    const QByteArray peer = Content('p', 250000);
    const QByteArray fresh = Content('n', 1000);
    struct Case {
        const char* what;
        bool hardLinks;
        bool afterYes;
        SystemCall call;
        int nth;
    };
    const std::vector<Case> cases{
        {"before the second name", true, false, SystemCall::kLink, 1},
        // The check reads the file in four pieces and its end; the copy's second piece.
        {"during the copy, after Yes", false, true, SystemCall::kPread, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(backup, older);
        WriteBytes(target, previous);
        std::optional<testing_support::NoHardLinks> noLinks;
        if (!c.hardLinks) {
            noLinks.emplace();
        }
        FileReplacement file(target, backup);
        file.expectOnDisk(TimeThatCannotTell(target));
        file.write(fresh);
        if (c.afterYes) {
            WriteBytes(target, first);
            TimeThatCannotTell(target);
            const std::optional<FileChangedOnDisk> changed = ChangeFound(file);
            ASSERT_TRUE(changed && changed->found() && changed->found()->content);
            file.expectOnDisk(changed->found());
        }
        const FileStamp before = *platform::StampOf(target);
        std::optional<FileChangedOnDisk> changed;
        {
            const BeforeCall peerWrites(c.call, c.nth,
                                        [&] { RewriteKeepingTime(target, peer, before); });
            changed = ChangeFound(file);
        }
        ASSERT_TRUE(changed);
        EXPECT_EQ(ReadBytes(target), peer);
        EXPECT_EQ(ReadBytes(backup), older);
        file.expectOnDisk(changed->found());
        file.commit();
        EXPECT_EQ(ReadBytes(target), fresh);
        EXPECT_EQ(ReadBytes(backup), peer);
    }
}

// A drive that gives a file the time of its rename (FAT) finds a save's own file unchanged at the
// next save: the stamp is that of the file under its name once it is in place.
TEST_F(FileReplacementTest, ADriveThatTimesTheRenameFindsTheSavedFileUnchanged) {
    const QString target = path("doc.deg");
    WriteBytes(target, "as opened");
    const testing_support::NoHardLinks noLinks;
    const testing_support::RenameSetsTime fat;
    std::optional<FileStamp> known = platform::StampOf(target);
    for (int save = 1; save <= 6; ++save) {
        SCOPED_TRACE(save);
        FileReplacement file(target, path("doc.BAK"));
        file.expectOnDisk(known);
        file.write(Content(static_cast<char>('0' + save), 1000));
        ASSERT_FALSE(CommitFindsAChange(file));
        known = file.written();
        ASSERT_TRUE(known);
        EXPECT_TRUE(platform::SameSizeAndTime(*known, *platform::StampOf(target)));
    }
}

// Another program rewrites the file in place, keeping its size, so soon after it was stamped that
// the drive keeps the same time: its content tells. Where the time can tell, the file is not read.
TEST_F(FileReplacementTest, ARewriteOfTheSameSizeWithinTheTimeStepIsFound) {
    const QString target = path("doc.deg");
    const QByteArray saved = Content('s', 200000);
    // A drive of whole seconds, where a save's own file has a time its stamp cannot tell apart.
    std::optional<testing_support::RenameSetsTime> fat(std::in_place);
    struct Case {
        const char* what;
        QByteArray peer; // empty: nobody writes
        bool found;
    };
    const std::vector<Case> cases{
        {"other bytes", Content('p', 200000), true},
        {"the same bytes", saved, false},
        {"nobody", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileReplacement first(target);
        first.write(saved);
        first.commit();
        const std::optional<FileStamp> stamp = first.written();
        ASSERT_TRUE(stamp && stamp->content); // just written: its time cannot tell yet
        if (!c.peer.isEmpty()) {
            WriteBytes(target, c.peer);
            SetTime(target, *stamp);
        }
        FileReplacement next(target);
        next.expectOnDisk(stamp);
        next.write("the document");
        EXPECT_EQ(CommitFindsAChange(next), c.found);
    }

    // A stamp whose time tells: the check reads nothing of the file.
    fat.reset();
    const utimbuf hourAgo{std::time(nullptr) - 3600, std::time(nullptr) - 3600};
    ASSERT_EQ(::utime(QFile::encodeName(target).constData(), &hourAgo), 0);
    const std::optional<FileStamp> old = platform::StampOf(target);
    bool read = false;
    const BeforeCall reading(SystemCall::kPread, 1, [&] { read = true; });
    FileReplacement file(target);
    file.expectOnDisk(old);
    file.write("again");
    EXPECT_FALSE(CommitFindsAChange(file));
    EXPECT_FALSE(read);
}

// The drive refuses the name (FAT: EINVAL for ':', '?', '*', EPERM from some drivers, ENOENT from
// exFAT through FUSE), though it takes a file of a plain name in the folder: the name is told, not
// the folder. A folder that takes no file at all is still told as the folder.
TEST_F(FileReplacementTest, ANameTheDriveCannotHoldIsToldApartFromAFolderThatTakesNoFile) {
    const QString longName = QString(65, 'x') + ":y.deg"; // its ':' only in the final name
    for (const int error : {EINVAL, EPERM, ENOENT}) {
        SCOPED_TRACE(error);
        const testing_support::NamesRefused fat(":?*", error);
        for (const QString& name : {QStringLiteral("a:b.deg"), QStringLiteral("what?.deg"),
                                    QStringLiteral("a*b.deg"), longName}) {
            SCOPED_TRACE(name.toStdString());
            try {
                ReplaceFile(path(name), "x");
                ADD_FAILURE() << "saved";
            } catch (const platform::NameRefusedError& refused) {
                EXPECT_EQ(refused.path(), path(name));
                EXPECT_EQ(refused.code(), error);
            } catch (const FileWriteError& other) {
                ADD_FAILURE() << other.text().toStdString();
            }
        }
        const testing_support::FolderRefusesNewFiles refusing(
            platform::NativePath(dir_.path()).toStdString(), EPERM);
        try {
            ReplaceFile(path("a:b.deg"), "x");
            ADD_FAILURE() << "saved";
        } catch (const platform::FolderRefusedError& refused) {
            EXPECT_EQ(refused.path(), dir_.path());
        } catch (const FileWriteError& other) {
            ADD_FAILURE() << other.text().toStdString();
        }
    }
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A drive mounted read-only: the file and a new one are refused as on a folder that takes no
// file, naming the folder, with the system's reason; nothing is written.
TEST_F(FileReplacementTest, AReadOnlyDriveIsToldAsSuchAndItsFileKept) {
    const testing_support::SmallTmpfs drive(1 << 20);
    if (!drive.mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const QString file = drive.path() + "/doc.deg";
    WriteBytes(file, "on the drive");
    ASSERT_TRUE(drive.makeReadOnly());
    for (const QString& target : {file, drive.path() + "/new.deg"}) {
        SCOPED_TRACE(target.toStdString());
        try {
            ReplaceFile(target, "x", drive.path() + "/doc.BAK");
            ADD_FAILURE() << "saved";
        } catch (const platform::FolderRefusedError& refused) {
            EXPECT_EQ(refused.code(), EROFS);
            EXPECT_EQ(refused.text(), "Read-only file system: " + drive.path());
        } catch (const FileWriteError& other) {
            ADD_FAILURE() << other.text().toStdString();
        }
    }
    EXPECT_EQ(ReadBytes(file), "on the drive");
    EXPECT_EQ(QDir(drive.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.deg"});
}

// The writer holds the lock of its partial file while it writes: a clean-up that cannot see the
// writer's process (another PID namespace on the same drive) still finds it at work.
TEST_F(FileReplacementTest, APartialFileIsLockedWhileItIsWritten) {
    FileReplacement file(path("doc.deg"));
    file.write(QByteArray(200000, 'x'));
    const QStringList partial =
        QDir(dir_.path()).entryList({"*.dvz-tmp"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(partial.size(), 1);
    const platform::Descriptor other(
        ::open(QFile::encodeName(path(partial[0])).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(other);
    const int locked = ::flock(other.get(), LOCK_EX | LOCK_NB);
    const int error = errno;
    EXPECT_EQ(locked, -1);
    EXPECT_EQ(error, EWOULDBLOCK);
}

// A partial file whose writer is gone goes at once where the folder is on this machine's own
// drive and no one holds the file's lock; on a drive other machines may share, only once it was
// left untouched a while. A whole new version is never taken for a partial one.
TEST_F(FileReplacementTest, AbandonedTemporaryFilesOfOursAreRemoved) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    ASSERT_TRUE(platform::OnLocalDrive(dir_.path())) << "the test's folder is on a local drive";
    const QString live = QString::number(::getpid());
    const QString dead = QString::number(gone);
    struct Case {
        QString name;
        int ageSeconds;
        bool locked; // a process holds the file's lock
        bool removedHere;
        bool removedOnShare;
    };
    const std::vector<Case> cases{
        {".doc.deg." + dead + ".0123abcd.dvz-tmp", 3 * 60, false, true, true},
        // another file's, same folder
        {".other.deg." + dead + ".0123abcd.dvz-tmp", 3 * 60, false, true, true},
        // a save killed just now; on a share, may be another machine's save just begun
        {".doc.deg." + dead + ".1123abcd.dvz-tmp", 10, false, true, false},
        // its lock held: a writer whose process this machine does not see by that number
        {".doc.deg." + dead + ".6123abcd.dvz-tmp", 10, true, false, false},
        {".doc.deg." + live + ".2123abcd.dvz-tmp", 3 * 60, false, false, false}, // at work
        {".doc.deg." + live + ".3123abcd.dvz-tmp", 2 * 3600, false, true, true}, // forgotten
        // whole and older than the document, its writer gone just now: never removed at once
        {".doc.deg." + dead + ".7123abcd.dvz-new", 10, false, false, false},
        {"doc.deg." + dead + ".4123abcd.dvz-tmp", 2 * 3600, false, false, false}, // not our name
        {".doc.deg." + dead + ".dvz-tmp", 2 * 3600, false, false, false},
        {".doc.deg.5123abcd.tmp", 2 * 3600, false, false, false},
    };
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share ? "shared drive" : "local drive");
        std::vector<platform::Descriptor> locks;
        for (const Case& c : cases) {
            WriteBytes(path(c.name), "left over");
            const std::time_t time = std::time(nullptr) - c.ageSeconds;
            const utimbuf times{time, time};
            ASSERT_EQ(::utime(QFile::encodeName(path(c.name)).constData(), &times), 0);
            if (c.locked) {
                locks.emplace_back(::open(QFile::encodeName(path(c.name)).constData(), O_RDONLY));
                ASSERT_EQ(::flock(locks.back().get(), LOCK_EX), 0);
            }
        }
        WriteBytes(path("doc.deg"), "the document");
        std::optional<testing_support::SharedDrive> shared;
        if (share) {
            shared.emplace();
        }
        ReplaceFile(path("doc.deg"), "saved");
        for (const Case& c : cases) {
            EXPECT_EQ(QFileInfo::exists(path(c.name)), !(share ? c.removedOnShare : c.removedHere))
                << c.name.toStdString();
            QFile::remove(path(c.name));
        }
    }
}

// The sweep at an open removes a partial file whose writer is gone, whatever the name of its
// document (one with a line end too), and leaves one that a live process holds a lock on, of
// either kind: flock as our writers take it, or a POSIX lock (read or write) as other programs do,
// however long ago it was last written.
TEST_F(FileReplacementTest, TheSweepAtAnOpenLeavesALockedPartialFileAndTakesAnyName) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const QString dead = QString::number(gone);
    enum class Lock { None, Flock, PosixRead, PosixWrite };
    struct Case {
        QString name;
        Lock lock;
        int ageSeconds;
        bool removed;
    };
    const std::vector<Case> cases{
        {".doc.deg." + dead + ".0123abcd.dvz-tmp", Lock::None, 0, true},
        {".two\nlines.deg." + dead + ".1123abcd.dvz-tmp", Lock::None, 0, true},
        {".doc.deg." + dead + ".2123abcd.dvz-tmp", Lock::Flock, 0, false},
        {".doc.deg." + dead + ".3123abcd.dvz-tmp", Lock::PosixRead, 0, false},
        {".doc.deg." + dead + ".4123abcd.dvz-tmp", Lock::PosixWrite, 0, false},
        // not ours: a line end after the ending
        {".doc.deg." + dead + ".5123abcd.dvz-tmp\n", Lock::None, 0, false},
        // written a while ago, or long ago: the lock still tells of a live writer
        {".doc.deg." + dead + ".6123abcd.dvz-tmp", Lock::PosixWrite, 3 * 60, false},
        {".doc.deg." + dead + ".7123abcd.dvz-tmp", Lock::Flock, 2 * 3600, false},
        {".doc.deg." + dead + ".8123abcd.dvz-tmp", Lock::None, 2 * 3600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        WriteBytes(path(c.name), "left over");
        const std::time_t time = std::time(nullptr) - c.ageSeconds;
        const utimbuf times{time, time};
        ASSERT_EQ(::utime(QFile::encodeName(path(c.name)).constData(), &times), 0);
        // The lock is held by a live process of its own, which the sweep's process is not.
        testing_support::HeldChild holder([&](const testing_support::HeldChild::Tell& tell) {
            const platform::Descriptor file(
                ::open(QFile::encodeName(path(c.name)).constData(), O_RDWR | O_CLOEXEC));
            struct flock whole {};
            whole.l_type = c.lock == Lock::PosixRead ? F_RDLCK : F_WRLCK;
            whole.l_whence = SEEK_SET;
            const bool held = c.lock == Lock::None ||
                              (c.lock == Lock::Flock ? ::flock(file.get(), LOCK_EX) == 0
                                                     : ::fcntl(file.get(), F_SETLK, &whole) == 0);
            tell(held ? "held" : "not held");
        });
        ASSERT_EQ(holder.news(), "held");
        platform::RemoveAbandonedPartialFiles(path("doc.deg"));
        EXPECT_EQ(QFileInfo::exists(path(c.name)), !c.removed);
    }
}

TEST_F(FileReplacementTest, ErrorsGiveTheSystemsReasonAndThePath) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    struct Case {
        QString target;
        QString text;
    };
    const std::vector<Case> cases{
        {path("missing/doc.deg"), "No such file or directory: " + path("missing/doc.deg")},
        {path("folder"), "Is a directory: " + path("folder")},
    };
    for (const Case& c : cases) {
        const auto error = ErrorOf([&] { ReplaceFile(c.target, "x"); });
        ASSERT_TRUE(error) << c.target.toStdString();
        EXPECT_EQ(error->text(), c.text);
        EXPECT_EQ(std::string(error->what()), c.text.toStdString());
    }

    // A read-only file is not replaced, although its folder would allow it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    const QString readOnly = path("readonly.deg");
    WriteBytes(readOnly, "keep");
    ::chmod(QFile::encodeName(readOnly).constData(), 0444);
    const std::string problems = AsUnprivileged([&]() -> std::string {
        const auto error = ErrorOf([&] { ReplaceFile(readOnly, "x"); });
        return error ? (error->text() == "Permission denied: " + readOnly
                            ? ""
                            : error->text().toStdString())
                     : "replaced";
    });
    EXPECT_EQ(problems, "");
    EXPECT_EQ(ReadBytes(readOnly), "keep");
}

} // namespace
