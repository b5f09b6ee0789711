// The hourglass is the windows' own: work in the background, such as the reading of a gazetteer
// before its first search, leaves the pointer alone.
#include "platform/WaitCursor.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(WaitCursor, ShowsOnTheWindowsThreadOnly) {
    bool shownInBackground = true;
    std::thread([&] {
        const platform::WaitCursor busy;
        shownInBackground = QGuiApplication::overrideCursor() != nullptr;
    }).join();
    EXPECT_FALSE(shownInBackground);
    {
        const platform::WaitCursor busy;
        EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
