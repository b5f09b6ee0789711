// Settings that cannot be written when the program ends are told, naming the file and why: they
// are not lost without a word.

#include "../support/SmallTmpfs.h"
#include "MainWindowFixture.h"

namespace {

using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::SmallTmpfs;

class SettingsNotWrittenTest : public app_test::MainWindowTest {};

TEST_F(SettingsNotWrittenTest, QuittingWithAFullSettingsFolderNamesTheFileOnce) {
    SmallTmpfs disk(64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no file system can be mounted here to fill";
    }
    platform::SetSettingsFolder(disk.path());
    platform::SaveSetting("ZEB", "Datum", "DB", DOVAZOV_DATUM_DB);
    platform::SaveSetting("DOVazov", "Config", "WorkingDir", path("work"));
    platform::SetLangue(platform::kEnglish);
    ScriptedPrompter prompter;
    ASSERT_TRUE(Load());
    ASSERT_TRUE(disk.fill());
    prompter.expect(AnswerWith(platform::Answer::Ok));

    form_->MnuQuitter_Click();

    EXPECT_EQ(ended_, 1);
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.startsWith("The settings could not be saved in \"" + disk.path() + "/"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(".ini\": No space left on device.")) << text.toStdString();
    EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Exclamation);
    // The end of the program tries nothing more, and tells nothing twice.
    platform::FlushSettingsAtEnd();
    EXPECT_EQ(prompter.messages().size(), 1U);
}

} // namespace
