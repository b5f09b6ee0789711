// The longest time the windows go without their events in the long file commands, on a document
// of a million records: Open, Save, Save As, the recompute after a change of destination datum,
// both steps of the waypoint import (the read of a million waypoints into its window, then the
// import of them all), the snap to Paris grades, Edit > Find of a text no record holds and a new
// order from the sort box. Each gap
// is printed beside its goal: a fifth of a second, within which a window still feels alive.
// DOVAZOV_BENCH_RECORDS sets another number of records.
#include "app/RecordCommands.h"
#include "commands/SnapCommands.h"
#include "document/DataControl.h"
#include "document/DistributionReader.h"
#include "document/DistributionWriter.h"
#include "document/DocumentState.h"
#include "document/Recompute.h"
#include "document/SortAndBlank.h"
#include "document/WorkDatabase.h"
#include "exchange/GarminImportWindow.h"
#include "geodesy/DatumTables.h"
#include "platform/NumberLocale.h"
#include "platform/WalkProgress.h"
#include "support/Answering.h"
#include "support/DocumentBenchData.h"
#include "support/EventGaps.h"
#include "support/ImportDocument.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

using bench::OpenFresh;
using bench::Shared;

// The longest gap every command is held to, in milliseconds.
constexpr double kGapGoalMs = 200.0;

// An open over a document of as many records, as File > Open does.
void BM_Open(benchmark::State& state) {
    OpenFresh();
    const bench::Answering answers;
    bench::EventGaps gaps;
    for (auto _ : state) {
        gaps.start();
        document::ChargeDeg(Shared().degPath(), document::kOpenMode);
        gaps.stop();
    }
    gaps.report(state);
}

void BM_Save(benchmark::State& state) {
    OpenFresh();
    const QString file = Shared().dir.filePath(QStringLiteral("saved.deg"));
    QFile::copy(Shared().degPath(), file);
    const bench::Answering answers;
    bench::EventGaps gaps;
    for (auto _ : state) {
        gaps.start();
        document::SaveWithBackup(file, {QStringLiteral("Bench"), QStringLiteral("A million")});
        gaps.stop();
    }
    gaps.report(state);
}

void BM_SaveAs(benchmark::State& state) {
    OpenFresh();
    const QString file = Shared().dir.filePath(QStringLiteral("saved-as.deg"));
    const bench::Answering answers;
    bench::EventGaps gaps;
    for (auto _ : state) {
        QFile::remove(file);
        gaps.start();
        document::SaveDocumentAs(file, {QStringLiteral("Bench"), QStringLiteral("A million")});
        gaps.stop();
    }
    gaps.report(state);
}

void BM_RecomputeNewDestination(benchmark::State& state) {
    OpenFresh();
    const bench::Answering answers;
    const int fileDestination = geodesy::Datums().DestIndex;
    geodesy::Datums().DestIndex = geodesy::DatumIndex("OGB-M");
    bench::EventGaps gaps;
    for (auto _ : state) {
        gaps.start();
        document::RecomputeOrCancel(
            document::RecordSet::open(document::WorkDb(), QStringLiteral("DOVAZOV")));
        gaps.stop();
    }
    geodesy::Datums().DestIndex = fileDestination;
    gaps.report(state);
}

void BM_SnapParisGrades(benchmark::State& state) {
    OpenFresh();
    const bench::Answering answers;
    bench::EventGaps gaps;
    for (auto _ : state) {
        gaps.start();
        commands::AjusteGrades();
        gaps.stop();
    }
    gaps.report(state);
}

// The grid Find shows its outcome in; a search that finds nothing leaves it alone.
class UnseenGrid final : public app::RecordGrid {
public:
    std::int64_t currentBookmark() const override { return 0; }
    int currentColumn() const override { return -1; }
    std::vector<std::int64_t> selectedBookmarks() const override { return {}; }
    int selStartCol() const override { return -1; }
    int selEndCol() const override { return -1; }
    void selectColumns(int, int) override {}
    QString columnName(int) const override { return {}; }
    void showRecords() override {}
    void selectOnly(std::int64_t) override {}
    void addSelected(std::int64_t) override {}
};

// Edit > Find of a text that no record holds ("bench", as typed at the prompt): every row read,
// then the message that tells it was not found.
void BM_Find(benchmark::State& state) {
    OpenFresh();
    const bench::Answering answers;
    UnseenGrid grid;
    bench::EventGaps gaps;
    for (auto _ : state) {
        app::FindState find;
        gaps.start();
        app::RunFind(0, find, grid);
        gaps.stop();
    }
    gaps.report(state);
}

// The sort box's latitude, as the main window runs it: every row sorted anew under the wait
// window.
void BM_SortByLatitude(benchmark::State& state) {
    OpenFresh();
    const bench::Answering answers;
    bench::EventGaps gaps;
    constexpr int kLatitudeItem = 2;
    for (auto _ : state) {
        gaps.start();
        {
            const platform::WalkWindow window(QStringLiteral("Sorting the records..."),
                                              platform::WalkCancel::kNone);
            document::ChangeTri(kLatitudeItem, true);
        }
        gaps.stop();
    }
    gaps.report(state);
}

// A MapSource waypoint file of the bench's number of waypoints, made once.
const QString& WaypointFile() {
    static const QString path = [] {
        const QString file = Shared().dir.filePath(QStringLiteral("waypoints.txt"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("Grid\tLat/Lon hddd\xb0mm.mmm'\t\r\nDatum\tWGS 84\t\r\n\r\n"
                  "Header\tName\tDescription\tType\tPosition\tAltitude\tDepth\tProximity\t"
                  "Display Mode\tColor\tSymbol\tFacility\tCity\tState\tCountry\t\r\n");
        QByteArray block;
        char line[200];
        for (long i = 0; i < bench::RecordCount(); ++i) {
            const int n =
                std::snprintf(line, sizeof line,
                              "Waypoint\tW%07ld\tsite %ld\tUser Waypoint\tN50 %02ld.%03ld "
                              "E4 15.000\t\t\t\tSymbol & Name\tUnknown\tFlag, Blue\t\t\t"
                              "\tBE\t\r\n",
                              i, i, 10 + i % 40, i % 1000);
            block.append(line, n);
            if (block.size() > (1 << 20)) {
                out.write(block);
                block.clear();
            }
        }
        out.write(block);
        return file;
    }();
    return path;
}

// Argument: the step (0 the read into the window, 1 the import of every waypoint).
void BM_WaypointImport(benchmark::State& state) {
    const QString file = WaypointFile();
    const bench::Answering answers;
    bench::EventGaps gaps;
    for (auto _ : state) {
        state.PauseTiming();
        bench::FreshImportDocument(Shared().workFolder());
        if (state.range(0) == 0) {
            state.ResumeTiming();
            gaps.start();
        }
        exchange::frmImportGarmin window(file, 0, {});
        if (state.range(0) == 1) {
            state.ResumeTiming();
            gaps.start();
            window.cmdImportGarmin_Click(0);
        }
        gaps.stop();
    }
    gaps.report(state);
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

BENCHMARK(BM_Open)->Apply(Configure);
BENCHMARK(BM_Save)->Apply(Configure);
BENCHMARK(BM_SaveAs)->Apply(Configure);
BENCHMARK(BM_RecomputeNewDestination)->Apply(Configure);
BENCHMARK(BM_WaypointImport)->Apply(Configure)->DenseRange(0, 1);
BENCHMARK(BM_SnapParisGrades)->Apply(Configure);
BENCHMARK(BM_Find)->Apply(Configure);
BENCHMARK(BM_SortByLatitude)->Apply(Configure);

// Keeps the longest gap of each benchmark, in the whole command.
class Capture final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto found = run.counters.find("command_gap_ms");
            if (found != run.counters.end()) {
                double& gap = gaps[run.run_name.str()];
                gap = std::max(gap, found->second.value);
            }
        }
    }
    std::map<std::string, double> gaps;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::KeepCNumberNotation();
    benchmark::Initialize(&argc, argv);
    Capture capture;
    benchmark::RunSpecifiedBenchmarks(&capture);
    benchmark::Shutdown();
    std::printf("\n| %-40s | %16s | %7s | met |\n", "long command", "longest gap ms", "goal");
    for (const auto& [name, gap] : capture.gaps) {
        std::printf("| %-40s | %16.0f | %7.0f | %-3s |\n", name.c_str(), gap, kGapGoalMs,
                    gap <= kGapGoalMs ? "yes" : "NO");
    }
    return 0;
}
