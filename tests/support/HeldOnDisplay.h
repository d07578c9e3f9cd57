#pragma once
// A key held down on a real display, as a user's finger holds it: the display repeats it to whatever
// window has its input focus by then, also once the first press has opened a window or closed one.
#include <QObject>
#include <QString>
#include <QTimer>
#include <set>

namespace testsupport {

class HeldOnDisplay : public QObject {
public:
    // Presses the keys (in xdotool's names: "alt+o", "Escape") and holds them until the program has seen the
    // display repeat them `repeats` times; then lets them go. Whatever the program runs meanwhile (a modal
    // window's own loop among it), the hold goes on and ends by itself.
    HeldOnDisplay(const char* keys, int repeats);
    ~HeldOnDisplay() override;
    HeldOnDisplay(const HeldOnDisplay&) = delete;
    HeldOnDisplay& operator=(const HeldOnDisplay&) = delete;

    // The keys are up again, and the program has seen them go up.
    bool Released() const { return released_ && upSeen_; }
    int Repeats() const { return int(repeats_.size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void letGo();

    QString keys_;
    int wanted_;
    std::set<quint64> repeats_; // the times of the repeats seen: one event may reach several widgets
    bool released_ = false;
    bool upSeen_ = false;
    QTimer watch_;
};

} // namespace testsupport
