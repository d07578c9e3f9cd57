#pragma once
// The options dialog, and the small information windows the frame shows from its menus.
#include "core/Globals.h"
#include "options/TabPages.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Frame.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include <array>
#include <memory>

// The information windows the frame's menus show with the dialog.
#include "options/frmAbout1.h"
#include "options/frmProperties.h"
#include "options/frmTour.h"

// The program's preferences: they live in the per-user settings, in the first row of the user
// database's Settings table (the word processor) and in the frame's menu checks. The Special page
// also runs the operations on many rows at once.
class frmOptions : public ui::Form {
    Q_OBJECT
public:
    frmOptions();

    ui::TabStrip tbsOptions;
    options::Pages picOptions;

    // General
    ui::Frame fraSample1;
    std::array<std::unique_ptr<ui::OptionButton>, 2> Option1;
    ui::TextBox txtWPPath;
    ui::CommandButton cmdBrowse;
    ui::CheckBox chkTips;
    ui::CheckBox chkAutoText;
    ui::CheckBox chkCBAdvance;
    ui::CheckBox chkClients;
    ui::CheckBox chkFast;
    ui::CheckBox chkSounds;

    // Display
    ui::Frame fraDebtText;
    ui::TextBox txtDebtText;
    ui::Frame fraTracker;
    ui::CheckBox chkPhone;
    ui::CheckBox chkInvoice;
    ui::CheckBox chkAmount;
    ui::CheckBox chkDate;

    // Special
    ui::Frame fraOther;
    ui::CommandButton cmdTemplateSetup;
    ui::CommandButton Command2;
    ui::CommandButton cmdReset;
    ui::CommandButton cmdDetails;
    ui::Frame fraStartUp;
    std::array<std::unique_ptr<ui::OptionButton>, 6> Option3;
    ui::Frame fraOperations;
    std::array<std::unique_ptr<ui::OptionButton>, 7> OptOperation;
    ui::CommandButton cmdDoOperation;

    // Debtor
    ui::Frame fraCalc;
    std::array<std::unique_ptr<ui::OptionButton>, 2> OptCalc;
    ui::Frame fraDebtor;
    std::array<std::unique_ptr<ui::OptionButton>, 2> Option2;
    ui::Frame fraNotes;
    std::array<std::unique_ptr<ui::OptionButton>, 2> Option4;

    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::CommandButton cmdApply;

    // The window names the start-up buttons stand for, "None" first.
    static const std::array<const char*, 6> StartWindows;

    void LoadOptions();
    void SaveOptions();
    bool CheckWPPath();

    void tbsOptions_Click();
    void Form_KeyDown(int KeyCode, int Shift);
    void Option1_Click(int Index);
    void cmdBrowse_Click();
    void OptOperation_Click(int Index);
    void cmdDoOperation_Click();
    void cmdReset_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* page(int index) const;
    void buildGeneral();
    void buildDisplay();
    void buildSpecial();
    void buildDebtor();
    void wire();
    void loadFromRow();
    void loadKeysAndChecks();
    void saveKeysAndChecks();
    void runOperation(int index);
};
