#include "exchange/ImportCommands.h"

#include "common/AppError.h"
#include "document/DocumentState.h"
#include "exchange/ImportCoordReader.h"
#include "exchange/ImportPcx5.h"
#include "exchange/ImportTransaction.h"
#include "platform/ErrorBox.h"
#include "platform/Feedback.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace exchange {

namespace {

// The progress bar a failed recompute leaves shown goes away with the import.
template <typename Work> auto HidingProgressOnError(Work&& work) {
    try {
        return work();
    } catch (...) {
        platform::ShowProgress(false);
        throw;
    }
}

double FractionOf(qint64 done, qint64 total) {
    return total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
}

QString DescriptionOf(const std::exception& error) {
    return QString::fromStdString(error.what());
}

// A checked waypoint left out of the import: its name (its place in the list when it has none)
// and why.
QString LeftOutWaypoint(const QStringList& cells, std::size_t index) {
    const QString name = cells.value(1).trimmed();
    // %1 the waypoint's place in the list.
    const QString named = name.isEmpty()
                              ? platform::InLangue({"Waypoint %1", "Waypoint %1", "Wegpunkt %1",
                                                    "Waypoint %1", "Waypoint %1"})
                                    .arg(index + 1)
                              : name;
    // %1 the waypoint.
    return platform::InLangue({"%1 : pas de position", "%1: no position", "%1: keine Position",
                               "%1: nessuna posizione", "%1: geen positie"})
        .arg(named);
}

// The names beyond these are counted, so that the message still fits the screen.
constexpr qsizetype kLeftOutNamed = 20;

QString LeftOutMessage(const QStringList& leftOut) {
    QString text = platform::InLangue(
        {"Ces waypoints cochés n'ont pas été importés. Donnez-leur une position dans le fichier "
         "et importez-les à nouveau :\r",
         "These checked waypoints were not imported. Give them a position in the file and import "
         "them again:\r",
         "Diese markierten Wegpunkte wurden nicht importiert. Geben Sie ihnen eine Position in "
         "der Datei und importieren Sie sie erneut:\r",
         "Questi waypoint selezionati non sono stati importati. Date loro una posizione nel file "
         "e importateli di nuovo:\r",
         "Deze aangevinkte waypoints zijn niet geïmporteerd. Geef ze een positie in het bestand "
         "en importeer ze opnieuw:\r"});
    text += leftOut.mid(0, kLeftOutNamed).join(QLatin1Char('\r'));
    if (leftOut.size() > kLeftOutNamed) {
        // %1 the number of waypoints not named.
        text += platform::InLangue({"\r... et %1 autres", "\r... and %1 more",
                                    "\r... und %1 weitere", "\r... e altri %1", "\r... en nog %1"})
                    .arg(leftOut.size() - kLeftOutNamed);
    }
    return text;
}

} // namespace

int ImportCoordRecords(const QString& path, int systemIndex) {
    const platform::WaitCursor busy;
    return HidingProgressOnError([&] {
        CoordFileReader reader(path, static_cast<geodesy::CoordSystem>(systemIndex));
        ImportTransaction transaction(
            [&reader] { return FractionOf(reader.position(), reader.size()); });
        while (const auto record = reader.next()) {
            transaction.add(*record);
        }
        transaction.commit();
        return transaction.added();
    });
}

bool ImportCoord(const QString& path, int systemIndex) {
    if (path.isEmpty() || systemIndex < 0 || systemIndex >= geodesy::kCoordSystemCount) {
        return false;
    }
    try {
        ImportCoordRecords(path, systemIndex);
    } catch (const std::exception& e) {
        platform::ResetCursor();
        platform::BeepUnlessSilent();
        platform::MsgBox(platform::ResText(660) + QLatin1Char('\r') + DescriptionOf(e));
        return false;
    }
    platform::Settings().UtmAjust = 0;
    platform::Settings().GridAjust = 0;
    return true;
}

int ImportPcx5Records(const QString& path) {
    const platform::WaitCursor busy;
    return HidingProgressOnError([&] {
        double read = 0.0;
        ImportTransaction transaction([&read] { return read; });
        const document::DocumentState& doc = document::Document();
        ReadPcx5(
            path, Pcx5Document{doc.FreeFieldCount, doc.FreeFieldSeparator},
            [&](const document::Record& record) { transaction.add(record); },
            [&read](double fraction) { read = fraction; });
        transaction.commit();
        return transaction.added();
    });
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
    const WaypointRecordBuilder builder(input);
    if (builder.altitudeSlotMissing()) {
        platform::MsgBox(QStringLiteral("The altitude will not be imported since it is not used "
                                        "in the free fields"),
                         platform::Buttons::Ok, platform::Icon::Critical);
    }
    QStringList leftOut;
    const int added = [&] {
        const platform::WaitCursor busy;
        return HidingProgressOnError([&] {
            std::size_t i = 0;
            ImportTransaction transaction(
                [&] { return FractionOf(static_cast<qint64>(i), static_cast<qint64>(count)); });
            for (; i < count; ++i) {
                const QStringList waypoint = cells(i);
                try {
                    if (const auto record = builder.record(waypoint)) {
                        transaction.add(*record);
                    } else {
                        leftOut.append(LeftOutWaypoint(waypoint, i));
                    }
                } catch (const common::AppError& e) {
                    throw common::AppError(e.number(),
                                           QStringLiteral("Waypoint %1 (%2): %3")
                                               .arg(i + 1)
                                               .arg(waypoint.value(1))
                                               .arg(QString::fromStdString(e.description()))
                                               .toStdString());
                }
            }
            transaction.commit();
            return transaction.added();
        });
    }();
    if (!leftOut.isEmpty()) {
        platform::MsgBox(LeftOutMessage(leftOut), platform::Buttons::Ok,
                         platform::Icon::Exclamation);
    }
    return added;
}

int ImportWaypointRecords(const WaypointImportInput& input,
                          const std::vector<QStringList>& waypoints) {
    return ImportWaypointRecords(input, waypoints.size(),
                                 [&waypoints](std::size_t i) { return waypoints[i]; });
}

} // namespace exchange
