#include "import/EngineSteps.h"
#include "core/Debts.h"
#include "core/Frame.h"
#include "core/Registry.h"
#include "import/StagedKeys.h"
#include "import/frmImport.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include <QElapsedTimer>
#include <QThread>
#include <optional>

namespace importing {

void Must(const std::function<void()>& step) {
    if (!platform::Step(step))
        throw Abandoned{};
}

int ImportOption() {
    int option = 3;
    platform::TrySilently(
        [&] { option = int(vb::Val(Registry::GetSetting(QStringLiteral("ImportOption"), "3"))); });
    return option;
}

OlderDebtsPolicy PolicyOf(int option) {
    switch (option) {
    case 0:
        return OlderDebtsPolicy::RemoveBefore;
    case 1:
        return OlderDebtsPolicy::PayBefore;
    case 3:
        return OlderDebtsPolicy::PayNotImported;
    case 4:
        return OlderDebtsPolicy::RemoveNotImported;
    default:
        return OlderDebtsPolicy::Ignore;
    }
}

bool FastExit() {
    bool fast = false;
    platform::TrySilently(
        [&] { fast = vb::Val(Registry::GetSetting(QStringLiteral("FastExit"), "0")) == -1; });
    return fast;
}

void SetProgress(double value) {
    if (ui::ProgressBar* bar = core::FrameProgressBar())
        platform::TrySilently([&] { bar->SetValue(std::min(value, 100.0)); });
}

void SetProgressMax(double max) {
    if (ui::ProgressBar* bar = core::FrameProgressBar())
        platform::TrySilently([&] { bar->SetMax(max); });
}

void ShowProgress() {
    if (ui::ProgressBar* bar = core::FrameProgressBar())
        platform::TrySilently([&] { bar->SetVisible(true); });
}

// About a second by the runtime's clock; a clock that stands still (pinned) ends it after a second
// of real time, and so does a clock that passes midnight.
void Pause() {
    if (const auto& pause = frmImport::Pause()) {
        pause();
        return;
    }
    const QDateTime start = vb::Now();
    QElapsedTimer real;
    real.start();
    while (start.secsTo(vb::Now()) < 1 && real.elapsed() < 1000) {
        ui::DoEvents();
        QThread::msleep(10);
    }
}

QString UnpaidDebtsBefore(int option) {
    return option == 1 ? "UPDATE Debts SET " + core::MarkPaidAssignments() + " WHERE Paid = 0"
                       : QStringLiteral("DELETE FROM Debts WHERE Paid = 0");
}

QString DebtsNotImported(int option, const QString& condition) {
    return option == 3 ? "UPDATE Debts SET " + core::MarkPaidAssignments() + " WHERE " + condition +
                             " AND Paid IS NOT 1"
                       : "DELETE FROM Debts WHERE " + condition;
}

void DropTables(db::Database& database, const QStringList& names) {
    const QStringList present = database.TableNames();
    for (const QString& name : names)
        if (present.contains(name, Qt::CaseSensitive))
            platform::Step([&] { database.DeleteTable(name); });
}

bool InOneRun(db::Database& database, const std::function<void()>& steps) {
    bool committed = false;
    // A failure that no step reported (a source that cannot be read on, a value out of range) is
    // reported here, once the transaction is rolled back, and ends the run as a reported one does.
    platform::Step([&] {
        try {
            db::Transaction transaction(database); // rolled back when it goes without a commit
            steps();
            transaction.Commit();
            committed = true;
        } catch (const Abandoned&) {
        }
    });
    return committed;
}

namespace {

// The connection's settings for the length of a merge. Its sorts (the debts' index built again after
// they go in) spill to a file past the cache's size, rather than holding every key in memory as they
// do with temporary storage in memory, and its pages take a quarter of the usual cache: a file of a
// million rows costs the memory of one of a few thousand. The settings can change only outside a
// transaction.
class MergeSettings {
public:
    explicit MergeSettings(db::Database& database) : database_(database) {
        cacheSize_ = setting("cache_size");
        tempStore_ = setting("temp_store");
        if (cacheSize_.isEmpty() || tempStore_.isEmpty())
            return;
        set("temp_store", QStringLiteral("FILE"));
        set("cache_size", QStringLiteral("-16384"));
    }
    ~MergeSettings() {
        if (cacheSize_.isEmpty() || tempStore_.isEmpty())
            return;
        set("temp_store", tempStore_);
        set("cache_size", cacheSize_);
    }
    MergeSettings(const MergeSettings&) = delete;
    MergeSettings& operator=(const MergeSettings&) = delete;

private:
    QString setting(const char* name) {
        QString value;
        platform::TrySilently([&] {
            auto rows =
                database_.OpenRecordset(QStringLiteral("SELECT * FROM pragma_%1").arg(QLatin1String(name)));
            if (!rows->EOF_())
                value = rows->Field(0).toString();
        });
        return value;
    }
    void set(const char* name, const QString& value) {
        platform::TrySilently(
            [&] { database_.Execute(QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(name), value)); });
    }

    db::Database& database_;
    QString cacheSize_, tempStore_;
};

} // namespace

bool InOneMerge(db::Database& database, const std::function<void()>& steps) {
    const QStringList indexes = {"CREATE INDEX ImportContactsCompany ON Contacts (CompanyName)",
                                 "CREATE INDEX ImportDebtsInvoice ON Debts (InvoiceNum)"};
    const MergeSettings settings(database);
    return InOneRun(database, [&] {
        for (const QString& sql : indexes)
            Must([&] { database.Execute(sql); });
        steps();
        for (const char* name : {"ImportContactsCompany", "ImportDebtsInvoice"})
            Must([&] { database.Execute(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name)); });
    });
}

FoldedTexts OlderNumbers(db::Database& database, long long upTo) {
    FoldedTexts numbers;
    Must([&] {
        auto rows = database.OpenRecordset(
            QStringLiteral("SELECT InvoiceNum FROM Debts WHERE InvoiceNum IS NOT NULL AND ID <= %1")
                .arg(upTo));
        for (; !rows->EOF_(); rows->MoveNext()) {
            const QString number = rows->Field(0).toString();
            numbers.add(number, FoldedHash(number));
        }
    });
    return numbers;
}

std::function<bool(const QString&)> OlderInvoiceNumbers(db::Database& database, long long upTo) {
    return [&database, upTo, numbers = std::optional<FoldedTexts>()](const QString& number) mutable {
        if (!numbers)
            numbers = OlderNumbers(database, upTo);
        return numbers->find(number) >= 0;
    };
}

} // namespace importing
