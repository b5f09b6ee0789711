// A name search in the default gazetteer (about 135,000 GeoNames places, built beside the
// program), from the click on a search button to the first screen of the list painted: the
// exact search, prefix searches of a few hits, of a few thousand, and of a blank prefix, which
// lists every place. Goal: under 20 ms each. The first search of a run, whose window opens the
// database and reads its index in another thread when it shows: clicked as soon as the window
// shows (the part of the index the text begins is read apart), and clicked after the name is
// typed a letter at a time (goal: under 20 ms each); then its parts alone, the part of the index
// a text begins among them. Beside them, for information: a header click that sorts every place
// by name; and letters typed in the list of every place that match no name, which read each row.
#include "gazetteer/GazetteerSource.h"
#include "gazetteer/PlaceIndex.h"
#include "gazetteer/PlaceQuery.h"
#include "gazetteer/frmGeoQuery.h"
#include "platform/ProgramSettings.h"
#include "support/OffscreenMain.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalMs = 20.0;
// The time between two letters typed by a quick typist.
constexpr int kKeyIntervalMs = 120;
const QString kBlankPrefix = QStringLiteral(" ");

void DefaultGazetteer() {
    platform::ProgramSettings& s = platform::Settings();
    s.File = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zebgazet.mdb"));
    s.DbType.clear();
    s.Table = QStringLiteral("ZEBGazet_Decoding");
    s.ResearchField = QStringLiteral("Sort_Name");
    s.Sort = 0;
    s.FullNameField = QStringLiteral("Full_Name");
    s.LatitudeField = QStringLiteral("Latitude");
    s.LongitudeField = QStringLiteral("Longitude");
    s.CoordinatesType = 1;
    s.FipsField = QStringLiteral("FIPS_QOV");
    s.FeatureField = QStringLiteral("Feature_Desig_Code");
    s.CountryName = QStringLiteral("Country_Name");
    s.ProvinceName = QStringLiteral("Province_Name");
    s.Silence = 1;
}

enum class Gazetteer { SetUp, None };

// The search window on screen, as the user sees it. Without a gazetteer set up, it starts no
// reading when it shows.
struct ShownWindow {
    explicit ShownWindow(Gazetteer gazetteer = Gazetteer::SetUp) {
        DefaultGazetteer();
        if (gazetteer == Gazetteer::None) {
            platform::Settings().File.clear();
        }
        window.show();
        QCoreApplication::processEvents();
    }
    int rows() const { return window.ListView1->model()->rowCount(); }
    // Paints the list as the screen shows it: after what a search leaves to the event loop.
    void paint() {
        QCoreApplication::processEvents();
        const QPixmap screen = window.ListView1->grab();
        benchmark::DoNotOptimize(screen.cacheKey());
    }
    gazetteer::frmGeoQuery window{gazetteer::GazetteerHost{}};
};

void Search(benchmark::State& state, const QString& text, int button) {
    ShownWindow shown;
    shown.window.txt->setText(text);
    shown.window.cmd_Click(button); // opens the database once, as the first search of a run does
    if (shown.rows() == 0) {
        state.SkipWithError("no hit: is zebgazet.mdb built beside the benchmark?");
        return;
    }
    for (auto _ : state) {
        shown.window.cmd_Click(button);
        shown.paint();
    }
    state.counters["hits"] = shown.rows();
    state.counters["goal_ms"] = kGoalMs;
}

void BM_ExactSearch(benchmark::State& state) {
    Search(state, QStringLiteral("Zonhoven"), 0);
}
void BM_PrefixSearchFewHits(benchmark::State& state) {
    Search(state, QStringLiteral("lyon"), 1);
}
void BM_PrefixSearchThousands(benchmark::State& state) {
    Search(state, QStringLiteral("san"), 1);
}
void BM_PrefixSearchBlankListsEveryPlace(benchmark::State& state) {
    Search(state, kBlankPrefix, 1);
}

// The first search of a run clicked the instant its window shows, while the index is read: from
// the click to the first screen painted (goal: under 20 ms), for a prefix of a few thousand
// places and for one letter, which begins about one place in eight.
void BM_FirstSearchOfARun(benchmark::State& state, const char* typed) {
    {
        // The program has shown windows before this one: what the first window of a process
        // loads once is not part of the search.
        ShownWindow earlier(Gazetteer::None);
        earlier.paint();
    }
    int rows = 0;
    for (auto _ : state) {
        ShownWindow shown;
        shown.window.txt->setText(QString::fromUtf8(typed));
        const Clock::time_point click = Clock::now();
        QTest::mouseClick(shown.window.cmd[1], Qt::LeftButton);
        shown.paint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - click).count());
        rows = shown.rows();
    }
    state.counters["hits"] = rows;
    state.counters["goal_ms"] = kGoalMs;
}

// The first search of a run as a user makes it: the window opened and shown (open_ms, for
// information), "san" typed into the field a letter at a time, and the search button clicked;
// the time is from the click to the first screen painted. The gazetteer is opened and its index
// read while the letters are typed.
void BM_FirstSearchAfterTyping(benchmark::State& state) {
    const auto milliseconds = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    double openMs = 0.0;
    int rows = 0;
    for (auto _ : state) {
        const Clock::time_point opening = Clock::now();
        ShownWindow shown;
        openMs += milliseconds(Clock::now() - opening);
        QTest::keyClicks(shown.window.txt, QStringLiteral("san"), Qt::NoModifier, kKeyIntervalMs);
        const Clock::time_point click = Clock::now();
        QTest::mouseClick(shown.window.cmd[1], Qt::LeftButton);
        shown.paint();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - click).count());
        rows = shown.rows();
    }
    state.counters["hits"] = rows;
    state.counters["goal_ms"] = kGoalMs;
    state.counters["open_ms"] = openMs / static_cast<double>(state.iterations());
    state.counters["key_interval_ms"] = kKeyIntervalMs;
}

// The parts of the first search, each alone: the window opened and shown; the gazetteer opened
// and its columns found; the gazetteer opened and the index of its search field read, in key
// order (0) and in FIPS order (1).
void BM_FirstSearchPartOpenWindow(benchmark::State& state) {
    // The window alone, without the reading the parts below time.
    for (auto _ : state) {
        ShownWindow shown(Gazetteer::None);
        benchmark::DoNotOptimize(shown.rows());
    }
}

void BM_FirstSearchPartOpenGazetteer(benchmark::State& state) {
    DefaultGazetteer();
    const platform::ProgramSettings& mapping = platform::Settings();
    for (auto _ : state) {
        gazetteer::GazetteerSource source(mapping.File, mapping.DbType);
        benchmark::DoNotOptimize(gazetteer::ResolveColumns(source, mapping).table.size());
    }
}

void BM_FirstSearchPartBuildIndex(benchmark::State& state) {
    DefaultGazetteer();
    platform::ProgramSettings& mapping = platform::Settings();
    mapping.Sort = static_cast<int>(state.range(0));
    std::size_t size = 0;
    for (auto _ : state) {
        gazetteer::GazetteerSource source(mapping.File, mapping.DbType);
        const gazetteer::PlaceIndex index(source.database(),
                                          gazetteer::ResolveColumns(source, mapping));
        size = index.size();
    }
    mapping.Sort = 0;
    state.counters["places"] = static_cast<double>(size);
}

// The part of the index a text begins, read apart along the search field's case-free index while
// the whole is read: for a prefix of a few thousand places and for one letter.
void BM_FirstSearchPartNarrowedIndex(benchmark::State& state, const char* typed) {
    DefaultGazetteer();
    const platform::ProgramSettings& mapping = platform::Settings();
    gazetteer::GazetteerSource source(mapping.File, mapping.DbType);
    const gazetteer::PlaceColumns columns = gazetteer::ResolveColumns(source, mapping);
    const QString key = gazetteer::SearchKey(QString::fromUtf8(typed), columns.table);
    std::size_t hits = 0;
    for (auto _ : state) {
        const std::optional<gazetteer::PlaceIndex> part =
            gazetteer::PlaceIndex::Narrowed(source.database(), columns, key);
        hits = part ? part->find(key, false).ids.size() : 0;
    }
    state.counters["hits"] = static_cast<double>(hits);
}

void BM_HeaderClickSortsEveryPlace(benchmark::State& state) {
    ShownWindow shown;
    shown.window.txt->setText(kBlankPrefix);
    shown.window.cmd_Click(1);
    for (auto _ : state) {
        shown.window.ListView1_ColumnClick(0);
        shown.paint();
    }
    state.counters["hits"] = shown.rows();
}

void BM_TypeAheadInTheList(benchmark::State& state) {
    ShownWindow shown;
    shown.window.txt->setText(kBlankPrefix);
    shown.window.cmd_Click(1);
    for (auto _ : state) {
        shown.window.ListView1->setCurrentIndex(shown.window.ListView1->model()->index(0, 0));
        shown.window.ListView1->keyboardSearch(QStringLiteral("zz"));
        shown.paint();
    }
    state.counters["row"] = shown.window.ListView1->currentIndex().row();
}
BENCHMARK(BM_TypeAheadInTheList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(BM_ExactSearch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrefixSearchFewHits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrefixSearchThousands)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrefixSearchBlankListsEveryPlace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstSearchOfARun, san, "san")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstSearchOfARun, s, "s")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK(BM_FirstSearchAfterTyping)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_FirstSearchPartOpenWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstSearchPartOpenGazetteer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstSearchPartBuildIndex)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstSearchPartNarrowedIndex, san, "san")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FirstSearchPartNarrowedIndex, s, "s")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_HeaderClickSortsEveryPlace)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksOffscreen(argc, argv);
}
