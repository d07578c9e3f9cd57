#include "core/Maintenance.h"
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/Frame.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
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

// A client goes with its debts only when every one of them says it is paid: a debt whose paid state
// was never set is still owed.
const QString PaidUpClients =
    QStringLiteral("SELECT Contacts.ContactID FROM Contacts "
                   "WHERE EXISTS (SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID) "
                   "AND NOT EXISTS (SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID "
                   "AND coalesce(Debts.Paid, 0) = 0)");

// Runs an operation's statements, in turn, in one transaction: all of them, or none when one fails
// (reported once). The bar moves a stage a statement. A debt's letters sent go with it by the
// database's own rule.
void RunAsOne(const QStringList& statements, ui::ProgressBar* bar) {
    assert(!statements.isEmpty());
    Progress progress(bar);
    Step([&] {
        const core::UserDb database;
        db::Transaction transaction(*database);
        for (qsizetype i = 0; i < statements.size(); ++i) {
            progress.At(size_t(i), size_t(statements.size()));
            database->Execute(statements[i]);
        }
        transaction.Commit();
    });
}

} // namespace

void PurgeContacts(const QString& What, ui::ProgressBar* bar) {
    const QString what = What.toUpper();
    if (what == QStringLiteral("NO DEBTS")) {
        RunAsOne({QStringLiteral("DELETE FROM Contacts WHERE NOT EXISTS "
                                 "(SELECT 1 FROM Debts WHERE Debts.ContactID = Contacts.ContactID)")},
                 bar);
    } else if (what == QStringLiteral("PAID DEBTS")) {
        // The clients are chosen once, before any of their debts go.
        RunAsOne(
            {QStringLiteral("CREATE TEMP TABLE PaidUp AS ") + PaidUpClients,
             QStringLiteral("DELETE FROM Debts WHERE ContactID IN (SELECT ContactID FROM temp.PaidUp)"),
             QStringLiteral("DELETE FROM Contacts WHERE ContactID IN (SELECT ContactID FROM temp.PaidUp)"),
             QStringLiteral("DROP TABLE temp.PaidUp")},
            bar);
    }
    if (bar)
        bar->SetMax(100);
}

void PurgeDebts(const QString& What, ui::ProgressBar* bar) {
    if (What.toUpper() != QStringLiteral("PAID"))
        return;
    RunAsOne({QStringLiteral("DELETE FROM Debts WHERE coalesce(Paid, 0) <> 0")}, bar);
}

void MarkAllDebtsPaid(ui::ProgressBar* bar) {
    RunAsOne({QStringLiteral("UPDATE Debts SET ") + core::MarkPaidAssignments()}, bar);
}

// The whole record goes in one statement; the bar counts the rows and ends at 0, also after a failure,
// so that the frame's close command works at once.
void ClearSentHistory() {
    ThreeD::BusyPointer();
    ui::ProgressBar* bar = core::FrameProgressBar();
    bool counting = false;
    Step([&] {
        const core::UserDb database;
        const auto sent = database->OpenRecordset(core::table::SentWhat);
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
    });
    if (counting) {
        bar->SetValue(0);
        bar->SetMax(100);
    }
    ThreeD::DefaultPointer();
}

} // namespace Solvanto_Source
