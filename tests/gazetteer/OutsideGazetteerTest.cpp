// Access and Paradox gazetteers, set up through the setup dialog as a user does it and searched;
// damaged files named as gazetteers.
#include "../support/OutsideFiles.h"
#include "../support/ParadoxTable.h"
#include "../support/ScriptedPrompter.h"
#include "GazetteerFixture.h"
#include "common/AppError.h"
#include "gazetteer/GazetteerSource.h"
#include "gazetteer/PlaceSearcher.h"
#include "gazetteer/frmGeoSetup.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using testing_support::AnswerWith;
using testing_support::ChooseFile;
using testing_support::NoiseBytes;
using testing_support::NpmFile;
using testing_support::NpmFileBytes;
using testing_support::ParadoxCell;
using testing_support::ParadoxDate;
using testing_support::ParadoxField;

class OutsideGazetteerTest : public gazetteer_test::GazetteerTest {
protected:
    // The user picks `path` with the dialog's Change button, then the table and the fields of the
    // nine roles by typing into the selectors, the coordinate format, and OK.
    void SetUpThroughTheDialog(const QString& path, const QString& table,
                               const QStringList& fields) {
        // The dialog gets a default host and is shown before any click or typing reaches its
        // widgets, as a user would see it.
        gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
        setup.show();
        // The Change button asks the prompter for a file, so the scripted choice must be queued
        // before the click; otherwise the prompter has no answer to give.
        prompter_.expect(ChooseFile(path));
        QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
        // The tables are read from the first selector right after the file is chosen, before
        // typing a table name can change the list.
        listedTables_.clear();
        for (int i = 0; i < setup.cmb[0]->count(); ++i) {
            listedTables_ << setup.cmb[0]->itemText(i);
        }
        // The two labels are kept as the dialog shows them after the choice: the Paradox test
        // expects the folder and the Paradox type here, and the Access test expects no type.
        shownPath_ = setup.lblFile->text();
        shownType_ = setup.lblDbType->text();
        // Typing the table name into the first selector is what selects it. A failed ASSERT here
        // returns from this helper only, not from the calling test.
        QTest::keyClicks(setup.cmb[0], table);
        ASSERT_EQ(setup.cmb[0]->currentText(), table);
        // The fields are read from the second selector once the table is chosen, since they are
        // listed from that table.
        listedFields_.clear();
        for (int i = 0; i < setup.cmb[1]->count(); ++i) {
            listedFields_ << setup.cmb[1]->itemText(i);
        }
        // Selector 0 holds the table, so fields[k - 1] goes to selector k. In the Access test the
        // five names fill selectors 1 to 5 (UserName, UserName, UserId, UserId, UserSex).
        // Selectors beyond fields.size() keep whatever the dialog put there.
        for (int k = 1; k <= fields.size(); ++k) {
            QTest::keyClicks(setup.cmb[static_cast<std::size_t>(k)], fields[k - 1]);
            ASSERT_EQ(setup.cmb[static_cast<std::size_t>(k)]->currentText(), fields[k - 1]) << k;
        }
        // The second coordinate-format option is clicked before OK, so it is the format stored
        // with the rest.
        QTest::mouseClick(setup.Option2[1], Qt::LeftButton);
        // Command1[1] is OK. The dialog must come back accepted, and no message may have been
        // raised during the whole setup.
        QTest::mouseClick(setup.Command1[1], Qt::LeftButton);
        EXPECT_EQ(setup.result(), QDialog::Accepted);
        EXPECT_TRUE(prompter_.messages().empty());
    }

    // This is a prefix search (exact is false) with the settings the dialog has just stored.
    std::vector<gazetteer::PlaceRow> Search(const QString& typed) {
        return gazetteer::RowsOf(searcher_.search(platform::Settings(), typed, false));
    }

    // Each queued expectation answers one prompt. messages() then records what the code under test
    // showed.
    testing_support::ScriptedPrompter prompter_;
    gazetteer::PlaceSearcher searcher_;
    QStringList listedTables_;
    QStringList listedFields_;
    QString shownPath_;
    QString shownType_;
};

TEST_F(OutsideGazetteerTest, AnAccessGazetteerIsSetUpAndSearched) {
    // Known by its first bytes, whatever its name.
    const QString file = dir_.filePath(QStringLiteral("people.dat"));
    // The copy gets a .dat name, so only the file's own bytes can tell it is an Access file.
    ASSERT_TRUE(QFile::copy(NpmFile("node-adodb/examples/node-adodb.mdb"), file));
    // The roles are, in order: UserName as the searched and the full name, UserId as both
    // coordinates, and UserSex in the FIPS role.
    SetUpThroughTheDialog(file, QStringLiteral("Users"),
                          {QStringLiteral("UserName"), QStringLiteral("UserName"),
                           QStringLiteral("UserId"), QStringLiteral("UserId"),
                           QStringLiteral("UserSex")});
    EXPECT_EQ(listedTables_, QStringList{QStringLiteral("Users")});
    EXPECT_EQ(listedFields_, (QStringList{QStringLiteral("UserId"), QStringLiteral("UserName"),
                                          QStringLiteral("UserSex"), QStringLiteral("UserBirthday"),
                                          QStringLiteral("UserMarried")}));
    // The Access file is shown with no database type, and none is stored (see DbType below).
    EXPECT_EQ(shownType_, QString());
    const platform::ProgramSettings& s = platform::Settings();
    EXPECT_EQ(s.File, file);
    EXPECT_EQ(s.DbType, QString());
    EXPECT_EQ(s.Table, QStringLiteral("Users"));
    EXPECT_EQ(s.LatitudeField, QStringLiteral("UserId"));

    // 张 is a prefix of 张三 only. Its UserId of 3 gives both coordinates 3.0, and its UserSex 男
    // comes back in the FIPS column, trimmed of padding.
    const std::vector<gazetteer::PlaceRow> rows = Search(QStringLiteral("张"));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], QStringLiteral("张三"));
    EXPECT_EQ(rows[0][gazetteer::kFips].trimmed(), QStringLiteral("男"));
    const gazetteer::PickedPlace place = gazetteer::PlaceOfRow(rows[0]);
    EXPECT_EQ(place.latitude, 3.0F);
    EXPECT_EQ(place.longitude, 3.0F);
    EXPECT_EQ(Search(QStringLiteral("an")).size(), 1U); // Angela, without regard to case
}

TEST_F(OutsideGazetteerTest, TheTableAndFieldNamesOfAnAccessFileComeThroughWithBlanksAndSlashes) {
    const QString file = NpmFile("mdb/test/fruit.mdb");
    // Fiber is the latitude and "Vit A" the longitude. The blank in that field name must survive
    // the dialog as well as the search.
    SetUpThroughTheDialog(file, QStringLiteral("Fruit"),
                          {QStringLiteral("Fruit"), QStringLiteral("Fruit"),
                           QStringLiteral("Fiber"), QStringLiteral("Vit A")});
    EXPECT_EQ(listedTables_,
              (QStringList{QStringLiteral("Fruit"), QStringLiteral("Fruit Salad"),
                           QStringLiteral("Veggie Salad"), QStringLiteral("Muffin/Bread"),
                           QStringLiteral("Dried")}));
    // Apricot: fibre 2, vitamin A 420 (as the independent reader mdb-reader reads the file).
    const std::vector<gazetteer::PlaceRow> rows = Search(QStringLiteral("apri"));
    ASSERT_EQ(rows.size(), 1U);
    const gazetteer::PickedPlace place = gazetteer::PlaceOfRow(rows[0]);
    EXPECT_EQ(place.name, QStringLiteral("Apricot"));
    EXPECT_EQ(place.latitude, 2.0F);
    EXPECT_EQ(place.longitude, 420.0F);

    // The settings are pointed at the table with a slash in its name, using a lower-case field
    // "fruit". This goes straight through GazetteerSource rather than the dialog.
    platform::Settings().Table = QStringLiteral("Muffin/Bread");
    platform::Settings().ResearchField = QStringLiteral("fruit");
    platform::Settings().FullNameField = QStringLiteral("fruit");
    platform::Settings().LatitudeField = QStringLiteral("fruit");
    platform::Settings().LongitudeField = QStringLiteral("fruit");
    platform::Settings().FipsField.clear();
    gazetteer::GazetteerSource source(file, QString());
    EXPECT_EQ(source.fields(QStringLiteral("Muffin/Bread")), QStringList{QStringLiteral("fruit")});
    // The table with the slash is named in double quotes in the main schema, so the slash is not
    // read as SQL.
    EXPECT_EQ(source.searchableTable(QStringLiteral("Muffin/Bread"), QStringLiteral("fruit")).table,
              QStringLiteral("main.\"Muffin/Bread\""));
}

TEST_F(OutsideGazetteerTest, AParadoxGazetteerIsSetUpThroughItsFolderAndSearched) {
    const QString folder = dir_.filePath(QStringLiteral("px"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The table gets five fields of three Paradox types. Liège carries an accent, and the dates
    // span 1900 to 2001.
    testing_support::WriteParadoxTable(folder + QStringLiteral("/PLACES.DB"),
                                       {{"Name", ParadoxField::Type::Alpha, 40},
                                        {"Lat", ParadoxField::Type::Number},
                                        {"Lon", ParadoxField::Type::Number},
                                        {"Country", ParadoxField::Type::Alpha, 4},
                                        {"Seen", ParadoxField::Type::Date}},
                                       {{QStringLiteral("Liège"), 50.63373, 5.56749,
                                         QStringLiteral("BE"), ParadoxDate{1999, 12, 31}},
                                        {QStringLiteral("Lille"), 50.63297, 3.05858,
                                         QStringLiteral("FR"), ParadoxDate{2001, 2, 3}},
                                        {QStringLiteral("Namur"), 50.4669, 4.86746,
                                         QStringLiteral("BE"), ParadoxDate{1900, 1, 1}}});
    // An SQLite file with the same ending is no Paradox table and is not listed.
    gazetteer_test::WriteSqliteGazetteer(folder + QStringLiteral("/other.db"));

    // The .DB file itself is chosen, but the shown path and the stored File are the folder
    // (checked below). PLACES is the table within it.
    SetUpThroughTheDialog(folder + QStringLiteral("/PLACES.DB"), QStringLiteral("PLACES"),
                          {QStringLiteral("Name"), QStringLiteral("Name"), QStringLiteral("Lat"),
                           QStringLiteral("Lon"), QStringLiteral("Country")});
    // other.db has the same ending yet is absent from the list.
    EXPECT_EQ(listedTables_, QStringList{QStringLiteral("PLACES")});
    EXPECT_EQ(listedFields_,
              (QStringList{QStringLiteral("Name"), QStringLiteral("Lat"), QStringLiteral("Lon"),
                           QStringLiteral("Country"), QStringLiteral("Seen")}));
    EXPECT_EQ(shownPath_, folder);
    EXPECT_EQ(shownType_, gazetteer::kParadoxType);
    EXPECT_EQ(platform::Settings().File, folder);
    EXPECT_EQ(platform::Settings().DbType, gazetteer::kParadoxType);

    // In the search field's order without regard to accents: "Lie" before "Lil".
    const std::vector<gazetteer::PlaceRow> rows = Search(QStringLiteral("LI"));
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(gazetteer::PlaceOfRow(rows[1]).name, QStringLiteral("Lille"));
    const gazetteer::PickedPlace liege = gazetteer::PlaceOfRow(rows[0]);
    EXPECT_EQ(liege.name, QStringLiteral("Liège"));
    EXPECT_EQ(liege.latitude, 50.63373F);
    EXPECT_EQ(liege.longitude, 5.56749F);
    EXPECT_EQ(liege.fips.trimmed(), QStringLiteral("BE"));
    // Found typed with its accent or without, in any case, by either search.
    for (const char* typed : {"Liège", "LIÈGE", "liege", "Liege", "Liè", "lie"}) {
        for (const bool exact : {true, false}) {
            const QString text = QString::fromUtf8(typed);
            // An exact search is run only for texts of at least 5 characters, the length of Liège.
            // The shorter "Liè" and "lie" are prefixes only and are run as prefix searches alone.
            if (exact && text.size() < 5) {
                continue;
            }
            const std::vector<gazetteer::PlaceRow> found =
                gazetteer::RowsOf(searcher_.search(platform::Settings(), text, exact));
            ASSERT_EQ(found.size(), 1U) << typed << (exact ? " exact" : " prefix");
            EXPECT_EQ(found[0][0], QStringLiteral("Liège")) << typed;
        }
    }

    // The dates come through as dates.
    gazetteer::GazetteerSource source(folder, gazetteer::kParadoxType);
    const QString table =
        source.searchableTable(QStringLiteral("PLACES"), QStringLiteral("Name")).table;
    SQLite::Statement dates(source.database(),
                            ("SELECT Seen FROM " + table + " ORDER BY rowid").toStdString());
    QStringList seen;
    while (dates.executeStep()) {
        seen << QString::fromStdString(dates.getColumn(0).getString());
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1999-12-31"), QStringLiteral("2001-02-03"),
                                 QStringLiteral("1900-01-01")}));
}

// A Paradox table whose first field is named ROWID, of one number for every record: its working
// copy lists each place with its own row.
TEST_F(OutsideGazetteerTest, AParadoxFieldNamedRowidDoesNotTakeTheRecordIdsPlace) {
    const QString folder = dir_.filePath(QStringLiteral("px"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Every record gets ROWID 1.0. Rows keyed by that field would merge or collide, while each
    // place must keep its own.
    testing_support::WriteParadoxTable(folder + QStringLiteral("/PLACES.DB"),
                                       {{"ROWID", ParadoxField::Type::Number},
                                        {"Name", ParadoxField::Type::Alpha, 40},
                                        {"Lat", ParadoxField::Type::Number},
                                        {"Lon", ParadoxField::Type::Number}},
                                       {{1.0, QStringLiteral("Zonhoven"), 50.99064, 5.36819},
                                        {1.0, QStringLiteral("Lyon"), 45.74846, 4.84671},
                                        {1.0, QStringLiteral("Lyons"), 41.81337, -87.81811}});
    // The settings are written directly rather than through the dialog. The optional roles are
    // cleared so that only name and coordinates are read.
    platform::ProgramSettings& s = platform::Settings();
    s.File = folder;
    s.DbType = gazetteer::kParadoxType;
    s.Table = QStringLiteral("PLACES");
    s.ResearchField = s.FullNameField = QStringLiteral("Name");
    s.LatitudeField = QStringLiteral("Lat");
    s.LongitudeField = QStringLiteral("Lon");
    s.FipsField.clear();
    s.FeatureField.clear();
    s.CountryName.clear();
    s.ProvinceName.clear();
    const std::vector<gazetteer::PlaceRow> rows =
        gazetteer::RowsOf(searcher_.search(s, QStringLiteral("LYON"), true));
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0][0], QStringLiteral("Lyon"));
    EXPECT_EQ(rows[0][gazetteer::kLatitude], QStringLiteral("+45.74846"));
}

// Damaged or foreign files chosen as the gazetteer: one message that names the file, and the
// dialog goes on.
TEST_F(OutsideGazetteerTest, ADamagedFileGivesOneMessageNamingIt) {
    const QByteArray access = NpmFileBytes("node-adodb/examples/node-adodb.mdb");
    // 64 KiB of noise bytes, the same length as the zero-filled case.
    const QByteArray noise = NoiseBytes(64 * 1024, 8105);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"zero-filled", QByteArray(64 * 1024, '\0')},
        {"random bytes", noise},
        {"a cut Access file", access.left(3 * 4096)},
        {"an Access header alone", access.left(4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes the same path, truncating the previous case's bytes.
        const QString path = dir_.filePath(QStringLiteral("damaged.mdb"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // A fresh prompter and dialog per case make the message count start from zero each time.
        testing_support::ScriptedPrompter prompter;
        gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
        prompter.expect(ChooseFile(path));
        // The message box raised by the damaged file is answered Ok. It is queued after the file
        // choice, in the order the prompts come.
        prompter.expect(AnswerWith(platform::Answer::Ok));
        QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
        // Exactly one message is raised, and it names the file. pending() of 0 shows that both
        // scripted answers were used.
        ASSERT_EQ(prompter.messages().size(), 1U);
        EXPECT_TRUE(prompter.messages()[0].text.contains(path))
            << prompter.messages()[0].text.toStdString();
        EXPECT_EQ(prompter.pending(), 0U);

        // The search reports the same and nothing else.
        platform::Settings().File = path;
        platform::Settings().DbType.clear();
        try {
            searcher_.search(platform::Settings(), QStringLiteral("A"), false);
            ADD_FAILURE() << "a damaged file was read";
        } catch (const common::AppError& error) {
            EXPECT_NE(error.description().find(path.toStdString()), std::string::npos)
                << error.description();
        }
        // File is restored to the fixture's gazetteer before the next case.
        platform::Settings().File = file_;
    }
}

} // namespace
