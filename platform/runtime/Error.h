#pragma once
// Errors carry the numbers the old engine and runtime used, because the windows react to them.
#include <QString>
#include <functional>
#include <stdexcept>

namespace platform {

struct Error : std::runtime_error {
    int number;
    QString description;
    Error(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description) {}
};

// Numbers the program reacts to.
namespace err {
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int InvalidUseOfNull = 94;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int Resources1 = 2004;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int NotADatabase = 3049;
constexpr int TooFewParameters = 3061;
constexpr int ObjectNotFound = 3078;
constexpr int FieldTooSmall = 3163;
constexpr int ItemNotFound = 3265;
constexpr int ConversionFailed = 3421;
constexpr int DialogCancelled = 32755;
constexpr int Resources2 = 32768;
constexpr int TreeMissingParent = 35601;
constexpr int TreeDuplicateKey = 35602;
} // namespace err

// The old runtime's own text for one of its error numbers ("Type mismatch" for 13); empty when unknown.
QString StandardDescription(int number);
// Raises the error with its standard text.
[[noreturn]] void Raise(int number);

// Turns whatever a step threw into an Error; standard exceptions become number 5 with their text.
Error toError(std::exception_ptr e);

// The step helpers. `Step` runs one step; a failure is handed to the reporter (the program's error
// report) and the caller goes on with its next step. `TrySilently` skips a failure without a word.
// Both return true when the step succeeded.
using Reporter = std::function<void(const Error&)>;
void SetReporter(Reporter reporter);
bool Step(const std::function<void()>& step);
bool TrySilently(const std::function<void()>& step);

// Ending the program at once (no unload handling, nothing saved). Tests replace the action, which
// must then not return normally: the default one calls std::_Exit, a test one throws ProgramEnded.
struct ProgramEnded : std::exception {
    int code;
    explicit ProgramEnded(int code) : code(code) {}
};
using EndAction = std::function<void(int)>;
void SetEndAction(EndAction action);
[[noreturn]] void EndProgram(int code = 0);

} // namespace platform
