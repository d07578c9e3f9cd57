// The popup menus the frame keeps for other windows. The owner sets the entries' states and the default
// entry before it pops a menu up; the handlers here press the owner's buttons or call its procedures.
#include "clients/frmClient.h"
#include "core/ListRecord.h"
#include "core/ThreeD.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/MDI.h"
#include "graphs/frmGraphs.h"
#include "options/frmOptions.h"
#include "platform/ui/Pointer.h"
#include "templates/frmTemplateSetup.h"
#include "tracker/frmDebtors.h"
#include <vector>

namespace {

// Presses a button of a window, loading the window when needed.
template <class T> std::function<void()> Press(ui::CommandButton T::*button) {
    return [button] { (ui::Get<T>().*button).SetValue(true); };
}

} // namespace

void MDI::WirePopups() {
    for (ui::Menu* popup : {&mnuChartClick, &mnuGOptions, &mnuTemplateSetup, &mnuDebtorsPopUp,
                            &mnuTemplatePopUp, &mnuExplorerPopup})
        popup->SetVisible(false);
    mnuChartClickCopy.Click = [this] { mnuEditCopy_Click(); };
    mnuChartClickPaste.Click = [this] { mnuEditPaste_Click(); };
    mnuChartClickShow.Click = mnuGOptionsShow.Click = [this] { mnuOptionsShow_Click(); };
    mnuChartClickHide.Click = mnuGOptionsHide.Click = [this] { mnuOptionsHide_Click(); };
    mnuChartClickGraphs.Click = [this] { mnuChartClickGraphs_Click(); };
    mnuGOptionsGraphs.Click = [this] { mnuGOptionsGraphs_Click(); };
    mnuTemplateSetupSave.Click = Press(&frmTemplateSetup::cmdSave);
    mnuTemplateSetupNew.Click = Press(&frmTemplateSetup::cmdNew);
    mnuTemplateSetupFile.Click = Press(&frmTemplateSetup::cmdBrowse);
    mnuTemplateSetupMaxMin.Click = [this] { mnuTemplateSetupMaxMin_Click(); };
    mnuDebtorsPopUpTemplate.Click = Press(&frmDebtors::cmdMergeOne);
    mnuDebtorsPopUpClient.Click = [this] { mnuDebtorsPopUpClient_Click(); };
    mnuDebtorsPopUpAll.Click = Press(&frmDebtors::cmdOK);
    mnuDebtorsPopUpSetup.Click = [this] { mnuOptionsTemplates_Click(); };
    mnuTemplatePopUpAdd.Click = [this] { mnuTemplatePopUpAdd_Click(); };
    mnuTemplatePopUpFile.Click = [this] { mnuTemplatePopUpFile_Click(); };
    mnuTemplatePopUpView.Click = Press(&frmTemplateSetup::cmdView);
    mnuTemplatePopUpWord.Click = [this] { mnuTemplatePopUpWord_Click(); };
    mnuTemplatePopUpDelete.Click = Press(&frmTemplateSetup::cmdDefDelete);
    mnuExplorerPopupCD.Click = [this] { mnuExplorerPopupCD_Click(); };
    mnuExplorerPopupProperties.Click = [this] { mnufileProperties_Click(); };
}

// Both graph menus refresh the tabs after the set-up, also when it was cancelled.
void MDI::mnuChartClickGraphs_Click() {
    mnuOptionsGraphs_Click();
    ui::DoEvents();
    ui::Get<frmGraphs>().GetTabs();
}

void MDI::mnuGOptionsGraphs_Click() {
    mnuOptionsGraphs_Click();
    ui::Get<frmGraphs>().GetTabs();
}

// Choosing the same action again makes the window refill its editors with the new range.
void MDI::mnuTemplateSetupMaxMin_Click() {
    ui::Get<frmChangeRange>().Show(ui::vbModal);
    frmTemplateSetup& setup = ui::Get<frmTemplateSetup>();
    setup.DoGetTheSettings();
    ui::ListItem* chosen = setup.lstTemplatesView.SelectedItem();
    setup.lstTemplatesView.SetSelectedItem(nullptr);
    setup.lstTemplatesView.SetSelectedItem(chosen);
    setup.ShowSelectedAction(chosen);
}

// Merges the current debtor alone, then puts the other ticks back.
void MDI::mnuDebtorsPopUpClient_Click() {
    ThreeD::BusyPointer();
    frmDebtors& debtors = ui::Get<frmDebtors>();
    ui::ListBox& list = debtors.lstDebtors;
    const int current = list.ListIndex();
    if (current != -1) {
        std::vector<bool> ticks;
        for (int i = 0; i < list.ListCount(); ++i)
            ticks.push_back(list.Selected(i));
        debtors.cmdSelectNone.SetValue(true);
        list.SetSelected(current, true);
        debtors.cmdMergeOne.SetValue(true);
        for (int i = 0; i < list.ListCount() && i < int(ticks.size()); ++i)
            list.SetSelected(i, ticks[i]);
        if (current < list.ListCount())
            list.SetListIndex(current);
    }
    ThreeD::DefaultPointer();
}

void MDI::mnuTemplatePopUpAdd_Click() {
    frmTemplateSetup& setup = ui::Get<frmTemplateSetup>();
    setup.lstTemplatesView_DragDrop(setup.ListView1, 0, 0);
}

void MDI::mnuTemplatePopUpFile_Click() {
    frmTemplateSetup& setup = ui::Get<frmTemplateSetup>();
    setup.txtFilename_DragDrop(setup.ListView1, 0, 0);
}

void MDI::mnuTemplatePopUpWord_Click() {
    frmTemplateSetup& setup = ui::Get<frmTemplateSetup>();
    setup.cmdView.SetTag(QStringLiteral("Word"));
    setup.cmdView_MouseUp(2, 0, 0, 0);
}

// Opens the explorer's client, or debt, in the client database on its all-clients tab: the tree's
// chosen node while the tree has the focus, else the list's chosen item.
void MDI::mnuExplorerPopupCD_Click() {
    frmExplorerStyle& explorer = ui::Get<frmExplorerStyle>();
    explorer.ShowInClientDatabase(explorer.HasFocus(frmExplorerStyle::Pane::Tree)
                                      ? frmExplorerStyle::Pane::Tree
                                      : frmExplorerStyle::Pane::List);
}
