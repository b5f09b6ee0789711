#include "../app/MainWindowFixture.h"
#include "../support/MenuChoice.h"
#include "document/FreeFields.h"
#include "maps/MapRecords.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using app_test::MainWindowTest;

class CommandMenusTest : public MainWindowTest {};

TEST_F(CommandMenusTest, TheSnappingMenuRunsItsCommands) {
    ASSERT_TRUE(Load());
    OpenFixture();
    app::Form1& form = *form_;
    // The snapping items live in the submenu of "Ajust coordinates".
    ASSERT_NE(form.MnuAjuster->menu(), nullptr);
    EXPECT_TRUE(form.MnuAjuster->menu()->actions().contains(form.mnuAjustGrid[2]));
    EXPECT_TRUE(form.MnuAjuster->menu()->actions().contains(form.mnuAjustGridIFBL->menuAction()));
    const std::string before =
        document::WorkDb().execAndGet("SELECT group_concat(LATITUDE) FROM DOVAZOV").getString();
    testing_support::ScriptedPrompter prompter;
    platform::Settings().Silence = 0;
    document::Document().FileModified = 0;
    // Paris grades, no question; the rows without coordinates are told at the end.
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    testing_support::ChooseMenuCommand(form, form.mnuAjustGrid[2]);
    EXPECT_EQ(prompter.beeps(), 1);
    const std::string after =
        document::WorkDb().execAndGet("SELECT group_concat(LATITUDE) FROM DOVAZOV").getString();
    EXPECT_NE(after, before);
    // The moved rows are the document's change; the same walk again moves none and marks nothing.
    EXPECT_EQ(document::Document().FileModified, -1);
    document::Document().FileModified = 0;
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    testing_support::ChooseMenuCommand(form, form.mnuAjustGrid[2]);
    EXPECT_EQ(document::Document().FileModified, 0);
    // Item 1 asks for the meshes; a cancelled latitude changes nothing.
    prompter.expect(testing_support::TypeText(""));
    testing_support::ChooseMenuCommand(form, form.mnuAjustGrid[1]);
    EXPECT_EQ(prompter.inputs().size(), 1U);
    EXPECT_EQ(
        document::WorkDb().execAndGet("SELECT group_concat(LATITUDE) FROM DOVAZOV").getString(),
        after);
}

// A French user answers the mesh prompts with a decimal comma: the rows go to the centres of
// their 0.1 degree cells. An answer that gives no size is told, and the prompt comes back.
TEST_F(CommandMenusTest, TheMeshPromptsReadADecimalComma) {
    ASSERT_TRUE(Load());
    OpenFixture();
    app::Form1& form = *form_;
    testing_support::ChooseMenuCommand(form, form.MnuLang[0]); // Français
    ASSERT_EQ(platform::Langue(), platform::kFrench);
    testing_support::ScriptedPrompter prompter;
    prompter.expect(testing_support::TypeText(QStringLiteral("abc")));
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    prompter.expect(testing_support::TypeText(QString()));
    testing_support::ChooseMenuCommand(form, form.mnuAjustGrid[1]);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("\"abc\" ne donne pas de maille. Entrez une maille en degr\u00E9s "
                             "d\u00E9cimaux, par exemple 0,1, ou Annuler pour ne rien changer."));
    EXPECT_EQ(prompter.inputs().size(), 2U);

    const auto positions = [] {
        std::vector<std::pair<double, double>> all;
        SQLite::Statement rows(document::WorkDb(),
                               "SELECT LATITUDE, LONGITUDE FROM DOVAZOV ORDER BY Counter");
        while (rows.executeStep()) {
            all.emplace_back(rows.getColumn(0).getDouble(), rows.getColumn(1).getDouble());
        }
        return all;
    };
    const auto before = positions();
    prompter.expect(testing_support::TypeText(QStringLiteral("0,1")));
    prompter.expect(testing_support::TypeText(QStringLiteral("0,1")));
    // The row without a position is told at the end.
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    testing_support::ChooseMenuCommand(form, form.mnuAjustGrid[1]);
    EXPECT_EQ(prompter.pending(), 0U);
    const auto after = positions();
    ASSERT_EQ(after.size(), before.size());
    int snapped = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) {
            continue; // a row without an entered position keeps its values
        }
        for (const double degrees : {after[i].first, after[i].second}) {
            // Tenths of a degree from a cell's lower line: a whole number and a half.
            const double tenths = degrees * 10.0 - 0.5;
            EXPECT_NEAR(tenths, std::round(tenths), 1e-3) << i;
        }
        ++snapped;
    }
    EXPECT_GE(snapped, 2);
}

// The comments of the table, in Counter order.
QStringList Comments() {
    QStringList comments;
    SQLite::Statement query(document::WorkDb(), "SELECT COMMENT FROM DOVAZOV ORDER BY Counter");
    while (query.executeStep()) {
        comments.append(QString::fromStdString(query.getColumn(0).getString()));
    }
    return comments;
}

// The fixture has two free fields "/". A point added on a map has no comment: the Lambert 72 fill
// and the text insert give it the prefix first, and refuse a text holding the separator.
TEST_F(CommandMenusTest, FillsAndTheTextInsertKeepTheFreeFields) {
    ASSERT_TRUE(Load());
    OpenFixture();
    app::Form1& form = *form_;
    ASSERT_EQ(document::Document().FreeFieldCount, 2);
    document::Data1().recordset().addNew(maps::ClickedRecord(50.8503F, 4.3517F, 1, {}));
    const QStringList before = Comments();
    ASSERT_EQ(before.back(), QString());
    const auto values = [](const QString& comment) {
        return document::SplitComment(comment, QStringLiteral("/"), 2).values;
    };
    const auto freeText = [](const QString& comment) {
        return document::SplitComment(comment, QStringLiteral("/"), 2).freeText;
    };

    testing_support::ScriptedPrompter prompter;
    testing_support::ChooseMenuCommand(form, form.MnuRemplirXY[2]);
    QStringList after = Comments();
    EXPECT_TRUE(after.back().startsWith(QStringLiteral("//"))) << after.back().toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+(\\.\\d+)?,\\d+(\\.\\d+)?$"))
                    .match(freeText(after.back()))
                    .hasMatch())
        << after.back().toStdString();
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_EQ(values(after[i]), values(before[i])) << i;
    }

    // A text with the separator is refused with the record editor's message.
    const QStringList filled = after;
    prompter.expect(testing_support::TypeText(QStringLiteral("R\u00E9f. 2024/07")));
    prompter.expect(testing_support::AnswerWith(platform::Answer::Ok));
    testing_support::ChooseMenuCommand(form, form.MnuRemplirTexte);
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].text,
              QStringLiteral("R\u00E9f. 2024/07: \"/\" separates the free fields and cannot be "
                             "part of a value."));
    EXPECT_EQ(Comments(), filled);

    // Without it, the text is added as free text.
    prompter.expect(testing_support::TypeText(QStringLiteral("R\u00E9f. 2024-07")));
    testing_support::ChooseMenuCommand(form, form.MnuRemplirTexte);
    after = Comments();
    for (qsizetype i = 0; i < before.size(); ++i) {
        EXPECT_EQ(values(after[i]), values(before[i])) << i;
        EXPECT_TRUE(freeText(after[i]).endsWith(QStringLiteral("R\u00E9f. 2024-07"))) << i;
    }
}

TEST_F(CommandMenusTest, TheAnalysisMenuIsHiddenAndDisabled) {
    ASSERT_TRUE(Load());
    EXPECT_FALSE(form_->mnuAna->menuAction()->isVisible());
    EXPECT_FALSE(form_->mnuAna->menuAction()->isEnabled());
    ASSERT_NE(form_->MnuParametres, nullptr);
    ASSERT_NE(form_->mnustd[1], nullptr);
}

} // namespace
