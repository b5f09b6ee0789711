/*
 * Runs the export menu commands. Each command takes the grid's record set, shows the options
 * dialog, and only when the dialog is confirmed reads the saved choice and passes it to the text
 * or database export. Both exports get their path from ChooseExportFile, then keep an ExportWindow
 * alive while the writer runs, so the hourglass and the progress window last exactly as long as
 * the write.
 */
#include "exchange/ExportCommands.h"

#include "document/DataControl.h"
#include "document/RecordSet.h"
#include "exchange/ExportText.h"
#include "exchange/OptionsExport.h"
#include "platform/FileNames.h"
#include "platform/FormatSaveDialog.h"
#include "platform/ProgramSettings.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"

#include <QFileInfo>

namespace exchange {

namespace {

// The wait window of an export: "Saving..." and the file, as the distribution file's save shows
// them; its Cancel and the progress bar while it lives.
class ExportWindow {
public:
    // The window's message is the resource text, a carriage return, then the path.
    explicit ExportWindow(const QString& path)
        : window_(platform::ResText(kSavingText) + QChar(13) + path) {}

private:
    static constexpr int kSavingText = 720;
    platform::WaitCursor hourglass_;
    platform::WalkWindow window_;
};

} // namespace

QString ChooseExportFile(const QString& filter,
                         const std::function<QStringList(const QString&)>& filesOf,
                         const std::function<void(const QString&)>& check) {
    // The loop repeats only when the user answers No to the replace question; every other way out
    // returns, and an empty path means cancelled.
    for (;;) {
        platform::FileDialogRequest request;
        request.filter = filter;
        request.fileName = QString();
        // The question below covers the companion files too; the dialog's own would not.
        request.confirmOverwrite = false;
        const QString path = platform::SaveFileOfFormat(request);
        if (path.isEmpty()) {
            return {};
        }
        // The check runs before the existence test, so a refused path throws out of this function
        // before the replace question is asked.
        if (check) {
            check(path);
        }
        bool exists = false;
        for (const QString& file : filesOf(path)) {
            exists = exists || platform::PathExists(file);
        }
        if (!exists) {
            return path;
        }
        switch (platform::AskReplace()) {
        case platform::Answer::Yes:
            return path;
        case platform::Answer::No:
            continue;
        // Any answer other than Yes or No ends the choice without a path.
        default:
            return {};
        }
    }
}

void ExportText(int mode, const document::RecordSet& records, const ExportChoice& choice) {
    // The text export writes a single file, so only the chosen path is tested for replacement.
    const QString path = ChooseExportFile(QStringLiteral("Fichiers texte (*.txt)|*.txt"),
                                          [](const QString& file) { return QStringList{file}; });
    if (path.isEmpty()) {
        return;
    }
    const ExportWindow window(path);
    WriteTextExport(path, records, choice, mode);
}

void ExportDatabase(ExportTarget target, const document::RecordSet& records,
                    const ExportChoice& choice, const QString& memo) {
    // A document the target cannot hold is refused before a file is asked for.
    CheckExportRows(target, records, choice);
    // The replace question covers every file that ExportFiles names for the target, and
    // TableNameOf serves as the check, so a path whose table name it refuses throws before
    // anything is replaced.
    const QString path = ChooseExportFile(
        ExportFilter(target), [target](const QString& file) { return ExportFiles(target, file); },
        [target](const QString& file) { TableNameOf(target, file); });
    if (path.isEmpty()) {
        return;
    }
    const ExportWindow window(path);
    WriteTableExport(target, path, records, choice, memo);
}

void MnuExpAsciiMode_Click(QWidget* parent, int index) {
    const document::RecordSet records = document::Data1().recordset().clone();
    // A cancelled options dialog ends the command with nothing asked for and nothing written.
    if (!RunOptionsExport(parent)) {
        return;
    }
    ExportText(index, records, CurrentExportChoice());
}

void MnuExpDB_Click(QWidget* parent, int index, const QString& title, const QString& comment) {
    const document::RecordSet records = document::Data1().recordset().clone();
    if (!RunOptionsExport(parent)) {
        return;
    }
    // The menu index is cast directly to ExportTarget, so the menu entries must stay in the enum's
    // order.
    ExportDatabase(static_cast<ExportTarget>(index), records, CurrentExportChoice(),
                   MemoText(title, comment));
}

// Every occurrence of "MS-Access" is replaced; a caption without it comes back unchanged.
QString SqliteCaption(const QString& accessCaption) {
    QString caption = accessCaption;
    caption.replace(QStringLiteral("MS-Access"), QStringLiteral("SQLite"));
    return caption;
}

} // namespace exchange
