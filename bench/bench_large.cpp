// Ten million records against one million: opening the distribution file beside the sqlite3
// shell's import of the same rows, the peak memory once the document is open, saved and
// recomputed, then snapped and filled, and the grid's first screen and jump to the last row. Each
// size runs in a child process of its own, so that each peak memory (VmHWM) is that size's alone;
// the parent prints the figures of the run with their goals. It needs a few GB in the temporary
// folder and a few minutes, so it runs only when asked: BENCH_LARGE=1 (BENCH_LARGE_RECORDS sets the
// large size).
#include "app/RecordGridView.h"
#include "app/RecordTableModel.h"
#include "commands/CommentFill.h"
#include "commands/SnapCommands.h"
#include "document/DataControl.h"
#include "document/DistributionWriter.h"
#include "document/Recompute.h"
#include "geodesy/GridDigits.h"
#include "platform/ProgramSettings.h"
#include "support/DocumentBenchData.h"
#include "support/ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr long kSmall = 1000000L;
constexpr long kLarge = 10000000L;

// The peak resident memory of this process in MiB, from the kernel's own high-water mark.
double PeakMib() {
    return bench::StatusMib("VmHWM");
}

// The real time of each benchmark run, in milliseconds, by name.
class Capture final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            ms[run.run_name.function_name] = run.error_occurred ? -1.0 : run.GetAdjustedRealTime();
        }
    }
    std::map<std::string, double> ms;
};

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One size: prints "name value" lines for the parent.
int RunChild(long records, int argc, char** argv) {
    setenv("DOVAZOV_BENCH_RECORDS", std::to_string(records).c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    bench::Data& data = bench::Shared(); // generated outside any timing

    // The grid as the main window has it, made before the document is read as in the program.
    app::RecordTableModel model;
    app::RecordGridView view;
    app::SetUpRecordGrid(view, model);
    view.resize(1200, 800);
    view.show();
    view.grab();

    int one = 1;
    benchmark::Initialize(&one, argv);
    benchmark::RegisterBenchmark(
        "shell_import",
        [&data](benchmark::State& state) {
            bench::TimeSqliteShellImport(
                state, data.csvPath(), data.dir.filePath("shell.db"),
                "PRAGMA journal_mode = MEMORY;\nPRAGMA synchronous = OFF;\n"
                "PRAGMA cache_size = -65536;\n");
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    // The last open leaves the document open for what follows.
    benchmark::RegisterBenchmark("open", bench::TimeOpenDistributionFile)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    benchmark::Shutdown();
    const double openPeak = PeakMib();
    // The grid shows the file's first rows once it is open, as the main window does: the first
    // paint of rows in the process.
    QElapsedTimer timer;
    timer.start();
    model.reload();
    view.grab();
    const double openScreenMs = Milliseconds(timer);

    timer.restart();
    const bool saved = document::SauveDeg(data.dir.filePath("saved.deg"), false,
                                          {QStringLiteral("Bench"), QStringLiteral("Large")});
    const double saveMs = Milliseconds(timer);
    const double savePeak = PeakMib();
    // The first screen as the program shows it after a walk has read every record and changed
    // what the rows show, on the grid that showed the rows before: once after each walk below,
    // the median of the three, as a single paint varies with what else the machine does.
    std::vector<double> firstScreens;
    const auto firstScreen = [&model, &view, &firstScreens] {
        QElapsedTimer screen;
        screen.start();
        model.reload();
        view.grab();
        firstScreens.push_back(Milliseconds(screen));
    };
    timer.restart();
    document::AjusteDegres(document::kNoMesh, document::kNoMesh);
    const double recomputeMs = Milliseconds(timer);
    const double documentPeak = PeakMib();
    firstScreen();
    // A snapping walk to 1 km UTM squares and a comment fill over every row.
    timer.restart();
    platform::Settings().UtmAjust = geodesy::kSnap1km;
    platform::Settings().GridAjust = 0;
    commands::AjusteCoor(true);
    const double snapMs = Milliseconds(timer);
    firstScreen();
    timer.restart();
    commands::MnuRemplirXY(0, {});
    const double fillMs = Milliseconds(timer);
    const double walksPeak = PeakMib();
    firstScreen();
    std::sort(firstScreens.begin(), firstScreens.end());
    const double firstScreenMs = firstScreens[firstScreens.size() / 2];

    // The first screen on grids made afresh over the open document (the median of four), which
    // do not find the memory of an earlier grid to reuse.
    std::vector<double> screens;
    for (int k = 0; k < 4; ++k) {
        timer.restart();
        app::RecordTableModel freshModel;
        app::RecordGridView freshView;
        app::SetUpRecordGrid(freshView, freshModel);
        freshView.resize(1200, 800);
        freshView.show();
        freshModel.reload();
        freshView.grab();
        screens.push_back(Milliseconds(timer));
    }
    std::sort(screens.begin(), screens.end());
    std::vector<double> jumps;
    for (int k = 0; k < 5; ++k) {
        view.setCurrentPosition(0, QItemSelectionModel::ClearAndSelect);
        view.grab();
        timer.restart();
        view.setCurrentPosition(model.recordCount() - 1, QItemSelectionModel::ClearAndSelect);
        view.grab();
        jumps.push_back(Milliseconds(timer));
    }
    std::sort(jumps.begin(), jumps.end());

    std::printf("records %ld\nrows %d\nsaved %d\n", records, model.recordCount(), saved ? 1 : 0);
    std::printf("shell_import_ms %.1f\nopen_ms %.1f\n", capture.ms["shell_import"],
                capture.ms["open"]);
    std::printf("save_ms %.1f\nrecompute_ms %.1f\n", saveMs, recomputeMs);
    std::printf("snap_ms %.1f\nfill_ms %.1f\nwalks_peak_mib %.1f\n", snapMs, fillMs, walksPeak);
    std::printf("open_peak_mib %.1f\nsave_peak_mib %.1f\ndocument_peak_mib %.1f\n", openPeak,
                savePeak, documentPeak);
    std::printf("open_screen_ms %.2f\n", openScreenMs);
    std::printf("first_screen_ms %.2f\nnew_grid_screen_ms %.2f\njump_ms %.2f\ngrid_peak_mib %.1f\n",
                firstScreenMs, screens[screens.size() / 2], jumps[jumps.size() / 2], PeakMib());
    return 0;
}

// Runs one size in a child process and reads its figures back.
std::map<std::string, double> Figures(const char* self, long records) {
    std::map<std::string, double> figures;
    const std::string command = std::string("'") + self + "' --child " + std::to_string(records);
    std::FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) {
        return figures;
    }
    char name[64];
    double value = 0.0;
    while (std::fscanf(child, "%63s %lf", name, &value) == 2) {
        figures[name] = value;
    }
    if (pclose(child) != 0) {
        figures.clear();
    }
    return figures;
}

void Row(const char* measure, double small, double large, const char* goal, bool met) {
    std::printf("| %-44s | %10.2f | %10.2f | %-32s | %-3s |\n", measure, small, large, goal,
                met ? "yes" : "NO");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child") {
        return RunChild(std::atol(argv[2]), argc, argv);
    }
    const char* large = std::getenv("BENCH_LARGE");
    if (large == nullptr || std::string(large) != "1") {
        std::printf(
            "bench_large: skipped (set BENCH_LARGE=1 for the ten-million-record figures)\n");
        return 0;
    }
    const char* asked = std::getenv("BENCH_LARGE_RECORDS");
    const long records = asked != nullptr ? std::atol(asked) : kLarge;
    auto s = Figures(argv[0], kSmall);
    auto l = Figures(argv[0], records);
    if (s.empty() || l.empty() || s["saved"] != 1.0 || l["saved"] != 1.0 ||
        s["rows"] != s["records"] || l["rows"] != l["records"]) {
        std::fprintf(stderr, "bench_large: a child run failed\n");
        return 1;
    }
    std::printf("| %-44s | %10s | %10s | %-32s | met |\n", "measure", "1 M", "large",
                "goal (on the large size)");
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "records", s["records"],
                l["records"], "");
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "sqlite3 shell .import (ms)",
                s["shell_import_ms"], l["shell_import_ms"], "");
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "open (ms)", s["open_ms"],
                l["open_ms"], "");
    const double openRatioSmall = s["open_ms"] / s["shell_import_ms"];
    const double openRatio = l["open_ms"] / l["shell_import_ms"];
    Row("open / shell import", openRatioSmall, openRatio, "<= 1.1", openRatio <= 1.1);
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "save (ms)", s["save_ms"],
                l["save_ms"], "");
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "recompute (ms)", s["recompute_ms"],
                l["recompute_ms"], "");
    std::printf("| %-44s | %10.1f | %10.1f | %-32s |     |\n", "  peak once open (MiB)",
                s["open_peak_mib"], l["open_peak_mib"], "");
    std::printf("| %-44s | %10.1f | %10.1f | %-32s |     |\n", "  peak once open and saved (MiB)",
                s["save_peak_mib"], l["save_peak_mib"], "");
    const double peakRatio = l["document_peak_mib"] / s["document_peak_mib"];
    Row("peak memory open+saved+recomputed (MiB)", s["document_peak_mib"], l["document_peak_mib"],
        "<= 200 MB (190.7 MiB)", l["document_peak_mib"] <= 200e6 / (1024.0 * 1024.0));
    Row("  large / 1 M", 1.0, peakRatio, "<= 1.3", peakRatio <= 1.3);
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "snap to 1 km UTM squares (ms)",
                s["snap_ms"], l["snap_ms"], "");
    std::printf("| %-44s | %10.0f | %10.0f | %-32s |     |\n", "degrees-minutes-seconds fill (ms)",
                s["fill_ms"], l["fill_ms"], "");
    Row("peak memory after the snap and the fill (MiB)", s["walks_peak_mib"], l["walks_peak_mib"],
        "<= 200 MB (190.7 MiB)", l["walks_peak_mib"] <= 200e6 / (1024.0 * 1024.0));
    // A screen of the grid: under kScreenMs at the large size, and at most kScreenGrowth times
    // its time at 1 M.
    constexpr double kScreenMs = 50.0;
    constexpr double kScreenGrowth = 1.5;
    const std::string screenGoal = "< " + std::to_string(static_cast<int>(kScreenMs));
    char growthGoal[16];
    std::snprintf(growthGoal, sizeof growthGoal, "<= %.1f", kScreenGrowth);
    const auto screen = [&](const char* measure, const char* key) {
        const double ratio = l[key] / s[key];
        Row(measure, s[key], l[key], screenGoal.c_str(), l[key] < kScreenMs);
        Row("  large / 1 M", 1.0, ratio, growthGoal, ratio <= kScreenGrowth);
    };
    screen("grid first screen once open (ms)", "open_screen_ms");
    screen("grid first screen after a walk (ms, median of 3)", "first_screen_ms");
    screen("first screen of a new grid (ms, median of 4)", "new_grid_screen_ms");
    screen("grid jump to the last row (ms, median of 5)", "jump_ms");
    std::printf("| %-44s | %10.1f | %10.1f | %-32s |     |\n", "peak memory with the grid (MiB)",
                s["grid_peak_mib"], l["grid_peak_mib"], "");
    return 0;
}
