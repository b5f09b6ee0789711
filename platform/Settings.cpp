/*
 * Keeps one in-memory INI document per settings file in a process-wide store guarded by one mutex.
 * Each public call locks the store and finds or loads the file by path through Held. It then reads
 * or edits that copy and marks it changed. FlushSettings writes only the changed copies through
 * ReplaceFile. FlushSettingsAtEnd reports the first failure once and drops what is still pending.
 * SetSettingsFolder clears every held copy.
 */
#include "platform/Settings.h"

#include "platform/FileReplacement.h"
#include "platform/IniCodec.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// One application's file as held in memory.
struct HeldFile {
    IniDocument document;
    // Set by an edit that alters the document; cleared only after a successful write, or when
    // FlushSettingsAtEnd gives changes up.
    bool changed = false;
};

struct Store {
    std::mutex mutex;
    QString folderOverride;
    // Keyed by full path, so the same application under two folders gives two entries.
    std::map<QString, HeldFile> files; // by path
};

Store& TheStore() {
    static Store store;
    return store;
}

// The old store allowed neither "/" nor "\" in names; QSettings reads both as group separators.
QString Sanitised(QString name) {
    // "A/B\C" becomes "A_B_C", so names differing only in these characters share one entry.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name;
}

QString FolderOf(const Store& store) {
    if (!store.folderOverride.isEmpty()) {
        return store.folderOverride;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/dovazov");
}

QString PathOf(const Store& store, const QString& application) {
    // The application name is upper-cased, so "dovazov" and "DOVAZOV" both map to DOVAZOV.ini.
    return FolderOf(store) + QLatin1Char('/') + Sanitised(application.toUpper()) +
           QStringLiteral(".ini");
}

// The file's settings; nothing for a missing, unreadable, oversized or special file (a pipe or a
// device would block or never end).
IniDocument ReadFile(const QString& path) {
    const QFileInfo info(path);
    // A missing path or a directory fails isFile; a size above the cap is refused before any byte
    // is read.
    if (!info.isFile() || info.size() > kMaxIniFileBytes) {
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // One byte more than allowed tells a file that grew since it was measured.
    const QByteArray bytes = file.read(kMaxIniFileBytes + 1);
    return ParseIni(bytes);
}

HeldFile& Held(Store& store, const QString& application) {
    const QString path = PathOf(store, application);
    auto found = store.files.find(path);
    if (found == store.files.end()) {
        // Loaded once, even when missing (an empty document), and also on a plain read; later
        // edits made to the file by other programs are not seen.
        found = store.files.emplace(path, HeldFile{ReadFile(path), false}).first;
    }
    return found->second;
}

} // namespace

QString SettingsFolder() {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    return FolderOf(store);
}

void SetSettingsFolder(const QString& folder) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    store.folderOverride = folder;
    store.files.clear();
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& defaultValue) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    const QString* value =
        Held(store, application).document.value(Sanitised(section), Sanitised(key));
    return value != nullptr ? *value : defaultValue;
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value) {
    // An empty key stores nothing and marks nothing changed.
    if (key.isEmpty()) {
        return;
    }
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    HeldFile& file = Held(store, application);
    // An overlong value removes any existing key instead of storing; the file counts as changed
    // only if something was actually removed.
    if (value.size() > kMaxIniValueLength) {
        file.changed = file.document.remove(Sanitised(section), Sanitised(key)) || file.changed;
        return;
    }
    const QString* old = file.document.value(Sanitised(section), Sanitised(key));
    // Storing the same value again leaves the file unchanged, so the flush does not rewrite it.
    if (old != nullptr && *old == value) {
        return;
    }
    file.document.set(Sanitised(section), Sanitised(key), value);
    file.changed = true;
}

void DeleteSetting(const QString& application, const QString& section, const QString& key) {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    HeldFile& file = Held(store, application);
    // An empty key removes the whole section.
    const bool removed = key.isEmpty() ? file.document.removeSection(Sanitised(section))
                                       : file.document.remove(Sanitised(section), Sanitised(key));
    file.changed = removed || file.changed;
}

void FlushSettings() {
    Store& store = TheStore();
    const std::lock_guard lock(store.mutex);
    // Only the first failure is kept, and the loop goes on writing the other files.
    std::optional<FileWriteError> firstFailure;
    for (auto& [path, file] : store.files) {
        if (!file.changed) {
            continue;
        }
        try {
            const QString folder = QFileInfo(path).absolutePath();
            // mkpath also succeeds when the folder already exists.
            if (!QDir().mkpath(folder)) {
                throw FileWriteError(QStringLiteral("Cannot create the settings folder"), folder);
            }
            try {
                ReplaceFile(path, WriteIni(file.document));
            } catch (const FileWriteError& failure) {
                // The settings file is the one to name, not a temporary file beside it.
                throw FileWriteError(failure.reason(), path, failure.code());
            }
            // Cleared only after the write succeeds, so a failed file stays pending for the next
            // flush.
            file.changed = false;
        } catch (const FileWriteError& failure) {
            if (!firstFailure) {
                firstFailure = failure;
            }
        }
    }
    if (firstFailure) {
        // Rethrown only after every changed file has been tried.
        throw *firstFailure;
    }
}

void FlushSettingsAtEnd() {
    try {
        FlushSettings();
    } catch (const FileWriteError& failure) {
        static constexpr LangueTexts kNotWritten{
            "Les paramètres n'ont pas pu être enregistrés dans \"%1\" : %2. Les changements de "
            "cette session sont perdus.",
            "The settings could not be saved in \"%1\": %2. The changes made to them in this run "
            "are lost.",
            "Die Einstellungen konnten nicht in \"%1\" gespeichert werden: %2. Die Änderungen "
            "dieser Sitzung gehen verloren.",
            "Le impostazioni non hanno potuto essere salvate in \"%1\": %2. Le modifiche di "
            "questa sessione sono perse.",
            "De instellingen konden niet worden opgeslagen in \"%1\": %2. De wijzigingen van "
            "deze sessie gaan verloren."};
        // Told once: what could not be written is given up, not tried and told again.
        {
            // Locked again here, because FlushSettings released the mutex when it threw; the scope
            // ends before MsgBox, so the box is shown without the store locked.
            Store& store = TheStore();
            const std::lock_guard lock(store.mutex);
            for (auto& held : store.files) {
                held.second.changed = false;
            }
        }
        MsgBox(
            InLangue(kNotWritten).arg(QDir::toNativeSeparators(failure.path()), failure.reason()),
            Buttons::Ok, Icon::Exclamation);
    }
}

} // namespace platform
