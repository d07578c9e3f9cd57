// The debt list and the debt page: loading the chosen debt, the templates with their ticks, renaming
// an invoice number and the two date buttons.
#include "clients/ClientCommon.h"
#include "clients/frmClient.h"
#include "core/Columns.h"
#include "core/Contacts.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/frmSelectDate.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include <optional>

using platform::Step;

// Loads the chosen debt in a fixed order: the templates for the client's identifier, then the
// debt's own values, then the ticks for what was sent. The ticks come last because they are set on
// entries that the first step puts in the list.
void frmClient::lstDebts_Click() {
    if (lstDebts.ListCount() == 0 || lstDebts.ListIndex() == -1) {
        Step([this] { ResetControls(false, this, true); });
        return;
    }
    int32_t who = 0;
    int32_t debt = 0;
    Step([&] {
        // The visible page decides which of the two client lists supplies the key.
        // LoadTemplatesForIdentifier makes the same choice, so both work on the same client.
        who = ClientKey(Picture1(0).Visible() ? 0 : 1);
        debt = DebtKey();
    });
    ThreeD::BusyPointer();
    Step([this] { LoadTemplatesForIdentifier(); });
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> row;
    Step([&] {
        database.emplace();
        row = core::OpenQuery(**database, QStringLiteral("qGetOneDebt"),
                              {{QStringLiteral("Who"), who}, {QStringLiteral("Which"), debt}});
    });
    // There are three outcomes: a query that ran but found no debt resets the controls, a row that
    // was found is shown, and a failed query leaves row null, so neither branch runs.
    if (row && row->EOF_()) {
        Step([this] { ResetControls(false, this, false); });
    } else if (row) {
        Step([this] { ResetControls(true, this, true); });
        Step([&] { ShowDebtRow(**database, *row, who); });
        row.reset();
        Step([&] { TickSentTemplates(**database, debt); });
    }
    // Filling the boxes from the database is not an edit by the user, so the changed state is
    // cleared after the last of them is set.
    SetDataChanged(false);
    ThreeD::DefaultPointer();
}

void frmClient::ShowDebtRow(db::Database& database, const db::Recordset& row, int32_t who) {
    Step([&] {
        // The NotesContact setting decides whose text the description box holds: the notes kept
        // with the client, the same for all of its debts, or the description kept with this one
        // debt.
        if (SettingIsTrue(QStringLiteral("NotesContact"), QStringLiteral("True"))) {
            auto contact = core::OpenContact(database, who);
            if (!contact->EOF_())
                txtDescription.SetText(Solvanto_Source::TrimNull(contact->Field(core::col::Notes)));
        } else {
            txtDescription.SetText(Solvanto_Source::TrimNull(row.Field(core::col::Description)));
        }
    });
    // The amounts and the date have separate steps, so a value that cannot be formatted does not
    // keep the later ones from being shown.
    Step([&] { txtDebtAmount.SetText(vb::Format(row.Field(core::col::DebtAmount), "Currency")); });
    Step([&] { txtPaid.SetText(vb::Format(row.Field(core::col::PaidAmount), "Currency")); });
    Step([&] { txtInvoiceDate.SetText(vb::Format(row.Field(core::col::DebtDate), "Short Date")); });
}

void frmClient::TickSentTemplates(db::Database& database, int32_t debtKey) {
    auto rows =
        core::OpenQuery(database, QStringLiteral("qGetSentDebts"), {{QStringLiteral("Which"), debtKey}});
    for (; !rows->EOF_(); rows->MoveNext()) {
        const int at = Solvanto_Source::FindItemData(lstTemplates, rows->Field(core::col::TemplateID));
        // The list holds only the templates loaded for the client's identifier, so one that was
        // sent but is not among them is passed over.
        if (at < 0)
            continue;
        lstTemplates.SetSelected(at, true);
        // The tab between name and date is what lstTemplates_MouseMove splits on. An entry without
        // one counts as not sent, so this separator must stay the same in both places.
        lstTemplates.SetList(at, lstTemplates.List(at) + QLatin1Char('\t') +
                                     Solvanto_Source::TrimNull(rows->Field(core::col::Date)));
    }
}

void frmClient::LoadTemplatesForIdentifier() {
    Step([this] { lstTemplates.Clear(); });
    Step([this] {
        core::UserDb database;
        QString identifier;
        auto contact = core::OpenContact(*database, ClientKey(Picture1(0).Visible() ? 0 : 1));
        if (!contact->EOF_())
            identifier = Solvanto_Source::TrimNull(contact->Field(core::col::Identifier));
        const QString quote = QStringLiteral("\"");
        // The quote characters are part of the parameter's value: for the identifier Trade the
        // query receives the word with a double quote on either side.
        auto rows = core::OpenQuery(*database, QStringLiteral("qGetTemplatesPerID"),
                                    {{QStringLiteral("Which"), quote + identifier + quote}});
        // When the identifier has no templates of its own, the query runs again with null, and
        // whatever that returns fills the list.
        if (rows->EOF_())
            rows = core::OpenQuery(*database, QStringLiteral("qGetTemplatesPerID"),
                                   {{QStringLiteral("Which"), platform::Value::null()}});
        for (; !rows->EOF_(); rows->MoveNext())
            Solvanto_Source::AddListItem(lstTemplates, rows->Field(core::col::TemplateName).toString(),
                                         vb::CLng(rows->Field(core::col::ID)));
    });
}

// The paid tick shows the stored state; a click on it is undone.
void frmClient::lstDebts_ItemCheck(int Item) {
    // AddDebtEntry ticks paid debts while cboClient_Click holds this flag up. Without the test
    // those ticks would be undone as if the user had clicked them.
    if (core::IgnoreChange)
        return;
    // Turning the tick back can raise ItemCheck again; the flag makes that nested call return
    // instead of turning it over once more.
    core::IgnoreChange = true;
    platform::TrySilently([&] { lstDebts.SetSelected(Item, !lstDebts.Selected(Item)); });
    core::IgnoreChange = false;
}

void frmClient::lstDebts_MouseMove() {
    ui::DoEvents();
    AskSaveChanges(false, true);
}

void frmClient::lstTemplates_ItemCheck(int Item) {
    (void)Item;
    // A tick in the list changes no text box, so the changed mark is put on txtDue to make the
    // tick count as an unsaved edit.
    txtDue.SetDataChanged(true);
}

void frmClient::lstTemplates_MouseMove() {
    Step([this] {
        const QString text =
            lstTemplates.ListIndex() < 0 ? QString() : lstTemplates.List(lstTemplates.ListIndex());
        // For an entry made of Letter, a tab and Monday the tab is at 6: the first six characters
        // become the name and those from 7 on the date, giving 'Letter' Sent On Monday. With no
        // tab, or no entry chosen, the result is -1 and the tip says that nothing was done yet.
        const int tab = int(text.indexOf(QLatin1Char('\t')));
        lstTemplates.SetToolTipText(tab < 0 ? QStringLiteral("Action Not Yet Taken")
                                            : QStringLiteral("'") + text.left(tab) +
                                                  QStringLiteral("' Sent On ") + text.mid(tab + 1));
    });
}

// Renaming offers the stored number, so that a number cut short in the list is not cut in the data.
void frmClient::lstDebts_DblClick() {
    if (lstDebts.ListIndex() == -1)
        return;
    ThreeD::BusyPointer();
    QString stored;
    int32_t who = 0;
    int32_t debt = 0;
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> row;
    Step([&] {
        who = ClientKey(0);
        debt = DebtKey();
        database.emplace();
        row = core::OpenQuery(**database, QStringLiteral("qGetOneDebt"),
                              {{QStringLiteral("Who"), who}, {QStringLiteral("Which"), debt}});
        if (!row->EOF_())
            stored = Solvanto_Source::TrimNull(row->Field(core::col::InvoiceNum));
    });
    const QString debtText = Registry::GetSetting(QStringLiteral("DebtText"), QString());
    const QString answer =
        ui::InputBox(QStringLiteral("Enter New ") + debtText + QStringLiteral(" Number"),
                     QStringLiteral("New ") + debtText + QStringLiteral(" Number"), stored);
    // An empty answer ends the renaming without a write, so a number can be replaced here but not
    // blanked.
    if (answer.isEmpty()) {
        ThreeD::DefaultPointer();
        return;
    }
    Step([&] {
        // The row opened before the question is the one edited now, so it has to stay open while
        // the input box is up. It is null when the query failed and at EOF when the debt was not
        // found.
        if (row && !row->EOF_()) {
            row->Edit();
            row->SetField(core::col::InvoiceNum, answer);
            row->Update();
        }
    });
    // The recordset belongs to the database closed next, so it is released first.
    row.reset();
    // Closed before the reload, which lists the new number.
    if (database)
        Step([&] { database->Close(); });
    // Loading the client again rebuilds the debt entries through AddDebtEntry, so the new number
    // is shortened by the same rule as the others.
    Step([this] { cboClient_Click(0); });
    ThreeD::DefaultPointer();
}

void frmClient::cmdChangeDate_Click(int Index) {
    ui::TextBox& box = Index == 0 ? txtInvoiceDate : txtNextContactDate;
    Step([&] {
        // An empty answer leaves the box as it was. The chosen date goes only into the box here;
        // nothing is written to the database.
        const QString answer = frmSelectDate::Ask(*this, box.Text());
        if (!answer.isEmpty())
            box.SetText(answer);
    });
}
