#include "document/WorkDatabase.h"

#include "../support/TempSettings.h"
#include "common/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Another run of the program in a child process: it makes its working database in `parent`, says
// where, and goes on until the test kills it or lets it end.
class ChildRun {
public:
    explicit ChildRun(const QString& parent) {
        int toTest[2];
        int toChild[2];
        if (::pipe(toTest) != 0 || ::pipe(toChild) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(toTest[0]);
            ::close(toChild[1]);
            try {
                const document::WorkDatabase work(parent);
                const QByteArray folder = QFile::encodeName(work.folder());
                if (::write(toTest[1], folder.constData(), folder.size()) == folder.size()) {
                    ::close(toTest[1]);
                    char end = 0;
                    [[maybe_unused]] const ssize_t got = ::read(toChild[0], &end, 1);
                }
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(toTest[1]);
        ::close(toChild[0]);
        release_ = toChild[1];
        QByteArray folder;
        char chunk[256];
        for (ssize_t got; (got = ::read(toTest[0], chunk, sizeof chunk)) > 0;) {
            folder.append(chunk, got);
        }
        ::close(toTest[0]);
        folder_ = QFile::decodeName(folder);
    }
    ~ChildRun() {
        ::close(release_);
        wait();
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // The run's private folder; empty when it could not make one.
    const QString& folder() const { return folder_; }
    // Ends the run at once, as a crash or a kill does: nothing of it runs after.
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }

private:
    void wait() {
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    int release_ = -1;
    QString folder_;
};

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
    const QString unlocked = QDir(parent()).filePath("dovazov-starting");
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
