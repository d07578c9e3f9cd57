// Times the debt explorer's Debts view on the generated database (20,000 contacts, 100,000 unpaid
// debts: 120,001 nodes) against a reference doing the same work straight on SQLite and a bare
// QTreeWidget: the two queries alone (every column read as a value of its type, through the layer and
// through SQLite's accessor of that type, and the nodes' keys and texts made from them; goal 1.5), the
// whole build (goal 2) and a click on the root (its total and the listing of its 20,000 clients; goal
// 2). Each comparison is warmed, repeated nine times with the sides taking turns, and printed as
// min / median / max with the ratio of the medians and whether its goal is met.
// Usage: explorer_bench [path of the shipped user.mdb] (default: the shipped one the build makes).
#include "BenchSupport.h"
#include "Offscreen.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "explorer/ExplorerKeys.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/MDI.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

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

int ColumnOf(sqlite3_stmt* stmt, const char* name) {
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        if (qstricmp(sqlite3_column_name(stmt, c), name) == 0)
            return c;
    throw std::runtime_error(std::string("no column ") + name);
}

// A debt node's text: the debt word (none set) and its invoice number, or that it has none.
QString DebtText(const QString& invoice) {
    return invoice.isEmpty() ? QStringLiteral("No  Number") : QLatin1Char(' ') + invoice;
}

// A saved query's rows, each column read by the type its table gives it, as a program that knows its
// tables reads them: whole numbers, amounts of money in ten-thousandths, numbers, dates, text.
class TypedRows {
public:
    TypedRows(Sqlite& db, const char* query) : stmt_(db.prepare(db.keptQuery(query))) {
        for (int c = 0; c < sqlite3_column_count(stmt_); ++c)
            kinds_.push_back(KindOf(sqlite3_column_decltype(stmt_, c)));
        values_.resize(kinds_.size());
    }
    ~TypedRows() { sqlite3_finalize(stmt_); }
    TypedRows(const TypedRows&) = delete;
    TypedRows& operator=(const TypedRows&) = delete;

    int Column(const char* name) const { return ColumnOf(stmt_, name); }
    bool Next() {
        if (sqlite3_step(stmt_) != SQLITE_ROW)
            return false;
        for (size_t c = 0; c < kinds_.size(); ++c)
            values_[c] = Read(int(c));
        return true;
    }
    long long Number(int column) const {
        const auto* n = std::get_if<long long>(&values_[size_t(column)]);
        return n ? *n : 0;
    }
    QString Text(int column) const {
        const auto* text = std::get_if<QString>(&values_[size_t(column)]);
        return text ? text->trimmed() : QString();
    }

private:
    enum class Kind { Whole, Money, Real, Date, Text };
    using Value = std::variant<std::monostate, long long, double, QDate, QString>;

    static Kind KindOf(const char* declared) {
        const QByteArray type = QByteArray(declared ? declared : "").toUpper();
        if (type == "CURRENCY")
            return Kind::Money;
        if (type == "DOUBLE")
            return Kind::Real;
        if (type == "DATETIME")
            return Kind::Date;
        if (type.startsWith("TEXT") || type == "MEMO" || type == "LONGTEXT")
            return Kind::Text;
        return Kind::Whole;
    }

    Value Read(int column) const {
        if (sqlite3_column_type(stmt_, column) == SQLITE_NULL)
            return {};
        switch (kinds_[size_t(column)]) {
        case Kind::Whole:
            return (long long)sqlite3_column_int64(stmt_, column);
        case Kind::Money:
            return std::llround(sqlite3_column_double(stmt_, column) * 10000); // in ten-thousandths
        case Kind::Real:
            return sqlite3_column_double(stmt_, column);
        case Kind::Date: // "YYYY-MM-DD", with " HH:MM:SS" when a time is kept
            return DateOf(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
        case Kind::Text:
            return ColumnText(stmt_, column);
        }
        return {};
    }

    static QDate DateOf(const char* iso) {
        auto number = [iso](int from, int digits) {
            int n = 0;
            for (int i = from; i < from + digits; ++i)
                n = n * 10 + (iso[i] - '0');
            return n;
        };
        return std::strlen(iso) >= 10 ? QDate(number(0, 4), number(5, 2), number(8, 2)) : QDate();
    }

    sqlite3_stmt* stmt_;
    std::vector<Kind> kinds_;
    std::vector<Value> values_; // the current row's
};

// The same visible work by hand: the two queries on SQLite, the nodes added to a bare QTreeWidget kept
// hidden while it fills, the clients found by their keys, the root's total and its children listed.
class Reference {
public:
    Reference(QString path, std::vector<std::string> settings, const ui::ImageList& images)
        : path_(std::move(path)), settings_(std::move(settings)), client_(images.Icon(16)),
          debt_(images.Icon(17)), root_(images.Icon(14)) {
        list_.setRootIsDecorated(false);
    }

    // The two queries, every column read as a value of its type and the nodes' keys and texts made
    // from them; the length of all those keys and texts.
    long long Queries() {
        Sqlite db(path_, settings_);
        long long length = 0;
        TypedRows clients(db, "qGetPersonContacts");
        const int id = clients.Column("ContactID"), first = clients.Column("FirstName"),
                  last = clients.Column("LastName");
        while (clients.Next())
            length += (QLatin1Char('p') + QString::number(clients.Number(id))).size() +
                      (clients.Text(first) + QLatin1Char(' ') + clients.Text(last)).size();
        TypedRows debts(db, "qGetAllNonPaidDebts");
        const int owner = debts.Column("ContactID"), key = debts.Column("ID"),
                  number = debts.Column("InvoiceNum");
        while (debts.Next())
            length += (QLatin1Char('p') + QString::number(debts.Number(owner))).size() +
                      (QLatin1Char('d') + QString::number(debts.Number(key))).size() +
                      DebtText(debts.Text(number)).size();
        return length;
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
        const int id = ColumnOf(clients, "ContactID"), first = ColumnOf(clients, "FirstName"),
                  last = ColumnOf(clients, "LastName");
        while (sqlite3_step(clients) == SQLITE_ROW) {
            auto* item = new QTreeWidgetItem(
                QStringList{ColumnText(clients, first) + ' ' + ColumnText(clients, last)});
            item->setIcon(0, client_);
            const QString clientKey = QLatin1Char('p') + ColumnText(clients, id);
            item->setData(0, Qt::UserRole, clientKey); // a node knows its key, as the window's do
            root->addChild(item);
            keys_.insert(clientKey, item);
        }
        sqlite3_finalize(clients);
        sqlite3_stmt* debts = db.prepare(db.keptQuery("qGetAllNonPaidDebts"));
        const int owner = ColumnOf(debts, "ContactID"), key = ColumnOf(debts, "ID"),
                  number = ColumnOf(debts, "InvoiceNum");
        while (sqlite3_step(debts) == SQLITE_ROW) {
            QTreeWidgetItem* parent = keys_.value(QLatin1Char('p') + ColumnText(debts, owner));
            if (!parent)
                continue;
            auto* item = new QTreeWidgetItem(QStringList{QStringLiteral(" ") + ColumnText(debts, number)});
            item->setIcon(0, debt_);
            const QString debtKey = QLatin1Char('d') + ColumnText(debts, key);
            item->setData(0, Qt::UserRole, debtKey);
            parent->addChild(item);
            keys_.insert(debtKey, item);
        }
        sqlite3_finalize(debts);
        root->setExpanded(true);
        tree_.show();
    }

    void ClickRoot() {
        Sqlite db(path_, settings_);
        db.run("qSumAll", {});
        list_.clear();
        listKeys_.clear();
        QTreeWidgetItem* root = tree_.topLevelItem(0);
        QList<QTreeWidgetItem*> items;
        items.reserve(root->childCount());
        // Each entry keeps its client's key and is found by it, as the window's list items are when one is
        // clicked.
        for (int i = 0; i < root->childCount(); ++i) {
            const QTreeWidgetItem* node = root->child(i);
            auto* item = new QTreeWidgetItem(QStringList{node->text(0)});
            item->setIcon(0, client_);
            const QString key = node->data(0, Qt::UserRole).toString();
            item->setData(0, Qt::UserRole, key);
            listKeys_.insert(key, item);
            items.append(item);
        }
        list_.addTopLevelItems(items); // in one call, the plainest way to add many
    }

    int Nodes() const { return int(keys_.size()) + 1; }

private:
    QString path_;
    std::vector<std::string> settings_;
    QIcon client_, debt_, root_;
    QTreeWidget tree_;
    QTreeWidget list_;
    QHash<QString, QTreeWidgetItem*> keys_;
    QHash<QString, QTreeWidgetItem*> listKeys_;
};

// The two queries through the database layer, every field read as a value of its type and the nodes'
// keys and texts made from them as the build makes them; the length of all those keys and texts.
long long LayerQueries() {
    using Solvanto_Source::TrimNull;
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    std::vector<platform::Value> row;
    auto column = [](const db::Recordset& rows, const QString& name) {
        for (int c = 0; c < rows.FieldCount(); ++c)
            if (rows.FieldName(c).compare(name, Qt::CaseInsensitive) == 0)
                return size_t(c);
        throw std::runtime_error("no column " + name.toStdString());
    };
    auto readRow = [&](const db::Recordset& rows) {
        row.resize(size_t(rows.FieldCount()));
        for (int c = 0; c < rows.FieldCount(); ++c)
            row[size_t(c)] = rows.Field(c);
    };
    long long length = 0;
    auto clients = database->OpenRecordset(QStringLiteral("qGetPersonContacts"));
    const size_t id = column(*clients, "ContactID"), first = column(*clients, "FirstName"),
                 last = column(*clients, "LastName");
    for (; !clients->EOF_(); clients->MoveNext()) {
        readRow(*clients);
        length += ExplorerKeys::ClientKey(TrimNull(row[id])).size() +
                  (TrimNull(row[first]) + QLatin1Char(' ') + TrimNull(row[last])).size();
    }
    clients.reset();
    auto debts = database->OpenRecordset(QStringLiteral("qGetAllNonPaidDebts"));
    const size_t owner = column(*debts, "ContactID"), key = column(*debts, "ID"),
                 number = column(*debts, "InvoiceNum");
    for (; !debts->EOF_(); debts->MoveNext()) {
        readRow(*debts);
        length += ExplorerKeys::ClientKey(TrimNull(row[owner])).size() +
                  ExplorerKeys::DebtKey(TrimNull(row[key])).size() + DebtText(TrimNull(row[number])).size();
    }
    debts.reset();
    database->Close();
    return length;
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

        const long long layerLength = LayerQueries(), referenceLength = reference.Queries();
        if (layerLength != referenceLength)
            throw std::runtime_error("the queries' node texts differ: " + std::to_string(layerLength) +
                                     " and " + std::to_string(referenceLength) + " characters");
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
