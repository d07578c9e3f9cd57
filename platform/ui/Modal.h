#pragma once
// The one seam of every modal question: message boxes, the input box, the open and save dialogs,
// popup menus and modal windows. The program answers them with the real Qt dialogs; tests put a
// script of expected questions in their place (tests/support/DialogScript.h). Where nobody can
// answer (the offscreen platform), a question is reported and answered with Cancel or No, so that
// nothing waits for a user who is not there.
#include "platform/runtime/Error.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

class Form;
class Menu;

// Message box styles: a button group, plus an icon, plus a default button.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// Answers.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// The answers a box of this style offers, in button order; empty for a style that is no box.
std::vector<int> AnswersOf(int style);
// The answer of a box closed without a choice: Cancel where there is one, else No, else the first.
int CancelAnswerOf(int style);

// File dialog flags the program uses.
constexpr int cdlOFNOverwritePrompt = 0x2;
constexpr int cdlOFNHideReadOnly = 0x4;
constexpr int cdlOFNPathMustExist = 0x800;
constexpr int cdlOFNFileMustExist = 0x1000;
constexpr int cdlOFNNoReadOnlyReturn = 0x8000; // refuse read-only files and write-protected folders
constexpr int cdlOFNExplorer = 0x80000;
constexpr int cdlOFNLongNames = 0x200000;

inline constexpr int CancelErrorNumber = platform::err::DialogCancelled;
inline constexpr int BadFileNameErrorNumber = platform::err::DialogBadFileName;

struct FileRequest {
    bool save = false;
    QString title;
    QString filter; // "description|pattern;pattern|description|pattern..."
    int filterIndex = 1;
    QString initDir;
    QString fileName; // proposed name
    QString defaultExt;
    int flags = 0;
};

struct FileChoice {
    QString path;
    int filterIndex = 1;
};

// Splits "desc|pat|desc|pat" into Qt's "desc (pat pat)" entries.
std::vector<QString> QtFilters(const QString& filter);
// The extension that the filter's entry (from 1) names with its first pattern ("rtf" for "*.rtf"); ""
// for an entry of every file or of no plain extension.
QString FilterExtension(const QString& filter, int index);

class ModalHandler {
public:
    virtual ~ModalHandler() = default;
    // One of the style's answers.
    virtual int Message(const QString& prompt, int style, const QString& title) = 0;
    // The plain system box with an OK button.
    virtual void SystemMessage(const QString& prompt, const QString& title) = 0;
    // The text typed; "" for Cancel.
    virtual QString Input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // The chosen file's full path, or nothing for Cancel.
    virtual std::optional<QString> File(const FileRequest& request) = 0;
    // The chosen file and the filter entry (from 1) it was chosen under, or nothing for Cancel. A
    // handler that cannot tell the entry keeps the one the request preselected.
    virtual std::optional<FileChoice> ChooseFile(const FileRequest& request) {
        std::optional<QString> path = File(request);
        if (!path)
            return std::nullopt;
        return FileChoice{*path, request.filterIndex};
    }
    // Called with the window on screen; returns once it is hidden or unloaded.
    virtual void ModalForm(Form& form) = 0;
    // The entry chosen from the popup menu, or nullptr.
    virtual Menu* Popup(Menu& menu, Menu* defaultEntry) = 0;
};

// The program's own dialogs, on whatever platform: a test that looks at a dialog as the user meets it
// puts them in place offscreen, where the program would answer nothing.
ModalHandler& ProgramDialogs();
// Puts a handler in place (nullptr: the program's own) and returns the one it replaces.
ModalHandler* SetModalHandler(ModalHandler* handler);
ModalHandler& Modal();
// Runs before every modal question or window (the start closes its splash with it).
void SetBeforeModal(std::function<void()> hook);

// Told about every question that nobody was there to answer.
void SetUnansweredReporter(std::function<void(const QString& question)> reporter);

// The program's message box; the answer 1 to 7. Raises 5 for a style that is no box.
int MsgBox(const QString& prompt, int style, const QString& title);
// The plain box with an OK button (its answer is not kept anywhere).
void SystemMsgBox(const QString& prompt, const QString& title);
// The text typed; Cancel and an empty answer both give "".
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText = QString());

// The shared open and save dialog, with the old control's properties. FileName, Filter and
// FilterIndex keep their values between uses; after OK, FilterIndex is the entry the file was chosen
// under.
class CommonDialog {
public:
    bool CancelError = false;
    QString DialogTitle;
    QString Filter;
    int FilterIndex = 1;
    QString InitDir;
    QString FileName;
    QString DefaultExt;
    int Flags = 0;

    // The file name without its folder.
    QString FileTitle() const;
    // With CancelError, Cancel raises 32755; a proposed name the dialog cannot use raises 20477. A name
    // without an extension gets DefaultExt, or in a save dialog without one the chosen filter's.
    void ShowOpen();
    void ShowSave();

private:
    void show(bool save);
};

} // namespace ui
