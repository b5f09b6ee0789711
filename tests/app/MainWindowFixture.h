#pragma once

#include "../support/MenuChoice.h"
#include "../support/ScriptedPrompter.h"
#include "../support/TempSettings.h"
#include "app/Form1.h"
#include "app/Selection.h"
#include "app/Start.h"
#include "document/DataControl.h"
#include "document/DocumentState.h"
#include "document/WorkDatabase.h"
#include "geodesy/DatumTables.h"
#include "platform/ProgramSettings.h"
#include "platform/Settings.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace app_test {

// A fresh settings store, working folder and document; the real datum database. `Load` runs the
// main window's load step.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        document::ResetDocumentState();
        document::Data1().reset();
        platform::ResetProgramSettings();
        geodesy::ResetDatumState();
        platform::SetLangue(platform::kFrench);
        platform::SaveSetting("ZEB", "Datum", "DB", DOVAZOV_DATUM_DB);
        platform::SaveSetting("DOVazov", "Config", "WorkingDir", path("work"));
        ASSERT_TRUE(QDir().mkpath(path("work")));
        ASSERT_TRUE(QDir().mkpath(path("program")));
        app::ProgramFolder() = path("program");
    }
    void TearDown() override {
        form_.reset();
        document::Data1().reset();
        document::CloseWorkDatabase();
        document::ResetDocumentState();
        platform::ResetProgramSettings();
        geodesy::ResetDatumState();
        platform::SetLangue(platform::kFrench);
        app::ProgramFolder().clear();
    }

    // Runs the load step; the form's end of program only counts.
    bool Load(const QString& commandLine = {}) {
        form_ = std::make_unique<app::Form1>();
        form_->endProgram = [this] { ++ended_; };
        form_->openHelp = [this](const QString& page) { helpOpened_ = page; };
        return form_->Form_Load(commandLine);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Shows the records written into the working table in the grid, in the order of the sort in
    // force, as a read of a file does.
    void ShowWorkTable() {
        document::Data1().setRecordSource(document::Document().SqlTri);
        document::Data1().refresh();
        form_->RefreshGrid();
    }

    // A copy of a distribution fixture in the test folder.
    QString CopyFixture(const QString& fixture, const QString& name) const {
        const QString target = path(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(DOVAZOV_FIXTURES "/distribution/") + fixture, target));
        return target;
    }

    // Opens a copy of the current-layout fixture as File > Open does after its dialog, the
    // document menus and their buttons enabled with it.
    QString OpenFixture(const QString& name = QStringLiteral("bees.deg")) {
        const QString file = CopyFixture(QStringLiteral("current.deg"), name);
        EXPECT_TRUE(document::OpenDistribution(file, form_->readerHooks()));
        form_->ActiveMenus();
        return file;
    }

    // Writes a distribution file of `records` records, each at 50.5 N 4.25 E entered as degrees
    // in EUR-M: a document for the long commands.
    static bool WriteLargeDistribution(const QString& file, int records) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            return false;
        }
        out.write("<DOVAZOV 2.0>\r\nEUR-M\r\n<END>\r\nLarge\r\nGenerated\r\n"
                  " 0000 - 2011   0 - 0   0 - 0\r\nS\r\nGenerated\r\n");
        const QByteArray line = "1K+50.50000   4.25000    3    1" + QByteArray(10, ' ') +
                                "FEUR-Mdeg 50.5 4.25" + QByteArray(17, ' ') + "comment\r\n";
        constexpr int kLinesAWrite = 1000;
        for (int written = 0; written < records; written += kLinesAWrite) {
            out.write(line.repeated(std::min(kLinesAWrite, records - written)));
        }
        return out.flush();
    }

    // Loads the main window and opens a document of `records` records written by
    // WriteLargeDistribution, shown with its menus enabled: the stage of the long commands.
    void OpenLargeDocument(int records) {
        {
            testing_support::ScriptedPrompter quiet;
            ASSERT_TRUE(Load());
        }
        const QString file = path(QStringLiteral("long.deg"));
        ASSERT_TRUE(WriteLargeDistribution(file, records));
        {
            testing_support::ScriptedPrompter quiet;
            ASSERT_TRUE(document::OpenDistribution(file, form_->readerHooks()));
        }
        form_->ActiveMenus();
        form_->show();
        QCoreApplication::processEvents();
    }

    // Another run of the program saves `file` with these bytes.
    static QByteArray SaveAsAnotherRun(const QString& file) {
        const QByteArray bytes = "another run's version\r\n";
        QFile other(file);
        EXPECT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(bytes);
        return bytes;
    }

    static QByteArray FileBytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testing_support::TempSettings store_;
    QTemporaryDir dir_;
    std::unique_ptr<app::Form1> form_;
    int ended_ = 0;
    QString helpOpened_;
};

// A MapSource waypoint file of `count` waypoints over Belgium.
inline bool WriteWaypointFile(const QString& file, int count) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write("Grid\tLat/Lon hddd\xb0mm.mmm'\t\r\nDatum\tWGS 84\t\r\n\r\n"
              "Header\tName\tDescription\tType\tPosition\tAltitude\tDepth\tProximity\t"
              "Display Mode\tColor\tSymbol\tFacility\tCity\tState\tCountry\t\r\n");
    for (int i = 0; i < count; ++i) {
        out.write(QStringLiteral("Waypoint\tW%1\tsite\tUser Waypoint\tN50 %2 E4 15.000\t\t\t\t"
                                 "Symbol & Name\tUnknown\tFlag, Blue\t\t\t\tBE\t\r\n")
                      .arg(i, 7, 10, QLatin1Char('0'))
                      .arg(10 + (i % 40), 2, 10, QLatin1Char('0'))
                      .toLatin1());
    }
    return out.flush();
}

// Whether `window` is the wait window of long work, which is modal while the work takes its events
// but is no dialog for a user to answer.
inline bool IsWaitWindow(const QWidget* window) {
    return window != nullptr && window->objectName() == QLatin1String("frmMessage");
}

// The wait window of a long command while it is on screen, else null.
inline QWidget* ShownWaitWindow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto shown = std::find_if(windows.begin(), windows.end(), [](const QWidget* window) {
        return IsWaitWindow(window) && window->isVisible();
    });
    return shown == windows.end() ? nullptr : *shown;
}

// While it lives, closes every modal dialog that an event loop shows (the period dialog of New).
class DialogCloser {
public:
    DialogCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget();
                dialog != nullptr && !IsWaitWindow(dialog)) {
                dialog->close();
                ++closed;
            }
        });
        timer_.start(5);
    }
    int closed = 0;

private:
    QTimer timer_;
};

// While it lives, hands the next modal dialog that an event loop shows to `act`, once, as a user
// who fills it in and closes it.
class WhenModal {
public:
    explicit WhenModal(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget();
                dialog != nullptr && !IsWaitWindow(dialog) && !done) {
                done = true;
                act_(dialog);
            }
        });
        timer_.start(5);
    }
    bool done = false;

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

// Edit > Advanced selection, chosen from the menu, filled in with `condition` (all rows when it is
// empty) and confirmed. Another dialog, or a selection refused, fails the test and is closed
// rather than left waiting.
inline void SelectWhere(app::Form1& form, const QString& condition) {
    const WhenModal user([condition](QWidget* dialog) {
        auto* selection = qobject_cast<app::Selection*>(dialog);
        if (selection == nullptr) {
            ADD_FAILURE() << "another dialog: " << dialog->metaObject()->className();
            dialog->close();
            return;
        }
        selection->TxtSelect->clear();
        if (condition.isEmpty()) {
            QTest::mouseClick(selection->OptSelect[0], Qt::LeftButton, Qt::NoModifier,
                              QPoint(4, 4));
        } else {
            QTest::keyClicks(selection->TxtSelect, condition);
        }
        QTest::mouseClick(selection->CmdSelect[0], Qt::LeftButton);
        if (selection->isVisible()) {
            ADD_FAILURE() << "the selection was refused";
            selection->reject();
        }
    });
    testing_support::ChooseMenuCommand(form, form.MnuSelection);
    EXPECT_TRUE(user.done);
}

} // namespace app_test
