/*
 * Handles the life of a window that lists debts under tabs: layout, opening, closing, button
 * states, the hiding of empty tabs and the swapping of debt dates. Form_Load builds the tabs and
 * swaps the dates, and the first activation then loads the list, so the list is read from dates
 * already swapped. Work objects count what is running in working_; handlers that change tabs ask
 * acceptsUser() first, and a close refused meanwhile is carried out by workEnded() once the count
 * is back at zero. Database steps run inside Step, so a failed one is reported and the code after
 * it still runs.
 */
#include "tracker/frmDebtors.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "tracker/DebtorQueries.h"
#include "tracker/frmSelectTemplates.h"
#include <QPointer>
#include <QTimer>

using platform::Step;
using platform::TrySilently;
using platform::Value;
using namespace DebtorQueries;

namespace {

constexpr double ButtonHeight = 375;
constexpr double StatusBarHeight = 330;

ui::ProgressBar* bar() {
    return core::FrameProgressBar();
}

// The value is capped at the maximum. HideEmptyTabs passes a tab number and the tab count, so tab
// 3 of 12 fills a quarter of the bar.
void showProgress(double value, double max = 100) {
    if (ui::ProgressBar* b = bar()) {
        b->SetValue(0); // a maximum below the value is refused
        b->SetMax(max);
        b->SetValue(std::min(value, max));
        b->SetVisible(true);
    }
}

// Puts back the 0 to 100 scale after showProgress has set another maximum. Code that sets plain
// percentages, as MergeLetters does with the bar it is given, relies on that scale.
void resetProgress() {
    if (ui::ProgressBar* b = bar()) {
        b->SetValue(0);
        b->SetMax(100);
    }
}

// Null only when there is no frame, so one successful call vouches for the other menu items
// fetched in the same handler.
ui::Menu* frameMenu(core::FrameMenu which) {
    core::Frame* frame = core::TheFrame();
    return frame ? &frame->MenuItem(which) : nullptr;
}

frmSelectTemplates& picker() {
    return ui::Get<frmSelectTemplates>();
}

} // namespace

frmDebtors::frmDebtors()
    : Form(QStringLiteral("frmDebtors"), Kind::MdiChild), TabStrip1(this),
      lstDebtors(this, ui::vbListBoxCheckbox, true), Picture1(this), cmdMergeOne(this, "&Merge This Action"),
      cmdOK(this, "&Merge All Actions"), cmdSelectAll(this, "&Select All"),
      cmdSelectNone(this, "Select &None"), OptRange0(this, "&Action", 1), OptRange1(this, "&Time", 1),
      cmdBack(this, "&Back"), cmdTemplateSetup(this, "Setu&p"), cmdCancel(this, "&Cancel"),
      Check1(this, "Hide Unwanted Tabs"), StatusBar1(this), Timer1(this, 500, false) {
    SetCaption(QStringLiteral("Select The Debtors to Mail Merge With"));
    SetWidth(9120);
    SetHeight(4800);
    lstDebtors.Move(200, 480, 6700, 3040);
    lstDebtors.SetColumns(1);
    lstDebtors.SetForeColor(0x80000007); // the system's menu-text colour
    Picture1.SetVisible(false);
    Picture1.SetBorderStyle(0);
    Picture1.SetBackColor(0x8000000E); // the system's highlight-text colour
    // Only the tops and the height last; layOut works out left and width again from the window's
    // size. The Setup button spans 3240 to 3615 and so overlaps Back (3060 to 3435) and Cancel
    // (3480 to 3855), which does not show because it is hidden.
    const std::pair<ui::Control*, double> tops[] = {
        {&cmdMergeOne, 360}, {&cmdOK, 780},      {&cmdSelectAll, 1260}, {&cmdSelectNone, 1680},
        {&OptRange0, 2160},  {&OptRange1, 2580}, {&cmdBack, 3060},      {&cmdTemplateSetup, 3240},
        {&cmdCancel, 3480}};
    for (const auto& [control, top] : tops)
        control->Move(7300, top, 1500, ButtonHeight);
    cmdMergeOne.SetDefault(true);
    cmdCancel.SetCancel(true);
    cmdTemplateSetup.SetVisible(false);
    Check1.SetVisible(false);
    Check1.Move(7300, 3900, 1500, 255);
    OptRange0.SetToolTipText(QStringLiteral("Normal Templates"));
    OptRange1.SetToolTipText(QStringLiteral("Default Templates"));
    // Makes Action the starting mode: ActionMode() reads this button, and BuildTabs runs later, in
    // Form_Load.
    OptRange0.SetValue(true);
    StatusBar1.Add(QStringLiteral("ID"));
    StatusBar1.Add(QStringLiteral("AMOUNT"), ui::sbrText, QString(), 2400);
    StatusBar1.Add(QStringLiteral("PIC"), ui::sbrText, QString(), 360);
    StatusBar1.Panels(QStringLiteral("PIC")).SetToolTipText(QStringLiteral("Hide or Show Tabs"));
    // Handlers are attached last, so an event raised by the settings above reaches none of them
    // while the window is half built.
    wire();
}

void frmDebtors::wire() {
    // BeforeClick comes while the old tab is still selected, so it can refuse the change or store
    // that tab's ticks; Click follows and fills the list for the new tab.
    TabStrip1.BeforeClick = [this](int& cancel) { TabStrip1_BeforeClick(cancel); };
    TabStrip1.Click = [this] { LoadDebtorList(); };
    cmdMergeOne.Click = [this] { cmdMergeOne_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdSelectAll.Click = [this] { tickEvery(true); };
    cmdSelectNone.Click = [this] { tickEvery(false); };
    OptRange0.Click = OptRange1.Click = [this] { OptRange_Click(); };
    cmdBack.Click = [this] { cmdBack_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    StatusBar1.PanelDblClick = [this](ui::StatusPanel& panel) { StatusBar1_PanelDblClick(panel); };
    lstDebtors.ItemCheck = [this](int) { lstDebtors_ItemCheck(); };
    lstDebtors.Click = [this] { lstDebtors.SetToolTipText(lstDebtors.Text()); };
    lstDebtors.MouseMove = [this](int, int, float, float) { lstDebtors.SetToolTipText(lstDebtors.Text()); };
    lstDebtors.DblClick = [this] {
        if (acceptsUser())
            ShowDebtInClient();
    };
    lstDebtors.MouseDown = [this](int button, int, float, float) { lstDebtors_MouseDown(button); };
    Timer1.OnTimer = [this] { Timer1_Timer(); };
}

ui::ProgressBar& frmDebtors::progressBar() {
    if (ui::ProgressBar* frameBar = core::FrameProgressBar())
        return *frameBar;
    // Made on the first call that finds no frame bar and kept for later ones, so callers that need
    // a reference always get a bar.
    if (!spareBar_) {
        spareBar_ = new ui::ProgressBar(this);
        spareBar_->SetVisible(false);
    }
    return *spareBar_;
}

int16_t frmDebtors::SelectedTemplateID() const {
    const ui::Tab* tab = TabStrip1.SelectedItem();
    return tab ? TemplateIDOf(tab->Key()) : int16_t(0);
}

// ---- Opening, activation, layout, closing ----

void frmDebtors::Form_Load() {
    ThreeD::BusyPointer();
    ClearSavedTicks(0);
    BuildTabs();
    // A backup still held (the program ended while the dates were swapped) goes back first, so that
    // the dates are swapped from the debts' own dates.
    SwapDebtDates(false);
    // Stays false when the setting cannot be read, and the dates are then left alone.
    bool calcDate = false;
    Step([&] { calcDate = Registry::SettingIsTrue(QStringLiteral("CalcDate"), QStringLiteral("False")); });
    if (calcDate) {
        SwapDebtDates(true);
        // Form_Unload goes by this flag and not by the setting, which may change while the window
        // is open.
        datesSwapped_ = true;
    }
    if (core::Frame* frame = core::TheFrame(); frame && WindowState() != ui::vbMaximized)
        Step([&] { ThreeD::CenterInParent(frame->Window(), *this); });
    WINDOWS::SaveRestoreFormPosition(*this, false);
    Step([this] {
        StatusBar1.Panels(QStringLiteral("ID"))
            .SetText(QStringLiteral("Using Identifier '") + picker().cboIdentifiers.Text() +
                     QLatin1Char('\''));
    });
    Solvanto_Source::CenterChild(*this);
}

void frmDebtors::Form_Activate() {
    // The DoEvents calls below let other events in; counting this as work makes a close asked for
    // meanwhile wait until the function ends.
    Work work(*this);
    ui::DoEvents();
    layOut();
    ui::DoEvents();
    ThreeD::DefaultPointer();
    Solvanto_Source::CenterChild(*this);
    ui::DoEvents();
    layOut();
    ui::DoEvents();
    if (!Activated) {
        // Set before the load, because loading lets events through and a second activation during
        // it would otherwise start another load.
        Activated = true;
        LoadDebtorList();
    }
}

void frmDebtors::Form_Resize() {
    layOut();
}

// The tab strip takes seven ninths of the width; every button is centred in the strip to its right.
void frmDebtors::layOut() {
    // Each move is tried on its own, so a window too small for one control still gets the others
    // placed.
    const double W = ScaleWidth(), H = ScaleHeight();
    TrySilently([&] { StatusBar1.Move(0, H - StatusBarHeight, W, StatusBarHeight); });
    TrySilently([&] {
        // The division by nine is done in whole numbers before the multiplication: widths of 9000
        // and 9005 both give 7000. With a height of 4000 the strip is 4000 - (330 + 100 + 50) =
        // 3520 high.
        TabStrip1.Move(100, 100, (int(std::lround(W)) / 9) * 7, H - (StatusBar1.Height() + 100 + 50));
    });
    TrySilently([&] {
        const double left = lstDebtors.Left();
        // With the strip at 100 and 7000 wide and the list at 200, the width is 6800 - 100 = 6700.
        // The strip must have its new size before this is worked out.
        lstDebtors.SetWidth((TabStrip1.Width() - left) - (left - TabStrip1.Left()));
        lstDebtors.SetHeight(TabStrip1.Height() - lstDebtors.Top());
    });
    // The cover takes the list's new bounds, so it has to be moved after the list or it would
    // leave part of it showing.
    TrySilently(
        [&] { Picture1.Move(lstDebtors.Left(), lstDebtors.Top(), lstDebtors.Width(), lstDebtors.Height()); });
    // Sends the strip to the back, so that the list and its cover stay visible on top of it.
    TrySilently([&] { TabStrip1.ZOrder(1); });
    const int width = int(std::lround(W)) / 6;
    const double R = TabStrip1.Left() + TabStrip1.Width();
    for (ui::Control* button :
         std::initializer_list<ui::Control*>{&cmdMergeOne, &cmdOK, &cmdSelectAll, &cmdSelectNone, &OptRange0,
                                             &OptRange1, &cmdBack, &cmdTemplateSetup, &cmdCancel})
        TrySilently([&] {
            button->SetWidth(width);
            // For a width of 9000, R is 7100 and the button width 1500, so the left edge is 7100 +
            // 950 - 750 = 7300.
            button->SetLeft(R + int(std::lround(W - R)) / 2 - width / 2);
        });
}

// While a load or a merge runs the close waits (a merge is asked to stop); it happens when they end.
void frmDebtors::Form_QueryUnload(int& cancel, int mode) {
    if (working_ > 0 || ListBusy) {
        cancel = 1;
        closeAsked_ = true;
        // Once the frame has asked to close, a later request for this window alone does not cancel
        // that.
        frameCloseAsked_ = frameCloseAsked_ || mode == ui::vbFormMDIForm;
        // Only a merge looks at the tag: MergeLetters reads it after each letter. A plain load is
        // left to finish.
        if (commandRunning_) {
            cmdCancel.SetTag(QStringLiteral("Stop"));
            cmdCancel.SetEnabled(false);
        }
        return;
    }
}

// The dates go back by what was done at opening, whatever the setting says now; this happens at the
// unload itself, so that a close another window turns away leaves them shifted with the window open.
void frmDebtors::Form_Unload(int& /*cancel*/) {
    ThreeD::BusyPointer();
    if (datesSwapped_) {
        SwapDebtDates(false);
        datesSwapped_ = false;
    }
    ui::Unload<frmSelectTemplates>();
    // Lets the first activation after a reopening load the list again.
    Activated = false;
    MergeAllRunning = false;
    WINDOWS::SaveRestoreFormPosition(*this, true);
    Solvanto_Source::HideForm(*this);
    ThreeD::DefaultPointer();
}

void frmDebtors::workEnded() {
    if (!closeAsked_)
        return;
    // Both requests are cleared before the close is tried, so one that is turned away is not
    // repeated after the next piece of work.
    closeAsked_ = false;
    const bool frameToo = frameCloseAsked_;
    frameCloseAsked_ = false;
    // The close waits for the event loop because the Work that ended may belong to a handler still
    // using this window, as when HideEmptyTabs returns to the status-bar handler. With this as
    // context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, frameToo] {
        // A QPointer turns null if unloading this window also destroys the frame. The frame is
        // closed only when this window really unloaded.
        QPointer<QWidget> frame = frameToo && core::TheFrame() ? core::TheFrame()->Window().Outer() : nullptr;
        if (Unload(ui::vbFormControlMenu) && frame)
            frame->close();
    });
}

void frmDebtors::SwapDebtDates(bool Backup) {
    db::DBEngine::Idle();
    // A failed opening is reported, and so is every later step that then finds no database.
    std::unique_ptr<core::UserDb> database;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    // The order protects the debts' own dates: they are backed up before being changed, and
    // restored before the backup is cleared.
    const QStringList queries =
        Backup ? QStringList{QStringLiteral("qBackupDate"), QStringLiteral("qUpdateDate")}
               : QStringList{QStringLiteral("qRestoreDates"), QStringLiteral("qClearBackupDate")};
    for (const QString& query : queries)
        Step([&] { platform::Object(database)->Execute(query); });
    Step([&] { platform::Object(database).Close(); });
}

// ---- Buttons ----

void frmDebtors::EnableButtons(bool Enabled) {
    // A merge command keeps every button disabled until it ends, whatever a load within it does.
    const bool on = Enabled && !commandRunning_;
    // Ticking and merging belong to Action mode, so in Time mode these four stay disabled even
    // when the window is idle.
    for (ui::CommandButton* b : {&cmdOK, &cmdMergeOne, &cmdSelectAll, &cmdSelectNone})
        Step([&] { b->SetEnabled(on && ActionMode()); });
    // This also sets what Idle() returns, since that reads the Setup button's state.
    for (ui::CommandButton* b : {&cmdBack, &cmdCancel, &cmdTemplateSetup})
        Step([&] { b->SetEnabled(on); });
    for (ui::OptionButton* o : {&OptRange0, &OptRange1})
        Step([&] { o->SetEnabled(on); });
}

void frmDebtors::cmdBack_Click() {
    // Form_Unload unloads the template picker, so it is shown only after this window has gone. If
    // the unload is refused, both stay as they are.
    if (!Unload())
        return;
    ui::ShowLoaded(ui::Get<frmSelectTemplates>());
}

void frmDebtors::cmdCancel_Click() {
    // Back is disabled during a merge while MergeLetters enables its stop button, so Back's state
    // tells whether Cancel means close or stop.
    if (cmdBack.Enabled()) {
        if (core::Frame* frame = core::TheFrame())
            frame->CloseActiveChild();
        else
            Unload();
        return;
    }
    cmdCancel.SetTag(QStringLiteral("Stop"));
    cmdCancel.SetEnabled(false);
}

void frmDebtors::tickEvery(bool ticked) {
    Picture1.SetVisible(true);
    // Ticking can move the current entry, so its index is noted here and set again after the loop;
    // -1 stands for no current entry.
    const int current = lstDebtors.ListIndex();
    for (int i = 0; i < lstDebtors.ListCount(); ++i)
        Step([&] { lstDebtors.SetSelected(i, ticked); });
    Step([&] { lstDebtors.SetListIndex(current); });
    Picture1.SetVisible(false);
}

void frmDebtors::OptRange_Click() {
    if (!acceptsUser())
        return;
    ThreeD::BusyPointer();
    BuildTabs();
    LoadDebtorList();
    ThreeD::DefaultPointer();
}

void frmDebtors::lstDebtors_ItemCheck() {
    // Ticks also change during a merge, when UntickMerged clears them. Without the Idle() test the
    // button could come back to life in the middle of the run.
    if (Idle())
        cmdMergeOne.SetEnabled(lstDebtors.SelCount() > 0);
}

void frmDebtors::lstDebtors_MouseDown(int Button) {
    // Button 2 is the right mouse button.
    if (Button != 2 || !acceptsUser())
        return;
    using core::FrameMenu;
    ui::Menu* popup = frameMenu(FrameMenu::DebtorsPopUp);
    if (!popup)
        return;
    const bool action = ActionMode();
    frameMenu(FrameMenu::DebtorsPopUpTemplate)->SetEnabled(action && cmdMergeOne.Enabled());
    frameMenu(FrameMenu::DebtorsPopUpClient)->SetEnabled(action && lstDebtors.ListCount() > 0);
    frameMenu(FrameMenu::DebtorsPopUpAll)->SetEnabled(action);
    // ShowDebtInClient takes its debt from the current entry, so without one the template item is
    // passed instead.
    popup->PopupMenu(frameMenu(lstDebtors.ListIndex() == -1 ? FrameMenu::DebtorsPopUpTemplate
                                                            : FrameMenu::DebtorsPopUpClient));
}

void frmDebtors::StatusBar1_PanelDblClick(ui::StatusPanel& Panel) {
    if (!acceptsUser())
        return;
    if (Panel.Key() == QLatin1String("ID")) {
        // Presses the Back button, so the double-click takes the same path as a click on it.
        cmdBack.SetValue(true);
    } else if (Panel.Key() == QLatin1String("PIC") && Check1.Value() == 1) {
        msg::ShowMessage(QStringLiteral("Show All Tabs?"), ui::vbYesNo | ui::vbQuestion);
        // The answer is left in a shared global, so it is read before another message can replace
        // it.
        if (core::MsgResult != ui::vbYes)
            return;
        Step([this] { lstDebtors.Clear(); });
        // Hidden tabs were removed outright, so showing them again means building the whole strip
        // anew.
        BuildTabs();
        LoadDebtorList();
        Check1.SetValue(0);
    } else if (Panel.Key() == QLatin1String("PIC")) {
        msg::ShowMessage(QStringLiteral("Hide the Tabs that have no clients in them?"),
                         ui::vbYesNo | ui::vbQuestion);
        if (core::MsgResult != ui::vbYes)
            return;
        HideEmptyTabs();
        Check1.SetValue(1);
    }
}

// The reload waits while a load or command runs; a load the tick store turned away happens now.
void frmDebtors::Timer1_Timer() {
    // The timer is left enabled here, so it tries again at its next tick, half a second later;
    // past this point it fires just once.
    if (working_ > 0 || ListBusy)
        return;
    Timer1.SetEnabled(false);
    if (!Picture1.Visible())
        LoadDebtorList();
}

void frmDebtors::TabStrip1_BeforeClick(int& Cancel) {
    if (!acceptsUser()) {
        Cancel = 1;
        return;
    }
    // The list still shows the old tab's debts here; after the change it is refilled and its ticks
    // could no longer be read.
    StoreTabTicks();
}

void frmDebtors::selectTab(ui::Tab& tab) {
    StoreTabTicks();
    tab.SetSelected(true);
}

// ---- Hiding tabs, opening a debt ----

void frmDebtors::HideEmptyTabs() {
    Work work(*this);
    ThreeD::BusyPointer();
    Step([this] { lstDebtors.Clear(); });
    std::unique_ptr<core::UserDb> database;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    const int count = TabStrip1.Tabs().Count();
    // With no tabs the maximum is 1 instead of 0, which keeps the bar's range from being empty.
    showProgress(0, std::max(count, 1));
    for (int n = 1; n <= count; ++n) {
        ui::Tab& tab = TabStrip1.Tabs()(n);
        Step([&] {
            db::Database& data = *platform::Object(database);
            // Drops the key's leading letter: "A12" gives "12".
            const QString which = tab.Key().mid(1);
            const QString query =
                ActionMode() ? (ActionHasIdentifiers(data, which) ? QStringLiteral("qDebtsPerGroupAutoID")
                                                                  : QStringLiteral("qDebtsTrueAuto"))
                             : QStringLiteral("qDebtsPerDefaultGroupAuto");
            auto rows = OpenWithParameters(data, query, which, QString());
            // An empty tag also clears a mark from an earlier pass. If the query fails, this line
            // is not reached and the tab gets no new mark.
            tab.SetTag(rows->EOF_() ? QStringLiteral("GoodBye") : QString());
        });
        showProgress(n, std::max(count, 1));
    }
    // Removal runs from the last tab down, because removing a tab renumbers those after it. With
    // tabs 2 and 3 empty, going upward would remove 2, turn 3 into 2 and skip it.
    for (int n = count; n >= 1; --n)
        if (TabStrip1.Tabs()(n).Tag() == QLatin1String("GoodBye"))
            Step([&] { TabStrip1.Tabs().Remove(n); });
    database.reset(); // closed before the list is loaded again
    resetProgress();
    LoadDebtorList();
    ThreeD::DefaultPointer();
}

void frmDebtors::ShowDebtInClient() {
    Work work(*this);
    ThreeD::BusyPointer();
    QString contact, debt;
    // The two strings are declared outside so that they outlive the step; the rows and the
    // database object are gone before the other window is shown.
    Step([&] {
        const core::UserDb database;
        // Each entry's item data is its debt's ID, the same value UntickMerged searches for.
        auto rows = OpenWithValue(*database, QStringLiteral("qGetADebt"), QStringLiteral("Which"),
                                  lstDebtors.ItemData(lstDebtors.ListIndex()));
        contact = Solvanto_Source::TrimNull(rows->Field(core::col::ContactID));
        debt = Solvanto_Source::TrimNull(rows->Field(core::col::ID));
    });
    Step([&] { core::TheWindows().ShowContactDebt(contact, debt); });
    ThreeD::DefaultPointer();
}
