#include "frame/frmMain.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/ThreeD.h"
#include "frame/MDI.h"
#include "platform/ui/Pointer.h"

namespace {

using platform::Step;
using Solvanto_Source::SetStatusText;

constexpr uint32_t PanelColour = 0x00C0C000; // red 0, green 192, blue 192
constexpr double PanelMargin = 120;          // around the panel in the normal size, as inside it

struct Place {
    ui::CommandButton* button;
    double left, top, width, height;
    const char* tip;
};

} // namespace

frmMain::frmMain()
    : Form(QStringLiteral("frmMain"), Kind::MdiChild), Picture2(this),
      Command5(Picture2.container(), QStringLiteral("KAVO SOLVANTO")), Command8(Picture2.container()),
      cmdDebtTracker(Picture2.container(), QStringLiteral("Debt Tracker")),
      cmdClientDB(Picture2.container(), QStringLiteral("Client Database")),
      cmdExplorer(Picture2.container(), QStringLiteral("Debt Explorer")),
      cmdGraphs(Picture2.container(), QStringLiteral("Graphs")), Command4(Picture2.container()),
      Picture1(Picture2.container()), Image1(Picture1.container()), Command9(Picture2.container()),
      cmdImport(Picture2.container(), QStringLiteral("&Import Wizard")),
      cmdBackUp(Picture2.container(), QStringLiteral("&Backup && Restore")),
      cmdQuit(Picture2.container(), QStringLiteral("&Quit")) {
    SetCaption(QStringLiteral("Main Window"));
    SetWindowState(ui::vbMaximized);
    PlaceControls();
    WireButtons();
    // The work area lays the window out in its normal size whenever another child is maximised in front
    // of it, and the user may restore it: that size shows the whole panel.
    SetWidth(Picture2.Width() + 2 * PanelMargin + Width() - ScaleWidth());
    SetHeight(Picture2.Height() + 2 * PanelMargin + Height() - ScaleHeight());
    // The background clears the status text as the mouse merely passes over it.
    setMouseTracking(true);
}

void frmMain::PlaceControls() {
    Picture2.Move(0, 0, 9195, 5355);
    Picture2.SetBorderStyle(0);
    Picture2.SetBackColor(PanelColour);
    const Place places[] = {
        {&Command5, 120, 120, 8895, 840, nullptr},
        {&Command8, 120, 1020, 2390, 4155, nullptr},
        {&cmdDebtTracker, 300, 1200, 2000, 885, "Merge your clients with the actions"},
        {&cmdClientDB, 300, 2160, 2000, 885,
         "Add \\ Edit \\ Delete Client Details (including Debtor Payments)"},
        {&cmdExplorer, 300, 3120, 2000, 885, "Tree-view of your debts"},
        {&cmdGraphs, 300, 4080, 2000, 885, "Graphical representation of your debts"},
        {&Command4, 2580, 1020, 6435, 3545, nullptr},
        {&Command9, 2580, 4620, 6435, 555, nullptr},
        {&cmdImport, 2700, 4740, 2115, 315, "Import Your Clients and Debts"},
        {&cmdBackUp, 4860, 4740, 2000, 315, "Backup & Restore Your Data"},
        {&cmdQuit, 6900, 4740, 2000, 315, "Quit the Program"},
    };
    for (const Place& p : places) {
        p.button->Move(p.left, p.top, p.width, p.height);
        if (p.tip)
            p.button->SetToolTipText(QString::fromLatin1(p.tip));
        else
            p.button->SetEnabled(false);
    }
    Picture1.Move(2640, 1080, 6305, 3410);
    Image1.SetStretch(true);
    Command5.SetFontName(QStringLiteral("Garamond"));
    Command5.SetFontSize(21.75);
    Command5.SetFontBold(true);
    for (ui::CommandButton* large : {&cmdDebtTracker, &cmdClientDB, &cmdExplorer, &cmdGraphs}) {
        large->SetFontName(QStringLiteral("Bookman Old Style"));
        large->SetFontSize(11.25);
    }
    // The disabled frames sit behind the buttons they surround.
    for (ui::CommandButton* frame : {&Command8, &Command4, &Command9})
        frame->ZOrder(1);
}

void frmMain::WireButtons() {
    const std::pair<ui::CommandButton*, const char*> large[] = {{&cmdDebtTracker, "DEBTORS"},
                                                                {&cmdClientDB, "CLIENT"},
                                                                {&cmdExplorer, "EXPLORER"},
                                                                {&cmdGraphs, "GRAPHS"}};
    for (const auto& [button, key] : large)
        button->Click = [this, key = QString::fromLatin1(key)] { ClickToolbarButton(key); };
    cmdImport.Click = [this] { cmdImport_Click(); };
    cmdBackUp.Click = [this] { cmdBackUp_Click(); };
    cmdQuit.Click = [this] { cmdQuit_Click(); };
    // A button's tip goes to the status panel; anywhere else clears it.
    for (ui::CommandButton* button :
         {&cmdDebtTracker, &cmdClientDB, &cmdExplorer, &cmdGraphs, &cmdImport, &cmdBackUp, &cmdQuit})
        button->MouseMove = [button](int, int, float, float) { SetStatusText(button->ToolTipText()); };
    for (ui::Control* other : std::initializer_list<ui::Control*>{&Picture2, &Image1, &Picture1, &Command5,
                                                                  &Command8, &Command4, &Command9})
        other->MouseMove = [](int, int, float, float) { SetStatusText(QString()); };
}

void frmMain::ClickToolbarButton(const QString& Key) {
    MDI& frame = ui::Get<MDI>();
    for (int i = 1; i <= frame.Toolbar1.Count(); ++i) {
        ui::ToolbarButton& button = frame.Toolbar1.Buttons(i);
        if (button.Key() == Key) {
            frame.Toolbar1_ButtonClick(button);
            return;
        }
    }
}

void frmMain::cmdImport_Click() {
    ui::Get<MDI>().mnuFileImport1.PopupMenu();
}

void frmMain::cmdBackUp_Click() {
    ui::Get<MDI>().mnuBackupRestore_Click();
}

// Every child window is closed first; one that refuses (Cancel on its question) stops the quit.
void frmMain::cmdQuit_Click() {
    MDI& frame = ui::Get<MDI>();
    while (ui::Form* child = frame.ActiveChild()) {
        if (!child->Unload())
            return;
        ui::DoEvents();
    }
    if (frame.Unload())
        platform::EndProgram(0);
}

QString frmMain::PictureFile() {
    return core::AppPath + QStringLiteral("bmps/city640X480.jpg");
}

void frmMain::Form_Load() {
    Step([this] { Image1.LoadFile(PictureFile()); });
    Step([this] { WINDOWS::SaveRestoreFormPosition(*this, false); });
    Step([this] { GrowToPanel(); });
    Step([this] { LayOut(); });
    ui::DoEvents();
}

// The window shows its whole panel: a stored size too small for it (the sliver an earlier run left, a
// narrow tile) widens; the window is kept inside the work area as it shows, as every child is.
void frmMain::GrowToPanel() {
    constexpr double Margin = 120; // 8 pixels, as every window keeps around what it holds
    const double width = Picture2.Width() + 2 * Margin, height = Picture2.Height() + 2 * Margin;
    if (WindowState() != ui::vbNormal)
        return;
    if (ScaleWidth() < width)
        SetWidth(width + Width() - ScaleWidth());
    if (ScaleHeight() < height)
        SetHeight(height + Height() - ScaleHeight());
}

// The panel keeps its size and is only moved to the middle.
void frmMain::LayOut() {
    Picture2.SetVisible(false);
    update();
    ThreeD::CenterControl(*this, Picture2);
    Image1.Move(0, 0, Picture1.ScaleWidth(), Picture1.ScaleHeight());
    Picture2.SetVisible(true);
}

// No events are let through here: activation comes while other children are being hidden, and
// handling their hiding from inside it would hand the activation back and forth.
void frmMain::Form_Activate() {
    Step([this] { LayOut(); });
    ThreeD::DefaultPointer();
}

void frmMain::Form_Resize() {
    Step([this] { LayOut(); });
}

void frmMain::Form_Unload(int& /*cancel*/) {
    ui::DoEvents();
    Step([this] { WINDOWS::SaveRestoreFormPosition(*this, true); });
    Step([this] { Solvanto_Source::HideForm(*this); });
}

void frmMain::Form_MouseMove() {
    SetStatusText(QString());
}
