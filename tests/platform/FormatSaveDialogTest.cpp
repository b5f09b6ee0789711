// The save dialog of a command that writes one format: the extension taken from its filter, added
// to a name without one, and the replace question for the completed name.

#include "platform/FormatSaveDialog.h"

#include "../support/ScriptedPrompter.h"
#include "platform/ProgramSettings.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

TEST(FormatSaveDialog, TheExtensionIsThatOfTheFiltersFirstPattern) {
    const struct {
        const char* filter;
        const char* extension;
    } cases[] = {
        {"Fichiers dbf (*.dbf)|*.dbf", "dbf"},
        {"Fichiers EPS (*.eps)|*.eps|Tous les fichiers (*.*)|*.*", "eps"},
        {"Pictures|*.bmp;*.png", "bmp"},
        {"*.mdb", "mdb"},
        {"Tous les fichiers (*.*)|*.*", ""},
        {"All|*", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::FilterExtension(QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.extension))
            << c.filter;
    }
}

TEST(FormatSaveDialog, OnlyANameWithoutAPointGetsTheExtension) {
    EXPECT_EQ(platform::WithExtension("/data/survey", "dbf"), "/data/survey.dbf");
    EXPECT_EQ(platform::WithExtension("/data.old/survey", "dbf"), "/data.old/survey.dbf");
    EXPECT_EQ(platform::WithExtension("/data/survey.2010", "dbf"), "/data/survey.2010");
    EXPECT_EQ(platform::WithExtension("/data/survey.DBF", "dbf"), "/data/survey.DBF");
    EXPECT_EQ(platform::WithExtension("/data/survey", ""), "/data/survey");
}

class FormatSaveDialogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetProgramSettings();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { platform::ResetProgramSettings(); }
    QString path(const char* name) const { return QDir(dir_.path()).filePath(name); }
    static platform::FileDialogRequest Request(bool confirmOverwrite) {
        platform::FileDialogRequest request;
        request.filter = QStringLiteral("Fichiers EPS (*.eps)|*.eps");
        request.fileName = QStringLiteral("typed");
        request.confirmOverwrite = confirmOverwrite;
        return request;
    }
    void Touch(const char* name) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir_;
};

TEST_F(FormatSaveDialogFiles, AnExistingCompletedNameIsAskedAboutWhereTheDialogAsks) {
    Touch("map.eps");
    {
        // No shows the dialog again with an empty name; Yes takes the completed name.
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(path("map")));
        prompter.expect(AnswerWith(Answer::No));
        prompter.expect(SaveAs(path("map")));
        prompter.expect(AnswerWith(Answer::Yes));
        // The dialog returns "map", completed to map.eps, which Touch made; No to the first
        // question reopens the dialog, and Yes to the second returns the completed name.
        EXPECT_EQ(platform::SaveFileOfFormat(Request(true)), path("map.eps"));
        // Two questions were asked, one for each time the dialog returned "map"; the first is
        // checked for its text, buttons and icon.
        ASSERT_EQ(prompter.messages().size(), 2U);
        EXPECT_EQ(prompter.messages()[0].text, platform::ResText(500));
        EXPECT_EQ(prompter.messages()[0].buttons, platform::Buttons::YesNoCancel);
        EXPECT_EQ(prompter.messages()[0].icon, platform::Icon::Exclamation);
        // Each question comes with one beep, so two questions give two beeps.
        EXPECT_EQ(prompter.beeps(), 2);
        ASSERT_EQ(prompter.fileDialogs().size(), 2U);
        // Only the first showing keeps the request's name; after No the dialog is shown again with
        // an empty name.
        EXPECT_EQ(prompter.fileDialogs()[0].fileName, "typed");
        EXPECT_TRUE(prompter.fileDialogs()[1].fileName.isEmpty());
    }
    {
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(path("map")));
        // Cancel to the question ends the call with an empty path and does not show the dialog
        // again.
        prompter.expect(AnswerWith(Answer::Cancel));
        EXPECT_TRUE(platform::SaveFileOfFormat(Request(true)).isEmpty());
    }
    {
        // A name given whole was asked about by the dialog itself; a caller that asks on its own
        // is not asked for.
        ScriptedPrompter prompter;
        // A name that already ends in ".eps" is returned as given, with no question.
        prompter.expect(SaveAs(path("map.eps")));
        EXPECT_EQ(platform::SaveFileOfFormat(Request(true)), path("map.eps"));
        // With confirmOverwrite false, the completed name map.eps is returned without a question
        // even though the file exists.
        prompter.expect(SaveAs(path("map")));
        EXPECT_EQ(platform::SaveFileOfFormat(Request(false)), path("map.eps"));
        // An empty result from the dialog gives an empty path, with no question.
        prompter.expect(SaveAs(QString()));
        EXPECT_TRUE(platform::SaveFileOfFormat(Request(true)).isEmpty());
        EXPECT_TRUE(prompter.messages().empty());
    }
}

} // namespace
