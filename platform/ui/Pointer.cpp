#include "platform/ui/Pointer.h"
#include "platform/runtime/Waiting.h"
#include <QApplication>
#include <QCursor>
#include <QThread>

namespace ui {

namespace {
int current = vbDefault;
// The pointer a wait found, to put back at its end; -1 outside a wait that showed the hourglass.
int beforeWait = -1;

bool onWindowThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void letPaint() {
    if (!onWindowThread())
        return;
    if (beforeWait < 0) {
        beforeWait = current;
        SetMousePointer(vbHourglass);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endWait() {
    if (!onWindowThread() || beforeWait < 0)
        return;
    SetMousePointer(beforeWait);
    beforeWait = -1;
}

Qt::CursorShape shapeOf(int pointer) {
    switch (pointer) {
    case vbHourglass:
        return Qt::WaitCursor;
    case 13: // arrow and hourglass
        return Qt::BusyCursor;
    case 2: // cross
        return Qt::CrossCursor;
    case 3: // I-beam
        return Qt::IBeamCursor;
    case 12: // no drop
        return Qt::ForbiddenCursor;
    case 99: // the window's own
    default:
        return Qt::ArrowCursor;
    }
}
} // namespace

int MousePointer() {
    return current;
}

void SetMousePointer(int pointer) {
    // One override at most on Qt's stack, so setting the pointer twice never needs two restores.
    if (pointer == vbDefault) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(pointer)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(pointer)));
    }
    current = pointer;
}

void DoEvents() {
    QCoreApplication::processEvents();
}

void InstallWaitingHook() {
    platform::SetWaitingHook({letPaint, endWait});
}

} // namespace ui
