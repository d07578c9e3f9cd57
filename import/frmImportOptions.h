#pragma once
// The options of both imports: the existing-debt policy ("ImportOption"), and for the custom import
// the start row, a preview of the first 49 source rows (a double-click picks the start row) and the
// toggle of a delimited text source's header line.
#include "platform/ui/CheckBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/F1Book.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"
#include <array>
#include <memory>

class frmImport;

class frmImportOptions : public ui::Form {
    Q_OBJECT
public:
    frmImportOptions();

    std::array<std::unique_ptr<ui::OptionButton>, 5> Option1Buttons;
    ui::OptionButton& Option1(int index) { return *Option1Buttons.at(size_t(index)); }
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::Label Label1;
    ui::TextBox txtStartRow;
    ui::CheckBox Check1;
    ui::F1Book F1Book1;

    void cmdOK_Click();
    void cmdCancel_Click();
    void Check1_Click();
    void txtStartRow_Change();
    void F1Book1_DblClick(int row, int col);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;

private:
    void FillPreview();
    void toggleHeader(frmImport& window);
    bool unloading_ = false;
};
