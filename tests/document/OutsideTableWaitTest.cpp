// While the reader of an outside table runs, the window that waits for it shows the hourglass.
// The file read is a named pipe: the reader blocks on it until the test opens its other end, so
// the test looks at the pointer while the reader is known to run.
#include "common/AppError.h"
#include "document/OutsideTables.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using document::OutsideTableCopy;
using document::TableFileKind;

TEST(OutsideTableWait, TheHourglassShowsWhileTheReaderRuns) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("table.db"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::atomic<bool> shownWhileReading = false;
    std::thread other([&] {
        // The reader cannot get past its opening of the pipe until this end is opened, so the
        // hourglass, shown before the reader starts and hidden once it has ended, must be seen
        // here first; a minute is only the backstop of a failure.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!shownWhileReading && std::chrono::steady_clock::now() < deadline) {
            shownWhileReading = QGuiApplication::overrideCursor() != nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Then the reader goes on, finds no table in the pipe and ends.
        const int fd = open(QFile::encodeName(pipe).constData(), O_WRONLY);
        if (fd >= 0) {
            close(fd);
        }
    });
    try {
        const OutsideTableCopy copy(pipe, TableFileKind::Paradox, OutsideTableCopy::Scope::Rows,
                                    {QStringLiteral("table")});
        ADD_FAILURE() << "a pipe was read as a table";
    } catch (const common::AppError& error) {
        EXPECT_EQ(error.number(), common::kDatabaseError);
    }
    // Should the reader never have opened the pipe, this opening lets the other end go.
    const int release = open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    other.join();
    if (release >= 0) {
        close(release);
    }
    EXPECT_TRUE(shownWhileReading);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
