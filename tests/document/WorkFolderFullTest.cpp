// A full working folder is the folder's fault, never the file's: the reader names the folder and
// says it is full, and leaves the document as it was.

#include "../support/SmallTmpfs.h"
#include "DistributionFixture.h"
#include "platform/ErrorPlace.h"

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::DistributionTest;
using testing_support::ScriptedPrompter;
using testing_support::SmallTmpfs;

// A current-layout file of `count` records, more than a small disk holds once read.
QByteArray ManyRecords(int count) {
    QByteArray bytes = "<DOVAZOV 2.0>\r\nEUR-M\r\n<END>\r\nT\r\nC\r\n"
                       " 0000 - 2011   0 - 0   0 - 0\r\nS\r\nC\r\n";
    for (int i = 0; i < count; ++i) {
        bytes += "1K+50.00000   4.00000    1    0 " + QByteArray::number(i) + "\r\n";
    }
    return bytes;
}

class WorkFolderFullTest : public DistributionTest {};

TEST_F(WorkFolderFullTest, OpeningIntoAFullWorkingFolderNamesTheFolderNotALineOfTheFile) {
    SmallTmpfs disk(256 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "no file system can be mounted here to fill";
    }
    document::CreateWorkDatabase(disk.path());
    const QString file = WriteFile("many.deg", ManyRecords(20000));
    const struct {
        int langue;
        const char* says;
    } cases[] = {
        {platform::kEnglish, "The working folder \"%1\" is full"},
        {platform::kFrench, "Le répertoire de travail \"%1\" est plein"},
    };
    for (const auto& c : cases) {
        platform::SetLangue(c.langue);
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(Answer::Ok));
        EXPECT_FALSE(Open(file));
        ASSERT_EQ(prompter.messages().size(), 1U);
        const QString text = prompter.messages()[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.says).arg(disk.path())))
            << text.toStdString();
        EXPECT_FALSE(text.contains("many.deg")) << text.toStdString();
        EXPECT_FALSE(text.contains(platform::LinePlace(1).section(' ', 0, 0)))
            << text.toStdString();
        EXPECT_TRUE(Table().empty());
    }
}

} // namespace
