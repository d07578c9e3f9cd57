/*
 * Turns failures into numbered errors and decides who hears of them. Step and TrySilently run a
 * callable and give its outcome as a bool; Step also passes a caught failure through toError to
 * the installed reporter. ProgramEnded goes through both untouched, so an end request thrown
 * inside nested steps unwinds them all. The reporter and the end action are process-wide, so set
 * them before the first step that needs them.
 */
#include "platform/runtime/Error.h"
#include <cstdlib>
#include <utility>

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

QString StandardDescription(int number) {
    switch (number) {
    case err::InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case err::Overflow:
        return QStringLiteral("Overflow");
    case err::DivisionByZero:
        return QStringLiteral("Division by zero");
    case err::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case err::BadFileName:
        return QStringLiteral("Bad file name or number");
    case err::FileNotFound:
        return QStringLiteral("File not found");
    case err::PathFileAccess:
        return QStringLiteral("Path/File access error");
    case err::PathNotFound:
        return QStringLiteral("Path not found");
    case err::DllLoadFailed:
        return QStringLiteral("Error in loading DLL");
    case err::DllEntryNotFound:
        return QStringLiteral("Specified DLL function not found");
    case err::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case err::NoInstallableIsam:
        return QStringLiteral("Could not find installable ISAM.");
    case err::NotExpectedFormat:
        return QStringLiteral("External table isn't in the expected format.");
    default:
        return QString();
    }
}

void Raise(int number) {
    throw Error(number, StandardDescription(number));
}

Error toError(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const Error& err) {
        return err;
    } catch (const ProgramEnded&) {
        // Must come before the std::exception handler, which would otherwise catch this derived
        // type and turn an end of the program into error 5.
        throw;
    } catch (const std::exception& ex) {
        return Error(err::InvalidProcedureCall, QString::fromUtf8(ex.what()));
    } catch (...) {
        return Error(err::InvalidProcedureCall, StandardDescription(err::InvalidProcedureCall));
    }
}

void SetReporter(Reporter r) {
    reporter() = std::move(r);
}

bool Step(const std::function<void()>& step, const char* file, int line) {
    try {
        step();
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        Error e = toError(std::current_exception());
        e.reportedAt = {file, line};
        // The copy in e shares its flag with the other raises of the same failure. The exchange
        // sets it and yields the old value, so the first pass goes on to report and later ones
        // return false quietly.
        if (e.told && std::exchange(*e.told, true))
            return false;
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

void SetEndAction(EndAction action) {
    endAction() = std::move(action);
}

void EndProgram(int code) {
    if (endAction())
        endAction()(code);
    // Reached when no action is set or the action returns, which keeps the noreturn promise.
    std::_Exit(code);
}

} // namespace platform
