// Times the client database window on a large user database: filling both client lists and choosing
// a client, against the same queries run straight on SQLite, and prints the ratio.
// Usage: clients_bench [path of the shipped user.mdb] (default: $SOLVANTO_BIN/user.mdb).
#include "clients/frmClient.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Contacts = 20000;
constexpr int Debts = 100000;
constexpr int Rounds = 3;   // list fills timed
constexpr int Choices = 50; // clients chosen

class Sqlite {
public:
    explicit Sqlite(const QString& path) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text + " in: " + sql);
        }
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        return stmt;
    }
    std::string savedQuery(const char* name) {
        sqlite3_stmt* stmt = prepare("SELECT SQL FROM SavedQueries WHERE Name = ?1");
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        std::string sql;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            sql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return sql;
    }
    // Runs a saved query with named parameters and reads every column of every row as the layer does;
    // the number of rows.
    int run(const char* name, std::initializer_list<std::pair<const char*, sqlite3_int64>> parameters,
            const char* text = nullptr) {
        sqlite3_stmt* stmt = prepare(savedQuery(name));
        for (const auto& [parameter, value] : parameters)
            sqlite3_bind_int64(stmt, sqlite3_bind_parameter_index(stmt, parameter), value);
        if (text)
            sqlite3_bind_text(stmt, sqlite3_bind_parameter_index(stmt, ":Which"), text, -1, SQLITE_STATIC);
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sqlite3_column_text(stmt, c);
            ++rows;
        }
        sqlite3_finalize(stmt);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
};

void Fill(const QString& path) {
    Sqlite db(path);
    db.exec("BEGIN");
    sqlite3_stmt* contact =
        db.prepare("INSERT INTO Contacts (FirstName, LastName, CompanyName, Identifier, Notes) "
                   "VALUES (?1, ?2, ?3, 'Retail', 'a note')");
    for (int i = 1; i <= Contacts; ++i) {
        // Names in no particular order, so that every sorted insertion lands somewhere new.
        const std::string n = std::to_string((i * 7919) % Contacts);
        sqlite3_bind_text(contact, 1, ("First" + n).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 2, ("Last" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 3, ("Company" + std::to_string(i / 3)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(contact);
        sqlite3_reset(contact);
    }
    sqlite3_finalize(contact);
    sqlite3_stmt* debt =
        db.prepare("INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], "
                   "DebtDate, InvoiceNum) VALUES (?1, 0, 150, 40, 110, '2004-03-01', ?2)");
    for (int i = 1; i <= Debts; ++i) {
        sqlite3_bind_int(debt, 1, 1 + i % Contacts);
        sqlite3_bind_text(debt, 2, ("INV" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(debt);
        sqlite3_reset(debt);
    }
    sqlite3_finalize(debt);
    db.exec("COMMIT");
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

template <class F> double Seconds(F&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    const QString shipped = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QString::fromLocal8Bit(qgetenv("SOLVANTO_BIN")) + "/user.mdb";
    const QString ours = dir.filePath("ours.mdb"), raw = dir.filePath("raw.mdb");
    if (!QFile::exists(shipped) || !QFile::copy(shipped, ours)) {
        std::fprintf(stderr, "no shipped user database at %s\n", qPrintable(shipped));
        return 1;
    }
    try {
        Fill(ours);
        QFile::copy(ours, raw);
        core::DatabasePath = ours;
        core::AppPath = dir.path() + "/";
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle); // the start has run
        frame.mnuViewFocusStyle[0].SetChecked(false);
        frame.mnuViewFocusStyle[1].SetChecked(true);
        frame.mnuViewDebtClients.SetChecked(false);

        const double opening = Seconds([] { ui::Get<frmClient>(); });
        frmClient& w = ui::Get<frmClient>();
        if (w.cboClient(0).ListCount() != Contacts || w.cboClient(1).ListCount() != Contacts) {
            std::fprintf(stderr, "the lists hold %d and %d clients\n", w.cboClient(0).ListCount(),
                         w.cboClient(1).ListCount());
            return 1;
        }
        const double lists = Seconds([&] {
                                 for (int i = 0; i < Rounds; ++i)
                                     w.LoadBothClientLists(0);
                             }) /
                             Rounds;
        const double rawLists = Seconds([&] {
                                    for (int i = 0; i < Rounds; ++i)
                                        RawClientLists(raw);
                                }) /
                                Rounds;
        std::vector<int> positions, keys;
        for (int i = 0; i < Choices; ++i) {
            positions.push_back(1 + (i * 397) % (Contacts - 1));
            keys.push_back(w.cboClient(0).ItemData(positions.back()));
        }
        const double choosing = Seconds([&] {
                                    for (int position : positions)
                                        w.cboClient(0).SetListIndex(position);
                                }) /
                                Choices;
        if (w.lstDebts.ListCount() != Debts / Contacts) {
            std::fprintf(stderr, "the last client shows %d debts\n", w.lstDebts.ListCount());
            return 1;
        }
        const double rawChoosing = Seconds([&] {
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
