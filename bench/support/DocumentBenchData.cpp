/*
 * Builds the data the document benchmarks share: settings in a temporary folder, a prompter that
 * answers every question, the datum database from beside the executable, then a generated
 * distribution file and a matching CSV of RecordCount() records. Shared() builds that Data on its
 * first call, so every benchmark in the process reads the same files. OpenFresh and
 * TimeOpenDistributionFile clear the document and make the working database anew before each
 * ChargeDeg of that file. TimeSqliteShellImport times the sqlite3 shell loading the CSV into the
 * same table, for comparison.
 */
#include "DocumentBenchData.h"

#include "document/DataControl.h"
#include "document/DatumDatabase.h"
#include "document/DistributionReader.h"
#include "document/DistributionWriter.h"
#include "document/DocumentState.h"
#include "document/Recompute.h"
#include "document/WorkDatabase.h"
#include "fuzz/support/AnsweringPrompter.h"
#include "geodesy/DatumTables.h"
#include "platform/ProgramSettings.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>

namespace bench {

namespace {

fuzzsupport::AnsweringPrompter& Prompter() {
    static fuzzsupport::AnsweringPrompter prompter;
    return prompter;
}

} // namespace

// Unset, the count is a million; atol gives 0 for text that is no number, and Generate then writes
// no records.
long RecordCount() {
    const char* text = std::getenv("DOVAZOV_BENCH_RECORDS");
    return text != nullptr ? std::atol(text) : 1000000L;
}

// On Linux ru_maxrss counts kilobytes, so dividing by 1024 gives MiB; Report passes RUSAGE_SELF.
double MaxRssMb(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The order matters: settings go to the temporary folder before any is written, and the datum
// database path is saved before LoadDatums runs; a load that fails ends the process with status 1.
Data::Data() {
    platform::SetSettingsFolder(dir.filePath("settings"));
    platform::SetPrompter(&Prompter());
    platform::Settings().Silence = 1;
    platform::Settings().Separator = QStringLiteral(",");
    // The program's folder comes from /proc/self/exe, so DATUM.MDB must sit beside the benchmark
    // binary.
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    platform::SaveSetting("ZEB", "Datum", "DB",
                          QString::fromStdString((program / "DATUM.MDB").string()));
    if (document::LoadDatums({}) != document::DatumLoad::Loaded) {
        std::fprintf(stderr, "the datum database beside the program could not be read\n");
        std::exit(1);
    }
    geodesy::SetDefaultDatumIndexes();
    Generate();
}

// Records spread over Europe in a few hundred positions (so that grouping joins some), with
// dates, counts, two free-field values and a comment, entered in WGS84 degrees.
void Data::Generate() {
    std::FILE* deg = std::fopen(degPath().toLocal8Bit().constData(), "wb");
    std::FILE* csv = std::fopen(csvPath().toLocal8Bit().constData(), "wb");
    std::fputs("<DOVAZOV 2.0>\r\nEUR-M\r\n/\r\nHAB,Habitat,3\r\nALT,Altitude,5\r\n<END>\r\n"
               "Bench\r\nA million records\r\n 0000 - 1989   1990 - 2011   0 - 0\r\n"
               "NIND1=000001 OCC1=000001 CAR1=000001 NIND2=000001 OCC2=000001 CAR2=000001 "
               "NIND3=000001 OCC3=000001 CAR3=000001\r\nA million records\r\n",
               deg);
    // A fixed seed writes the same records on every run.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> cell(0, 399);
    std::uniform_int_distribution<int> small(0, 99);
    const long n = RecordCount();
    for (long i = 1; i <= n; ++i) {
        const int c = cell(random);
        // c picks one of 400 cells on a 20 by 20 grid of quarter degrees: c = 47 gives latitude 45
        // + 2 × 0.25 + 0.12345 = 45.62345, longitude 2 + 7 × 0.25 + 0.54321 = 4.29321, and period
        // 1 + 47 % 2 = 2.
        const double lat = 45.0 + (c / 20) * 0.25 + 0.123450;
        const double lon = 2.0 + (c % 20) * 0.25 + 0.543210;
        const int period = 1 + c % 2;
        const int n1 = small(random) % 10;
        const int n2 = small(random) / 10;
        char date[16];
        std::snprintf(date, sizeof date, "%04d/%02d/%02d", 1980 + small(random) % 30,
                      1 + small(random) % 12, 1 + small(random) % 28);
        // A blank sex goes to the CSV as an empty field.
        const char sex = "MF "[small(random) % 3];
        char original[32];
        std::snprintf(original, sizeof original, "deg %.5f %.5f", lat, lon);
        char comment[64];
        std::snprintf(comment, sizeof comment, "prairie/%d/observation %ld", 100 + c, i);
        // The distribution line is fixed width, while the CSV line leads with the record's number
        // i as its first column.
        std::fprintf(deg, "%dK%+9.5f%10.5f%5d%5d%-10s%c%-5s%-24s%s\r\n", period, lat, lon, n1, n2,
                     date, sex, "WGS84", original, comment);
        std::fprintf(csv, "%ld,%d,%.5f,%.5f,%d,%d,%s,WGS84,%s,%s,%s\n", i, period, lat, lon, n1, n2,
                     sex == ' ' ? "" : std::string(1, sex).c_str(), original, date, comment);
    }
    std::fclose(deg);
    std::fclose(csv);
}

// Built once, on the first call; the temporary folder it holds lasts as long as the process.
Data& Shared() {
    static Data data;
    return data;
}

// A fresh working database holding the opened file, Data1 on its sort query.
void OpenFresh() {
    Data& data = Shared();
    QDir().mkpath(data.workFolder());
    // Data1 and the document state are cleared before the working database is made anew, so each
    // benchmark starts from the file alone.
    document::Data1().reset();
    document::ResetDocumentState();
    document::CreateWorkDatabase(data.workFolder());
    if (!document::ChargeDeg(data.degPath(), document::kOpenMode)) {
        std::fprintf(stderr, "the bench file could not be read\n");
        std::exit(1);
    }
}

void Report(benchmark::State& state) {
    state.counters["records"] = static_cast<double>(RecordCount());
    state.counters["maxrss_MB"] = MaxRssMb(RUSAGE_SELF);
}

// Only ChargeDeg is timed; the reset runs with timing paused, and a failed read skips the
// benchmark instead of ending the process.
void TimeOpenDistributionFile(benchmark::State& state) {
    Data& data = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(data.workFolder());
        document::Data1().reset();
        document::ResetDocumentState();
        document::CreateWorkDatabase(data.workFolder());
        state.ResumeTiming();
        if (!document::ChargeDeg(data.degPath(), document::kOpenMode)) {
            state.SkipWithError("the file could not be read");
        }
    }
}

// The script is written once; each run deletes the database first, so .import fills a new one, and
// the time includes starting the sqlite3 process.
void TimeSqliteShellImport(benchmark::State& state, const QString& csvPath, const QString& dbPath,
                           const QByteArray& prelude) {
    const QString script = dbPath + QStringLiteral(".sql");
    {
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write(prelude);
        file.write(document::kCreateWorkTableSql);
        file.write(";\n");
        file.write(document::kCreatePeriodIndexSql);
        file.write(";\n");
        file.write(".import --csv " + csvPath.toLocal8Bit() + " DOVAZOV\n");
    }
    const std::string command =
        "sqlite3 '" + dbPath.toStdString() + "' < '" + script.toStdString() + "' > /dev/null";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(dbPath);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sqlite3 failed");
        }
    }
}

} // namespace bench
