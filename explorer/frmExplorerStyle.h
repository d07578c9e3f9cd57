#pragma once
// The debt explorer: a child window of the frame with the debtor position as a tree on the left and
// the chosen node's children (or the chosen debt's details) as a list on the right. Four option
// buttons below choose the view; the status bar shows what is owed under the chosen node and list
// item, and its picture panel opens the client database at the chosen client or debt.
#include "platform/runtime/Value.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyPreview.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TreeView.h"
#include <array>
#include <memory>
#include <optional>

namespace ui {
class ProgressBar;
}

class frmExplorerStyle : public ui::Form {
    Q_OBJECT
public:
    frmExplorerStyle();

    // True from the moment the load has shown the window until its unload starts; long loops stop
    // when it turns false.
    bool ExplorerActive = false;

    ui::TreeView ClientTree;
    ui::ListView ListView1;
    ui::OptionButton& Option1(int i) const { return *options_.at(size_t(i)); }
    ui::StatusBar StatusBar1;

    // The views 1 to 3 (the Debts view is Solvanto_Source::LoadExplorerTree).
    void LoadContactDateTree(ui::TreeView& Tree, ui::ProgressBar* bar);
    void LoadTemplateTree(ui::TreeView& Tree, ui::ProgressBar* bar);
    // The chosen debt's details in the list, and the correction of the list's chosen detail.
    void ShowDebtInfo();
    void ModifyDebtInfo();

    // The index of the option button that is on.
    int ChosenView() const;

    // Which pane's chosen item stands for the record to open; a debt detail in the list counts as the
    // tree's chosen debt.
    enum class Pane { Tree, List };
    bool HasFocus(Pane pane) const;
    // Opens the client database at the client or debt the pane's chosen item stands for; does nothing
    // for the root, week groups and templates.
    void ShowInClientDatabase(Pane pane);

    // ---- handlers ----
    void Option1_Click(int Index);
    void Form_KeyDown(int& KeyCode, int Shift);
    void ClientTree_NodeClick(ui::Node* Node);
    void ClientTree_GotFocus();
    void ClientTree_Click();
    void ClientTree_BeforeLabelEdit(int& Cancel);
    void ClientTree_MouseDown(int Button, int Shift, float X, float Y);
    void ListView1_ItemClick(ui::ListItem& Item);
    void ListView1_DblClick();
    void ListView1_MouseDown(int Button, int Shift, float X, float Y);
    void StatusBar1_PanelDblClick(ui::StatusPanel& Panel);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;

private:
    struct Record {
        QString clientID;
        QString debtID; // empty for a client
    };
    // The client and debt an item stands for; nullopt for anything else.
    std::optional<Record> recordOf(Pane pane) const;
    // The client and debt of the tree's chosen debt node (the ids qGetOneDebt takes).
    std::optional<Record> chosenDebt() const;
    QString nodeTotalText(const ui::Node& node) const;
    void listChildren(ui::Node& node);
    void popUp(const QString& chosenKey);
    void wire();
    void layOut();
    bool closing() const { return !ExplorerActive || ExplorerUnloading; }

    std::array<std::unique_ptr<ui::OptionButton>, 4> options_;
    ui::KeyPreview keys_;
    // True while the unload runs: the listing of children stops at once.
    bool ExplorerUnloading = false;
};

namespace Solvanto_Source {
// Builds the Debts view: the clients (companies in company focus), only those with unpaid debts when
// asked, and their unpaid debts.
void LoadExplorerTree(ui::TreeView& tree, bool onlyWithDebts, ui::ProgressBar* bar);
// What is owed under a node: Mode -1 everything (Which -1), 0 a client, 1 a debt, 2 a week group,
// 3 an action, any other an age band; money with only the decimals the currency format shows, or, past the
// range of money, the number it is.
platform::Value GetTotal(int32_t Which, int16_t Mode);
} // namespace Solvanto_Source
