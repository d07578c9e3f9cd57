#pragma once
// The step-by-step import wizard: clients or debts read from a file (or a saved definition of the
// choices), matched to the fields of the user database and merged into it.
//
//   step 0  welcome: clients or debts, "{Custom}" or a saved definition
//   step 1  the file dialog; the source is bound to Data1 and shown in DBGrid1
//   step 2  the grid: header row, column names
//   step 3  the source fields to import (List1)
//   step 4  a destination for each (lstSelected, cboDBField)
//   step 5  the checks; shared destinations show the duplicates page and the special pages
//   step 6  the options; Next imports (DoImport), after which the window closes
#include "legacy_import_export/WizardBase.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/UpDown.h"
#include <array>
#include <memory>

namespace db {
class Database;
}

class frmImportOld : public WizardBase {
    Q_OBJECT
public:
    frmImportOld();
    ~frmImportOld() override;

    bool InStartRowChange = false;

    ui::ComboBox cboImportStyle;
    ui::CheckBox Check1;
    ui::CheckBox Check2;
    ui::CommandButton cmdRename;
    ui::Label Label3;
    ui::ComboBox cboDBField;
    ui::Label Label2;
    ui::ListBox lstSelected;
    ui::ListBox lstDuplicates;
    ui::CommandButton cmdSpecial;
    ui::CommandButton cmdNewField;
    ui::Frame Frame2;
    std::array<std::unique_ptr<ui::OptionButton>, 6> Option3_;
    ui::ComboBox cboField;
    ui::Frame Frame3;
    ui::Label Label5;
    ui::ComboBox cboContact;
    ui::ListBox lstContact;
    ui::CommandButton cmdSave;
    ui::Frame FrameProblems;
    ui::Frame FrameNoFind;
    ui::OptionButton Option4_1;
    ui::OptionButton Option4_2;
    ui::PictureBox Picture1;
    ui::OptionButton Option7_0;
    ui::OptionButton Option7_1;
    ui::TextBox txtFirstName;
    ui::TextBox txtLastName;
    ui::TextBox txtCompanyName;
    ui::Frame FrameExisting;
    std::array<std::unique_ptr<ui::OptionButton>, 5> Option6_;
    ui::Label Label4;
    ui::TextBox txtStartRow;
    ui::UpDown UpDown1;
    ui::DBGrid DBGrid2;

    ui::OptionButton& Option3(int index) { return *Option3_.at(size_t(index)); }
    ui::OptionButton& Option4(int index);
    ui::OptionButton& Option6(int index) { return *Option6_.at(size_t(index)); }
    ui::OptionButton& Option7(int index) { return index == 0 ? Option7_0 : Option7_1; }

    // Field matching.
    void LoadSourceColumns(int Index);
    void LoadSelectedFields();
    void LoadDestinationFields(ui::ComboBox& list, bool ForceContacts);
    bool AllFieldsHaveDestination();
    bool RequiredDebtFieldsMapped();
    bool IsDestinationMapped(const QString& Name);
    void FindDuplicateDestinations();
    // The destination field name of a lstSelected entry; "" for none.
    QString DestinationOf(int entry) const;

    // Definitions.
    void Option2_Click();
    void cmdSave_Click();
    void ApplyImportDefinition();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void HidePageControls() override;

private:
    friend class LegacyEngine;

    void runStep(int Index) override;
    void stepWelcome();
    void stepOpenSource();
    void bindChosenFile();
    QString chooseTable(const QString& databaseName, const QString& connect, const QString& named);
    void stepGrid();
    void stepSourceFields(int Index);
    void stepDestinations();
    void stepChecks();
    void stepOptions();
    void stepImport();
    void pressNext();

    void Option4_Click(int Index);
    void Option7_Click(int Index);
    void txtStartRow_Change();
    void applyStartRow(long value);
    void DBGrid1_NoArgEvent();
    void Check1_Click();
    void cmdRename_Click();
    void lstSelected_Click();
    void lstSelected_DblClick();
    void cboDBField_Click();
    void cmdSpecial_Click();
    void Option3_Click(int Index);
    void cboField_Click();
    void lstContact_Click();
    void cboContact_Click();
    void updateContactPage();

    void DoImport();

    // Definitions.
    void saveDefinition(db::Database& settings, const QString& name);
    void restoreGroup(db::Database& settings, int definition, const QString& control);

    bool startRowFailed_ = false;
    bool nestedPress_ = false; // Next pressed by the wizard itself
    // How the chosen file is read: the connect string of the filter entry it was chosen under, and
    // whether that entry reads delimited text (the only sources the header-row choice applies to).
    QString sourceConnect_ = QStringLiteral("Text;");
    bool sourceIsText_ = true;
    bool resettingHeader_ = false; // the box is set back for a new source; nothing is read twice
};
