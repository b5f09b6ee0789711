#include "document/WorkDatabase.h"

#include "../support/HeldChild.h"
#include "../support/SmallTmpfs.h"
#include "../support/TempSettings.h"
#include "common/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a folder and whether it is ours, as the system reports them.
struct FolderMode {
    bool isFolder = false;
    bool ours = false;
    unsigned bits = 0;
};

FolderMode ModeOf(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {S_ISDIR(info.st_mode), info.st_uid == geteuid(),
            static_cast<unsigned>(info.st_mode & 0777)};
}

using testing_support::HeldChild;

// Another run of the program in a child process: it makes its working database in `parent`, says
// where, and goes on until the test kills it or lets it end.
class ChildRun {
public:
    explicit ChildRun(const QString& parent)
        : child_([&parent](const HeldChild::Tell& tell) {
              const document::WorkDatabase work(parent);
              tell(QFile::encodeName(work.folder()));
          }) {}

    // The run's private folder; empty when it could not make one.
    QString folder() const { return QFile::decodeName(child_.news()); }
    // Ends the run at once, as a crash or a kill does: nothing of it runs after.
    void kill() { child_.kill(); }

private:
    HeldChild child_;
};

// Another program that holds a POSIX record lock (`type`: F_RDLCK or F_WRLCK) on the whole of
// `file`, a lock the system shows to other processes only; it tells "held" once it does.
std::function<void(const HeldChild::Tell&)> HoldingRecordLock(const QString& file, short type) {
    return [file, type](const HeldChild::Tell& tell) {
        const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDWR | O_CLOEXEC);
        struct flock whole {};
        whole.l_type = type;
        whole.l_whence = SEEK_SET;
        if (descriptor >= 0 && ::fcntl(descriptor, F_SETLK, &whole) == 0) {
            tell("held");
        }
    };
}

// `folder` of the same file system seen again at `at`, for the object's life.
class BindMount {
public:
    BindMount(const QString& folder, const QString& at) : at_(QFile::encodeName(at)) {
        mounted_ = ::mount(QFile::encodeName(folder).constData(), at_.constData(), nullptr, MS_BIND,
                           nullptr) == 0;
    }
    ~BindMount() {
        if (mounted_) {
            ::umount2(at_.constData(), MNT_DETACH);
        }
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool mounted() const { return mounted_; }

private:
    QByteArray at_;
    bool mounted_ = false;
};

QString WriteUserFile(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("the user's own");
    }
    return path;
}

int Rows(SQLite::Database& db) {
    return db.execAndGet("SELECT COUNT(*) FROM DOVAZOV").getInt();
}

class WorkDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(parent_.isValid()); }
    void TearDown() override { document::CloseWorkDatabase(); }

    QString parent() const { return parent_.path(); }
    QStringList parentEntries() const {
        return QDir(parent()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    }

private:
    testing_support::TempSettings settings_;
    QTemporaryDir parent_;
};

TEST_F(WorkDatabaseTest, TheDatabaseLivesInANewFolderOnlyItsOwnerCanEnter) {
    document::CreateWorkDatabase(parent());

    const QString folder = document::WorkFolder();
    EXPECT_EQ(QFileInfo(document::Work().WorkDbPath).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(document::Work().WorkDbPath).fileName(), "dovazov_tmp.mdb");
    EXPECT_TRUE(QFileInfo::exists(document::Work().WorkDbPath));
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(parent()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("dovazov-"));
    const FolderMode mode = ModeOf(folder);
    EXPECT_TRUE(mode.isFolder);
    EXPECT_TRUE(mode.ours);
    EXPECT_EQ(mode.bits, 0700U);
    EXPECT_EQ(document::Work().WorkingDir, parent());
}

TEST_F(WorkDatabaseTest, ClosingRemovesTheFolderWithEverythingInIt) {
    document::CreateWorkDatabase(parent());
    document::WorkDb().exec("INSERT INTO DOVAZOV (PERIOD) VALUES (1)");
    QFile page(QDir(document::WorkFolder()).filePath("page.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();

    document::CloseWorkDatabase();
    EXPECT_EQ(document::WorkFolder(), "");
    EXPECT_TRUE(parentEntries().isEmpty()) << parentEntries().join(", ").toStdString();
}

TEST_F(WorkDatabaseTest, TwoCopiesInOneFolderNeverShareADatabase) {
    QString firstFolder;
    {
        document::WorkDatabase one(parent());
        document::WorkDatabase two(parent());
        firstFolder = one.folder();
        EXPECT_NE(one.folder(), two.folder());
        EXPECT_NE(one.path(), two.path());
        one.db().exec("INSERT INTO DOVAZOV (PERIOD) VALUES (1)");
        EXPECT_EQ(Rows(one.db()), 1);
        EXPECT_EQ(Rows(two.db()), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_TRUE(parentEntries().isEmpty()) << parentEntries().join(", ").toStdString();
}

TEST_F(WorkDatabaseTest, AFolderThatCannotBeMadeIsErrorNamingIt) {
    const QString missing = QDir(parent()).filePath("missing");
    try {
        document::CreateWorkDatabase(missing);
        FAIL() << "no error";
    } catch (const common::AppError& error) {
        EXPECT_EQ(error.number(), 75);
        EXPECT_NE(error.description().find(missing.toStdString()), std::string::npos)
            << error.description();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(WorkDatabaseTest, AStartRemovesTheFoldersOfKilledRunsAndNeverThoseOfLiveOnes) {
    ChildRun killed(parent());
    ChildRun live(parent());
    ASSERT_FALSE(killed.folder().isEmpty());
    ASSERT_FALSE(live.folder().isEmpty());
    killed.kill();
    ASSERT_TRUE(QFileInfo::exists(document::WorkDbPathFor(killed.folder())));
    // A folder without a lock may be a run that is only starting.
    const QString unlocked = QDir(parent()).filePath("dovazov-Start1");
    ASSERT_TRUE(QDir().mkdir(unlocked));

    document::CreateWorkDatabase(parent());

    // What is left: the live run's folder, the unlocked one and this run's new one. (The new one
    // may take the killed run's name once that is free: a forked child draws the same random
    // names as its parent.)
    const QStringList left = parentEntries();
    EXPECT_EQ(left.size(), 3) << left.join(", ").toStdString();
    EXPECT_TRUE(left.contains(QFileInfo(document::WorkFolder()).fileName()));
    EXPECT_TRUE(QFileInfo::exists(document::WorkDbPathFor(live.folder())));
    EXPECT_TRUE(QFileInfo::exists(unlocked));
    EXPECT_TRUE(QFileInfo::exists(document::Work().WorkDbPath));
    // A sweep of another start while this run goes on keeps this run's folder too.
    EXPECT_TRUE(document::RemoveAbandonedWorkFolders(parent()).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(document::Work().WorkDbPath));
}

// Only a folder the program made and no process holds is removed: a lock of another kind, or a
// folder of the user's that looks like one, keeps it.
TEST_F(WorkDatabaseTest, AStartKeepsFoldersItDidNotMakeOrThatAnotherProgramHolds) {
    ChildRun killed(parent());
    ChildRun writeLocked(parent());
    ChildRun readLocked(parent());
    ChildRun copied(parent());
    for (ChildRun* run : {&killed, &writeLocked, &readLocked, &copied}) {
        ASSERT_FALSE(run->folder().isEmpty());
        run->kill();
    }
    const auto lockFile = [](const ChildRun& run) {
        return QDir(run.folder()).filePath("run.lock");
    };
    const HeldChild writeLock(HoldingRecordLock(lockFile(writeLocked), F_WRLCK));
    const HeldChild readLock(HoldingRecordLock(lockFile(readLocked), F_RDLCK));
    ASSERT_EQ(writeLock.news(), "held");
    ASSERT_EQ(readLock.news(), "held");
    // The working folder set to the home folder, where the user keeps a folder of that prefix
    // with a file of that name; and a killed run's folder that links to the user's files.
    const QString photos = QDir(parent()).filePath("dovazov-photos");
    ASSERT_TRUE(QDir().mkdir(photos));
    const QString picture = WriteUserFile(photos, "picture.jpg");
    WriteUserFile(photos, "run.lock");
    const QString outside = QDir(parent()).filePath("outside");
    ASSERT_TRUE(QDir().mkdir(outside));
    const QString notes = WriteUserFile(outside, "notes.txt");
    ASSERT_TRUE(QFile::link(outside, QDir(killed.folder()).filePath("link")));
    // A dead run's folder that the user kept under a name of their own.
    const QString copy = QDir(parent()).filePath("dovazov-run-of-may");
    ASSERT_TRUE(QDir().rename(copied.folder(), copy));

    EXPECT_EQ(document::RemoveAbandonedWorkFolders(parent()).join(", ").toStdString(),
              killed.folder().toStdString());

    EXPECT_FALSE(QFileInfo::exists(killed.folder()));
    EXPECT_TRUE(QFileInfo::exists(document::WorkDbPathFor(writeLocked.folder())));
    EXPECT_TRUE(QFileInfo::exists(document::WorkDbPathFor(readLocked.folder())));
    EXPECT_TRUE(QFileInfo::exists(picture));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_TRUE(QFileInfo::exists(document::WorkDbPathFor(copy)));
}

// Mounting takes the administrator's rights; where it is refused the test skips.
TEST_F(WorkDatabaseTest, AStartNeverEntersAMountPointNorAnotherFileSystem) {
    ChildRun killed(parent());
    ASSERT_FALSE(killed.folder().isEmpty());
    killed.kill();
    const QDir dead(killed.folder());
    // A user's disk mounted inside the dead run's folder, and a user's folder of the same file
    // system seen there again.
    ASSERT_TRUE(dead.mkdir("disk"));
    ASSERT_TRUE(dead.mkdir("bound"));
    const QString outside = QDir(parent()).filePath("outside");
    ASSERT_TRUE(QDir().mkdir(outside));
    const QString notes = WriteUserFile(outside, "notes.txt");
    // A copy of a run's folder, lock file and all, that is the root of another file system.
    const QString other = QDir(parent()).filePath("dovazov-Other1");
    ASSERT_TRUE(QDir().mkdir(other));
    std::optional<testing_support::SmallTmpfs> disk;
    disk.emplace(1024 * 1024, dead.filePath("disk"));
    if (!disk->mounted()) {
        GTEST_SKIP() << "mounting is not allowed here";
    }
    const QString photo = WriteUserFile(dead.filePath("disk"), "photo.jpg");
    std::optional<BindMount> bound;
    bound.emplace(outside, dead.filePath("bound"));
    ASSERT_TRUE(bound->mounted());
    const testing_support::SmallTmpfs otherDisk(1024 * 1024, other);
    ASSERT_TRUE(otherDisk.mounted());
    ASSERT_TRUE(QFile::copy(dead.filePath("run.lock"), QDir(other).filePath("run.lock")));
    const QString kept = WriteUserFile(other, "kept.txt");

    EXPECT_TRUE(document::RemoveAbandonedWorkFolders(parent()).isEmpty());

    EXPECT_TRUE(QFileInfo::exists(photo));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_TRUE(QFileInfo::exists(kept));
    // What could be removed is gone; the lock file stays, and with it the folder's claim to a
    // later sweep, which removes it once nothing is mounted there.
    EXPECT_FALSE(QFileInfo::exists(document::WorkDbPathFor(killed.folder())));
    EXPECT_TRUE(QFileInfo::exists(dead.filePath("run.lock")));
    disk.reset();
    bound.reset();
    EXPECT_EQ(document::RemoveAbandonedWorkFolders(parent()).join(", ").toStdString(),
              killed.folder().toStdString());
    EXPECT_TRUE(QFileInfo::exists(notes));
}

TEST_F(WorkDatabaseTest, TheFolderIsRemovedWhenTheProgramEnds) {
    const QString base = parent();
    EXPECT_EXIT(
        {
            document::CreateWorkDatabase(base);
            document::WorkDb().exec("INSERT INTO DOVAZOV (PERIOD) VALUES (1)");
            std::exit(QFileInfo::exists(document::Work().WorkDbPath) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(parentEntries().isEmpty()) << parentEntries().join(", ").toStdString();
}

} // namespace
