// While the reader of an outside table runs, the window that waits for it shows the hourglass.
// The file read is a named pipe: the reader blocks on it until its other end is opened, so the
// pointer is looked at, on the windows' thread, while the reader is known to run.
#include "common/AppError.h"
#include "document/OutsideTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using document::OutsideTableCopy;
using document::TableFileKind;

TEST(OutsideTableWait, TheHourglassShowsWhileTheReaderRuns) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("table.db"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    bool released = false;
    bool shownWhileReading = false;
    try {
        const OutsideTableCopy copy(
            pipe, TableFileKind::Paradox, OutsideTableCopy::Scope::Rows, {QStringLiteral("table")},
            std::nullopt, [&] {
                if (released) {
                    return;
                }
                // The reader is held at its opening of the pipe until this end is opened.
                shownWhileReading =
                    shownWhileReading || QGuiApplication::overrideCursor() != nullptr;
                // Opens only once the reader waits at its end; then it goes on, finds no table in
                // the pipe and ends.
                const int writer = open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0) {
                    released = true;
                    close(writer);
                }
            });
        ADD_FAILURE() << "a pipe was read as a table";
    } catch (const common::AppError& error) {
        EXPECT_EQ(error.number(), common::kDatabaseError);
    }
    EXPECT_TRUE(released);
    EXPECT_TRUE(shownWhileReading);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A reader that ends while the window waits, and is seen to end there, is no reader that took too
// long: its own failure is the one told.
TEST(OutsideTableWait, AReaderSeenToEndWhileWaitingIsNotTimedOut) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("table.db"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    bool ended = false;
    try {
        const OutsideTableCopy copy(pipe, TableFileKind::Paradox, OutsideTableCopy::Scope::Rows,
                                    {QStringLiteral("table")}, std::nullopt, [&] {
                                        if (ended) {
                                            return;
                                        }
                                        const int writer = open(QFile::encodeName(pipe).constData(),
                                                                O_WRONLY | O_NONBLOCK);
                                        if (writer < 0) {
                                            return; // the reader has not opened its end yet
                                        }
                                        close(writer);
                                        // The reader is this test's only child: wait for its end
                                        // without collecting it, then let the events tell the
                                        // waiting side.
                                        siginfo_t info{};
                                        ASSERT_EQ(waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
                                        QCoreApplication::processEvents();
                                        ended = true;
                                    });
        ADD_FAILURE() << "a pipe was read as a table";
    } catch (const common::AppError& error) {
        EXPECT_EQ(error.number(), common::kDatabaseError);
        EXPECT_EQ(std::string(error.what()).find("took longer"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(ended);
}

} // namespace
