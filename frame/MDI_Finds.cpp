// The frame's finds: the largest and the oldest unpaid debt, the client who owes the most, and the
// search window for a person in a company. Each shows what it found in the client database.
#include "clients/frmClient.h"
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "frame/MDI.h"
#include "frame/frmSearch.h"
#include "platform/db/Db.h"
#include "platform/ui/Pointer.h"
#include <memory>

namespace {

using platform::Step;
using Solvanto_Source::Object;
using Solvanto_Source::SetStatusText;

void SayNoDebts() {
    msg::ShowMessage(QStringLiteral("There are No Debts Currently Active!"), ui::vbInformation,
                     core::AppTitle);
}

void StartSearching() {
    Step(ThreeD::DefaultPointer);
    Step([] { SetStatusText(QStringLiteral("Searching ...")); });
    Step(ThreeD::BusyPointer);
}

void EndSearching() {
    Step(ThreeD::DefaultPointer);
    Step([] { SetStatusText(QString()); });
}

} // namespace

// Shows the client (and the debt) in the client database: on its all-clients tab, in the combo of the
// page on show.
void MDI::ShowFoundRecord(int32_t contactId, std::optional<int32_t> debtId) {
    frmClient& client = ui::Get<frmClient>();
    Step([&] {
        ui::Tab& all = client.TabStrip1.Tabs()(1);
        if (client.TabStrip1.SelectedItem() != &all)
            all.SetSelected(true);
    });
    Step([&] {
        ui::ComboBox& combo = client.cboClient(client.Option1(0).Value() ? 0 : 1);
        combo.SetListIndex(Solvanto_Source::FindItemData(combo, contactId));
    });
    if (debtId)
        Step([&] { client.lstDebts.SetListIndex(Solvanto_Source::FindItemData(client.lstDebts, *debtId)); });
}

void MDI::FindDebt(const QString& query) {
    StartSearching();
    std::unique_ptr<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    Step([&] { rows = Object(database)->QueryDefs(query)->OpenRecordset(); });
    Step([&] {
        if (Object(rows).EOF_()) {
            SayNoDebts();
            return;
        }
        rows->MoveFirst();
        ShowFoundRecord(rows->Field(core::col::ContactID).toLong(), rows->Field(core::col::ID).toLong());
    });
    EndSearching();
}

void MDI::mnuOptionsFindLargest_Click() {
    FindDebt(QStringLiteral("qGetMaxDebt"));
}

void MDI::mnuEditFindOldest_Click() {
    FindDebt(QStringLiteral("qGetOldestDebt"));
}

// Walks the clients with unpaid debts and keeps the first with the largest positive total.
void MDI::mnuEditFindDebtor_Click() {
    StartSearching();
    ui::DoEvents();
    std::unique_ptr<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    bool none = false;
    Step([&] {
        none = Object(database)->QueryDefs(QStringLiteral("qGetAllNonPaidDebts"))->OpenRecordset()->EOF_();
    });
    if (none) {
        SayNoDebts();
        EndSearching();
        return;
    }
    Step([&] {
        rows = Object(database)->QueryDefs(QStringLiteral("Contacts With Debts"))->OpenRecordset();
        ProgressBar1.SetValue(0);
        ProgressBar1.SetVisible(true);
        ui::DoEvents();
        if (!rows->EOF_()) {
            rows->MoveLast();
            rows->MoveFirst();
        }
    });
    // The largest total wins, also one past the range of money; of two equal totals the first met.
    platform::Value best = platform::Currency{};
    std::optional<int32_t> bestContact;
    bool more = rows != nullptr;
    while (more && !rows->EOF_()) {
        Step([&] {
            const int32_t who = rows->Field(core::col::ContactID).toLong();
            auto sum = Object(database)->QueryDefs(QStringLiteral("qSumDebts"));
            sum->SetParameter(QStringLiteral("Who"), who);
            auto total = sum->OpenRecordset();
            if (!total->EOF_() && core::IsLargerTotal(total->Field(core::col::Sum), best)) {
                best = core::OwedTotal(total->Field(core::col::Sum));
                bestContact = who;
            }
        });
        Step([&] { ProgressBar1.SetValue(int(rows->PercentPosition())); });
        more = Step([&] { rows->MoveNext(); });
    }
    if (!bestContact)
        Step(SayNoDebts);
    else
        Step([&] { ShowFoundRecord(*bestContact, std::nullopt); });
    EndSearching();
    Step([this] { ProgressBar1.SetValue(0); });
}

// With company focus the user looks for a person and sees the person's companies; else the reverse.
void MDI::mnuOptionsFindPerson_Click() {
    frmSearch& search = ui::Get<frmSearch>();
    search.SetTag(mnuViewFocusStyle[0].Checked() ? QStringLiteral("PERSON") : QStringLiteral("COMPANY"));
    search.Show(ui::vbModal);
}
