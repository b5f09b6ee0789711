/*
 * Starts the program. StartProgram first takes a per-user lock file, which refuses a second copy,
 * and reports a folder that cannot hold the lock. Only then does it show the frameless Start
 * screen and load the main window while that screen is up. The start screen's Form_Load sets the
 * shared ProgramFolder, a function-local static, before Form1 loads. The same unit builds the
 * version and credit texts and strips the "/BTMG" switch from the joined command line to find the
 * document path.
 */
#include "app/Start.h"

#include "app/Form1.h"
#include "app/frmEastern.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace app {

namespace {

// The start screen's picture: a small globe with its graticule.
QPixmap GlobePicture() {
    // A 96-pixel square with a transparent background. The globe is an 88-pixel circle at offset
    // 4, so its centre is at (48, 48).
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2E, 0x6F, 0xA8));
    painter.setPen(QPen(QColor(0x1B, 0x3F, 0x60), 2));
    painter.drawEllipse(QRectF(4, 4, 88, 88));
    painter.setPen(QPen(QColor(0xDD, 0xEE, 0xFF), 1));
    painter.setBrush(Qt::NoBrush);
    // The meridians are full-height ellipses centred on x = 48. For example, width 56 spans x 20
    // to 76.
    for (const double width : {88.0, 56.0, 24.0}) {
        painter.drawEllipse(QRectF(48 - width / 2, 4, width, 88));
    }
    // Three parallels: one through the centre (y = 48) and two 22 pixels above and below it.
    for (const double y : {26.0, 48.0, 70.0}) {
        painter.drawLine(QPointF(8, y), QPointF(88, y));
    }
    painter.setBrush(QColor(0xE0, 0x40, 0x30));
    painter.setPen(Qt::NoPen);
    // Three red dots of radius 4 are drawn with no outline.
    for (const QPointF& point : {QPointF(40, 36), QPointF(58, 52), QPointF(33, 62)}) {
        painter.drawEllipse(point, 4, 4);
    }
    return picture;
}

// Why the lock file `lockPath` could not be made, naming its folder: the start cannot go on.
QString LockFolderText(const QString& lockPath, QLockFile::LockError error) {
    // The folder is the lock path's absolute parent.
    const QString folder = QFileInfo(lockPath).absolutePath();
    const QStorageInfo storage(folder);
    // A permission error names the folder as not writable. Otherwise the folder is called full
    // only when its storage is valid and reports no free bytes. When neither can be shown, both
    // causes are named.
    const QString what = error == QLockFile::PermissionError
                             ? QStringLiteral("cannot be written to")
                         : storage.isValid() && storage.bytesAvailable() <= 0
                             ? QStringLiteral("is full")
                             : QStringLiteral("is full or cannot be written to");
    return QStringLiteral("DOVazov cannot start: the folder \"%1\" %2, so the lock file \"%3\" "
                          "that keeps a second copy from starting cannot be made.")
        .arg(QDir::toNativeSeparators(folder), what, QDir::toNativeSeparators(lockPath));
}

// The screen's text: carriage returns break lines on screen too.
QString ScreenText(const QString& text) {
    // The input is copied first, so the caller's string is left unchanged.
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// One string serves the whole run. It stays empty until Start::Form_Load sets it.
QString& ProgramFolder() {
    static QString folder;
    return folder;
}

// Same pattern as ProgramFolder; nothing in this unit assigns it.
QString& AppPath() {
    static QString folder;
    return folder;
}

// For example, VersionText(2, 0, 0) gives "version 2.0.0", a carriage return, then the fixed date
// text.
QString VersionText(int major, int minor, int revision) {
    return QStringLiteral("version ") + QString::number(major) + QLatin1Char('.') +
           QString::number(minor) + QLatin1Char('.') + QString::number(revision) +
           QLatin1Char('\r') + QStringLiteral("03.III.2011");
}

QString CreditText() {
    return QStringList{
        QStringLiteral("DOVazov"), QStringLiteral("Editor of species distribution files"),
        QStringLiteral("Sixteen coordinate systems and their datums"),
        QStringLiteral("Region maps, cartography and gazetteer"), QStringLiteral("Free software")}
        .join(QLatin1Char('\r'));
}

// For example, {"My", "file.dov"} gives "My file.dov".
QString CommandLineOf(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

// The switch is replaced by the blank or line start that preceded it, and the trim removes what is
// left. For example, "a.dov /btmg" becomes "a.dov " and then "a.dov".
QString DocumentPathOf(const QString& commandLine) {
    // The switch stands alone; a folder whose name merely starts with it stays in the path.
    static const QRegularExpression kSwitch(QStringLiteral("(^|\\s)/BTMG(?=\\s|$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString path = commandLine;
    path.replace(kSwitch, QStringLiteral("\\1"));
    return path.trimmed();
}

SingleInstanceLock::SingleInstanceLock(const QString& path) : lock_(path) {
    // A lock is stale only when its process is gone, never because of its age: a copy may run
    // for days.
    lock_.setStaleLockTime(0);
}

// A wait of 0 means acquire never blocks: it fails at once if another process holds the lock.
bool SingleInstanceLock::acquire() {
    return lock_.tryLock(0);
}

QString DefaultLockPath() {
    // If the runtime folder is unknown or cannot be created, the lock goes in the temporary
    // folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("dovazov.lock"));
}

// Frameless and non-modal, so the start continues while the screen shows.
Start::Start(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setPixmap(GlobePicture());
    Image1->setAlignment(Qt::AlignCenter);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setCursor(Qt::PointingHandCursor);
    Label2 = new QLabel(this);
    Label2->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    // The filter sends the labels' mouse events to eventFilter, not to the dialog's own handler.
    for (QLabel* label : {Image1, Label1, Label2}) {
        label->installEventFilter(this);
    }
    // A fixed 420 by 300 size, which Form_Load uses to centre the screen.
    setFixedSize(420, 300);
}

void Start::Form_Load() {
    // Without a primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + area.width() / 2 - width() / 2,
             area.top() + area.height() / 2 - height() / 2);
    }
    Label1->setText(ScreenText(CreditText()));
    Label2->setText(ScreenText(VersionText(kVersionMajor, kVersionMinor, kVersionRevision)));
    Label1->setToolTip(QStringLiteral("Click here for more information..."));
    // Events run once here so the screen is painted before the main window's load, which may hold
    // the event loop, begins.
    show();
    QCoreApplication::processEvents();
    ProgramFolder() = QCoreApplication::applicationDirPath();
}

void Start::Label1_Click() {
    // The credits window is modal and returns when it is closed.
    frmEastern credits(this);
    credits.exec();
}

bool Start::eventFilter(QObject* watched, QEvent* event) {
    const bool onLabel = watched == Image1 || watched == Label1 || watched == Label2;
    // A label's click acts on its release; its press must not reach the free area's handler,
    // which closes the screen, under the credits.
    if (onLabel && event->type() == QEvent::MouseButtonPress) {
        return true;
    }
    // A release over a label runs that label's action and is consumed.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image1) {
            Image1_Click();
            return true;
        }
        if (watched == Label1) {
            Label1_Click();
            return true;
        }
        if (watched == Label2) {
            Label2_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Label presses are filtered away, so only a press on the free area reaches this handler and
// closes the screen.
void Start::mousePressEvent(QMouseEvent* event) {
    QDialog::mousePressEvent(event);
    Form_Click();
}

StartOutcome StartProgram(Program& program, const QString& commandLine, const QString& lockPath) {
    // The lock lives in program for the whole run and is held until program.lock is destroyed.
    program.lock = std::make_unique<SingleInstanceLock>(lockPath);
    if (!program.lock->acquire()) {
        // LockFailedError means another process holds the lock. Any other error comes from making
        // the file.
        if (program.lock->error() != QLockFile::LockFailedError) {
            platform::MsgBox(LockFolderText(lockPath, program.lock->error()), platform::Buttons::Ok,
                             platform::Icon::Critical);
            return StartOutcome::LockFailed;
        }
        platform::MsgBox(QStringLiteral("ZEB is already running!"), platform::Buttons::Ok,
                         platform::Icon::Critical);
        return StartOutcome::AlreadyRunning;
    }
    // The start screen lives only until StartProgram returns. Form1's Form_Load gets its address
    // just for the load.
    Start start;
    start.Form_Load();
    program.form = std::make_unique<Form1>();
    // On a failed load the screen closes and the form is destroyed, while program.lock is still
    // kept.
    if (!program.form->Form_Load(commandLine, &start)) {
        start.close();
        program.form.reset();
        return StartOutcome::LoadFailed;
    }
    return StartOutcome::Running;
}

} // namespace app
