/*
 * Runs the preferences dialog: the constructor builds and lays out the controls and wires the
 * buttons, then Form_Load fills them from the program settings, the datum state and the working
 * database. While the dialog is open, only the auto-save check box, the folder button and the
 * datum Change button act. The folder button saves a new working folder at once, whatever happens
 * to the dialog afterwards. OK gathers the controls into PreferFields and hands them to PreferOk,
 * which writes the settings and datums and may recompute the table. Cancel drops every other
 * change, and ShowPreferences runs the dialog modally.
 */
#include "app/Prefer.h"

#include "app/PreferencesLogic.h"
#include "common/AppError.h"
#include "document/WorkDatabase.h"
#include "geodesy/DatumTables.h"
#include "platform/ErrorBox.h"
#include "platform/ProgramSettings.h"
#include "platform/StringTable.h"
#include "platform/widgets/FileTextBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace app {

namespace {

// The length of a datum code at the head of a list item or of the spherical label; cmdChangeDatum
// reads that many characters as the current code.
constexpr int kCodeLength = 5;
// Combo2 lists kSystemCount string-table texts from id kSystemNames upward, that is ids 300 to
// 315.
constexpr int kSystemCount = 16;
constexpr int kSystemNames = 300;

QLabel* NamedLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Sets the object name and hands the same widget back, so a control can be made, named and stored
// in one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// The button-face colour of the old dialogs: the label paints the palette's button colour.
void ButtonFace(QWidget* widget) {
    widget->setBackgroundRole(QPalette::Button);
    widget->setAutoFillBackground(true);
}

// A label that shows as much of a long datum name as fits, ending in an ellipsis; its text, and
// its tooltip, stay whole. The dialog keeps its width whatever the name.
class ElidedLabel final : public QLabel {
public:
    // Caps the preferred width at kLongestShown pixels, so a long name asks for no wider layout; a
    // short name keeps its own width.
    QSize sizeHint() const override {
        return {std::min(QLabel::sizeHint().width(), kLongestShown), QLabel::sizeHint().height()};
    }
    // The label may shrink to kShortestShown pixels, or less when its text needs less.
    QSize minimumSizeHint() const override {
        return {std::min(QLabel::minimumSizeHint().width(), kShortestShown),
                QLabel::minimumSizeHint().height()};
    }

protected:
    // Paints in place of QLabel so the text is cut at the contents width and ends in an ellipsis;
    // text() itself keeps the whole name.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, static_cast<int>(alignment()),
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }

private:
    static constexpr int kLongestShown = 320;
    static constexpr int kShortestShown = 80;
};

// A datum list as wide as a usual name, however long the longest one is.
void NameListWidth(QComboBox* box) {
    // Sizing the box by 32 characters instead of by its longest item keeps the dialog width
    // steady; a longer item does not widen it.
    constexpr int kCharactersShown = 32;
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(kCharactersShown);
}

} // namespace

// Controls must exist and be laid out before Form_Load runs, because Form_Load writes into each of
// them.
Prefer::Prefer(PreferHooks hooks, QWidget* parent) : QDialog(parent), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("Prefer"));
    setModal(true);
    buildControls();
    Form_Load();
}

void Prefer::buildControls() {
    Combo2 = Named(new QComboBox, QStringLiteral("Combo2"));
    for (int i = 0; i < 2; ++i) {
        ChampNumerique[i] = Named(new QLineEdit, QStringLiteral("ChampNumerique%1").arg(i));
        Label3[i] = Named(new QLabel, QStringLiteral("Label3%1").arg(i));
    }
    OptSilence = Named(new QCheckBox, QStringLiteral("OptSilence"));
    TxtSepar = Named(new QLineEdit, QStringLiteral("TxtSepar"));
    TxtSepar->setMaximumWidth(40);
    platform::KeepFileText(*TxtSepar);
    ChkAutoSave = Named(new QCheckBox, QStringLiteral("ChkAutoSave"));
    txtSaveInterval = Named(new QLineEdit, QStringLiteral("txtSaveInterval"));
    txtSaveInterval->setMaximumWidth(40);
    lblAutoSave = NamedLabel("lblAutoSave");
    lblMin = NamedLabel("lblMin");
    txtWorkingDir = Named(new QLineEdit, QStringLiteral("txtWorkingDir"));
    // Read only, so the folder changes only through cmdOpen, which has already saved it.
    txtWorkingDir->setReadOnly(true);
    cmdOpen = Named(new QToolButton, QStringLiteral("cmdOpen"));
    cmdOpen->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdOpen->setToolTip(QStringLiteral("Chercher le répertoire"));
    cmbDatum = Named(new QComboBox, QStringLiteral("cmbDatum"));
    cmbDatumUTM = Named(new QComboBox, QStringLiteral("cmbDatumUTM"));
    lblDatumOrig = Named(new ElidedLabel, QStringLiteral("lblDatumOrig"));
    for (QComboBox* box : {Combo2, cmbDatum, cmbDatumUTM}) {
        NameListWidth(box);
    }
    cmdChangeDatum =
        Named(new QPushButton(QStringLiteral("&Change")), QStringLiteral("cmdChangeDatum"));
    Command1 = Named(new QPushButton, QStringLiteral("Command1"));
    Command2 = Named(new QPushButton, QStringLiteral("Command2"));
    // Enter presses OK.
    Command1->setDefault(true);
    Label2 = NamedLabel("Label2");
    LblSepar = NamedLabel("LblSepar");
    Label4 = NamedLabel("Label4");
    Label5 = NamedLabel("Label5");
    Label6 = NamedLabel("Label6");
    for (std::size_t i = 0; i < Frame.size(); ++i) {
        Frame[i] = Named(new QGroupBox, QStringLiteral("Frame%1").arg(i + 1));
    }

    // Frame[0] to Frame[3] hold the working folder, the general options, the two numeric field
    // labels and the datums; the outer vertical layout stacks them in that order above the
    // buttons.
    auto* folder = new QHBoxLayout(Frame[0]);
    folder->addWidget(txtWorkingDir, 1);
    folder->addWidget(cmdOpen);

    auto* options = new QGridLayout(Frame[1]);
    options->addWidget(OptSilence, 0, 0, 1, 2);
    options->addWidget(LblSepar, 1, 0);
    options->addWidget(TxtSepar, 1, 1, Qt::AlignLeft);
    options->addWidget(ChkAutoSave, 2, 0, 1, 2);
    // The interval line reads on continuously in every language: label, box, unit.
    auto* interval = new QHBoxLayout;
    interval->setSpacing(0);
    interval->addWidget(lblAutoSave);
    interval->addWidget(txtSaveInterval);
    interval->addWidget(lblMin);
    interval->addStretch(1);
    options->addLayout(interval, 3, 0, 1, 2);

    auto* numeric = new QGridLayout(Frame[2]);
    for (int i = 0; i < 2; ++i) {
        numeric->addWidget(Label3[i], i, 0);
        numeric->addWidget(ChampNumerique[i], i, 1);
    }

    auto* datums = new QGridLayout(Frame[3]);
    datums->addWidget(Label2, 0, 0);
    datums->addWidget(Combo2, 0, 1, 1, 2);
    datums->addWidget(Label4, 1, 0);
    datums->addWidget(cmbDatum, 1, 1, 1, 2);
    datums->addWidget(Label5, 2, 0);
    datums->addWidget(cmbDatumUTM, 2, 1, 1, 2);
    datums->addWidget(Label6, 3, 0);
    datums->addWidget(lblDatumOrig, 3, 1);
    datums->addWidget(cmdChangeDatum, 3, 2);
    // The list and label column takes the extra width, so the Change button keeps its own size at
    // the right.
    datums->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* frame : Frame) {
        layout->addWidget(frame);
    }
    layout->addLayout(buttons);

    connect(ChkAutoSave, &QCheckBox::clicked, this, [this] { ChkAutoSave_Click(); });
    connect(cmdOpen, &QToolButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdChangeDatum, &QPushButton::clicked, this, [this] { cmdChangeDatum_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void Prefer::Form_Load() {
    ButtonFace(this);
    for (QWidget* widget : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3[0]),
                            static_cast<QWidget*>(Label3[1]), static_cast<QWidget*>(OptSilence),
                            static_cast<QWidget*>(LblSepar)}) {
        ButtonFace(widget);
    }
    const platform::ProgramSettings& settings = platform::Settings();
    // The systems are added in string-table order, so an item's index is the InputMode value that
    // gets stored.
    for (int i = 0; i < kSystemCount; ++i) {
        Combo2->addItem(platform::ResText(kSystemNames + i));
    }
    // A stored mode outside 0 to 15 selects nothing, and OK then writes the stored mode back.
    // Example: InputMode 20 leaves the box empty and stays 20.
    Combo2->setCurrentIndex(
        settings.InputMode >= 0 && settings.InputMode < kSystemCount ? settings.InputMode : -1);
    ChampNumerique[0]->setText(settings.LabelNumeric1);
    ChampNumerique[1]->setText(settings.LabelNumeric2);
    OptSilence->setChecked(settings.Silence != 0);

    const geodesy::DatumState& datums = geodesy::Datums();
    const QStringList destinations = DestinationDatumItems();
    const QStringList utm = UtmDatumItems();
    cmbDatum->addItems(destinations);
    cmbDatumUTM->addItems(utm);
    // A code read from a file may lack its filling blanks: it finds its entry all the same.
    cmbDatum->setCurrentIndex(FindDatumItem(destinations, QString::fromStdString(datums.DestCode)));
    cmbDatumUTM->setCurrentIndex(FindDatumItem(utm, QString::fromStdString(datums.UTMCode)));
    // A FromIndex outside 1 to datumCount gives an empty label.
    setSphericalText(SphericalDatumTextAt(datums.FromIndex));

    setCaptions();
    TxtSepar->setText(settings.Separator);
    txtSaveInterval->setText(QString::number(settings.SaveInterval));

    // Remembers the destination index as the dialog opened; PreferOk asks about a recompute only
    // when OK's choice differs from it.
    InitialDestIndex = datums.DestIndex;
    txtWorkingDir->setText(document::Work().WorkingDir);
    ChkAutoSave->setChecked(settings.AutoSave != 0);
    // setChecked above emits no clicked signal, so the interval controls are enabled or greyed
    // here by hand.
    StatutAutoSave();
}

void Prefer::setCaptions() {
    using platform::ResText;
    // Captions come from the string table of the current language; only the folder frame's title
    // is fixed text.
    setWindowTitle(ResText(260));
    Label2->setText(ResText(262));
    Label3[0]->setText(ResText(263));
    Label3[1]->setText(ResText(264));
    Command1->setText(ResText(265));
    Command2->setText(ResText(266));
    OptSilence->setText(ResText(267));
    LblSepar->setText(ResText(268));
    Label4->setText(ResText(802));
    Label6->setText(ResText(803));
    Label5->setText(ResText(806));
    lblAutoSave->setText(ResText(811));
    lblMin->setText(ResText(812));
    ChkAutoSave->setText(ResText(813));
    Frame[0]->setTitle(QStringLiteral("Répertoire pour fichiers temporaires de travail "));
}

// Sets text and tooltip together: ElidedLabel may cut the shown name, while the tooltip shows it
// whole.
void Prefer::setSphericalText(const QString& text) {
    lblDatumOrig->setText(text);
    lblDatumOrig->setToolTip(text);
}

// The interval box and both its labels follow the check and are greyed while auto-save is off.
void Prefer::StatutAutoSave() {
    const bool on = ChkAutoSave->isChecked();
    txtSaveInterval->setEnabled(on);
    lblAutoSave->setEnabled(on);
    lblMin->setEnabled(on);
}

// An empty result means Cancel or the folder already in use. Otherwise ChooseWorkingFolder has
// already saved the folder, and the box only shows it.
void Prefer::cmdOpen_Click() {
    const QString chosen = ChooseWorkingFolder(this, document::Work().WorkingDir);
    if (!chosen.isEmpty()) {
        txtWorkingDir->setText(chosen);
    }
}

// Without a chooseDatum hook the button does nothing.
void Prefer::cmdChangeDatum_Click() {
    if (!hooks_.chooseDatum) {
        return;
    }
    // The chooser gets the label's first five characters as the current code and returns a code.
    // The label changes only when CheckDatumChoice accepts that code; otherwise the old datum
    // stays shown.
    const QString code = hooks_.chooseDatum(lblDatumOrig->text().left(kCodeLength));
    const QString text = SphericalDatumTextFor(code);
    if (!text.isEmpty()) {
        setSphericalText(text);
    }
}

// An empty list selection gives an empty datum item, which PreferOk treats as keeping the current
// datum.
PreferFields Prefer::fields() const {
    PreferFields f;
    f.inputMode = Combo2->currentIndex();
    f.labelNumeric1 = ChampNumerique[0]->text();
    f.labelNumeric2 = ChampNumerique[1]->text();
    f.silence = OptSilence->isChecked() ? 1 : 0;
    f.separator = TxtSepar->text();
    f.autoSave = ChkAutoSave->isChecked() ? 1 : 0;
    f.saveInterval = txtSaveInterval->text();
    f.destinationItem = cmbDatum->currentIndex() >= 0 ? cmbDatum->currentText() : QString();
    f.utmItem = cmbDatumUTM->currentIndex() >= 0 ? cmbDatumUTM->currentText() : QString();
    f.sphericalText = lblDatumOrig->text();
    return f;
}

void Prefer::Command1_Click() {
    PreferFields f = fields();
    // With nothing selected in Combo2, the stored input mode is written back unchanged.
    if (f.inputMode < 0) {
        f.inputMode = platform::Settings().InputMode;
    }
    try {
        // When the gridShown hook is absent, the grid counts as not shown, so no recompute
        // question is asked.
        const PreferOkResult result =
            PreferOk(f, {InitialDestIndex, hooks_.gridShown && hooks_.gridShown()});
        // Shows the interval PreferOk corrected, for example 0 becoming 5, even when the dialog
        // stays open.
        txtSaveInterval->setText(f.saveInterval);
        // A result that does not close leaves the dialog up after the user cancelled the recompute
        // question or the recompute itself.
        if (!result.close) {
            return;
        }
        // Tells the owner of a recompute, passing the new destination code.
        if (result.recomputed && hooks_.datumRecomputed) {
            hooks_.datumRecomputed(QString::fromStdString(geodesy::Datums().DestCode));
        }
    } catch (const common::AppError& error) {
        platform::ShowError(error.number(), QString::fromStdString(error.description()));
    }
    accept();
}

void Prefer::Command2_Click() {
    reject();
}

// A stack dialog whose exec blocks until OK or Cancel; OK's effects are already in the settings
// and datum state when it returns.
void ShowPreferences(const PreferHooks& hooks, QWidget* parent) {
    Prefer dialog(hooks, parent);
    dialog.exec();
}

} // namespace app
