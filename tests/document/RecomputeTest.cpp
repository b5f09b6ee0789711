/*
 * Tests AjusteDegres, which rereads each shown row's ORIGINAL coordinate text and DATUM and shifts
 * the position to the destination datum. It can snap each axis to the centre of a grid cell,
 * rounds to five decimals and writes LATITUDE and LONGITUDE back. Rows are inserted straight into
 * DOVAZOV, Show opens the record set the walk follows, and Position reads the stored values back
 * in table order. The tests cover rounding, snapping, rows left alone, which rows are walked,
 * progress and beeps, the undo of every row on failure, and writing only rows whose position
 * changes.
 */
#include "document/Recompute.h"

#include "DistributionFixture.h"
#include "common/AppError.h"
#include "geodesy/Molodensky.h"
#include "platform/ProgramSettings.h"

namespace {

using document::AjusteDegres;
using document::Data1;
using document::Document;
using document::Record;
using testing_support::DistributionTest;
using testing_support::ScriptedPrompter;

class RecomputeTest : public DistributionTest {
protected:
    // Adds a row with its coordinate text and datum (nullopt for Null) and a stored position.
    static void Row(std::optional<QString> original, std::optional<QString> datum, double lat = 1.0,
                    double lon = 2.0, int period = 1) {
        Record r;
        r.PERIOD = static_cast<std::int16_t>(period);
        r.LATITUDE = lat;
        r.LONGITUDE = lon;
        r.ORIGINAL = std::move(original);
        r.DATUM = std::move(datum);
        // A statement prepared for each row; the bulk loops below wrap their calls in one
        // transaction so the thousands of inserts commit once.
        SQLite::Statement insert(document::WorkDb(), document::kInsertRecordSql);
        document::BindRecord(insert, r);
        insert.exec();
    }
    // Dereferences both coordinates, so the row must have them stored; at(row) throws past the
    // end.
    static std::pair<double, double> Position(std::size_t row) {
        const Record r = Table().at(row);
        return {*r.LATITUDE, *r.LONGITUDE};
    }
};

TEST_F(RecomputeTest, RecomputesToFiveDecimals) {
    // With EUR-M, as the destination here, only rounding acts: 50.123456 becomes 50.12346.
    Row(QString("deg 50.123456 4.5"), QString("EUR-M"));
    // A decimal comma is read as a point: "10,25" gives 10.25.
    Row(QString("  DEG 10,25 -3,5  "), QString("eur-m")); // trimmed and upper-cased
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    // kNoMesh on both axes: no snapping.
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    EXPECT_EQ(Position(0), std::make_pair(50.12346, 4.5));
    EXPECT_EQ(Position(1), std::make_pair(10.25, -3.5));
    // One beep at the end. The progress reaches 100, and the progress display is hidden again once
    // done.
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_FALSE(feedback_.progressShown);
    EXPECT_EQ(feedback_.progress.back(), 100);
}

TEST_F(RecomputeTest, SnapsToTheCentreOfDegreeCells) {
    struct Case {
        float mesh;
        double lat, lon;
        double snappedLat, snappedLon;
    };
    // Each value goes to the centre of its cell: 50.7 with mesh 1 is in [50, 51), giving 50.5.
    // -0.3 is in [-1, 0), giving -0.5, and 50.3 with mesh 0.25 is in [50.25, 50.5), giving 50.375.
    // A value on a cell line belongs to the cell it starts: -48.3 is in [-48.3, -48.2), giving
    // -48.25.
    const Case cases[] = {
        {1.0F, 50.7, 4.2, 50.5, 4.5},
        {1.0F, -0.3, 4.2, -0.5, 4.5},
        {0.25F, 50.3, 4.2, 50.375, 4.125},
        // On the lines of 0.1 degree cells: in the cells they begin, [48.3, 48.4) and [2.1, 2.2).
        {0.1F, 48.3, 2.1, 48.35, 2.15},
        {0.1F, -48.3, -2.1, -48.25, -2.05},
    };
    for (const Case& c : cases) {
        // The table is emptied so that Position(0) is this case's row.
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        Row("deg " + QString::number(c.lat) + " " + QString::number(c.lon), QString("EUR-M"));
        Show(Document().SqlTri);
        ScriptedPrompter prompter;
        AjusteDegres(c.mesh, c.mesh);
        EXPECT_EQ(Position(0), std::make_pair(c.snappedLat, c.snappedLon)) << c.mesh;
    }
}

TEST_F(RecomputeTest, AMeshOf999LeavesItsAxisUnsnapped) {
    Row(QString("deg 50.7 4.2"), QString("EUR-M"));
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    // Latitude snaps to 50.5, and longitude with kNoMesh keeps 4.2.
    AjusteDegres(1.0F, document::kNoMesh);
    EXPECT_EQ(Position(0), std::make_pair(50.5, 4.2));
}

TEST_F(RecomputeTest, RowsWithoutPositionOrKnownDatumKeepTheirValues) {
    // Three rows are skipped: a Null ORIGINAL, an unknown prefix "xyz" and an unknown datum
    // "NOPE". Their stored positions stay.
    Row(std::nullopt, QString("EUR-M"), 11, 12);
    Row(QString("xyz 1 2"), QString("EUR-M"), 13, 14);
    Row(QString("deg 50 4"), QString("NOPE"), 15, 16);
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    EXPECT_EQ(Position(0), std::make_pair(11.0, 12.0));
    EXPECT_EQ(Position(1), std::make_pair(13.0, 14.0));
    EXPECT_EQ(Position(2), std::make_pair(15.0, 16.0));
}

TEST_F(RecomputeTest, ARowWithoutDatumIsAWgs84Position) {
    // The shift itself is checked against PROJ with the geodesy tests; here the walk must hand
    // the row to it as a WGS84 position bound for the destination datum.
    Row(QString("deg 50.85 4.35"), std::nullopt);
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    double lat = 0;
    double lon = 0;
    // The expected value is the direct shift from WGS84 to the destination datum, rounded like the
    // walk.
    geodesy::ShiftDatum(50.85, 4.35, 0, lat, lon, geodesy::DatumIndex("WGS84"),
                        geodesy::Datums().DestIndex);
    EXPECT_EQ(Position(0),
              std::make_pair(document::FiveDecimals(lat), document::FiveDecimals(lon)));
    // EUR-M positions lie north-east of their WGS84 ones in Belgium by some 0.001 degrees.
    EXPECT_GT(Position(0).first, 50.85);
    EXPECT_NEAR(Position(0).first, 50.85, 0.003);
}

TEST_F(RecomputeTest, OnlyTheRowsDataShowsChange) {
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 1, 2, 1);
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 1, 2, 2);
    // Only the period-2 row is shown, so the period-1 row keeps (1, 2).
    Show("SELECT * FROM DOVAZOV WHERE PERIOD = 2");
    Document().FileModified = -1;
    platform::Settings().Silence = 1;
    ScriptedPrompter prompter;
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    EXPECT_EQ(Position(0), std::make_pair(1.0, 2.0));
    EXPECT_EQ(Position(1), std::make_pair(50.7, 4.2));
    // FileModified was already -1 and stays so; Silence removes the end beep.
    EXPECT_EQ(Document().FileModified, -1);
    EXPECT_EQ(prompter.beeps(), 0);
}

TEST_F(RecomputeTest, AListInTheTablesOrderIsReadWithoutBeingWrittenOut) {
    // Runs of a hundred rows shown, a hundred left out: more rows than one block reads.
    {
        SQLite::Transaction transaction(document::WorkDb());
        for (int i = 0; i < 1200; ++i) {
            // i / 100 % 2 + 1 gives period 1 for rows 0 to 99, 2 for 100 to 199, and so on.
            Row(QString("deg 50.7 4.2"), QString("EUR-M"), 1, 2, i / 100 % 2 + 1);
        }
        transaction.commit();
    }
    const document::RecordSet rows =
        document::RecordSet::open(document::WorkDb(), "SELECT * FROM DOVAZOV WHERE PERIOD = 2");
    // The bookmark list is not in its by-row form before the walk and must still not be after it.
    ASSERT_FALSE(rows.bookmarkList()->byRow());
    ScriptedPrompter prompter;
    document::AjusteDegresOn(rows, document::kNoMesh, document::kNoMesh);
    EXPECT_FALSE(rows.bookmarkList()->byRow());
    const std::vector<Record> table = Table();
    ASSERT_EQ(table.size(), 1200U);
    for (const Record& r : table) {
        // Every period-2 row moves to (50.7, 4.2); every period-1 row keeps (1, 2).
        const auto expected = *r.PERIOD == 2 ? std::make_pair(50.7, 4.2) : std::make_pair(1.0, 2.0);
        ASSERT_EQ(std::make_pair(*r.LATITUDE, *r.LONGITUDE), expected) << r.Counter;
    }
}

TEST_F(RecomputeTest, AnEmptyDocumentChangesNothing) {
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    EXPECT_EQ(prompter.beeps(), 0);
    // No rows: no beep and not a single progress value.
    EXPECT_TRUE(feedback_.progress.empty());
}

TEST_F(RecomputeTest, AFailureUndoesEveryRow) {
    { // enough rows for their new positions to be written before the failing one is met
        SQLite::Transaction transaction(document::WorkDb());
        for (int i = 0; i < 10000; ++i) {
            Row(QString("deg 50.7 4.2"), QString("EUR-M"));
        }
        transaction.commit();
    }
    // 10000 good rows followed by one whose huge Lambert coordinates make the recompute throw.
    Row(QString("lmb 1e308 1e308"), QString("BEL72"));
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    EXPECT_THROW(AjusteDegres(document::kNoMesh, document::kNoMesh), std::exception);
    // The first and the last good row (index 9999) still hold (1, 2): the whole walk is undone,
    // not just the failing row.
    EXPECT_EQ(Position(0), std::make_pair(1.0, 2.0));
    EXPECT_EQ(Position(9999), std::make_pair(1.0, 2.0));
    EXPECT_FALSE(feedback_.progressShown);
}

TEST_F(RecomputeTest, WritesOnlyTheRowsWhosePositionChanges) {
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 50.7, 4.2); // already there
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 1.0, 2.0);
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 50.7, 2.0);
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 50.7, 4.2);
    Row(QString("deg 50.7 4.2"), QString("EUR-M"), 50.7, 4.2F); // the single 4.2, not 4.2
    SQLite::Database& db = document::WorkDb();
    // The fourth row, Counter 4, loses its latitude, so it must be written too.
    db.exec("UPDATE DOVAZOV SET LATITUDE = NULL WHERE Counter = 4");
    Show(Document().SqlTri);
    ScriptedPrompter prompter;
    const int before = db.getTotalChanges();
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    // Four rows are written: all but the first, which already holds the rounded position. The
    // single 4.2 and the Null latitude each count as a change.
    EXPECT_EQ(db.getTotalChanges() - before, 4);
    for (std::size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(Position(row), std::make_pair(50.7, 4.2)) << row;
    }
    // A second pass finds every position already right and writes nothing.
    AjusteDegres(document::kNoMesh, document::kNoMesh);
    EXPECT_EQ(db.getTotalChanges() - before, 4);
}

TEST_F(RecomputeTest, SnapToCellAndFiveDecimals) {
    EXPECT_DOUBLE_EQ(document::SnapToCell(50.7, 1.0F), 50.5);
    EXPECT_DOUBLE_EQ(document::SnapToCell(-0.3, 1.0F), -0.5);
    EXPECT_DOUBLE_EQ(document::SnapToCell(50.3, 0.25F), 50.375);
    EXPECT_DOUBLE_EQ(document::SnapToCell(48.3, 0.1F), 48.35);
    EXPECT_DOUBLE_EQ(document::SnapToCell(0.3, 0.1F), 0.35);
    // 48.29999 lies below the line at 48.3, so it is in [48.2, 48.3), giving 48.25.
    EXPECT_DOUBLE_EQ(document::SnapToCell(48.29999, 0.1F), 48.25);
    // A zero mesh is refused with an AppError.
    EXPECT_THROW(document::SnapToCell(1.0, 0.0F), common::AppError);
    // 0.015625 is exactly representable, so it is a true half and rounds away from zero to
    // 0.01563.
    EXPECT_EQ(document::FiveDecimals(0.015625), 0.01563);   // an exact half goes away from zero
    EXPECT_EQ(document::FiveDecimals(50.123455), 50.12345); // just below the half in binary
    // A tiny negative rounds to zero, which compares equal to 0.0F.
    EXPECT_EQ(document::FiveDecimals(-0.000001), 0.0F);
}

} // namespace
