#pragma once
#include "core/ColumnLimits.h"
// The client database: a child window of the frame with two pages, the debts of one client (amounts,
// dates, notes, letters sent) and the client's contact record, above them the age tabs that narrow
// the client lists. Other windows drive it by setting its controls: choosing a tab, a client entry,
// a debt entry, a page button, or pressing a button.
#include "platform/runtime/Value.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/CommandButton.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/PictureBox.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace core {
struct DebtMoney;
} // namespace core

class frmClient : public ui::Form {
    Q_OBJECT
public:
    frmClient();

    // True from the end of opening until closing.
    bool ClientFormActive = false;

    // ---- the window ----
    ui::TabStrip TabStrip1;
    ui::OptionButton& Option1(int i) { return i == 0 ? option0_ : option1_; }
    ui::PictureBox& Picture1(int i) { return i == 0 ? picture0_ : picture1_; }

private:
    ui::OptionButton option0_;
    ui::OptionButton option1_;
    ui::PictureBox picture0_;
    ui::PictureBox picture1_;
    ui::ComboBox cboClient0_;
    ui::ComboBox cboClient1_;
    ui::CommandButton cmdChangeDate0_;
    ui::CommandButton cmdChangeDate1_;
    ui::CommandButton cmdCancel0_;
    ui::CommandButton cmdCancel1_;

public:
    ui::ComboBox& cboClient(int i) { return i == 0 ? cboClient0_ : cboClient1_; }
    ui::CommandButton& cmdChangeDate(int i) { return i == 0 ? cmdChangeDate0_ : cmdChangeDate1_; }
    ui::CommandButton& cmdCancel(int i) { return i == 0 ? cmdCancel0_ : cmdCancel1_; }

    // ---- the debt page ----
    ui::Label Label1;
    ui::Label Label23;
    ui::TextBox txtNextContactDate;
    ui::Label Label2;
    ui::ListBox lstDebts;
    ui::Label Label3;
    ui::TextBox txtDescription;
    ui::Label Label6;
    ui::TextBox txtDebtAmount;
    ui::Label Label5;
    ui::TextBox txtPaid;
    ui::Label Label4;
    ui::TextBox txtDue;
    ui::Label Label21;
    ui::TextBox txtInvoiceDate;
    ui::Label Label22;
    ui::ListBox lstTemplates;
    ui::Label lblTotal;
    ui::CommandButton cmdPaymentsSave;
    ui::CommandButton cmdPaymentsDelete;
    ui::CommandButton cmdPaymentsNew;

    // ---- the client page ----
    std::vector<std::unique_ptr<ui::Label>> clientLabels;
    ui::TextBox txtFirstName;
    ui::TextBox txtLastName;
    ui::TextBox txtDear;
    ui::TextBox txtTitle;
    ui::TextBox txtAddress;
    ui::TextBox txtCompany;
    ui::TextBox txtCountry;
    ui::TextBox txtPhone;
    ui::TextBox txtCity;
    ui::TextBox txtState;
    ui::TextBox txtPostCode;
    ui::ComboBox cboIdentifier;
    ui::TextBox txtFax;
    ui::CommandButton cmdNew;
    ui::CommandButton cmdSaveNew;
    ui::CommandButton cmdDelete;

    // ---- the shell ----
    void ResetControls(bool Enabled, QWidget* Container, bool KeepLists);
    void ResetClientPage();
    void SetDataChanged(bool Flag);
    bool IsDataChanged() const;
    bool AskSaveChanges(bool Unloading, bool SaveWithoutAsking);
    void BuildAgeTabs();
    void ShowTotalOwed(db::Database& Database, int32_t Who);
    void Option1_Click(int Index);
    void Option1_MouseMove(int Index);
    void Option1_BeforeClick(int Index);
    void TabStrip1_BeforeClick(int& Cancel);

    // ---- client lists and loading a client ----
    void TabStrip1_Click();
    void cboClient_Click(int Index);
    void cboClient_Change(int Index);
    void cboClient_GotFocus(int Index);
    void cboClient_LostFocus(int Index);
    void cboClient_KeyDown(int Index, int& KeyCode, int Shift);
    void cboClient_KeyPress(int Index, int& KeyAscii);
    void cboIdentifier_Change();
    void cboIdentifier_KeyDown(int& KeyCode, int Shift);
    void cboIdentifier_KeyPress(int& KeyAscii);
    // Refills both client lists for the age tab; the first client is loaded, or the empty pages.
    void LoadBothClientLists(int16_t AgeTab);

    // ---- debt list and debt page ----
    void lstDebts_Click();
    void ShowContactDebt(const QString& contactID, const QString& debtID = QString());
    void LoadTemplatesForIdentifier();
    void lstDebts_DblClick();
    void lstDebts_ItemCheck(int Item);
    void lstDebts_MouseMove();
    void lstTemplates_ItemCheck(int Item);
    void lstTemplates_MouseMove();
    void cmdChangeDate_Click(int Index);

    // ---- saving debts and payments ----
    void cmdPaymentsNew_Click();
    void cmdPaymentsSave_Click();
    void cmdPaymentsDelete_Click();

    // ---- client page ----
    void cmdNew_Click();
    void cmdSaveNew_Click();
    void cmdDelete_Click();
    void cmdCancel_Click(int Index);
    void txtFirstName_Change();

    // ---- money boxes and notes ----
    bool ValidateMoneyText(ui::TextBox& Box);
    static QString StripCurrencyText(const QString& Text);
    // The amount a money text stands for: its regional value, or the leading number once the
    // currency symbol and commas are gone.
    static platform::Currency MoneyValue(const QString& Text);
    void ShowNegativeInRed(ui::TextBox& Box);
    void txtPaid_Change();
    void txtDebtAmount_Change();
    void MoneyBox_GotFocus(ui::TextBox& Box);
    void MoneyBox_LostFocus(ui::TextBox& Box);
    void txtDescription_KeyDown(int& KeyCode, int Shift);
    void txtDescription_KeyUp(int& KeyCode, int Shift);

    // The page index: 0 while the debt page is chosen or neither is, 1 for the client page.
    int PageIndex();
    // The key of the chosen client of that page's combo; raises when none is chosen.
    int32_t ClientKey(int Index);
    // The key of the chosen debt entry.
    int32_t DebtKey();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload(int& cancel) override;
    void Form_Resize() override;
    void Form_MouseMove() override;
    void focusInEvent(QFocusEvent* e) override;
    void Form_GotFocus();

private:
    void layOutDebtPage();
    void layOutClientPage();
    void wire();
    void wireLists();
    void wireMoney();
    void OpenWindow();
    void ResetControl(ui::Control& control, bool Enabled, bool KeepLists);
    void LayOut();
    void PlacePageButtons(double innerWidth, double innerHeight);
    void PlacePages(double innerWidth, double innerHeight);
    void GrowToPages();
    void LoadDebtPage(db::Database& database, int32_t key);
    void LoadClientPage(db::Database& database, int32_t key);
    void AddDebtEntry(const db::Recordset& row, const QString& debtText);
    void ShowDebtRow(db::Database& database, const db::Recordset& row, int32_t who);
    void TickSentTemplates(db::Database& database, int32_t debtKey);
    void MirrorChoice(int Index);
    bool CheckDebtBoxes();
    core::DebtMoney DebtMoneyOfBoxes() const;
    bool StoreDebtRow(db::Database& database, int32_t who, int32_t debt);
    void StoreSentTemplates(db::Database& database, int32_t debt);
    void StoreContactOfDebt(db::Database& database, int32_t who);
    void ShowDebtAgain(int32_t who, int32_t debt);
    void UpdateClientEntries(bool added, int32_t contactId);
    void DeleteClientRows(int32_t who, const QString& name);
    void StampNotes();
    void OfferAutoComplete(ui::ComboBox& combo, bool select);
    // Saves the edits silently before the user switches pages.
    void saveBeforeSwitching();

    int16_t inSavePrompt_ = 0;
    QString refusedSilentSave_; // the boxes' texts when a silent save was last refused; null: none
    QString BoxTexts() const;
    std::vector<Solvanto_Source::BoxColumn> ClientBoxes();
    int16_t inValidateMoney_ = 0;
    // Whether the next ordinary key in the notes box adds a date stamp; loads and saves arm it.
    bool notesArmed_ = true;
};
