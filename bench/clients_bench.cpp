// Times the client database window on large user databases against a reference doing the same
// visible work straight on SQLite and plain Qt widgets: filling both client lists, opening the window,
// choosing a client. The reference opens as many connections as the window, runs the same statements on
// each, and builds the same kinds and number of controls. Each comparison is warmed, repeated nine times
// with the sides taking turns, and printed on one line with the ratio of the medians and whether its goal
// is met; the list fill is run at several sizes to show how it grows.
// Usage: clients_bench [path of the shipped user.mdb] [contacts ...]
// (defaults: the shipped user.mdb; 2000 20000 200000 contacts, five debts each).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "clients/frmClient.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int DebtsPerContact = 5;
constexpr int Choices = 50; // clients chosen per run

using bench::Sqlite;
using bench::Times;

void Fill(const QString& path, int contacts) {
    Sqlite db(path);
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName, Identifier, Notes) "
         "VALUES (?1, ?2, ?3, 'Retail', 'a note')",
         contacts,
         [contacts](sqlite3_stmt* contact, int i) {
             // Names in no particular order, so that every sorted insertion lands somewhere new.
             bench::BindText(contact, 1, "First" + std::to_string((i * 7919) % contacts));
             bench::BindText(contact, 2, "Last" + std::to_string(i));
             bench::BindText(contact, 3, "Company" + std::to_string(i / 3));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, 0, 150, 40, 110, '2004-03-01', ?2)",
         contacts * DebtsPerContact, [contacts](sqlite3_stmt* debt, int i) {
             sqlite3_bind_int(debt, 1, 1 + i % contacts);
             bench::BindText(debt, 2, "INV" + std::to_string(i));
         }});
}

QString ColumnText(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The window's controls as plain Qt widgets of the same kinds and as many, in a subwindow of a hidden
// MDI area as the window is: the tab strip of age tabs, the two page buttons and pages, three combo
// boxes, eighteen text boxes (two of several lines), two check-box lists, ten buttons, twenty-four labels.
class PlainWindow {
public:
    // The client boxes whose lengths the table's columns limit, in the order of `LimitedColumns`.
    static constexpr const char* LimitedColumns[] = {
        "FirstName", "LastName",  "Dear",      "Title", "CompanyName", "StateOrProvince",
        "Country",   "WorkPhone", "FaxNumber", "City",  "PostalCode"};

    explicit PlainWindow(QMdiArea& area) : top_(new QWidget) {
        top_->resize(632, 375); // the window's size in pixels
        tabs_ = add<QTabBar>(add<QWidget>(top_));
        QWidget* pages[2];
        for (QWidget*& page : pages) {
            add<QPushButton>(top_);
            page = add<QLabel>(top_);
        }
        for (int i = 0; i < 2; ++i)
            clients_[i] = add<QComboBox>(pages[i]);
        identifiers_ = add<QComboBox>(pages[1]);
        for (QComboBox* box : {clients_[0], clients_[1], identifiers_})
            box->setEditable(true);
        several(pages[0], 10, 5, 1, 2, 6); // labels, one-line and several-line text boxes, lists, buttons
        several(pages[1], 14, 0, 1, 0, 4);
        for (size_t i = 0; i < std::size(LimitedColumns); ++i)
            limited_.push_back(add<QLineEdit>(pages[1]));
        sub_.reset(area.addSubWindow(top_));
        top_->show();
    }

    QComboBox& Clients(int i) const { return *clients_[i]; }
    QComboBox& Identifiers() const { return *identifiers_; }
    void AddTab(const QString& text) { tabs_->addTab(text); }
    void Limit(const std::map<std::string, int>& sizes) {
        for (size_t i = 0; i < limited_.size(); ++i) {
            const auto size = sizes.find(LimitedColumns[i]);
            limited_[i]->setMaxLength(size == sizes.end() ? 32767 : size->second);
        }
    }

private:
    // A control on `parent`, placed in the next slot of a plain grid.
    template <class W> W* add(QWidget* parent) {
        auto* w = new W(parent);
        w->setGeometry(8 + (placed_ % 4) * 150, 8 + (placed_ / 4 % 12) * 28, 140, 24);
        ++placed_;
        return w;
    }
    void several(QWidget* page, int labels, int lines, int texts, int lists, int buttons) {
        for (int i = 0; i < labels; ++i)
            add<QLabel>(page)->setText(QStringLiteral("Label"));
        for (int i = 0; i < lines; ++i)
            add<QLineEdit>(page);
        for (int i = 0; i < texts; ++i)
            add<QPlainTextEdit>(page);
        for (int i = 0; i < lists; ++i)
            add<QListWidget>(page);
        for (int i = 0; i < buttons; ++i)
            add<QPushButton>(page)->setText(QStringLiteral("Button"));
    }

    QWidget* top_;
    std::unique_ptr<QMdiSubWindow> sub_;
    QTabBar* tabs_ = nullptr;
    QComboBox* clients_[2] = {};
    QComboBox* identifiers_ = nullptr;
    std::vector<QLineEdit*> limited_;
    int placed_ = 0;
};

// The work of the window done by hand: the same statements on SQLite, each group on its own
// connection as the window opens them, plain combo boxes filled through their model in one insert
// each, sorted by the same rule (the locale's order without regard to case, equal texts in the order
// the query gave them).
class Reference {
public:
    Reference(QString path, std::vector<std::string> settings)
        : path_(std::move(path)), settings_(std::move(settings)) {
        area_.resize(1024, 768);
        window_ = std::make_unique<PlainWindow>(area_);
    }

    void FillLists() {
        Sqlite db(path_, settings_);
        Put(ReadClients(db), Lists());
    }

    // What closing the window leaves for the next opening to build again.
    void Close() { window_.reset(); }

    // The window's opening: its controls built, the column limits, the age tabs, the recalculation, the
    // identifier list, both client lists and the first client chosen on the debt page, then the
    // activation's reload of the client and of the chosen debt.
    void Open() {
        window_ = std::make_unique<PlainWindow>(area_);
        {
            Sqlite db(path_, settings_);
            window_->Limit(TextSizes(db));
        }
        {
            Sqlite db(path_, settings_);
            window_->AddTab(QStringLiteral("All Clients"));
            for (const QString& tab : AgeTabs(db))
                window_->AddTab(tab);
        }
        {
            Sqlite db(path_, settings_);
            bench::RawRecalculate(db);
        }
        {
            Sqlite db(path_, settings_);
            Put(ReadIdentifiers(db), {&window_->Identifiers()});
        }
        const int who = [&] {
            Sqlite db(path_, settings_);
            Put(ReadClients(db), Lists());
            const int first = window_->Clients(0).itemData(0).toInt();
            db.run("qGetContact", {{":Who", first}});
            const int debt = FirstDebt(db, first);
            db.run("qGetContact", {{":Who", first}});
            Templates(db);
            ChosenDebt(db, first, debt);
            db.run("qSumDebts", {{":Who", first}});
            db.run("qGetContact", {{":Who", first}});
            return first;
        }();
        {
            Sqlite db(path_, settings_);
            db.run("qGetContact", {{":Who", who}});
            Templates(db);
        }
        Sqlite db(path_, settings_);
        ChosenDebt(db, who, debt_);
    }

    // The queries of choosing a client on the debt page, each group on its own connection as the
    // window's handlers open the database each.
    void Choose(int who) {
        { Sqlite(path_, settings_).run("qGetContact", {{":Who", who}}); } // the client page, mirrored
        {
            Sqlite db(path_, settings_);
            FirstDebt(db, who);
            db.run("qSumDebts", {{":Who", who}});
            db.run("qGetContact", {{":Who", who}});
        }
        {
            Sqlite db(path_, settings_);
            db.run("qGetContact", {{":Who", who}});
            Templates(db);
        }
        Sqlite db(path_, settings_);
        ChosenDebt(db, who, debt_);
    }

    const QComboBox& List(int i) const { return window_->Clients(i); }
    void ClearLists() {
        for (QComboBox* box : Lists())
            box->clear();
    }

private:
    struct Entry {
        QString text;
        int key;
    };

    std::vector<QComboBox*> Lists() const { return {&window_->Clients(0), &window_->Clients(1)}; }

    // The client's debts, read in full; the key of the first, which the debt page chooses.
    int FirstDebt(Sqlite& db, int who) {
        sqlite3_stmt* stmt = db.prepare(db.keptQuery("qGetAllDebts"));
        sqlite3_bind_int(stmt, sqlite3_bind_parameter_index(stmt, ":Who"), who);
        const int key = Column(stmt, "ID");
        debt_ = 0;
        for (bool first = true; sqlite3_step(stmt) == SQLITE_ROW; first = false) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sqlite3_column_text(stmt, c);
            if (first)
                debt_ = sqlite3_column_int(stmt, key);
        }
        sqlite3_finalize(stmt);
        return debt_;
    }

    // The actions for the client's identifier, then the general ones.
    static void Templates(Sqlite& db) {
        db.run("qGetTemplatesPerID", {}, "\"Retail\"");
        db.run("qGetTemplatesPerID", {});
    }

    static void ChosenDebt(Sqlite& db, int who, int debt) {
        db.run("qGetOneDebt", {{":Who", who}, {":Which", debt}});
        db.run("qGetContact", {{":Who", who}});
        db.run("qGetSentDebts", {{":Which", debt}});
    }

    // The declared lengths of the client table's text columns.
    static std::map<std::string, int> TextSizes(Sqlite& db) {
        sqlite3_stmt* stmt = db.prepare("PRAGMA table_info(\"Contacts\")");
        std::map<std::string, int> sizes;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            if (type.rfind("TEXT(", 0) == 0)
                sizes[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))] =
                    std::stoi(type.substr(5));
        }
        sqlite3_finalize(stmt);
        return sizes;
    }

    // One tab per default action, named by its range of days.
    static std::vector<QString> AgeTabs(Sqlite& db) {
        sqlite3_stmt* stmt = db.prepare(db.keptQuery("qGetDefaultTemplates"));
        const int from = Column(stmt, "DayRangeFrom"), to = Column(stmt, "DayRangeTo");
        std::vector<QString> tabs;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const long long last = sqlite3_column_int64(stmt, to);
            tabs.push_back(QString::number(sqlite3_column_int64(stmt, from)) +
                           (last == 99999999 ? QStringLiteral("+") : " - " + QString::number(last)));
        }
        sqlite3_finalize(stmt);
        return tabs;
    }

    std::vector<Entry> ReadClients(Sqlite& db) {
        sqlite3_stmt* stmt = db.prepare(db.keptQuery("qGetPersonContacts"));
        const int first = Column(stmt, "FirstName"), last = Column(stmt, "LastName"),
                  key = Column(stmt, "ContactID");
        std::vector<Entry> entries;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            entries.push_back({(ColumnText(stmt, first) + ' ' + ColumnText(stmt, last)).trimmed(),
                               sqlite3_column_int(stmt, key)});
        sqlite3_finalize(stmt);
        bench::SortAsLists(entries, &Entry::text);
        return entries;
    }

    std::vector<Entry> ReadIdentifiers(Sqlite& db) {
        sqlite3_stmt* stmt = db.prepare(db.keptQuery("qGetIdentifiers"));
        std::vector<Entry> entries;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            entries.push_back({ColumnText(stmt, 0).trimmed(), 0});
        sqlite3_finalize(stmt);
        bench::SortAsLists(entries, &Entry::text);
        return entries;
    }

    static int Column(sqlite3_stmt* stmt, const char* name) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            if (qstricmp(sqlite3_column_name(stmt, c), name) == 0)
                return c;
        throw std::runtime_error(std::string("no column ") + name);
    }

    static void Put(const std::vector<Entry>& entries, const std::vector<QComboBox*>& boxes) {
        for (QComboBox* box : boxes) {
            box->clear();
            QList<QStandardItem*> items;
            items.reserve(qsizetype(entries.size()));
            for (const Entry& e : entries) {
                auto* item = new QStandardItem(e.text);
                item->setData(e.key, Qt::UserRole);
                items.append(item);
            }
            static_cast<QStandardItemModel*>(box->model())->invisibleRootItem()->insertRows(0, items);
            box->setCurrentIndex(0);
        }
    }

    QString path_;
    std::vector<std::string> settings_;
    QMdiArea area_; // hidden, as the bench's frame is
    std::unique_ptr<PlainWindow> window_;
    int debt_ = 0; // the chosen debt
};

// Both sides must show the same entries with the same keys in the same order.
void CheckSameLists(frmClient& w, const Reference& reference, int contacts) {
    for (int list = 0; list < 2; ++list) {
        const ui::ComboBox& ours = w.cboClient(list);
        const QComboBox& theirs = reference.List(list);
        if (ours.ListCount() != contacts || theirs.count() != contacts)
            throw std::runtime_error("the lists hold " + std::to_string(ours.ListCount()) + " and " +
                                     std::to_string(theirs.count()) + " clients");
        for (int i = 0; i < contacts; ++i)
            if (ours.List(i) != theirs.itemText(i) || ours.ItemData(i) != theirs.itemData(i).toInt())
                throw std::runtime_error("the lists differ at entry " + std::to_string(i) + ": " +
                                         ours.List(i).toStdString() + " / " +
                                         theirs.itemText(i).toStdString());
    }
}

// Bytes the heap hands out at the moment.
double HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// What both lists hold on the heap once filled: the window's, the reference's, and their texts' own.
void ReportMemory(frmClient& w, Reference& reference, int contacts) {
    double texts = 0;
    for (int i = 0; i < contacts; ++i)
        texts += double(w.cboClient(0).List(i).size()) * sizeof(char16_t) * 2; // two lists
    w.cboClient(0).Clear();
    w.cboClient(1).Clear();
    const double before = HeapBytes();
    w.LoadBothClientLists(0);
    const double window = HeapBytes() - before;
    reference.ClearLists();
    const double referenceBefore = HeapBytes();
    reference.FillLists();
    const double theirs = HeapBytes() - referenceBefore;
    std::printf("  heap held by both lists: window %.1f MB, reference %.1f MB, the texts themselves %.1f MB "
                "(window %.1f times the texts)\n",
                window / 1e6, theirs / 1e6, texts / 1e6, window / texts);
}

struct Growth {
    int contacts;
    double lists;
};

// One database size: every comparison; the median time of the window's list fill.
Growth RunSize(int argc, char** argv, int contacts, bool full) {
    QTemporaryDir dir;
    const bench::FilledCopies copies =
        bench::CopyAndFill(argc, argv, dir, [contacts](const QString& path) { Fill(path, contacts); });
    core::DatabasePath = copies.ours;
    core::AppPath = dir.path() + "/";
    constexpr int rounds = 9;
    Reference reference(copies.raw, bench::LayerSettings(copies.raw));
    std::printf("\n%d contacts, %d debts\n", contacts, contacts * DebtsPerContact);

    const auto opening = bench::Interleaved(
        rounds,
        [] {
            if (!ui::Unload<frmClient>())
                throw std::runtime_error("the client window did not close");
            // The program's event loop deletes a closed window once its close returns; the bench runs no
            // loop, so it deletes it here, or every round's window would stay behind, hidden.
            ui::DeleteUnloadedForms();
            return bench::Seconds([] { ui::Get<frmClient>(); });
        },
        [&] {
            reference.Close();
            return bench::Seconds([&] { reference.Open(); });
        });
    frmClient& w = ui::Get<frmClient>();
    const auto lists = bench::Interleaved(
        rounds, [&] { return bench::Seconds([&] { w.LoadBothClientLists(0); }); },
        [&] {
            return bench::Seconds([&] {
                reference.FillLists();
                reference.Choose(reference.List(0).itemData(0).toInt());
            });
        });
    CheckSameLists(w, reference, contacts);
    bench::Compare("both client lists filled, first client chosen", "window", lists.first, "reference",
                   lists.second, 1.5);
    if (contacts == 20000)
        std::printf("    window median %.1f ms (goal under 100 ms): %s\n", lists.first.Median() * 1000,
                    lists.first.Median() < 0.1 ? "met" : "NOT met");
    bench::Compare("opening the client database (recalculation, lists, first client)", "window",
                   opening.first, "reference", opening.second, 1.5);
    if (full) {
        std::vector<int> positions, keys;
        for (int i = 0; i < Choices; ++i) {
            positions.push_back(1 + (i * 397) % (contacts - 1));
            keys.push_back(w.cboClient(0).ItemData(positions.back()));
        }
        const auto choosing = bench::Interleaved(
            rounds,
            [&] {
                return bench::Seconds([&] {
                           for (int position : positions)
                               w.cboClient(0).SetListIndex(position);
                       }) /
                       Choices;
            },
            [&] {
                return bench::Seconds([&] {
                           for (int key : keys)
                               reference.Choose(key);
                       }) /
                       Choices;
            });
        if (w.lstDebts.ListCount() != DebtsPerContact)
            throw std::runtime_error("the last client shows " + std::to_string(w.lstDebts.ListCount()) +
                                     " debts");
        bench::Compare("choosing a client (time per client)", "window", choosing.first, "reference",
                       choosing.second, 0);
    }
    ReportMemory(w, reference, contacts);
    ui::Unload<frmClient>();
    ui::DeleteUnloadedForms();
    return {contacts, lists.first.Median()};
}

} // namespace

int main(int argc, char** argv) {
    const bench::OffscreenProgram program(argc, argv);
    bench::NoUser noUser;
    bench::AnswerWith(noUser);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::stoi(argv[i]));
    if (sizes.empty())
        sizes = {2000, 20000, 200000};
    try {
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle); // the start has run
        frame.mnuViewFocusStyle[0].SetChecked(false);
        frame.mnuViewFocusStyle[1].SetChecked(true);
        frame.mnuViewDebtClients.SetChecked(false);
        std::vector<Growth> growth;
        for (int contacts : sizes)
            growth.push_back(RunSize(std::min(argc, 2), argv, contacts, contacts == 20000));
        std::printf("\ngrowth of the window's list fill (median)\n");
        for (size_t i = 0; i < growth.size(); ++i) {
            std::printf("  %7d contacts %8.4f s", growth[i].contacts, growth[i].lists);
            if (i > 0) {
                const double n = double(growth[i].contacts) / growth[i - 1].contacts;
                const double t = growth[i].lists / growth[i - 1].lists;
                std::printf("   x%.1f contacts, x%.1f time (n log n: x%.1f), exponent %.2f", n, t,
                            n * std::log(double(growth[i].contacts)) /
                                std::log(double(growth[i - 1].contacts)),
                            std::log(t) / std::log(n));
            }
            std::printf("\n");
        }
        ui::DestroyAllForms();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
