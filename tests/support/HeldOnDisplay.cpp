/*
 * Holds keys down through xdotool while an application-wide event filter collects the distinct
 * timestamps of auto-repeated key releases; a 10 ms timer compares their count with the wanted one
 * and lets the keys go.
 */
#include "tests/support/HeldOnDisplay.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProcess>

namespace testsupport {

namespace {

void xdotool(const char* verb, const QString& keys) {
    QProcess::execute(QStringLiteral("xdotool"), {QString::fromLatin1(verb), keys});
}

} // namespace

HeldOnDisplay::HeldOnDisplay(const char* keys, int repeats)
    : keys_(QString::fromLatin1(keys)), wanted_(repeats) {
    QCoreApplication::instance()->installEventFilter(this);
    connect(&watch_, &QTimer::timeout, this, [this] {
        if (Repeats() >= wanted_)
            letGo();
    });
    watch_.start(10);
    xdotool("keydown", keys_);
}

HeldOnDisplay::~HeldOnDisplay() {
    letGo();
}

// Reached from the timer and again from the destructor, so released_ keeps the keyup to a single
// one.
void HeldOnDisplay::letGo() {
    watch_.stop();
    if (!released_)
        xdotool("keyup", keys_);
    released_ = true;
}

bool HeldOnDisplay::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->isAutoRepeat())
            repeats_.insert(key->timestamp());
        else if (released_)
            upSeen_ = true;
    }
    // False passes the event on, so the program still reacts to the keys being counted.
    return false;
}

} // namespace testsupport
