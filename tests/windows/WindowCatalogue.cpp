/*
 * Builds the roads the window tests walk. Each road has a name, the user's steps from the main
 * window to one window, and any checks that only that window must pass. Small helpers make the
 * steps: each casts the window reached so far to the class it expects, then triggers a menu
 * action, clicks a button or presses keys. Wherever a step needs a file, a scripted prompter is
 * set up in the same lambda before the action, so it is in place while the action runs. Catalogue
 * follows the menus, and QtDialogs lists the two dialogs that Qt itself builds.
 */
#include "../support/ScriptedPrompter.h"
#include "ProgramWindows.h"
#include "app/Form1.h"
#include "app/Prefer.h"
#include "app/Start.h"
#include "cartography/frmCarte.h"
#include "cartography/frmCartesOptions.h"
#include "editor/EditForm.h"
#include "exchange/GarminImportWindow.h"
#include "exchange/ImportChooserWindow.h"
#include "gazetteer/frmGeoQuery.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace windows_test {

namespace {

// qobject_cast gives null for any other class, so the helper throws instead of dereferencing it.
// The message names the expected class and the class found, which turns a walk that reached the
// wrong window into a readable test failure.
template <typename T> T& As(QWidget& widget) {
    auto* typed = qobject_cast<T*>(&widget);
    if (typed == nullptr) {
        throw std::runtime_error(std::string("expected a ") + T::staticMetaObject.className() +
                                 ", found " + widget.metaObject()->className());
    }
    return *typed;
}

// Takes a plain function pointer, so only captureless lambdas convert to it. A road that needs a
// captured value, like the Europe maps, writes its Opens step out in full instead.
Step Trigger(QAction* (*item)(app::Form1&)) {
    return Opens([item](QWidget& main) { item(As<app::Form1>(main))->trigger(); });
}

// The same function-pointer rule applies here: the lambda must return exactly QAbstractButton*.
// That is why the roads below spell out that return type or cast to it. QTest clicks at the
// button's centre by default.
Step Click(QAbstractButton* (*button)(QWidget&)) {
    return Opens([button](QWidget& window) { QTest::mouseClick(button(window), Qt::LeftButton); });
}

// The first push button of `window` whose text, without mnemonics, is `text`.
QPushButton* ButtonWithText(QWidget& window, const QString& text) {
    // Searches the whole window in findChildren order, so if two buttons show the same text, the
    // first one found wins. Finding none throws, and the walk fails with the missing text.
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (ShownText(button->text()) == text) {
            return button;
        }
    }
    throw std::runtime_error("no button " + text.toStdString());
}

// Picks item `index` of a combo box with the keyboard, as a user does.
void PickWithKeys(QComboBox& combo, int index) {
    // Pressing Home first makes the pick independent of the item already selected. For index 3 the
    // combo gets Home and then three Down presses. Focus is set first so the key clicks reach the
    // combo as a user's would.
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(&combo, Qt::Key_Down);
    }
}

// Own checks default to none, so most roads run only the shared checks.
WindowRoad Road(std::string name, std::vector<Step> steps, std::vector<Check> own = {}) {
    return {std::move(name), std::move(steps), std::move(own)};
}

// The record editor from the main window's Edit button.
Step OpenEditor() {
    // Clicks cmd[3] of the main window; As throws if the window it is given is not an app::Form1.
    return Opens(
        [](QWidget& main) { QTest::mouseClick(As<app::Form1>(main).cmd[3], Qt::LeftButton); });
}

// The cartography window from View > Other.
Step OpenCartography() {
    return Trigger([](app::Form1& f) { return f.mnuVisOther; });
}

} // namespace

std::vector<WindowRoad> Catalogue() {
    using app::Form1;
    std::vector<WindowRoad> roads;
    // A road with no steps: the walk inspects the main window itself.
    roads.push_back(Road("main window", {}));

    // File menu.
    roads.push_back(Road("coordinate import", {Trigger([](Form1& f) { return f.mnuImport[0]; })}));
    // The preview of a file another program wrote, with a first line longer than the window's
    // other texts: each of its three lines shows whole.
    roads.push_back(Road("coordinate import with its preview",
                         {Trigger([](Form1& f) { return f.mnuImport[0]; }), Acts([](QWidget& w) {
                              // An Acts step: the click on cmdImportation(0) changes the chooser
                              // in place, so the walk inspects that same window instead of waiting
                              // for a new one. The prompter lives until the lambda returns, so it
                              // covers the whole click.
                              auto& chooser = As<exchange::frmImportation>(w);
                              testing_support::ScriptedPrompter prompter;
                              prompter.expect(testing_support::ChooseFile(
                                  QDir(QStringLiteral(DOVAZOV_FIXTURES))
                                      .filePath(QStringLiteral("windows/coordinates.txt"))));
                              QTest::mouseClick(chooser.cmdImportation(0), Qt::LeftButton);
                          })}));
    // A first line wider than the screen wraps, and the window grows to show it whole.
    roads.push_back(Road("coordinate import with a preview wider than the screen",
                         {Trigger([](Form1& f) { return f.mnuImport[0]; }), Acts([](QWidget& w) {
                              auto& chooser = As<exchange::frmImportation>(w);
                              // The temporary folder and its file last only until the lambda
                              // returns, and the click runs before then. The first line holds 11
                              // characters of coordinates plus 12 × 17 = 204 of repeated name, 215
                              // in all. Two short lines follow, each ended by CR LF.
                              const QTemporaryDir folder;
                              QFile file(folder.filePath(QStringLiteral("notes.txt")));
                              file.open(QIODevice::WriteOnly);
                              file.write("50.85 4.35 " +
                                         QByteArray("Jardin botanique ").repeated(12) +
                                         "\r\n51.05 3.72 Gent\r\n50.63 5.57 Liege\r\n");
                              file.close();
                              testing_support::ScriptedPrompter prompter;
                              prompter.expect(testing_support::ChooseFile(file.fileName()));
                              QTest::mouseClick(chooser.cmdImportation(0), Qt::LeftButton);
                          })}));
    // A factory rather than one Step, so each road builds its own step. The prompter is scripted
    // before the trigger, so the waypoints file is ready while the menu action opens the import
    // window.
    const auto waypoints = [] {
        return Opens([](QWidget& main) {
            testing_support::ScriptedPrompter prompter;
            prompter.expect(testing_support::ChooseFile(
                QDir(QStringLiteral(DOVAZOV_FIXTURES))
                    .filePath(QStringLiteral("windows/waypoints.txt"))));
            As<Form1>(main).mnuImportGarmin[0]->trigger();
        });
    };
    roads.push_back(Road("waypoint import", {waypoints()}));
    // The options road reuses the waypoint step, then clicks cmdImportGarmin(2) of the window it
    // opened.
    roads.push_back(Road("waypoint import options",
                         {waypoints(), Click([](QWidget& w) -> QAbstractButton* {
                              return As<exchange::frmImportGarmin>(w).cmdImportGarmin(2);
                          })}));
    roads.push_back(
        Road("export options", {Trigger([](Form1& f) { return f.MnuExpAsciiMode[0]; })}));

    // Edit menu.
    roads.push_back(Road("selection", {Trigger([](Form1& f) { return f.MnuSelection; })}));
    roads.push_back(Road("grid snapping", {Trigger([](Form1& f) { return f.mnuAjustGrid[0]; })}));

    // The record editor in each input system, and the windows it opens.
    for (int system = 0; system < 16; ++system) {
        // Sixteen roads, one per index from 0 to 15. Each opens the editor and then picks that
        // item of cmbSystem with the keyboard.
        roads.push_back(Road("record editor, input system " + std::to_string(system),
                             {OpenEditor(), Acts([system](QWidget& w) {
                                  PickWithKeys(*As<editor::EditForm>(w).cmbSystem, system);
                              })}));
    }
    roads.push_back(Road("record editor's datum chooser",
                         {OpenEditor(), Click([](QWidget& w) -> QAbstractButton* {
                              return As<editor::EditForm>(w).cmdChangeDatum;
                          })}));
    const auto gazetteer = [] {
        return Click(
            [](QWidget& w) -> QAbstractButton* { return As<editor::EditForm>(w).cmdSearch; });
    };
    // The coordinates of the places found must show without scrolling.
    const QStringList coordinates{QStringLiteral("LatDMS"), QStringLiteral("LonDMS"),
                                  QStringLiteral("Latitude"), QStringLiteral("Longitude")};
    // The gazetteer opens from the editor's cmdSearch. ColumnsInSight is added to this road's own
    // checks, so the four coordinate columns must lie whole in view.
    roads.push_back(Road("gazetteer", {OpenEditor(), gazetteer()}, {ColumnsInSight(coordinates)}));
    // A search with many hits: their names, coordinates and count.
    roads.push_back(Road("gazetteer with hits",
                         {OpenEditor(), gazetteer(), Acts([](QWidget& w) {
                              auto& search = As<gazetteer::frmGeoQuery>(w);
                              // Typing San and clicking cmd[1] runs the search inside the
                              // gazetteer window, hence an Acts step.
                              QTest::keyClicks(search.txt, QStringLiteral("San"));
                              QTest::mouseClick(search.cmd[1], Qt::LeftButton);
                          })},
                         {ColumnsInSight(coordinates)}));
    const auto setup = [] {
        return Click(
            [](QWidget& w) -> QAbstractButton* { return As<gazetteer::frmGeoQuery>(w).cmdSetup; });
    };
    roads.push_back(Road("gazetteer setup", {OpenEditor(), gazetteer(), setup()}));
    // Finds the Fonts button by its shown text. The cast makes the lambda return QAbstractButton*,
    // so it converts to Click's function pointer.
    roads.push_back(
        Road("gazetteer fonts", {OpenEditor(), gazetteer(), setup(), Click([](QWidget& w) {
                                     return static_cast<QAbstractButton*>(
                                         ButtonWithText(w, QStringLiteral("Fonts")));
                                 })}));

    // View menu: the fourteen region maps and the cartography window with each of its maps.
    roads.push_back(Road("region map: world", {Trigger([](Form1& f) { return f.MnuVisMonde; })}));
    for (int i = 0; i < 8; ++i) {
        // The lambda captures i, so it cannot go through Trigger's function pointer; it triggers
        // mnuEurope items 0 to 7 itself.
        roads.push_back(Road("region map: Europe " + std::to_string(i), {Opens([i](QWidget& main) {
                                 As<Form1>(main).mnuEurope[static_cast<std::size_t>(i)]->trigger();
                             })}));
    }
    roads.push_back(
        Road("region map: Asia-Europe", {Trigger([](Form1& f) { return f.MnuVisAsiEur; })}));
    roads.push_back(Road("region map: Africa", {Trigger([](Form1& f) { return f.MnuVisAfrica; })}));
    roads.push_back(
        Road("region map: North America", {Trigger([](Form1& f) { return f.MnuVisNamer; })}));
    roads.push_back(
        Road("region map: South America", {Trigger([](Form1& f) { return f.MnuVisSamer; })}));
    roads.push_back(
        Road("region map: Asia-Oceania", {Trigger([](Form1& f) { return f.MnuVisAsiocea; })}));
    // Each map file is resolved against the program folder, so europe gives carto/europe.dsw. The
    // file is loaded through mnuFichier[0] with the prompter answering. All four roads also run
    // CheckWheelScrollsPicture.
    for (const char* map : {"world", "europe", "polar", "globe"}) {
        const QString file = QStringLiteral("carto/%1.dsw").arg(QLatin1String(map));
        roads.push_back(Road(std::string("cartography: ") + map,
                             {OpenCartography(), Acts([file](QWidget& w) {
                                  auto& carte = As<cartography::frmCarte>(w);
                                  testing_support::ScriptedPrompter prompter;
                                  prompter.expect(testing_support::ChooseFile(
                                      QDir(app::ProgramFolder()).filePath(file)));
                                  carte.mnuFichier[0]->trigger();
                              })},
                             {CheckWheelScrollsPicture}));
    }
    const auto layerOptions = [] {
        return Opens([](QWidget& w) { As<cartography::frmCarte>(w).mnuOptions[0]->trigger(); });
    };
    roads.push_back(Road("cartography options", {OpenCartography(), layerOptions()}));
    roads.push_back(
        Road("cartography options with a layer",
             {OpenCartography(), layerOptions(), Acts([](QWidget& w) {
                  // Loading borders.zeb through cmdZEB[0] happens inside the options window, so
                  // the walk inspects that same window after the load.
                  auto& options = As<cartography::frmCartesOptions>(w);
                  testing_support::ScriptedPrompter prompter;
                  prompter.expect(testing_support::ChooseFile(
                      QDir(app::ProgramFolder()).filePath(QStringLiteral("carto/borders.zeb"))));
                  QTest::mouseClick(options.cmdZEB[0], Qt::LeftButton);
              })}));

    // Options menu.
    roads.push_back(Road("preferences", {Trigger([](Form1& f) { return f.MnuPreferences; })}));
    roads.push_back(Road(
        "preferences' datum chooser",
        {Trigger([](Form1& f) { return f.MnuPreferences; }),
         Click([](QWidget& w) -> QAbstractButton* { return As<app::Prefer>(w).cmdChangeDatum; })}));
    roads.push_back(Road("periods", {Trigger([](Form1& f) { return f.MnuOptionsPeriodes; })}));
    roads.push_back(
        Road("region map options", {Trigger([](Form1& f) { return f.MnuOptionsCartes; })}));

    // Help menu: the about box and its credits.
    const auto about = [] {
        // The about box is reached by an Acts step that triggers MnuInfo[1]. The credits road then
        // clicks Label1 of the app::Start window it is given.
        return Acts([](QWidget& main) { As<Form1>(main).MnuInfo[1]->trigger(); });
    };
    roads.push_back(Road("about", {about()}));
    roads.push_back(Road("credits", {about(), Opens([](QWidget& w) {
                                         QTest::mouseClick(As<app::Start>(w).Label1,
                                                           Qt::LeftButton);
                                     })}));
    return roads;
}

// Kept apart from Catalogue: Qt lays these dialogs out, and only their language must be the
// program's.
std::vector<WindowRoad> QtDialogs() {
    using app::Form1;
    return {
        Road("degree cell size prompt", {Trigger([](Form1& f) { return f.mnuAjustGrid[1]; })}),
        Road("open file dialog", {Trigger([](Form1& f) { return f.MnuOuvrir; })}),
    };
}

} // namespace windows_test
