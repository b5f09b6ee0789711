/*
 * Exercises the working table in the fixture's fresh database: records added through Data1's
 * record set, field access by name on Record, and the whole-table rewrites ReplaceFieldValue and
 * SetFieldAll. Rows are seeded with AddPeriods or raw SQL and read back with Periods, RowCount or
 * direct queries, so each check sees the table itself rather than only what Data1 shows. Refusals
 * become numbers through ErrorOf, and several tests check Document().FileModified, which a rewrite
 * sets to -1 and a refused one leaves at 0.
 */
#include "WorkTableFixture.h"
#include "common/AppError.h"
#include "document/WorkTableOps.h"

#include <QFile>

namespace {

using document::Data1;
using document::Document;
using document::Record;
using document::RecordSet;
using document::WorkDb;
using testing_support::WorkTableTest;

// Turns the outcome of an action into one number so tests can compare refusals: the AppError's
// number, -1 when SQLite itself threw, and 0 when nothing was thrown; any other exception still
// escapes to the test.
int ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const common::AppError& e) {
        return e.number();
    } catch (const SQLite::Exception&) {
        return -1; // refused by the table's own checks
    }
    return 0;
}

// Three rows before the restart make the final RowCount of 0 prove the new database does not carry
// over the old table.
TEST_F(WorkTableTest, ASecondStartDeletesThePreviousDatabaseAndBeginsEmpty) {
    AddPeriods({1, 2, 3});
    const QString previous = document::Work().WorkDbPath;
    document::CreateWorkDatabase(folder());
    EXPECT_NE(document::Work().WorkDbPath, previous);
    EXPECT_FALSE(QFile::exists(previous));
    EXPECT_TRUE(QFile::exists(document::Work().WorkDbPath));
    EXPECT_EQ(RowCount(), 0);
}

// An empty folder gives the bare file name, with no separator in front.
TEST(WorkDbPath, AFolderWithOrWithoutTrailingSeparatorGivesTheSameFile) {
    EXPECT_EQ(document::WorkDbPathFor("/tmp/survey"), document::WorkDbPathFor("/tmp/survey/"));
    EXPECT_EQ(document::WorkDbPathFor("/tmp/survey"),
              QStringLiteral("/tmp/survey/dovazov_tmp.mdb"));
    EXPECT_EQ(document::WorkDbPathFor(""), QStringLiteral("dovazov_tmp.mdb"));
}

TEST_F(WorkTableTest, ARecordAddedWithNoValuesIsNullButForItsCounterInOrderOfAddition) {
    Show("DOVAZOV");
    RecordSet& set = Data1().recordset();
    // addNew returns the new row's Counter, which must grow with each addition.
    const std::int64_t first = set.addNew(Record{});
    const std::int64_t second = set.addNew(Record{});
    const std::int64_t third = set.addNew(Record{});
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    set.moveLast();
    Record expected;
    expected.Counter = third;
    // The whole current record equals one with only Counter set, so every other field came back
    // unset.
    EXPECT_EQ(set.current(), expected);
    for (const char* name : document::kFieldNames) {
        if (QLatin1String(name) != QLatin1String("Counter")) {
            EXPECT_FALSE(set.current().field(QString::fromLatin1(name)).isValid()) << name;
        }
    }
}

// SEX, DATE and COMMENT take an empty text, while DATUM and ORIGINAL are refused three ways: by
// setField, by addNew, and by a raw INSERT.
TEST_F(WorkTableTest, EmptyTextsAreAcceptedOnlyWhereTheTableAllowsThem) {
    Show("DOVAZOV");
    RecordSet& set = Data1().recordset();
    Record record;
    record.SEX = "";
    record.DATE = "";
    record.COMMENT = "";
    set.addNew(record);
    set.moveLast();
    EXPECT_EQ(set.current().SEX, QString(""));

    for (const char* field : {"DATUM", "ORIGINAL"}) {
        Record scratch;
        EXPECT_EQ(ErrorOf([&] { scratch.setField(QString::fromLatin1(field), QString("")); }), 3315)
            << field;
        Record refused;
        (QLatin1String(field) == QLatin1String("DATUM") ? refused.DATUM : refused.ORIGINAL) = "";
        EXPECT_EQ(ErrorOf([&] { set.addNew(refused); }), 3315) << field;
        // The table itself refuses them too, whatever path a row comes by.
        EXPECT_EQ(ErrorOf([&] {
                      WorkDb().exec(std::string("INSERT INTO DOVAZOV (") + field + ") VALUES ('')");
                  }),
                  -1)
            << field;
    }
    // Only the first record got in, so none of the refused paths left a row behind.
    EXPECT_EQ(RowCount(), 1);
}

TEST_F(WorkTableTest, FieldNamesIgnoreCase) {
    Record record;
    record.setField(u"Period", QStringLiteral("2"));
    record.setField(u"comment", QStringLiteral("x"));
    EXPECT_EQ(record.field(u"PERIOD").toInt(), 2);
    EXPECT_EQ(record.field(u"Comment").toString(), QStringLiteral("x"));
    // 3265 is the number an unknown field name gives, both here and in the rewrites below.
    EXPECT_EQ(ErrorOf([&] { record.field(u"NOPE"); }), 3265);
}

// The Null row is kept between the matching ones to show that a rewrite neither matches nor
// touches Null.
TEST_F(WorkTableTest, ReplaceFieldValueRewritesMatchingPeriodsAndLeavesNullAlone) {
    AddPeriods({1, 3, std::nullopt, 3});
    Show(Document().SqlTri);
    document::ReplaceFieldValue(u"PERIOD", QStringLiteral("3"), QStringLiteral("2"));
    EXPECT_EQ(Periods(), (std::vector<int>{1, 2, -1, 2}));
    EXPECT_EQ(Document().FileModified, -1);
    // Data1 was run again and shows the new values.
    EXPECT_EQ(Data1().recordset().current().PERIOD, std::int16_t{1});
    Data1().recordset().setAbsolutePosition(1);
    EXPECT_EQ(Data1().recordset().current().PERIOD, std::int16_t{2});
}

TEST_F(WorkTableTest, ReplaceFieldValueTrimsTheOldValueAndComparesExactly) {
    AddPeriods({3, 1});
    // The old value "  3 " is trimmed to "3", so the row with 3 becomes 2 and the row with 1
    // stays.
    document::ReplaceFieldValue(u"period", QStringLiteral("  3 "), QStringLiteral("2"));
    EXPECT_EQ(Periods(), (std::vector<int>{2, 1}));

    WorkDb().exec("UPDATE DOVAZOV SET SEX = 'm' WHERE Counter = 1");
    WorkDb().exec("UPDATE DOVAZOV SET SEX = 'M' WHERE Counter = 2");
    // Only the row holding exactly "M" changes, so the concatenation reads "mF" and not "FF".
    document::ReplaceFieldValue(u"SEX", QStringLiteral("M"), QStringLiteral("F"));
    EXPECT_EQ(WorkDb().execAndGet("SELECT group_concat(SEX, '') FROM DOVAZOV").getString(), "mF");
}

TEST_F(WorkTableTest, RewritesActOnTheWholeTableWhileASelectionIsInForce) {
    AddPeriods({1, 3, 2, 3});
    Show("SELECT * FROM DOVAZOV WHERE PERIOD = 1");
    ASSERT_EQ(Data1().recordset().recordCount(), 1);
    document::ReplaceFieldValue(u"PERIOD", QStringLiteral("3"), QStringLiteral("2"));
    EXPECT_EQ(Periods(), (std::vector<int>{1, 2, 2, 2}));
    document::SetFieldAll(u"PERIOD", QStringLiteral("1"));
    EXPECT_EQ(Periods(), (std::vector<int>{1, 1, 1, 1}));
    // The filter still applies to what Data1 shows.
    EXPECT_EQ(Data1().recordSource(), QStringLiteral("SELECT * FROM DOVAZOV WHERE PERIOD = 1"));
    // SetFieldAll made every row PERIOD 1, so the unchanged filter now matches all four rows; a
    // count of 4 shows Data1 was run again on the same source.
    EXPECT_EQ(Data1().recordset().recordCount(), 4);
}

TEST_F(WorkTableTest, RewritesOfAnEmptyTableStillMarkTheDocumentChanged) {
    document::SetFieldAll(u"PERIOD", QStringLiteral("1"));
    EXPECT_EQ(Document().FileModified, -1);
    // Resetting the flag between the two calls shows that the second rewrite sets it on its own.
    Document().FileModified = 0;
    document::ReplaceFieldValue(u"PERIOD", QStringLiteral("3"), QStringLiteral("2"));
    EXPECT_EQ(Document().FileModified, -1);
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(WorkTableTest, RewritesRefuseAnUnknownFieldOrAValueTheFieldCannotHold) {
    AddPeriods({1, 2});
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"NOPE", QStringLiteral("1")); }), 3265);
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"PERIOD", QStringLiteral("x")); }), 13);
    // A text must read as a number as a whole: no names of special values.
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"LATITUDE", QStringLiteral("nan")); }), 13);
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"N1", QStringLiteral("1 2")); }), 13);
    // PERIOD holds an int16_t, so 40000, above 32767, is refused with a different number from the
    // texts that are not numbers.
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"PERIOD", QStringLiteral("40000")); }), 6);
    // A position beyond the largest single is refused as it always was.
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"LONGITUDE", QStringLiteral("-1e39")); }), 6);
    EXPECT_EQ(ErrorOf([] { document::SetFieldAll(u"DATUM", QString()); }), 3315);
    // Every refusal above left both rows as they were and the document unmarked.
    EXPECT_EQ(Periods(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Document().FileModified, 0);
}

TEST_F(WorkTableTest, SetFieldAllConvertsTheTextToTheFieldsType) {
    AddPeriods({1, 2});
    // The leading space is accepted, and both rows get 50.5, so the sum is 101.0.
    document::SetFieldAll(u"LATITUDE", QStringLiteral(" 50.5"));
    document::SetFieldAll(u"DATUM", QStringLiteral("NTF"));
    EXPECT_EQ(WorkDb().execAndGet("SELECT SUM(LATITUDE) FROM DOVAZOV").getDouble(), 101.0);
    EXPECT_EQ(WorkDb().execAndGet("SELECT COUNT(*) FROM DOVAZOV WHERE DATUM = 'NTF'").getInt(), 2);
    // A position keeps every decimal typed, also where a single would lose the fifth.
    document::SetFieldAll(u"LONGITUDE", QStringLiteral("-179.99999"));
    EXPECT_EQ(WorkDb().execAndGet("SELECT MIN(LONGITUDE) FROM DOVAZOV").getDouble(), -179.99999);
}

} // namespace
