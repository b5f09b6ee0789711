#include "document/WorkDatabase.h"

#include "common/AppError.h"
#include "document/SelectionFilter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace document {

namespace {

// The database file inside a folder that was just made; error 75 when making it failed.
QString DatabasePathIn(const QTemporaryDir& folder, const QString& parent) {
    if (!folder.isValid()) {
        throw common::AppError(common::kPathFileAccess,
                               common::ErrorDescription(common::kPathFileAccess) +
                                   ": cannot make a private working folder in " +
                                   QDir::toNativeSeparators(parent).toStdString() + ": " +
                                   folder.errorString().toStdString());
    }
    // mkdtemp already gives 0700; a umask or an inherited bit must not widen it.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return WorkDbPathFor(folder.path());
}

// The text of a working folder that is full (`reason` empty) or cannot be written.
QString WorkFolderFaultText(const QString& folder, const QString& reason) {
    static constexpr platform::LangueTexts kFull{
        "Le répertoire de travail \"%1\" est plein : les fiches ne peuvent pas y être gardées. "
        "Libérez de la place sur son disque, ou choisissez un autre répertoire de travail dans "
        "les préférences et relancez le programme.",
        "The working folder \"%1\" is full: the records cannot be kept there. Free some room on "
        "its disk, or choose another working folder in the preferences and start the program "
        "again.",
        "Der Arbeitsordner \"%1\" ist voll: die Datensätze können dort nicht gehalten werden. "
        "Schaffen Sie Platz auf seinem Datenträger, oder wählen Sie in den Einstellungen einen "
        "anderen Arbeitsordner und starten Sie das Programm neu.",
        "La cartella di lavoro \"%1\" è piena: i record non possono esservi tenuti. Liberate "
        "spazio sul suo disco, o scegliete un'altra cartella di lavoro nelle preferenze e "
        "riavviate il programma.",
        "De werkmap \"%1\" is vol: de records kunnen er niet bewaard worden. Maak ruimte vrij op "
        "de schijf, of kies een andere werkmap in de voorkeuren en start het programma opnieuw."};
    static constexpr platform::LangueTexts kUnwritable{
        "Le répertoire de travail \"%1\" ne peut pas être écrit (%2) : les fiches ne peuvent "
        "pas y être gardées. Choisissez un autre répertoire de travail dans les préférences et "
        "relancez le programme.",
        "The working folder \"%1\" cannot be written to (%2): the records cannot be kept there. "
        "Choose another working folder in the preferences and start the program again.",
        "In den Arbeitsordner \"%1\" kann nicht geschrieben werden (%2): die Datensätze können "
        "dort nicht gehalten werden. Wählen Sie in den Einstellungen einen anderen Arbeitsordner "
        "und starten Sie das Programm neu.",
        "La cartella di lavoro \"%1\" non può essere scritta (%2): i record non possono esservi "
        "tenuti. Scegliete un'altra cartella di lavoro nelle preferenze e riavviate il "
        "programma.",
        "In de werkmap \"%1\" kan niet geschreven worden (%2): de records kunnen er niet "
        "bewaard worden. Kies een andere werkmap in de voorkeuren en start het programma "
        "opnieuw."};
    const QString shown = QDir::toNativeSeparators(folder);
    return reason.isEmpty() ? platform::InLangue(kFull).arg(shown)
                            : platform::InLangue(kUnwritable).arg(shown, reason);
}

void CreateWorkTableIn(SQLite::Database& db) {
    const platform::WaitCursor busy;
    db.exec(kCreateWorkTableSql);
    db.exec(kCreatePeriodIndexSql);
}

} // namespace

WorkDatabase::WorkDatabase(const QString& parent)
    : folder_(QDir(parent).filePath(QLatin1String(kWorkFolderPrefix) + QStringLiteral("XXXXXX"))),
      path_(DatabasePathIn(folder_, parent)), lock_(folder_.path()),
      db_(QDir::toNativeSeparators(path_).toStdString(),
          SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    // The file is scratch space made anew at every start: durability buys nothing here.
    // The rollback journal stays on disk (the default) so that memory stays flat when a
    // transaction rewrites a large table.
    db_.exec("PRAGMA synchronous = OFF");
    db_.exec("PRAGMA cache_size = -65536");
    // LIKE takes the wildcards users know (* and ?) beside SQLite's own, in every query.
    InstallEngineLike(db_);
    CreateWorkTableIn(db_);
}

WorkState& Work() {
    static WorkState state;
    return state;
}

SQLite::Database& WorkDb() {
    if (!Work().WorkDb) {
        throw common::AppError(common::kObjectNotSet);
    }
    return Work().WorkDb->db();
}

QString WorkFolder() {
    return Work().WorkDb ? Work().WorkDb->folder() : QString();
}

QString WorkDbPathFor(const QString& folder) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\'))) {
        path += QLatin1Char('/');
    }
    return path + QStringLiteral("dovazov_tmp.mdb");
}

void CreateWorkDatabase(const QString& parent) {
    CreateWorkDatabase(parent, parent);
}

void CreateWorkDatabase(const QString& parent, const QString& workingDir) {
    WorkState& state = Work();
    // The previous run's database goes first, so that its folder never outlives it.
    state.WorkDb.reset();
    state.WorkDbPath.clear();
    state.WorkingDir = workingDir;
    // A crashed or killed run leaves its folder, tens of megabytes, until a start sweeps it.
    RemoveAbandonedWorkFolders(parent);
    state.WorkDb = std::make_unique<WorkDatabase>(parent);
    state.WorkDbPath = state.WorkDb->path();
}

// Text compares ignore case, as the original engine's did; the checks hold the field sizes and
// integer ranges that SQLite itself would not enforce.
const char* const kCreateWorkTableSql =
    "CREATE TABLE DOVAZOV ("
    " Counter INTEGER PRIMARY KEY AUTOINCREMENT,"
    " PERIOD INTEGER CHECK (PERIOD BETWEEN -32768 AND 32767),"
    " LATITUDE REAL,"
    " LONGITUDE REAL,"
    " N1 INTEGER CHECK (N1 BETWEEN -2147483648 AND 2147483647),"
    " N2 INTEGER CHECK (N2 BETWEEN -2147483648 AND 2147483647),"
    " SEX TEXT COLLATE NOCASE CHECK (length(SEX) <= 1),"
    " DATUM TEXT COLLATE NOCASE CHECK (length(DATUM) BETWEEN 1 AND 5),"
    " ORIGINAL TEXT COLLATE NOCASE CHECK (length(ORIGINAL) BETWEEN 1 AND 24),"
    " DATE TEXT COLLATE NOCASE CHECK (length(DATE) <= 10),"
    " COMMENT TEXT COLLATE NOCASE)";
const char* const kCreatePeriodIndexSql = "CREATE INDEX PERIOD ON DOVAZOV (PERIOD)";

void CreateWorkTable() {
    CreateWorkTableIn(WorkDb());
}

std::optional<common::AppError> WorkFolderFault(const std::exception& error) {
    const auto* engine = dynamic_cast<const SQLite::Exception*>(&error);
    if (engine == nullptr || !Work().WorkDb) {
        return std::nullopt;
    }
    // The folder the user chose (or the program fell back to), not the run's private one inside.
    const QString folder = QFileInfo(WorkFolder()).absolutePath();
    // The primary code, whether or not the engine gave an extended one.
    const int code = engine->getErrorCode() & 0xff;
    if (code == SQLITE_FULL) {
        return common::AppError(common::kDiskFull, WorkFolderFaultText(folder, {}).toStdString());
    }
    if (code == SQLITE_IOERR) {
        return common::AppError(
            common::kDeviceIo,
            WorkFolderFaultText(folder, QString::fromUtf8(engine->what())).toStdString());
    }
    return std::nullopt;
}

void CloseWorkDatabase() {
    Work().WorkDb.reset();
    Work().WorkDbPath.clear();
}

} // namespace document
