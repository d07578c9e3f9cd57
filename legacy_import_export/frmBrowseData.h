#pragma once
// The column browser: the first values of one source column of the wizard that opened it (its list of
// source fields and its grid), so that the user sees what the column holds before choosing it.
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"

namespace ui {
class DBGrid;
}

class frmBrowseData : public ui::Form {
    Q_OBJECT
public:
    frmBrowseData();

    // The wizard page the browser reads; set before the browser is shown.
    static void SetSource(ui::ListBox* fields, ui::DBGrid* grid);

    ui::ListBox List1;
    ui::CommandButton cmdOK;

    void ShowColumnSample();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
};
