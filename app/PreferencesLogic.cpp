/*
 * Builds the datum list texts and performs the apply step behind the preferences dialog. Lists
 * come from the 1-based datum table as "code - name" items. The first five characters of an item
 * or label are read back as a code and looked up by DatumIndex. PreferOk corrects the save
 * interval, asks before changing the destination while a grid is shown, writes the settings and
 * datum codes, and runs RecomputeWholeTable. When that recompute is cancelled, only the
 * destination is undone. ChooseWorkingFolder saves a newly chosen working folder on its own.
 */
#include "app/PreferencesLogic.h"

#include "app/BrowseForFolder.h"
#include "app/frmDatum.h"
#include "common/Numeric.h"
#include "document/DocumentState.h"
#include "document/Recompute.h"
#include "document/RecordSet.h"
#include "document/TextRules.h"
#include "document/WorkDatabase.h"
#include "geodesy/DatumTables.h"
#include "platform/Feedback.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include <QDir>
#include <optional>

namespace app {

namespace {

constexpr int kCodeLength = 5;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString FixedCodeText(const geodesy::DatumRec& datum) {
    return Text(geodesy::FixedCode(datum.Code));
}

// Walks entries 1 to datumCount, leaving out index 0, which ChosenFrom treats as a code that is
// not loaded.
QStringList ItemsWhere(const std::function<bool(const geodesy::DatumRec&)>& keep) {
    const geodesy::DatumState& datums = geodesy::Datums();
    QStringList items;
    for (int i = 1; i <= datums.datumCount(); ++i) {
        const geodesy::DatumRec& datum = datums.DatumTable[static_cast<std::size_t>(i)];
        if (keep(datum)) {
            items << DatumListItem(datum);
        }
    }
    return items;
}

// The code an item or label starts with, and its index; nothing for an empty text or a code
// that is not loaded, so that the current code stays.
struct ChosenDatum {
    QString code;
    std::int16_t index = 0;
};
// Example: the item "AB   - Name" gives code "AB   " with its blanks kept, plus the index
// DatumIndex finds for it. An unknown code gives nothing, so the caller leaves that datum as it
// was.
std::optional<ChosenDatum> ChosenFrom(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    ChosenDatum chosen{text.left(kCodeLength), 0};
    chosen.index = geodesy::DatumIndex(chosen.code.toStdString());
    if (chosen.index == 0) {
        return std::nullopt;
    }
    return chosen;
}

// Writes one code under the Datum section of ZEB in the stored settings.
void SaveDatumCode(const char* key, const QString& code) {
    platform::SaveSetting(QStringLiteral("ZEB"), QStringLiteral("Datum"), QString::fromLatin1(key),
                          code);
}

bool SameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a)) ==
           QDir::cleanPath(QDir::fromNativeSeparators(b));
}

} // namespace

// The item starts with the code as FixedCode gives it; FindDatumItem and ChosenFrom read its first
// five characters back.
QString DatumListItem(const geodesy::DatumRec& datum) {
    return FixedCodeText(datum) + QStringLiteral(" - ") + Text(datum.Name);
}

// The spherical label is the list item followed by the datum's Applic text in brackets.
QString SphericalDatumText(const geodesy::DatumRec& datum) {
    return DatumListItem(datum) + QStringLiteral(" (") + Text(datum.Applic) + QStringLiteral(")");
}

QStringList DestinationDatumItems() {
    return ItemsWhere(
        [](const geodesy::DatumRec& datum) { return datum.Use == geodesy::kUseDestination; });
}

// Takes every datum whose Use is kUseUtm or higher, whereas the destination list takes only Use
// equal to kUseDestination.
QStringList UtmDatumItems() {
    return ItemsWhere([](const geodesy::DatumRec& datum) { return datum.Use >= geodesy::kUseUtm; });
}

// Blanks are trimmed on both sides, so a stored "AB" finds an item starting "AB   ". Returns -1,
// meaning no selection, when nothing matches.
int FindDatumItem(const QStringList& items, const QString& code) {
    const QString wanted = document::TrimBlanks(code);
    for (int i = 0; i < items.size(); ++i) {
        if (document::TrimBlanks(QStringView(items[i]).left(kCodeLength)) == wanted) {
            return i;
        }
    }
    return -1;
}

QString SphericalDatumTextAt(int index) {
    const geodesy::DatumState& datums = geodesy::Datums();
    if (index < 1 || index > datums.datumCount()) {
        return {};
    }
    return SphericalDatumText(datums.datum(index));
}

// Empty when CheckDatumChoice rejects the chooser's code, so the caller keeps its current label.
QString SphericalDatumTextFor(const QString& chooserCode) {
    const DatumChoice choice = CheckDatumChoice(chooserCode, false);
    if (choice.outcome != DatumChoice::Outcome::Accepted) {
        return {};
    }
    return SphericalDatumTextAt(choice.index);
}

// Values below 1 become 5, values above 100 become 100, and anything else keeps the typed text:
// "0" gives "5", "250" gives "100", and "12" stays "12".
QString CorrectedSaveIntervalText(const QString& text) {
    const double value = common::NumericValue(text.toStdString());
    if (value < 1.0) {
        return QStringLiteral("5");
    }
    if (value > 100.0) {
        return QStringLiteral("100");
    }
    return text;
}

int SaveIntervalOf(const QString& text) {
    return common::ToInt16(common::NumericValue(text.toStdString()));
}

PreferOkResult PreferOk(PreferFields& fields, const PreferOkContext& context) {
    // Corrected first, so the caller can show the value that gets saved.
    fields.saveInterval = CorrectedSaveIntervalText(fields.saveInterval);

    const std::optional<ChosenDatum> destination = ChosenFrom(fields.destinationItem);
    bool recompute = false;
    const std::string destCodeBefore = geodesy::Datums().DestCode;
    const auto destIndexBefore = geodesy::Datums().DestIndex;
    const auto modifiedBefore = document::Document().FileModified;
    // Compared with the index at the dialog's opening. With no grid shown, the datum changes
    // without a question or a recompute.
    if (destination && destination->index != context.initialDestIndex && context.gridShown) {
        const platform::Answer answer =
            platform::MsgBox(platform::ResText(804) + QLatin1Char('\r') + platform::ResText(805),
                             platform::Buttons::OkCancel, platform::Icon::Exclamation);
        if (answer != platform::Answer::Ok) {
            // Cancel returns before any setting or datum has been touched.
            return {};
        }
        recompute = true;
        // Marked modified before the recompute and restored below if the recompute is cancelled.
        document::Document().FileModified = -1;
    }

    platform::ProgramSettings& settings = platform::Settings();
    settings.LabelNumeric1 = fields.labelNumeric1;
    settings.LabelNumeric2 = fields.labelNumeric2;
    settings.InputMode = static_cast<std::int16_t>(fields.inputMode);
    settings.Silence = static_cast<std::int16_t>(fields.silence);
    settings.Separator = fields.separator;
    settings.SaveInterval = static_cast<std::int16_t>(SaveIntervalOf(fields.saveInterval));
    settings.AutoSave = static_cast<std::int16_t>(fields.autoSave);

    geodesy::DatumState& datums = geodesy::Datums();
    if (destination) {
        SaveDatumCode("DestCode", destination->code);
        datums.DestCode = destination->code.toStdString();
        datums.DestIndex = destination->index;
    }
    if (const std::optional<ChosenDatum> utm = ChosenFrom(fields.utmItem)) {
        datums.UTMCode = utm->code.toStdString();
        datums.UTMIndex = utm->index;
    }
    if (const std::optional<ChosenDatum> spherical = ChosenFrom(fields.sphericalText)) {
        SaveDatumCode("FromCode", spherical->code);
        datums.FromCode = spherical->code.toStdString();
        datums.FromIndex = spherical->index;
    }
    // Saved every time, whether or not it changed.
    SaveDatumCode("UTMCode", Text(datums.UTMCode));

    PreferOkResult result{true, false};
    // On cancel, only the destination code, its index, its stored setting and the modified flag go
    // back; the other settings and the UTM and spherical datums stay applied.
    if (recompute) {
        if (!RecomputeWholeTable()) {
            // Cancel: the document stays in the datum it had.
            datums.DestCode = destCodeBefore;
            datums.DestIndex = destIndexBefore;
            SaveDatumCode("DestCode", Text(destCodeBefore));
            document::Document().FileModified = modifiedBefore;
            return {};
        }
        result.recomputed = true;
    }
    return result;
}

bool RecomputeWholeTable() {
    std::optional<std::ptrdiff_t> written;
    try {
        // Rewrites the DOVAZOV records of the working database; an empty optional means the user
        // cancelled.
        written = document::RecomputeOrCancel(
            document::RecordSet::open(document::WorkDb(), QStringLiteral("DOVAZOV")));
    } catch (...) {
        // Turns the progress display off before passing the error on.
        platform::ShowProgress(false);
        throw;
    }
    return written.has_value();
}

QString ChooseWorkingFolder(QWidget* owner, const QString& workingDir) {
    // The browse dialog opens at the current folder; both browse globals are cleared afterward, so
    // they hold nothing once this call ends.
    BrowseStartFolder() = workingDir;
    const QString path =
        BrowseForFolder(owner, QStringLiteral("Please choose a folder"), kBrowseNewDialog);
    BrowseStartFolder().clear();
    BrowseNewFolder().clear();
    // The stored folder ends with a separator and the chosen one does not: compare the folders.
    // Letter case counts: on this system "/data/Work" and "/data/work" are two folders.
    if (path.isEmpty() || SameFolder(path, workingDir)) {
        return {};
    }
    // Saved at once rather than at the dialog's OK; the new folder takes effect after a restart,
    // as the message says.
    platform::SaveSetting(QStringLiteral("DOVAzov"), QStringLiteral("Config"),
                          QStringLiteral("WorkingDir"), path);
    platform::MsgBox(QStringLiteral("You have to restart DOVAzov in order to change the temporary "
                                    "working folder"),
                     platform::Buttons::Ok, platform::Icon::Exclamation);
    return path;
}

} // namespace app
