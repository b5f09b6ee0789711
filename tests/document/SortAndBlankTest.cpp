/*
 * Tests of the sort-query builder, of ChangeTri and of AjoutLignes, run against the work table
 * that the fixture fills and shows. SortQuery turns a sort-list item and a direction into a SELECT
 * on DOVAZOV. ChangeTri stores that query in Document().SqlTri and rebinds Data1 to it.
 * AjoutLignes reads a count from the scripted prompter, appends that many blank records and
 * returns the bookmark of the last one. The fixture tests fix the language to English so that
 * prompt texts compare as English strings.
 */
#include "document/SortAndBlank.h"

#include "../support/ScriptedPrompter.h"
#include "WorkTableFixture.h"
#include "platform/StringTable.h"

namespace {

using document::Data1;
using document::Document;
using testing_support::ScriptedPrompter;
using testing_support::TypeText;
using testing_support::WorkTableTest;

// Item 0 ignores the direction and carries no ASC or DESC suffix. Items outside 0 to 9, such as -1
// and 10, give a result that tests false.
TEST(SortQuery, GivesTheQueryOfEachItemWithItsDirection) {
    EXPECT_EQ(document::SortQuery(2, false),
              QStringLiteral("SELECT * FROM DOVAZOV ORDER BY [LATITUDE] DESC"));
    EXPECT_EQ(document::SortQuery(7, true),
              QStringLiteral("SELECT * FROM DOVAZOV ORDER BY  [ORIGINAL] ASC"));
    EXPECT_EQ(document::SortQuery(1, true),
              QStringLiteral("SELECT * FROM DOVAZOV ORDER BY [PERIOD] ASC"));
    EXPECT_EQ(document::SortQuery(9, false),
              QStringLiteral("SELECT * FROM DOVAZOV ORDER BY  [SEX] DESC"));
    for (bool ascending : {true, false}) {
        EXPECT_EQ(document::SortQuery(0, ascending),
                  QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
    }
    EXPECT_FALSE(document::SortQuery(-1, true));
    EXPECT_FALSE(document::SortQuery(10, true));
}

TEST(SortQuery, EachItemGivesItsQueryWithTheBlanksAfterBy) {
    // The queries as the sort list has always sent them: two blanks after "BY" from item 3 on.
    const char* const queries[] = {
        "SELECT * FROM DOVAZOV ORDER BY Counter",    "SELECT * FROM DOVAZOV ORDER BY [PERIOD]",
        "SELECT * FROM DOVAZOV ORDER BY [LATITUDE]", "SELECT * FROM DOVAZOV ORDER BY  [LONGITUDE]",
        "SELECT * FROM DOVAZOV ORDER BY  [N1]",      "SELECT * FROM DOVAZOV ORDER BY  [N2]",
        "SELECT * FROM DOVAZOV ORDER BY  [DATUM]",   "SELECT * FROM DOVAZOV ORDER BY  [ORIGINAL]",
        "SELECT * FROM DOVAZOV ORDER BY  [DATE]",    "SELECT * FROM DOVAZOV ORDER BY  [SEX]"};
    // The loop starts at 1 because item 0 never gets a direction suffix. Item 0 is checked on its
    // own after the loop.
    for (int item = 1; item < 10; ++item) {
        const QString query = QString::fromLatin1(queries[item]);
        EXPECT_EQ(document::SortQuery(item, true), query + QStringLiteral(" ASC")) << item;
        EXPECT_EQ(document::SortQuery(item, false), query + QStringLiteral(" DESC")) << item;
    }
    EXPECT_EQ(document::SortQuery(0, false), QString::fromLatin1(queries[0]));
}

class SortAndBlankTest : public WorkTableTest {
protected:
    void SetUp() override {
        WorkTableTest::SetUp();
        // Set after the base SetUp so that the prompt AjoutLignes asks with is the English "Number
        // of line(s) to add".
        platform::SetLangue(platform::kEnglish);
    }
};

TEST_F(SortAndBlankTest, ChangeTriShowsTheWholeTableInTheNewOrder) {
    AddPeriods({2, 3, 1});
    // The shown filter keeps only period 3. ChangeTri below replaces it with the whole table.
    Show("SELECT * FROM DOVAZOV WHERE PERIOD = 3");
    const int cacheSize = document::WorkDb().execAndGet("PRAGMA cache_size").getInt();
    document::ChangeTri(1, false);
    EXPECT_EQ(Document().SqlTri, QStringLiteral("SELECT * FROM DOVAZOV ORDER BY [PERIOD] DESC"));
    // The sort's small runs leave the connection its cache.
    EXPECT_EQ(document::WorkDb().execAndGet("PRAGMA cache_size").getInt(), cacheSize);
    EXPECT_EQ(Data1().recordSource(), Document().SqlTri);
    auto& set = Data1().recordset();
    ASSERT_EQ(set.recordCount(), 3);
    // With periods 2, 3 and 1 in DESC order, period 3 comes first and is the current record.
    EXPECT_EQ(set.current().PERIOD, std::int16_t{3});
    // No item selected: the query stays, and is applied again.
    document::ChangeTri(-1, true);
    EXPECT_EQ(Document().SqlTri, QStringLiteral("SELECT * FROM DOVAZOV ORDER BY [PERIOD] DESC"));
    // "None" is Counter order whatever the direction.
    document::ChangeTri(0, false);
    // Counter order gives the bookmarks in the order AddPeriods inserted the rows, 1, 2 and 3,
    // even though the direction passed is descending.
    EXPECT_EQ(Data1().recordset().bookmarks(), (std::vector<std::int64_t>{1, 2, 3}));
}

// Show is never called here, so Data1 keeps the new record source but stays unbound.
TEST_F(SortAndBlankTest, ChangeTriBeforeAnyDocumentLeavesDataUnbound) {
    document::ChangeTri(0, true);
    EXPECT_FALSE(Data1().bound());
    EXPECT_EQ(Data1().recordSource(), QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
}

TEST_F(SortAndBlankTest, AddLinesAppendsBlankRecordsAndMovesToTheLast) {
    AddPeriods({1});
    Show("SELECT * FROM DOVAZOV WHERE PERIOD = 1");
    ScriptedPrompter prompter;
    prompter.expect(TypeText("3"));
    // The result holds the bookmark of the last record added and is empty when nothing was added.
    const auto last = document::AjoutLignes();
    ASSERT_TRUE(last);
    EXPECT_EQ(prompter.inputPrompts(), QStringList{QStringLiteral("Number of line(s) to add")});
    EXPECT_EQ(RowCount(), 4);
    auto& set = Data1().recordset();
    EXPECT_EQ(set.recordCount(), 4); // the new rows join the set shown, filter or not
    EXPECT_EQ(set.bookmark(), *last);
    document::Record blank;
    blank.Counter = *last;
    // Apart from its Counter, the new record equals a default Record, with every other field left
    // blank.
    EXPECT_EQ(set.current(), blank);
    // Adding lines sets FileModified to -1. When no lines are added, it stays at 0.
    EXPECT_EQ(Document().FileModified, -1);
}

TEST_F(SortAndBlankTest, AddLinesAsksWithNoTitleAndOneAsTheDefault) {
    Show("DOVAZOV");
    ScriptedPrompter prompter;
    prompter.expect(TypeText(QStringLiteral("1")));
    document::AjoutLignes();
    ASSERT_EQ(prompter.inputs().size(), 1U);
    // The request holds the prompt, an empty title and "1" as the default answer.
    EXPECT_EQ(prompter.inputs()[0],
              (testing_support::InputRequest{QStringLiteral("Number of line(s) to add"), QString(),
                                             QStringLiteral("1")}));
    EXPECT_EQ(RowCount(), 1);
}

// Halves round to even: 2.5 adds 2 rows and 3.5 adds 4, so the table ends with 2 + 4 = 6 rows.
TEST_F(SortAndBlankTest, AddLinesRoundsHalvesToEven) {
    Show("DOVAZOV");
    ScriptedPrompter prompter;
    prompter.expect(TypeText("2.5"));
    document::AjoutLignes();
    EXPECT_EQ(RowCount(), 2);
    prompter.expect(TypeText("3.5"));
    document::AjoutLignes();
    EXPECT_EQ(RowCount(), 6);
}

TEST_F(SortAndBlankTest, AddLinesWithNoCountChangesNothing) {
    Show("DOVAZOV");
    ScriptedPrompter prompter;
    // Each answer adds nothing: empty, zero, not a number, negative, 0.5 (which rounds to 0) and
    // 40000.
    for (const char* answer : {"", "0", "abc", "-2", "0.5", "40000"}) {
        prompter.expect(TypeText(answer));
        EXPECT_FALSE(document::AjoutLignes()) << answer;
    }
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(Document().FileModified, 0);
}

} // namespace
