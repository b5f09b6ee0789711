// Records added and removed by mouse on the region map, and the closing question.

#include "../geodesy/ProjReference.h"
#include "../support/RealDatums.h"
#include "../support/TempSettings.h"
#include "MapFixture.h"
#include "app/PreferencesLogic.h"
#include "geodesy/DatumTables.h"
#include "maps/Map.h"
#include "maps/MapFormats.h"

#include <QLabel>
#include <QTest>

namespace {

using maps_test::MapTest;
using testing_support::AnswerWith;

TEST(ClickedRecord, FieldsOfAClickedPosition) {
    const document::Record r = maps::ClickedRecord(0.5F, -4.35F, 2, QStringLiteral("1987/__/__"));
    EXPECT_EQ(r.ORIGINAL, QStringLiteral("deg +.5 -4.35"));
    EXPECT_EQ(r.LATITUDE, 0.5F);
    EXPECT_EQ(r.LONGITUDE, -4.35);
    EXPECT_EQ(r.PERIOD, 2);
    EXPECT_EQ(r.N1, 1);
    EXPECT_EQ(r.N2, 1);
    EXPECT_EQ(r.DATUM, QStringLiteral("EUR-M"));
    EXPECT_EQ(r.DATE, QStringLiteral("1987/__/__"));

    // 5.1234567 keeps six significant digits, so both ORIGINAL and LONGITUDE read 5.12346, and an
    // empty date leaves DATE unset.
    const document::Record twelve = maps::ClickedRecord(12.0F, 5.1234567F, 1, {});
    EXPECT_EQ(twelve.ORIGINAL, QStringLiteral("deg +12. +5.12346"));
    EXPECT_EQ(twelve.LONGITUDE, 5.12346);
    EXPECT_FALSE(twelve.DATE.has_value());
}

// A record built from a click keeps the latitude as given and the longitude to six significant
// digits. ORIGINAL is "deg" followed by both values signed, with a leading zero dropped: 0.5 gives
// "+.5" and 12.0 gives "+12.". The period and date are copied, N1 and N2 are 1, and the datum is
// the fixture's EUR-M.
TEST_F(MapTest, TwoClicksThenRightClickRemovesTheSecondAndNoKeepsNeither) {
    maps::MapRecords records(host);
    records.load();
    const std::int64_t first = records.add(maps::ClickedRecord(50.0F, 4.0F, 1, {}));
    const std::int64_t second = records.add(maps::ClickedRecord(51.0F, 5.0F, 1, {}));
    // Each add marks the document changed: FileModified becomes -1.
    EXPECT_EQ(document::Document().FileModified, -1);
    const auto removed = records.removeLast();
    ASSERT_TRUE(removed);
    // The removed entry reports the position of the second click, 51.
    EXPECT_EQ(removed->lat, 51.0F);
    EXPECT_FALSE(Exists(second));
    EXPECT_EQ(selected, (std::vector<std::int64_t>{first}));
    // close asks its question, so the answer is queued before the call.
    prompter.expect(AnswerWith(platform::Answer::No));
    records.close();
    EXPECT_EQ(prompter.messages().at(0).text, QStringLiteral("Save new points?"));
    EXPECT_FALSE(Exists(first));
    // Closing refreshes the host exactly once.
    EXPECT_EQ(refreshes, 1);
}

// Rows that were selected before load are not points this window added. removeLast therefore has
// nothing to take back, returns false and beeps once.
TEST_F(MapTest, RightClickNeverDeletesRowsSelectedBeforeTheWindowOpened) {
    const std::int64_t a = Add(50.0F, 4.0F);
    const std::int64_t b = Add(51.0F, 4.0F);
    selected = {a, b};
    maps::MapRecords records(host);
    records.load();
    EXPECT_FALSE(records.removeLast());
    EXPECT_EQ(prompter.beeps(), 1);
    EXPECT_TRUE(Exists(a));
    EXPECT_TRUE(Exists(b));
    EXPECT_EQ(selected, (std::vector<std::int64_t>{a, b}));

    // A point added and removed: the rows selected before stay, and the removal is a change.
    document::Document().FileModified = 0;
    // FileModified is cleared after the add, so the -1 checked below comes from the removal alone.
    const std::int64_t p = records.add(maps::ClickedRecord(52.0F, 4.0F, 1, {}));
    document::Document().FileModified = 0;
    ASSERT_TRUE(records.removeLast());
    EXPECT_FALSE(Exists(p));
    EXPECT_EQ(document::Document().FileModified, -1);
    // With the one added point gone, a second removeLast fails again, and the row selected earlier
    // still exists.
    EXPECT_FALSE(records.removeLast());
    EXPECT_TRUE(Exists(b));
}

// Answering No removes only the points this window added. The two rows that existed before, though
// selected, are kept, leaving two rows.
TEST_F(MapTest, NoOnClosingDeletesThePointsAndKeepsTheSelectedRows) {
    const std::int64_t a = Add(50.0F, 4.0F);
    const std::int64_t b = Add(51.0F, 4.0F);
    selected = {a, b};
    maps::MapRecords records(host);
    records.load();
    const std::int64_t p = records.add(maps::ClickedRecord(52.0F, 4.0F, 1, {}));
    prompter.expect(AnswerWith(platform::Answer::No));
    records.close();
    EXPECT_FALSE(Exists(p));
    EXPECT_TRUE(Exists(a));
    EXPECT_TRUE(Exists(b));
    EXPECT_EQ(RowCount(), 2);
    // The changed flag stays after No.
    EXPECT_EQ(document::Document().FileModified, -1);
}

// A window with no new points closes without asking, so only the first window's question is
// counted. It still refreshes, giving 2 refreshes in all.
TEST_F(MapTest, ReopeningAfterPointsWereAddedRefreshesWithoutAsking) {
    maps::MapRecords records(host);
    records.load();
    records.add(maps::ClickedRecord(52.0F, 4.0F, 1, {}));
    prompter.expect(AnswerWith(platform::Answer::Yes));
    records.close();
    EXPECT_EQ(RowCount(), 1);
    maps::MapRecords again(host);
    again.load();
    again.close();
    EXPECT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(refreshes, 2);
}

// A point at 0/0 is not taken back. removeLast returns false, the row stays, and there is no beep,
// unlike the empty case above.
TEST_F(MapTest, RemovingAPointAtZeroDoesNothing) {
    maps::MapRecords records(host);
    records.load();
    const std::int64_t p = records.add(maps::ClickedRecord(0.0F, 0.0F, 1, {}));
    EXPECT_FALSE(records.removeLast());
    EXPECT_TRUE(Exists(p));
    EXPECT_EQ(prompter.beeps(), 0);
}

// The real datums and a destination datum chosen by its code.
class MapDatumTest : public MapTest {
protected:
    // The datum tests need the real datum table loaded and the default indexes set before any
    // destination is chosen.
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_EQ(testing_support::LoadRealDatums(), document::DatumLoad::Loaded);
        geodesy::SetDefaultDatumIndexes();
    }
    // The datum state is reset after the fixture's own teardown, so a destination chosen here does
    // not reach later tests.
    void TearDown() override {
        MapTest::TearDown();
        geodesy::ResetDatumState();
    }
    // The code and the index are set together. The assertion treats index 0 as a code DatumIndex
    // did not find.
    static void ChooseDestination(const char* code) {
        geodesy::Datums().DestCode = code;
        geodesy::Datums().DestIndex = geodesy::DatumIndex(code);
        ASSERT_NE(geodesy::Datums().DestIndex, 0) << code;
    }
    // A left click on the shown region map at (lat, lon); the record it added.
    document::Record ClickAt(double lat, double lon) {
        // The same region row the plot tests use is opened and processed once so it is painted.
        // The position is then projected through the map's own projection to a pixel and clicked.
        // Closing answers Yes, which keeps the added row.
        maps::SelectRegion(maps::EuropeRow(4), host.programFolder);
        maps::Map map(host);
        map.rad->setText(QStringLiteral(" 3"));
        map.show();
        QApplication::processEvents();
        const maps::PlanePoint pt = maps::ProjectDegrees(maps::Maps().projection, lat, lon);
        const QPoint pixel = map.canvas().toPixel(pt.x, pt.y).toPoint();
        QTest::mouseClick(map.Picture1, Qt::LeftButton, {}, pixel);
        prompter.expect(testing_support::AnswerWith(platform::Answer::Yes));
        map.reject();
        EXPECT_EQ(RowCount(), 1);
        return OnlyRow();
    }
    // The last row is read through a clone of the recordset, which is moved to its end.
    static document::Record OnlyRow() {
        document::RecordSet clone = document::Data1().recordset().clone();
        clone.moveLast();
        return clone.current();
    }
    // The whole table is recomputed after the destination changes, which converts the stored
    // positions to the new datum.
    static void Recompute(const char* code) {
        ChooseDestination(code);
        app::RecomputeWholeTable();
    }

    testing_support::TempSettings store_;
};

// A point clicked with WGS84 as the destination datum is a WGS84 position: it moves to its ED50
// place when the destination becomes EUR-M, and comes back exactly.
TEST_F(MapDatumTest, ClickedPointCarriesTheDestinationDatum) {
    // The point is clicked with WGS84 as the destination, so the record is expected to carry
    // WGS84.
    ChooseDestination("WGS84");
    const document::Record clicked = ClickAt(52.1, 5.3);
    EXPECT_EQ(clicked.DATUM, QStringLiteral("WGS84"));
    ASSERT_TRUE(clicked.LATITUDE && clicked.LONGITUDE);
    // The click lands on a pixel, so the stored position is only near the aimed one, within 0.05
    // degrees.
    EXPECT_NEAR(*clicked.LATITUDE, 52.1, 0.05);
    EXPECT_NEAR(*clicked.LONGITUDE, 5.3, 0.05);

    Recompute("EUR-M");
    // PROJ's WGS84 -> ED50 (International 1924, WGS84 = ED50 + (-87, -98, -121) m).
    const testref::ProjGrid toEd50("+proj=longlat +ellps=WGS84 +towgs84=0,0,0 +type=crs",
                                   "+proj=longlat +ellps=intl +towgs84=-87,-98,-121 +type=crs");
    ASSERT_TRUE(toEd50.valid());
    double edLon = 0;
    double edLat = 0;
    // With a longlat target the first output is the longitude, hence edLon before edLat.
    toEd50.forward(*clicked.LATITUDE, *clicked.LONGITUDE, edLon, edLat);
    const document::Record inEd50 = OnlyRow();
    // The recomputed ED50 position must lie within 1.5 m on the ground of PROJ's.
    EXPECT_LT(testref::GroundMetres(*inEd50.LATITUDE - edLat, *inEd50.LONGITUDE - edLon, edLat),
              1.5);

    // Converting back to WGS84 must restore the clicked values exactly, not merely nearly.
    Recompute("WGS84");
    const document::Record back = OnlyRow();
    EXPECT_EQ(back.LATITUDE, clicked.LATITUDE);
    EXPECT_EQ(back.LONGITUDE, clicked.LONGITUDE);
}

// With the default destination EUR-M the clicked point is an EUR-M position, as before.
TEST_F(MapDatumTest, ClickedPointWithTheDefaultDestinationIsEurM) {
    // With EUR-M as the destination, the clicked record's datum is EUR-M.
    ChooseDestination("EUR-M");
    EXPECT_EQ(ClickAt(52.1, 5.3).DATUM, QStringLiteral("EUR-M"));
}

} // namespace
