/*
 * Edits the import options for dates and altitudes, each ignored, fixed or cut from a waypoint
 * column, plus a period. The caller builds it with the column titles and some sample rows, calls
 * Open with the saved settings, then exec. Open fills the field lists and boxes and picks a sample
 * value per field. Changing a field, first character or length then recuts that sample into the
 * preview label through the DetTxt and Exemple methods. The radio buttons switch which controls
 * are enabled. Ok refuses a fixed altitude the settings cannot hold; otherwise Options reads every
 * control back and SauveOptions stores the result.
 */
#include "exchange/GarminOptionsDialog.h"

#include "exchange/GarminOptionsSample.h"
#include "exchange/ImportText.h"
#include "platform/IniCodec.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/widgets/FileTextBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Matches the date mask below, digit places shown as '_', and stands in the box when no fixed date
// is saved.
constexpr const char* kEmptyDate = "____/__/__";

// Returns the trimmed text as a 16-bit whole number, or the fallback: " 12 " gives 12, while
// "40000", "1.5" and "" give the fallback.
std::int16_t Whole(const QString& text, std::int16_t fallback) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= -32768 && value <= 32767 ? static_cast<std::int16_t>(value) : fallback;
}

// Returns the index of the first checked button, or 0 when none is checked.
int Chosen(const std::array<QRadioButton*, 3>& options) {
    for (int i = 0; i < 3; ++i) {
        if (options[static_cast<std::size_t>(i)]->isChecked()) {
            return i;
        }
    }
    return 0;
}

} // namespace

frmGarminOptions::frmGarminOptions(QStringList columns, std::vector<QStringList> items,
                                   QWidget* parent)
    : QDialog(parent), columns_(std::move(columns)), items_(std::move(items)),
      txtPeriod_(new QLineEdit(this)), txtDate_(new QLineEdit(this)),
      txtAltitude_(new QLineEdit(this)), cmbFieldDate_(new QComboBox(this)),
      cmbFieldAltitude_(new QComboBox(this)), cmbDateFormat_(new QComboBox(this)),
      lblSampleDate_(new QLabel(this)), lblSampleAltitude_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Mapsource importation options"));
    const char* dateOptions[] = {"Ignore date",
                                 "Fixed date (yyyy/mm/dd) :", "Take date from field :"};
    const char* altitudeOptions[] = {"Ignore altitude",
                                     "Fixed altitude :", "Take altitude from field :"};
    for (std::size_t i = 0; i < 3; ++i) {
        // The buttons are later placed in the Date and Altitude group boxes, which become their
        // parents. Auto-exclusion then works per box, so one date choice and one altitude choice
        // are kept apart.
        optDate_[i] = new QRadioButton(QLatin1String(dateOptions[i]), this);
        optAltitude_[i] = new QRadioButton(QLatin1String(altitudeOptions[i]), this);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        txtDateChar_[i] = new QLineEdit(this);
        txtAltitudeChar_[i] = new QLineEdit(this);
    }
    const char* dateLabels[] = {
        "field :", "first character :", "length:", "date format :", "sample :"};
    for (std::size_t i = 0; i < fldDate_.size(); ++i) {
        fldDate_[i] = new QLabel(QLatin1String(dateLabels[i]), this);
    }
    const char* altitudeLabels[] = {"field :", "first character :", "length:", "sample :"};
    for (std::size_t i = 0; i < lblAltitude_.size(); ++i) {
        lblAltitude_[i] = new QLabel(QLatin1String(altitudeLabels[i]), this);
    }
    // Only digits go in the date places; an unfilled place shows '_'.
    txtDate_->setInputMask(QStringLiteral("9999/99/99;_"));
    // The fixed altitude is written into each imported record's free field, as typed, and kept in
    // the settings file, whose values hold no more than kMaxIniValueLength characters: a longer
    // text is refused at Ok rather than cut where the user does not see it.
    platform::KeepFileText(*txtAltitude_);

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Period :"), this));
    // The up/down pairs are numbered 0 for the period, 1 and 2 for the date's first character and
    // length, and 3 and 4 for the altitude's; the apply*Rule methods enable them by those numbers.
    periodRow->addWidget(withUpDown(txtPeriod_, 0, 3));
    periodRow->addStretch();

    auto* frame1 = new QGroupBox(QStringLiteral("Date"), this);
    auto* dateGrid = new QGridLayout(frame1);
    dateGrid->addWidget(optDate_[0], 0, 0, 1, 2);
    dateGrid->addWidget(optDate_[1], 1, 0);
    dateGrid->addWidget(txtDate_, 1, 1);
    dateGrid->addWidget(optDate_[2], 2, 0, 1, 2);
    dateGrid->addWidget(fldDate_[0], 3, 0);
    dateGrid->addWidget(cmbFieldDate_, 3, 1);
    dateGrid->addWidget(fldDate_[1], 4, 0);
    dateGrid->addWidget(withUpDown(txtDateChar_[0], 1, 255), 4, 1);
    dateGrid->addWidget(fldDate_[2], 5, 0);
    dateGrid->addWidget(withUpDown(txtDateChar_[1], 2, 255), 5, 1);
    dateGrid->addWidget(fldDate_[3], 6, 0);
    dateGrid->addWidget(cmbDateFormat_, 6, 1);
    dateGrid->addWidget(fldDate_[4], 7, 0);
    dateGrid->addWidget(lblSampleDate_, 7, 1);

    auto* frame2 = new QGroupBox(QStringLiteral("Altitude"), this);
    auto* altitudeGrid = new QGridLayout(frame2);
    altitudeGrid->addWidget(optAltitude_[0], 0, 0, 1, 2);
    altitudeGrid->addWidget(optAltitude_[1], 1, 0);
    altitudeGrid->addWidget(txtAltitude_, 1, 1);
    altitudeGrid->addWidget(optAltitude_[2], 2, 0, 1, 2);
    altitudeGrid->addWidget(lblAltitude_[0], 3, 0);
    altitudeGrid->addWidget(cmbFieldAltitude_, 3, 1);
    altitudeGrid->addWidget(lblAltitude_[1], 4, 0);
    altitudeGrid->addWidget(withUpDown(txtAltitudeChar_[0], 3, 255), 4, 1);
    altitudeGrid->addWidget(lblAltitude_[2], 5, 0);
    altitudeGrid->addWidget(withUpDown(txtAltitudeChar_[1], 4, 255), 5, 1);
    altitudeGrid->addWidget(lblAltitude_[3], 6, 0);
    altitudeGrid->addWidget(lblSampleAltitude_, 6, 1);

    auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(periodRow);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addLayout(buttons);

    // toggled fires for the button turning off as well. Only the one turning on applies its rule,
    // so each change is applied once.
    for (int i = 0; i < 3; ++i) {
        connect(optDate_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on) {
                        applyDateRule(i);
                    }
                });
        connect(optAltitude_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this, i](bool on) {
                    if (on) {
                        applyAltitudeRule(i);
                    }
                });
    }
    // A new field takes a new sample value from the rows, then the preview is recut with the
    // current first character and length.
    connect(cmbFieldDate_, &QComboBox::activated, this, [this] {
        DetTxtDateExemple();
        ExempleDate();
    });
    connect(cmbFieldAltitude_, &QComboBox::activated, this, [this] {
        DetTxtAltitudeExemple();
        ExempleAltitude();
    });
    // Any edit of first character or length, by typing or by the arrows, recuts the preview at
    // once.
    for (QLineEdit* box : txtDateChar_) {
        connect(box, &QLineEdit::textChanged, this, [this] { ExempleDate(); });
    }
    for (QLineEdit* box : txtAltitudeChar_) {
        connect(box, &QLineEdit::textChanged, this, [this] { ExempleAltitude(); });
    }
    connect(ok, &QPushButton::clicked, this, [this] {
        // kMaxIniValueLength is the limit named in the comment above; a longer text keeps the
        // window open with focus on the box, and nothing is saved.
        if (txtAltitude_->text().size() > platform::kMaxIniValueLength) {
            // %1 the characters typed, %2 the most the settings keep.
            platform::MsgBox(
                platform::InLangue(
                    {"L'altitude fixe compte %1 caractères ; les réglages n'en gardent que %2.",
                     "The fixed altitude holds %1 characters; the settings keep no more than %2.",
                     "Die feste Höhe hat %1 Zeichen; die Einstellungen behalten höchstens %2.",
                     "L'altitudine fissa ha %1 caratteri; le impostazioni ne tengono al massimo "
                     "%2.",
                     "De vaste hoogte telt %1 tekens; de instellingen bewaren er hoogstens %2."})
                    .arg(txtAltitude_->text().size())
                    .arg(platform::kMaxIniValueLength),
                platform::Buttons::Ok, platform::Icon::Exclamation);
            txtAltitude_->setFocus();
            return;
        }
        SauveOptions();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Starts with both rules on Ignore and their controls disabled, until Open sets the saved
    // choices.
    optDate_[0]->setChecked(true);
    applyDateRule(0);
    optAltitude_[0]->setChecked(true);
    applyAltitudeRule(0);
    for (int layout = 0; layout < kGpsDateLayoutCount; ++layout) {
        cmbDateFormat_->addItem(GpsDateLayoutName(layout));
    }
    cmbDateFormat_->setCurrentIndex(0);
    // A layout the user picks cuts as many characters as its dates take.
    connect(cmbDateFormat_, &QComboBox::activated, this, [this](int layout) {
        txtDateChar_[1]->setText(QString::number(GpsDateLength(layout)));
    });
}

// Puts the box and its two arrow buttons on one row with no margins, and stores the buttons at
// upDowns_[index]. at() throws for an index past the array.
QWidget* frmGarminOptions::withUpDown(QLineEdit* box, int index, int maximum) {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(box);
    auto& pair = upDowns_.at(static_cast<std::size_t>(index));
    for (int i = 0; i < 2; ++i) {
        auto* button = new QToolButton(holder);
        button->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        const int step = i == 0 ? 1 : -1;
        // The buddy box takes the stepped value, kept between 0 and the maximum.
        connect(button, &QToolButton::clicked, this, [box, step, maximum] {
            bool ok = false;
            const int value = box->text().trimmed().toInt(&ok);
            // A box that holds no number counts as 0. So an empty box becomes 1 on up, 0 becomes 0
            // on down, and 255 stays 255 on up when the maximum is 255.
            box->setText(QString::number(std::clamp((ok ? value : 0) + step, 0, maximum)));
        });
        pair[static_cast<std::size_t>(i)] = button;
        row->addWidget(button);
    }
    return holder;
}

// Option 1 enables only the fixed-date box, option 2 enables only the field controls, their arrows
// and labels, and option 0 disables both.
void frmGarminOptions::applyDateRule(int option) {
    txtDate_->setEnabled(option == 1);
    const bool column = option == 2;
    cmbFieldDate_->setEnabled(column);
    cmbDateFormat_->setEnabled(column);
    for (QLineEdit* box : txtDateChar_) {
        box->setEnabled(column);
    }
    for (std::size_t i = 1; i < 3; ++i) {
        for (QToolButton* b : upDowns_[i]) {
            b->setEnabled(column);
        }
    }
    for (QLabel* label : fldDate_) {
        label->setEnabled(column);
    }
}

// Same as the date rule for the altitude, with up/down pairs 3 and 4; altitude has no format list.
void frmGarminOptions::applyAltitudeRule(int option) {
    txtAltitude_->setEnabled(option == 1);
    const bool column = option == 2;
    cmbFieldAltitude_->setEnabled(column);
    for (QLineEdit* box : txtAltitudeChar_) {
        box->setEnabled(column);
    }
    for (std::size_t i = 3; i < 5; ++i) {
        for (QToolButton* b : upDowns_[i]) {
            b->setEnabled(column);
        }
    }
    for (QLabel* label : lblAltitude_) {
        label->setEnabled(column);
    }
}

void frmGarminOptions::Open(objGraminImport s) {
    // Cleared before refilling, so a second Open does not list the columns twice. The first column
    // is chosen by default, or none when there are no columns.
    cmbFieldDate_->clear();
    cmbFieldAltitude_->clear();
    cmbFieldDate_->addItems(columns_);
    cmbFieldAltitude_->addItems(columns_);
    cmbFieldDate_->setCurrentIndex(columns_.isEmpty() ? -1 : 0);
    cmbFieldAltitude_->setCurrentIndex(columns_.isEmpty() ? -1 : 0);
    txtPeriod_->setText(QString::number(s.Period));
    // Any saved value other than 0 or 1 opens as "from field": a stored 5 checks the third button.
    const auto optionOf = [](std::int16_t value) { return value == 0 ? 0 : value == 1 ? 1 : 2; };
    optDate_[static_cast<std::size_t>(optionOf(s.DateImport))]->setChecked(true);
    optAltitude_[static_cast<std::size_t>(optionOf(s.AltitudeImport))]->setChecked(true);
    if (s.DateFixed.isEmpty()) {
        s.DateFixed = QLatin1String(kEmptyDate);
    }
    txtDate_->setText(s.DateFixed);
    txtAltitude_->setText(s.AltitudeFixed);
    // The altitude's first character and length are saved as text and shown trimmed; the date's
    // are numbers.
    txtAltitudeChar_[0]->setText(s.AltitudeBegin.trimmed());
    txtAltitudeChar_[1]->setText(s.AltitudeLength.trimmed());
    txtDateChar_[0]->setText(QString::number(s.DateBegin));
    txtDateChar_[1]->setText(QString::number(s.DateLength));
    // A saved field name is chosen only if it is still among this file's columns; otherwise the
    // first column stays chosen.
    if (!s.DateField.isEmpty() && columns_.contains(s.DateField)) {
        cmbFieldDate_->setCurrentIndex(static_cast<int>(columns_.indexOf(s.DateField)));
    }
    if (!s.AltitudeField.isEmpty() && columns_.contains(s.AltitudeField)) {
        cmbFieldAltitude_->setCurrentIndex(static_cast<int>(columns_.indexOf(s.AltitudeField)));
    }
    // Run after the fields and lengths are set, because the examples come from the chosen fields
    // and are cut with the boxes' current values.
    DetTxtAltitudeExemple();
    ExempleAltitude();
    DetTxtDateExemple();
    ExempleDate();
    // Set last; a saved format outside the known layouts leaves no layout chosen.
    cmbDateFormat_->setCurrentIndex(
        s.DateFormat >= 0 && s.DateFormat < kGpsDateLayoutCount ? s.DateFormat : -1);
}

void frmGarminOptions::DetTxtDateExemple() {
    // With no field chosen (-1), the first column gives the sample. If FindExample finds none, the
    // previous sample is kept.
    if (const auto example = FindExample(items_, std::max(0, cmbFieldDate_->currentIndex()))) {
        dateExample_ = *example;
    }
}

void frmGarminOptions::DetTxtAltitudeExemple() {
    if (const auto example = FindExample(items_, std::max(0, cmbFieldAltitude_->currentIndex()))) {
        altitudeExample_ = *example;
    }
}

void frmGarminOptions::ExempleDate() {
    // When CutSample gives nothing, the label keeps its previous text.
    if (const auto sample =
            CutSample(dateExample_, txtDateChar_[0]->text(), txtDateChar_[1]->text())) {
        lblSampleDate_->setText(*sample);
    }
}

void frmGarminOptions::ExempleAltitude() {
    if (const auto sample =
            CutSample(altitudeExample_, txtAltitudeChar_[0]->text(), txtAltitudeChar_[1]->text())) {
        lblSampleAltitude_->setText(*sample);
    }
}

objGraminImport frmGarminOptions::Options() const {
    // d holds the defaults that stand in for boxes holding no whole number.
    const objGraminImport d;
    objGraminImport s;
    // A box that holds no whole number keeps the default rather than storing nonsense.
    s.Period = Whole(txtPeriod_->text(), d.Period);
    s.DateImport = static_cast<std::int16_t>(Chosen(optDate_));
    // displayText keeps the mask's '_' places, so an untouched box is saved as "____/__/__", the
    // same as kEmptyDate.
    s.DateFixed = txtDate_->displayText();
    s.DateBegin = Whole(txtDateChar_[0]->text(), d.DateBegin);
    s.DateLength = Whole(txtDateChar_[1]->text(), d.DateLength);
    s.DateField = cmbFieldDate_->currentText();
    // No layout chosen is saved as layout 0.
    s.DateFormat = static_cast<std::int16_t>(std::max(0, cmbDateFormat_->currentIndex()));
    s.AltitudeImport = static_cast<std::int16_t>(Chosen(optAltitude_));
    s.AltitudeFixed = txtAltitude_->text();
    // The altitude positions are checked as numbers but saved as text, falling back to 1 and 4:
    // "abc" in the length box saves "4".
    s.AltitudeBegin = QString::number(Whole(txtAltitudeChar_[0]->text(), 1));
    s.AltitudeLength = QString::number(Whole(txtAltitudeChar_[1]->text(), 4));
    // Saved by name, so with no columns the field is saved empty.
    s.AltitudeField = cmbFieldAltitude_->currentText();
    return s;
}

// Writes the options read from the controls; called only after the altitude length check on Ok.
void frmGarminOptions::SauveOptions() {
    SaveGarminImportSettings(Options());
}

} // namespace exchange
