/*
 * A setup dialog that maps a gazetteer database onto the program settings. On opening it copies
 * the settings into its widgets. MapGeo then opens a GazetteerSource on the chosen path and lists
 * its tables into cmb[0], and MapFieldGeo lists that table's fields into cmb[1] to cmb[9],
 * preselecting the stored names. OK checks the required choices before writing them all into the
 * shared settings. Because the database type, the datum and an opened configuration reach the
 * settings before OK, Cancel puts back the mapping captured at construction. Save and Open carry
 * the form through GeoConfig files.
 */
#include "gazetteer/frmGeoSetup.h"

#include "common/AppError.h"
#include "document/OutsideTables.h"
#include "gazetteer/GazetteerSource.h"
#include "gazetteer/GeoConfig.h"
#include "gazetteer/frmFonts.h"
#include "geodesy/DatumTables.h"
#include "platform/FileReplacement.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>

namespace gazetteer {

namespace {

// The cmb index whose setting is FipsField: FieldSetting maps selector 5 to settings[4].
constexpr int kFipsSelector = 5;
// Selectors 0 to 4 (table, then the four fields every search reads) are required; from 5 on, each
// selector gets a blank first item so that no field can be chosen.
constexpr int kFirstOptional = 5;
// The ellipsoid that OK selects when the table is BGNTABLE.
constexpr int kBgnEllipsoid = 21;
// The string of the caption of selector 0; selectors 1 to 7 follow it.
constexpr int kFirstSelectorCaption = 781;

// The string of the file row's caption, also named by missingChoices when no file is chosen.
constexpr int kFileCaption = 780;

// The caption of string `id` as its label shows it, without its colon.
QString CaptionWithoutColon(int id) {
    // Trimmed before the chop and after it, so " Table: " becomes "Table:" and then "Table".
    QString caption = platform::ResText(id).trimmed();
    if (caption.endsWith(QLatin1Char(':'))) {
        caption.chop(1);
    }
    return caption.trimmed();
}

// Valid only for selectors 1 to 9; selector 0 is the table and has no entry here. Selector i pairs
// with settings[i - 1], in the same order as GeoConfig::fields in currentConfig.
QString* FieldSetting(platform::ProgramSettings& s, int selector) {
    QString* const settings[] = {&s.ResearchField,  &s.FullNameField, &s.LatitudeField,
                                 &s.LongitudeField, &s.FipsField,     &s.ProvinceField,
                                 &s.FeatureField,   &s.CountryName,   &s.ProvinceName};
    return settings[selector - 1];
}

// The database type of a chosen file: by its first bytes, else by its name as the file dialog's
// types name it; empty for a database file (Access or SQLite), nothing for a file neither tells.
std::optional<QString> DbTypeOf(const QString& path) {
    // The file's content is tried first, so a renamed file is still recognised; Access and SQLite
    // both give an empty type, meaning one file holds the whole database.
    switch (document::RecogniseTableFile(path)) {
    case document::TableFileKind::Access:
    case document::TableFileKind::Sqlite:
        return QString();
    case document::TableFileKind::Dbase:
        return kDbaseType;
    case document::TableFileKind::Paradox:
        return kParadoxType;
    case document::TableFileKind::Unknown:
        break;
    }
    // The name test looks for the extension anywhere in the upper-cased path. ".DBF" must be
    // tested before ".DB", since "PLACES.DBF" also contains ".DB".
    const QString upper = path.toUpper();
    if (upper.contains(QLatin1String(".MDB"))) {
        return QString();
    }
    if (upper.contains(QLatin1String(".DBF"))) {
        return kDbaseType;
    }
    if (upper.contains(QLatin1String(".DB"))) {
        return kParadoxType;
    }
    return std::nullopt;
}

struct Failure {
    int number;
    QString description;
};

// An AppError keeps its own number, a FileWriteError is reported as 75 with its text, and any
// other exception as kDatabaseError with what().
Failure FailureOf(const std::exception& error) {
    if (const auto* app = dynamic_cast<const common::AppError*>(&error)) {
        return {app->number(), QString::fromStdString(app->description())};
    }
    if (const auto* write = dynamic_cast<const platform::FileWriteError*>(&error)) {
        return {75, write->text()};
    }
    return {common::kDatabaseError, QString::fromUtf8(error.what())};
}

// The buttons' error handling: a beep, then the description and number.
void ButtonError(const std::exception& error) {
    platform::BeepUnlessSilent();
    const Failure failure = FailureOf(error);
    platform::MsgBox(failure.description + QStringLiteral("\n ") + QString::number(failure.number),
                     platform::Buttons::Ok, platform::Icon::Exclamation);
}

// Description and pattern pairs separated by "|", as in the other file filters here.
const QString kConfigFilter = QStringLiteral("*.cfg|*.cfg|*.*|*.*");

} // namespace

// The mapping is captured from the settings before any widget can change them; reject() restores
// exactly this.
frmGeoSetup::frmGeoSetup(GazetteerHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)),
      mappingAtOpening_(SettingsConfig(platform::Settings())) {
    setObjectName(QStringLiteral("frmGeoSetup"));
    setWindowTitle(QStringLiteral("Database setup"));
    const auto text = [](int id) { return platform::ResText(id); };
    lblFile = new QLabel(this);
    lblDbType = new QLabel(this);
    lblDatum = new QLabel(this);
    auto* form = new QFormLayout;
    auto* fileRow = new QHBoxLayout;
    Command1[0] = new QPushButton(text(793), this);
    fileRow->addWidget(lblFile, 1);
    fileRow->addWidget(lblDbType);
    fileRow->addWidget(Command1[0]);
    form->addRow(text(kFileCaption), fileRow);
    // captions[i] labels cmb[i]; the first eight come from consecutive strings, the last two are
    // literals.
    const QString captions[10] = {text(kFirstSelectorCaption),     text(kFirstSelectorCaption + 1),
                                  text(kFirstSelectorCaption + 2), text(kFirstSelectorCaption + 3),
                                  text(kFirstSelectorCaption + 4), text(kFirstSelectorCaption + 5),
                                  text(kFirstSelectorCaption + 6), text(kFirstSelectorCaption + 7),
                                  QStringLiteral("Country Name"),  QStringLiteral("Province Name")};
    for (int i = 0; i < 10; ++i) {
        cmb[static_cast<std::size_t>(i)] = new QComboBox(this);
        form->addRow(captions[i], cmb[static_cast<std::size_t>(i)]);
    }

    auto* sortBox = new QGroupBox(text(789), this);
    auto* sortLayout = new QHBoxLayout(sortBox);
    Option1[0] = new QRadioButton(text(790), sortBox);
    Option1[1] = new QRadioButton(text(786), sortBox);
    auto* coordBox = new QGroupBox(QStringLiteral("Coordinates format"), this);
    auto* coordLayout = new QHBoxLayout(coordBox);
    Option2[0] = new QRadioButton(text(791), coordBox);
    Option2[1] = new QRadioButton(text(792), coordBox);
    for (QRadioButton* option : {Option1[0], Option1[1]}) {
        sortLayout->addWidget(option);
    }
    for (QRadioButton* option : {Option2[0], Option2[1]}) {
        coordLayout->addWidget(option);
    }

    auto* datumRow = new QHBoxLayout;
    auto* cmdChangeDatum = new QPushButton(QStringLiteral("&Change"), this);
    datumRow->addWidget(new QLabel(QStringLiteral("datum:"), this));
    datumRow->addWidget(lblDatum, 1);
    datumRow->addWidget(cmdChangeDatum);

    Command1[1] = new QPushButton(text(794), this);
    Command1[2] = new QPushButton(text(795), this);
    Command1[3] = new QPushButton(text(796), this);
    Command1[4] = new QPushButton(text(797), this);
    auto* cmdFonts = new QPushButton(QStringLiteral("Fonts"), this);
    auto* cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    // The default button, so Enter in the dialog runs cmdOk_Click.
    Command1[1]->setDefault(true);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {Command1[1], Command1[2], Command1[3], Command1[4], cmdFonts, cmdHelp}) {
        buttons->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sortBox);
    layout->addWidget(coordBox);
    layout->addLayout(datumRow);
    layout->addLayout(buttons);

    connect(Command1[0], &QPushButton::clicked, this, [this] { cmdChangeFile_Click(); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    // Goes to the overridden reject(), so Cancel also restores the settings.
    connect(Command1[2], &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1[3], &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(Command1[4], &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdChangeDatum, &QPushButton::clicked, this, [this] { cmdChangeDatum_Click(); });
    connect(cmdFonts, &QPushButton::clicked, this, [this] { cmdFonts_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        if (host_.showHelp) {
            host_.showHelp();
        }
    });
    // activated fires only on a user's choice, not on setCurrentIndex, so MapGeo's own
    // preselection does not trigger this; MapGeo calls MapFieldGeo itself.
    connect(cmb[0], &QComboBox::activated, this, [this] { MapFieldGeo(); });
    connect(cmb[kFipsSelector], &QComboBox::activated, this, [this] { fipsFallback(); });
    for (QRadioButton* option : {Option1[0], Option1[1]}) {
        // Clicking the second sort option with no FIPS field chosen is undone at once by
        // fipsFallback.
        connect(option, &QRadioButton::clicked, this, [this] { fipsFallback(); });
    }

    const platform::ProgramSettings& s = platform::Settings();
    lblFile->setText(s.File);
    lblDatum->setText(s.LocalitiesDatum);
    // A CoordinatesType other than 0 or 1 leaves both coordinate options unchecked.
    if (s.CoordinatesType == 0) {
        Option2[0]->setChecked(true);
    } else if (s.CoordinatesType == 1) {
        Option2[1]->setChecked(true);
    }
    MapGeo();
    // Set after MapGeo, which already ran fipsFallback; so fipsFallback runs again next to
    // override a stored Sort of 1 when the FIPS selector is blank.
    Option1[s.Sort == 1 ? 1 : 0]->setChecked(true);
    fipsFallback();
}

frmGeoSetup::~frmGeoSetup() = default;

void frmGeoSetup::fipsFallback() {
    if (cmb[kFipsSelector]->currentText().trimmed().isEmpty()) {
        Option1[0]->setChecked(true);
    }
}

void frmGeoSetup::MapGeo() {
    platform::ProgramSettings& s = platform::Settings();
    QString path = lblFile->text();
    // With no path, nothing is opened and every selector stays empty.
    if (path.isEmpty()) {
        return;
    }
    try {
        const platform::WaitCursor wait;
        const QFileInfo info(path);
        // Only an existing file is probed; a folder or missing path gives no type, so folderType
        // falls back to the stored s.DbType.
        const std::optional<QString> type =
            info.isFile() ? DbTypeOf(path) : std::optional<QString>();
        const QString folderType = type.value_or(s.DbType);
        // A path that does not exist is treated as a database file when no table type is stored or
        // its name contains ".MDB".
        const bool missingFile = !info.exists() && (s.DbType.isEmpty() ||
                                                    path.toUpper().contains(QLatin1String(".MDB")));
        // Example: an existing "places.sqlite" is recognised as SQLite, gives the type "", and is
        // opened as a single-file database with DbType cleared.
        if ((type && type->isEmpty()) || missingFile) {
            source_ = std::make_unique<GazetteerSource>(path, QString());
            s.DbType.clear();
        } else if (folderType.toUpper() == kDbaseType.toUpper() ||
                   folderType.toUpper() == kParadoxType.toUpper()) {
            // A table file stands for the folder that holds it.
            const QString folderKind =
                folderType.toUpper() == kDbaseType.toUpper() ? kDbaseType : kParadoxType;
            // Example: an existing "PLACES.DBF" gives the dBase type; the label and source then
            // use the folder holding it, and DbType becomes kDbaseType.
            if (info.isFile()) {
                path = info.absolutePath();
                lblFile->setText(path);
            }
            source_ = std::make_unique<GazetteerSource>(path, folderKind);
            s.DbType = folderKind;
        } else if (!source_) {
            throw common::AppError(kUnrecognizedFormat,
                                   QStringLiteral("'%1' is not a database the gazetteer can read.")
                                       .arg(path)
                                       .toStdString());
        }
        lblDbType->setText(s.DbType);
        cmb[0]->clear();
        for (const QString& table : source_->tables()) {
            // The item data marks each entry: 1 for a view, 0 for a table.
            cmb[0]->addItem(table, source_->isView(table) ? 1 : 0);
        }
        // findText gives -1 when the stored table is not in the list, leaving no table selected,
        // so MapFieldGeo then only empties the field selectors.
        cmb[0]->setCurrentIndex(
            cmb[0]->findText(s.Table, Qt::MatchExactly | Qt::MatchCaseSensitive));
    } catch (const std::exception& error) {
        // On failure the field selectors are not refreshed and keep their earlier lists.
        lblDbType->setText(s.DbType);
        const Failure failure = FailureOf(error);
        platform::MsgBox(failure.description + QStringLiteral("\n ") +
                             QString::number(failure.number),
                         platform::Buttons::Ok, platform::Icon::Critical, 1, QStringLiteral(" "));
        return;
    }
    MapFieldGeo();
}

void frmGeoSetup::MapFieldGeo() {
    // Every field selector is emptied first, so a failed or absent table never leaves fields of
    // another table.
    for (int i = 1; i < 10; ++i) {
        cmb[static_cast<std::size_t>(i)]->clear();
        if (i >= kFirstOptional) {
            cmb[static_cast<std::size_t>(i)]->addItem(QString());
        }
    }
    if (cmb[0]->currentIndex() < 0 || !source_) {
        return;
    }
    try {
        const QStringList fields = source_->fields(cmb[0]->currentText());
        platform::ProgramSettings& s = platform::Settings();
        for (int i = 1; i < 10; ++i) {
            QComboBox* selector = cmb[static_cast<std::size_t>(i)];
            selector->addItems(fields);
            const QString& stored = *FieldSetting(s, i);
            // A required field with no stored name gets no selection, so missingChoices reports
            // it; an optional one with no stored name matches the blank item at 0. A stored name
            // absent from this table gives -1 either way.
            selector->setCurrentIndex(
                stored.isEmpty() && i < kFirstOptional
                    ? -1
                    : selector->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    } catch (const std::exception&) {
        // The selectors keep what was listed.
    }
    fipsFallback();
}

void frmGeoSetup::cmdChangeFile_Click() {
    try {
        platform::FileDialogRequest request;
        // The dialog opens on the stored file, not on the one shown in lblFile.
        request.fileName = platform::Settings().File;
        request.filter = QStringLiteral("Access (*.mdb)|*.mdb|dBase IV (*.dbf)|*.dbf|"
                                        "Paradox 4.x (*.db)|*.db|SQLite (*.sqlite)|*.sqlite");
        const QString path = platform::CurrentPrompter().openFile(request);
        // A cancelled dialog gives no path: the database shown stays the one chosen.
        if (path.isEmpty()) {
            return;
        }
        lblFile->setText(path);
        // A recognised type goes into the settings at once, which is why reject must restore them;
        // an unrecognised one keeps the stored type, which MapGeo then uses for a folder.
        if (const std::optional<QString> type = DbTypeOf(path)) {
            platform::Settings().DbType = *type;
        }
        MapGeo();
    } catch (const std::exception& error) {
        ButtonError(error);
    }
}

QStringList frmGeoSetup::missingChoices() const {
    QStringList missing;
    // Example: no file and an empty fourth selector give two captions, from strings 780 and 784,
    // in that order.
    if (lblFile->text().isEmpty()) {
        missing << CaptionWithoutColon(kFileCaption);
    }
    for (int i = 0; i < kFirstOptional; ++i) {
        if (cmb[static_cast<std::size_t>(i)]->currentText().isEmpty()) {
            missing << CaptionWithoutColon(kFirstSelectorCaption + i);
        }
    }
    return missing;
}

void frmGeoSetup::cmdOk_Click() {
    // A mapping without its database, its table or the fields every search reads would make
    // every search fail: it is not taken, and the setup stays as it was.
    if (const QStringList missing = missingChoices(); !missing.isEmpty()) {
        platform::BeepUnlessSilent();
        // %1 the captions of the missing choices.
        const QString text = platform::InLangue(
            {"Aucune localité ne peut être recherchée sans : %1.\nChoisissez-les dans leurs "
             "listes, ou annulez pour garder la configuration telle qu'elle était.",
             "The gazetteer cannot be searched without: %1.\nChoose them in their lists, or "
             "cancel to keep the gazetteer setup as it was.",
             "Das Ortsverzeichnis kann nicht durchsucht werden ohne: %1.\nWählen Sie sie in "
             "ihren Listen, oder brechen Sie ab, um die Einstellung unverändert zu lassen.",
             "Il dizionario dei luoghi non può essere consultato senza: %1.\nSceglierli nei "
             "loro elenchi, oppure annullare per lasciare la configurazione com'era.",
             "Het plaatsnamenregister kan niet doorzocht worden zonder: %1.\nKies ze in hun "
             "lijsten, of annuleer om de instelling te laten zoals ze was."});
        platform::MsgBox(text.arg(missing.join(QStringLiteral(", "))), platform::Buttons::Ok,
                         platform::Icon::Exclamation);
        return;
    }
    try {
        // A table the search could never read is refused here, not at every search.
        if (source_) {
            // Checked before any setting is written, so a refusal leaves the settings untouched.
            source_->refuseFieldsAlike(cmb[0]->currentText());
        }
        platform::ProgramSettings& s = platform::Settings();
        s.File = lblFile->text();
        s.Table = cmb[0]->currentText();
        // Compared case-insensitively; the ellipsoid and datum are changed in the global datum
        // state, not only in the gazetteer settings.
        if (s.Table.toUpper() == QLatin1String("BGNTABLE")) {
            geodesy::Datums().Ellipsoid = kBgnEllipsoid;
            geodesy::SelectDatum(geodesy::Datums().Wgs84Datum);
        }
        // cmb[i] is written into its setting through FieldSetting, so cmb[5] becomes FipsField.
        for (int i = 1; i < 10; ++i) {
            *FieldSetting(s, i) = cmb[static_cast<std::size_t>(i)]->currentText();
        }
        s.LocalitiesDatum = lblDatum->text();
        s.Sort = Option1[0]->isChecked() ? 0 : 1;
        s.CoordinatesType = Option2[0]->isChecked() ? 0 : 1;
        // Accepted only after every setting is written; a throw above leaves the dialog open.
        accept();
    } catch (const std::exception& error) {
        ButtonError(error);
    }
}

void frmGeoSetup::reject() {
    // The database type and datum are taken into the settings as soon as they are chosen, and an
    // opened configuration whole: a Cancel must not leave a mapping that was never confirmed.
    ApplyConfig(mappingAtOpening_, platform::Settings());
    QDialog::reject();
}

void frmGeoSetup::cmdChangeDatum_Click() {
    if (!host_.chooseDatum) {
        return;
    }
    // The chooser is preselected on the first five characters of the shown datum, trimmed.
    const QString code = host_.chooseDatum(lblDatum->text().left(5).trimmed());
    if (code.isEmpty()) {
        return;
    }
    const geodesy::DatumState& datums = geodesy::Datums();
    // Datums are numbered from 1 to datumCount; the label changes only when the returned code is
    // one of them.
    for (int i = 1; i <= datums.datumCount(); ++i) {
        if (QString::fromStdString(datums.datum(i).Code) == code) {
            lblDatum->setText(code);
        }
    }
    // The label is written even when the code was not found, so the settings then get the datum
    // that was shown before.
    platform::Settings().LocalitiesDatum = lblDatum->text();
}

void frmGeoSetup::cmdFonts_Click() {
    // Modal and owned by this stack frame, so it is gone when exec returns.
    frmFonts fonts(this);
    fonts.exec();
}

GeoConfig frmGeoSetup::currentConfig() const {
    GeoConfig config;
    config.path = lblFile->text();
    // The type is taken from the settings, where MapGeo and the file chooser put it; lblDbType
    // only shows it.
    config.dbType = platform::Settings().DbType;
    config.datum = lblDatum->text();
    config.table = cmb[0]->currentText();
    for (int i = 1; i < 10; ++i) {
        // fields[0] to fields[8] come from cmb[1] to cmb[9], the same order FieldSetting uses.
        config.fields[static_cast<std::size_t>(i - 1)] =
            cmb[static_cast<std::size_t>(i)]->currentText();
    }
    // The flags follow the order of the four radio buttons, which openConfiguration reads back in
    // the same order.
    config.flags = {Option1[0]->isChecked(), Option1[1]->isChecked(), Option2[0]->isChecked(),
                    Option2[1]->isChecked()};
    return config;
}

void frmGeoSetup::cmdSave_Click() {
    platform::FileDialogRequest request;
    request.filter = kConfigFilter;
    request.folder = QCoreApplication::applicationDirPath();
    // The dialog does not ask about overwriting, because saveConfiguration asks itself once the
    // extension has been added.
    request.confirmOverwrite = false;
    const QString path = platform::CurrentPrompter().saveFile(request);
    if (path.isEmpty()) {
        return;
    }
    // Example: "geo" is saved as "geo.CFG", while "geo.txt" keeps its own suffix.
    saveConfiguration(QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".CFG") : path);
}

void frmGeoSetup::saveConfiguration(const QString& path) {
    try {
        if (QFileInfo::exists(path)) {
            platform::BeepUnlessSilent();
            // Answering No leaves the existing file as it was.
            if (platform::MsgBox(platform::ResText(500), platform::Buttons::YesNo,
                                 platform::Icon::Exclamation, 2) == platform::Answer::No) {
                return;
            }
        }
        platform::ReplaceFile(path, WriteConfig(currentConfig()));
    } catch (const std::exception& error) {
        ButtonError(error);
    }
}

void frmGeoSetup::cmdOpen_Click() {
    platform::FileDialogRequest request;
    request.filter = kConfigFilter;
    request.folder = QCoreApplication::applicationDirPath();
    const QString path = platform::CurrentPrompter().openFile(request);
    if (!path.isEmpty()) {
        openConfiguration(path);
    }
}

void frmGeoSetup::openConfiguration(const QString& path) {
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw common::AppError(common::kFileNotFound,
                                   QStringLiteral("Cannot open '%1'.").arg(path).toStdString());
        }
        // At most 1 << 20 bytes (1 MiB) of the file are read.
        GeoConfig config = ReadConfig(file.read(1 << 20));
        platform::ProgramSettings& s = platform::Settings();
        // Written before the path is checked, so a cancel in the loop below leaves them in the
        // settings until reject restores them.
        s.DbType = config.dbType;
        s.LocalitiesDatum = config.datum;
        // Only a single-file database (empty type) whose file is missing asks for a replacement,
        // repeating until an existing file is chosen or the chooser is cancelled.
        while (config.dbType.isEmpty() && !QFileInfo::exists(config.path)) {
            platform::BeepUnlessSilent();
            platform::MsgBox(config.path + QLatin1Char(' ') + platform::ResText(766),
                             platform::Buttons::Ok, platform::Icon::Critical, 1,
                             QStringLiteral(" "));
            platform::FileDialogRequest request;
            request.fileName = QFileInfo(config.path).fileName().toLower();
            request.filter = QStringLiteral("*.*|*.*|*.mdb|*.mdb|*.dbf|*.dbf");
            const QString chosen = platform::CurrentPrompter().openFile(request);
            if (chosen.isEmpty()) {
                return;
            }
            config.path = chosen;
        }
        ApplyConfig(config, s);
        lblFile->setText(s.File);
        lblDatum->setText(s.LocalitiesDatum);
        const std::array<QRadioButton*, 4> options = {Option1[0], Option1[1], Option2[0],
                                                      Option2[1]};
        // Only true flags are applied; the buttons of each group share a parent, so checking one
        // unchecks the other, and a group with both flags false keeps its state.
        for (std::size_t i = 0; i < options.size(); ++i) {
            if (config.flags[i]) {
                options[i]->setChecked(true);
            }
        }
        // Lists the tables and fields again from the settings just applied.
        MapGeo();
    } catch (const std::exception& error) {
        ButtonError(error);
    }
}

} // namespace gazetteer
