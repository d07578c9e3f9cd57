// The first run for a user of the computer: sample data, the sender details and the offer of a tour.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "frame/MDI.h"
#include "options/frmDetails.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include <cmath>
#include <memory>
#include <optional>
#include <random>

namespace {

using platform::Step;
using Solvanto_Source::Object;

// Random fractions in [0, 1), seeded once from the time of day.
class Draws {
public:
    Draws() : engine_(unsigned(vb::Now().time().msecsSinceStartOfDay() / 1000)) {}
    double next() { return fraction_(engine_); }

private:
    std::mt19937 engine_;
    std::uniform_real_distribution<double> fraction_{0.0, 1.0};
};

// A debt of up to 99 days, of 50.00 to 20050.00, with an invoice number from 23 to 100021, drawn in
// that order.
void AddSampleDebt(db::Recordset& debts, const platform::Value& contactId, Draws& draw) {
    const QDate date = vb::Today().addDays(-int(draw.next() * 100));
    const double amount = std::nearbyint((draw.next() * 20000 + 50) * 100) / 100;
    const QString invoice = QString::number(int(draw.next() * 99999 + 23));
    core::AddUnpaidDebt(debts, contactId, date, platform::Currency::fromDouble(amount), invoice);
}

} // namespace

void MDI::DoFirstTime() {
    DoSampleData();
    ui::Get<frmDetails>().Show(ui::vbModal);
    msg::ShowMessage(QStringLiteral("This is the first time that you have run the program\r\n\r\n"
                                    "Would you like a tour of the program?"),
                     ui::vbYesNo + ui::vbQuestion, core::AppTitle);
    if (core::MsgResult == ui::vbYes && mnuHelpTour.Click)
        mnuHelpTour.Click();
    Registry::SaveSetting(QStringLiteral("FirstTime"), QStringLiteral("False"));
}

void MDI::DoSampleData() {
    Draws draw;
    ThreeD::BusyPointer();
    std::unique_ptr<core::UserDb> database;
    std::unique_ptr<db::Recordset> contacts, debts;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    // A database that already holds clients is the user's own: its data stays untouched.
    bool ownClients = false;
    Step([&] { ownClients = !Object(database)->OpenRecordset(core::table::Contacts)->EOF_(); });
    if (ownClients) {
        ThreeD::DefaultPointer();
        return;
    }
    // The sample clients and their debts come in one transaction: all of them, or none.
    std::optional<db::Transaction> transaction;
    Step([&] { transaction.emplace(*Object(database)); });
    Step([&] { Object(database)->Execute(QStringLiteral("qSampleData")); });
    Step([&] {
        contacts = Object(database)->OpenRecordset(core::table::Contacts);
        debts = Object(database)->OpenRecordset(core::table::Debts);
    });
    Step([&] {
        if (Object(contacts).EOF_())
            return;
        contacts->MoveLast();
        contacts->MoveFirst();
        ProgressBar1.SetValue(0);
        ProgressBar1.SetVisible(true);
        ui::DoEvents();
    });
    bool more = contacts && debts;
    while (more && !contacts->EOF_()) {
        Step([&] { ProgressBar1.SetValue(int(contacts->PercentPosition())); });
        const int count = int(draw.next() * 10 + 1) + 1;
        for (int i = 0; i < count; ++i)
            Step([&] { AddSampleDebt(*debts, contacts->Field(core::col::ContactID), draw); });
        more = Step([&] { contacts->MoveNext(); });
    }
    Step([&] { ProgressBar1.SetValue(0); });
    Step([&] {
        debts.reset();
        contacts.reset();
        if (transaction)
            transaction->Commit();
    });
    transaction.reset();
    ThreeD::DefaultPointer();
}
