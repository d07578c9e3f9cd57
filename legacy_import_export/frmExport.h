#pragma once
// The export wizard: clients (table Contacts) or debts (saved query qExportFields) written to a
// delimited text file, with the fields the user ticks and the delimiter the user chooses.
#include "legacy_import_export/WizardBase.h"
#include "platform/ui/ComboBox.h"

class frmExport : public WizardBase {
    Q_OBJECT
public:
    frmExport();

    ui::ComboBox txtDelminator;

    void FillFieldList(int Index);
    // Builds the query over the ticked fields and writes the file; whether a file was written.
    bool DoExport();
    // The statement DoExport opens.
    QString ExportStatement() const;

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void HidePageControls() override;

private:
    void runStep(int Index) override;
    void stepChooseFile();
    void stepFields(int Index);
    void stepDelimiter();
    void stepExport();
    void updateNext();

    bool exported_ = false;
};
