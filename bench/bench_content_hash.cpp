// The hash a save keeps of the content it writes or reads, where the file's time cannot tell a
// rewrite of the same size: its cost per byte, fed in the pieces the writer and the reader use
// (64 KiB) and in small ones (a record line of about 100 bytes).
#include "platform/ContentHash.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

namespace {

void BM_ContentHash(benchmark::State& state) {
    QByteArray bytes(64 << 20, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31 % 251);
    }
    const qsizetype piece = state.range(0);
    for (auto _ : state) {
        platform::ContentHash hash;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            hash.add(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)));
        }
        benchmark::DoNotOptimize(hash.value());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(BM_ContentHash)->Arg(100)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
