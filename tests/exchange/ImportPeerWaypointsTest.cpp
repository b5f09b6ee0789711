// Waypoint files as other GPS programs write them, imported through the program's windows: every
// waypoint lands where the GPX the files were written from puts it, or is named in a message.
// The MapSource files were written by Debian's gpsbabel 1.8 from waypoints.gpx and
// issue_points.gpx; the Irish ones hold references from PROJ in the peer's layout; the PCX5 files
// were written by an older gpsbabel (pcx5.wpt) and by hand in its layout (pcx5_short.wpt, and
// pcx5_utf8.wpt padded in bytes).

#include "../app/MainWindowFixture.h"
#include "../geodesy/ProjReference.h"
#include "ImportFixture.h"
#include "exchange/GarminImportSettings.h"
#include "exchange/GarminImportWindow.h"
#include "exchange/GarminOptionsDialog.h"
#include "exchange/ImportCommands.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <map>

namespace {

using document::Record;
using import_test::ImportTest;
using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::ScriptedPrompter;

QString PeerFile(const char* name) {
    return QStringLiteral(DOVAZOV_FIXTURES "/waypoints/") + QLatin1String(name);
}

struct Truth {
    double lat = 0;
    double lon = 0;
    QString date; // yyyy/mm/dd of the waypoint's time
};

// The waypoints of a GPX file by name.
std::map<QString, Truth> ReadGpx(const char* name) {
    QFile file(PeerFile(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression wpt(QStringLiteral(
        R"re(<wpt lat="([-\d.]+)" lon="([-\d.]+)">.*?<time>(\d{4})-(\d\d)-(\d\d)T.*?<name>([^<]+)</name>)re"));
    std::map<QString, Truth> truths;
    for (auto it = wpt.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        truths[m.captured(6)] = {m.captured(1).toDouble(), m.captured(2).toDouble(),
                                 m.captured(3) + QLatin1Char('/') + m.captured(4) +
                                     QLatin1Char('/') + m.captured(5)};
    }
    return truths;
}

// The position cells of a MapSource file by waypoint name.
std::map<QString, QString> PositionsOf(const char* name) {
    QFile file(PeerFile(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    std::map<QString, QString> positions;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() > 4 && fields[0] == "Waypoint") {
            positions[QString::fromLatin1(fields[1])] = QString::fromLatin1(fields[4]);
        }
    }
    return positions;
}

// The value a peer's position states, read here on its own: hemisphere letter and degrees, then
// minutes, then seconds, for the latitude (`second` false) or the longitude.
double StatedDegrees(const QString& position, bool second) {
    const QStringList pieces = position.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype half = pieces.size() / 2;
    const QStringList angle = pieces.mid(second ? half : 0, half);
    double value = 0;
    double unit = 1;
    for (qsizetype i = 0; i < angle.size(); ++i, unit *= 60) {
        value += (i == 0 ? angle[i].mid(1) : angle[i]).toDouble() / unit;
    }
    const QChar hemisphere = angle[0][0];
    return hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W') ? -value : value;
}

// The waypoint's name: its comment is "name - description".
QString NameOf(const Record& r) {
    return r.COMMENT.value_or(QString()).section(QStringLiteral(" - "), 0, 0);
}

class ImportPeerWaypointsTest : public ImportTest {
protected:
    // Opens the MapSource import window on `file` and presses Ok, as the user does.
    void ImportThroughTheWindow(const QString& file) {
        exchange::frmImportGarmin window(file, 0, {});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.cmdImportGarmin(0), Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    }
};

// Every waypoint of every layout lands within 1e-5 degrees of the value its file states, and so
// where the GPX puts it, give or take the peer's own rounding: three decimals of a degree (its
// default), three of a minute, one of a second (0.05" = 1.4e-5°), and for the grids the datum
// shifts on the way (20 m).
TEST_F(ImportPeerWaypointsTest, MapSourceWaypointsLandWhereTheyWereTaken) {
    struct Case {
        const char* file;
        const char* gpx;
        double rounding; // the peer's, in degrees; 0 for a grid
    };
    const Case cases[] = {
        {"mapsource_ddd.txt", "waypoints.gpx", 5e-4},
        {"mapsource_dmm.txt", "waypoints.gpx", 0.0005 / 60},
        {"mapsource_dms.txt", "waypoints.gpx", 0.05 / 3600},
        {"mapsource_bng.txt", "waypoints.gpx", 0},
        {"mapsource_irish.txt", "waypoints.gpx", 0},
        // N60 9 18.0 W1 8 42.0, E179 59 60.0 and S89 59 60.0 W179 59 60.0 as the peer rounds.
        {"issue_dms.txt", "issue_points.gpx", 0.05 / 3600},
        // 179.999990: six decimals, rounded to the five a coordinate text holds.
        {"issue_ddd6.txt", "issue_points.gpx", 5e-7},
        // 59 59.964: three decimals of a second.
        {"issue_dms3.txt", "issue_points.gpx", 0.0005 / 3600},
        // 59.999 minutes beyond 128 degrees.
        {"issue_dmm.txt", "issue_points.gpx", 0.0005 / 60},
        // NF  9600 99401: St Kilda, its easting aligned with blanks.
        {"issue_bng.txt", "issue_points.gpx", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        const std::map<QString, Truth> truths = ReadGpx(c.gpx);
        const std::map<QString, QString> positions = PositionsOf(c.file);
        ScriptedPrompter prompter; // no message: every waypoint goes in
        ImportThroughTheWindow(PeerFile(c.file));
        const std::vector<Record> rows = Table();
        ASSERT_GT(rows.size(), 0U);
        for (const Record& r : rows) {
            const QString name = NameOf(r);
            SCOPED_TRACE(name.toStdString() + " " + r.ORIGINAL->toStdString());
            ASSERT_EQ(truths.count(name), 1U);
            const Truth& t = truths.at(name);
            ASSERT_TRUE(r.LATITUDE && r.LONGITUDE);
            if (c.rounding == 0) {
                EXPECT_LT(testref::GroundMetres(*r.LATITUDE - t.lat, *r.LONGITUDE - t.lon, t.lat),
                          20);
                continue;
            }
            const QString& position = positions.at(name);
            EXPECT_NEAR(*r.LATITUDE, StatedDegrees(position, false), 1e-5);
            EXPECT_NEAR(*r.LONGITUDE, StatedDegrees(position, true), 1e-5);
            // Five decimals of a degree on top of the peer's rounding.
            EXPECT_NEAR(*r.LATITUDE, t.lat, c.rounding + 5e-6);
            EXPECT_NEAR(*r.LONGITUDE, t.lon, c.rounding + 5e-6);
        }
    }
}

// A one-letter Irish square, as the grid writes it: O 15902 34672 is Dublin, 53.34980 -6.26031.
TEST_F(ImportPeerWaypointsTest, AnIrishOneLetterSquareIsRead) {
    ScriptedPrompter prompter;
    ImportThroughTheWindow(PeerFile("issue_irish.txt"));
    ASSERT_EQ(RowCount(), 1);
    const Record r = Table().at(0);
    EXPECT_EQ(*r.ORIGINAL, QLatin1String("itm IO 1590234672"));
    ASSERT_TRUE(r.LATITUDE && r.LONGITUDE);
    const testref::ProjGrid irish("EPSG:4326", "EPSG:29902");
    ASSERT_TRUE(irish.valid());
    double lat = 0, lon = 0;
    irish.inverse(315902, 234672, lat, lon);
    EXPECT_LT(testref::GroundMetres(*r.LATITUDE - lat, *r.LONGITUDE - lon, lat), 20);
    EXPECT_LT(testref::GroundMetres(*r.LATITUDE - 53.34980, *r.LONGITUDE + 6.26031, lat), 20);
}

// The date is taken from the "Date Modified" column in the layout the user picks in the options:
// the picked layout sets the length of the date, and the sample shows it.
TEST_F(ImportPeerWaypointsTest, DatesAreReadInTheLayoutsPeersWrite) {
    struct Case {
        const char* file;
        const char* gpx;
        int layout; // the place of the layout in the list
        const char* sample;
    };
    const Case cases[] = {
        {"mapsource_dms.txt", "waypoints.gpx", 1, "16/04/2010"},
        {"issue_dms.txt", "issue_points.gpx", 1, "28/02/2019"},
        {"issue_iso.txt", "issue_points.gpx", 2, "2019-02-28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        document::WorkDb().exec("DELETE FROM DOVAZOV");
        exchange::SaveGarminImportSettings(exchange::objGraminImport{}); // the 9 of 17-APR-02
        ScriptedPrompter prompter;
        exchange::frmImportGarmin window(PeerFile(c.file), 0, {});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QString sample;
        QString length;
        const app_test::WhenModal user([&](QWidget* dialog) {
            auto* options = qobject_cast<exchange::frmGarminOptions*>(dialog);
            ASSERT_NE(options, nullptr);
            QTest::mouseClick(options->optDate(2), Qt::LeftButton, {}, QPoint(4, 4));
            QComboBox* field = options->cmbFieldDate();
            field->setFocus();
            while (field->currentText() != QLatin1String("Date Modified") &&
                   field->currentIndex() + 1 < field->count()) {
                QTest::keyClick(field, Qt::Key_Down);
            }
            QComboBox* layout = options->cmbDateFormat();
            layout->setFocus();
            for (int i = 0; i < c.layout; ++i) {
                QTest::keyClick(layout, Qt::Key_Down);
            }
            sample = options->lblSampleDate()->text();
            length = options->txtDateChar(1)->text();
            const QList<QPushButton*> buttons = options->findChildren<QPushButton*>();
            for (QPushButton* b : buttons) {
                if (b->text() == QLatin1String("&Ok")) {
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            }
        });
        QTest::mouseClick(window.cmdImportGarmin(2), Qt::LeftButton); // Options
        EXPECT_TRUE(user.done);
        EXPECT_EQ(length, QLatin1String("10"));
        EXPECT_EQ(sample, QLatin1String(c.sample));
        QTest::mouseClick(window.cmdImportGarmin(0), Qt::LeftButton);
        const std::map<QString, Truth> truths = ReadGpx(c.gpx);
        const std::vector<Record> rows = Table();
        ASSERT_EQ(rows.size(), truths.size());
        for (const Record& r : rows) {
            EXPECT_EQ(r.DATE.value_or(QString()), truths.at(NameOf(r)).date)
                << NameOf(r).toStdString();
        }
    }
}

// Dates that are not in the chosen layout are left empty, never given a month or day of 00, and
// the user is told how many.
TEST_F(ImportPeerWaypointsTest, DatesNotInTheChosenLayoutAreLeftEmptyAndCounted) {
    exchange::objGraminImport s;
    s.DateImport = exchange::kSourceColumn;
    s.DateField = QStringLiteral("Date Modified");
    s.DateFormat = 0; // 17-APR-02, which the peer does not write
    exchange::SaveGarminImportSettings(s);
    ScriptedPrompter prompter;
    prompter.expect(AnswerWith(platform::Answer::Ok));
    ImportThroughTheWindow(PeerFile("mapsource_dmm.txt"));
    EXPECT_EQ(RowCount(), 24);
    for (const Record& r : Table()) {
        EXPECT_FALSE(r.DATE) << r.DATE->toStdString();
    }
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    EXPECT_TRUE(text.startsWith(QLatin1String("24 waypoint(s) imported without a date")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("\"17-APR-02\" (the first: Agadir)")))
        << text.toStdString();
}

// PCX5 files as peers write them: the position line on line 8, latitudes below 10 degrees one or
// two columns short. Each waypoint lands where it was taken, or is named.
TEST_F(ImportPeerWaypointsTest, Pcx5WaypointsLandWhereTheyWereTakenOrAreNamed) {
    {
        ScriptedPrompter prompter;
        prompter.expect(ChooseFile(PeerFile("pcx5.wpt")));
        exchange::ImportGarmin();
        EXPECT_TRUE(prompter.messages().empty());
        const std::map<QString, Truth> truths = ReadGpx("waypoints.gpx");
        const std::vector<Record> rows = Table();
        ASSERT_EQ(rows.size(), truths.size());
        for (const Record& r : rows) {
            // The comment is the six-letter name, the description and the altitude.
            const QString description = r.COMMENT->mid(7, 40).trimmed();
            SCOPED_TRACE(description.toStdString() + " " + r.ORIGINAL->toStdString());
            ASSERT_EQ(truths.count(description), 1U);
            EXPECT_NEAR(*r.LATITUDE, truths.at(description).lat, 1e-5);
            EXPECT_NEAR(*r.LONGITUDE, truths.at(description).lon, 1e-5);
        }
    }
    document::WorkDb().exec("DELETE FROM DOVAZOV");
    ScriptedPrompter prompter;
    prompter.expect(ChooseFile(PeerFile("pcx5_short.wpt")));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    exchange::ImportGarmin();
    // 8 N 79 W, 9 30 S 108 E, 0 5.4 N 103 45 E and 51 30 N 0 6 W, as written by hand.
    const struct {
        double lat, lon;
    } expected[] = {{8, -79}, {-9.5, 108}, {0.09, 103.75}, {51.5, -0.1}};
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(*rows[i].LATITUDE, expected[i].lat, 1e-9) << rows[i].ORIGINAL->toStdString();
        EXPECT_NEAR(*rows[i].LONGITUDE, expected[i].lon, 1e-9) << rows[i].ORIGINAL->toStdString();
    }
    EXPECT_EQ(rows[0].COMMENT->simplified(), QLatin1String("Eight Eight north 10"));
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    for (const char* named : {"Line 14: left out (Beyond N9130.00000 E00400.00000)",
                              "Line 15: left out (Far E N4500.00000 E18100.00000)",
                              "Line 16: left out (Minute N4575.00000 E00400.00000)"}) {
        EXPECT_TRUE(text.contains(QLatin1String(named))) << named << "\n" << text.toStdString();
    }
}

// A PCX5 file in UTF-8 from a writer that pads and cuts in bytes (C's printf widths): names in
// Greek and Chinese, with an emoji, "№" and "ﬁ". Every waypoint lands where its line says, and
// keeps its name and description, letters the distribution file cannot hold as base letters.
TEST_F(ImportPeerWaypointsTest, AUtf8Pcx5FilePaddedInBytesLandsWhereItsLinesSay) {
    ScriptedPrompter prompter;
    prompter.expect(ChooseFile(PeerFile("pcx5_utf8.wpt")));
    prompter.expect(AnswerWith(platform::Answer::Ok));
    exchange::ImportGarmin();
    // The lines' ddmm.mmmmm and dddmm.mmmmm in degrees; the name, description and altitude.
    const struct {
        double lat, lon;
        const char* comment;
    } expected[] = {
        {37.9715, 23.7264, "??? ???????? ?????? 150"},
        {39.907, 116.391, "?? ????? 44"},
        {35.8821, 76.5139, "?K2 ? K2 base camp ? 5000"},
        {50.45, 30.523, "No7 Station No7 170"},
        {62.102, 7.094, "fiord Geiranger fiord 10"},
        {-33.4555, -70.599, "Ñuño Ñuñoa, Santiago 560"},
        {1.28, 103.85, "?? ??? Singapore 15"},
    };
    const std::vector<Record> rows = Table();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].ORIGINAL->toStdString());
        EXPECT_NEAR(*rows[i].LATITUDE, expected[i].lat, 1e-9);
        EXPECT_NEAR(*rows[i].LONGITUDE, expected[i].lon, 1e-9);
        EXPECT_EQ(rows[i].COMMENT->simplified(), QString::fromUtf8(expected[i].comment));
    }
    ASSERT_EQ(prompter.messages().size(), 1U);
    const QString text = prompter.messages()[0].text;
    for (const char* named : {"\"№\" (U+2116)", "\"ﬁ\" (U+FB01)", "\"北\" (U+5317)"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(named))) << named << "\n" << text.toStdString();
    }
}

} // namespace
