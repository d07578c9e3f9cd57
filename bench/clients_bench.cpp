// Times the client database window on a large user database: filling both client lists and choosing
// a client, against the same queries run straight on SQLite, and prints the ratio.
// Usage: clients_bench [path of the shipped user.mdb] (default: $SOLVANTO_BIN/user.mdb).
#include "BenchSupport.h"
#include "clients/frmClient.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QCollator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Rounds = 3;   // list fills timed
constexpr int Choices = 50; // clients chosen

using bench::Contacts;
using bench::Debts;
using bench::Sqlite;

void Fill(const QString& path) {
    Sqlite db(path);
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName, Identifier, Notes) "
         "VALUES (?1, ?2, ?3, 'Retail', 'a note')",
         Contacts,
         [](sqlite3_stmt* contact, int i) {
             // Names in no particular order, so that every sorted insertion lands somewhere new.
             bench::BindText(contact, 1, "First" + std::to_string((i * 7919) % Contacts));
             bench::BindText(contact, 2, "Last" + std::to_string(i));
             bench::BindText(contact, 3, "Company" + std::to_string(i / 3));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, 0, 150, 40, 110, '2004-03-01', ?2)",
         Debts, [](sqlite3_stmt* debt, int i) {
             sqlite3_bind_int(debt, 1, 1 + i % Contacts);
             bench::BindText(debt, 2, "INV" + std::to_string(i));
         }});
}

// Both client lists as the window fills them: the rows read, then each list sorted without regard
// to case.
void RawClientLists(const QString& path) {
    Sqlite db(path);
    sqlite3_stmt* stmt = db.prepare(db.savedQuery("qGetPersonContacts"));
    std::vector<std::pair<QString, int>> entries;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sqlite3_column_text(stmt, c);
        const QString first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
        const QString last = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        entries.emplace_back(first + ' ' + last, sqlite3_column_int(stmt, 0));
    }
    sqlite3_finalize(stmt);
    for (int list = 0; list < 2; ++list) {
        auto copy = entries;
        std::stable_sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
        });
    }
}

// The queries of choosing a client on the debt page, each group on its own connection as the
// window's handlers open the database each.
void RawChooseClient(const QString& path, int who) {
    { Sqlite(path).run("qGetContact", {{":Who", who}}); } // the client page, mirrored
    int debt = 0;
    {
        Sqlite db(path);
        db.run("qGetAllDebts", {{":Who", who}});
        sqlite3_stmt* first = db.prepare("SELECT min(ID) FROM Debts WHERE ContactID = " +
                                         std::to_string(who)); // the chosen debt
        if (sqlite3_step(first) == SQLITE_ROW)
            debt = sqlite3_column_int(first, 0);
        sqlite3_finalize(first);
        db.run("qSumDebts", {{":Who", who}});
        db.run("qGetContact", {{":Who", who}});
    }
    {
        Sqlite db(path);
        db.run("qGetContact", {{":Who", who}});
        db.run("qGetTemplatesPerID", {}, "\"Retail\"");
        db.run("qGetTemplatesPerID", {});
    }
    Sqlite db(path);
    db.run("qGetOneDebt", {{":Who", who}, {":Which", debt}});
    db.run("qGetContact", {{":Who", who}});
    db.run("qGetSentDebts", {{":Which", debt}});
}

// Nobody sits at the bench: every question is printed and answered No or Cancel.
class NoUser : public ui::ModalHandler {
public:
    int Message(const QString& prompt, int, const QString&) override {
        std::fprintf(stderr, "question: %s\n", qPrintable(prompt));
        return ui::vbCancel;
    }
    void SystemMessage(const QString& prompt, const QString&) override {
        std::fprintf(stderr, "notice: %s\n", qPrintable(prompt));
    }
    QString Input(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> File(const ui::FileRequest&) override { return std::nullopt; }
    void ModalForm(ui::Form& form) override { form.Hide(); }
    ui::Menu* Popup(ui::Menu&, ui::Menu*) override { return nullptr; }
};

void Report(const char* what, double window, double raw) {
    std::printf("  %-28s window %8.4f s   raw SQLite %8.4f s   ratio %6.2f\n", what, window, raw,
                window / raw);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    QApplication app(argc, argv);
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    NoUser noUser;
    ui::SetModalHandler(&noUser);
    msg::Install();
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        const QString &ours = copies.ours, &raw = copies.raw;
        core::DatabasePath = ours;
        core::AppPath = dir.path() + "/";
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle); // the start has run
        frame.mnuViewFocusStyle[0].SetChecked(false);
        frame.mnuViewFocusStyle[1].SetChecked(true);
        frame.mnuViewDebtClients.SetChecked(false);

        const double opening = bench::Seconds([] { ui::Get<frmClient>(); });
        frmClient& w = ui::Get<frmClient>();
        if (w.cboClient(0).ListCount() != Contacts || w.cboClient(1).ListCount() != Contacts) {
            std::fprintf(stderr, "the lists hold %d and %d clients\n", w.cboClient(0).ListCount(),
                         w.cboClient(1).ListCount());
            return 1;
        }
        const double lists = bench::Seconds([&] {
                                 for (int i = 0; i < Rounds; ++i)
                                     w.LoadBothClientLists(0);
                             }) /
                             Rounds;
        const double rawLists = bench::Seconds([&] {
                                    for (int i = 0; i < Rounds; ++i)
                                        RawClientLists(raw);
                                }) /
                                Rounds;
        std::vector<int> positions, keys;
        for (int i = 0; i < Choices; ++i) {
            positions.push_back(1 + (i * 397) % (Contacts - 1));
            keys.push_back(w.cboClient(0).ItemData(positions.back()));
        }
        const double choosing = bench::Seconds([&] {
                                    for (int position : positions)
                                        w.cboClient(0).SetListIndex(position);
                                }) /
                                Choices;
        if (w.lstDebts.ListCount() != Debts / Contacts) {
            std::fprintf(stderr, "the last client shows %d debts\n", w.lstDebts.ListCount());
            return 1;
        }
        const double rawChoosing = bench::Seconds([&] {
                                       for (int key : keys)
                                           RawChooseClient(raw, key);
                                   }) /
                                   Choices;
        std::printf("client database on %d contacts, %d debts (opening with recalculation: %.3f s)\n",
                    Contacts, Debts, opening);
        Report("both client lists filled", lists, rawLists);
        Report("choosing a client", choosing, rawChoosing);
        ui::DestroyAllForms();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
