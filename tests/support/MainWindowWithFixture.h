#pragma once

#include "../app/MainWindowFixture.h"
#include "ScriptedPrompter.h"

#include <QString>
#include <gtest/gtest.h>

namespace testing_support {

// The main window after its load step (its prompts answered by nobody), with a copy of the
// current-layout distribution fixture open; `file_` is that copy.
class MainWindowWithFixtureTest : public app_test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        {
            ScriptedPrompter quiet;
            ASSERT_TRUE(Load());
        }
        file_ = OpenFixture();
    }

    QString file_;
};

} // namespace testing_support
