// A batch command of the Edit menu that finds the working folder's disk full names the folder and
// says it is full: the command and the document are not at fault.

#include "../support/SmallTmpfs.h"
#include "MainWindowFixture.h"

#include <QAction>

namespace {

using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::SmallTmpfs;

class BatchCommandDiskFullTest : public app_test::MainWindowTest {};

TEST_F(BatchCommandDiskFullTest, ACommentFillOnAFullDiskNamesTheWorkingFolder) {
    SmallTmpfs disk(1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no file system can be mounted here to fill";
    }
    platform::SaveSetting("DOVazov", "Config", "WorkingDir", disk.path());
    platform::SetLangue(platform::kEnglish);
    ScriptedPrompter prompter;
    ASSERT_TRUE(Load());
    document::WorkDb().exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO DOVAZOV (PERIOD, LATITUDE, LONGITUDE, N1, N2, DATUM, ORIGINAL) "
        "SELECT 1, 50.5, 4.25, 1, 0, 'WGS84', 'deg 50.5 4.25' FROM n");
    document::Data1().refresh();
    ASSERT_TRUE(disk.fill());
    prompter.expect(AnswerWith(platform::Answer::Ok));

    form_->MnuRemplirXY[0]->trigger();

    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.startsWith("Error 61\rThe working folder \"" + disk.path() + "\" is full"))
        << text.toStdString();
    EXPECT_EQ(
        document::WorkDb().execAndGet("SELECT COUNT(*) FROM DOVAZOV WHERE COMMENT <> ''").getInt(),
        0);
}

} // namespace
