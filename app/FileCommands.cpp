#include "app/FileCommands.h"

#include "app/Utilities.h"
#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "platform/DialogFolders.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <SQLiteCpp/Database.h>
#include <functional>
#include <limits>

namespace app {

namespace {

// Open and Merge list the distribution files first, and every file next: Save As adds no
// extension, so a document saved under a bare name must still be found. "*", not "*.*", which
// leaves out a name without a dot.
QString OpenFilter() {
    return QStringLiteral("Distribution (*.deg)|*.deg|") +
           platform::InLangue({"Tous les fichiers (*)", "All files (*)", "Alle Dateien (*)",
                               "Tutti i file (*)", "Alle bestanden (*)"}) +
           QStringLiteral("|*");
}
const QString kSaveFilter = QStringLiteral("Distribution files (*.deg)|*.deg");
const QString kGroupFilter = QStringLiteral("Fichiers distribution (*.deg)|*.deg");

constexpr int kStringCannotSave = 511;

// Shows the save dialog and saves through `save` under the name chosen; the dialog comes back,
// from the name refused, while the drive cannot hold the name and the user asks for another.
document::SaveEnd
SaveUnderChosenName(platform::FileDialogRequest request,
                    const std::function<document::SaveEnd(const QString& chosen)>& save) {
    for (;;) {
        const QString chosen = platform::CurrentPrompter().saveFile(request);
        if (chosen.isEmpty()) {
            return document::SaveEnd::kNotWritten;
        }
        const document::SaveEnd end = save(chosen);
        if (end != document::SaveEnd::kOtherName) {
            return end;
        }
        request.fileName = chosen;
    }
}

int& WorkDepth() {
    static int depth = 0;
    return depth;
}

// Reads a file as Open does; CurrentFile names it only once it is read. The document menus are
// enabled whether or not the file could be read: a command on no document reports error 91. A
// file read shows every row: the "SELECTION!" label goes with the filter; a refused one leaves
// both in force.
void ReadForOpen(FileHost& host, const QString& path) {
    if (document::OpenDistribution(path, host.readerHooks())) {
        host.hideSelectionLabel();
    }
    host.activeMenus();
}

// The writer writes the whole table, whatever the grid shows, and nothing when it is empty.
bool NothingToWrite() {
    document::DataControl& data = document::Data1();
    if (!data.bound()) {
        return true;
    }
    return data.recordset().recordCount() == 0 &&
           data.recordset().database().execAndGet("SELECT COUNT(*) FROM DOVAZOV").getInt() == 0;
}

// The writer reports its own failures, and a cancelled dialog needs no word; a document without
// records is the one case the writer passes over in silence, so every save tells it here, before
// any dialog asks for a name. True when there is nothing to write.
bool ToldNothingToWrite() {
    if (!NothingToWrite()) {
        return false;
    }
    platform::MsgBox(platform::ResText(kStringCannotSave), platform::Buttons::Ok,
                     platform::Icon::Exclamation);
    return true;
}

// The save that the save question and the automatic save ask for: over the document's file
// without a backup, or through Save As (also when the file's folder refuses it and the user asks
// for another name; cancelling that dialog then counts as declining). A document without records
// may be let go as written: the writer writes nothing of it and says nothing.
document::SaveEnd SaveOverOrAs(FileHost& host) {
    using document::SaveEnd;
    if (NothingToWrite()) {
        return SaveEnd::kWritten;
    }
    const QString current = document::Document().CurrentFile;
    if (current.isEmpty()) {
        return SaveFileAs(host) ? SaveEnd::kWritten : SaveEnd::kNotWritten;
    }
    const SaveEnd end = document::SaveOwnFile(current, host.documentTexts(), false);
    if (end == SaveEnd::kOtherName) {
        return SaveFileAs(host) ? SaveEnd::kWritten : SaveEnd::kDeclined;
    }
    return end;
}

} // namespace

QString CaptionFor(const QString& currentFile) {
    return currentFile.isEmpty() ? QStringLiteral("DOVazov")
                                 : QStringLiteral("DOVazov - ") + currentFile;
}

DocumentWork::DocumentWork() {
    ++WorkDepth();
}
DocumentWork::~DocumentWork() {
    --WorkDepth();
}
bool DocumentWorkUnderWay() {
    return WorkDepth() > 0;
}

int CheckSauvegarde(FileHost& host) {
    document::DocumentState& doc = document::Document();
    if (doc.FileModified != -1) {
        return 0;
    }
    DocumentWork work;
    const platform::Answer answer = platform::MsgBox(
        platform::ResText(509), platform::Buttons::YesNoCancel, platform::Icon::Exclamation, 1);
    if (answer == platform::Answer::Cancel) {
        return 1;
    }
    // The caller throws the document away next: unless it was written, it must stop.
    if (answer == platform::Answer::Yes && SaveOverOrAs(host) != document::SaveEnd::kWritten) {
        return 1;
    }
    return 0;
}

void OpenFile(FileHost& host) {
    DocumentWork work;
    if (CheckSauvegarde(host) == 1) {
        return;
    }
    // Until a file was opened, the user's documents rather than the program's folder.
    platform::FileDialogRequest request;
    request.filter = OpenFilter();
    request.folder = platform::GetSetting(QStringLiteral("DOVAZOV"), QStringLiteral("Paths"),
                                          QStringLiteral("LastDeg"), platform::DocumentsFolder());
    const QString chosen = platform::CurrentPrompter().openFile(request);
    if (chosen.isEmpty()) {
        return;
    }
    platform::SaveSetting(QStringLiteral("DOVAZOV"), QStringLiteral("Paths"),
                          QStringLiteral("LastDeg"), FolderOfPath(chosen));
    ReadForOpen(host, chosen);
}

void MergeFile(FileHost& host) {
    DocumentWork work;
    platform::FileDialogRequest request;
    request.filter = OpenFilter();
    const QString chosen = platform::CurrentPrompter().openFile(request);
    if (chosen.isEmpty()) {
        return;
    }
    if (document::ChargeDeg(chosen, document::kMergeMode, host.readerHooks())) {
        host.hideSelectionLabel(); // the merged document shows every row
    }
    host.activeMenus();
}

void SaveFile(FileHost& host) {
    DocumentWork work;
    const QString current = document::Document().CurrentFile;
    if (current.isEmpty()) {
        SaveFileAs(host);
        host.focusGrid();
        return;
    }
    if (ToldNothingToWrite()) {
        return;
    }
    if (document::SaveOwnFile(current, host.documentTexts(), true) ==
        document::SaveEnd::kOtherName) {
        SaveFileAs(host);
    }
}

bool SaveFileAs(FileHost& host) {
    DocumentWork work;
    if (ToldNothingToWrite()) {
        return false;
    }
    platform::FileDialogRequest request;
    request.filter = kSaveFilter;
    request.fileName = document::Document().CurrentFile;
    const bool written = SaveUnderChosenName(request, [&](const QString& chosen) {
                             return document::SaveUnderName(chosen, host.documentTexts());
                         }) == document::SaveEnd::kWritten;
    if (written) {
        host.setCaption(CaptionFor(document::Document().CurrentFile));
    }
    return written;
}

bool GroupAndSaveFile(FileHost& host) {
    DocumentWork work;
    if (ToldNothingToWrite()) {
        return false;
    }
    platform::FileDialogRequest request;
    request.filter = kGroupFilter;
    request.confirmOverwrite = false; // document::GroupUnderName asks, with No preselected
    bool chosen = false;
    SaveUnderChosenName(request, [&](const QString& name) {
        chosen = true;
        return document::GroupUnderName(name, host.documentTexts());
    });
    return chosen;
}

void NewFile(FileHost& host) {
    DocumentWork work;
    if (document::CreationNouveau(0, host.newDocumentHooks())) {
        host.hideSelectionLabel();
    }
}

void OpenRecentFile(FileHost& host, int entry) {
    if (entry < 0 || entry > 3) {
        return;
    }
    DocumentWork work;
    if (CheckSauvegarde(host) == 1) {
        return;
    }
    // The entry itself, not the menu caption: a path holding "&" is read as written.
    const QString path = platform::Settings().LastFiles[static_cast<std::size_t>(entry)];
    if (path.trimmed().isEmpty()) {
        return;
    }
    ReadForOpen(host, path);
}

bool QuitProgram(FileHost& host) {
    {
        DocumentWork work;
        if (CheckSauvegarde(host) == 1) {
            return false;
        }
    }
    try {
        SauveParametres(host.windowSettings());
        platform::FlushSettingsAtEnd();
    } catch (const std::exception& error) {
        // The settings are lost for this run; the program still ends.
        qWarning("Settings not written: %s", error.what());
    } catch (...) {
        qWarning("Settings not written");
    }
    return true;
}

void MajLastFiles(std::array<QString, 4>& lastFiles, const QString& fileName) {
    const QString wanted = fileName.toUpper();
    for (std::size_t i = 0; i < lastFiles.size(); ++i) {
        if (lastFiles[i].toUpper() == wanted) {
            const QString entry = lastFiles[i];
            for (std::size_t j = i; j > 0; --j) {
                lastFiles[j] = lastFiles[j - 1];
            }
            lastFiles[0] = entry;
            return;
        }
    }
    for (std::size_t j = lastFiles.size() - 1; j > 0; --j) {
        lastFiles[j] = lastFiles[j - 1];
    }
    lastFiles[0] = fileName;
}

bool AutoSaveTimer::Timer1_Timer(FileHost& host) {
    const platform::ProgramSettings& settings = platform::Settings();
    if (settings.AutoSave == 0) {
        return false;
    }
    if (counter_ < std::numeric_limits<std::int16_t>::max()) {
        ++counter_;
    }
    if (counter_ < platform::EffectiveSaveInterval(settings)) {
        return false;
    }
    // Ticks arrive inside dialogs and inside a read or write: wait for the first free tick.
    if (DocumentWorkUnderWay() || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    counter_ = 0;
    const document::DocumentState& doc = document::Document();
    if (doc.FileModified == 0) {
        return false;
    }
    // Once the user kept the file on disk or declined another name for a folder that refuses
    // it, asking again at every interval would only repeat the question: the automatic save
    // waits until the document is saved or opened again, or named otherwise.
    const Hold now = CurrentHold();
    if (held_ == now) {
        return false;
    }
    held_.reset();
    // A save that fails is told once per attempt (the count has started again) and leaves the
    // document marked as changed for the next one.
    DocumentWork work;
    if (SaveOverOrAs(host) == document::SaveEnd::kDeclined) {
        held_ = CurrentHold();
    }
    return true;
}

AutoSaveTimer::Hold AutoSaveTimer::CurrentHold() {
    const document::DocumentState& doc = document::Document();
    Hold hold{doc.CurrentFile, std::nullopt};
    if (doc.LastDiskFile) {
        hold.known = doc.LastDiskFile->stamp;
    }
    return hold;
}

} // namespace app
