// The View menu's region maps and the Options menu's region symbol dialog.

#include "app/Form1.h"
#include "app/RecordTableModel.h"
#include "app/Start.h"
#include "document/DataControl.h"
#include "maps/Map.h"
#include "maps/OptionsMap.h"
#include "maps/RegionProjection.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>

namespace app {

// Returns true at once when a document is bound. Otherwise it tells the user, in French or else in
// English, and returns false so that the caller drops the command.
bool Form1::DocumentShownOrSaid() {
    if (document::Data1().bound()) {
        return true;
    }
    // A command line that named a missing file enables the menus without a document.
    platform::MsgBox(platform::Langue() == platform::kFrench
                         ? QStringLiteral("Aucun document n'est ouvert.\rOuvrez un fichier ou "
                                          "créez un document (Fichier > Nouveau).")
                         : QStringLiteral("No document is open.\rOpen a file or create a "
                                          "document (File > New)."),
                     platform::Buttons::Ok, platform::Icon::Information);
    return false;
}

// Builds the callbacks through which a map window reads and changes the grid's selection, its
// current row and the document. Each callback captures this, so the host must not be used after
// the form is gone.
maps::MapHost Form1::mapHost() {
    maps::MapHost host;
    host.selectedRows = [this] { return SelectedBookmarks(); };
    // The selection is read before the reload and then selected again row by row, and the new
    // bookmark is added last.
    host.addSelected = [this](std::int64_t bookmark) {
        // The grid learns of the new row; the rows selected so far stay selected.
        const std::vector<std::int64_t> selected = SelectedBookmarks();
        model->reload();
        for (const std::int64_t mark : selected) {
            AddSelectedRow(mark);
        }
        AddSelectedRow(bookmark);
    };
    host.removeSelected = [this](std::int64_t bookmark) {
        // A negative position means the grid does not show that bookmark, so nothing is
        // deselected.
        const int position = model->rowOfBookmark(bookmark);
        if (position >= 0) {
            TDBGrid1->selectPositions(position, position, QItemSelectionModel::Deselect);
        }
    };
    host.currentRow = [this] {
        const int current = TDBGrid1->currentPosition();
        // With no current grid position, the callback answers bookmark 0.
        return current >= 0 ? model->bookmarkAt(current) : std::int64_t{0};
    };
    host.setCurrentRow = [this](std::int64_t bookmark) {
        // The recordset moves first, so ShowCurrentRow shows the row that was just chosen.
        document::Data1().recordset().setBookmark(bookmark);
        ShowCurrentRow();
    };
    host.refreshData = [this] {
        // The data is refreshed, the recordset moves to its last record, and then the grid is
        // redrawn from it.
        document::Data1().refresh();
        document::Data1().recordset().moveLast();
        RefreshGrid();
    };
    host.programFolder = ProgramFolder();
    host.commandLine = commandLine_;
    return host;
}

void Form1::connectRegionMaps() {
    // Disconnecting first means that calling connectRegionMaps again replaces each menu item's
    // handler instead of adding a second one. Each handler runs through Guarded.
    const auto hook = [this](QAction* item, std::function<void()> handler) {
        disconnect(item, &QAction::triggered, this, nullptr);
        connect(item, &QAction::triggered, this,
                [this, handler = std::move(handler)] { Guarded(handler); });
    };
    // Each region map first checks for a document and then gets a fresh host.
    const auto showRegion = [this](int row) {
        if (!DocumentShownOrSaid()) {
            return;
        }
        maps::MapHost host = mapHost();
        maps::ShowRegionMap(row, host, this);
    };
    hook(MnuVisMonde, [showRegion] { showRegion(maps::kWorldRow); });
    // Each Europe item i opens the row that EuropeRow(i) gives.
    for (int i = 0; i < static_cast<int>(mnuEurope.size()); ++i) {
        hook(mnuEurope[static_cast<std::size_t>(i)],
             [showRegion, i] { showRegion(maps::EuropeRow(i)); });
    }
    const std::array<QAction*, 5> continents{MnuVisAsiEur, MnuVisAfrica, MnuVisNamer, MnuVisSamer,
                                             MnuVisAsiocea};
    for (int i = 0; i < static_cast<int>(continents.size()); ++i) {
        // The continents take the rows that follow EuropeRow(8) in menu order. For example,
        // MnuVisAfrica at i = 1 opens EuropeRow(8) + 1.
        hook(continents[static_cast<std::size_t>(i)],
             [showRegion, i] { showRegion(maps::EuropeRow(8) + i); });
    }
    hook(mnuVisOther, [this] { ShowCartography(); });
    hook(MnuOptionsCartes, [this] {
        // The dialog is modal: exec returns only once it is closed.
        maps::OptionsMap dialog(this);
        dialog.exec();
    });
}

} // namespace app
