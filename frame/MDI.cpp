/*
 * Carries the frame from its construction to the end of the program. The constructor builds the
 * bars and menus and then registers the frame, load reads the view settings, and the first
 * activation checks the data, recalculates, asks for the login and opens the first windows. Unload
 * writes the settings back, closes the hidden editor and starts the end timer, which belongs to
 * the application object and can therefore fire after the frame is gone. Other windows ask for
 * menu entries and view choices through the core::Frame methods answered here.
 */
#include "frame/MDI.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/Recalc.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "frame/frmMain.h"
#include "options/frmReminder.h"
#include "options/frmTip.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Pointer.h"
#include "tracker/frmWP.h"
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <cassert>

namespace {

using platform::Step;
using platform::TrySilently;
using Registry::SettingIsTrue;
using Solvanto_Source::SetStatusText;

// Both intervals are in milliseconds, so the toolbar is brought up to date about four times a
// second.
constexpr int ToolbarInterval = 250;
constexpr int EndInterval = 15000;

// These two words are the stored form of a yes or no setting, the same words ReadViewSettings()
// passes as defaults.
QString TrueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// Creates the timer at the first call and returns the same one afterwards. The application object
// must exist by then, because it becomes the owner. The timer starts switched off; Form_Unload()
// switches it on.
ui::Timer& EndTimer() {
    static ui::Timer* timer = [] {
        auto* t = new ui::Timer(QCoreApplication::instance(), EndInterval, false);
        t->OnTimer = [] { platform::EndProgram(0); };
        return t;
    }();
    return *timer;
}

// Hands over three functions in a fixed order. No window is created here: each ui::Get runs only
// when its function is called.
void InstallStartWindows() {
    Solvanto_Source::SetStartWindows({
        [] { ui::Get<frmWP>(); },
        [] { ui::Get<MDI>().Show(); },
        []() -> ui::CommonDialog& { return ui::Get<MDI>().CommonDialog1; },
    });
}

// Timer2 is bound to the shared end timer, not to one of the frame's own. The menus exist before
// this body runs, since they are initialized where they are declared.
MDI::MDI()
    : MdiFrame(QStringLiteral("MDI")), Toolbar1(MainWindow()), ProgressBar1(nullptr),
      StatusBar1(MainWindow()), Timer1(this, ToolbarInterval, true), Timer2(EndTimer()) {
    BuildToolbar();
    BuildStatusBar();
    WireMenus();
    Timer1.OnTimer = [this] { TrySilently([this] { DoTheToolBar(); }); };
    SetWindowState(ui::vbMaximized);
    // Qt sends mouse moves without a pressed button only to widgets that track the mouse, and
    // eventFilter() depends on those moves.
    Area()->viewport()->setMouseTracking(true);
    Area()->viewport()->installEventFilter(this);
    // Comes last, so that core::TheFrame() starts returning this object only after its bars and
    // menus are in place.
    core::InstallFrame(this);
}

MDI::~MDI() {
    // Clears the registration only if it still names this frame, so a frame registered later is
    // left alone.
    if (core::TheFrame() == this)
        core::InstallFrame(nullptr);
}

// Turns the identifiers other windows use into this class's members. The switch has no default,
// which lets a compiler warn about an enumerator without a case. A value that gets past it stops
// at the assert in a debug build and yields mnuFileNew where asserts are off.
ui::Menu& MDI::MenuItem(core::FrameMenu which) {
    using core::FrameMenu;
    switch (which) {
    case FrameMenu::FileNew:
        return mnuFileNew;
    case FrameMenu::OptionsFind:
        return mnuOptionsFind;
    case FrameMenu::OptionsKillAll:
        return mnuOptionsKillAll;
    case FrameMenu::OptionsKillAllDebts:
        return mnuOptionsKillAllDebts;
    case FrameMenu::OptionsSep2:
        return mnuOptionsSep2;
    case FrameMenu::OptionsShow:
        return mnuOptionsShow;
    case FrameMenu::OptionsHide:
        return mnuOptionsHide;
    case FrameMenu::GOptions:
        return mnuGOptions;
    case FrameMenu::GOptionsShow:
        return mnuGOptionsShow;
    case FrameMenu::GOptionsHide:
        return mnuGOptionsHide;
    case FrameMenu::ChartClick:
        return mnuChartClick;
    case FrameMenu::ChartClickCopy:
        return mnuChartClickCopy;
    case FrameMenu::OptionsAutoText:
        return mnuOptionsAutoText;
    case FrameMenu::ViewDebtClients:
        return mnuViewDebtClients;
    case FrameMenu::ViewFocusCompany:
        return mnuViewFocusStyle[0];
    case FrameMenu::ViewFocusClient:
        return mnuViewFocusStyle[1];
    case FrameMenu::WindowMain:
        return mnuWindowMain;
    case FrameMenu::ExplorerPopup:
        return mnuExplorerPopup;
    case FrameMenu::ExplorerPopupCD:
        return mnuExplorerPopupCD;
    case FrameMenu::ExplorerPopupSep1:
        return mnuExplorerPopupSep1;
    case FrameMenu::DebtorsPopUp:
        return mnuDebtorsPopUp;
    case FrameMenu::DebtorsPopUpTemplate:
        return mnuDebtorsPopUpTemplate;
    case FrameMenu::DebtorsPopUpClient:
        return mnuDebtorsPopUpClient;
    case FrameMenu::DebtorsPopUpAll:
        return mnuDebtorsPopUpAll;
    case FrameMenu::TemplateSetup:
        return mnuTemplateSetup;
    case FrameMenu::TemplatePopUp:
        return mnuTemplatePopUp;
    case FrameMenu::TemplatePopUpAdd:
        return mnuTemplatePopUpAdd;
    }
    assert(false && "a frame menu item without its entry");
    return mnuFileNew;
}

bool MDI::PersonFocus() const {
    // Entry 1 is "Client's" and entry 0 "Company's"; the same two positions are used in MenuItem()
    // and in the settings.
    return mnuViewFocusStyle[1].Checked();
}

bool MDI::OnlyClientsWithDebts() const {
    return mnuViewDebtClients.Checked();
}

bool MDI::AutoText() const {
    return mnuOptionsAutoText.Checked();
}

void MDI::BuildStatusBar() {
    struct Panel {
        const char* key;
        int style;
        double width;
        const char* tip;
    };
    // The tip is null for the message panel, which is why the loop tests it before converting it
    // to a string.
    static const Panel panels[] = {
        {"DOING", ui::sbrText, 6000, nullptr}, {"CAPS", ui::sbrCaps, 900, "Caps Lock"},
        {"NUM", ui::sbrNum, 900, "Num Lock"},  {"SCRL", ui::sbrScrl, 900, "Scroll Lock"},
        {"DATE", ui::sbrDate, 1440, "Date"},   {"TIME", ui::sbrTime, 1200, "Time"},
    };
    for (const Panel& p : panels) {
        ui::StatusPanel& panel = StatusBar1.Add(QString::fromLatin1(p.key), p.style, QString(), p.width);
        if (p.tip)
            panel.SetToolTipText(QString::fromLatin1(p.tip));
    }
}

// ---- load ----

void MDI::Form_Load() {
    Step([] { SetStatusText(QStringLiteral("Initializing, Please Wait...")); });
    // The text after the tab is shown as the entry's key; the entry itself is declared without a
    // key sequence.
    Step([this] { mnuFileExit.SetCaption(mnuFileExit.Caption() + QStringLiteral("\tAlt+F4")); });
    Step([this] { SetCaption(core::AppTitle); });
    ReadViewSettings();
    ReadStartPictureAside();
    ArmScreenshot();
}

// The start window's picture is read on the pool while the database is checked.
void MDI::ReadStartPictureAside() {
    TrySilently([] {
        if (Registry::GetSetting(QStringLiteral("StartWindow"), QString()) == QLatin1String("frmMain"))
            ui::ReadPictureAside(frmMain::PictureFile());
    });
}

// With nothing stored, both bars are shown, the focus is on the company, and the client filter and
// auto centering are off. Each bar's visibility is taken from the check just set, so the two
// agree.
void MDI::ReadViewSettings() {
    Step([this] {
        mnuViewStatusBar.SetChecked(SettingIsTrue(QStringLiteral("StatusBar"), QStringLiteral("True")));
        StatusBar1.SetVisible(mnuViewStatusBar.Checked());
    });
    Step([this] {
        mnuViewToolBar.SetChecked(SettingIsTrue(QStringLiteral("ToolBar"), QStringLiteral("True")));
        Toolbar1.SetVisible(mnuViewToolBar.Checked());
    });
    Step([this] {
        mnuViewDebtClients.SetChecked(
            SettingIsTrue(QStringLiteral("Show Debt Clients"), QStringLiteral("False")));
    });
    Step([this] {
        mnuViewFocusStyle[0].SetChecked(SettingIsTrue(QStringLiteral("UseClient"), QStringLiteral("True")));
        // Only one of the two focus entries is stored. The other is derived as its opposite, so
        // exactly one is checked after the load.
        mnuViewFocusStyle[1].SetChecked(!mnuViewFocusStyle[0].Checked());
    });
    Step([this] {
        mnuWindowAutoCenter.SetChecked(SettingIsTrue(QStringLiteral("AutoCenter"), QStringLiteral("False")));
    });
}

// ---- first activation ----

void MDI::Form_Activate() {
    ui::DoEvents();
    // The tag is the mark that the start has begun; RunStartUp() sets it.
    if (Tag() != core::AppTitle)
        RunStartUp();
    TrySilently([] { SetStatusText(QString()); });
    TrySilently(ThreeD::DefaultPointer);
}

// The rest of the start, once: every later activation (also those the dialogs below cause) only
// clears the status text and the pointer.
void MDI::RunStartUp() {
    TrySilently(ThreeD::BusyPointer);
    // Set before the steps that open dialogs, because a dialog that closes activates the frame
    // again and would otherwise start this sequence a second time.
    SetTag(core::AppTitle);
    TrySilently(Solvanto_Source::CheckDataFile);
    // Set again because the data check before it may have changed the pointer.
    TrySilently(ThreeD::BusyPointer);
    // Dates are restored before the recalculation, so that it works on the restored values.
    TrySilently(Solvanto_Source::RestoreHeldDebtDates);
    TrySilently(Solvanto_Source::RecalculateDatabase);
    TrySilently([this] { DoLogin(QString()); });
    TrySilently([this] { ShowStartWindow(false); });
    TrySilently([] { SetStatusText(QString()); });
    TrySilently([] { ui::Get<frmTip>().Show(ui::vbModal); });
    TrySilently([] { ui::Get<frmReminder>().Show(); });
    TrySilently([this] {
        if (SettingIsTrue(QStringLiteral("FirstTime"), QStringLiteral("True")))
            DoFirstTime();
    });
    // Set at the very end, unlike the tag, so it tells a finished start from one that is still
    // waiting in a dialog.
    startRun_ = true;
}

// With SOLVANTO_SCREENSHOT set to a file name, the frame saves a picture of itself there after
// SOLVANTO_SCREENSHOT_DELAY milliseconds (default 1500) and the program ends, whatever dialog is up.
void MDI::ArmScreenshot() {
    const QString file = qEnvironmentVariable("SOLVANTO_SCREENSHOT");
    if (file.isEmpty())
        return;
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("SOLVANTO_SCREENSHOT_DELAY", &ok);
    // An unset or non-numeric delay leaves ok false and gives 1500; a delay of 0 is kept. With the
    // frame as context object, Qt drops the call if the frame is destroyed first.
    QTimer::singleShot(ok ? delay : 1500, this, [this, file] {
        MainWindow()->grab().save(file);
        platform::EndProgram(0);
    });
}

// Moving over the free work area clears the tool tips that child windows write into the status panel.
bool MDI::eventFilter(QObject* watched, QEvent* e) {
    // While the hourglass is up the text is kept, so progress messages survive mouse moves. The
    // event always goes on to the base class.
    if (watched == Area()->viewport() && e->type() == QEvent::MouseMove &&
        ui::MousePointer() != ui::vbHourglass)
        TrySilently([] { SetStatusText(QString()); });
    return MdiFrame::eventFilter(watched, e);
}

// ---- shut-down ----

void MDI::Form_Unload(int& /*cancel*/) {
    SaveViewSettings();
    // Must precede the unload of the editor, which only hides itself while this is false.
    Ending = true;
    Step([] { ui::Unload<frmWP>(); });
    Files_And_Stuff::CleanTempFiles(&ProgressBar1);
    Timer2.SetEnabled(true);
}

// The bars are stored by their real visibility, the other settings by their menu checks. Storing
// entry 0 of the focus pair is enough, because loading derives entry 1 from it.
void MDI::SaveViewSettings() {
    const std::pair<const char*, bool> view[] = {
        {"Show Debt Clients", mnuViewDebtClients.Checked()},
        {"UseClient", mnuViewFocusStyle[0].Checked()},
        {"StatusBar", StatusBar1.Visible()},
        {"ToolBar", Toolbar1.Visible()},
        {"AutoCenter", mnuWindowAutoCenter.Checked()},
    };
    for (const auto& [key, value] : view)
        Step([&] { Registry::SaveSetting(QString::fromLatin1(key), TrueFalse(value)); });
    Step([] { Registry::SaveSetting(QStringLiteral("ToolBarSize"), QStringLiteral("1")); });
}
