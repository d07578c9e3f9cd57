#include "core/Maintenance.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ThreeD.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/ui/ProgressBar.h"
#include <cassert>

namespace Solvanto_Source {

namespace {

using platform::Step;

// The bar a maintenance operation counts on: 0 to 100 while it runs, back to 0 at its end.
class Progress {
public:
    explicit Progress(ui::ProgressBar* bar) : bar_(bar) {
        if (!bar_)
            return;
        bar_->SetValue(0);
        bar_->SetMax(100);
        bar_->SetVisible(true);
    }
    ~Progress() {
        if (bar_)
            bar_->SetValue(0);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void At(size_t index, size_t count) {
        if (bar_ && count > 0)
            bar_->SetValue(double(index) * 100.0 / double(count));
    }

private:
    ui::ProgressBar* bar_;
};

// Runs the statements on the user database in one transaction, the bar moving a stage with each: they
// change sets of rows at once rather than one row at a time. A failure is reported once and takes back
// what the statements before it did.
void InStages(ui::ProgressBar* bar, const QStringList& statements) {
    Progress progress(bar);
    Step([&] {
        const auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        db::Transaction transaction(*database);
        for (qsizetype i = 0; i < statements.size(); ++i) {
            progress.At(size_t(i), size_t(statements.size()));
            database->Execute(statements[i]);
        }
        transaction.Commit();
        database->Close();
    });
}

} // namespace

// The statements name their rows as the saved queries "Contacts Without Debts", "Contacts With Paid
// Debts" and "qGetAllPaidDebts" do, without the order those keep for their lists: sorting the rows
// would cost more than changing them.
void PurgeContacts(const QString& What, ui::ProgressBar* bar) {
    const QString what = What.toUpper();
    if (what == QStringLiteral("NO DEBTS")) {
        InStages(bar, {QStringLiteral("DELETE FROM Contacts WHERE NOT EXISTS "
                                      "(SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID)")});
    } else if (what == QStringLiteral("PAID DEBTS")) {
        // A contact goes with its debts only when every one of them says it is paid: a debt whose paid
        // state was never set is still owed. The contacts are listed first, as deleting their debts
        // would leave them without debts, like the contacts that never had one and stay.
        InStages(bar, {QStringLiteral("CREATE TEMP TABLE PaidUpContacts (ContactID INTEGER PRIMARY KEY)"),
                       QStringLiteral(
                           "INSERT INTO temp.PaidUpContacts SELECT ContactID FROM Contacts WHERE "
                           "EXISTS (SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID "
                           "AND coalesce(Debts.Paid, 0) <> 0) AND NOT EXISTS (SELECT 1 FROM Debts "
                           "WHERE Debts.ContactID = Contacts.ContactID AND coalesce(Debts.Paid, 0) = 0)"),
                       QStringLiteral("DELETE FROM Contacts WHERE ContactID IN "
                                      "(SELECT ContactID FROM temp.PaidUpContacts)"),
                       QStringLiteral("DELETE FROM Debts WHERE ContactID IN "
                                      "(SELECT ContactID FROM temp.PaidUpContacts)"),
                       QStringLiteral("DROP TABLE temp.PaidUpContacts")});
    }
    if (bar)
        bar->SetMax(100);
}

void PurgeDebts(const QString& What, ui::ProgressBar* bar) {
    if (What.toUpper() != QStringLiteral("PAID"))
        return;
    InStages(bar, {QStringLiteral("DELETE FROM Debts WHERE coalesce(Paid, 0) <> 0")});
}

// The amount paid is the amount owed as money, rounded as the program stores money.
void MarkAllDebtsPaid(ui::ProgressBar* bar) {
    InStages(bar,
             {QStringLiteral("UPDATE Debts SET Paid = 1, [Amount Due] = 0, PaidAmount = CCur(DebtAmount), "
                             "DatePaid = Today()")});
}

// The whole record goes in one statement; the bar counts the rows and ends at 0, also after a failure,
// so that the frame's close command works at once. A failure is reported: the user asked for the reset
// and must not believe it done.
void ClearSentHistory() {
    ThreeD::BusyPointer();
    ui::ProgressBar* bar = core::FrameProgressBar();
    bool counting = false;
    Step([&] {
        const auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
        const auto sent = database->OpenRecordset(QStringLiteral("SentWhat"));
        if (!sent->EOF_()) {
            sent->MoveLast();
            const long count = sent->RecordCount();
            assert(count > 0);
            sent->Close();
            if (bar) {
                counting = true;
                bar->SetMax(double(count));
                bar->SetValue(0);
                bar->SetVisible(true);
            }
            database->Execute(QStringLiteral("DELETE FROM SentWhat"));
            if (bar)
                bar->SetValue(double(count));
        }
        database->Close();
    });
    if (counting) {
        bar->SetValue(0);
        bar->SetMax(100);
    }
    ThreeD::DefaultPointer();
}

} // namespace Solvanto_Source
