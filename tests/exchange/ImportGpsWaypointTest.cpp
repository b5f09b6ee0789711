/*
 * Tests how tab-separated GPS waypoint exports are read and turned into DOVAZOV records. The first
 * tests call WaypointOriginal and AltitudeFromCell directly, with no files. The rest write a file
 * through the ImportTest fixture and read it with ReadGpsWaypointFile, which gives the grid, the
 * datum, the header columns and each waypoint's cells. GpsWaypointModel then picks the rows the
 * options dialog needs for its examples. ImportWaypointRecords takes a WaypointImportInput and
 * those cells, appends records and returns how many it added. The user is told about any waypoints
 * left out through a ScriptedPrompter, whose expected answers must be queued before the import
 * runs.
 */
#include "ImportFixture.h"
#include "document/FreeFields.h"
#include "exchange/GarminImportSettings.h"
#include "exchange/GarminOptionsSample.h"
#include "exchange/GpsWaypointFile.h"
#include "exchange/GpsWaypointModel.h"
#include "exchange/GpsWaypointRecords.h"
#include "exchange/ImportCommands.h"
#include "platform/Feedback.h"

#include <utility>
#include <vector>

namespace {

using document::Record;
using exchange::WaypointImportInput;
using exchange::WaypointOriginal;
using import_test::ImportTest;
using testing_support::AnswerWith;
using testing_support::ErrorOf;
using testing_support::ScriptedPrompter;

// Joins fields the way the file separates them; an empty last element adds a trailing tab, because
// the reader never uses a line's last field.
QString Tabbed(const QStringList& fields) {
    return fields.join(QLatin1Char('\t'));
}

// The cases' positions show the grid numbers: 0 signed decimal degrees, 1 degrees and minutes, 2
// degrees, minutes and seconds, 3 an MGRS reference, 4 UTM with a band letter, 5 the British grid
// and 6 the Irish grid.
TEST(GpsWaypointOriginalTest, EachGridFormat) {
    struct Case {
        int grid;
        const char* position;
        const char* original;
    };
    // Worked examples: "N50 30.000 W4 15" gives 50 + 30/60 = 50.5 and −(4 + 15/60) = −4.25. "S16
    // 30 0.0 E179 59 60.0" carries 60 seconds into minute 60 and that into degree 180. For UTM,
    // band H gives a negative northing.
    const Case cases[] = {
        {0, "S1.5 W4.25", "deg -1.5 -4.25"},
        {0, "N50.5 E4.25", "deg 50.5 4.25"},
        // Six decimals do not fit the 24 characters of a coordinate text: five, rounded.
        {0, "S89.999990 W179.999990", "deg -89.99999 -179.99999"},
        {0, "S45.1234565 W179.1234565", "deg -45.12346 -179.12346"},
        {0, "N45.123456 E5.123456", "deg 45.123456 5.123456"}, // fits as written
        {1, "N50 30.000 W4 15", "deg +50.5 -4.25"},
        {1, "S0 15 E10 0", "deg -.25 +10."},
        // Beyond 128 degrees a single would lose the fifth decimal.
        {1, "S89 59.99940 W179 59.99940", "deg -89.99999 -179.99999"},
        {1, "N0 60.000 E179 60.000", "deg +1. +180."},
        // Minutes and seconds are padded to two digits; 60 seconds are the next minute.
        {2, "N5 2 3 E4 1 2", "dms 5.0203 4.0102"},
        {2, "N50 30 15.5 W4 5 1.2", "dms 50.30155 -4.05012"},
        {2, "N60 9 18.0 W1 8 42.0", "dms 60.09180 -1.08420"},
        {2, "S16 30 0.0 E179 59 60.0", "dms -16.30000 180.00000"},
        {2, "S89 59 60.0 W179 59 60.0", "dms -90.00000 -180.00000"},
        {2, "N1 60 0 E2 0 60", "dms 2.0000 2.0100"},
        // Three decimals of a second do not fit: five decimals of a degree.
        {2, "S43 57 12.600 W176 33 34.920", "deg -43.95350 -176.55970"},
        {2, "N45 30 12.345 E5 30 12.345", "dms 45.3012345 5.3012345"}, // fits as written
        {3, "31UES1234567890", "mgr 31 U ES1234567890"},
        {3, "4QFJ1234567890", "mgr 4 Q FJ1234567890"},
        {4, "31U 500000 5600000", "utm 31 500000 5600000"},
        {4, "31 U 500000 5600000", "utm 31 500000 5600000"},
        {4, "19 H 350000 6300000", "utm 19 350000 -6300000"},
        {5, "TQ 12 34", "bng TQ 1234"},
        {5, "NM 85976 30175", "bng NM 8597630175"},
        // Numbers aligned with blanks, or of unequal lengths, are metres of five digits.
        {5, "NF  9600 99401", "bng NF 0960099401"},
        {5, "nf 9600 99401", "bng NF 0960099401"},
        {5, "SV    12    34", "bng SV 0001200034"},
        // The Irish grid's one-letter square in the program's two-letter form.
        {6, "O 12 34", "itm IO 1234"},
        {6, "O 15902 34672", "itm IO 1590234672"},
        {6, "IO 15902 34672", "itm IO 1590234672"},
        {6, "W 63950 50453", "itm IW 6395050453"},
    };
    // Streaming the position makes a failing case name its own input.
    for (const Case& c : cases) {
        EXPECT_EQ(WaypointOriginal(c.grid, QLatin1String(c.position)), QLatin1String(c.original))
            << c.position;
    }
}

// Each malformed position is refused with a specific error code, not a value; the codes differ by
// which part of the text cannot be read.
TEST(GpsWaypointOriginalTest, PositionsThatDoNotFitTheirFormat) {
    EXPECT_EQ(ErrorOf([] { WaypointOriginal(3, QStringLiteral("31U1234567")); }),
              common::kInvalidCall);
    EXPECT_EQ(ErrorOf([] { WaypointOriginal(1, QStringLiteral("N50 30")); }), common::kSubscript);
    EXPECT_EQ(ErrorOf([] { WaypointOriginal(4, QStringLiteral("31U east north")); }),
              common::kTypeMismatch);
    EXPECT_EQ(ErrorOf([] { WaypointOriginal(2, QStringLiteral("N60.5 9 18.0 W1 8 42.0")); }),
              common::kTypeMismatch);
    EXPECT_EQ(ErrorOf([] { WaypointOriginal(0, QStringLiteral("N1234.567891 E12345.678912")); }),
              common::kInvalidCall);
}

// Minutes or seconds beyond 60 are refused, naming the position, never carried into the degrees.
TEST(GpsWaypointOriginalTest, MinutesOrSecondsBeyondSixtyAreRefused) {
    // The boundary is strictly above 60: exactly 60 is accepted and carried (see EachGridFormat),
    // while 60.001 minutes or 60.1 seconds is refused. Both grids that have minutes are covered.
    for (const auto& [grid, position] :
         std::vector<std::pair<int, const char*>>{{2, "N60 91 80.0 W1 8 42.0"},
                                                  {2, "N60 9 18.0 W1 8 60.1"},
                                                  {2, "N60 61 0 W1 8 42"},
                                                  {2, "N60 9 100 W1 8 42"},
                                                  {1, "N50 60.001 W4 15"},
                                                  {1, "N50 30 W4 75"}}) {
        // A try/catch is used rather than ErrorOf because the description must also name the
        // position, not just carry the error number.
        try {
            WaypointOriginal(grid, QLatin1String(position));
            // Reached only when no error was raised; the test fails, naming the position.
            ADD_FAILURE() << position;
        } catch (const common::AppError& e) {
            EXPECT_EQ(e.number(), common::kInvalidCall) << position;
            EXPECT_EQ(QString::fromStdString(e.description()),
                      QStringLiteral("the minutes or seconds of \"%1\" are beyond 60")
                          .arg(QLatin1String(position)));
        }
    }
}

// The two numbers pick the part of the cell to read, with 1 as the first character. Blanks between
// digits and a trailing unit are dropped, e.g. "1 234 m" → "1234". Text with no leading number
// gives an empty altitude, not an error.
TEST(GpsWaypointOriginalTest, AltitudeCells) {
    EXPECT_EQ(exchange::AltitudeFromCell(QStringLiteral("1 234 m"), 1, 7), QLatin1String("1234"));
    EXPECT_EQ(exchange::AltitudeFromCell(QStringLiteral("approx. 50"), 1, 10), QString());
    EXPECT_EQ(exchange::AltitudeFromCell(QStringLiteral("-12.5m"), 1, 10), QLatin1String("-12.5"));
    // A start of 0 is refused with kInvalidCall.
    EXPECT_EQ(ErrorOf([] { exchange::AltitudeFromCell(QStringLiteral("12"), 0, 2); }),
              common::kInvalidCall);
}

// Every Write goes to the same wpt.txt, so each call replaces the file an earlier call wrote.
class GpsWaypointFileTest : public ImportTest {
protected:
    QString Write(const QStringList& lines, const char* end = "\r\n") {
        return WriteLines(QStringLiteral("wpt.txt"), lines, end);
    }
    // The four lines before the waypoints: Grid, Datum, an empty line and the Header naming six
    // columns, each line ending with an unused last field.
    static QStringList Head(const QString& grid = QStringLiteral("Lat/Lon hddd.ddddd\u00b0")) {
        return {Tabbed({QStringLiteral("Grid"), grid, QString()}),
                Tabbed({QStringLiteral("Datum"), QStringLiteral("WGS 84"), QString()}), QString(),
                Tabbed({QStringLiteral("Header"), QStringLiteral("Name"),
                        QStringLiteral("Description"), QStringLiteral("Type"),
                        QStringLiteral("Position"), QStringLiteral("Altitude"), QString()})};
    }
};

// The grid name is matched whatever its case, and so are "waypoint" and "Waypoint". Empty lines
// and Track lines are skipped.
TEST_F(GpsWaypointFileTest, ReadsTheHeaderAndTheWaypoints) {
    const QStringList lines =
        Head(QStringLiteral("lat/lon HDDD.DDDDD\u00b0")) +
        QStringList{Tabbed({QStringLiteral("waypoint"), QStringLiteral("A"), QStringLiteral("d"),
                            QStringLiteral("t"), QStringLiteral("N50.5 E4.25"),
                            QStringLiteral("12 m"), QString()}),
                    QString(), QStringLiteral("Track\tx"),
                    Tabbed({QStringLiteral("Waypoint"), QStringLiteral("B")})};
    // Each line ending must read alike, bare CR included.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const exchange::GpsWaypointFile file = exchange::ReadGpsWaypointFile(Write(lines, end));
        EXPECT_EQ(file.grid, 0);
        EXPECT_FALSE(file.datum.isEmpty());
        // Six columns, because the empty field after Altitude is the Header line's last field and
        // is dropped.
        EXPECT_EQ(file.columns.size(), 6);
        ASSERT_EQ(file.waypoints.size(), 2U);
        EXPECT_EQ(file.waypoints[0].value(4), QLatin1String("N50.5 E4.25"));
        // The last field of a line is never used: B is the line's last field.
        EXPECT_EQ(file.waypoints[1], QStringList{QStringLiteral("Waypoint")});
    }
}

// A first line other than Grid, or a Header line spelled differently, raises GpsWrongFileType
// rather than an error code.
TEST_F(GpsWaypointFileTest, WrongTypesAndBrokenFiles) {
    EXPECT_THROW(exchange::ReadGpsWaypointFile(Write({QStringLiteral("Grod\tx")})),
                 exchange::GpsWrongFileType);
    QStringList noHeader = Head();
    noHeader[3] = QStringLiteral("Headers\tName");
    EXPECT_THROW(exchange::ReadGpsWaypointFile(Write(noHeader)), exchange::GpsWrongFileType);
    // An unknown grid name is not an error: the file reads, and its grid tests false.
    EXPECT_FALSE(exchange::ReadGpsWaypointFile(Write(Head(QStringLiteral("Mercator")))).grid);

    // A file that ends before the Header line runs past the end of the input; a Grid line with no
    // second field, and a waypoint wider than the header, are subscript errors.
    EXPECT_EQ(ErrorOf([&] { exchange::ReadGpsWaypointFile(Write(Head().mid(0, 3))); }),
              common::kInputPastEnd);
    EXPECT_EQ(ErrorOf([&] { exchange::ReadGpsWaypointFile(Write({QStringLiteral("GRID")})); }),
              common::kSubscript);
    QStringList tooWide = Head();
    tooWide.append(QStringLiteral("Waypoint\t1\t2\t3\t4\t5\t6\t7\t8"));
    EXPECT_EQ(ErrorOf([&] { exchange::ReadGpsWaypointFile(Write(tooWide)); }), common::kSubscript);
}

// The waypoints keep the cells they were read with: in order, backwards and from the middle of
// a large file they give their own; a file changed since changes nothing of what was listed.
TEST_F(GpsWaypointFileTest, WaypointsKeepTheCellsTheyWereReadWith) {
    // The accented description goes through the Windows-1252 writing, so each cell is checked
    // after decoding too. Track lines every seventh row must not shift the numbering.
    QStringList lines = Head();
    const int count = 20000; // half a megabyte
    for (int i = 0; i < count; ++i) {
        lines.append(Tabbed({QStringLiteral("Waypoint"), QStringLiteral("P%1").arg(i),
                             QStringLiteral("pr\u00e9 %1").arg(i), QStringLiteral("t"),
                             QStringLiteral("N50.5 E4.25"), QString(), QString()}));
        if (i % 7 == 0) {
            lines.append(QStringLiteral("Track\tx\t"));
        }
    }
    const QString path = Write(lines, "\n");
    const exchange::GpsWaypointFile file = exchange::ReadGpsWaypointFile(path);
    ASSERT_EQ(file.waypoints.size(), static_cast<std::size_t>(count));
    int i = 0;
    for (const QStringList& cells : file.waypoints) {
        ASSERT_EQ(cells.value(1), QStringLiteral("P%1").arg(i)) << i;
        ASSERT_EQ(cells.value(2), QStringLiteral("pr\u00e9 %1").arg(i)) << i;
        ++i;
    }
    // Random access at the last, the first, the middle and an odd index must give the same cells
    // as the walk in order.
    for (const int k : {count - 1, 0, count / 2, 17}) {
        EXPECT_EQ(file.waypoints[static_cast<std::size_t>(k)].value(1),
                  QStringLiteral("P%1").arg(k));
    }
    // Rewrites wpt.txt with one other waypoint. The file already read must still give its own last
    // waypoint, so its cells do not depend on the file on disk.
    Write(Head() + QStringList{QStringLiteral("Waypoint\tother\t")});
    EXPECT_EQ(file.waypoints[count - 1].value(1), QStringLiteral("P%1").arg(count - 1));
    EXPECT_EQ(file.waypoints[count - 1].value(2), QStringLiteral("pr\u00e9 %1").arg(count - 1));
}

// A user who presses the wait window's Cancel once its progress bar shows `at` percent.
class CancelAtProgress final : public platform::Feedback {
public:
    // Installs itself as the program's feedback for as long as it lives; the destructor removes
    // it.
    explicit CancelAtProgress(int at) : at_(at) { platform::SetFeedback(this); }
    ~CancelAtProgress() override { platform::SetFeedback(nullptr); }
    // Copying is deleted because a copy's destructor would also clear the global feedback.
    CancelAtProgress(const CancelAtProgress&) = delete;
    CancelAtProgress& operator=(const CancelAtProgress&) = delete;

    void showMessage(const QString&) override {}
    void closeMessage() override {}
    void setProgressVisible(bool) override {}
    // Latches: once any reported value reaches `at`, every later cancelRequested returns true.
    void setProgressValue(int value) override { pressed = pressed || value >= at_; }
    bool cancelRequested() override { return pressed; }
    bool pressed = false;

private:
    int at_;
};

// A Cancel pressed while the read goes through the last tenth of the file, or once the bar shows
// its end, stops the read: the lines after the last look went too quickly for another.
TEST_F(GpsWaypointFileTest, ACancelPressedInTheLastTenthStopsTheRead) {
    // Twenty thousand rows, so the read reports progress in several steps before it ends.
    QStringList lines = Head();
    for (int i = 0; i < 20000; ++i) {
        lines.append(
            Tabbed({QStringLiteral("Waypoint"), QStringLiteral("P%1").arg(i), QStringLiteral("d"),
                    QStringLiteral("t"), QStringLiteral("N50.5 E4.25"), QString(), QString()}));
    }
    const QString path = Write(lines);
    // At 100 the press happens only when the bar shows its end, so the read must still ask about
    // Cancel after that last report to throw GpsReadCancelled.
    for (const int at : {90, 100}) {
        SCOPED_TRACE(at);
        // Scoped to one pass, so the next `at` installs a fresh feedback with pressed false.
        const CancelAtProgress user(at);
        EXPECT_THROW(exchange::ReadGpsWaypointFile(path), exchange::GpsReadCancelled);
        EXPECT_TRUE(user.pressed) << "the bar never showed " << at;
    }
}

// The options dialog is handed only the rows that hold a column's first non-empty cell: the
// example it finds among them is the one among all rows, for every column, whatever the order.
TEST_F(GpsWaypointFileTest, TheOptionsFindTheExamplesOfAllRows) {
    // Each column's first non-empty cell is in a different row. Row D has only its header cell,
    // because "D" is its line's last field and is never read.
    const QStringList rows{
        Tabbed({QStringLiteral("Waypoint"), QStringLiteral("A"), QString(), QString(), QString(),
                QString(), QString()}),
        Tabbed({QStringLiteral("Waypoint"), QString(), QStringLiteral("d1"), QString(), QString(),
                QString(), QString()}),
        Tabbed({QStringLiteral("Waypoint"), QStringLiteral("C"), QString(), QStringLiteral("t2"),
                QString(), QString(), QString()}),
        Tabbed({QStringLiteral("Waypoint"), QStringLiteral("D")}),
        Tabbed({QStringLiteral("Waypoint"), QStringLiteral("E"), QStringLiteral("d4"),
                QStringLiteral("t4"), QString(), QStringLiteral("12 m"), QString()})};
    const exchange::GpsWaypointFile file = exchange::ReadGpsWaypointFile(Write(Head() + rows));
    exchange::GpsWaypointModel model;
    model.show(file.columns, file.waypoints);
    // Each sort reorders the rows before the example rows are taken, so which row comes first for
    // a column changes from pass to pass.
    for (const auto& [column, order] :
         {std::pair{-1, Qt::AscendingOrder}, std::pair{1, Qt::DescendingOrder},
          std::pair{5, Qt::DescendingOrder}, std::pair{2, Qt::AscendingOrder}}) {
        model.sort(column, order);
        std::vector<QStringList> all;
        for (int row = 0; row < model.rowCount(); ++row) {
            all.push_back(model.cells(row));
        }
        const std::vector<QStringList> handed = model.exampleRows();
        // Fewer rows than all must be handed, or the check below would pass trivially.
        EXPECT_LT(handed.size(), all.size());
        // k runs one past the last column, so a column index with no cells in any row must also
        // give the same answer from both sets.
        for (int k = 0; k <= model.columnCount(); ++k) {
            EXPECT_EQ(exchange::FindExample(handed, k), exchange::FindExample(all, k))
                << column << " " << k;
        }
    }
}

class GpsWaypointImportTest : public ImportTest {
protected:
    // Grid 0 is signed decimal degrees and datum WGS84; the six columns match the order of the
    // cells that Cells builds.
    static WaypointImportInput Input(int grid = 0) {
        WaypointImportInput input;
        input.grid = grid;
        input.datum = QStringLiteral("WGS84");
        input.columns = QStringList{QStringLiteral("Header"),      QStringLiteral("Name"),
                                    QStringLiteral("Description"), QStringLiteral("Date"),
                                    QStringLiteral("Position"),    QStringLiteral("Altitude")};
        return input;
    }
    // A waypoint named CAMP01 with description "river"; the date and altitude cells are empty
    // unless given.
    static QStringList Cells(const QString& position, const QString& date = {},
                             const QString& altitude = {}) {
        return {QStringLiteral("Waypoint"),
                QStringLiteral("CAMP01"),
                QStringLiteral("river"),
                date,
                position,
                altitude};
    }
    // Installs three free fields into the document, the ALTI field in slot 2, so an imported
    // altitude has a free field to go into.
    static void FreeFields() {
        document::FreeFieldModel model;
        for (const char* line : {"STAT.TOPO,Topo,1", "STAT.ALTI,Alti,2", "STAT.DESI,Desi,3"}) {
            document::AddDefinitionLine(model, QLatin1String(line));
        }
        document::InstallFreeFields(model);
    }
};

// The Ok answers the one message that reports the waypoint with no position. The import returns 1,
// the record it added.
TEST_F(GpsWaypointImportTest, CheckedWaypointsWithAPositionBecomeRecords) {
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok)); // the waypoint without a position
    EXPECT_EQ(exchange::ImportWaypointRecords(
                  Input(), {Cells(QStringLiteral("N50.5 E4.25")), Cells(QString())}),
              1);
    const Record r = Table().at(0);
    // ORIGINAL holds the text WaypointOriginal makes; PERIOD is 1 from the default settings;
    // COMMENT is the name and description joined by " - ".
    EXPECT_EQ(*r.ORIGINAL, QLatin1String("deg 50.5 4.25"));
    EXPECT_EQ(*r.DATUM, QLatin1String("WGS84"));
    EXPECT_EQ(r.PERIOD, 1);
    EXPECT_FALSE(r.DATE);
    EXPECT_EQ(*r.COMMENT, QLatin1String("CAMP01 - river"));
    EXPECT_FLOAT_EQ(*r.LATITUDE, 50.5F);
    // The expected FileModified after an import is −1; a failed import leaves it at 0 (see
    // AnyErrorLeavesTheTableAsItWas).
    EXPECT_EQ(document::Document().FileModified, -1);
    ASSERT_EQ(prompter.messages().size(), 1U);
    // The message's lines are joined by CR. Each waypoint left out is named by its 1-based place
    // and, in parentheses, its name.
    EXPECT_TRUE(prompter.messages()[0].text.endsWith(
        QLatin1String("\rWaypoint 2 (CAMP01): left out (no position in the file)")))
        << prompter.messages()[0].text.toStdString();
}

// The waypoints left out are named in the program's language.
TEST_F(GpsWaypointImportTest, TheWaypointsLeftOutAreNamedInTheProgramsLanguage) {
    // The head counts rows that got no position and rows left out. A waypoint with an empty name
    // loses its parentheses, as the second named line shows.
    const struct {
        int langue;
        const char* head; // UTF-8
        const char* named;
    } cases[] = {
        {platform::kFrench,
         "Parmi les lignes du fichier, 0 n'ont pas reçu de position et 2 ont été laissées de côté",
         "\rWaypoint 1 (CAMP01) : laissé de côté (pas de position dans le fichier)\rWaypoint 2 : "
         "laissé de côté (pas de position dans le fichier)"},
        {platform::kEnglish, "Of the file's rows, 0 got no position and 2 were left out",
         "\rWaypoint 1 (CAMP01): left out (no position in the file)\rWaypoint 2: left out (no "
         "position in the file)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.langue);
        platform::SetLangue(c.langue);
        ScriptedPrompter prompter;
        prompter.expect(AnswerWith(platform::Answer::Ok));
        QStringList unnamed = Cells(QString());
        unnamed[1].clear();
        // Both waypoints lack a position, so no record is added and both are named.
        EXPECT_EQ(exchange::ImportWaypointRecords(Input(), {Cells(QString()), unnamed}), 0);
        ASSERT_EQ(prompter.messages().size(), 1U);
        const QString& text = prompter.messages()[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.head))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.named))) << text.toStdString();
    } // the fixture's TearDown sets the language back
}

// The date comes from the Date column and the altitude from the Altitude column, read over 7
// characters.
TEST_F(GpsWaypointImportTest, DateAndAltitudeFromColumns) {
    FreeFields();
    WaypointImportInput input = Input();
    input.settings.DateImport = exchange::kSourceColumn;
    input.settings.DateField = QStringLiteral("Date");
    input.settings.AltitudeImport = exchange::kSourceColumn;
    input.settings.AltitudeField = QStringLiteral("Altitude");
    input.settings.AltitudeLength = QStringLiteral("7");
    input.freeFields = document::Document().FreeFields;
    ScriptedPrompter prompter;
    ASSERT_EQ(exchange::ImportWaypointRecords(
                  input, {Cells(QStringLiteral("N50.5 E4.25"), QStringLiteral("17-APR-02 10:31:00"),
                                QStringLiteral("1 234 m")),
                          Cells(QStringLiteral("N50.5 E4.25"), QStringLiteral("05-DEC-97 10:31:00"),
                                QStringLiteral("approx."))}),
              2);
    // Two-digit years are expanded: 02 becomes 2002 and 97 becomes 1997. Month names become
    // numbers, and the time is dropped.
    EXPECT_EQ(*Table().at(0).DATE, QLatin1String("2002/04/17"));
    // Three free fields give three separators before the comment; the altitude 1234 sits in slot
    // 2.
    EXPECT_EQ(*Table().at(0).COMMENT, QLatin1String("/1234//CAMP01 - river"));
    EXPECT_EQ(*Table().at(1).DATE, QLatin1String("1997/12/05"));
    // "approx." gives no altitude; the record is still added, with its slot empty.
    EXPECT_EQ(*Table().at(1).COMMENT, QLatin1String("///CAMP01 - river"));
}

// With free fields the free-field part is always written, the altitude in its slot or empty, so
// that the separators of a description are free text.
TEST_F(GpsWaypointImportTest, TheFreeFieldPartIsWrittenWheneverTheDocumentHasFreeFields) {
    // "told" expects one message because the fields have no ALTI code. The description holds
    // slashes of its own, which must stay plain text after the free-field part.
    struct Case {
        const char* what;
        std::vector<const char*> fields;
        exchange::GarminSource altitude;
        bool told; // the altitude has no free field to go into
        const char* comment;
    };
    const Case cases[] = {
        {"no altitude",
         {"STAT.TOPO,Topo,1", "STAT.ALTI,Alti,2"},
         exchange::kSourceNone,
         false,
         "//CAMP01 - river 01/06/2009"},
        {"altitude in its slot",
         {"STAT.TOPO,Topo,1", "STAT.ALTI,Alti,2"},
         exchange::kSourceFixed,
         false,
         "/120/CAMP01 - river 01/06/2009"},
        {"altitude without a slot",
         {"HAB,Habitat,3", "ALT,Altitude,5"},
         exchange::kSourceFixed,
         true,
         "//CAMP01 - river 01/06/2009"},
        {"no free fields", {}, exchange::kSourceNone, false, "CAMP01 - river 01/06/2009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document::FreeFieldModel model;
        for (const char* line : c.fields) {
            document::AddDefinitionLine(model, QLatin1String(line));
        }
        WaypointImportInput input = Input();
        // Takes the free fields from the local model, not from the document, so each case has its
        // own set.
        input.freeFields = model.FreeFields;
        input.settings.AltitudeImport = c.altitude;
        input.settings.AltitudeFixed = QStringLiteral("120");
        QStringList cells = Cells(QStringLiteral("N50.5 E4.25"));
        cells[2] = QStringLiteral("river 01/06/2009");
        ScriptedPrompter prompter;
        if (c.told) {
            prompter.expect(AnswerWith(platform::Answer::Ok));
        }
        ASSERT_EQ(exchange::ImportWaypointRecords(input, {cells}), 1);
        // The table is not emptied between cases, so back() is the record this case just added.
        EXPECT_EQ(*Table().back().COMMENT, QString::fromUtf8(c.comment));
    }
}

// With no free fields at all, a fixed altitude has nowhere to go. Both waypoints are imported, and
// a single message covers them both.
TEST_F(GpsWaypointImportTest, AnAltitudeWithoutItsFreeFieldIsLeftOutOnceTold) {
    WaypointImportInput input = Input();
    input.settings.AltitudeImport = exchange::kSourceFixed;
    input.settings.AltitudeFixed = QStringLiteral("120");
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    EXPECT_EQ(exchange::ImportWaypointRecords(input, {Cells(QStringLiteral("N50.5 E4.25")),
                                                      Cells(QStringLiteral("N51.5 E4.25"))}),
              2);
    EXPECT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(*Table().at(1).COMMENT, QLatin1String("CAMP01 - river"));
}

// One refused waypoint undoes the import: no record without a position stays behind.
TEST_F(GpsWaypointImportTest, AnyErrorLeavesTheTableAsItWas) {
    // An existing period 7 is the state that each failing import must leave untouched.
    AddPeriods({7});
    WaypointImportInput noGrid = Input();
    noGrid.grid.reset();
    WaypointImportInput noDatum = Input();
    noDatum.datum.clear();
    WaypointImportInput dateMissing = Input();
    dateMissing.settings.DateImport = exchange::kSourceColumn;
    dateMissing.settings.DateField = QStringLiteral("When");
    // Copies the missing-date input and names the first column, Header, as the date column; that
    // must fail as well.
    WaypointImportInput dateFirst = dateMissing;
    dateFirst.settings.DateField = QStringLiteral("Header");
    // The four inputs are: no grid, no datum, a date column the input does not have, and the date
    // column set to Header.
    for (const WaypointImportInput& input : {noGrid, noDatum, dateMissing, dateFirst}) {
        ScriptedPrompter prompter;
        EXPECT_NE(ErrorOf([&] {
                      exchange::ImportWaypointRecords(input, {Cells(QStringLiteral("N50.5 E4.25")),
                                                              Cells(QStringLiteral("N51 E4"))});
                  }),
                  0);
        EXPECT_EQ(Periods(), std::vector<int>{7});
        EXPECT_EQ(document::Document().FileModified, 0);
    }
    ScriptedPrompter prompter;
    // The first MGRS position is valid and the second is refused, so the valid first row must not
    // stay in the table either.
    EXPECT_EQ(ErrorOf([&] {
                  exchange::ImportWaypointRecords(
                      Input(3),
                      {Cells(QStringLiteral("31UES1234567890")), Cells(QStringLiteral("31UES12"))});
              }),
              common::kInvalidCall);
    EXPECT_EQ(Periods(), std::vector<int>{7});
}

// A default-built objGraminImport is what loading gives before anything is saved. A saved set must
// load back equal.
TEST_F(GpsWaypointImportTest, SettingsDefaultsAndRoundTrip) {
    EXPECT_EQ(exchange::LoadGarminImportSettings(), exchange::objGraminImport{});
    exchange::objGraminImport s;
    s.Period = 3;
    s.DateImport = 2;
    s.DateFixed = QStringLiteral("____/__/__");
    s.AltitudeField = QStringLiteral("Altitude");
    exchange::SaveGarminImportSettings(s);
    EXPECT_EQ(exchange::LoadGarminImportSettings(), s);
    // Writes a stored Period of 99999 straight into the settings; loading gives Period 1 instead.
    platform::SaveSetting(QStringLiteral("DOVazov"), QStringLiteral("ImportGarmin"),
                          QStringLiteral("Period"), QStringLiteral("99999"));
    EXPECT_EQ(exchange::LoadGarminImportSettings().Period, 1);
}

} // namespace
