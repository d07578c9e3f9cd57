#pragma once
#include "platform/ui/Form.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TreeView.h"

namespace ui {
class ProgressBar;
}

class frmExplorerStyle : public ui::Form {
public:
    frmExplorerStyle();

    bool ExplorerActive = false;
    ui::OptionButton& Option1(int) { return option0_; }
    ui::TreeView ClientTree;
    ui::ListView ListView1;

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    ui::OptionButton option0_;
};

namespace Solvanto_Source {
void LoadExplorerTree(ui::TreeView& tree, bool onlyWithDebts, ui::ProgressBar* bar);
}
