// Times the debt explorer's Debts view on the generated database (20,000 contacts, 100,000 unpaid
// debts: 120,001 nodes) against a reference doing the same visible work straight on SQLite and a bare
// QTreeWidget: the two queries alone, the whole build, and a click on the root (its total and the
// listing of its 20,000 clients). Each comparison is warmed, repeated with the sides taking turns, and
// printed as min / median / max with the ratio of the medians.
// Usage: explorer_bench [path of the shipped user.mdb] (default: the shipped one the build makes).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr int Rounds = 9;

using bench::Sqlite;
using bench::Times;

void Fill(const QString& path) {
    Sqlite db(path);
    bench::FillDatabase(
        db,
        {"INSERT INTO Contacts (FirstName, LastName, CompanyName) VALUES (?1, ?2, ?3)", bench::Contacts,
         [](sqlite3_stmt* contact, int i) {
             bench::BindText(contact, 1, "First" + std::to_string((i * 7919) % bench::Contacts));
             bench::BindText(contact, 2, "Last" + std::to_string(i));
             bench::BindText(contact, 3, "Company" + std::to_string(i / 3));
         }},
        {"INSERT INTO Debts (ContactID, Paid, DebtAmount, PaidAmount, [Amount Due], DebtDate, InvoiceNum) "
         "VALUES (?1, 0, 150, 40, 110, '2004-03-01', ?2)",
         bench::Debts, [](sqlite3_stmt* debt, int i) {
             sqlite3_bind_int(debt, 1, 1 + i % bench::Contacts);
             bench::BindText(debt, 2, "INV" + std::to_string(i));
         }});
}

QString ColumnText(sqlite3_stmt* stmt, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

// The same visible work by hand: the two queries on SQLite, the nodes added to a bare QTreeWidget kept
// hidden while it fills, the clients found by their keys, the root's total and its children listed.
class Reference {
public:
    Reference(QString path, std::vector<std::string> settings, const ui::ImageList& images)
        : path_(std::move(path)), settings_(std::move(settings)), client_(images.Icon(16)),
          debt_(images.Icon(17)), root_(images.Icon(14)) {
        list_.setRootIsDecorated(false);
    }

    void Queries() {
        Sqlite db(path_, settings_);
        db.run("qGetPersonContacts", {});
        db.run("qGetAllNonPaidDebts", {});
    }

    void Build() {
        Sqlite db(path_, settings_);
        tree_.hide();
        tree_.clear();
        keys_.clear();
        auto* root = new QTreeWidgetItem(QStringList{QStringLiteral("The Database")});
        root->setIcon(0, root_);
        tree_.addTopLevelItem(root);
        sqlite3_stmt* clients = db.prepare(db.keptQuery("qGetPersonContacts"));
        const int id = column(clients, "ContactID"), first = column(clients, "FirstName"),
                  last = column(clients, "LastName");
        while (sqlite3_step(clients) == SQLITE_ROW) {
            auto* item = new QTreeWidgetItem(
                QStringList{ColumnText(clients, first) + ' ' + ColumnText(clients, last)});
            item->setIcon(0, client_);
            root->addChild(item);
            keys_.insert(QLatin1Char('p') + ColumnText(clients, id), item);
        }
        sqlite3_finalize(clients);
        sqlite3_stmt* debts = db.prepare(db.keptQuery("qGetAllNonPaidDebts"));
        const int owner = column(debts, "ContactID"), key = column(debts, "ID"),
                  number = column(debts, "InvoiceNum");
        while (sqlite3_step(debts) == SQLITE_ROW) {
            QTreeWidgetItem* parent = keys_.value(QLatin1Char('p') + ColumnText(debts, owner));
            if (!parent)
                continue;
            auto* item = new QTreeWidgetItem(QStringList{QStringLiteral(" ") + ColumnText(debts, number)});
            item->setIcon(0, debt_);
            parent->addChild(item);
            keys_.insert(QLatin1Char('d') + ColumnText(debts, key), item);
        }
        sqlite3_finalize(debts);
        root->setExpanded(true);
        tree_.show();
    }

    void ClickRoot() {
        Sqlite db(path_, settings_);
        db.run("qSumAll", {});
        list_.clear();
        QTreeWidgetItem* root = tree_.topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i) {
            auto* item = new QTreeWidgetItem(QStringList{root->child(i)->text(0)});
            item->setIcon(0, client_);
            list_.addTopLevelItem(item);
        }
    }

    int Nodes() const { return int(keys_.size()) + 1; }

private:
    static int column(sqlite3_stmt* stmt, const char* name) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            if (QString::fromUtf8(sqlite3_column_name(stmt, c))
                    .compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        throw std::runtime_error(std::string("no column ") + name);
    }

    QString path_;
    std::vector<std::string> settings_;
    QIcon client_, debt_, root_;
    QTreeWidget tree_;
    QTreeWidget list_;
    QHash<QString, QTreeWidgetItem*> keys_;
};

// The two queries through the database layer, every field read as the build reads it.
void LayerQueries() {
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    for (const char* name : {"qGetPersonContacts", "qGetAllNonPaidDebts"}) {
        auto rows = database->OpenRecordset(QString::fromLatin1(name));
        for (; !rows->EOF_(); rows->MoveNext())
            for (int c = 0; c < rows->FieldCount(); ++c)
                rows->Field(c);
    }
    database->Close();
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenProgram program(argc, argv);
    const QTemporaryDir& dir = program.dir();
    bench::NoUser noUser;
    bench::AnswerWith(noUser);
    try {
        const bench::FilledCopies copies = bench::CopyAndFill(argc, argv, dir, Fill);
        core::DatabasePath = copies.ours;
        MDI& frame = ui::Get<MDI>();
        frame.SetTag(core::AppTitle); // the start has run
        frame.mnuViewFocusStyle[0].SetChecked(false);
        frame.mnuViewFocusStyle[1].SetChecked(true);
        frame.mnuViewDebtClients.SetChecked(false);
        frmExplorerStyle& explorer = ui::Get<frmExplorerStyle>();
        Reference reference(copies.raw, bench::LayerSettings(copies.raw), frame.ImageList1);
        reference.Build();
        const int nodes = explorer.ClientTree.Nodes().Count();
        std::printf("Debts view of %d contacts and %d debts: %d nodes (reference %d)\n", bench::Contacts,
                    bench::Debts, nodes, reference.Nodes());
        if (nodes != bench::Contacts + bench::Debts + 1 || reference.Nodes() != nodes)
            throw std::runtime_error("the trees differ in size");

        bool met = true;
        auto queries = bench::Interleaved(
            Rounds, [] { return bench::Seconds(LayerQueries); },
            [&] { return bench::Seconds([&] { reference.Queries(); }); });
        met &= bench::Compare("the two queries", "database layer", queries.first, "raw SQLite",
                              queries.second, 1.5);

        auto build = bench::Interleaved(
            Rounds, [&] { return bench::Seconds([&] { explorer.Option1_Click(0); }); },
            [&] { return bench::Seconds([&] { reference.Build(); }); });
        met &= bench::Compare("the whole build", "explorer", build.first, "SQLite + QTreeWidget",
                              build.second, 2.0);

        ui::Node& root = explorer.ClientTree.Nodes()("TheDB");
        auto click = bench::Interleaved(
            Rounds,
            [&] {
                return bench::Seconds([&] {
                    explorer.ClientTree.SetSelectedItem(&root);
                    explorer.ClientTree_NodeClick(&root);
                });
            },
            [&] { return bench::Seconds([&] { reference.ClickRoot(); }); });
        met &= bench::Compare("a click on the root", "explorer", click.first, "SQLite + QTreeWidget",
                              click.second, 2.0);
        if (explorer.ListView1.ListItems().Count() != bench::Contacts)
            throw std::runtime_error("the root listed " +
                                     std::to_string(explorer.ListView1.ListItems().Count()) + " clients");
        ui::DestroyAllForms();
        return met ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
