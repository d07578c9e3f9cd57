#pragma once
// The one way from a window to the frame: the frame installs itself here when it is made, and windows
// ask through this interface for its shared controls, its view settings, the menu items they show or
// hide, and its state. No window includes the frame's own header.
#include <QString>

namespace ui {
class ImageList;
class MdiFrame;
class Menu;
class ProgressBar;
} // namespace ui

namespace core {

// The frame's menu items that other windows show, hide, enable or disable.
enum class FrameMenu {
    FileNew,
    OptionsFind,
    OptionsKillAll,
    OptionsKillAllDebts,
    OptionsSep2,
    OptionsShow,
    OptionsHide,
    // The checks the options dialog reads and sets; setting one runs no command.
    OptionsAutoText,  // "Use Fillwise Technology"
    ViewDebtClients,  // "Show &Only Clients With Debts"
    ViewFocusCompany, // "Company's"
    ViewFocusClient,  // "Client's"
    WindowMain,       // "&Main Window": shows the main window and brings it to the front
    // The graphs window's popup menus and their default entries.
    GOptions,
    GOptionsShow,
    GOptionsHide,
    ChartClick,
    ChartClickCopy,
    // The explorer's popup menu and the entries it shows or hides.
    ExplorerPopup,
    ExplorerPopupCD,
    ExplorerPopupSep1,
    // The debtor list's popup and its three merge entries.
    DebtorsPopUp,
    DebtorsPopUpTemplate,
    DebtorsPopUpClient,
    DebtorsPopUpAll,
    // The template set-up window's two popups, and the catalogue popup's default entry.
    TemplateSetup,
    TemplatePopUp,
    TemplatePopUpAdd
};

class Frame {
public:
    virtual ~Frame() = default;
    virtual ui::MdiFrame& Window() = 0;
    virtual ui::ProgressBar& ProgressBar() = 0; // the program's one progress bar
    virtual ui::ImageList& Images() = 0;        // the shared pictures, numbered from 1
    virtual ui::Menu& MenuItem(FrameMenu which) = 0;
    virtual bool PersonFocus() const = 0;          // "Client's" focus; company focus otherwise
    virtual bool OnlyClientsWithDebts() const = 0; // "Show Only Clients With Debts"
    virtual bool AutoText() const = 0;             // "Use Fillwise Technology"
    virtual bool IsEnding() const = 0;             // the frame's unload has saved the view (its Ending)
    virtual QString ActiveChildName() const = 0;
    virtual void CloseActiveChild() = 0;            // as File > Close does
    virtual void SetToolbarTimer(bool enabled) = 0; // the 250 ms toolbar pass, paused while letters merge
    virtual QString ShowStartWindow(bool ReturnName) = 0;
    // The user database was replaced by another file (a restore): every open window shows it as it now is.
    virtual void ShowReplacedDatabase() = 0;
};

// The frame while it exists, else nullptr (a window tested on its own, the start before the frame).
Frame* TheFrame();
// Called by the frame as it is made and destroyed.
void InstallFrame(Frame* frame);

// The answers for a missing frame: company focus, all clients, no type-ahead, not ending.
bool PersonFocus();
ui::ProgressBar* FrameProgressBar();

} // namespace core
