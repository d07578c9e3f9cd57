#pragma once
// Errors carry the numbers the old engine and runtime used, because the windows react to them.
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace platform {

// A place in the source: the file and line of a call, from the compilers' built-ins (std::source_location
// needs a newer clang than the fuzz build uses).
struct Where {
    const char* file = "";
    int line = 0;
};

struct Error : std::runtime_error {
    int number;
    QString description;
    Where raisedAt;   // where the error was raised
    Where reportedAt; // the step that reported it, once reported
    // One failure raised again by every step after it (a transaction that a full disk ended): shared by
    // those raises and set by the first step that reports one of them, so that the user is told once.
    std::shared_ptr<bool> told;
    Error(int number, const QString& description, const char* file = __builtin_FILE(),
          int line = __builtin_LINE())
        : std::runtime_error(description.toStdString()), number(number),
          description(description), raisedAt{file, line} {}
};

// Every error number the program raises or reacts to, in one list; the layers raise them by these names
// (their own namespaces only give some of them shorter names).
namespace err {
// The runtime.
constexpr int InvalidProcedureCall = 5;
constexpr int Overflow = 6;
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int FileAlreadyExists = 58;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int ObjectNotSet = 91;
constexpr int DllLoadFailed = 48;     // a shared library cannot be loaded
constexpr int DllEntryNotFound = 453; // a shared library lacks a function
constexpr int InvalidUseOfNull = 94;
constexpr int Resources1 = 2004;
constexpr int Resources2 = 32768;
// The forms engine and the controls.
constexpr int FormUnloaded = 364; // show of a window that unloaded itself in its load
constexpr int NoMdiFrame = 366;   // an MDI child loaded while no frame is
constexpr int InvalidPropertyValue = 380;
constexpr int InvalidArrayIndex = 381;
constexpr int TextReadOnly = 383;
constexpr int NotInNormalState = 384; // moved or sized while minimised or maximised
constexpr int FormAlreadyShown = 400; // modal show of a window that is already on screen
constexpr int InvalidPicture = 481;
constexpr int DialogBadFileName = 20477;
constexpr int DialogCancelled = 32755;
constexpr int GridInvalidRow = 6148; // a grid row that is not displayed
constexpr int IndexOutOfBounds = 35600;
constexpr int TreeMissingParent = 35601; // also "element not found" of the other controls
constexpr int TreeDuplicateKey = 35602;  // also "key not unique"
constexpr int ImageListNotSet = 35613;
constexpr int DateOutOfRange = 35773;
// The database engine.
constexpr int TableExists = 3010;
constexpr int ObjectExists = 3012;
constexpr int UpdateWithoutEdit = 3020;
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int DatabaseFileNotFound = 3024;
constexpr int DiskFull = 3026;
constexpr int ReadOnly = 3027;
constexpr int NoTransaction = 3034;
constexpr int DiskError = 3043;
constexpr int FileInUse = 3045; // another copy of the program holds the file
constexpr int InvalidPath = 3044;
constexpr int NotADatabase = 3049;
constexpr int CannotOpen = 3051;
constexpr int TooFewParameters = 3061;
constexpr int SelectNotExecutable = 3065;
constexpr int SyntaxError = 3075;
constexpr int ObjectNotFound = 3078;
constexpr int UndefinedFunction = 3085;
constexpr int InvalidStatement = 3129;
constexpr int TrailingCharacters = 3142;
constexpr int OdbcCallFailed = 3146;
constexpr int OdbcConnectionFailed = 3151;
constexpr int FieldTooSmall = 3163;
constexpr int FieldNotUpdatable = 3164;
constexpr int RecordDeleted = 3167;
constexpr int NoInstallableIsam = 3170; // no reader for a type of import source
constexpr int DatabaseExists = 3204;
constexpr int Locked = 3260;
constexpr int ItemNotFound = 3265;
constexpr int NotExpectedFormat = 3274; // a file not of the kind it claims to be
constexpr int NullNotAllowed = 3314;
constexpr int RuleViolated = 3317;
constexpr int ObjectInvalid = 3420;
constexpr int ConversionFailed = 3421;
constexpr int CriteriaMismatch = 3464;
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
bool Step(const std::function<void()>& step, const char* file = __builtin_FILE(),
          int line = __builtin_LINE());
bool TrySilently(const std::function<void()>& step);

// The object a step left behind; when that step failed there is none, and using it raises 91, so that
// each later step that needs it is reported in turn.
template <class T> T& Object(const std::unique_ptr<T>& object) {
    if (!object)
        throw Error(err::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return *object;
}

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
