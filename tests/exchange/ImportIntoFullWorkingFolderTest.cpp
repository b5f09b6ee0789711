// An import that fills the working folder's disk names the folder and says it is full: the file
// being imported is not at fault.

#include "../support/SmallTmpfs.h"
#include "ImportFixture.h"
#include "exchange/ImportCommands.h"

namespace {

using import_test::ImportTest;
using testing_support::AnswerWith;
using testing_support::ScriptedPrompter;
using testing_support::SmallTmpfs;

class ImportIntoFullWorkingFolderTest : public ImportTest {};

TEST_F(ImportIntoFullWorkingFolderTest, TheMessageNamesTheWorkingFolderAndKeepsTheDocument) {
    SmallTmpfs disk(256 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no file system can be mounted here to fill";
    }
    document::CreateWorkDatabase(disk.path());
    QStringList lines;
    for (int i = 0; i < 20000; ++i) {
        lines.append(QStringLiteral("1,50.5,4.25,3,0,2004/05/01,record %1").arg(i));
    }
    const QString file = WriteLines(QStringLiteral("many.txt"), lines);
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));

    EXPECT_FALSE(exchange::ImportCoord(file, 0));

    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.contains("The working folder \"" + disk.path() + "\" is full"))
        << text.toStdString();
    EXPECT_EQ(document::WorkDb().execAndGet("SELECT COUNT(*) FROM DOVAZOV").getInt(), 0);
}

} // namespace
