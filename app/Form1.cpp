/*
 * Builds and runs the main window: the menus, the command bar with the sort bar, the title and
 * comment boxes, the record grid and the status bar with its progress bar. Menu, button and timer
 * handlers run inside Guarded, which turns a thrown std::exception into an error box instead of
 * letting it leave the event loop. Form_Load must follow construction: it reads the stored
 * settings, applies the geometry, captions and column widths, shows the window and reads a
 * document named on the command line. The file commands reach the window through the FileHost
 * interface it implements, with reader and New hooks that call back into the grid, the captions
 * and the recent-file items. RefreshGrid reloads the model, puts the current row back from the
 * record set and refits the columns.
 */
#include "app/Form1.h"

#include "app/ColumnSelection.h"
#include "app/CommandBarState.h"
#include "app/DesktopOpener.h"
#include "app/HelpPages.h"
#include "app/Prefer.h"
#include "app/RecordEditorHost.h"
#include "app/RecordTableModel.h"
#include "app/Selection.h"
#include "app/Start.h"
#include "app/Utilities.h"
#include "app/WorkingFolder.h"
#include "app/frmDatum.h"
#include "app/frmMessage.h"
#include "app/frmOptionsPeriodes.h"
#include "cartography/frmCarte.h"
#include "common/AppError.h"
#include "document/ConnectionUse.h"
#include "document/DataControl.h"
#include "document/DatumDatabase.h"
#include "document/DocumentState.h"
#include "document/SortAndBlank.h"
#include "document/WorkDatabase.h"
#include "exchange/ExportCommands.h"
#include "platform/ErrorBox.h"
#include "platform/Feedback.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"
#include "platform/widgets/FileTextBoxes.h"
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

namespace app {

namespace {

// Settings store lengths in twips at 15 per pixel: 1440 twips are 96 pixels.
constexpr double kTwipsPerPixel = 15.0;

// Picks the sort message in the current language through InLangue.
QString SortWaitText() {
    static constexpr platform::LangueTexts kSorting{
        "Tri des enregistrements en cours...", "Sorting the records...",
        "Datensätze werden sortiert...", "Ordinamento dei record in corso...",
        "Bezig met sorteren van de records..."};
    return platform::InLangue(kSorting);
}

// Rounds to the nearest pixel: 734 twips / 15 = 48.93, giving 49 pixels.
int ToPixels(float twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
// The way back can differ from what was loaded: 49 pixels give 735 twips, not 734.
float ToTwips(int pixels) {
    return static_cast<float>(pixels * kTwipsPerPixel);
}
// A length as written back: the loaded twips while the screen still shows them, so that an
// unchanged 734-twip column is not stored as 735.
float CurrentTwips(float loaded, int pixels) {
    return ToPixels(loaded) == pixels ? loaded : ToTwips(pixels);
}

// The grid as the record commands see it.
class Form1RecordGrid final : public RecordGrid {
public:
    // Keeps a reference to the window, which owns this adapter through recordGrid_, so it never
    // outlives the form.
    explicit Form1RecordGrid(Form1& form) : form_(form) {}

    // Same rule as the fills in connectBatchCommands: 0 stands for no current row.
    std::int64_t currentBookmark() const override {
        const int current = form_.TDBGrid1->currentPosition();
        return current >= 0 ? form_.model->bookmarkAt(current) : 0;
    }
    int currentColumn() const override { return form_.TDBGrid1->currentColumn(); }
    std::vector<std::int64_t> selectedBookmarks() const override {
        return form_.SelectedBookmarks();
    }
    // The column run chosen by header clicks; select(-1, -1), as in eventFilter, clears it.
    int selStartCol() const override { return form_.columnSelection->first(); }
    int selEndCol() const override { return form_.columnSelection->last(); }
    void selectColumns(int first, int last) override {
        form_.columnSelection->select(first, last);
        // The selection is painted by the item delegate, so the cells must be repainted to show
        // the new run.
        form_.TDBGrid1->viewport()->update();
    }
    QString columnName(int column) const override { return form_.model->ColumnName(column); }
    // The record commands reload the whole grid through RefreshGrid.
    void showRecords() override { form_.RefreshGrid(); }
    void selectOnly(std::int64_t bookmark) override { form_.SelectOnlyRow(bookmark); }
    void addSelected(std::int64_t bookmark) override { form_.AddSelectedRow(bookmark); }

private:
    Form1& form_;
};

} // namespace

// Keeps the wanted rectangle when at least min(100, width) pixels of its 30-pixel-high title strip
// lie on some screen. Otherwise the window goes to the first screen's top-left corner, shrunk to
// fit. Example: an 800 x 600 window at (-750, 10) on a screen at (0, 0, 1920, 1080) shows 50
// pixels of title, so it moves to (0, 0) at 800 x 600.
QRect KeepOnScreen(const QRect& wanted, const QList<QRect>& screens) {
    // Without any known screen, there is nothing to test against, so the rectangle is kept as
    // asked.
    if (screens.isEmpty()) {
        return wanted;
    }
    // The title bar: the window can be grabbed and moved when a good part of it shows.
    const QRect titleBar(wanted.left(), wanted.top(), wanted.width(), 30);
    for (const QRect& screen : screens) {
        const QRect shown = screen.intersected(titleBar);
        if (shown.width() >= std::min(100, wanted.width()) && shown.height() > 0) {
            return wanted;
        }
    }
    const QRect& first = screens.front();
    // The clamp keeps each side at least 1 pixel and no larger than the first screen.
    const int width = std::clamp(wanted.width(), 1, first.width());
    const int height = std::clamp(wanted.height(), 1, first.height());
    return {first.left(), first.top(), width, height};
}

// Lists the rows from the anchor to the clicked row inclusive, stepping toward the click. Anchor 5
// and click 2 give 5, 4, 3, 2; equal rows give that one row.
std::vector<int> RangeRows(int anchor, int clicked) {
    std::vector<int> rows;
    const int step = clicked >= anchor ? 1 : -1;
    for (int row = anchor;; row += step) {
        rows.push_back(row);
        if (row == clicked) {
            break;
        }
    }
    return rows;
}

// Gives the status text such as "12/340"; with no current row the caller passes 0, giving "0/340".
QString PositionText(long position, long count) {
    return QString::number(position) + QLatin1Char('/') + QString::number(count);
}

// The order matters: buildMenus and buildCentralWidget make the actions and buttons that the
// disabling loop and FollowMenuCommand use below.
Form1::Form1(QWidget* parent) : QMainWindow(parent) {
    qtLanguage_.follow(platform::Langue());
    // The handlers call these members rather than the functions directly, so the quit, help,
    // record editor and colour dialog can be set per window.
    endProgram = [] { QCoreApplication::quit(); };
    openHelp = [](const QString& path) { OpenHelpPage(path); };
    openRecordEditor = [this] { ShowRecordEditor(*this); };
    chooseColor = [](const QColor& initial) { return ShowColorDialog(initial); };
    recordGrid_ = std::make_unique<Form1RecordGrid>(*this);
    setWindowTitle(QStringLiteral("DOVazov"));
    buildMenus();
    buildCentralWidget();

    // Panel 0 shows the current row and the count, written by TDBGrid1_RowColChange. Panel 1 shows
    // the code the reader and the preferences report.
    StatusBar1 = statusBar();
    StatusPanel[0] = new QLabel(StatusBar1);
    StatusPanel[1] = new QLabel(StatusBar1);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setMaximumWidth(240);
    ProgressBar1->hide();
    StatusBar1->addWidget(StatusPanel[0], 1);
    StatusBar1->addWidget(StatusPanel[1], 1);
    StatusBar1->addPermanentWidget(ProgressBar1);

    feedback_ = std::make_unique<WaitWindowFeedback>(ProgressBar1, this);
    // The progress bar is handed to the window's feedback, which is installed for the whole
    // program; the destructor takes it back out.
    platform::SetFeedback(feedback_.get());

    datumChooser = new frmDatum(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(AutoSaveTimer::kIntervalMs);
    // Each tick, 65 535 ms apart, goes through Guarded to the automatic save, which counts ticks
    // toward its interval.
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();

    // The document menus wait for a document.
    for (QAction* item :
         {MnuEnregistrer, MnuEnrSous, MnuGrouper, MnuFusionner, MnuExporter->menuAction(),
          MnuImporter->menuAction(), MnuEdition->menuAction(), MnuVisualiser->menuAction(),
          MnuOptionsPeriodes}) {
        // These stay disabled until ActiveMenus, after a read, a merge or a New.
        item->setEnabled(false);
    }
    // The command bar follows the menus: Open, Save, New, Edit, Find and Delete, then the map.
    FollowMenuCommand(*cmd[0], {mnuFichier->menuAction(), MnuOuvrir});
    FollowMenuCommand(*cmd[1], {mnuFichier->menuAction(), MnuEnregistrer});
    FollowMenuCommand(*cmd[2], {mnuFichier->menuAction(), MnuNouveau});
    FollowMenuCommand(*cmd[3], {MnuEdition->menuAction()});
    FollowMenuCommand(*cmd[4], {MnuEdition->menuAction(), mnuChercher[0]});
    FollowMenuCommand(*cmd[5], {MnuEdition->menuAction(), MnuSupprimer});
    FollowMenuCommand(*cmdMap, {MnuVisualiser->menuAction(), mnuVisOther});
}

Form1::~Form1() {
    // The global feedback is cleared only while it is still this window's own. Otherwise it would
    // point at the progress display destroyed with the window, while another feedback installed
    // since is left alone.
    if (&platform::CurrentFeedback() == feedback_.get()) {
        platform::SetFeedback(nullptr);
    }
}

// Every item made here runs its member handler inside Guarded, so a failing command shows its
// error and the window goes on.
QAction* Form1::addItem(QMenu* menu, const QString& caption, void (Form1::*handler)()) {
    QAction* item = menu->addAction(caption);
    connect(item, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return item;
}

// An item made here shows message 650 until something rewires it, as connectBatchCommands does
// with hook.
QAction* Form1::addStub(QMenu* menu, const QString& caption) {
    return addItem(menu, caption, &Form1::NotAvailable);
}

void Form1::OpenRecordEditor() {
    openRecordEditor();
}

// The dialog gets hooks instead of the window. gridShown tells whether a document is bound; a
// recomputed datum shows its code in status panel 1 and reloads the grid.
void Form1::MnuPreferences_Click() {
    PreferHooks hooks;
    hooks.gridShown = [] { return document::Data1().bound(); };
    hooks.chooseDatum = [this](const QString& code) {
        return RunDatumChooser(*datumChooser, code);
    };
    hooks.datumRecomputed = [this](const QString& code) {
        StatusPanel[1]->setText(code);
        RefreshGrid();
    };
    ShowPreferences(hooks, this);
    // The numeric labels may have changed: the grid takes its captions again.
    InitTDBgrid();
}

// Made once on first use and shown again afterwards. Its callbacks show or hide the "SELECTION!"
// label and reload the grid.
void Form1::MnuSelection_Click() {
    if (selection == nullptr) {
        selection = new Selection(
            {[this](bool visible) { lbl1->setVisible(visible); }, [this] { RefreshGrid(); }}, this);
    }
    selection->exec();
}

void Form1::NotAvailable() {
    platform::MsgBox(platform::ResText(650));
}

// Most captions are left empty here and set by InitLangue. connectImports and connectBatchCommands
// must run after the items they rewire exist.
void Form1::buildMenus() {
    QMenuBar* bar = menuBar();

    mnuFichier = bar->addMenu(QStringLiteral("&Fichier"));
    MnuNouveau = addItem(mnuFichier, QStringLiteral("&Nouveau"), &Form1::MnuNouveau_Click);
    MnuOuvrir = addItem(mnuFichier, QStringLiteral("&Ouvrir"), &Form1::MnuOuvrir_Click);
    mnuFichier->addSeparator();
    MnuEnregistrer =
        addItem(mnuFichier, QStringLiteral("&Enregistrer"), &Form1::MnuEnregistrer_Click);
    MnuEnrSous = addItem(mnuFichier, QStringLiteral("En&registrer sous"), &Form1::MnuEnrSous_Click);
    MnuGrouper =
        addItem(mnuFichier, QStringLiteral("&Grouper et enregistrer"), &Form1::MnuGrouper_Click);
    mnuFichier->addSeparator();
    MnuFusionner = addItem(mnuFichier, QStringLiteral("&Fusionner"), &Form1::MnuFusionner_Click);
    MnuImporter = mnuFichier->addMenu(QStringLiteral("&Importer..."));
    mnuImport[0] = addStub(MnuImporter, QStringLiteral("Fichier &Ascii"));
    mnuImport[1] = addStub(MnuImporter, QStringLiteral("Garmin &PCX5 2.07"));
    mnuImportGarminMenu = MnuImporter->addMenu(QStringLiteral("&Garmin Mapsource 4"));
    mnuImport[2] = mnuImportGarminMenu->menuAction();
    mnuImportGarmin[0] = addStub(mnuImportGarminMenu, QStringLiteral("&Waypoints"));
    mnuImportGarmin[1] = mnuImportGarminMenu->addAction(QStringLiteral("&Tracks"));
    connectImports();
    MnuExporter = mnuFichier->addMenu(QStringLiteral("E&xporter..."));
    MnuExpAscii = MnuExporter->addMenu(QStringLiteral("Fichier &Ascii"));
    for (int i = 0; i < static_cast<int>(MnuExpAsciiMode.size()); ++i) {
        QAction* item = MnuExpAscii->addAction(QString());
        connect(item, &QAction::triggered, this,
                [this, i] { Guarded([this, i] { exchange::MnuExpAsciiMode_Click(this, i); }); });
        MnuExpAsciiMode[static_cast<std::size_t>(i)] = item;
    }
    for (int i = 0; i < static_cast<int>(MnuExpDB.size()); ++i) {
        QAction* item = MnuExporter->addAction(QString());
        connect(item, &QAction::triggered, this, [this, i] {
            Guarded([this, i] {
                exchange::MnuExpDB_Click(this, i, BoxTitre->text(), Commentaire->text());
            });
        });
        MnuExpDB[static_cast<std::size_t>(i)] = item;
    }
    // Only items 0 to 3 get language captions in InitLangue, so item 4 keeps this fixed caption.
    MnuExpDB[4]->setText(QStringLiteral("Fichier Excel"));
    mnuFichier->addSeparator();
    MnuQuitter = addItem(mnuFichier, QStringLiteral("&Quitter"), &Form1::MnuQuitter_Click);
    // The separator before the recent files is entry 0 of MnuLastFile. ShowRecentFiles shows it
    // and adds items 1 to 4 after it.
    MnuLastFile[0] = mnuFichier->addSeparator();
    MnuLastFile[0]->setVisible(false);

    MnuEdition = bar->addMenu(QStringLiteral("&Edition"));
    for (int i = 0; i < static_cast<int>(mnuChercher.size()); ++i) {
        QAction* item = MnuEdition->addAction(QString());
        // Item 0 is Find with Ctrl+F; item 1 is Find next with F3.
        item->setShortcut(i == 0 ? QKeySequence(Qt::CTRL | Qt::Key_F) : QKeySequence(Qt::Key_F3));
        connect(item, &QAction::triggered, this,
                [this, i] { Guarded([this, i] { mnuChercher_Click(i); }); });
        mnuChercher[static_cast<std::size_t>(i)] = item;
    }
    // Find next waits for a first successful Find.
    mnuChercher[1]->setEnabled(false);
    MnuAjoutLigne = MnuEdition->addAction(QString());
    connect(MnuAjoutLigne, &QAction::triggered, this, [this] {
        Guarded([this] {
            // AjoutLignes gives the bookmark of the last row added, or nothing. Once the grid has
            // reloaded, that row becomes current and the only row selected.
            if (const auto last = document::AjoutLignes()) {
                RefreshGrid();
                TDBGrid1->setCurrentPosition(model->rowOfBookmark(*last),
                                             QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
            }
        });
    });
    mnuDuplic = addItem(MnuEdition, {}, &Form1::mnuDuplic_Click);
    mnuDuplic->setShortcut(QKeySequence(Qt::Key_F6));
    MnuEraseCol = addItem(MnuEdition, {}, &Form1::MnuEraseCol_Click);
    MnuSupprimer = addItem(MnuEdition, {}, &Form1::MnuSupprimer_Click);
    MnuSelection =
        addItem(MnuEdition, QStringLiteral("Sélection a&vancée..."), &Form1::MnuSelection_Click);
    MnuEdition->addSeparator();
    MnuRemplir = MnuEdition->addMenu(QString());
    for (QAction*& item : MnuRemplirCoo) {
        item = addStub(MnuRemplir, {});
    }
    for (QAction*& item : MnuRemplirXY) {
        item = addStub(MnuRemplir, {});
    }
    // Item 3 keeps the fixed caption "&IFBL"; InitLangue sets the other fill captions from
    // strings.
    MnuRemplirXY[3]->setText(QStringLiteral("&IFBL"));
    MnuRemplirTexte = addStub(MnuRemplir, {});
    QMenu* ajuster = MnuEdition->addMenu(QString());
    // The submenu's own action carries its caption, string 42 in InitLangue.
    MnuAjuster = ajuster->menuAction();
    mnuAjustGrid[0] = addStub(ajuster, QStringLiteral("&UTM - British Grid - Irish Grid..."));
    mnuAjustGrid[1] = addStub(ajuster, QStringLiteral("&Degrés Greenwich..."));
    mnuAjustGrid[2] = addStub(ajuster, QStringLiteral("&Grades Paris"));
    mnuAjustGridIFBL = ajuster->addMenu(QStringLiteral("&IFBL"));
    mnuAjustIFBL[0] = addStub(mnuAjustGridIFBL, QStringLiteral("32 x 20 km"));
    mnuAjustIFBL[1] = addStub(mnuAjustGridIFBL, QStringLiteral("4 x 4 km"));
    mnuAjustIFBL[2] = addStub(mnuAjustGridIFBL, QStringLiteral("1 x 1 km"));
    // Must follow every Edit item made above, since it rewires them.
    connectBatchCommands();

    MnuVisualiser = bar->addMenu(QString());
    MnuVisMonde = addStub(MnuVisualiser, {});
    MnuVisEurope = MnuVisualiser->addMenu(QString());
    for (QAction*& item : mnuEurope) {
        item = addStub(MnuVisEurope, {});
    }
    MnuVisAsiEur = addStub(MnuVisualiser, {});
    MnuVisAfrica = addStub(MnuVisualiser, {});
    MnuVisNamer = addStub(MnuVisualiser, {});
    MnuVisSamer = addStub(MnuVisualiser, {});
    MnuVisAsiocea = addStub(MnuVisualiser, {});
    MnuVisualiser->addSeparator();
    mnuVisOther = addStub(MnuVisualiser, {});

    mnuOptions = bar->addMenu(QString());
    MnuPreferences = addItem(mnuOptions, {}, &Form1::MnuPreferences_Click);
    // Not made through addItem, so the period dialog gets its own Guarded wrapper.
    MnuOptionsPeriodes = mnuOptions->addAction(QString());
    connect(MnuOptionsPeriodes, &QAction::triggered, this,
            [this] { Guarded([this] { ShowPeriodDialog(this); }); });
    MnuCouleurs = mnuOptions->addMenu(QString());
    MnuGrille = addItem(MnuCouleurs, {}, &Form1::MnuGrille_Click);
    MnuTxtGrille = addItem(MnuCouleurs, {}, &Form1::MnuTxtGrille_Click);
    MnuOptionsCartes = addStub(mnuOptions, {});
    connectRegionMaps();
    MnuLangue = mnuOptions->addMenu(QString());
    // Item i asks MnuLang_Click for language i, which becomes language code i × 1000.
    for (int i = 0; i < static_cast<int>(MnuLang.size()); ++i) {
        MnuLang[static_cast<std::size_t>(i)] = MnuLangue->addAction(QString());
        connect(MnuLang[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { Guarded([this, i] { MnuLang_Click(i); }); });
    }

    // Help item 0 opens the help page; item 1 shows the about window.
    MnuAide = bar->addMenu(QString());
    for (int i = 0; i < static_cast<int>(MnuInfo.size()); ++i) {
        MnuInfo[static_cast<std::size_t>(i)] = MnuAide->addAction(QString());
        connect(MnuInfo[static_cast<std::size_t>(i)], &QAction::triggered, this,
                [this, i] { Guarded([this, i] { MnuInfo_Click(i); }); });
    }
}

void Form1::buildCentralWidget() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    auto* bar = new QHBoxLayout;
    // Open, Save, New, Edit, Find, Delete.
    const std::array<QStyle::StandardPixmap, 6> icons{
        QStyle::SP_DialogOpenButton,       QStyle::SP_DialogSaveButton,       QStyle::SP_FileIcon,
        QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogContentsView, QStyle::SP_TrashIcon};
    // The button order matches cmd_Click: 0 Open, 1 Save, 2 New, 3 Edit, 4 Find, 5 Delete.
    for (std::size_t i = 0; i < cmd.size(); ++i) {
        cmd[i] = new QPushButton(style()->standardIcon(icons[i]), QString(), central);
        const int index = static_cast<int>(i);
        connect(cmd[i], &QPushButton::clicked, this,
                [this, index] { Guarded([this, index] { cmd_Click(index); }); });
        bar->addWidget(cmd[i]);
    }
    // First and last record, then the cartography window.
    const std::array<QStyle::StandardPixmap, 2> ends{QStyle::SP_MediaSkipBackward,
                                                     QStyle::SP_MediaSkipForward};
    for (std::size_t i = 0; i < cmdFirstLast.size(); ++i) {
        cmdFirstLast[i] = new QPushButton(style()->standardIcon(ends[i]), QString(), central);
        const int index = static_cast<int>(i);
        // Not wrapped in Guarded: cmdFirstLast_Click catches its own errors and ends quietly.
        connect(cmdFirstLast[i], &QPushButton::clicked, this,
                [this, index] { cmdFirstLast_Click(index); });
        bar->addWidget(cmdFirstLast[i]);
    }
    cmdMap = new QPushButton(style()->standardIcon(QStyle::SP_DesktopIcon), QString(), central);
    connect(cmdMap, &QPushButton::clicked, this, [this] { Guarded([this] { cmdMap_Click(); }); });
    bar->addWidget(cmdMap);
    bar->addSpacing(16);

    // The sort bar stays hidden until FitGrid shows it with the first document.
    Picture1 = new QWidget(central);
    auto* sortLayout = new QHBoxLayout(Picture1);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    LblTri = new QLabel(Picture1);
    CmbTri = new QComboBox(Picture1);
    CmbTri->setMinimumContentsLength(16);
    OptTri[0] = new QRadioButton(Picture1);
    OptTri[1] = new QRadioButton(Picture1);
    OptTri[0]->setChecked(true);
    sortLayout->addWidget(LblTri);
    sortLayout->addWidget(CmbTri);
    sortLayout->addWidget(OptTri[0]);
    sortLayout->addWidget(OptTri[1]);
    // activated fires only on a user's choice. InitLangue's own change of index does not fire it,
    // and InitLangue calls CmbTri_Click itself.
    connect(CmbTri, &QComboBox::activated, this, [this] { Guarded([this] { CmbTri_Click(); }); });
    for (int i = 0; i < 2; ++i) {
        connect(OptTri[static_cast<std::size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { Guarded([this, i] { OptTri_Click(i); }); });
    }
    Picture1->hide();
    bar->addWidget(Picture1);
    // Shown by the Selection dialog. A read, a merge, a New or a sort hides it again.
    lbl1 = new QLabel(QStringLiteral("SELECTION!"), central);
    lbl1->hide();
    bar->addWidget(lbl1);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* boxes = new QGridLayout;
    LabelTitre = new QLabel(central);
    BoxTitre = new QLineEdit(central);
    LabelCommentaire = new QLabel(central);
    Commentaire = new QLineEdit(central);
    platform::KeepFileText(*BoxTitre);
    platform::KeepFileText(*Commentaire);
    boxes->addWidget(LabelTitre, 0, 0);
    boxes->addWidget(BoxTitre, 0, 1);
    boxes->addWidget(LabelCommentaire, 1, 0);
    boxes->addWidget(Commentaire, 1, 1);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{LabelTitre, BoxTitre, LabelCommentaire, Commentaire}) {
        widget->hide();
    }
    // Only what the user types changes the document; texts the program sets do not.
    connect(BoxTitre, &QLineEdit::textEdited, this, [this] { BoxTitre_Change(); });
    connect(Commentaire, &QLineEdit::textEdited, this, [this] { Commentaire_Change(); });
    layout->addLayout(boxes);

    // A hidden label carrying "1" or "0" from the snapping choice in connectBatchCommands.
    Variable = new QLabel(central);
    Variable->hide();

    model = new RecordTableModel(this);
    TDBGrid1 = new RecordGridView(central);
    SetUpRecordGrid(*TDBGrid1, *model);
    // Both viewports send their events through eventFilter. Only the cells' viewport is acted on
    // there: resizing refits the columns, and a press ends a column selection.
    TDBGrid1->viewport()->installEventFilter(this);
    TDBGrid1->verticalHeader()->viewport()->installEventFilter(this);
    columnSelection = new ColumnSelection(TDBGrid1);
    // The column selection is also the item delegate, which lets it paint the selected columns.
    TDBGrid1->setItemDelegate(columnSelection);
    platform::KeepFileTextInEditors(*columnSelection);
    // A click on a column header selects that column; with shift, the run from the first one.
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Only Shift alone extends the run; Shift with another modifier counts as a plain click.
        columnSelection->click(column, QGuiApplication::keyboardModifiers() == Qt::ShiftModifier);
        TDBGrid1->viewport()->update();
    });
    TDBGrid1->hide();
    // Until a document comes, a plain area where the grid will be keeps the command bar at the top.
    auto* emptyArea = new QFrame(central);
    emptyArea->setFrameShape(QFrame::StyledPanel);
    emptyArea->setFrameShadow(QFrame::Sunken);
    EmptyArea = emptyArea;
    EmptyArea->setObjectName(QStringLiteral("EmptyArea"));
    EmptyArea->setBackgroundRole(QPalette::Base);
    EmptyArea->setAutoFillBackground(true);
    layout->addWidget(EmptyArea, 1);
    // A change of current row moves the record set with it and updates the position in the status
    // bar.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { Guarded([this] { TDBGrid1_RowColChange(); }); });
    // The row header's double click asks for the record editor.
    connect(TDBGrid1->verticalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this] { Guarded([this] { openRecordEditor(); }); });
    layout->addWidget(TDBGrid1, 1);

    setCentralWidget(central);
}

// Only exceptions derived from std::exception are caught here; others leave the handler.
void Form1::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // A batch command that fills the working folder's disk is not the command's fault.
        if (const auto fault = document::WorkFolderFault(error)) {
            platform::ShowErrorOf(*fault);
        } else {
            platform::ShowErrorOf(error);
        }
    }
}

// Returns false when the program should not go on: the datum load says Quit, or an error was
// thrown and shown. A file that cannot be read still returns true.
bool Form1::Form_Load(const QString& commandLine, QWidget* startScreen) {
    try {
        platform::WaitCursor hourglass;
        AppPath() = QCoreApplication::applicationDirPath();
        if (ProgramFolder().isEmpty()) {
            // ProgramFolder falls back to the executable's folder only when nothing set it
            // earlier.
            ProgramFolder() = AppPath();
        }
        CreateRunWorkDatabase(WorkingDirSetting());
        windowSettings_.GridBackColor = kButtonFaceColor;
        if (document::LoadDatums(ProgramFolder()) == document::DatumLoad::Quit) {
            return false;
        }
        // The first start's window has the size of the whole screen.
        const QRect screen = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : QRect(0, 0, 1024, 768);
        // The screen in twips: 1920 pixels give 28 800 twips, the first start's window width.
        const QSizeF screenTwips(ToTwips(screen.width()), ToTwips(screen.height()));
        // The design values, which a stored value that cannot be read leaves in place: the
        // first start's.
        windowSettings_.ColWidth = kDefaultColWidths;
        windowSettings_.Width = static_cast<float>(screenTwips.width());
        windowSettings_.Height = static_cast<float>(screenTwips.height());
        // Stored values replace the defaults just set; a value that cannot be read leaves its
        // default.
        ChargeParametres(windowSettings_, screenTwips);
        ApplyWindowSettings();
        ShowRecentFiles();
        InitLangue();
        RempliListesDatums(*datumChooser);
        InitFenetres();
        InitTDBgrid();

        // The codes match windowSettings(): 2 maximised, 1 minimised, anything else a normal
        // window.
        switch (windowSettings_.WindowState) {
        case 2:
            showMaximized();
            break;
        case 1:
            showMinimized();
            break;
        default:
            show();
            break;
        }
        // Paints the shown window while keeping user commands out until the document state below
        // is set.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        document::DocumentState& doc = document::Document();
        // FileModified 0 means unchanged. -1, set by the title and comment boxes, is what
        // CheckSauvegarde asks about.
        doc.FileModified = 0;
        doc.SqlTri = QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter");
        if (startScreen != nullptr) {
            startScreen->close();
        }
        commandLine_ = commandLine;
        const QString path = DocumentPathOf(commandLine);
        if (!path.isEmpty()) {
            // Marks a file command as under way, so the automatic save cannot start during the
            // read.
            DocumentWork work;
            document::OpenDistribution(path, readerHooks());
            // Enabled also when the file could not be read.
            ActiveMenus();
        }
    } catch (const std::exception& error) {
        platform::ShowErrorOf(error);
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

void Form1::ApplyWindowSettings() {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen->availableGeometry());
    }
    // The window is at least 200 x 150 pixels, whatever the settings hold.
    const QRect wanted(ToPixels(windowSettings_.Left), ToPixels(windowSettings_.Top),
                       std::max(ToPixels(windowSettings_.Width), 200),
                       std::max(ToPixels(windowSettings_.Height), 150));
    setGeometry(KeepOnScreen(wanted, screens));
    // Stored on a larger screen, the window is shrunk and moved to lie whole on this one.
    platform::KeepWithinScreen(*this);
    // A column at its default width is widened to show its caption and a whole value; a width
    // the user chose stays.
    const std::array<QString, 10> captions = GridCaptions();
    for (int i = 0; i < static_cast<int>(windowSettings_.ColWidth.size()); ++i) {
        const auto column = static_cast<std::size_t>(i);
        const int stored = ToPixels(windowSettings_.ColWidth[column]);
        // Example: a default width of 1200 twips is 80 pixels. If the caption and a whole value
        // need 95, the column gets 95 and the stored width stays 1200.
        const int full = windowSettings_.ColWidth[column] == kDefaultColWidths[column]
                             ? FullColumnWidth(i, captions[column], TDBGrid1->fontMetrics(),
                                               TDBGrid1->horizontalHeader()->fontMetrics())
                             : 0;
        // Remembers the width actually set, so windowSettings() can tell a column the user never
        // touched.
        appliedColumnWidths_[column] = std::max(stored, full);
        TDBGrid1->setColumnWidth(i, appliedColumnWidths_[column]);
    }
    ApplyGridColors();
}

void Form1::ApplyGridColors() {
    QPalette palette = TDBGrid1->palette();
    // ColorOf turns the stored colour into a QColor, with the grid's palette passed along for the
    // conversion.
    palette.setColor(QPalette::Base, ColorOf(windowSettings_.GridBackColor, palette));
    palette.setColor(QPalette::Text, ColorOf(windowSettings_.GridForeColor, palette));
    TDBGrid1->setPalette(palette);
}

MainWindowSettings Form1::windowSettings() const {
    MainWindowSettings settings = windowSettings_;
    const QRect frame = geometry();
    // Each side keeps its loaded twips while the window still shows them, so an unmoved window
    // stores exactly what it loaded.
    settings.Height = CurrentTwips(windowSettings_.Height, frame.height());
    settings.Width = CurrentTwips(windowSettings_.Width, frame.width());
    settings.Top = CurrentTwips(windowSettings_.Top, frame.top());
    settings.Left = CurrentTwips(windowSettings_.Left, frame.left());
    settings.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    for (int i = 0; i < static_cast<int>(settings.ColWidth.size()); ++i) {
        const auto column = static_cast<std::size_t>(i);
        // The comment column stretched to the room left counts at the width it had before.
        const int width = i == static_cast<int>(settings.ColWidth.size()) - 1 &&
                                  TDBGrid1->columnWidth(i) == autoLastWidth_
                              ? ownLastWidth_
                              : TDBGrid1->columnWidth(i);
        // A column still at the width Form1 applied stores its loaded twips. A column widened to
        // fit its caption is therefore stored at its default, and only the user's resizing writes
        // a new width.
        settings.ColWidth[column] = width == appliedColumnWidths_[column]
                                        ? windowSettings_.ColWidth[column]
                                        : CurrentTwips(windowSettings_.ColWidth[column], width);
    }
    return settings;
}

void Form1::InitLangue() {
    using platform::ResText;
    qtLanguage_.follow(platform::Langue());
    // Each action gets string id from the table. The Europe submenu and its first item share id
    // 52, and the Help menu and its first item share id 90.
    const std::vector<std::pair<QAction*, int>> captions{
        {mnuFichier->menuAction(), 1},
        {MnuNouveau, 2},
        {MnuOuvrir, 3},
        {MnuEnregistrer, 4},
        {MnuEnrSous, 5},
        {MnuFusionner, 6},
        {MnuImporter->menuAction(), 7},
        {MnuExporter->menuAction(), 8},
        {MnuExpAscii->menuAction(), 9},
        {MnuExpAsciiMode[0], 10},
        {MnuExpAsciiMode[1], 11},
        {MnuExpAsciiMode[2], 12},
        {MnuExpAsciiMode[3], 13},
        {MnuExpDB[0], 14},
        {MnuExpDB[1], 15},
        {MnuExpDB[2], 16},
        {MnuExpDB[3], 17},
        {MnuQuitter, 18},
        {MnuGrouper, 19},
        {MnuEdition->menuAction(), 30},
        {mnuChercher[0], 31},
        {mnuChercher[1], 46},
        {MnuAjoutLigne, 32},
        {mnuDuplic, 45},
        {MnuEraseCol, 33},
        {MnuSupprimer, 34},
        {MnuRemplir->menuAction(), 35},
        {MnuRemplirCoo[0], 36},
        {MnuRemplirCoo[1], 37},
        {MnuRemplirCoo[2], 38},
        {MnuRemplirXY[0], 44},
        {MnuRemplirXY[1], 39},
        {MnuRemplirXY[2], 40},
        {MnuRemplirXY[4], 314},
        {MnuRemplirXY[5], 315},
        {MnuRemplirTexte, 41},
        {MnuAjuster, 42},
        {MnuVisualiser->menuAction(), 50},
        {MnuVisMonde, 51},
        {MnuVisEurope->menuAction(), 52},
        {mnuEurope[0], 52},
        {mnuEurope[1], 53},
        {mnuEurope[2], 54},
        {mnuEurope[3], 55},
        {mnuEurope[4], 56},
        {mnuEurope[5], 57},
        {mnuEurope[6], 58},
        {mnuEurope[7], 59},
        {MnuVisAsiEur, 60},
        {MnuVisAfrica, 61},
        {MnuVisNamer, 62},
        {MnuVisSamer, 63},
        {MnuVisAsiocea, 64},
        {mnuVisOther, 65},
        {mnuOptions->menuAction(), 70},
        {MnuPreferences, 71},
        {MnuOptionsPeriodes, 85},
        {MnuCouleurs->menuAction(), 72},
        {MnuGrille, 73},
        {MnuTxtGrille, 74},
        {MnuOptionsCartes, 75},
        {MnuLangue->menuAction(), 76},
        {MnuLang[0], 77},
        {MnuLang[1], 78},
        {MnuLang[2], 79},
        {MnuLang[3], 80},
        {MnuLang[4], 81},
        {MnuLang[5], 82},
        {MnuAide->menuAction(), 90},
        {MnuInfo[0], 90},
        {MnuInfo[1], 91},
    };
    for (const auto& [item, id] : captions) {
        item->setText(ResText(id));
    }
    // Overrides the loop's caption for item 0 with SqliteCaption built from string 14.
    MnuExpDB[0]->setText(exchange::SqliteCaption(ResText(14)));

    // The sort list; its first choice, "None", applies at once.
    {
        // The blocker keeps clear and addItem from emitting signals. CmbTri_Click is then called
        // once, so the first choice, None, is applied.
        const QSignalBlocker blocker(CmbTri);
        CmbTri->clear();
        CmbTri->addItem(QStringLiteral("None"));
        // The eight string ids fill indices 1 to 8, and "Sex" is index 9. ChangeTri receives the
        // index chosen.
        for (const int id : {182, 183, 184, 185, 186, 187, 188, 137}) {
            CmbTri->addItem(ResText(id));
        }
        CmbTri->addItem(QStringLiteral("Sex"));
        CmbTri->setCurrentIndex(0);
    }
    CmbTri_Click();

    LblTri->setText(ResText(750));
    OptTri[0]->setText(ResText(757));
    OptTri[1]->setText(ResText(758));
    for (std::size_t i = 0; i < cmd.size(); ++i) {
        // The six buttons take tooltips 751 to 756, in the order of cmd.
        cmd[i]->setToolTip(ResText(751 + static_cast<int>(i)));
    }
    cmd[3]->setText(ResText(760));

    // Kept for the error shown when the help page cannot be written.
    helpFile_ = HelpPageName(platform::Langue());
}

void Form1::InitFenetres() {
    // The bare title, also while a document is open; the next read or save puts the path back.
    setWindowTitle(platform::ResText(120));
    LabelTitre->setText(platform::ResText(121));
    LabelCommentaire->setText(platform::ResText(122));
    // The period dialog is made anew each time it is shown and captions itself then.
}

void Form1::InitTDBgrid() {
    model->setCaptions(GridCaptions());
    TDBGrid1->viewport()->update();
}

void Form1::MnuLang_Click(int index) {
    // Language 2 is refused with message 650 and nothing changes.
    if (index == 2) {
        platform::MsgBox(platform::ResText(650), platform::Buttons::Ok);
        return;
    }
    const int old = platform::Langue();
    platform::SetLangue(index * 1000);
    // Captions are rebuilt only when SetLangue really changed the language.
    if (platform::Langue() != old) {
        const QString caption = windowTitle(); // the open document's name stays in the title
        InitLangue();
        InitFenetres();
        InitTDBgrid();
        setWindowTitle(caption);
    }
}

void Form1::MnuInfo_Click(int index) {
    if (index == 0) {
        // An empty path means the page could not be written. The path/file access error then names
        // helpFile_, and no page opens.
        const QString page = WriteHelpPage(platform::Langue());
        if (page.isEmpty()) {
            platform::ShowError(
                common::kPathFileAccess,
                QString::fromStdString(common::ErrorDescription(common::kPathFileAccess)),
                helpFile_);
            return;
        }
        openHelp(page);
        return;
    }
    // The about window is kept as one instance: a second click raises the open one.
    // WA_DeleteOnClose deletes it when it closes.
    if (about_) {
        about_->raise();
        return;
    }
    auto* about = new Start(nullptr);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about_ = about;
    about->Form_Load();
}

QWidget* Form1::aboutBox() const {
    return about_.data();
}

void Form1::DimensionneGrille() {
    // Nothing is repainted while the window is minimised; FitGrid reports false then.
    if (!FitGrid()) {
        return;
    }
    // Repaint at the new size; no user command may start in the middle of a read or a New.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The first call swaps the empty frame for the grid and the sort bar, then fits the columns to the
// grid's room.
bool Form1::FitGrid() {
    if (isMinimized()) {
        return false;
    }
    // The layout gives the grid the window's width and the height above the status bar.
    EmptyArea->hide();
    TDBGrid1->show();
    Picture1->show();
    FitColumns();
    return true;
}

// Enables the same items the constructor disabled; FollowMenuCommand then enables the buttons that
// follow them.
void Form1::ActiveMenus() {
    for (QAction* item :
         {MnuEnregistrer, MnuEnrSous, MnuFusionner, MnuGrouper, MnuExporter->menuAction(),
          MnuImporter->menuAction(), MnuEdition->menuAction(), MnuVisualiser->menuAction(),
          MnuOptionsPeriodes}) {
        item->setEnabled(true);
    }
}

void Form1::RefreshGrid() {
    model->reload();
    document::DataControl& data = document::Data1();
    if (data.bound() && data.recordset().recordCount() > 0) {
        document::RecordSet& records = data.recordset();
        // The record set's position is clamped to an existing row: 12 with 10 records gives row 9,
        // and -1 gives row 0.
        const auto position =
            std::clamp<std::ptrdiff_t>(records.absolutePosition(), 0, records.recordCount() - 1);
        // The current row only: the selected-rows collection starts empty.
        TDBGrid1->setCurrentPosition(static_cast<int>(position));
    }
    // Runs even without a bound document, which clears the position panel.
    TDBGrid1_RowColChange();
    FitColumns();
}

void Form1::FitColumns() {
    if (!TDBGrid1->isVisible()) {
        return;
    }
    // The widths follow the values shown, which a statement under way on the connection keeps
    // from being read: the columns are fitted once it is over.
    if (const document::DataControl& data = document::Data1();
        data.bound() && document::ConnectionHeld(data.recordset().database())) {
        // fitAwaited_ keeps a single waiting callback however many fits are asked for while the
        // statement runs.
        if (!fitAwaited_) {
            fitAwaited_ = true;
            document::WhenConnectionFree(data.recordset().database(), this, [this] {
                fitAwaited_ = false;
                FitColumns();
            });
        }
        return;
    }
    const int room = TDBGrid1->viewport()->width();
    const int last = model->columnCount() - 1;
    int used = 0;
    // A column is widened to the values it shows and its caption, up to half the room; a column
    // the settings or the user made narrower than that is widened too, a hidden one (width 0)
    // stays hidden. What the settings store stays as it was.
    for (int column = 0; column < last; ++column) {
        const int width = TDBGrid1->columnWidth(column);
        if (width > 0) {
            const int needed = std::max(TDBGrid1->valuesWidth(column),
                                        TDBGrid1->horizontalHeader()->sectionSizeHint(column));
            // A column is never widened past half the room: with 1000 pixels, at most 500.
            const int wanted = std::min(needed, room / 2);
            if (wanted > width) {
                TDBGrid1->setColumnWidth(column, wanted);
                appliedColumnWidths_[static_cast<std::size_t>(column)] = wanted;
            }
        }
        used += TDBGrid1->columnWidth(column);
    }
    // The comment takes the room left; a width the user gave it is its least.
    const int current = TDBGrid1->columnWidth(last);
    // A last-column width other than the one this method set last came from the user or the
    // settings, and becomes its least width.
    if (current != autoLastWidth_) {
        ownLastWidth_ = current;
    }
    // Example: room 900 and 600 used by the other columns leave 300. With an own width of 350, the
    // comment column gets 350.
    autoLastWidth_ = std::max(ownLastWidth_, room - used);
    TDBGrid1->setColumnWidth(last, autoLastWidth_);
}

void Form1::TDBGrid1_RowColChange() {
    document::DataControl& data = document::Data1();
    if (!data.bound()) {
        StatusPanel[0]->clear();
        return;
    }
    document::RecordSet& records = data.recordset();
    const int current = TDBGrid1->currentPosition();
    long position = 0;
    // Grid rows are 0-based while the status shows 1-based positions. Without a current row, the
    // record set stays where it is and the panel shows 0.
    if (current >= 0 && current < records.recordCount()) {
        records.setAbsolutePosition(current);
        position = current + 1;
    }
    StatusPanel[0]->setText(PositionText(position, records.recordCount()));
}

std::vector<std::int64_t> Form1::SelectedBookmarks() const {
    // Bookmarks follow the order selectedPositions returns them in.
    const std::vector<int> positions = TDBGrid1->selectedPositions();
    std::vector<std::int64_t> marks;
    marks.reserve(positions.size());
    for (const int position : positions) {
        marks.push_back(model->bookmarkAt(position));
    }
    return marks;
}

void Form1::ShowCurrentRow() {
    document::DataControl& data = document::Data1();
    if (!data.bound()) {
        return;
    }
    const std::ptrdiff_t position = data.recordset().absolutePosition();
    // A position outside the records, as on an empty or moved-past set, leaves the grid as it is.
    if (position < 0 || position >= data.recordset().recordCount()) {
        return;
    }
    TDBGrid1->setCurrentPosition(static_cast<int>(position));
}

void Form1::SelectOnlyRow(std::int64_t bookmark) {
    const int position = model->rowOfBookmark(bookmark);
    // A bookmark the model does not hold is ignored.
    if (position < 0) {
        return;
    }
    TDBGrid1->setCurrentPosition(position,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The next run with Shift begins at this row, also when it was current already.
    TDBGrid1->setAnchorPosition(position);
    TDBGrid1->viewport()->update();
}

void Form1::AddSelectedRow(std::int64_t bookmark) {
    const int position = model->rowOfBookmark(bookmark);
    if (position < 0) {
        return;
    }
    TDBGrid1->selectPositions(position, position, QItemSelectionModel::Select);
    // The first selected row is where a later run with Shift begins.
    if (TDBGrid1->selectedCount() == 1) {
        TDBGrid1->setAnchorPosition(position);
    }
}

void Form1::mnuChercher_Click(int index) {
    if (RunFind(index, find_, *recordGrid_)) {
        // Find next stays enabled once any Find has succeeded.
        mnuChercher[1]->setEnabled(true);
    }
    TDBGrid1->viewport()->update();
}

void Form1::mnuDuplic_Click() {
    RunDuplicate(*recordGrid_);
}

void Form1::MnuEraseCol_Click() {
    RunEraseColumns(*recordGrid_);
}

void Form1::MnuSupprimer_Click() {
    RunDelete(*recordGrid_);
}

void Form1::cmd_Click(int index) {
    switch (index) {
    case 0:
        MnuOuvrir_Click();
        break;
    case 1:
        MnuEnregistrer_Click();
        break;
    case 2:
        MnuNouveau_Click();
        break;
    case 3:
        OpenRecordEditor();
        break;
    case 4:
        mnuChercher_Click(0);
        break;
    case 5:
        MnuSupprimer_Click();
        break;
    default:
        break;
    }
    // Every button gives the focus back to the grid after its command.
    focusGrid();
}

void Form1::cmdFirstLast_Click(int index) {
    // An empty or closed record set has no first or last row: nothing happens.
    try {
        document::RecordSet& records = document::Data1().recordset();
        if (records.recordCount() == 0) {
            return;
        }
        if (index == 0) {
            records.moveFirst();
        } else {
            records.moveLast();
        }
        ShowCurrentRow();
    } catch (const std::exception&) {
        return;
    }
}

void Form1::cmdMap_Click() {
    ShowCartography();
}

void Form1::BoxTitre_Change() {
    // Any typed change marks the document as changed, so the save question and the automatic save
    // take it up.
    document::Document().FileModified = -1;
}

void Form1::Commentaire_Change() {
    document::Document().FileModified = -1;
}

void Form1::MnuGrille_Click() {
    // Any error ends the command silently; Cancel keeps the colour.
    try {
        if (const auto color =
                ChooseGridColor(windowSettings_.GridBackColor, TDBGrid1->palette(), chooseColor)) {
            windowSettings_.GridBackColor = *color;
            ApplyGridColors();
        }
    } catch (const std::exception&) {
        return;
    }
}

void Form1::MnuTxtGrille_Click() {
    try {
        if (const auto color =
                ChooseGridColor(windowSettings_.GridForeColor, TDBGrid1->palette(), chooseColor)) {
            windowSettings_.GridForeColor = *color;
            ApplyGridColors();
        }
    } catch (const std::exception& error) {
        // Unlike the background colour, a failing text colour shows "Erreur. " and the error's
        // message.
        platform::MsgBox(QStringLiteral("Erreur. ") + QString::fromUtf8(error.what()));
    }
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TDBGrid1->viewport() && event->type() == QEvent::Resize) {
        FitColumns();
    }
    // A click in the cells ends a column selection. Runs of rows with Shift are the grid's own,
    // from one anchor for the mouse and the keys alike.
    if (watched == TDBGrid1->viewport() && event->type() == QEvent::MouseButtonPress &&
        columnSelection->first() >= 0) {
        columnSelection->select(-1, -1);
        TDBGrid1->viewport()->update();
    }
    // The event goes on to its target, so the grid still handles the resize or the click.
    return QMainWindow::eventFilter(watched, event);
}

void Form1::CmbTri_Click() {
    // Without a document, the chosen sort is only recorded by ChangeTri; there is nothing to
    // reload.
    if (!document::Data1().bound()) {
        document::ChangeTri(CmbTri->currentIndex(), OptTri[0]->isChecked());
        return;
    }
    {
        // Sorting a million rows takes a while: the windows keep their look, and what the user
        // does meanwhile is dropped, as during the other long commands.
        const platform::WaitCursor hourglass;
        // The wait window lives only for the sort; RefreshGrid runs after it is gone.
        const platform::WalkWindow window(SortWaitText(), platform::WalkCancel::kNone);
        document::ChangeTri(CmbTri->currentIndex(), OptTri[0]->isChecked());
    }
    // The whole table is shown again: no selection is in force to be announced.
    lbl1->hide();
    RefreshGrid();
}

void Form1::OptTri_Click(int /*index*/) {
    // Either direction button re-sorts with the list's current choice.
    CmbTri_Click();
}

void Form1::MnuNouveau_Click() {
    NewFile(*this);
    // The grid reloads whether or not the New went through.
    RefreshGrid();
}

void Form1::MnuOuvrir_Click() {
    OpenFile(*this);
}
void Form1::MnuFusionner_Click() {
    MergeFile(*this);
}
void Form1::MnuEnregistrer_Click() {
    SaveFile(*this);
}
void Form1::MnuEnrSous_Click() {
    SaveFileAs(*this);
}

void Form1::MnuGrouper_Click() {
    // GroupAndSaveFile reorders the rows once a name is chosen, so only then does the grid reload.
    if (GroupAndSaveFile(*this)) {
        RefreshGrid();
    }
}

void Form1::MnuLastFile_Click(int index) {
    // Menu items are numbered from 1 after the separator; recent entries from 0.
    OpenRecentFile(*this, index - 1);
}

void Form1::MnuQuitter_Click() {
    if (!QuitProgram(*this)) {
        return;
    }
    // Set before close(), so closeEvent accepts without asking the save question a second time.
    quitting_ = true;
    close();
    endProgram();
}

void Form1::closeEvent(QCloseEvent* event) {
    if (quitting_) {
        event->accept();
        return;
    }
    // A save question that ends in an error keeps the window and the document.
    bool quit = false;
    // An error thrown inside leaves quit false, so the window stays open.
    Guarded([&] { quit = QuitProgram(*this); });
    if (!quit) {
        event->ignore();
        return;
    }
    quitting_ = true;
    event->accept();
    endProgram();
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Once a document exists the grid follows the window, also when the document came while the
    // window was minimised.
    if (TDBGrid1 != nullptr && (TDBGrid1->isVisibleTo(this) || document::Data1().bound())) {
        FitGrid();
    }
}

void Form1::Timer1_Timer() {
    // An error from the automatic save is shown and the timer keeps running.
    Guarded([this] { autoSave_.Timer1_Timer(*this); });
}

void Form1::ShowRecentFiles() {
    const auto& files = platform::Settings().LastFiles;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i].isEmpty()) {
            continue;
        }
        MnuLastFile[0]->setVisible(true);
        // Entry i has menu item i + 1. An item is made and connected the first time its entry is
        // filled; later calls only recaption it.
        QAction*& item = MnuLastFile[i + 1];
        if (item == nullptr) {
            item = mnuFichier->addAction(QString());
            const int index = static_cast<int>(i) + 1;
            connect(item, &QAction::triggered, this,
                    [this, index] { Guarded([this, index] { MnuLastFile_Click(index); }); });
        }
        item->setText(RecentFileCaption(static_cast<int>(i) + 1, files[i]));
        item->setVisible(true);
    }
    // Items were created in the order their entries first filled: put them back in number order.
    for (std::size_t i = 1; i < MnuLastFile.size(); ++i) {
        if (MnuLastFile[i] != nullptr) {
            // Removing and adding each item again puts items 1 to 4 at the menu's end in number
            // order.
            mnuFichier->removeAction(MnuLastFile[i]);
            mnuFichier->addAction(MnuLastFile[i]);
        }
    }
}

document::DocumentTexts Form1::documentTexts() const {
    return {BoxTitre->text(), Commentaire->text()};
}

void Form1::ShowDocumentBoxes(bool emptyTitle) {
    if (emptyTitle) {
        // New empties the title box; a read passes false after setting both texts itself.
        BoxTitre->clear();
    }
    for (QWidget* widget :
         std::initializer_list<QWidget*>{LabelTitre, BoxTitre, LabelCommentaire, Commentaire}) {
        widget->show();
    }
}

document::ReaderHooks Form1::readerHooks() {
    document::ReaderHooks hooks;
    // The reader gets the box texts as they are at this call, not later edits.
    hooks.BoxTitre = BoxTitre->text();
    hooks.Commentaire = Commentaire->text();
    hooks.setCaption = [this](const QString& caption) { setCaption(caption); };
    hooks.showDocumentBoxes = [this](const QString& title, const QString& comment) {
        BoxTitre->setText(title);
        Commentaire->setText(comment);
        ShowDocumentBoxes(false);
    };
    hooks.showDestCode = [this](const QString& code) { StatusPanel[1]->setText(code); };
    hooks.dimensionneGrille = [this] { DimensionneGrille(); };
    hooks.focusGrid = [this] { focusGrid(); };
    hooks.refreshGrid = [this] { RefreshGrid(); };
    // After a read, the file moves to the head of the recent list and the menu items are rebuilt.
    hooks.majLastFiles = [this](const QString& file) {
        MajLastFiles(platform::Settings().LastFiles, file);
        ShowRecentFiles();
    };
    hooks.programFolder = ProgramFolder();
    return hooks;
}

document::NewDocumentHooks Form1::newDocumentHooks() {
    document::NewDocumentHooks hooks;
    hooks.checkSauvegarde = [this] { return CheckSauvegarde(*this); };
    hooks.setCaption = [this](const QString& caption) { setCaption(caption); };
    // For New, fitting the grid is followed by a reload, so the new rows show.
    hooks.dimensionneGrille = [this] {
        DimensionneGrille();
        RefreshGrid();
    };
    hooks.showDocumentBoxes = [this] { ShowDocumentBoxes(true); };
    hooks.showPeriodDialog = [this] { ShowPeriodDialog(this); };
    hooks.activeMenus = [this] { ActiveMenus(); };
    hooks.programFolder = ProgramFolder();
    return hooks;
}

void Form1::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void Form1::focusGrid() {
    TDBGrid1->setFocus();
}

void Form1::hideSelectionLabel() {
    lbl1->hide();
}

} // namespace app
