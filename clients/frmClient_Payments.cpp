// New, Save and Delete of the debt page: adding a debt, storing a debt with its payment, letters
// sent, next contact date and notes, and removing a debt.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <set>

using platform::Step;
using platform::Value;

namespace {

QString TodayText() {
    return vb::Format(Value(vb::Today()), QStringLiteral("dd/mm/yyyy"));
}

// A date box's text as a stored value: Null when empty.
Value DateValue(const QString& text) {
    return vb::Trim(text).isEmpty() ? Value::null() : Value(vb::CDate(Value(text)).date());
}

} // namespace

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
        auto database = OpenUserDatabase();
        auto debts = database->OpenRecordset(QStringLiteral("Debts"));
        debts->AddNew();
        debts->SetField(QStringLiteral("ContactID"), who);
        debts->SetField(QStringLiteral("DebtDate"), TodayText());
        debts->SetField(QStringLiteral("InvoiceNum"), answer.left(50));
        newId = vb::CLng(debts->Field(QStringLiteral("ID")));
        debts->Update();
        database->Close();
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
        auto database = OpenUserDatabase();
        ShowTotalOwed(*database, who);
        database->Close();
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
    std::unique_ptr<db::Database> database;
    Step([&] { database = OpenUserDatabase(); });
    if (!database) {
        ThreeD::DefaultPointer();
        return;
    }
    // The debt, its letters sent and its client's next contact date are stored together or not at all.
    Solvanto_Source::InOneTransaction(*database, [&] {
        if (StoreDebtRow(*database, who, debt)) {
            Step([&] { StoreSentTemplates(*database, debt); });
            Step([&] { StoreContactOfDebt(*database, who); });
        }
    });
    Step([&] { database->Close(); });
    Step([&] { cboClient_Click(page); });
    ShowDebtAgain(who, debt);
    ThreeD::DefaultPointer();
}

// False when the debt is gone: it was removed meanwhile, and the reload shows what is left.
bool frmClient::StoreDebtRow(db::Database& database, int32_t who, int32_t debt) {
    std::unique_ptr<db::Recordset> row;
    Step([&] {
        row = OpenQuery(database, QStringLiteral("qGetOneDebt"),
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
            row->SetField(QStringLiteral("Description"), txtDescription.Text());
    });
    const platform::Currency amount = vb::CCur(Value(txtDebtAmount.Text()));
    const platform::Currency paid = vb::CCur(Value(txtPaid.Text()));
    Step([&] { row->SetField(QStringLiteral("DebtAmount"), amount); });
    Step([&] { row->SetField(QStringLiteral("PaidAmount"), paid); });
    Step([&] { row->SetField(QStringLiteral("Amount Due"), vb::CCur(Value(txtDue.Text()))); });
    Step([&] { row->SetField(QStringLiteral("DebtDate"), DateValue(txtInvoiceDate.Text())); });
    Step([&] {
        const bool isPaid = !(amount > paid);
        row->SetField(QStringLiteral("Paid"), isPaid);
        row->SetField(QStringLiteral("DatePaid"), isPaid ? Value(TodayText()) : Value::null());
        if (isPaid)
            WINDOWS::PlaySoundFile(QString());
    });
    Step([&] { row->Update(); });
    return true;
}

void frmClient::StoreSentTemplates(db::Database& database, int32_t debt) {
    std::set<int32_t> recorded;
    auto rows = OpenQuery(database, QStringLiteral("qGetSentDebts"), {{QStringLiteral("Which"), debt}});
    for (; !rows->EOF_(); rows->MoveNext()) {
        const int at = Solvanto_Source::FindItemData(lstTemplates, rows->Field(QStringLiteral("TemplateID")));
        if (at < 0)
            continue;
        if (lstTemplates.Selected(at))
            recorded.insert(lstTemplates.ItemData(at));
        else
            rows->Delete();
    }
    rows.reset();
    auto sent = database.OpenRecordset(QStringLiteral("SentWhat"));
    for (int i = 0; i < lstTemplates.ListCount(); ++i) {
        if (!lstTemplates.Selected(i) || recorded.count(lstTemplates.ItemData(i)))
            continue;
        sent->AddNew();
        sent->SetField(QStringLiteral("DebtID"), debt);
        sent->SetField(QStringLiteral("TemplateID"), lstTemplates.ItemData(i));
        sent->SetField(QStringLiteral("Date"), TodayText());
        sent->Update();
    }
}

void frmClient::StoreContactOfDebt(db::Database& database, int32_t who) {
    auto row = OpenQuery(database, QStringLiteral("qGetContact"), {{QStringLiteral("Who"), who}});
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
    row->SetField(QStringLiteral("NextDate"), DateValue(txtNextContactDate.Text()));
    if (SettingIsTrue(QStringLiteral("NotesContact"), QStringLiteral("True")))
        row->SetField(QStringLiteral("Notes"), txtDescription.Text());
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
        auto database = OpenUserDatabase();
        const int32_t debt = lstDebts.ItemData(chosen);
        Solvanto_Source::InOneTransaction(*database, [&] {
            Step([&] {
                auto row =
                    OpenQuery(*database, QStringLiteral("qGetOneDebt"),
                              {{QStringLiteral("Who"), ClientKey(page)}, {QStringLiteral("Which"), debt}});
                if (row->EOF_())
                    msg::ShowMessage(QStringLiteral("Unable to Find '") + entry + QStringLiteral("'!"),
                                     ui::vbCritical, core::AppTitle);
                else
                    row->Delete();
            });
            Step([&] {
                auto sent = OpenQuery(*database, QStringLiteral("qGetSentWhatDebt"),
                                      {{QStringLiteral("TheDebt"), debt}});
                for (; !sent->EOF_(); sent->MoveNext())
                    sent->Delete();
            });
        });
        database->Close();
    });
    Step([&] { cboClient_Click(page); });
    ThreeD::DefaultPointer();
}
