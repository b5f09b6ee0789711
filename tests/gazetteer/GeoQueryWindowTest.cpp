#include "../editor/EditorFixture.h"
#include "GazetteerFixture.h"
#include "gazetteer/frmFonts.h"
#include "gazetteer/frmGeoQuery.h"
#include "gazetteer/frmGeoSetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using editor::Control;
using platform::Answer;
using testing_support::AnswerWith;

// The record editor's place search over the gazetteer window, as the main window provides it.
class WindowPlaceSearch final : public editor::PlaceSearch {
public:
    std::optional<editor::ChosenPlace> choose() override {
        const std::optional<gazetteer::PickedPlace> picked = window.choose();
        if (!picked) {
            return std::nullopt;
        }
        editor::ChosenPlace place;
        place.latitude = gazetteer::AsDecimal(picked->latitude);
        place.longitude = gazetteer::AsDecimal(picked->longitude);
        place.name = picked->name;
        place.fips = picked->fips;
        place.designation = picked->designation;
        return place;
    }
    gazetteer::frmGeoQuery window{gazetteer::GazetteerHost{}};
};

class GeoQueryWindowTest : public editor_test::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        file_ = dir_.filePath(QStringLiteral("gazetteer.sqlite"));
        gazetteer_test::WriteSqliteGazetteer(file_);
        gazetteer_test::DefaultMapping(file_);
        host_.search = &search_;
        counter_ = Add(
            {QStringLiteral("bng TQ 3080"), QStringLiteral("OGB-M"), QStringLiteral("seen twice")});
    }

    // While the window shows, the user types `name`, runs the search with `button` and presses
    // `key` in the list; then whatever `after` does.
    void Drive(const QString& name, int button, Qt::Key key, std::function<void()> after = {}) {
        QTimer::singleShot(0, &search_.window, [this, name, button, key, after] {
            gazetteer::frmGeoQuery& w = search_.window;
            ASSERT_TRUE(w.isVisible());
            QTest::keyClicks(w.txt, name);
            w.cmd[button]->click();
            rows_ = w.ListView1->model()->rowCount();
            count_ = w.lblNbre->text();
            QTest::keyClick(w.ListView1, key);
            if (after) {
                after();
            }
        });
    }

    // The window on screen, where the user types `name` and starts a prefix search.
    void ShowAndSearch(const QString& name) {
        gazetteer::frmGeoQuery& w = search_.window;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::keyClicks(w.txt, name);
        w.cmd[1]->click();
    }

    // The user types `name` anew into the search text and clicks the prefix search.
    void SearchAgain(const QString& name) {
        gazetteer::frmGeoQuery& w = search_.window;
        QTest::mouseClick(w.txt, Qt::LeftButton);
        w.txt->selectAll();
        QTest::keyClicks(w.txt, name);
        QTest::mouseClick(w.cmd[1], Qt::LeftButton);
    }

    // Places "LZ 001" to "LZ <count>" added to the gazetteer, more than a screen holds, after
    // the fixture's own in every order of the name; the last is named `lastName`.
    void AddPlacesBeyondAScreen(int count, const QString& lastName = {}) {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, "
                                     "Latitude, Longitude) VALUES (?, ?, 10.5, 20.5)");
        for (int i = 1; i <= count; ++i) {
            const QString name = i == count && !lastName.isEmpty()
                                     ? lastName
                                     : QStringLiteral("LZ %1").arg(i, 3, 10, QLatin1Char('0'));
            insert.bind(1, QStringLiteral("LZ %1").arg(i, 3, 10, QLatin1Char('0')).toStdString());
            insert.bind(2, name.toStdString());
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }

    QString file_;
    WindowPlaceSearch search_;
    std::int64_t counter_ = 0;
    int rows_ = -1;
    QString count_;
};

TEST_F(GeoQueryWindowTest, TypingANameAndPressingEnterFillsTheEditor) {
    SetFreeFields(
        {QStringLiteral("STAT.TOPO"), QStringLiteral("stat.fips"), QStringLiteral("STAT.DESI")},
        {QStringLiteral("Place"), QStringLiteral("Fips"), QStringLiteral("Kind")});
    OpenOn(counter_);
    Drive(QStringLiteral("lyon"), 0, Qt::Key_Return);
    editor_->cmdSearch_Click();

    EXPECT_EQ(rows_, 1);
    EXPECT_EQ(count_, QStringLiteral(" 1"));
    EXPECT_FALSE(search_.window.isVisible());
    EXPECT_EQ(platform::Settings().InputMode, 0);
    EXPECT_EQ(text(Control::EditBox1), QStringLiteral("45.74846"));
    EXPECT_EQ(text(Control::EditBox2), QStringLiteral("4.84671"));
    EXPECT_EQ(state().lblDatum, QStringLiteral("WGS84"));
    EXPECT_EQ(geodesy::Datums().InputDatum, Index("WGS84"));
    EXPECT_EQ(state().freeFieldValues, QStringList({QStringLiteral("Lyon"), QStringLiteral("FR84"),
                                                    QStringLiteral("PPLA ")}));
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("seen twice"));
    // The window keeps its list and text for the next time.
    EXPECT_EQ(search_.window.ListView1->model()->rowCount(), 1);
    EXPECT_EQ(search_.window.txt->text(), QStringLiteral("lyon"));
}

TEST_F(GeoQueryWindowTest, APrefixSearchListsEveryMatchAndEscapeTakesNothing) {
    OpenOn(counter_);
    Drive(QStringLiteral("LY"), 1, Qt::Key_Escape);
    editor_->cmdSearch_Click();
    EXPECT_EQ(rows_, 2);
    EXPECT_EQ(text(Control::EditBox1), QStringLiteral("TQ"));
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("seen twice"));
}

TEST_F(GeoQueryWindowTest, AGazetteerDatumMissingFromTheDatumTableIsNotTakenOver) {
    platform::Settings().LocalitiesDatum = QStringLiteral("XYZ99");
    OpenOn(counter_);
    const QString datumBefore = state().lblDatum;
    const std::int16_t inputBefore = geodesy::Datums().InputDatum;
    prompter_.expect(AnswerWith(Answer::Ok));
    bool stayedOpen = false;
    Drive(QStringLiteral("lyon"), 0, Qt::Key_Return, [this, &stayedOpen] {
        stayedOpen = search_.window.isVisible();
        QTest::keyClick(search_.window.ListView1, Qt::Key_Escape);
    });
    editor_->cmdSearch_Click();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_TRUE(prompter_.messages()[0].text.contains(QStringLiteral("XYZ99")));
    EXPECT_EQ(state().lblDatum, datumBefore);
    EXPECT_EQ(geodesy::Datums().InputDatum, inputBefore);
    EXPECT_EQ(text(Control::ChampLibre), QStringLiteral("seen twice"));
}

TEST_F(GeoQueryWindowTest, AnEmptySearchTextBeeps) {
    OpenOn(counter_);
    Drive(QString(), 1, Qt::Key_Escape);
    editor_->cmdSearch_Click();
    EXPECT_EQ(prompter_.beeps(), 1);
    EXPECT_EQ(rows_, 0);
}

// The names the list shows, top to bottom.
QStringList ListedNames(const QTableView* list) {
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        names << list->model()->index(row, 0).data().toString();
    }
    return names;
}

void ClickHeader(QTableView* list, int column) {
    QHeaderView* header = list->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

TEST_F(GeoQueryWindowTest, EveryHeaderClickSortsAndFlipsTheOrder) {
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("L")));
    ASSERT_EQ(ListedNames(w.ListView1), QStringList({"L'Isle-Adam", "Lodz", "Lyon", "Lyons"}));
    EXPECT_EQ(w.PicName->text(), QStringLiteral("L'Isle-Adam"));

    // One order for every column, flipped at each click; the texts are compared, so the
    // negative longitude comes after the positive ones.
    const struct {
        int column;
        QStringList names;
    } clicks[] = {
        {0, {"Lyons", "Lyon", "Lodz", "L'Isle-Adam"}},
        {0, {"L'Isle-Adam", "Lodz", "Lyon", "Lyons"}},
        {gazetteer::kLatitude, {"Lodz", "L'Isle-Adam", "Lyon", "Lyons"}},
        {gazetteer::kLongitude, {"L'Isle-Adam", "Lyon", "Lodz", "Lyons"}},
        {gazetteer::kLongitude, {"Lyons", "Lodz", "Lyon", "L'Isle-Adam"}},
    };
    for (const auto& click : clicks) {
        ClickHeader(w.ListView1, click.column);
        EXPECT_EQ(ListedNames(w.ListView1), click.names) << "column " << click.column;
    }
    // The selected place stays selected wherever the sort puts it.
    const QModelIndexList selected = w.ListView1->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString(), QStringLiteral("L'Isle-Adam"));

    // A click on a row draws its name; Enter takes that row's place, read after the sorts.
    const QRect lodz = w.ListView1->visualRect(w.ListView1->model()->index(1, 0));
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, lodz.center());
    EXPECT_EQ(w.PicName->text(), QStringLiteral("Lodz"));
    QTest::keyClick(w.ListView1, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(GeoQueryWindowTest, LettersTypedInTheListGoToTheFirstNameThatBeginsWithThem) {
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("L")));
    ClickHeader(w.ListView1, 0); // Lyons, Lyon, Lodz, L'Isle-Adam
    QTest::keyClicks(w.ListView1, QStringLiteral("lod"));
    EXPECT_EQ(w.ListView1->currentIndex().data().toString(), QStringLiteral("Lodz"));
    EXPECT_EQ(w.ListView1->selectionModel()->selectedRows().value(0).row(), 2);
}

// The window reads its gazetteer while the user types; a gazetteer set up anew meanwhile is the
// one searched, and a window closed while it reads waits for nothing of it.
TEST_F(GeoQueryWindowTest, TheGazetteerSetUpWhileTheWindowShowsIsTheOneSearched) {
    {
        gazetteer::frmGeoQuery closed{gazetteer::GazetteerHost{}};
        closed.show();
    }
    const QString other = dir_.filePath(QStringLiteral("other.sqlite"));
    gazetteer_test::WriteSqliteGazetteer(other);
    {
        SQLite::Database db(other.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude) "
                "VALUES ('LYONNAIS', 'Lyonnais', 45.7, 4.6)");
    }
    gazetteer::frmGeoQuery& w = search_.window;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    platform::Settings().File = other;
    QTest::keyClicks(w.txt, QStringLiteral("ly"));
    QTest::mouseClick(w.cmd[1], Qt::LeftButton);
    EXPECT_EQ(ListedNames(w.ListView1), QStringList({"Lyon", "Lyonnais", "Lyons"}));
}

TEST_F(GeoQueryWindowTest, AMissingDatabaseLeavesThePreviousRowsShown) {
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("L")));
    ASSERT_EQ(w.ListView1->model()->rowCount(), 4);

    // The search's message, then the setup dialog with its own message on the missing file;
    // the user closes the dialog.
    platform::Settings().File = dir_.filePath(QStringLiteral("moved.sqlite"));
    prompter_.expect(AnswerWith(Answer::Ok));
    prompter_.expect(AnswerWith(Answer::Ok));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    closer.start(10);
    w.cmd[1]->click();
    closer.stop();

    ASSERT_GE(prompter_.messages().size(), 1U);
    // The number on a line of its own, not glued to the end of the description.
    const QString told = prompter_.messages()[0].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("Error during database Query\r\rError 3024\r")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("moved.sqlite'."))) << told.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(ListedNames(w.ListView1), QStringList({"L'Isle-Adam", "Lodz", "Lyon", "Lyons"}));
    // They are still read from the database they came from, as a sort does.
    ClickHeader(w.ListView1, 0);
    EXPECT_EQ(ListedNames(w.ListView1), QStringList({"Lyons", "Lyon", "Lodz", "L'Isle-Adam"}));
}

// Each column is as wide as its longest value and its caption, as the font measures them with the
// margins of a cell and of a header section: the coordinates of a search come whole.
TEST_F(GeoQueryWindowTest, EveryColumnShowsItsLongestValueAndCaptionWhole) {
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("L")));
    const QTableView* list = w.ListView1;
    ASSERT_EQ(list->model()->rowCount(), 4);
    const QHeaderView* header = list->horizontalHeader();
    const int cellMargins =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int headerMargins =
        2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    for (int column = 1; column < gazetteer::kColumnCount; ++column) {
        const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
        int needed = header->fontMetrics().horizontalAdvance(caption) + headerMargins;
        QString longest;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QString value = list->model()->index(row, column).data().toString();
            const int width = list->fontMetrics().horizontalAdvance(value) + cellMargins;
            if (width > needed) {
                needed = width;
                longest = value;
            }
        }
        EXPECT_GE(header->sectionSize(column), needed)
            << caption.toStdString() << " \"" << longest.toStdString() << "\"";
    }
}

// A header click, then a new search: its places come in the chosen order, from the first row.
TEST_F(GeoQueryWindowTest, ASearchAfterAHeaderClickKeepsTheOrderAndShowsItsFirstRow) {
    AddPlacesBeyondAScreen(200);
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("L")));
    ASSERT_EQ(w.ListView1->model()->rowCount(), 204);
    ClickHeader(w.ListView1, 0); // descending: the selected L'Isle-Adam goes to the bottom
    ASSERT_EQ(ListedNames(w.ListView1).front(), QStringLiteral("Lyons"));
    ASSERT_GT(w.ListView1->verticalScrollBar()->value(), 0);

    SearchAgain(QStringLiteral("L"));
    const QStringList names = ListedNames(w.ListView1);
    ASSERT_EQ(names.size(), 204);
    EXPECT_EQ(names.mid(0, 4), QStringList({"Lyons", "Lyon", "Lodz", "LZ 200"}));
    EXPECT_EQ(names.back(), QStringLiteral("L'Isle-Adam"));
    EXPECT_EQ(w.ListView1->rowAt(0), 0);
    EXPECT_EQ(w.ListView1->currentIndex().row(), 0);
    EXPECT_EQ(w.PicName->text(), QStringLiteral("Lyons"));
}

// A header click orders the list and the searches until the setup is confirmed; then the setup's
// sort orders the list shown and the searches. A setup cancelled leaves the header's order in
// force.
TEST_F(GeoQueryWindowTest, TheSortConfirmedInTheSetupOrdersTheSearchesAfterAHeaderClick) {
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("L")));
    ASSERT_EQ(ListedNames(w.ListView1), QStringList({"L'Isle-Adam", "Lodz", "Lyon", "Lyons"}));
    const QStringList byHeader{"Lyons", "Lyon", "Lodz", "L'Isle-Adam"};
    ClickHeader(w.ListView1, 0);
    ASSERT_EQ(ListedNames(w.ListView1), byHeader);

    const struct {
        int button; // of the setup: 1 Ok, 2 Cancel
        QStringList names;
    } setups[] = {
        {2, byHeader}, {1, {"L'Isle-Adam", "Lyon", "Lodz", "Lyons"}}, // FR11, FR84, PL74, USIL
    };
    for (const auto& setup : setups) {
        // In the setup, the sort by the FIPS field, then Ok or Cancel.
        bool driven = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<gazetteer::frmGeoSetup*>(QApplication::activeModalWidget());
            if (dialog == nullptr || driven) {
                return;
            }
            driven = true;
            QRadioButton* byFips = dialog->Option1[1];
            QStyleOptionButton option;
            option.initFrom(byFips);
            QTest::mouseClick(byFips, Qt::LeftButton, {},
                              byFips->style()
                                  ->subElementRect(QStyle::SE_RadioButtonClickRect, &option, byFips)
                                  .center());
            ASSERT_TRUE(byFips->isChecked());
            QPushButton* end = dialog->Command1[static_cast<std::size_t>(setup.button)];
            QTimer::singleShot(0, end, [end] { QTest::mouseClick(end, Qt::LeftButton); });
        });
        driver.start(10);
        const QString selected = w.ListView1->currentIndex().data().toString();
        QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
        driver.stop();
        ASSERT_TRUE(driven);
        // The list shown takes the order at once, keeping its selected row.
        EXPECT_EQ(ListedNames(w.ListView1), setup.names) << "setup button " << setup.button;
        EXPECT_EQ(w.ListView1->currentIndex().data().toString(), selected);
        SearchAgain(QStringLiteral("L"));
        EXPECT_EQ(ListedNames(w.ListView1), setup.names) << "setup button " << setup.button;
    }
    EXPECT_EQ(platform::Settings().Sort, 1);
}

// Rows another program left without coordinates: NULL, blank, a word. The search lists the
// places it can, and names each one left out with the field at fault and what it holds.
TEST_F(GeoQueryWindowTest, APlaceWithoutCoordinatesIsNamedAndTheOthersListed) {
    {
        SQLite::Database db(file_.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO ZEBGazet_Decoding (Sort_Name, Full_Name, Latitude, Longitude) "
                "VALUES ('LYONNE', 'Lyonne', NULL, 4.1), ('LYON NORD', 'Lyon Nord', 'north', 4.2), "
                "('LYONNAIS', 'Lyonnais', 45.7, '  ')");
    }
    platform::SetLangue(platform::kEnglish);
    gazetteer::frmGeoQuery& w = search_.window;
    prompter_.expect(AnswerWith(Answer::Ok));
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("ly")));
    EXPECT_EQ(ListedNames(w.ListView1), QStringList({"Lyon", "Lyons"}));
    EXPECT_EQ(w.lblNbre->text(), QStringLiteral(" 2"));
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(prompter_.messages().size(), 1U);
    EXPECT_EQ(prompter_.messages()[0].text,
              QStringLiteral("These places were found but are not listed, as their coordinates "
                             "cannot be read:\r"
                             "Lyon Nord: its latitude field \"Latitude\" holds \"north\", which "
                             "is no number.\r"
                             "Lyonnais: its longitude field \"Longitude\" holds only blanks.\r"
                             "Lyonne: its latitude field \"Latitude\" is empty."));
}

// A font chosen in the fonts dialog of the setup draws the name at the next search.
TEST_F(GeoQueryWindowTest, AFontChosenInTheSetupDrawsTheNextSearchsName) {
    const QString family = [] {
        for (const QString& candidate : QFontDatabase::families()) {
            if (candidate != QStringLiteral("Courier New") &&
                !QFontDatabase::isPrivateFamily(candidate)) {
                return candidate;
            }
        }
        return QString();
    }();
    ASSERT_FALSE(family.isEmpty());
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("Lyon")));
    ASSERT_EQ(w.PicName->text(), QStringLiteral("Lyon"));
    ASSERT_EQ(w.PicName->font().family(), QStringLiteral("Courier New"));

    // Setup, Fonts, the button of the first region, the font chosen, Ok, Ok, then Cancel in the
    // setup. Each step waits for its dialog to be the modal one; its click is posted, so that
    // the dialog it opens is driven from the event loop that dialog runs.
    const auto button = [](QWidget* dialog, const QString& text) {
        for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return static_cast<QPushButton*>(nullptr);
    };
    const auto click = [](QAbstractButton* target) {
        QTimer::singleShot(0, target, [target] { QTest::mouseClick(target, Qt::LeftButton); });
    };
    const std::function<bool(QWidget*)> steps[] = {
        [&](QWidget* modal) {
            if (qobject_cast<gazetteer::frmGeoSetup*>(modal) == nullptr) {
                return false;
            }
            click(button(modal, QStringLiteral("Fonts")));
            return true;
        },
        [&](QWidget* modal) {
            if (qobject_cast<gazetteer::frmFonts*>(modal) == nullptr) {
                return false;
            }
            click(button(modal, QStringLiteral("..."))); // the first region's
            return true;
        },
        [&](QWidget* modal) {
            auto* chooser = qobject_cast<QFontDialog*>(modal);
            if (chooser == nullptr) {
                return false;
            }
            chooser->setCurrentFont(QFont(family, 14));
            click(chooser->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            return true;
        },
        [&](QWidget* modal) {
            if (qobject_cast<gazetteer::frmFonts*>(modal) == nullptr) {
                return false;
            }
            click(button(modal, QStringLiteral("&Ok")));
            return true;
        },
        [&](QWidget* modal) {
            auto* setup = qobject_cast<gazetteer::frmGeoSetup*>(modal);
            if (setup == nullptr) {
                return false;
            }
            click(setup->Command1[2]);
            return true;
        },
    };
    std::size_t step = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step < std::size(steps) && steps[step](QApplication::activeModalWidget())) {
            ++step;
        }
    });
    driver.start(10);
    QTest::mouseClick(w.cmdSetup, Qt::LeftButton);
    driver.stop();
    ASSERT_EQ(step, std::size(steps));

    SearchAgain(QStringLiteral("Lyon"));
    EXPECT_EQ(w.PicName->text(), QStringLiteral("Lyon"));
    EXPECT_EQ(w.PicName->font().family(), family);
    EXPECT_EQ(w.PicName->font().pointSize(), 14);
}

// The list widens its name column as longer names scroll into view: every name on screen whole.
TEST_F(GeoQueryWindowTest, ANameScrolledIntoViewIsShownWhole) {
    const QString longName =
        QStringLiteral("Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch");
    AddPlacesBeyondAScreen(200, longName);
    gazetteer::frmGeoQuery& w = search_.window;
    ASSERT_NO_FATAL_FAILURE(ShowAndSearch(QStringLiteral("LZ")));
    QTableView* list = w.ListView1;
    ASSERT_EQ(list->model()->rowCount(), 200);
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(list->model()->index(list->currentIndex().row(), 0).data().toString(), longName);
    const int cellMargins =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    EXPECT_GE(list->horizontalHeader()->sectionSize(0),
              list->fontMetrics().horizontalAdvance(longName) + cellMargins);
}

} // namespace
