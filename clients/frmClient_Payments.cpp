// New, Save and Delete of the debt page: adding a debt, storing a debt with its payment, letters
// sent, next contact date and notes, and removing a debt.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Columns.h"
#include "core/Contacts.h"
#include "core/Debts.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/Removal.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <optional>
#include <set>

using platform::Step;
using platform::Value;

void frmClient::cmdPaymentsNew_Click() {
    const int page = PageIndex();
    if (cboClient(page).ListIndex() == -1)
        return;
    const QString debtText = Registry::GetSetting(QStringLiteral("DebtText"), QString());
    const QString answer =
        ui::InputBox(QStringLiteral("Please Enter the ") + debtText + QStringLiteral(" Number"),
                     debtText + QStringLiteral(" Number Required"));
    if (answer.isEmpty())
        return;
    ThreeD::BusyPointer();
    int32_t who = 0;
    int32_t newId = 0;
    Step([&] {
        who = ClientKey(page);
        core::UserDb database;
        newId = core::AddDebt(*database, who, answer);
    });
    db::DBEngine::Idle();
    ui::DoEvents();
    Step([&] { cboClient_Click(page); });
    ShowDebtAgain(who, newId);
    ThreeD::DefaultPointer();
}

// The debt is chosen again through an empty choice, which shows the disabled page's total of 0: the
// client's total is shown again after it.
void frmClient::ShowDebtAgain(int32_t who, int32_t debt) {
    Step([&] {
        lstDebts.SetListIndex(-1);
        lstDebts.SetListIndex(Solvanto_Source::FindItemData(lstDebts, debt));
    });
    Step([&] {
        core::UserDb database;
        ShowTotalOwed(*database, who);
    });
}

// A box that cannot be stored is named and keeps its edit, so the user can put it right.
bool frmClient::CheckDebtBoxes() {
    if (!lstDebts.Enabled() || lstDebts.ListCount() == 0) {
        SetDataChanged(false);
        return false;
    }
    const std::pair<ui::TextBox*, ui::Label*> money[] = {
        {&txtDebtAmount, &Label6}, {&txtPaid, &Label5}, {&txtDue, &Label4}};
    for (const auto& [box, label] : money) {
        // An amount, or a balance, past the range of money is refused as the database would refuse it.
        if (box == &txtDue && !Step([this] { DebtMoneyOfBoxes(); }))
            return false;
        if (!vb::IsNumeric(Value(box->Text()))) {
            msg::ShowMessage(QStringLiteral("Please Enter an Amount in '") + vb::Trim(label->Caption()) +
                                 QStringLiteral("'"),
                             ui::vbExclamation, core::AppTitle);
            return false;
        }
    }
    if (!vb::Trim(txtInvoiceDate.Text()).isEmpty() && !vb::IsDate(Value(txtInvoiceDate.Text()))) {
        // The label starts with the DebtText setting, which may be empty: no stray blank in the message.
        msg::ShowMessage(QStringLiteral("Please Enter a Date in '") + vb::Trim(Label21.Caption()) +
                             QStringLiteral("'"),
                         ui::vbExclamation, core::AppTitle);
        return false;
    }
    return true;
}

void frmClient::cmdPaymentsSave_Click() {
    if (!CheckDebtBoxes())
        return;
    SetDataChanged(false);
    const int page = PageIndex();
    int32_t who = 0;
    int32_t debt = 0;
    if (!Step([&] {
            who = ClientKey(page);
            debt = DebtKey();
        }))
        return;
    ThreeD::BusyPointer();
    std::optional<core::UserDb> database;
    Step([&] { database.emplace(); });
    if (!database) {
        ThreeD::DefaultPointer();
        return;
    }
    // The debt, its letters sent and its client's next contact date are stored together or not at all.
    db::Database& userDb = **database;
    Solvanto_Source::InOneTransaction(userDb, [&] {
        if (StoreDebtRow(userDb, who, debt)) {
            Step([&] { StoreSentTemplates(userDb, debt); });
            Step([&] { StoreContactOfDebt(userDb, who); });
        }
    });
    // Closed before the reload, which reads the stored debt afresh.
    Step([&] { database->Close(); });
    Step([&] { cboClient_Click(page); });
    ShowDebtAgain(who, debt);
    ThreeD::DefaultPointer();
}

// The balance is worked out again from the amounts in whole ten-thousandths: the box shows it in cents.
core::DebtMoney frmClient::DebtMoneyOfBoxes() const {
    const platform::Currency amount = vb::CCur(Value(txtDebtAmount.Text()));
    const platform::Currency paid = vb::CCur(Value(txtPaid.Text()));
    return {amount, paid, core::AmountDue(amount, paid), Value()};
}

// False when the debt is gone: it was removed meanwhile, and the reload shows what is left.
bool frmClient::StoreDebtRow(db::Database& database, int32_t who, int32_t debt) {
    std::unique_ptr<db::Recordset> row;
    Step([&] {
        row = core::OpenQuery(database, QStringLiteral("qGetOneDebt"),
                              {{QStringLiteral("Who"), who}, {QStringLiteral("Which"), debt}});
    });
    if (!row)
        return false;
    if (row->EOF_()) {
        msg::ShowMessage(QStringLiteral("Unable to Find '") + lstDebts.List(lstDebts.ListIndex()) +
                             QStringLiteral("'!"),
                         ui::vbCritical, core::AppTitle);
        return false;
    }
    Step([&] { row->Edit(); });
    Step([&] {
        if (!SettingIsTrue(QStringLiteral("NotesContact"), QStringLiteral("True")))
            row->SetField(core::col::Description, txtDescription.Text());
    });
    Step([&] {
        core::DebtMoney money = DebtMoneyOfBoxes();
        money.date = core::DateOfText(txtInvoiceDate.Text());
        core::SetDebtMoney(*row, money);
    });
    Step([&] { row->Update(); });
    return true;
}

void frmClient::StoreSentTemplates(db::Database& database, int32_t debt) {
    std::set<int32_t> recorded;
    auto rows = core::OpenQuery(database, QStringLiteral("qGetSentDebts"), {{QStringLiteral("Which"), debt}});
    for (; !rows->EOF_(); rows->MoveNext()) {
        const int at = Solvanto_Source::FindItemData(lstTemplates, rows->Field(core::col::TemplateID));
        if (at < 0)
            continue;
        if (lstTemplates.Selected(at))
            recorded.insert(lstTemplates.ItemData(at));
        else
            rows->Delete();
    }
    rows.reset();
    for (int i = 0; i < lstTemplates.ListCount(); ++i)
        if (lstTemplates.Selected(i) && !recorded.count(lstTemplates.ItemData(i)))
            core::RecordLetterSent(database, debt, lstTemplates.ItemData(i));
}

void frmClient::StoreContactOfDebt(db::Database& database, int32_t who) {
    auto row = core::OpenContact(database, who);
    if (row->EOF_())
        return;
    row->Edit();
    const QString text = txtNextContactDate.Text();
    if (vb::Trim(text).isEmpty() || !vb::IsDate(Value(text))) {
        txtNextContactDate.SetText(QString());
    } else if (vb::DateDiff(QStringLiteral("d"), vb::Now(), vb::CDate(Value(text))) < 0) {
        msg::ShowMessage(QStringLiteral("Contact Date is in the Past") + vb::vbCrLf + vb::vbCrLf +
                             QStringLiteral("Remove the Contact Date?"),
                         ui::vbYesNo + ui::vbQuestion, core::AppTitle);
        if (core::MsgResult == ui::vbYes)
            txtNextContactDate.SetText(QString());
    }
    core::SetNextContactDate(*row, core::DateOfText(txtNextContactDate.Text()));
    if (SettingIsTrue(QStringLiteral("NotesContact"), QStringLiteral("True")))
        row->SetField(core::col::Notes, txtDescription.Text());
    row->Update();
}

void frmClient::cmdPaymentsDelete_Click() {
    const int page = PageIndex();
    const int chosen = lstDebts.ListIndex();
    if (lstDebts.ListCount() == 0 || chosen == -1 || lstDebts.ItemData(chosen) == -1)
        return;
    const QString entry = lstDebts.List(chosen);
    msg::ShowMessage(QStringLiteral("Are You Sure You Want to Remove the Debt '") + entry +
                         QStringLiteral("'?"),
                     ui::vbYesNo + ui::vbQuestion, core::AppTitle);
    if (core::MsgResult != ui::vbYes) {
        ThreeD::DefaultPointer();
        return;
    }
    ThreeD::BusyPointer();
    Step([&] {
        const core::UserDb database;
        if (core::RemoveDebt(*database, ClientKey(page), lstDebts.ItemData(chosen)) ==
            core::Removal::NotFound)
            msg::ShowMessage(QStringLiteral("Unable to Find '") + entry + QStringLiteral("'!"),
                             ui::vbCritical, core::AppTitle);
    });
    Step([&] { cboClient_Click(page); });
    ThreeD::DefaultPointer();
}
