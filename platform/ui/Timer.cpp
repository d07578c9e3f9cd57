/*
 * Derives whether a QTimer runs from a stored interval and an enabled flag. The constructor and
 * both setters store their values and end in restart(), the one place that starts or stops the
 * QTimer.
 */
#include "platform/ui/Timer.h"
#include "platform/ui/Form.h"
#include <QTimer>

namespace ui {

Timer::Timer(QObject* parent, int interval, bool enabled)
    : QObject(parent), timer_(new QTimer(this)), interval_(interval), enabled_(enabled) {
    connect(timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Guard(OnTimer);
    });
    restart();
}

void Timer::SetInterval(int milliseconds) {
    // Checked before the assignment, so a refused value leaves the interval unchanged.
    if (milliseconds < 0 || milliseconds > 65535)
        throw platform::Error(platform::err::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    interval_ = milliseconds;
    restart();
}

void Timer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    restart();
}

bool Timer::Running() const {
    return timer_->isActive();
}

void Timer::restart() {
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

} // namespace ui
