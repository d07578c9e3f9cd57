#pragma once
// The company-file import: the user picks a Xantala company file and starts the conversion and merge.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextBox.h"
#include <memory>

namespace db {
class Database;
}

class frmImportXA : public ui::Form {
    Q_OBJECT
public:
    frmImportXA();

    ui::Label Label1;
    ui::TextBox txtFileName;
    ui::CommandButton cmdStart;
    ui::CommandButton cmdGo;
    ui::CommandButton cmdOptions;
    ui::CommandButton cmdCancel;

    bool HasBeen = false;

    void cmdStart_Click();
    void txtFileName_Change();
    void cmdOptions_Click();
    void cmdCancel_Click();
    // The import: the conversion, the merge of customers and open invoices, the closing of the window.
    void DoXaImport();
    // Removes the work tables Temp, Temp2 and TempCust.
    void DropTempTables(db::Database& Db);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

private:
    void enableAll(bool enabled);
    bool formLoaded_ = false;
};
