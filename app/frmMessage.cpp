#include "app/frmMessage.h"

#include "platform/StringTable.h"
#include "platform/widgets/QtPrompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace app {

namespace {

constexpr int kTwipsPerPixel = 15;
// The layout of the window, in pixels: the icon at the left, the text beside it.
constexpr int kIconLeft = 12;
constexpr int kIconSize = 32;
constexpr int kTextLeft = 56;
constexpr int kTextWidth = 260;
constexpr int kWindowWidth = kTextLeft + kTextWidth + 12;
constexpr int kMargin = 12;
// How long one look at the Cancel button may let events run.
constexpr int kEventsMs = 20;
constexpr int kCancelString = 101; // "Annuler" / "Cancel"

// The line the wait window gains once its work can no longer be stopped.
QString FinishingLine() {
    static constexpr platform::LangueTexts kFinishing{
        "Fin de l'opération : elle ne peut plus être annulée.",
        "Finishing: the command can no longer be cancelled.",
        "Abschluss: der Vorgang kann nicht mehr abgebrochen werden.",
        "Conclusione: l'operazione non può più essere annullata.",
        "Bezig met afronden: de opdracht kan niet meer geannuleerd worden."};
    return platform::InLangue(kFinishing);
}

// What the status bar says once a command stopped at its Cancel: the wait window's text, on one
// line.
QString CancelledText(const QString& waitText) {
    static constexpr platform::LangueTexts kCancelled{
        "Annulé : %1 Tout a été laissé tel quel.", "Cancelled: %1 Everything was left as it was.",
        "Abgebrochen: %1 Alles blieb, wie es war.", "Annullato: %1 Tutto è rimasto com'era.",
        "Geannuleerd: %1 Alles is gebleven zoals het was."};
    return platform::InLangue(kCancelled)
        .arg(waitText.split(QChar(13), Qt::SkipEmptyParts).join(QLatin1Char(' ')));
}

// What a user does to the windows, dropped while long work holds them.
bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::StatusTip:
        return true;
    default:
        return false;
    }
}

long Whole(double value) {
    return static_cast<long>(std::nearbyint(value));
}

// A window just shown is drawn only once the window system has put it on screen. The events that
// do so run here, for a bounded time and without user input nor timers, so that no command can
// start; windows that a closed dialog uncovered are repainted at the same time.
void WaitUntilShown(QWidget* window) {
    constexpr int kShowMs = 250;
    QElapsedTimer clock;
    clock.start();
    constexpr QEventLoop::ProcessEventsFlags kNoCommand =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
    QCoreApplication::processEvents(kNoCommand);
    while (window->windowHandle() != nullptr && !window->windowHandle()->isExposed() &&
           clock.elapsed() < kShowMs) {
        QCoreApplication::processEvents(kNoCommand, kShowMs);
    }
}

} // namespace

TwipsPosition CenterFormTwips(double screenWidth, double screenHeight, double formWidth,
                              double formHeight) {
    TwipsPosition position;
    position.top = Whole(screenHeight * 0.85) / 2 - Whole(formHeight) / 2;
    position.left = Whole(screenWidth) / 2 - Whole(formWidth) / 2;
    return position;
}

void CenterForm(QWidget* form) {
    if (form == nullptr) {
        return;
    }
    QScreen* screen = form->screen() != nullptr ? form->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    const TwipsPosition twips =
        CenterFormTwips(area.width() * kTwipsPerPixel, area.height() * kTwipsPerPixel,
                        size.width() * kTwipsPerPixel, size.height() * kTwipsPerPixel);
    form->move(area.left() + static_cast<int>(twips.left / kTwipsPerPixel),
               area.top() + static_cast<int>(twips.top / kTwipsPerPixel));
}

frmMessage::frmMessage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      lblMsg_(new QLabel(this)), imgMsg_(new QLabel(this)), cmdCancel_(new QPushButton(this)) {
    setObjectName(QStringLiteral("frmMessage"));
    setModal(false);
    setWindowTitle(QApplication::applicationDisplayName());
    lblMsg_->setObjectName(QStringLiteral("lblMsg"));
    lblMsg_->setWordWrap(true);
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgMsg_->setObjectName(QStringLiteral("imgMsg"));
    imgMsg_->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSize, kIconSize));
    imgMsg_->setGeometry(kIconLeft, 0, kIconSize, kIconSize);
    lblMsg_->setGeometry(kTextLeft, 0, kTextWidth, kIconSize);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setText(platform::ResText(kCancelString));
    cmdCancel_->hide();
    // Only a click presses it: it takes no focus and is no default button.
    cmdCancel_->setFocusPolicy(Qt::NoFocus);
    cmdCancel_->setAutoDefault(false);
    cmdCancel_->setDefault(false);
    cmdCancel_->installEventFilter(this);
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cancelPressed_ = true; });
    setFixedWidth(kWindowWidth);
}

void frmMessage::setCancellable() {
    setBusy();
    cancellable_ = true;
    cmdCancel_->show();
}

void frmMessage::setBusy() {
    holdsWork_ = true;
    setWindowModality(Qt::ApplicationModal);
}

void frmMessage::finishing(const QString& line) {
    finishing_ = true;
    cmdCancel_->setEnabled(false);
    AfficheMessage(text_ + QChar(13) + line);
}

void frmMessage::reject() {
    if (holdsWork_) {
        cancelPressed_ = cancelPressed_ || (cancellable_ && !finishing_);
        return;
    }
    QDialog::reject();
}

void frmMessage::closeEvent(QCloseEvent* event) {
    if (holdsWork_) {
        // The work ends first; it closes the window.
        cancelPressed_ = cancelPressed_ || (cancellable_ && !finishing_);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmMessage::eventFilter(QObject* watched, QEvent* event) {
    // A key handed to the button itself presses it no more than one handed to the window.
    if (watched == cmdCancel_ && holdsWork_) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmMessage::keyPressEvent(QKeyEvent* event) {
    if (holdsWork_) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMessage::AfficheMessage(const QString& text) {
    if (!finishing_) {
        text_ = text;
    }
    // The callers break lines with carriage returns, which a label would run together.
    lblMsg_->setText(platform::DisplayText(text));
    // The label takes the height its text needs at its width.
    const int labelHeight = lblMsg_->heightForWidth(kTextWidth);
    lblMsg_->resize(kTextWidth, labelHeight > 0 ? labelHeight : lblMsg_->sizeHint().height());
    const int iconHeight = imgMsg_->height();
    int inner = 2 * iconHeight;
    if (lblMsg_->height() > inner) {
        inner = lblMsg_->height() + iconHeight / 2;
    }
    imgMsg_->move(imgMsg_->x(), inner / 2 - iconHeight / 2);
    lblMsg_->move(lblMsg_->x(), inner / 2 - lblMsg_->height() / 2);
    if (cancellable_) {
        // The button goes below the text, at the right.
        const QSize button = cmdCancel_->sizeHint();
        cmdCancel_->setGeometry(kWindowWidth - kMargin - button.width(), inner, button.width(),
                                button.height());
        setFixedHeight(inner + button.height() + kMargin);
    } else {
        setFixedHeight(inner);
    }
    CenterForm(this);
    if (!isVisible()) {
        show();
        WaitUntilShown(this);
    }
    repaint();
}

// Holds the windows that were up when long work began, while it lets events run: their input is
// dropped, and so is a close, and their paint events are held back. Painting the grid reads the
// document through the connection that the work is using, which the engine forbids from within
// its progress handler; a held window shows instead the picture taken by `keepDrawn`, if any, and
// is repainted when the hold ends. The wait window and windows opened since (a question the work
// asks) take their events as usual; the progress bar paints itself, reading nothing.
class WaitWindowFeedback::WindowsHold final : public QObject {
public:
    // Each held window shows its picture among `pictures` until keepDrawn takes another.
    WindowsHold(const QWidget* waitWindow, const QWidget* bar, const Pictures& pictures)
        : bar_(bar) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != waitWindow && window->isVisible()) {
                const auto taken =
                    std::find_if(pictures.begin(), pictures.end(),
                                 [window](const auto& picture) { return picture.first == window; });
                windows_.emplace(window,
                                 Held{window, taken != pictures.end() ? taken->second : QPixmap()});
            }
        }
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WindowsHold() override {
        QCoreApplication::instance()->removeEventFilter(this);
        repaintHeld();
    }
    WindowsHold(const WindowsHold&) = delete;
    WindowsHold& operator=(const WindowsHold&) = delete;

    // Takes the picture of each held window as it looks now. What was painted since the hold
    // began, blank for want of a picture (the windows lose the focus to the wait window as it
    // shows), is painted again from it: nothing else would, until the hold ends.
    void keepDrawn() {
        grabbing_ = true;
        for (auto& [key, held] : windows_) {
            if (held.window) {
                held.picture = held.window->grab();
            }
        }
        grabbing_ = false;
        repaintHeld();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (grabbing_) {
            return false;
        }
        if (!watched->isWidgetType()) {
            // A shortcut goes to its action, which no window holds.
            return event->type() == QEvent::Shortcut;
        }
        auto* widget = static_cast<QWidget*>(watched);
        const auto window = windows_.find(widget->window());
        // A window gone since, whose address a new one took, is not held.
        if (window == windows_.end() || window->second.window != widget->window()) {
            return false;
        }
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (IsInput(event->type())) {
            return true;
        }
        if (event->type() != QEvent::Paint || widget == bar_) {
            return false;
        }
        if (std::find(held_.begin(), held_.end(), widget) == held_.end()) {
            held_.emplace_back(widget);
        }
        paintFrom(window->second.picture, widget);
        return true;
    }

private:
    void repaintHeld() const {
        for (const QPointer<QWidget>& widget : held_) {
            if (widget) {
                widget->update();
            }
        }
    }

    // Paints `widget` as it looks in `picture`, that of its window.
    static void paintFrom(const QPixmap& picture, QWidget* widget) {
        if (picture.isNull()) {
            return;
        }
        const qreal ratio = picture.devicePixelRatio();
        const QPoint origin = widget->mapTo(widget->window(), QPoint(0, 0));
        const QRectF source(QPointF(origin) * ratio, QSizeF(widget->size()) * ratio);
        QPainter painter(widget);
        painter.drawPixmap(QRectF(QPointF(0, 0), QSizeF(widget->size())), picture, source);
    }

    // A held window and its picture, by its address when the hold began.
    struct Held {
        QPointer<QWidget> window;
        QPixmap picture;
    };

    const QWidget* bar_;
    std::map<const QWidget*, Held> windows_;
    std::vector<QPointer<QWidget>> held_;
    bool grabbing_ = false;
};

WaitWindowFeedback::WaitWindowFeedback(QProgressBar* bar, QWidget* parent)
    : bar_(bar), parent_(parent) {}

WaitWindowFeedback::~WaitWindowFeedback() = default;

void WaitWindowFeedback::makeWindow(Kind kind) {
    closeMessage();
    // Not a child of the main window, only kept above it: the feedback owns the window.
    window_ = std::make_unique<frmMessage>();
    cancelTold_ = false;
    if (kind == Kind::kCancellable) {
        window_->setCancellable();
    } else if (kind == Kind::kBusy) {
        window_->setBusy();
    }
    if (kind != Kind::kPlain) {
        hold_ = std::make_unique<WindowsHold>(window_.get(), bar_.data(), pictures_);
    }
    window_->winId();
    if (parent_ && parent_->window()->windowHandle() != nullptr &&
        window_->windowHandle() != nullptr) {
        window_->windowHandle()->setTransientParent(parent_->window()->windowHandle());
    }
}

void WaitWindowFeedback::show(Kind kind, const QString& text) {
    const bool same = window_ && window_->cancellable() == (kind == Kind::kCancellable) &&
                      window_->holdsWork() == (kind != Kind::kPlain);
    if (!same) {
        makeWindow(kind);
    }
    window_->AfficheMessage(text);
}

void WaitWindowFeedback::showMessage(const QString& text) {
    // The text of long work changes; its window stays what it was.
    if (!window_) {
        makeWindow(Kind::kPlain);
    }
    window_->AfficheMessage(text);
}

void WaitWindowFeedback::showCancellableMessage(const QString& text) {
    show(Kind::kCancellable, text);
}

void WaitWindowFeedback::showBusyMessage(const QString& text) {
    show(Kind::kBusy, text);
}

bool WaitWindowFeedback::cancelRequested() {
    if (!window_ || !window_->holdsWork()) {
        return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsMs);
    cancelTold_ = window_ && window_->cancelPressed();
    return cancelTold_;
}

bool WaitWindowFeedback::beginFinishing() {
    if (cancelRequested()) {
        return false;
    }
    if (window_ && window_->cancellable()) {
        window_->finishing(FinishingLine());
    }
    return true;
}

void WaitWindowFeedback::keepWindowsDrawn() {
    if (hold_) {
        hold_->keepDrawn();
    }
}

void WaitWindowFeedback::takeWindowsPicture() {
    pictures_.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != window_.get()) {
            pictures_.emplace_back(window, window->grab());
        }
    }
}

void WaitWindowFeedback::forgetWindowsPicture() {
    pictures_.clear();
}

void WaitWindowFeedback::closeMessage() {
    if (window_ && window_->holdsWork()) {
        // The input made since the work last let events run reaches the other windows now,
        // while the hold still drops it: it is not run once the work is over (a click on the
        // menu bar would open a menu). The window system hands over first what it still holds,
        // the input made in the last moments included.
        QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsMs);
        QGuiApplication::sync();
    }
    const bool cancelled = cancelTold_ && window_;
    const QString text = cancelled ? window_->text() : QString();
    cancelTold_ = false;
    window_.reset();
    hold_.reset();
    if (cancelled && parent_) {
        if (auto* main = qobject_cast<QMainWindow*>(parent_->window())) {
            main->statusBar()->showMessage(CancelledText(text), kCancelledShownMs);
        }
    }
}

void WaitWindowFeedback::setProgressVisible(bool visible) {
    if (bar_) {
        bar_->setVisible(visible);
        // The status bar makes room for the bar now rather than when events next run, which the
        // work may not let happen before its end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (visible) {
            bar_->repaint();
        }
    }
}

void WaitWindowFeedback::setProgressValue(int value) {
    if (bar_) {
        bar_->setValue(value);
        bar_->repaint();
    }
}

} // namespace app
