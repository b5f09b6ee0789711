// The text export and the database exports of a document of a million records as commands, after
// their options dialog: the save dialog answered, the file written, and the longest time the
// windows went without their events, in the walk over the records and in the whole command. A
// Paradox 3.x table holds fewer records than a million of every column: the Paradox export is run
// on the records it holds, and its refusal of the whole document is timed apart, as the command
// meets it. DOVAZOV_BENCH_RECORDS sets another number of records.
#include "common/AppError.h"
#include "document/DataControl.h"
#include "document/RecordSet.h"
#include "document/WorkDatabase.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportTable.h"
#include "support/Answering.h"
#include "support/DocumentBenchData.h"
#include "support/EventGaps.h"
#include "support/ParadoxRows.h"

#include <benchmark/benchmark.h>

namespace {

using bench::OpenFresh;
using bench::Report;
using bench::Shared;
using exchange::ExportTarget;

const QString kMemo = QStringLiteral("Bench / A million records");

const char* const kTableFiles[] = {"gaps.sqlite", "gaps.dbf", "gaps4.dbf", "gaps.db", "gaps.xlsx"};

// The export of `records` to `target` as its menu command runs it, `runs` times. False when the
// command ended with an error.
bool RunExports(benchmark::State& state, ExportTarget target, const document::RecordSet& records) {
    const QString out = Shared().dir.filePath(kTableFiles[static_cast<int>(target)]);
    const bench::Answering answers(out);
    bench::EventGaps gaps;
    bool refused = false;
    for (auto _ : state) {
        gaps.start();
        try {
            exchange::ExportDatabase(target, records, {}, kMemo);
        } catch (const common::AppError&) {
            refused = true;
        }
        gaps.stop();
    }
    gaps.report(state);
    Report(state);
    state.counters["records"] = static_cast<double>(records.recordCount());
    return !refused;
}

// The text export separated by commas, on every record: its file flushed and put in place last.
void BM_TextExportCommand(benchmark::State& state) {
    OpenFresh();
    const QString out = Shared().dir.filePath(QStringLiteral("gaps.txt"));
    const bench::Answering answers(out);
    bench::EventGaps gaps;
    for (auto _ : state) {
        gaps.start();
        exchange::ExportText(1, document::Data1().recordset(), {});
        gaps.stop();
    }
    gaps.report(state);
    Report(state);
}

// SQLite, FoxPro, dBASE IV and Excel, on every record.
void BM_DatabaseExportCommand(benchmark::State& state) {
    OpenFresh();
    if (!RunExports(state, static_cast<ExportTarget>(state.range(0)),
                    document::Data1().recordset())) {
        state.SkipWithError("the export was refused");
    }
}

using bench::ParadoxRows;

void BM_ParadoxExportCommand(benchmark::State& state) {
    OpenFresh();
    if (!RunExports(state, ExportTarget::Paradox, ParadoxRows())) {
        state.SkipWithError("the export was refused");
    }
}

// The whole document to Paradox: refused, the sooner the better.
void BM_ParadoxRefusalCommand(benchmark::State& state) {
    OpenFresh();
    if (RunExports(state, ExportTarget::Paradox, document::Data1().recordset()) &&
        bench::RecordCount() > exchange::ParadoxRowLimit(exchange::TableColumns({}))) {
        state.SkipWithError("the export was not refused");
    }
}

void Configure(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
    b->ReportAggregatesOnly(false);
}

BENCHMARK(BM_TextExportCommand)->Apply(Configure);
// SQLite, FoxPro, dBASE IV, Excel.
BENCHMARK(BM_DatabaseExportCommand)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Apply(Configure);
BENCHMARK(BM_ParadoxExportCommand)->Apply(Configure);
BENCHMARK(BM_ParadoxRefusalCommand)->Apply(Configure);

} // namespace

BENCHMARK_MAIN();
