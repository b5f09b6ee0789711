/*
 * Runs the import commands for coordinate text files, PCX5 waypoint files and the waypoint list of
 * the window, appending records through an ImportTransaction so that either all of them are added
 * or none. Each import feeds records to transaction.add and, in a vector kept in step, where each
 * record came from (a file line or a place in the list). After the commit, ReportUnplaced uses
 * that vector to name the rows that got no position. Problems are gathered in one ImportReport and
 * shown after the work. A wait cursor covers the work, and HidingProgressOnError hides the
 * progress bar when an error escapes.
 */
#include "exchange/ImportCommands.h"

#include "common/AppError.h"
#include "document/DocumentState.h"
#include "exchange/ImportCoordReader.h"
#include "exchange/ImportPcx5.h"
#include "exchange/ImportReport.h"
#include "exchange/ImportText.h"
#include "exchange/ImportTransaction.h"
#include "platform/ErrorBox.h"
#include "platform/Feedback.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"
#include "platform/WalkProgress.h"

namespace exchange {

namespace {

// The progress bar a failed recompute leaves shown goes away with the import.
template <typename Work> auto HidingProgressOnError(Work&& work) {
    // Returns whatever work returns; any exception is rethrown unchanged after the progress bar is
    // hidden, so the callers' typed catch handlers still see it.
    try {
        return work();
    } catch (...) {
        platform::ShowProgress(false);
        throw;
    }
}

double FractionOf(qint64 done, qint64 total) {
    // Progress as a fraction: 250 of 1000 gives 0.25; a total of 0 (an empty file or list) gives
    // 1.0 rather than dividing by zero.
    return total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
}

QString DescriptionOf(const std::exception& error) {
    return QString::fromStdString(error.what());
}

// A waypoint's name, its place in the list when it has none.
QString WaypointName(const QStringList& cells, std::size_t index) {
    // value(1) is empty for a waypoint with fewer than two cells; the unnamed first waypoint
    // becomes "Waypoint 1".
    const QString name = cells.value(1).trimmed();
    // %1 the waypoint's place in the list.
    return name.isEmpty() ? platform::InLangue({"Waypoint %1", "Waypoint %1", "Wegpunkt %1",
                                                "Waypoint %1", "Waypoint %1"})
                                .arg(index + 1)
                          : name;
}

// Why a checked waypoint was left out of the import.
QString NoPositionInTheFile() {
    return platform::InLangue({"pas de position dans le fichier", "no position in the file",
                               "keine Position in der Datei", "nessuna posizione nel file",
                               "geen positie in het bestand"});
}

// Why the PCX5 waypoints left out were.
QString OffTheGlobeMessage() {
    return platform::InLangue(
        {"Les waypoints laissés de côté n'ont pas été importés : leur position ne peut pas être "
         "sur le globe (latitude au-delà de 90°, longitude au-delà de 180° ou minutes au-delà de "
         "60).",
         "The waypoints left out were not imported: their position cannot be on the globe (a "
         "latitude beyond 90°, a longitude beyond 180° or minutes beyond 60).",
         "Die ausgelassenen Wegpunkte wurden nicht importiert: ihre Position kann nicht auf der "
         "Erde liegen (Breite über 90°, Länge über 180° oder Minuten über 60).",
         "I waypoint tralasciati non sono stati importati: la loro posizione non può stare sul "
         "globo (latitudine oltre 90°, longitudine oltre 180° o minuti oltre 60).",
         "De weggelaten waypoints zijn niet geïmporteerd: hun positie kan niet op de aarde "
         "liggen (breedte boven 90°, lengte boven 180° of minuten boven 60)."});
}

// Why the PCX5 waypoints whose letters stand elsewhere were left out.
QString NotInItsColumnsMessage() {
    return platform::InLangue(
        {"Les waypoints laissés de côté n'ont pas été importés : les lettres d'hémisphère et les "
         "chiffres de leur position ne se trouvent pas dans leurs colonnes (la latitude en "
         "colonne 11, les colonnes comptées en octets ou en caractères), et l'endroit où ils se "
         "trouvent ne peut pas être lu.",
         "The waypoints left out were not imported: their hemisphere letters and digits do not "
         "stand in their columns (the latitude in column 11, the columns counted in bytes or in "
         "characters), and where they lie cannot be read.",
         "Die ausgelassenen Wegpunkte wurden nicht importiert: die Buchstaben der Hemisphäre und "
         "die Ziffern ihrer Position stehen nicht in ihren Spalten (die Breite in Spalte 11, die "
         "Spalten in Bytes oder in Zeichen gezählt), und wo sie liegen, lässt sich nicht lesen.",
         "I waypoint tralasciati non sono stati importati: le lettere dell'emisfero e le cifre "
         "della loro posizione non stanno nelle loro colonne (la latitudine nella colonna 11, le "
         "colonne contate in byte o in caratteri), e dove si trovano non si può leggere.",
         "De weggelaten waypoints zijn niet geïmporteerd: de letters van het halfrond en de "
         "cijfers van hun positie staan niet in hun kolommen (de breedte in kolom 11, de kolommen "
         "geteld in bytes of in tekens), en waar ze liggen kan niet worden gelezen."});
}

// The waypoints imported without a date because their date text is no date in the chosen layout:
// how many, the first of them, and where to set the layout.
QString DatesLeftEmptyMessage(int count, const QString& first, int layout) {
    // %1 how many waypoints, %2 the date layout (an example date), %3 the first such waypoint.
    return platform::InLangue(
               {"%1 waypoint(s) importé(s) sans date : leur colonne de date ne contient pas de "
                "date écrite comme %2 (le premier : %3). Choisissez le format et les caractères "
                "de la date dans Options.",
                "%1 waypoint(s) imported without a date: their date column holds no date written "
                "like %2 (the first: %3). Choose the date format and the date's characters in "
                "Options.",
                "%1 Wegpunkt(e) ohne Datum importiert: ihre Datumsspalte enthält kein Datum der "
                "Form %2 (der erste: %3). Wählen Sie Datumsformat und Zeichen des Datums unter "
                "Optionen.",
                "%1 waypoint importati senza data: la loro colonna della data non contiene una "
                "data scritta come %2 (il primo: %3). Scegliete il formato e i caratteri della "
                "data in Opzioni.",
                "%1 waypoint(s) zonder datum geïmporteerd: hun datumkolom bevat geen datum in de "
                "vorm %2 (de eerste: %3). Kies het datumformaat en de tekens van de datum in "
                "Opties."})
        .arg(count)
        .arg(QStringLiteral("\"") + GpsDateLayoutName(layout) + QStringLiteral("\""))
        .arg(first);
}

// The rows of a committed import that got no position, by the lines they came from (and the
// waypoints by their names, when `names` holds them).
void ReportUnplaced(const ImportTransaction& transaction, const std::vector<qint64>& lines,
                    ImportReport& report, const std::vector<QString>& names = {}) {
    // row.index counts rows in the order they were added, and lines got one entry per add in that
    // same order, so lines[at] is the row's own line.
    for (const auto& row : transaction.firstUnplaced()) {
        const auto at = static_cast<std::size_t>(row.index);
        // The coordinate and PCX5 imports pass no names, so their rows are named only by line.
        report.noPosition(lines[at], row.original, at < names.size() ? names[at] : QString());
    }
    // Rows past those listed are only counted: with 7 unplaced and 5 listed, 2 are reported
    // unnamed.
    report.noPositionUnnamed(transaction.unplacedCount() -
                             static_cast<int>(transaction.firstUnplaced().size()));
}

} // namespace

int ImportCoordRecords(const QString& path, int systemIndex) {
    ImportReport report;
    const int added = ImportCoordRecords(path, systemIndex, report);
    report.show();
    return added;
}

int ImportCoordRecords(const QString& path, int systemIndex, ImportReport& report) {
    // The wait cursor lasts through reading and commit and ends on return or on an exception.
    const platform::WaitCursor busy;
    return HidingProgressOnError([&] {
        // A reference too short to name a square is reported as left out with its line, and
        // reading goes on.
        CoordFileReader reader(
            path, static_cast<geodesy::CoordSystem>(systemIndex),
            [&report](qint64 line, const QString& reference) { report.leftOut(line, reference); });
        ImportTransaction transaction(
            [&reader] { return FractionOf(reader.position(), reader.size()); });
        std::vector<qint64> lines; // where each added record starts
        // next() yields nothing at the end of the file; an error thrown here leaves the
        // transaction uncommitted, so nothing is added.
        while (const auto record = reader.next()) {
            transaction.add(*record);
            // Read right after next(), so it is the line where the record just returned starts.
            lines.push_back(reader.recordLine());
        }
        transaction.commit();
        ReportUnplaced(transaction, lines, report);
        // The characters read as base letters are known only once the whole file has been read.
        report.readAsFileLetters(reader.letters());
        return transaction.added();
    });
}

bool ImportCoord(const QString& path, int systemIndex) {
    // Rejects input before any file is opened; kCoordSystemCount bounds the cast to CoordSystem.
    if (path.isEmpty() || systemIndex < 0 || systemIndex >= geodesy::kCoordSystemCount) {
        return false;
    }
    try {
        ImportCoordRecords(path, systemIndex);
    } catch (const std::exception& e) {
        // The failed import's wait cursor has already ended; the cursor is reset before the
        // message box.
        platform::ResetCursor();
        platform::BeepUnlessSilent();
        platform::MsgBox(platform::ResText(660) + QLatin1Char('\r') + DescriptionOf(e));
        return false;
    }
    // Reached only after a successful import.
    platform::Settings().UtmAjust = 0;
    platform::Settings().GridAjust = 0;
    return true;
}

int ImportPcx5Records(const QString& path) {
    ImportReport report;
    // Set by the left-out callback during reading and turned into explanations once the
    // transaction is done.
    bool offTheGlobe = false;
    bool notInItsColumns = false;
    // Run as a lambda that is called at once, so the wait cursor ends before the report is shown.
    const int added = [&] {
        const platform::WaitCursor busy;
        return HidingProgressOnError([&] {
            double read = 0.0;
            // ReadPcx5 reports its progress through the fraction callback; the transaction's
            // lambda reads the latest value by reference.
            ImportTransaction transaction([&read] { return read; });
            const document::DocumentState& doc = document::Document();
            std::vector<qint64> lines; // the line of each added waypoint
            // The reader takes the document's free-field count and separator to build each record.
            report.readAsFileLetters(ReadPcx5(
                path, Pcx5Document{doc.FreeFieldCount, doc.FreeFieldSeparator},
                [&](const document::Record& record, qint64 line) {
                    transaction.add(record);
                    lines.push_back(line);
                },
                [&read](double fraction) { read = fraction; },
                [&](qint64 line, const QString& waypoint, Pcx5LeftOut why) {
                    report.leftOut(line, waypoint);
                    (why == Pcx5LeftOut::OffTheGlobe ? offTheGlobe : notInItsColumns) = true;
                }));
            transaction.commit();
            ReportUnplaced(transaction, lines, report);
            return transaction.added();
        });
    }();
    // One message: the waypoints without a position and those left out and why, the letters.
    QStringList why;
    if (offTheGlobe) {
        why.append(OffTheGlobeMessage());
    }
    if (notInItsColumns) {
        why.append(NotInItsColumnsMessage());
    }
    // The reasons are joined by carriage returns; when neither flag is set, the joined text is
    // empty.
    report.leftOutBecause(why.join(QLatin1Char('\r')));
    report.show();
    return added;
}

void ImportGarmin() {
    platform::FileDialogRequest request;
    request.filter = QStringLiteral("Fichiers wpt (*.wpt)|*.wpt|Tous les fichiers (*.*)|*.*");
    const QString path = platform::CurrentPrompter().openFile(request);
    if (path.isEmpty()) {
        return;
    }
    try {
        ImportPcx5Records(path);
    } catch (const Pcx5NotLatLonDm&) {
        platform::ResetCursor();
        platform::MsgBox(QStringLiteral("Les coordonnées doivent être exprimées en LAT LON "
                                        "DM.\rImportation annulée."),
                         platform::Buttons::Ok, platform::Icon::Critical);
    } catch (const std::exception& e) {
        platform::ShowErrorOf(e);
    }
}

QString ChooseMapSourceFile() {
    platform::FileDialogRequest request;
    request.filter = QStringLiteral("Text file (*.txt)|*.txt|All files (*.*)|*.*");
    return platform::CurrentPrompter().openFile(request);
}

int ImportWaypointRecords(const WaypointImportInput& input, std::size_t count,
                          const std::function<QStringList(std::size_t)>& cells) {
    // The builder's constructor throws when a needed column is missing, before any wait window is
    // opened.
    const WaypointRecordBuilder builder(input);
    // Shown once, before any row is built; the import goes on without the altitude.
    if (builder.altitudeSlotMissing()) {
        platform::MsgBox(QStringLiteral("The altitude will not be imported since it is not used "
                                        "in the free fields"),
                         platform::Buttons::Ok, platform::Icon::Critical);
    }
    static constexpr platform::LangueTexts kImporting{
        "Importation des waypoints...", "Importing the waypoints...", "Import der Wegpunkte...",
        "Importazione dei waypoint...", "Importeren van de waypoints..."};
    int undated = 0;
    QString firstUndated;
    bool cancelled = false;
    ImportReport report(ImportReport::Places::Waypoints);
    // Run as a lambda that is called at once, so the wait window and cursor are gone before the
    // report and the date message appear.
    const int added = [&] {
        const platform::WaitCursor busy;
        const platform::WalkWindow window(platform::InLangue(kImporting));
        platform::WalkLooks looks;
        return HidingProgressOnError([&] {
            // Declared outside the loop so that the progress lambda reads the current index: 50 of
            // 200 gives 0.25.
            std::size_t i = 0;
            ImportTransaction transaction(
                [&] { return FractionOf(static_cast<qint64>(i), static_cast<qint64>(count)); });
            std::vector<qint64> places; // the place in the list of each added waypoint
            std::vector<QString> names; // and its name
            for (; i < count; ++i) {
                // look() returning false means the user pressed Cancel; returning before the
                // commit adds nothing.
                if (!looks.look()) {
                    cancelled = true;
                    return 0; // the transaction rolls back
                }
                // Asked for once per index, in order, as the header promises the callers.
                const QStringList waypoint = cells(i);
                try {
                    bool dateLeftEmpty = false;
                    if (const auto record = builder.record(waypoint, &dateLeftEmpty)) {
                        transaction.add(*record);
                        // Places count from 1 among the checked items, as the report shows them.
                        places.push_back(static_cast<qint64>(i) + 1);
                        names.push_back(waypoint.value(1).trimmed());
                        // The post-increment is 0 only for the first undated waypoint, so
                        // firstUndated names that one and later ones only raise the count.
                        if (dateLeftEmpty && undated++ == 0) {
                            firstUndated = WaypointName(waypoint, i);
                        }
                    } else {
                        // A waypoint whose position cell is empty is counted as left out by its
                        // place and name, and the loop goes on.
                        report.leftOut(static_cast<qint64>(i) + 1, NoPositionInTheFile(),
                                       waypoint.value(1).trimmed());
                    }
                } catch (const common::AppError& e) {
                    // Rethrown with the same number but with the waypoint's place and name in
                    // front; leaving the lambda this way skips the commit.
                    throw common::AppError(e.number(),
                                           QStringLiteral("Waypoint %1 (%2): %3")
                                               .arg(i + 1)
                                               .arg(waypoint.value(1))
                                               .arg(QString::fromStdString(e.description()))
                                               .toStdString());
                }
            }
            // The commit cannot be stopped: a Cancel pressed up to now still adds nothing.
            if (!window.finishing()) {
                // Cancel was pressed during the walk: nothing is added, and neither the report nor
                // the date message is shown.
                cancelled = true;
                return 0;
            }
            transaction.commit();
            ReportUnplaced(transaction, places, report, names);
            return transaction.added();
        });
    }();
    // A cancelled import shows nothing, not even the waypoints already found left out.
    if (cancelled) {
        return 0;
    }
    // One message: the waypoints left out and those imported without a position.
    report.show();
    if (undated > 0) {
        // DateFormat picks the layout named in the message, so the user sees which layout the
        // dates failed to match.
        platform::MsgBox(DatesLeftEmptyMessage(undated, firstUndated, input.settings.DateFormat),
                         platform::Buttons::Ok, platform::Icon::Exclamation);
    }
    return added;
}

int ImportWaypointRecords(const WaypointImportInput& input,
                          const std::vector<QStringList>& waypoints) {
    // Each call of the lambda returns the i-th waypoint's cells from the vector captured by
    // reference.
    return ImportWaypointRecords(input, waypoints.size(),
                                 [&waypoints](std::size_t i) { return waypoints[i]; });
}

} // namespace exchange
