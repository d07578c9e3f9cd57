#include "platform/runtime/Error.h"
#include <cstdlib>

namespace platform {

namespace {
Reporter& reporter() {
    static Reporter r;
    return r;
}
EndAction& endAction() {
    static EndAction a;
    return a;
}
} // namespace

Error toError(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const Error& err) {
        return err;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& ex) {
        return Error(5, QString::fromUtf8(ex.what()));
    } catch (...) {
        return Error(5, QStringLiteral("Invalid procedure call or argument"));
    }
}

void SetReporter(Reporter r) { reporter() = std::move(r); }

bool Step(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        const Error e = toError(std::current_exception());
        if (reporter())
            reporter()(e);
        return false;
    }
}

bool TrySilently(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        return false;
    }
}

void SetEndAction(EndAction action) { endAction() = std::move(action); }

void EndProgram(int code) {
    if (endAction())
        endAction()(code);
    std::_Exit(code);
}

} // namespace platform
