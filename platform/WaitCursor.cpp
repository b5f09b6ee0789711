#include "platform/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace platform {

namespace {
// The pointer belongs to the windows' thread: work in the background leaves it alone.
bool HaveGui() {
    const QCoreApplication* const app = QCoreApplication::instance();
    return qobject_cast<const QGuiApplication*>(app) != nullptr &&
           QThread::currentThread() == app->thread();
}
} // namespace

WaitCursor::WaitCursor() {
    if (HaveGui()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        active_ = true;
    }
}

WaitCursor::~WaitCursor() {
    if (active_ && QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

void ResetCursor() {
    if (!HaveGui()) {
        return;
    }
    while (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace platform
