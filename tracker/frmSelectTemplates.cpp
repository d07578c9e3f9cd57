/*
 * Lets the user choose a group of actions and tick those to apply, then opens the debtor window on
 * them. Two lists carry the choice: the hidden lstTemplates holds every action and is the one the
 * debtor window reads, while List1 shows the actions of the group. Picking a group ticks its
 * actions in the hidden list and copies them to List1; later ticks in List1 are carried back by
 * identifier. The choices must be loaded before a group is selected. After OK the form is hidden
 * and not unloaded, because its lists are still read.
 */
#include "tracker/frmSelectTemplates.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "platform/db/Db.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/TextBox.h"
#include "tracker/frmDebtors.h"

using platform::Step;
using platform::TrySilently;

frmSelectTemplates::frmSelectTemplates()
    : Form(QStringLiteral("frmSelectTemplates"), Kind::MdiChild), lstTemplates(this, ui::vbListBoxCheckbox),
      List1(this, ui::vbListBoxCheckbox), cboIdentifiers(this, ui::vbComboDropdownList), cmdOK(this, "&OK"),
      cmdCancel(this, "&Cancel"), cmdSetup(this, "&Template Setup"), cmdAll(this, "Select &All"),
      cmdNone(this, "Select &None"), lblInfo(this, "Select The Actions to Apply to your Clients"),
      lblDelmin(this, "Identifiers") {
    SetCaption(QStringLiteral("Kavo Debt Tracker"));
    // Wide enough that a quarter of it shows "Template Setup" on its button.
    SetWidth(7200);
    SetHeight(4200);
    lstTemplates.Move(120, 120, 2295, 2505);
    // Hidden, yet Form_Resize still sizes it, since List1 and the two Select buttons take their
    // places from it.
    lstTemplates.SetVisible(false);
    List1.Move(180, 540, 1635, 1620);
    cboIdentifiers.Move(2700, 2280, 1575, 315);
    cmdOK.Move(2760, 120, 1575, 435);
    cmdOK.SetDefault(true);
    cmdCancel.Move(2760, 600, 1575, 435);
    cmdCancel.SetCancel(true);
    cmdSetup.Move(2760, 1140, 1575, 435);
    cmdAll.Move(120, 2700, 1095, 375);
    cmdNone.Move(1320, 2700, 1095, 375);
    lblInfo.Move(2760, 1620, 1650, 390);
    lblInfo.SetAlignment(ui::vbCenter);
    lblInfo.SetWordWrap(true);
    lblInfo.SetAutoSize(true);
    lblInfo.SetBackStyle(0);
    lblDelmin.Move(2880, 2040, 675, 195);
    lblDelmin.SetAutoSize(true);
    lblDelmin.SetBackStyle(0);

    cboIdentifiers.Click = [this] { cboIdentifiers_Click(); };
    List1.ItemCheck = [this](int item) { List1_ItemCheck(item); };
    lstTemplates.ItemCheck = [this](int item) { lstTemplates_ItemCheck(item); };
    lstTemplates.DblClick = [this] { copyTickedToList(); };
    cmdAll.Click = [this] { tickAll(true); };
    cmdNone.Click = [this] { tickAll(false); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { Unload(); };
    cmdSetup.Click = [this] { cmdSetup_Click(); };
}

void frmSelectTemplates::Form_Load() {
    ui::DoEvents();
    loadChoices();
    if (core::Frame* frame = core::TheFrame())
        Step([&] { ThreeD::CenterInParent(frame->Window(), *this); });
    WINDOWS::SaveRestoreFormPosition(*this, false);
    Solvanto_Source::CenterChild(*this);
    ui::DoEvents();
    // Selecting the group is what fills List1, through cboIdentifiers_Click, so it comes after
    // loadChoices.
    cboIdentifiers.SetListIndex(GeneralGroup);
}

// Every action into the master list, and the groups into the combo: "General", "All", then each
// identifier in use.
void frmSelectTemplates::loadChoices() {
    Step([this] { Solvanto_Source::LoadTemplateList(lstTemplates); });
    Step([this] {
        Solvanto_Source::LoadIdentifierList(cboIdentifiers, core::FrameProgressBar());
        // Both entries are inserted at the top, so the one added last ends up first. With two
        // identifiers loaded, General is at 0, All at 1 and the identifiers at 2 and 3.
        cboIdentifiers.AddItem(QStringLiteral("All"), 0);
        cboIdentifiers.SetItemData(cboIdentifiers.NewIndex(), -2);
        cboIdentifiers.AddItem(QStringLiteral("General"), 0);
        cboIdentifiers.SetItemData(cboIdentifiers.NewIndex(), -1);
    });
}

// The group's actions become the choice, ticked, and are shown in the visible list.
void frmSelectTemplates::cboIdentifiers_Click() {
    ThreeD::BusyPointer();
    List1.Clear();
    Step([this] {
        const int group = cboIdentifiers.ListIndex();
        // Leaves this step only: copyTickedToList still runs and shows what the hidden list has
        // ticked.
        if (group < 0)
            return;
        const core::UserDb database;
        auto rows = TemplateRules::ActionsOfGroup(*database, cboIdentifiers.Text(), group);
        // The old ticks go only after the query has opened; when it fails they stay and are shown
        // again.
        for (int i = 0; i < lstTemplates.ListCount(); ++i)
            lstTemplates.SetSelected(i, false);
        for (; !rows->EOF_(); rows->MoveNext()) {
            const int entry = Solvanto_Source::FindItemData(lstTemplates, rows->Field(core::col::ID));
            if (entry >= 0)
                lstTemplates.SetSelected(entry, true);
        }
    });
    copyTickedToList();
    ThreeD::DefaultPointer();
}

// Adds to List1 without emptying it, so cboIdentifiers_Click clears it beforehand.
void frmSelectTemplates::copyTickedToList() {
    for (int i = 0; i < lstTemplates.ListCount(); ++i) {
        if (!lstTemplates.Selected(i))
            continue;
        List1.AddItem(lstTemplates.List(i));
        // Set before the tick, because List1_ItemCheck finds the hidden entry by this identifier.
        List1.SetItemData(List1.NewIndex(), lstTemplates.ItemData(i));
        List1.SetSelected(List1.NewIndex(), true);
    }
}

void frmSelectTemplates::List1_ItemCheck(int Item) {
    // List1 holds only part of the actions, so the same action can stand at different positions in
    // the two lists.
    const int master = Solvanto_Source::FindItemData(lstTemplates, List1.ItemData(Item));
    if (master >= 0)
        lstTemplates.SetSelected(master, List1.Selected(Item));
}

void frmSelectTemplates::lstTemplates_ItemCheck(int /*Item*/) {
    // OK is enabled only while at least one action is ticked in the hidden list, so the whole list
    // is looked through and not just the changed entry.
    cmdOK.SetEnabled(false);
    for (int i = 0; i < lstTemplates.ListCount(); ++i)
        if (lstTemplates.Selected(i)) {
            cmdOK.SetEnabled(true);
            return;
        }
}

// Changes the visible list only; the hidden one follows through List1_ItemCheck.
void frmSelectTemplates::tickAll(bool ticked) {
    for (int i = List1.ListCount() - 1; i >= 0; --i)
        List1.SetSelected(i, ticked);
}

// From here on OK stays disabled, which tells the frame's Debt Tracker command that the debtor window
// is the one to bring forward.
void frmSelectTemplates::cmdOK_Click() {
    for (ui::Control* control : ui::ControlsIn(this))
        if (control->Visible())
            control->SetEnabled(false);
    ui::ShowLoaded(ui::Get<frmDebtors>());
    ui::DoEvents();
    // frmDebtors reads lstTemplates and cboIdentifiers from this form while building its tabs and
    // lists, so the form has to stay loaded.
    Hide();
}

void frmSelectTemplates::cmdSetup_Click() {
    cmdSetup.SetEnabled(false);
    const int group = cboIdentifiers.ListIndex();
    Step([group] { core::TheWindows().SetUpTemplates(group); });
    lstTemplates.Clear();
    cboIdentifiers.Clear();
    loadChoices();
    cboIdentifiers.SetListIndex(GeneralGroup);
    enableAll();
    Form_Resize();
    cmdSetup.SetEnabled(true);
    // The group is kept by position. If it was 4 and the reloaded combo has four entries, 0 to 3,
    // General stays selected.
    if (group >= 0 && group < cboIdentifiers.ListCount())
        cboIdentifiers.SetListIndex(group);
}

void frmSelectTemplates::enableAll() {
    for (ui::Control* control : ui::ControlsIn(this))
        control->SetEnabled(true);
}

void frmSelectTemplates::Form_Activate() {
    // Undoes the disabling done by cmdOK_Click when the window comes back.
    enableAll();
    Form_Resize();
    ui::DoEvents();
}

// Each step on its own: a window too small for a size gives up that step only.
void frmSelectTemplates::Form_Resize() {
    const int W = int(ScaleWidth()), H = int(ScaleHeight());
    TrySilently([&] {
        lstTemplates.SetWidth(W / 2);
        lstTemplates.SetHeight((H / 9) * 7);
    });
    TrySilently([&] {
        const int width = W / 4;
        // Centres the column at about seven ninths of the width: for W = 7200 the width is 1800
        // and the left edge 5600 - 900 = 4700.
        const int left = (W / 9) * 7 - width / 2;
        for (ui::Control* c : std::initializer_list<ui::Control*>{&cmdOK, &cmdCancel, &cmdSetup, &lblInfo}) {
            c->SetWidth(width);
            c->SetLeft(left);
        }
    });
    const int masterBottom = int(lstTemplates.Top() + lstTemplates.Height());
    TrySilently([&] {
        // Two buttons of half the list's width less 50 leave a gap of 100 between them: a list
        // 3600 wide gives two of 1750.
        const int width = int(lstTemplates.Width()) / 2 - 50;
        const int top = masterBottom + ((H - masterBottom) / 2 - int(cmdAll.Height()) / 2);
        cmdAll.Move(cmdAll.Left(), top, width);
        cmdNone.Move(lstTemplates.Left() + lstTemplates.Width() - width, top, width);
    });
    TrySilently([&] {
        // Uses the new places of cmdAll and cmdOK, so it has to follow the steps that move them.
        const double top = cmdAll.Top() + int(cmdAll.Height() - cboIdentifiers.Height()) / 2;
        cboIdentifiers.Move(cmdOK.Left(), top, cmdOK.Width());
        lblDelmin.Move(cmdOK.Left() + int(cmdOK.Width()) / 2 - int(lblDelmin.Width()) / 2,
                       top - lblDelmin.Height());
    });
    TrySilently([&] {
        List1.Move(lstTemplates.Left(), lstTemplates.Top(), lstTemplates.Width(), lstTemplates.Height());
    });
}

void frmSelectTemplates::Form_Unload(int& /*cancel*/) {
    WINDOWS::SaveRestoreFormPosition(*this, true);
    Solvanto_Source::HideForm(*this);
}
