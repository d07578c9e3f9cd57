#include "platform/runtime/Waiting.h"
#include <cassert>
#include <mutex>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

std::mutex HookMutex;
WaitingHook Hook;
std::chrono::milliseconds Every{40};

// Per thread: the hook runs on the thread that waits, and only that thread may be inside it.
thread_local bool Inside = false;
thread_local Clock::time_point LastRun;

WaitingHook CurrentHook() {
    const std::lock_guard lock(HookMutex);
    return Hook;
}

// Runs one part of the hook with the thread marked as inside it.
void RunInside(const std::function<void()>& part) {
    struct Mark {
        Mark() { Inside = true; }
        ~Mark() { Inside = false; }
    } mark;
    if (part)
        part();
}

} // namespace

void SetWaitingHook(WaitingHook hook, std::chrono::milliseconds every) {
    assert(every.count() >= 0);
    const std::lock_guard lock(HookMutex);
    Hook = std::move(hook);
    Every = every;
}

bool InsideWaitingHook() {
    return Inside;
}

Waiting::Waiting() {
    // A wait that the hook itself started would run the hook inside itself.
    assert(!Inside);
}

Waiting::~Waiting() {
    if (ran_)
        RunInside(CurrentHook().over);
}

void Waiting::Step() {
    if (Inside)
        return;
    std::chrono::milliseconds every;
    {
        const std::lock_guard lock(HookMutex);
        every = Every;
    }
    const auto now = Clock::now();
    if (now - LastRun < every)
        return;
    const WaitingHook hook = CurrentHook();
    if (!hook.wait)
        return;
    LastRun = now;
    ran_ = true;
    RunInside(hook.wait);
}

} // namespace platform
