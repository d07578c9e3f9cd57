// Times the debtor window on the generated database (20,000 contacts, 100,000 debts): loading the list
// of its largest tab and storing that tab's ticks, against a reference doing the same visible work
// straight on SQLite and plain Qt (for the load: the ageing query, the tab's letters sent and saved
// ticks, the same lines in the same order with the same ticks, the first line chosen and the total of
// the listed amounts in its status text; for the store: one delete and one insert per line), checks that
// both show the same, and prints the ratio of the medians over nine interleaved rounds (goals: the load
// at most 1.5, the store at most 2).
// Usage: tracker_bench [path of the shipped user.mdb] (default: the shipped one the build makes).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int Rounds = 9;
constexpr int LargestTab = 4;         // the open-ended action, 91 days and older
constexpr int LargestTemplate = 1004; // its ID

// Four general actions, debts aged up to a year, a tenth of them with a letter recorded.
void Fill(const QString& path) {
    bench::Sqlite db(path);
    const QDate today = QDate::currentDate();
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName, WorkPhone) VALUES (?1, ?2, ?3, '555')",
         bench::Contacts,
         [](sqlite3_stmt* contact, int i) {
             bench::BindText(contact, 1, "First" + std::to_string((i * 7919) % bench::Contacts));
             bench::BindText(contact, 2, "Last" + std::to_string(i));
             bench::BindText(contact, 3, "Company" + std::to_string(i / 3));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, 0, 150, 40, 110, ?2, ?3)",
         bench::Debts, [today](sqlite3_stmt* debt, int i) {
             sqlite3_bind_int(debt, 1, 1 + i % bench::Contacts);
             bench::BindText(debt, 2, today.addDays(-((i * 37) % 366)).toString(Qt::ISODate).toStdString());
             bench::BindText(debt, 3, "INV" + std::to_string(i));
         }});
    db.exec("INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) VALUES "
            "(1001, 'Reminder', 'Templates\\Reminder.rtf', 0, 30), (1002, 'Overdue', "
            "'Templates\\Overdue.rtf', 31, 60), "
            "(1003, 'Second', 'Templates\\SecondNotice.rtf', 61, 90), "
            "(1004, 'Final', 'Templates\\FinalNotice.rtf', 91, 99999999)");
    db.exec("INSERT INTO SentWhat (DebtID, TemplateID, Date) SELECT ID, 1004, '2004-01-01' FROM Debts "
            "WHERE ID % 10 = 0");
}

// The ageing query with the saved queries it names put in front, as the database layer runs it.
std::string ListQuery(bench::Sqlite& db) {
    std::string aged = db.keptQuery("qGetAgedDebts");
    std::string list = db.keptQuery("qDebtsPerGroupAuto");
    const std::string today = "date('now', 'localtime')";
    for (std::string* sql : {&aged, &list})
        for (size_t at; (at = sql->find("Today()")) != std::string::npos;)
            sql->replace(at, 7, today);
    return "WITH qGetAgedDebts AS (" + aged + ") " + list;
}

QString Text(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// The tab's letters sent and its saved ticks: a line is ticked while its letter is not recorded,
// unless a saved tick says otherwise.
struct Ticks {
    std::unordered_set<int> sent;
    std::unordered_map<int, bool> saved;

    bool Of(int id) const {
        const auto savedTick = saved.find(id);
        return savedTick != saved.end() ? savedTick->second : !sent.count(id);
    }
};

Ticks ReadTicks(bench::Sqlite& db) {
    Ticks ticks;
    sqlite3_stmt* sent = db.prepare(db.keptQuery("qGetSentWhatInfoAll"));
    sqlite3_bind_int(sent, 1, LargestTemplate);
    while (sqlite3_step(sent) == SQLITE_ROW)
        ticks.sent.insert(sqlite3_column_int(sent, 0));
    sqlite3_finalize(sent);
    sqlite3_stmt* saved = db.prepare(db.keptQuery("qGetAllOneTemplate"));
    sqlite3_bind_int(saved, 1, LargestTemplate);
    while (sqlite3_step(saved) == SQLITE_ROW)
        ticks.saved.emplace(sqlite3_column_int(saved, 0), sqlite3_column_int(saved, 1) != 0);
    sqlite3_finalize(saved);
    return ticks;
}

struct Line {
    QString text;
    int id;
    bool ticked;
};

// The lines of the tab's debts as the query gives them; `owedUnits` adds up their amounts due in
// ten-thousandths, as money is kept.
std::vector<Line> ReadLines(bench::Sqlite& db, const Ticks& ticks, long long& owedUnits) {
    sqlite3_stmt* rows = db.prepare(ListQuery(db));
    sqlite3_bind_int(rows, sqlite3_bind_parameter_index(rows, ":Which"), LargestTemplate);
    std::vector<Line> lines;
    const QLocale locale;
    const QString shortDate = vb::ShortDateFormat(); // the region's, with the year in full
    while (sqlite3_step(rows) == SQLITE_ROW) {
        const int id = sqlite3_column_int(rows, 0);
        const QDate date = QDate::fromString(Text(rows, 8).left(10), Qt::ISODate);
        const double amount = sqlite3_column_double(rows, 9);
        owedUnits += std::llround(amount * 10000);
        // Company, the debt word (none set) and invoice, date, amount due, phone.
        lines.push_back({Text(rows, 2) + ",  " + Text(rows, 7) + ", " + locale.toString(date, shortDate) +
                             ", " + locale.toCurrencyString(amount) + ", " + Text(rows, 5),
                         id, ticks.Of(id)});
    }
    sqlite3_finalize(rows);
    return lines;
}

// What the reference shows: the check list, and the total owed in its status text.
struct RawWindow {
    QListWidget list;
    QLabel total;

    void Show(const std::vector<Line>& lines, long long owedUnits) {
        list.clear();
        for (const Line& line : lines) {
            auto* item = new QListWidgetItem(line.text);
            item->setData(Qt::UserRole, line.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
            list.addItem(item);
        }
        if (list.count() > 0) {
            list.setCurrentRow(0);
            list.setToolTip(list.item(0)->text());
        }
        total.setText(QLocale().toCurrencyString(double(owedUnits) / 10000) + " Owed");
    }
};

// The same list load straight on SQLite and plain Qt, the work the user sees and no more: the ageing
// query, the tab's letters sent and saved ticks, each line's text and tick, the lines sorted as the
// program sorts them, a check list filled with the first line chosen, and the total of the listed
// amounts written as the window writes it.
double RawLoad(bench::Sqlite& db, RawWindow& window) {
    return bench::Seconds([&] {
        const Ticks ticks = ReadTicks(db);
        long long owedUnits = 0;
        std::vector<Line> lines = ReadLines(db, ticks, owedUnits);
        bench::SortAsLists(lines, &Line::text);
        window.Show(lines, owedUnits);
    });
}

// Both windows show the same lines with the same ticks and keys in the same order, and the same total.
void CheckSameLists(frmDebtors& debtors, const RawWindow& raw) {
    const ui::ListBox& ours = debtors.lstDebtors;
    if (ours.ListCount() != raw.list.count() || raw.list.count() == 0)
        throw std::runtime_error("the two lists differ: " + std::to_string(ours.ListCount()) + " and " +
                                 std::to_string(raw.list.count()) + " entries");
    for (int i = 0; i < ours.ListCount(); ++i) {
        const QListWidgetItem* theirs = raw.list.item(i);
        if (ours.List(i) != theirs->text() || ours.ItemData(i) != theirs->data(Qt::UserRole).toInt() ||
            ours.Selected(i) != (theirs->checkState() == Qt::Checked))
            throw std::runtime_error("the lists differ at entry " + std::to_string(i) + ": " +
                                     ours.List(i).toStdString() + " / " + theirs->text().toStdString());
    }
    const QString total = debtors.StatusBar1.Panels(QStringLiteral("AMOUNT")).Text();
    if (total != raw.total.text())
        throw std::runtime_error("the totals differ: " + total.toStdString() + " / " +
                                 raw.total.text().toStdString());
}

// The same tick store: the tab's saved ticks deleted, one row per entry added, in one transaction.
double RawStore(bench::Sqlite& db, const QListWidget& list) {
    return bench::Seconds([&] {
        db.exec("BEGIN");
        db.exec("DELETE FROM Selected WHERE TemplateID = " + std::to_string(LargestTemplate));
        sqlite3_stmt* add =
            db.prepare("INSERT INTO Selected (DebtID, Selected, TemplateID) VALUES (?1, ?2, ?3)");
        for (int i = 0; i < list.count(); ++i) {
            sqlite3_bind_int(add, 1, list.item(i)->data(Qt::UserRole).toInt());
            sqlite3_bind_int(add, 2, list.item(i)->checkState() == Qt::Checked);
            sqlite3_bind_int(add, 3, LargestTemplate);
            sqlite3_step(add);
            sqlite3_reset(add);
        }
        sqlite3_finalize(add);
        db.exec("COMMIT");
    });
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenProgram program(argc, argv);
    const QTemporaryDir& dir = program.dir();
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        core::DatabasePath = copies.ours;
        ui::Get<MDI>().SetTag(core::AppTitle); // the start has run
        ui::Get<frmSelectTemplates>();
        frmDebtors& debtors = ui::Get<frmDebtors>();
        ui::Tab& largest = debtors.TabStrip1.Tabs()(LargestTab);
        bench::Sqlite raw(copies.raw, bench::LayerSettings(copies.raw));
        RawWindow rawWindow;
        QListWidget& rawList = rawWindow.list;

        const auto loads = bench::Interleaved(
            Rounds, [&] { return bench::Seconds([&] { largest.SetSelected(true); }); },
            [&] { return RawLoad(raw, rawWindow); });
        CheckSameLists(debtors, rawWindow);
        const auto stores = bench::Interleaved(
            Rounds, [&] { return bench::Seconds([&] { debtors.StoreTabTicks(); }); },
            [&] { return RawStore(raw, rawList); });
        std::printf("debtor window, largest tab (%d debts of %d)\n", rawList.count(), bench::Debts);
        const bool loadMet =
            bench::Compare("list load", "frmDebtors", loads.first, "raw SQLite", loads.second, 1.5);
        const bool storeMet =
            bench::Compare("tick store", "frmDebtors", stores.first, "raw SQLite", stores.second, 2);
        ui::DestroyAllForms();
        return loadMet && storeMet ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
