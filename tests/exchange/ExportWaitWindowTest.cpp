// The database exports run from their menu keep the windows alive: the wait window with the file
// and its Cancel, the progress bar moving, a click made meanwhile dropped; the Cancel leaves the
// target as it was. A Paradox export of more records than a table holds is refused before the
// file is asked for.

#include "../app/MainWindowFixture.h"
#include "../support/CancellingFeedback.h"
#include "../support/EventsFeedback.h"
#include "../support/HangGuard.h"
#include "../support/MenuChoice.h"
#include "ExportFixture.h"
#include "ExportReaders.h"
#include "app/frmMessage.h"
#include "common/AppError.h"
#include "document/DistributionReader.h"
#include "exchange/ExportCommands.h"
#include "exchange/ExportTable.h"
#include "exchange/OptionsExport.h"
#include "platform/FinishWithEvents.h"

#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace export_test {
namespace {

using exchange::ExportTarget;
using testing_support::AnswerWith;
using testing_support::SaveAs;
using testing_support::ScriptedPrompter;

// Records enough for ten steps of the progress bar over several blocks of rows.
constexpr int kRecords = 30000;

struct TableEntry {
    const char* label;
    ExportTarget target;
    const char* file;
    QStringList companions; // the other files the export writes beside the table
};
const TableEntry kEntries[] = {
    {"SQLite", ExportTarget::Sqlite, "long.sqlite", {}},
    {"FoxPro", ExportTarget::FoxPro, "fox.dbf", {"fox.fpt"}},
    {"dBASE", ExportTarget::DBase, "dbase.dbf", {"dbase.dbt"}},
    {"Paradox", ExportTarget::Paradox, "long.db", {}},
    {"Excel", ExportTarget::Excel, "long.xlsx", {}},
};

// The wait window while it is on screen, else null.
app::frmMessage* ShownWaitWindow() {
    return qobject_cast<app::frmMessage*>(app_test::ShownWaitWindow());
}

// What the user sees while an export runs: the texts the wait window paints and the values the
// progress bar paints while that window is up. `whileWaiting` runs once, at the first tick of a
// timer of the windows' thread that finds the wait window up: what the user does meanwhile.
class ExportWatch final : public QObject {
public:
    ExportWatch(QProgressBar* bar, std::function<void(app::frmMessage&)> whileWaiting)
        : bar_(bar), whileWaiting_(std::move(whileWaiting)) {
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (app::frmMessage* wait = ShownWaitWindow(); wait && !acted) {
                acted = true;
                whileWaiting_(*wait);
            }
        });
        timer_.start(1);
    }
    ~ExportWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    ExportWatch(const ExportWatch&) = delete;
    ExportWatch& operator=(const ExportWatch&) = delete;

    // Bar values strictly between the start and the end.
    int stepsBetween() const {
        return static_cast<int>(std::count_if(barValues.begin(), barValues.end(),
                                              [](int v) { return v > 0 && v < 100; }));
    }

    QStringList waitTexts;
    std::set<int> barValues;
    bool acted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && ShownWaitWindow() != nullptr) {
            if (watched->objectName() == QLatin1String("lblMsg")) {
                waitTexts << static_cast<QLabel*>(watched)->text();
            } else if (watched == bar_) {
                barValues.insert(bar_->value());
            }
        }
        return false;
    }

private:
    QProgressBar* bar_;
    std::function<void(app::frmMessage&)> whileWaiting_;
    QTimer timer_;
};

class ExportWaitWindowTest : public app_test::MainWindowTest {
protected:
    // Chooses the export of `entry` from the menus, its options confirmed as they are.
    void ChooseExport(const TableEntry& entry) {
        const app_test::WhenModal options([](QWidget* dialog) {
            auto* exportOptions = dynamic_cast<exchange::OptionsExport*>(dialog);
            ASSERT_NE(exportOptions, nullptr) << dialog->metaObject()->className();
            QTest::mouseClick(exportOptions->ButOk, Qt::LeftButton);
        });
        testing_support::ChooseMenuCommand(*form_, form_->MnuExpDB[static_cast<int>(entry.target)]);
        EXPECT_TRUE(options.done);
    }

    // The files of the export folder.
    QStringList exportFiles() const {
        return QDir(path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
    }
    QString out(const QString& name) const { return path(QStringLiteral("out/") + name); }
};

// Each database export shows the wait window with its file while the progress bar moves, and a
// click on the menu bar meanwhile opens no menu, then or once the export has ended.
TEST_F(ExportWaitWindowTest, EachDatabaseExportShowsItsProgressAndDropsAClick) {
    OpenLargeDocument(kRecords);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    for (const TableEntry& entry : kEntries) {
        SCOPED_TRACE(entry.label);
        const QString file = out(QString::fromLatin1(entry.file));
        ScriptedPrompter prompter;
        prompter.expect(SaveAs(file));
        app::Form1& form = *form_;
        ExportWatch watch(form.ProgressBar1, [&form](app::frmMessage&) {
            QMenuBar* bar = form.menuBar();
            const QPoint title = bar->actionGeometry(form.MnuEdition->menuAction()).center();
            QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&form, title));
        });
        ChooseExport(entry);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompter.pending(), 0U);
        EXPECT_TRUE(watch.acted) << "no wait window";
        EXPECT_TRUE(std::any_of(watch.waitTexts.begin(), watch.waitTexts.end(),
                                [&file](const QString& text) { return text.contains(file); }))
            << watch.waitTexts.join(QLatin1Char('|')).toStdString();
        EXPECT_GE(watch.stepsBetween(), 2) << "the progress bar did not move";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(ShownWaitWindow(), nullptr);
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
}

// The wait window's Cancel stops each export with its target as it was: a file of that name (and
// the memo file beside a table) untouched when the user had said to replace it, no file at all
// when there was none, and nothing else left in the folder.
TEST_F(ExportWaitWindowTest, TheCancelOfEachExportLeavesItsTargetAsItWas) {
    OpenLargeDocument(kRecords);
    for (const bool existing : {true, false}) {
        for (const TableEntry& entry : kEntries) {
            SCOPED_TRACE(std::string(entry.label) + (existing ? " over a file" : " new"));
            ASSERT_TRUE(QDir(path(QStringLiteral("out"))).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
            const QStringList names =
                QStringList{QString::fromLatin1(entry.file)} + entry.companions;
            if (existing) {
                for (const QString& name : names) {
                    QFile old(out(name));
                    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                    old.write("old " + name.toUtf8());
                }
            }
            ScriptedPrompter prompter;
            prompter.expect(SaveAs(out(names.front())));
            if (existing) {
                prompter.expect(AnswerWith(platform::Answer::Yes)); // replace it
            }
            ExportWatch watch(form_->ProgressBar1, [](app::frmMessage& wait) {
                QTest::mouseClick(wait.cmdCancel(), Qt::LeftButton);
            });
            ChooseExport(entry);
            QCoreApplication::processEvents();
            EXPECT_EQ(prompter.pending(), 0U);
            EXPECT_TRUE(watch.acted) << "no wait window";
            EXPECT_TRUE(prompter.messages().size() == (existing ? 1U : 0U));
            EXPECT_EQ(exportFiles(), existing ? names : QStringList());
            if (existing) {
                for (const QString& name : names) {
                    EXPECT_EQ(FileBytes(out(name)), "old " + name.toUtf8()) << name.toStdString();
                }
            }
        }
    }
}

// A Paradox 3.x table holds 524,280 records of every column, a worksheet 1,048,575 below its
// header: a document of more is refused with the message naming the record beyond, before the
// file is asked for.
TEST_F(ExportWaitWindowTest, AnExportBeyondTheRecordsATargetHoldsIsRefusedBeforeTheFileIsAsked) {
    {
        ScriptedPrompter quiet;
        ASSERT_TRUE(Load());
    }
    const std::int64_t paradox = exchange::ParadoxRowLimit(exchange::TableColumns({}));
    ASSERT_EQ(paradox, 524280);
    constexpr std::int64_t kSheet = 1048575;
    SQLite::Database& db = document::WorkDb();
    SQLite::Transaction adding(db);
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO DOVAZOV (PERIOD, LATITUDE, LONGITUDE, N1, "
                           "N2, DATUM, ORIGINAL, DATE, COMMENT) SELECT 1, 50.5, 4.25, 3, 1, "
                           "'EUR-M', 'deg 50.5 4.25', '2001', 'c' FROM n")
                .arg(kSheet + 1)
                .toStdString());
    adding.commit();
    const document::RecordSet records = document::RecordSet::open(db, QStringLiteral("DOVAZOV"));
    const struct {
        ExportTarget target;
        std::int64_t limit;
        QString holds;
    } cases[] = {
        {ExportTarget::Paradox, paradox,
         QStringLiteral("a Paradox 3.x table of these columns holds at most %1 records")
             .arg(paradox)},
        {ExportTarget::Excel, kSheet,
         QStringLiteral("a worksheet holds at most %1 records").arg(kSheet)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holds.toStdString());
        ScriptedPrompter prompter; // asked nothing
        try {
            exchange::ExportDatabase(c.target, records, {}, QStringLiteral("t / c"));
            ADD_FAILURE() << "not refused";
        } catch (const common::AppError& e) {
            EXPECT_EQ(e.number(), 3163);
            EXPECT_EQ(e.description(),
                      QStringLiteral("Record %1, column \"Period\": %2. Nothing was written.")
                          .arg(c.limit + 1)
                          .arg(c.holds)
                          .toStdString());
        }
        EXPECT_TRUE(prompter.fileDialogs().empty());
    }
}

} // namespace
} // namespace export_test

namespace export_test {
namespace {

// The copy of the SQLite export into place stops when its caller's Cancel says so: the file it
// was to replace keeps its bytes and no other file stays beside it; else the copy replaces it.
TEST(ExportCopyIntoPlace, ACopyStoppedAfterAPieceLeavesTheTargetAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("made.sqlite"));
    const QString target = dir.filePath(QStringLiteral("out/table.sqlite"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    const QByteArray made(3 << 20, 'm'); // three pieces
    for (const auto& [file, bytes] :
         {std::pair{source, made}, std::pair{target, QByteArray("old")}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const auto targetBytes = [&target] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    std::vector<double> shares;
    EXPECT_FALSE(exchange::ReplaceFromFile(source, target, [&shares](double share) {
        shares.push_back(share);
        return shares.size() < 2;
    }));
    EXPECT_EQ(shares, (std::vector<double>{1.0 / 3, 2.0 / 3}));
    EXPECT_EQ(targetBytes(), "old");
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{"table.sqlite"});

    EXPECT_TRUE(exchange::ReplaceFromFile(source, target, [](double) { return true; }));
    EXPECT_EQ(targetBytes(), made);
}

// The tables whose header counts the records take the list's count without a walk: rows deleted
// after the list was made are left out, and the table read back holds the rows there, in order.
class ExportRowsGoneTest : public ExportTest {};

TEST_F(ExportRowsGoneTest, EveryTargetHoldsTheListedRowsThatAreThere) {
    for (int i = 0; i < 9; ++i) {
        Add({i, 50.5F, 4.25F, i, -i, "F", "BEL72", "lmb 1 2", "",
             QStringLiteral("site %1").arg(i)});
    }
    const document::RecordSet shown =
        Shown(QStringLiteral("SELECT * FROM DOVAZOV ORDER BY Counter"));
    document::WorkDb().exec("DELETE FROM DOVAZOV WHERE Counter IN (2, 5, 9)");
    const struct {
        const char* label;
        ExportTarget target;
        const char* file;
        ReadTable (*read)(const QString&);
    } targets[] = {
        {"SQLite", ExportTarget::Sqlite, "gone.sqlite", ReadSqlite},
        {"FoxPro", ExportTarget::FoxPro, "gone.dbf", ReadDbf},
        {"dBASE", ExportTarget::DBase, "gone4.dbf", ReadDbf},
        {"Paradox", ExportTarget::Paradox, "gone.db", ReadParadox},
        {"Excel", ExportTarget::Excel, "gone.xlsx", ReadXlsx},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.label);
        const QString file = path(QString::fromLatin1(t.file));
        ASSERT_TRUE(exchange::WriteTableExport(t.target, file, shown, {}, "t / c"));
        const ReadTable table = t.read(file);
        QStringList comments;
        for (const std::vector<QVariant>& row : table.rows) {
            comments << row[9].toString();
        }
        EXPECT_EQ(comments,
                  (QStringList{"site 0", "site 2", "site 3", "site 5", "site 6", "site 7"}));
    }
}

// The files of an export are put in place while the windows take their events: a finish that
// waits for an event of the windows' thread ends only because they run. What it raises comes back.
TEST(ExportFinishTest, TheWindowsTakeTheirEventsWhileTheFilesArePutInPlace) {
    const testing_support::EventsFeedback feedback;
    std::atomic<bool> handled{false};
    QTimer::singleShot(0, [&handled] { handled = true; });
    {
        const testing_support::HangGuard guard("a finish that waits for the windows' events");
        EXPECT_TRUE(platform::FinishWithEvents([&handled] {
            while (!handled) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }));
    }
    EXPECT_TRUE(handled);
    EXPECT_THROW(static_cast<void>(platform::FinishWithEvents([] {
                     throw platform::FileWriteError(QStringLiteral("No space left on device"),
                                                    QStringLiteral("t.dbf"));
                 })),
                 platform::FileWriteError);
}

// A Cancel pressed since the walk last looked still stops the export before its files go in
// place.
TEST(ExportFinishTest, ACancelPressedBeforeTheFinishRunsNothing) {
    const testing_support::CancellingFeedback cancelling;
    bool ran = false;
    EXPECT_FALSE(platform::FinishWithEvents([&ran] { ran = true; }));
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace export_test
