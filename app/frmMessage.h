#pragma once

#include "platform/Feedback.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <memory>
#include <utility>
#include <vector>

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace app {

// The position CenterForm gives, in twips: horizontally centred, and vertically centred on the
// upper 85 % of the screen. Each size is rounded to an integer (halves to even) and halved with
// the fraction dropped, as the old integer arithmetic did.
struct TwipsPosition {
    long left = 0;
    long top = 0;
    bool operator==(const TwipsPosition&) const = default;
};
TwipsPosition CenterFormTwips(double screenWidth, double screenHeight, double formWidth,
                              double formHeight);

// Places a window by CenterFormTwips on its screen (15 twips to the pixel).
void CenterForm(QWidget* form);

// The modeless wait window: an icon and a text that wraps within its width. For long work that
// lets the window take its events it is modal to the whole program, so that nothing else starts
// meanwhile; for work the user may stop it also holds a Cancel button.
class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);

    // Shows the text, fitted and placed, and paints it at once: the caller's loop lets no event
    // run until it ends.
    void AfficheMessage(const QString& text);

    // Shows the Cancel button below the text and makes the window modal; before the first
    // AfficheMessage only.
    void setCancellable();
    bool cancellable() const { return cancellable_; }
    // Makes the window modal, without a Cancel; before the first AfficheMessage only.
    void setBusy();
    // Whether the window stands for long work that lets it take its events (cancellable or busy).
    bool holdsWork() const { return holdsWork_; }
    // Whether Cancel was clicked (or the window closed) since the window was made. Keys never
    // press it: typed ahead of the work, a Return or a Space would stop it unseen.
    bool cancelPressed() const { return cancelPressed_; }
    // The text shown, without the line of finishing.
    const QString& text() const { return text_; }
    // The work can no longer be stopped: Cancel is disabled, the close button does nothing, and
    // the text gains `line`.
    void finishing(const QString& line);

    QLabel* lblMsg() const { return lblMsg_; }
    QLabel* imgMsg() const { return imgMsg_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Drop the keys while the window stands for work: they are input like clicks.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* lblMsg_;
    QLabel* imgMsg_;
    QPushButton* cmdCancel_;
    QString text_;
    bool cancellable_ = false;
    bool holdsWork_ = false;
    bool cancelPressed_ = false;
    bool finishing_ = false;
};

// The on-screen feedback of long work: the wait window, made when first shown and closed again,
// and the main window's progress bar (owned by the main window; may be null).
class WaitWindowFeedback final : public platform::Feedback {
public:
    explicit WaitWindowFeedback(QProgressBar* bar = nullptr, QWidget* parent = nullptr);
    ~WaitWindowFeedback() override;

    // How long the status bar tells of a cancelled command, in milliseconds: its message covers
    // the panels of the current row and of the datum meanwhile.
    static constexpr int kCancelledShownMs = 10000;

    void showMessage(const QString& text) override;
    void setProgressVisible(bool visible) override;
    void setProgressValue(int value) override;
    // The wait window with its Cancel button. While it is shown, the other windows do not paint
    // (they may read the document, which the work is using): they keep the picture they had when
    // keepWindowsDrawn was called, else show nothing, and are repainted when it closes; only the
    // progress bar paints itself. They take no input: the input made meanwhile is dropped, up to
    // the closing of the wait window, and so is a close of those windows.
    void showCancellableMessage(const QString& text) override;
    // The same window without a Cancel.
    void showBusyMessage(const QString& text) override;
    // Lets the pending events run for a few milliseconds at most, then tells whether the wait
    // window's Cancel was pressed.
    bool cancelRequested() override;
    // A last look at Cancel, then its button is disabled and the window says the work is
    // finishing.
    bool beginFinishing() override;
    // Closes the wait window. When its work was told that Cancel was pressed, the main window's
    // status bar says, for kCancelledShownMs, that the command was cancelled and that everything
    // was left as it was.
    void closeMessage() override;
    // Takes the picture of every other window that the wait window keeps drawn: while the
    // document is free, before the work uses it.
    void keepWindowsDrawn() override;
    void takeWindowsPicture() override;
    void forgetWindowsPicture() override;

    // The wait window while it is shown, else null.
    frmMessage* window() const { return window_.get(); }

private:
    class WindowsHold;
    // Pictures of windows, by window.
    using Pictures = std::vector<std::pair<QPointer<QWidget>, QPixmap>>;
    enum class Kind { kPlain, kBusy, kCancellable };

    void makeWindow(Kind kind);
    void show(Kind kind, const QString& text);

    QPointer<QProgressBar> bar_;
    QPointer<QWidget> parent_;
    std::unique_ptr<frmMessage> window_;
    std::unique_ptr<WindowsHold> hold_;
    Pictures pictures_; // those of takeWindowsPicture
    // The work was told that the wait window's Cancel was pressed: it stops.
    bool cancelTold_ = false;
};

} // namespace app
