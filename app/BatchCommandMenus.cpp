// The Edit menu's batch commands: the snapping menu and the comment fills.

#include "app/Form1.h"
#include "app/RecordTableModel.h"
#include "commands/Ajustement.h"
#include "commands/CommentFill.h"
#include "commands/Graph1Window.h"
#include "commands/GridListings.h"
#include "commands/SnapCommands.h"
#include "commands/Statistics.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

namespace app {

// Called from buildMenus once the Edit submenus exist. Most items it wires were made by addStub,
// whose handler shows message 650. It also builds the analysis menu and hooks its items the same
// way.
void Form1::connectBatchCommands() {
    // Replaces the waiting message of a menu item with its command.
    const auto hook = [this](QAction* item, std::function<void()> handler) {
        // Dropping every connection from the item to this window removes the handler addStub
        // attached. Without it, a click would show message 650 and then run the command too. The
        // new handler runs inside Guarded, so a thrown error becomes an error box.
        disconnect(item, &QAction::triggered, this, nullptr);
        connect(item, &QAction::triggered, this,
                [this, handler = std::move(handler)] { Guarded(handler); });
    };

    hook(mnuAjustGrid[0], [this] {
        commands::Ajustement dialog(this);
        const bool run = dialog.choose();
        // The choice is written as "1" or "0" into the hidden Variable label. Pending events are
        // then processed before AjusteCoor runs with the same choice.
        Variable->setText(run ? QStringLiteral("1") : QStringLiteral("0"));
        QCoreApplication::processEvents();
        commands::AjusteCoor(run);
        RefreshGrid();
    });
    hook(mnuAjustGrid[1], [this] {
        // AskMeshSizes gives back no value when the user gives no sizes. Nothing is snapped and
        // the grid is not reloaded.
        if (const auto meshes = commands::AskMeshSizes()) {
            commands::AjusteDegreesCells(meshes->first, meshes->second);
            RefreshGrid();
        }
    });
    hook(mnuAjustGrid[2], [this] {
        commands::AjusteGrades();
        RefreshGrid();
    });
    // Each IFBL item passes its own index to AjusteIfbl: 0, 1 and 2 for the 32 x 20 km, 4 x 4 km
    // and 1 x 1 km items built in buildMenus.
    for (int i = 0; i < static_cast<int>(mnuAjustIFBL.size()); ++i) {
        hook(mnuAjustIFBL[static_cast<std::size_t>(i)], [this, i] {
            commands::AjusteIfbl(i);
            RefreshGrid();
        });
    }

    // The fills give the grid back the row that was current.
    const auto refreshOn = [this](std::int64_t current) {
        RefreshGrid();
        if (current != 0) {
            TDBGrid1->setCurrentPosition(model->rowOfBookmark(current));
        }
    };
    // Gives the bookmark of the grid's current row, or 0 when no row is current. refreshOn treats
    // 0 as no row and keeps the position RefreshGrid chose; otherwise the row is found again by
    // its bookmark after the reload.
    const auto currentBookmark = [this] {
        const int current = TDBGrid1->currentPosition();
        return current >= 0 ? model->bookmarkAt(current) : std::int64_t{0};
    };
    for (int i = 0; i < static_cast<int>(MnuRemplirCoo.size()); ++i) {
        hook(MnuRemplirCoo[static_cast<std::size_t>(i)], [this, i, refreshOn, currentBookmark] {
            const std::int64_t current = currentBookmark();
            // The grid is reloaded only when MnuRemplirCoo returns true, while the XY fills below
            // always reload it.
            if (commands::MnuRemplirCoo(i, SelectedBookmarks())) {
                refreshOn(current);
            }
        });
    }
    for (int i = 0; i < static_cast<int>(MnuRemplirXY.size()); ++i) {
        hook(MnuRemplirXY[static_cast<std::size_t>(i)], [this, i, refreshOn, currentBookmark] {
            const std::int64_t current = currentBookmark();
            commands::MnuRemplirXY(i, SelectedBookmarks());
            refreshOn(current);
        });
    }
    // The analysis menu is in the layout but never shown or enabled.
    mnuAna = menuBar()->addMenu(QStringLiteral("Anal&yse"));
    // Hidden and disabled, so none of the items below can be reached from the menu bar, though
    // they are hooked like the rest.
    mnuAna->menuAction()->setVisible(false);
    mnuAna->menuAction()->setEnabled(false);
    MnuParametres = mnuAna->addAction(QStringLiteral("Paramètres statistiques"));
    hook(MnuParametres, [] { commands::MnuParametres(); });
    mnuStandardisation = mnuAna->addMenu(QStringLiteral("Standardisation des valeurs"));
    mnustd[0] = mnuStandardisation->addAction(QStringLiteral("Logarithme"));
    mnustd[1] = mnuStandardisation->addAction(QStringLiteral("Valeurs normales réduites"));
    for (int i = 0; i < static_cast<int>(mnustd.size()); ++i) {
        hook(mnustd[static_cast<std::size_t>(i)], [this, i] {
            if (commands::MnuStd(i)) {
                RefreshGrid();
            }
        });
    }

    // Each graph item passes its index, the title box's text and this window to mnuAnalyse_Click.
    mnuAnalyse[0] = mnuAna->addAction(QStringLiteral("Graphique Chiffre1/OGU"));
    mnuAnalyse[1] = mnuAna->addAction(QStringLiteral("Graphique Chiffre2/OGU"));
    for (int i = 0; i < static_cast<int>(mnuAnalyse.size()); ++i) {
        hook(mnuAnalyse[static_cast<std::size_t>(i)],
             [this, i] { commands::mnuAnalyse_Click(i, BoxTitre->text(), this); });
    }
    mnuPhenolo = mnuAna->addAction(QStringLiteral("P&hénologie"));
    hook(mnuPhenolo,
         [this] { commands::mnuPhenolo_Click(SelectedBookmarks(), BoxTitre->text(), this); });

    // The block lines of the IFBL grid, for checking maps by hand; hidden like the rest.
    mnuGrid = mnuAna->addAction(QStringLiteral("Grille"));
    mnuGrid->setVisible(false);
    // The grid command gets the system's temporary folder.
    hook(mnuGrid, [] { commands::mnuGrid_Click(QDir::tempPath()); });

    // MnuRemplirTexte was made by addStub in buildMenus; the grid reloads only when the fill
    // returns true.
    hook(MnuRemplirTexte, [this] {
        if (commands::MnuRemplirTexte(SelectedBookmarks())) {
            RefreshGrid();
        }
    });
}

} // namespace app
