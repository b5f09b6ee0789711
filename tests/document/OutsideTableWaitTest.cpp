// While the reader of an outside table runs, the window that waits for it shows the hourglass.
// The file read is a named pipe: the reader blocks on it until its other end is opened, so the
// pointer is looked at, on the windows' thread, while the reader is known to run.
#include "common/AppError.h"
#include "document/OutsideTables.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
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

} // namespace
