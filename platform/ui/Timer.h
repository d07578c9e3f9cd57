#pragma once
// The old timer: OnTimer runs every Interval milliseconds while Enabled; an Interval of 0 stops it.
// Setting Enabled or Interval starts the count afresh.
#include <QObject>
#include <functional>

class QTimer;

namespace ui {

class Timer : public QObject {
public:
    explicit Timer(QObject* parent = nullptr, int interval = 0, bool enabled = true);

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Whether the timer is counting (enabled with a non-zero interval).
    bool Running() const;

    std::function<void()> OnTimer;

private:
    void restart();

    QTimer* timer_;
    int interval_;
    bool enabled_;
};

} // namespace ui
