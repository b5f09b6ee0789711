/*
 * Shows a waypoint file for the user to confirm, and turns its checked rows into records. The
 * constructor builds the form and, for import type 0, reads the file through RempliLV. RempliLV
 * passes whatever it read, whole or in part, to ShowFile, which fills the header box, the grid
 * list, the datum label and the model. The model holds the rows and their checked state, and the
 * select-all box, column sorting and import all act on it. Ok imports and then accepts, Options
 * opens frmGarminOptions over the same columns, and done saves the column widths however the
 * window closes.
 */
#include "exchange/GarminImportWindow.h"

#include "document/DocumentState.h"
#include "exchange/GarminImportSettings.h"
#include "exchange/GarminOptionsDialog.h"
#include "exchange/GpsWaypointModel.h"
#include "exchange/ImportCommands.h"
#include "geodesy/DatumTables.h"
#include "platform/ErrorBox.h"
#include "platform/FileCharacters.h"
#include "platform/FreedMemory.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WalkProgress.h"
#include "platform/widgets/ColumnFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Column widths are kept in twips and the table works in pixels: a saved 1500 shows as 100 pixels,
// and 100 pixels are saved as 1500.
constexpr int kTwipsPerPixel = 15;

} // namespace

frmImportGarmin::frmImportGarmin(QString file, int importType, DatumChooser chooseDatum,
                                 QWidget* parent)
    : QDialog(parent), File(std::move(file)), ImportType(importType),
      chooseDatum_(std::move(chooseDatum)), txtHeader_(new QPlainTextEdit(this)),
      cmbGrid_(new QComboBox(this)), lblDatum_(new QLabel(this)),
      cmdChangeDatum_(new QPushButton(QStringLiteral("&Change"), this)), LV_(new QTableView(this)),
      model_(new GpsWaypointModel(this)),
      chkAll_(new QCheckBox(QStringLiteral("Check &all selected lines"), this)) {
    setWindowTitle(QStringLiteral("Garmin Import"));
    txtHeader_->setReadOnly(true);
    // Rows come from the model as they are shown: a million waypoints make no million items.
    LV_->setModel(model_);
    LV_->verticalHeader()->hide();
    LV_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LV_->verticalHeader()->setDefaultSectionSize(LV_->verticalHeader()->minimumSectionSize());
    LV_->setShowGrid(true);
    LV_->setWordWrap(false);
    LV_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV_->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV_->horizontalHeader()->setSectionsClickable(true);
    LV_->horizontalHeader()->setSortIndicatorShown(false);
    // Positions and descriptions show whole: the columns follow their values.
    platform::KeepColumnsFitted(*LV_);
    // The list has the room: a dozen waypoints at once below a header of a few lines.
    const int line = fontMetrics().lineSpacing();
    // Five text lines plus both frame edges and a small margin: with a line spacing of 16 and a
    // frame width of 1, that is 80 + 2 + 8 = 90 pixels.
    txtHeader_->setMaximumHeight(line * 5 + 2 * txtHeader_->frameWidth() + 8);
    LV_->setMinimumHeight(line * 15);

    auto* frame = new QGroupBox(QStringLiteral("Please confirm all the parameters !"), this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("datum:"), frame), 0, 0);
    grid->addWidget(lblDatum_, 0, 1);
    grid->addWidget(cmdChangeDatum_, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Grid system :"), frame), 1, 0);
    grid->addWidget(cmbGrid_, 1, 1, 1, 2);

    const char* captions[] = {"&Ok", "&Cancel", "O&ptions"};
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkAll_);
    bottom->addStretch();
    // Built from index 2 down to 0, so the row reads Options, Cancel, Ok from left to right. Each
    // button still sits at its own index in cmdImportGarmin_, and i is captured by value, so the
    // click index matches the caption.
    for (int i = 2; i >= 0; --i) {
        auto* button = new QPushButton(QLatin1String(captions[i]), this);
        cmdImportGarmin_[static_cast<std::size_t>(i)] = button;
        bottom->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdImportGarmin_Click(i); });
    }
    // Ok is the default button, so Enter imports.
    cmdImportGarmin_[0]->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(new QLabel(QStringLiteral("File header (for information)"), this));
    layout->addWidget(txtHeader_);
    layout->addWidget(LV_, 1);
    layout->addLayout(bottom);

    connect(cmdChangeDatum_, &QPushButton::clicked, this, [this] { cmdChangeDatum_Click(); });
    connect(chkAll_, &QCheckBox::clicked, this, [this] { chkAll_Click(); });
    connect(LV_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { LV_ColumnClick(column); });

    // Only type 0 fills the grid names and reads the file; any other type leaves the list and the
    // grid box empty. The index -1 leaves no grid chosen until ShowFile sets the file's grid.
    if (ImportType == 0) {
        for (const QString& name : GpsGridNames()) {
            cmbGrid_->addItem(name);
        }
        cmbGrid_->setCurrentIndex(-1);
        RempliLV(File);
    }
}

// The rows are dropped here, while the window still exists, before the memory is handed back.
frmImportGarmin::~frmImportGarmin() {
    model_->clear();
    // Once the list's own parts are gone too, which happens after this body.
    QTimer::singleShot(0, [] { platform::ReturnFreedMemory(); });
}

void frmImportGarmin::RempliLV(const QString& path) {
    // Cleared first, so a read that fails before any ShowFile leaves no header from an earlier
    // file.
    txtHeader_->clear();
    try {
        GpsWaypointFile file = [&path] {
            // "Loading..." and the file, as the open of a distribution file shows them.
            constexpr int kLoadingText = 721;
            // The wait window lives only inside this lambda, so it is gone before any message box
            // below opens.
            const platform::WalkWindow window(platform::ResText(kLoadingText) + QChar(13) + path);
            return ReadGpsWaypointFile(path);
        }();
        // The letters message is built before the file is moved into ShowFile, which empties
        // file.letters for this scope.
        const QString letters = platform::FileLettersMessage(file.letters);
        ShowFile(std::move(file));
        if (!letters.isEmpty()) {
            platform::MsgBox(letters, platform::Buttons::Ok, platform::Icon::Exclamation);
        }
    } catch (const GpsReadCancelled&) {
        // A cancelled read shows nothing and reports no error; the caller checks readCancelled()
        // to skip showing the window.
        readCancelled_ = true;
    } catch (GpsWrongFileType& e) {
        ShowFile(std::move(e.partial));
        platform::MsgBox(QStringLiteral("Wrong file type!"), platform::Buttons::Ok,
                         platform::Icon::Critical);
    } catch (GpsReadError& e) {
        // The window keeps what was read before the error.
        ShowFile(std::move(e.partial));
        platform::ShowErrorOf(e);
    } catch (const std::exception& e) {
        platform::ShowErrorOf(e);
    }
}

// The model takes the columns and waypoints by move; GarminColumnWidth is asked for column k + 1,
// so saved widths are numbered from 1.
void frmImportGarmin::ShowFile(GpsWaypointFile file) {
    txtHeader_->setPlainText(file.header);
    // A file with no grid clears the choice (index -1) rather than keeping the one shown before.
    cmbGrid_->setCurrentIndex(file.grid.value_or(-1));
    lblDatum_->setText(file.datum);
    model_->show(std::move(file.columns), std::move(file.waypoints));
    for (int k = 0; k < model_->columnCount(); ++k) {
        LV_->setColumnWidth(k, GarminColumnWidth(k + 1) / kTwipsPerPixel);
    }
}

QStringList frmImportGarmin::columnTitles() const {
    return model_->columns();
}

// Gathers the grid (none when index is -1), the datum text, the column titles, the saved options
// and the document's free-field settings, then imports only the checked rows. Errors are shown
// here and not passed on, so case 0 accepts in either case.
void frmImportGarmin::ImportMapSource() {
    WaypointImportInput input;
    const int grid = cmbGrid_->currentIndex();
    input.grid = grid >= 0 ? std::optional<int>(grid) : std::nullopt;
    input.datum = lblDatum_->text();
    input.columns = columnTitles();
    input.settings = LoadGarminImportSettings();
    input.freeFields = document::Document().FreeFields;
    input.separator = document::Document().FreeFieldSeparator;
    try {
        // The checked rows' cells are made one at a time as the import takes them.
        const std::vector<int> checked = model_->checkedRows();
        ImportWaypointRecords(input, checked.size(),
                              [&](std::size_t i) { return model_->cells(checked[i]); });
    } catch (const std::exception& e) {
        platform::ShowErrorOf(e);
    }
}

void frmImportGarmin::cmdImportGarmin_Click(int index) {
    switch (index) {
    case 0:
        ImportMapSource();
        accept();
        return;
    case 1:
        reject();
        return;
    case 2: {
        // The options window reads the saved settings and saves them itself on its own Ok. Nothing
        // here reloads them, so the next import picks them up through LoadGarminImportSettings.
        objGraminImport settings = LoadGarminImportSettings();
        frmGarminOptions options(columnTitles(), model_->exampleRows(), this);
        options.Open(settings);
        options.exec();
        return;
    }
    default:
        return;
    }
}

void frmImportGarmin::cmdChangeDatum_Click() {
    if (!chooseDatum_) {
        return;
    }
    try {
        // The chooser is preselected with at most the first five characters of the label, trimmed.
        // An empty answer means nothing was chosen and leaves the label as it is.
        const QString code = chooseDatum_(lblDatum_->text().left(5).trimmed());
        if (code.isEmpty()) {
            return;
        }
        const geodesy::DatumState& datums = geodesy::Datums();
        const std::string wanted = geodesy::TrimCode(code.toStdString());
        // Datums are numbered from 1 to datumCount inclusive, and codes are compared after
        // TrimCode on both sides. When no code matches, the label stays unchanged.
        for (int i = 1; i <= datums.datumCount(); ++i) {
            const geodesy::DatumRec& datum = datums.datum(i);
            if (geodesy::TrimCode(datum.Code) != wanted) {
                continue;
            }
            const int mode = platform::Settings().InputMode;
            // In input modes 2 and 3, a datum whose Use is below kUseUtm is refused with string
            // 807 and its code, and the label keeps its old datum.
            if ((mode == 2 || mode == 3) && datum.Use < geodesy::kUseUtm) {
                platform::MsgBox(platform::ResText(807) + QLatin1Char('\r') +
                                     QString::fromStdString(datum.Code),
                                 platform::Buttons::Ok, platform::Icon::Critical);
                return;
            }
            lblDatum_->setText(QString::fromStdString(datum.Code));
            lblDatum_->setToolTip(lblDatum_->text());
            return;
        }
    } catch (const std::exception& e) {
        platform::ShowErrorOf(e);
    }
}

void frmImportGarmin::chkAll_Click() {
    // Range by range: a selection of every row is one range, not a million indexes.
    for (const QItemSelectionRange& range : LV_->selectionModel()->selection()) {
        // Each selected range gets the box's new state. Rows outside the selection keep theirs, so
        // unchecking the box clears only the selected lines.
        model_->setChecked(range.top(), range.bottom(), chkAll_->isChecked());
    }
}

void frmImportGarmin::LV_ColumnClick(int column) {
    sortColumn_ = column;
    // The order flips on every click, even on another column: after an ascending sort of column 1,
    // a click on column 2 sorts it descending.
    sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // With no rows, the order still flips but nothing is sorted.
    if (model_->rowCount() == 0) {
        return;
    }
    model_->sort(sortColumn_, sortOrder_);
    // After sorting, the current row is scrolled back into view wherever it moved.
    if (const QModelIndex current = LV_->currentIndex(); current.isValid()) {
        LV_->scrollTo(current);
    }
}

// accept and reject both pass through done, so the widths are saved on Ok, Cancel and closing
// alike. For example, 120 pixels are saved as 1800.
void frmImportGarmin::done(int result) {
    // The widths are kept in twips, column by column; a failure to keep them is no reason to stop.
    for (int k = 0; k < model_->columnCount(); ++k) {
        SaveGarminColumnWidth(k + 1, LV_->columnWidth(k) * kTwipsPerPixel);
    }
    QDialog::done(result);
}

} // namespace exchange
