/*
 * Tests of the gazetteer setup dialog, built over the fixture's SQLite gazetteer and its stored
 * mapping. Each test drives frmGeoSetup through its selectors (`cmb`), radio buttons (`Option1`,
 * `Option2`) and buttons (`Command1`), or calls its handlers directly, then compares
 * `platform::Settings()` with what it held before. Before an action, the test queues with `expect`
 * the answers that the action's messages and file dialogs will get, in the order they are asked.
 * The recorded messages are then checked for the words they must name. `Mapping` flattens the
 * settings into one comparable list, and `Choose` picks a selector entry from the keyboard.
 */
#include "../support/ScriptedPrompter.h"
#include "GazetteerFixture.h"
#include "gazetteer/GazetteerSource.h"
#include "gazetteer/frmGeoSetup.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

using platform::Answer;
using testing_support::AnswerWith;
using testing_support::ChooseFile;

class GeoSetupTest : public gazetteer_test::GazetteerTest {
protected:
    // Shared by every test: answers queued with `expect` are used up by the dialog's prompts, and
    // `messages()` keeps the texts shown, so tests can count them or search them.
    testing_support::ScriptedPrompter prompter_;
};

// A dialog built without being shown already lists the tables and selects the stored field names;
// `Option2[1]` checked reflects the stored coordinates type.
TEST_F(GeoSetupTest, ListsTheTablesAndPreselectsTheStoredFields) {
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    EXPECT_EQ(setup.cmb[0]->count(), 2);
    EXPECT_EQ(setup.cmb[0]->currentText(), QStringLiteral("ZEBGazet_Decoding"));
    EXPECT_EQ(setup.cmb[1]->currentText(), QStringLiteral("Sort_Name"));
    EXPECT_EQ(setup.cmb[5]->currentText(), QStringLiteral("FIPS_QOV"));
    EXPECT_EQ(setup.cmb[6]->currentText(), QString()); // the blank entry of an empty setting
    EXPECT_EQ(setup.cmb[6]->count(), 9);
    EXPECT_TRUE(setup.Option2[1]->isChecked());
    EXPECT_EQ(setup.lblDbType->text(), QString());
}

// The checked radio index becomes the stored number: `Option1[1]` stores Sort 1 and `Option2[0]`
// stores CoordinatesType 0. `cmb[2]` is the output field, stored as FullNameField.
TEST_F(GeoSetupTest, OkStoresTheChoices) {
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    setup.cmb[2]->setCurrentText(QStringLiteral("Sort_Name"));
    setup.Option1[1]->setChecked(true);
    setup.Option2[0]->setChecked(true);
    setup.cmdOk_Click();
    const platform::ProgramSettings& s = platform::Settings();
    EXPECT_EQ(s.FullNameField, QStringLiteral("Sort_Name"));
    EXPECT_EQ(s.Sort, 1);
    EXPECT_EQ(s.CoordinatesType, 0);
    EXPECT_EQ(s.ProvinceField, QString());
}

// The save runs in its own scope and the settings are then altered, so the assertions pass only if
// `openConfiguration` reads the table and province name back from the file and updates the
// selectors to match.
TEST_F(GeoSetupTest, AConfigurationSavedAndOpenedGivesTheSameMapping) {
    const QString cfg = dir_.filePath(QStringLiteral("mapping.cfg"));
    {
        gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
        setup.cmb[9]->setCurrentText(QStringLiteral("Country_Name"));
        setup.saveConfiguration(cfg);
    }
    platform::Settings().Table = QStringLiteral("Other");
    platform::Settings().ProvinceName.clear();
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    setup.openConfiguration(cfg);
    EXPECT_EQ(platform::Settings().Table, QStringLiteral("ZEBGazet_Decoding"));
    EXPECT_EQ(platform::Settings().ProvinceName, QStringLiteral("Country_Name"));
    EXPECT_EQ(setup.cmb[0]->currentText(), QStringLiteral("ZEBGazet_Decoding"));
    EXPECT_EQ(setup.cmb[9]->currentText(), QStringLiteral("Country_Name"));
    EXPECT_TRUE(prompter_.messages().empty());
}

// The file has the expected header but ends after a few lines. Opening it must show one message
// carrying the number 62 and change none of the settings that those lines would otherwise give.
TEST_F(GeoSetupTest, AFileCutShortIsReportedAndTheConfigurationStays) {
    const QString cfg = dir_.filePath(QStringLiteral("cut.cfg"));
    QFile file(cfg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The lines name another file, type, datum and table, so a partial read would show up in the
    // four assertions below.
    file.write("<DOVAZOV 2.0>\r\n/elsewhere.sqlite\r\ndBase IV;\r\nNTF\r\nother\r\n");
    file.close();
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    prompter_.expect(AnswerWith(Answer::Ok));
    setup.openConfiguration(cfg);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_TRUE(prompter_.messages()[0].text.contains(QStringLiteral("62")));
    const platform::ProgramSettings& s = platform::Settings();
    EXPECT_EQ(s.File, file_);
    EXPECT_EQ(s.DbType, QString());
    EXPECT_EQ(s.LocalitiesDatum, QStringLiteral("WGS84"));
    EXPECT_EQ(s.Table, QStringLiteral("ZEBGazet_Decoding"));
}

// The saved configuration points to a file that does not exist. Opening it asks again, by a
// message and then a file dialog. The first answer is a path that is also missing, so the question
// is repeated; the empty choice then ends the loop. That makes two messages, and the first dialog
// proposes the missing name in lower case.
TEST_F(GeoSetupTest, AMissingDatabaseIsAskedForAgainUntilCancelled) {
    const QString cfg = dir_.filePath(QStringLiteral("missing.cfg"));
    {
        gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
        setup.lblFile->setText(dir_.filePath(QStringLiteral("Gone.SQLITE")));
        setup.saveConfiguration(cfg);
    }
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    prompter_.expect(AnswerWith(Answer::Ok));
    prompter_.expect(ChooseFile(dir_.filePath(QStringLiteral("still-gone.sqlite"))));
    prompter_.expect(AnswerWith(Answer::Ok));
    prompter_.expect(ChooseFile(QString()));
    setup.openConfiguration(cfg);
    EXPECT_EQ(prompter_.messages().size(), 2U);
    EXPECT_EQ(prompter_.fileDialogs().front().fileName, QStringLiteral("gone.sqlite"));
    EXPECT_EQ(platform::Settings().File, file_); // cancelled: the path is not taken
}

// Choosing a `.dbf` file makes the folder the source: the type becomes dBase, the label shows the
// folder, and the table list holds the file's base name.
TEST_F(GeoSetupTest, ADbaseFileIsOpenedThroughItsFolder) {
    const QString folder = dir_.filePath(QStringLiteral("dbf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    gazetteer_test::WriteDbfGazetteer(folder, QStringLiteral("places"));
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    prompter_.expect(ChooseFile(folder + QStringLiteral("/places.dbf")));
    setup.cmdChangeFile_Click();
    EXPECT_EQ(platform::Settings().DbType, gazetteer::kDbaseType);
    EXPECT_EQ(setup.lblFile->text(), folder);
    EXPECT_EQ(setup.cmb[0]->count(), 1);
    EXPECT_EQ(setup.cmb[0]->itemText(0), QStringLiteral("places"));
}

// The gazetteer settings of the mapping, as one list to compare.
QStringList Mapping() {
    const platform::ProgramSettings& s = platform::Settings();
    return {s.File,
            s.DbType,
            s.Table,
            s.ResearchField,
            s.FullNameField,
            s.LatitudeField,
            s.LongitudeField,
            s.FipsField,
            s.ProvinceField,
            s.FeatureField,
            s.CountryName,
            s.ProvinceName,
            s.LocalitiesDatum,
            QString::number(s.Sort),
            QString::number(s.CoordinatesType)};
}

// Chooses entry `text` of a selector from the keyboard, as a user does.
void Choose(QComboBox* selector, const QString& text) {
    // A missing entry gives -1 and a fatal failure, so callers wrap `Choose` in
    // `ASSERT_NO_FATAL_FAILURE`. For wanted 2, Home goes to index 0 and two Down keys reach index
    // 2.
    const int wanted = selector->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    QTest::keyClick(selector, Qt::Key_Home);
    for (int i = 0; i < wanted; ++i) {
        QTest::keyClick(selector, Qt::Key_Down);
    }
    // Confirms that the keys landed on the entry.
    ASSERT_EQ(selector->currentText(), text);
}

// Another database whose table and fields bear none of the stored names: Ok takes the mapping
// only once the table and the fields every search reads are chosen, and names what is missing.
TEST_F(GeoSetupTest, OkRefusesAMappingWithoutItsTableOrRequiredFields) {
    // None of this table's field names match the stored mapping, so after the file is chosen the
    // table selector starts with nothing selected.
    const QString other = dir_.filePath(QStringLiteral("other.sqlite"));
    {
        SQLite::Database db(other.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Places (Key TEXT, Label TEXT, Lat REAL, Lon REAL, Code TEXT)");
    }
    platform::SetLangue(platform::kEnglish);
    const QStringList before = Mapping();
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    prompter_.expect(ChooseFile(other));
    // `Command1[0]` opens the file dialog, which is answered with `other`; `Command1[1]` is Ok and
    // `Command1[2]` is Cancel.
    QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
    ASSERT_EQ(setup.cmb[0]->count(), 1);
    ASSERT_EQ(setup.cmb[0]->currentIndex(), -1);

    // Each step chooses one more required item, then clicks Ok. For example, once Places is
    // chosen, the message must name the four fields but no longer Table.
    const struct {
        QComboBox* selector; // chosen before Ok, none for the first click
        QString entry;
        QStringList named;    // the choices the message names
        QStringList notNamed; // and those it does not
    } steps[] = {
        {nullptr, {}, {"Table"}, {}},
        {setup.cmb[0],
         "Places",
         {"Search field", "Output field", "Latitude", "Longitude"},
         {"Table"}},
        {setup.cmb[1], "Key", {"Output field", "Latitude", "Longitude"}, {"Search field"}},
        {setup.cmb[2], "Label", {"Latitude", "Longitude"}, {"Output field"}},
        {setup.cmb[3], "Lat", {"Longitude"}, {"Latitude"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.named.join(QLatin1Char(' ')).toStdString());
        if (step.selector != nullptr) {
            ASSERT_NO_FATAL_FAILURE(Choose(step.selector, step.entry));
        }
        prompter_.expect(AnswerWith(Answer::Ok));
        QTest::mouseClick(setup.Command1[1], Qt::LeftButton);
        // The queued Ok must have been used, which shows that the click raised a message; the
        // dialog stays open and the mapping is unchanged.
        ASSERT_EQ(prompter_.pending(), 0U);
        const QString message = prompter_.messages().back().text;
        for (const QString& name : step.named) {
            EXPECT_TRUE(message.contains(name)) << message.toStdString();
        }
        for (const QString& name : step.notNamed) {
            EXPECT_FALSE(message.contains(name)) << message.toStdString();
        }
        EXPECT_TRUE(setup.isVisible());
        EXPECT_EQ(Mapping(), before);
    }

    // Complete, with the optional fields left blank: taken.
    ASSERT_NO_FATAL_FAILURE(Choose(setup.cmb[4], QStringLiteral("Lon")));
    // The message count is taken here so that the last Ok, with every required choice made, can be
    // shown to prompt nothing.
    const std::size_t told = prompter_.messages().size();
    QTest::mouseClick(setup.Command1[1], Qt::LeftButton);
    EXPECT_EQ(prompter_.messages().size(), told);
    EXPECT_FALSE(setup.isVisible());
    const platform::ProgramSettings& s = platform::Settings();
    EXPECT_EQ(s.File, other);
    EXPECT_EQ(s.Table, QStringLiteral("Places"));
    EXPECT_EQ(QStringList({s.ResearchField, s.FullNameField, s.LatitudeField, s.LongitudeField}),
              QStringList({"Key", "Label", "Lat", "Lon"}));
    // The optional FIPS field, never chosen, is stored empty.
    EXPECT_EQ(s.FipsField, QString());
}

// A dBase table with two fields named alike but for case, as shapelib writes it: no search
// could read it, so Ok refuses it, naming both fields, and the mapping stays as it was.
TEST_F(GeoSetupTest, OkRefusesADbaseTableWithFieldsNamedAlikeButForCase) {
    const QString folder = dir_.filePath(QStringLiteral("dbf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        // Builds the table with shapelib. `DBFClose` writes the file out before the dialog reads
        // it.
        DBFHandle dbf = DBFCreate(QFile::encodeName(folder + QStringLiteral("/twins.dbf")));
        ASSERT_NE(dbf, nullptr);
        ASSERT_GE(DBFAddField(dbf, "NAME", FTString, 20, 0), 0);
        ASSERT_GE(DBFAddField(dbf, "Name", FTString, 20, 0), 0);
        ASSERT_GE(DBFAddField(dbf, "LAT", FTDouble, 12, 5), 0);
        ASSERT_GE(DBFAddField(dbf, "LON", FTDouble, 12, 5), 0);
        DBFWriteStringAttribute(dbf, 0, 0, "LIEGE");
        DBFWriteStringAttribute(dbf, 0, 1, "Liege");
        DBFWriteDoubleAttribute(dbf, 0, 2, 50.63373);
        DBFWriteDoubleAttribute(dbf, 0, 3, 5.56749);
        DBFClose(dbf);
    }
    const QStringList before = Mapping();
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    prompter_.expect(ChooseFile(folder + QStringLiteral("/twins.dbf")));
    QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Choose(setup.cmb[0], QStringLiteral("twins")));
    ASSERT_NO_FATAL_FAILURE(Choose(setup.cmb[1], QStringLiteral("NAME")));
    ASSERT_NO_FATAL_FAILURE(Choose(setup.cmb[2], QStringLiteral("Name")));
    ASSERT_NO_FATAL_FAILURE(Choose(setup.cmb[3], QStringLiteral("LAT")));
    ASSERT_NO_FATAL_FAILURE(Choose(setup.cmb[4], QStringLiteral("LON")));
    prompter_.expect(AnswerWith(Answer::Ok));
    // Ok must be refused with a message that names both clashing fields and the table's file.
    QTest::mouseClick(setup.Command1[1], Qt::LeftButton);
    ASSERT_EQ(prompter_.pending(), 0U);
    ASSERT_FALSE(prompter_.messages().empty());
    const QString message = prompter_.messages().back().text;
    EXPECT_TRUE(message.contains(QStringLiteral("'NAME' and 'Name'"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("twins.dbf"))) << message.toStdString();
    EXPECT_TRUE(setup.isVisible());
    // The type is taken as soon as the table file is chosen; the rest waits for Ok.
    QStringList after = Mapping();
    // Drops DbType from both lists, since it changes when the file is chosen; every other setting
    // must be untouched.
    after.removeAt(1);
    QStringList kept = before;
    kept.removeAt(1);
    EXPECT_EQ(after, kept);
}

// A dBase table chosen, then Cancel, Escape or the close box: the mapping stays the one the
// searches read before, type included.
TEST_F(GeoSetupTest, CancelKeepsTheMappingAsItWasWhateverWasChosen) {
    const QString folder = dir_.filePath(QStringLiteral("dbf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    gazetteer_test::WriteDbfGazetteer(folder, QStringLiteral("places"));
    const QStringList before = Mapping();
    // The three ways out are the Cancel button, Escape and closing the window. Unlike a refused
    // Ok, these also restore the type taken when the dBase file was chosen.
    const std::function<void(gazetteer::frmGeoSetup&)> cancels[] = {
        [](gazetteer::frmGeoSetup& w) { QTest::mouseClick(w.Command1[2], Qt::LeftButton); },
        [](gazetteer::frmGeoSetup& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](gazetteer::frmGeoSetup& w) { w.close(); },
    };
    for (const auto& cancel : cancels) {
        // A fresh dialog for each way out, so no state carries over between them.
        gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
        setup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
        prompter_.expect(ChooseFile(folder + QStringLiteral("/places.dbf")));
        QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
        // Shows that the type was taken on choosing the file, which the cancel must then undo.
        ASSERT_EQ(setup.lblDbType->text(), gazetteer::kDbaseType);
        cancel(setup);
        EXPECT_FALSE(setup.isVisible());
        EXPECT_EQ(Mapping(), before);
    }
}

// Modifier..., Escape in the file dialog, Ok: the database stays the stored one. Without a
// database, Ok names it among what is missing and stores nothing.
TEST_F(GeoSetupTest, ACancelledFileDialogKeepsTheDatabaseAndOkRefusesNone) {
    // English texts, so the message can be searched for the word "File".
    platform::SetLangue(platform::kEnglish);
    const QStringList before = Mapping();
    {
        gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
        setup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
        // An empty choice stands for the file dialog being cancelled; the label keeps the stored
        // database.
        prompter_.expect(ChooseFile(QString()));
        QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
        EXPECT_EQ(setup.lblFile->text(), file_);
        QTest::mouseClick(setup.Command1[1], Qt::LeftButton);
        EXPECT_FALSE(setup.isVisible());
        EXPECT_TRUE(prompter_.messages().empty());
        EXPECT_EQ(Mapping(), before);
    }

    // With no database stored, the same cancelled dialog leaves the file empty, so Ok must refuse
    // and name File.
    platform::Settings().File.clear();
    const QStringList withoutDatabase = Mapping();
    gazetteer::frmGeoSetup setup{gazetteer::GazetteerHost{}};
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    prompter_.expect(ChooseFile(QString()));
    QTest::mouseClick(setup.Command1[0], Qt::LeftButton);
    prompter_.expect(AnswerWith(Answer::Ok));
    QTest::mouseClick(setup.Command1[1], Qt::LeftButton);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_TRUE(prompter_.messages()[0].text.contains(QStringLiteral("File")))
        << prompter_.messages()[0].text.toStdString();
    EXPECT_TRUE(setup.isVisible());
    // Compared with the mapping after clearing, since the refused Ok must store nothing.
    EXPECT_EQ(Mapping(), withoutDatabase);
}

} // namespace
