#pragma once
// The one way from a window to a window of another folder. Window folders are siblings and never
// include each other; a window that opens another (the client database at a debt, the editor window,
// the template set-up, the old import wizard...) asks here, and the frame, which holds every window
// folder, installs the answers as the program is linked together.
#include <QString>
#include <cstdint>

namespace ui {
class Form;
}
namespace wp {
class Editor;
}

namespace core {

// The hidden editor window and the two editors the template viewer works in.
struct EditorWindow {
    ui::Form& Window;
    wp::Editor& Toc1; // the editor the viewer shows
    wp::Editor& Toc2; // the merged document, hidden while viewing
};

class Windows {
public:
    virtual ~Windows() = default;

    // ---- importing ----
    // Shows the step-by-step import wizard modally and returns when it has closed.
    virtual void ShowOldImportWizard() = 0;
    // Lets the user pick a table of a database file or workbook; the table's name, or "" on Cancel. The
    // picker's answer goes to `caller`'s tag as well; a file that cannot be read raises.
    virtual QString PickSourceTable(const QString& path, ui::Form& caller) = 0;
    // Shows the name-correction wizard modally, which splits whole names over the name fields.
    virtual void CorrectNameFields() = 0;

    // ---- the client database ----
    // Shows the client database at a contact, and at one of its debts when `debtID` is not empty.
    virtual void ShowContactDebt(const QString& contactID, const QString& debtID) = 0;
    // Chooses the contact in the client database's list and brings the window to the front.
    virtual void ShowContact(int32_t contactID) = 0;
    // The client database listing people rather than companies.
    virtual void ListPeopleInClientDatabase() = 0;

    // ---- templates, letters and graphs ----
    // The hidden editor window of the run, loaded when it is not.
    virtual EditorWindow Editor() = 0;
    // Shows the template set-up modally, on group `group` of its list when there is one.
    virtual void SetUpTemplates(int group) = 0;
    // Presses OK in the choice of templates, as the user does to go on to the debtors.
    virtual void ConfirmTemplateChoice() = 0;
    // Shows the graph set-up modally.
    virtual void SetUpGraphs() = 0;

    // One of the windows a user may open at start-up, by its exact name ("frmClient"), loaded when it
    // is not; nullptr for another name.
    virtual ui::Form* StartWindow(const QString& name) = 0;
};

// The windows installed by the frame. Every program and test that links windows links the frame, so
// they are there before main() runs.
Windows& TheWindows();
void InstallWindows(Windows* windows);

} // namespace core
