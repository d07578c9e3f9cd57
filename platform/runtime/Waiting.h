#pragma once
// While a lower layer waits on something slow (the reader program, a copy of a database between its
// steps), the window keeps painting. The lower layers know nothing of windows: they call WhileWaiting
// as they wait, and the window layer installs what that does (paints with the hourglass shown and the
// user's input held back).
#include <chrono>
#include <functional>

namespace platform {

struct WaitingHook {
    std::function<void()> wait; // lets pending events through, once
    std::function<void()> over; // after a wait in which `wait` ran: puts back what it changed
};

// Installs the hook (an empty one takes it away). `wait` runs at most once every `every`.
void SetWaitingHook(WaitingHook hook, std::chrono::milliseconds every = std::chrono::milliseconds(40));

// True while the hook runs on this thread: a read or a copy must not start from it.
bool InsideWaitingHook();

// One wait of a lower layer, from its start to its end: each Step runs the hook when its time has
// come, never from inside the hook itself, and the end tells the hook the wait is over.
class Waiting {
public:
    Waiting();
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    void Step();

private:
    bool ran_ = false;
};

} // namespace platform
