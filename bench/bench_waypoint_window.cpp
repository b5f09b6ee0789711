// The MapSource waypoint window on a million waypoints, as the import menu opens it: the time
// from opening the window to its first painted list and to a sort by a column, the memory it takes
// to show the list (closed with Cancel) and to import every waypoint (closed with Ok), and what is
// left in use once it is closed, each beside its goal: a peak within three times the file's size
// plus 200 MB, and back within 50 MB of where it started. The file is generated in a temporary
// folder with lines as long as a GPS mapping program writes them. DOVAZOV_BENCH_RECORDS sets
// another number of waypoints.
#include "exchange/GarminImportWindow.h"
#include "fuzz/support/AnsweringPrompter.h"
#include "platform/NumberLocale.h"
#include "platform/ProgramSettings.h"
#include "platform/Settings.h"
#include "support/DocumentBenchData.h"
#include "support/ImportDocument.h"
#include "support/ProcessMemory.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

namespace {

constexpr double kMib = 1024.0 * 1024.0;

// Lines as a GPS mapping program exports them (16 fields, about 135 bytes a waypoint), positions
// in degrees and decimal minutes over Europe, names and descriptions that differ from line to line
// so that a sort has work to do.
QString WriteWaypointFile(const QString& path, long count) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.write("Grid\tLat/Lon hddd\xb0mm.mmm'\t\r\nDatum\tWGS 84\t\r\n\r\n"
               "Header\tName\tDescription\tType\tPosition\tAltitude\tDepth\tProximity\t"
               "Display Mode\tColor\tSymbol\tFacility\tCity\tState\tCountry\t\r\n");
    std::mt19937 random(41);
    std::uniform_real_distribution<double> lat(35.0, 60.0);
    std::uniform_real_distribution<double> lon(0.0, 30.0);
    std::uniform_int_distribution<int> altitude(0, 2500);
    std::uniform_int_distribution<long> site(0, 999999);
    QByteArray block;
    for (long i = 0; i < count; ++i) {
        const double a = lat(random);
        const double o = lon(random);
        char line[256];
        const int n = std::snprintf(
            line, sizeof line,
            "Waypoint\tW%07ld\tBois de la Houssi\xe8re %06ld - relev\xe9 du 01/06/2009\t"
            "User Waypoint\tN%02d %06.3f E%d %06.3f\t%d m\t\t\tSymbol & Name\tUnknown\t"
            "Flag, Blue\t\t\t\tBE\t\r\n",
            i + 1, site(random), static_cast<int>(a), (a - std::floor(a)) * 60.0,
            static_cast<int>(o), (o - std::floor(o)) * 60.0, altitude(random));
        block.append(line, n);
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return path;
}

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Notes the first paint of a widget.
class PaintWatch final : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

struct Opened {
    std::unique_ptr<exchange::frmImportGarmin> window;
    double firstPaintMs = 0.0;
};

// Opens the window on `path` and shows it until its list has painted once.
Opened OpenWindow(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    Opened opened;
    opened.window = std::make_unique<exchange::frmImportGarmin>(path, 0, nullptr);
    PaintWatch watch;
    opened.window->LV()->viewport()->installEventFilter(&watch);
    opened.window->resize(1000, 700);
    opened.window->show();
    while (!watch.painted) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    opened.firstPaintMs = Ms(timer);
    opened.window->LV()->viewport()->removeEventFilter(&watch);
    return opened;
}

// The window closed by button `button` (0 Ok, 1 Cancel) and gone, as the menu leaves it, and the
// events the program then goes back to run.
void CloseWindow(Opened& opened, int button) {
    opened.window->cmdImportGarmin_Click(button);
    opened.window.reset();
    QApplication::processEvents();
}

void PrintGoal(const char* label, double value, double goal, const char* unit) {
    std::printf("%-46s %9.1f %s   goal <= %8.1f %s   %s\n", label, value, unit, goal, unit,
                value <= goal ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::KeepCNumberNotation();
    QTemporaryDir dir;
    platform::SetSettingsFolder(dir.filePath(QStringLiteral("settings")));
    static fuzzsupport::AnsweringPrompter prompter;
    platform::SetPrompter(&prompter);
    platform::Settings().Silence = 1;

    const long count = bench::RecordCount();
    const QString path = WriteWaypointFile(dir.filePath(QStringLiteral("waypoints.txt")), count);
    const double fileMib = static_cast<double>(QFileInfo(path).size()) / kMib;
    const QString work = dir.filePath(QStringLiteral("work"));
    bench::FreshImportDocument(work);
    if (!bench::ResetPeakMemory()) {
        std::fprintf(stderr, "the kernel does not let the peak memory be reset\n");
        return 1;
    }
    std::printf("%ld waypoints, file %.1f MiB\n", count, fileMib);

    // Shown, sorted, then cancelled.
    const double start = bench::StatusMib("VmRSS");
    Opened shown = OpenWindow(path);
    const double shownRss = bench::StatusMib("VmRSS");
    QElapsedTimer timer;
    timer.start();
    shown.window->LV_ColumnClick(2);
    shown.window->LV()->viewport()->repaint();
    const double sortMs = Ms(timer);
    CloseWindow(shown, 1);
    const double shownPeak = bench::StatusMib("VmHWM");
    const double cancelled = bench::StatusMib("VmRSS");

    // Shown again and every waypoint imported: the document then holds them.
    bench::FreshImportDocument(work);
    bench::ResetPeakMemory();
    const double importStart = bench::StatusMib("VmRSS");
    Opened imported = OpenWindow(path);
    timer.restart();
    CloseWindow(imported, 0);
    const double importMs = Ms(timer);
    const double importPeak = bench::StatusMib("VmHWM");
    const double importEnd = bench::StatusMib("VmRSS");

    std::printf("time to the first painted list              %9.1f ms\n", shown.firstPaintMs);
    std::printf("sort by the Description column              %9.1f ms\n", sortMs);
    std::printf("import of every waypoint (Ok to closed)     %9.1f ms\n", importMs);
    std::printf("resident at start                           %9.1f MiB\n", start);
    std::printf("resident with the list shown                %9.1f MiB\n", shownRss);
    std::printf("peak, list shown, sorted, cancelled         %9.1f MiB (%.1f over the start)\n",
                shownPeak, shownPeak - start);
    std::printf("peak, list shown and every waypoint imported %8.1f MiB (%.1f over the start)\n",
                importPeak, importPeak - importStart);
    std::printf("resident after Ok, the document holding them %8.1f MiB\n", importEnd);
    const double peakGoal = 3.0 * fileMib + 200.0;
    PrintGoal("peak while shown (cancelled)", shownPeak, peakGoal, "MiB");
    PrintGoal("peak while shown and imported", importPeak, peakGoal, "MiB");
    PrintGoal("left in use after Cancel, over the start", cancelled - start, 50.0, "MiB");
    return 0;
}
