// Times the debtor window on the generated database (20,000 contacts, 100,000 debts): loading the list
// of its largest tab and storing that tab's ticks, against the same queries and the same list filling
// straight on SQLite and a plain Qt list, and prints the ratio of the medians (goals: the load at most 1.5, the store at most 2).
// Usage: tracker_bench [path of the shipped user.mdb] (default: the shipped one the build makes).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QApplication>
#include <QCollator>
#include <QListWidget>
#include <QTemporaryDir>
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

std::string Column(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : std::string();
}

// The same list load straight on SQLite: the ageing query, the tab's letters sent and saved ticks, the line
// text, a sorted check list, the total.
double RawLoad(bench::Sqlite& db, QListWidget& list) {
    return bench::Seconds([&] {
        sqlite3_stmt* rows = db.prepare(ListQuery(db));
        sqlite3_bind_int(rows, sqlite3_bind_parameter_index(rows, ":Which"), LargestTemplate);
        std::unordered_set<int> sentDebts;
        std::unordered_map<int, bool> savedTicks;
        sqlite3_stmt* sent = db.prepare(db.keptQuery("qGetSentWhatInfoAll"));
        sqlite3_bind_int(sent, 1, LargestTemplate);
        while (sqlite3_step(sent) == SQLITE_ROW)
            sentDebts.insert(sqlite3_column_int(sent, 0));
        sqlite3_finalize(sent);
        sqlite3_stmt* saved = db.prepare(db.keptQuery("qGetAllOneTemplate"));
        sqlite3_bind_int(saved, 1, LargestTemplate);
        while (sqlite3_step(saved) == SQLITE_ROW)
            savedTicks.emplace(sqlite3_column_int(saved, 0), sqlite3_column_int(saved, 1) != 0);
        sqlite3_finalize(saved);
        struct Line {
            QString text;
            int id;
            bool ticked;
        };
        std::vector<Line> lines;
        const QLocale locale;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const int id = sqlite3_column_int(rows, 0);
            const auto savedTick = savedTicks.find(id);
            const bool ticked = savedTick != savedTicks.end() ? savedTick->second : !sentDebts.count(id);
            const QDate date =
                QDate::fromString(QString::fromStdString(Column(rows, 8)).left(10), Qt::ISODate);
            lines.push_back({QString::fromStdString(Column(rows, 2)) + ",  " +
                                 QString::fromStdString(Column(rows, 7)) + ", " +
                                 locale.toString(date, QLocale::ShortFormat) + ", " +
                                 locale.toCurrencyString(sqlite3_column_double(rows, 9)) + ", " +
                                 QString::fromStdString(Column(rows, 5)),
                             id, ticked});
        }
        sqlite3_finalize(rows);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(lines.begin(), lines.end(),
                         [&](const Line& a, const Line& b) { return collator.compare(a.text, b.text) < 0; });
        list.clear();
        for (const Line& line : lines) {
            auto* item = new QListWidgetItem(line.text);
            item->setData(Qt::UserRole, line.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(line.ticked ? Qt::Checked : Qt::Unchecked);
            list.addItem(item);
        }
        std::string total = "WITH qGetAgedDebts AS (" + db.keptQuery("qGetAgedDebts") +
                            "), qDebtsPerGroupAuto AS (" + db.keptQuery("qDebtsPerGroupAuto") + ") " +
                            db.keptQuery("qSumDebtsPerGroupAuto");
        for (size_t at; (at = total.find("Today()")) != std::string::npos;)
            total.replace(at, 7, "date('now', 'localtime')");
        sqlite3_stmt* sum = db.prepare(total);
        sqlite3_bind_int(sum, sqlite3_bind_parameter_index(sum, ":Which"), LargestTemplate);
        sqlite3_step(sum);
        sqlite3_finalize(sum);
    });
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
        QListWidget rawList;

        const auto loads = bench::Interleaved(
            Rounds, [&] { return bench::Seconds([&] { largest.SetSelected(true); }); },
            [&] { return RawLoad(raw, rawList); });
        if (debtors.lstDebtors.ListCount() != rawList.count() || rawList.count() == 0)
            throw std::runtime_error(
                "the two lists differ: " + std::to_string(debtors.lstDebtors.ListCount()) + " and " +
                std::to_string(rawList.count()) + " entries");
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
