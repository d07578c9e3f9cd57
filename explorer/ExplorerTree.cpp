// The explorer's three tree builders: the Debts view (clients and their unpaid debts), the clients to
// contact by week, and the debt tracker's debts per action or per age band. Each clears the tree,
// keeps it hidden while it fills, and lets other events through on the way.
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "explorer/ExplorerKeys.h"
#include "explorer/frmExplorerStyle.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include "templates/TemplateRules.h"

namespace {

using namespace ExplorerKeys;
using Solvanto_Source::TrimNull;

// Pictures of the frame's image list.
constexpr int RootPicture = 14;
constexpr int ClientChosenPicture = 15;
constexpr int ClientPicture = 16;
constexpr int DebtPicture = 17;
constexpr int DebtChosenPicture = 18;
constexpr int WeekPicture = 20;
constexpr int TemplatePicture = 21;

// What a build does with a node whose parent is not in the tree.
enum class MissingParent { Skip, Report };

// The explorer while it is open and not closing; builds stop when it closes.
bool explorerActive() {
    auto* explorer = qobject_cast<frmExplorerStyle*>(ui::FindForm(QStringLiteral("frmExplorerStyle")));
    return explorer && explorer->ExplorerActive;
}

QString clientText(const db::Recordset& row, bool personFocus) {
    if (!personFocus)
        return TrimNull(row.Field(QStringLiteral("CompanyName")));
    return TrimNull(row.Field(QStringLiteral("FirstName"))) + QLatin1Char(' ') +
           TrimNull(row.Field(QStringLiteral("LastName")));
}

QString invoiceText(const db::Recordset& row, const QString& debtText) {
    return debtText + QLatin1Char(' ') + TrimNull(row.Field(QStringLiteral("InvoiceNum")));
}

QString debtText() {
    return Registry::GetSetting(QStringLiteral("DebtText"));
}

// One build of a tree: its start and end, its nodes and the frame's progress bar.
class TreeBuild {
public:
    TreeBuild(ui::TreeView& tree, ui::ProgressBar* bar) : tree_(tree), bar_(bar) {}

    // Hides and clears the tree under the status texts every view shows.
    void begin() {
        ThreeD::BusyPointer();
        Solvanto_Source::SetStatusText(QStringLiteral("Preparing to Load Clients..."));
        tree_.SetVisible(false);
        ui::DoEvents();
        tree_.Nodes().Clear();
        ui::DoEvents();
        Solvanto_Source::SetStatusText(QStringLiteral("Loading Clients..."));
        progress(0);
        if (bar_)
            platform::Step([&] { bar_->SetVisible(true); });
        ui::DoEvents();
        ThreeD::BusyPointer();
    }

    // Adds a node; a key already in the tree skips the row, and so does a missing parent (reported
    // when asked). Returns whether the node was added.
    bool add(const QString& parent, const QString& key, const QString& text, int image, int chosenImage,
             MissingParent missing = MissingParent::Skip) {
        try {
            tree_.Nodes().Add(parent, parent.isEmpty() ? ui::tvwLast : ui::tvwChild, key, text,
                              picture(image), picture(chosenImage));
            return true;
        } catch (const platform::Error& e) {
            if (e.number == platform::err::TreeDuplicateKey ||
                (e.number == platform::err::TreeMissingParent && missing == MissingParent::Skip))
                return false;
            platform::Step([&] { throw e; });
            return false;
        }
    }

    void progress(double percent) {
        if (bar_)
            platform::Step([&] { bar_->SetValue(percent); });
    }

    // The tree comes back whole, its root chosen and, when it has children, expanded.
    void show(bool chooseRootAlways) {
        tree_.SetVisible(true);
        ui::Node* root = tree_.Nodes().Find(Root);
        if (!root || (!chooseRootAlways && root->Children() == 0))
            return;
        platform::TrySilently([&] {
            tree_.SetSelectedItem(root);
            if (ui::Node* first = root->Child())
                first->EnsureVisible();
            tree_.SetSelectedItem(root);
            tree_.SetFocus();
        });
    }

    void end() {
        progress(0);
        ThreeD::DefaultPointer();
        Solvanto_Source::SetStatusText(QString());
    }

    // Stops a build when the window closes: the progress bar goes away at once.
    void abandon() {
        if (bar_)
            platform::TrySilently([&] {
                bar_->SetValue(0);
                bar_->SetVisible(false);
            });
        ThreeD::DefaultPointer();
    }

    void addRoot() { add(QString(), Root, QStringLiteral("The Database"), RootPicture, 0); }

private:
    ui::ImageRef picture(int number) const {
        return number && tree_.imageList() ? ui::ImageRef(number) : ui::ImageRef();
    }

    ui::TreeView& tree_;
    ui::ProgressBar* bar_;
};

// Walks the rows of an open recordset; a failing step ends the walk after one report.
template <class Row> bool walkRows(db::Recordset& rows, Row&& row) {
    return platform::Step([&] {
        for (; !rows.EOF_(); rows.MoveNext())
            if (!row())
                return;
    });
}

std::unique_ptr<db::Recordset> openQuery(db::Database& database, const QString& name,
                                         const std::optional<QString>& which = std::nullopt) {
    auto query = database.QueryDefs(name);
    if (which)
        query->SetParameter(QStringLiteral("Which"), *which);
    return query->OpenRecordset();
}

QString weekText(int week) {
    switch (week) {
    case -4:
        return QStringLiteral("Last Month");
    case -1:
        return QStringLiteral("Last Week");
    case 0:
        return QStringLiteral("This Week");
    case 1:
        return QStringLiteral("Next Week");
    case 4:
        return QStringLiteral("Next Month");
    default:
        return week < 0 ? QString::number(-week) + QStringLiteral(" Weeks Ago")
                        : QString::number(week) + QStringLiteral(" Weeks");
    }
}

// The debt query of an action: its own identifiers' debts, or the general debts of a database with or
// without identifiers in use.
QString actionDebtQuery(db::Database& database, const QString& templateID) {
    auto one = openQuery(database, QStringLiteral("qGetOneTemplate"), templateID);
    const bool general = one->EOF_() || TemplateRules::IsGeneral(one->Field(QStringLiteral("Identifiers")));
    one->Close();
    if (!general)
        return QStringLiteral("qDebtsPerGroupAutoID");
    return Solvanto_Source::HasIdentifiers(database) ? QStringLiteral("qDebtsTrueAuto")
                                                     : QStringLiteral("qDebtsPerGroupAuto");
}

} // namespace

void Solvanto_Source::LoadExplorerTree(ui::TreeView& tree, bool onlyWithDebts, ui::ProgressBar* bar) {
    TreeBuild build(tree, bar);
    build.begin();
    build.addRoot();
    const bool personFocus = core::PersonFocus();
    const QString clientQuery =
        personFocus
            ? (onlyWithDebts ? QStringLiteral("Contacts With Debts") : QStringLiteral("qGetPersonContacts"))
            : (onlyWithDebts ? QStringLiteral("Companys With Debts") : QStringLiteral("qGetContactCompany"));
    const QString idField = personFocus ? QStringLiteral("ContactID") : QStringLiteral("CompanyID");
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> rows;
    platform::Step([&] { database = db::DBEngine::OpenDatabase(core::DatabasePath); });
    if (platform::Step([&] { rows = platform::Object(database).OpenRecordset(clientQuery); }))
        walkRows(*rows, [&] {
            build.add(Root, ClientKey(TrimNull(rows->Field(idField))), clientText(*rows, personFocus),
                      ClientPicture, ClientChosenPicture);
            build.progress(rows->PercentPosition());
            return true;
        });
    build.progress(0);
    SetStatusText(QStringLiteral("Loading The Debts..."));
    const QString word = debtText();
    bool abandoned = false;
    if (platform::Step(
            [&] { rows = platform::Object(database).OpenRecordset(QStringLiteral("qGetAllNonPaidDebts")); }))
        walkRows(*rows, [&] {
            const QString invoice = TrimNull(rows->Field(QStringLiteral("InvoiceNum")));
            const QString text = invoice.isEmpty() ? QStringLiteral("No ") + word + QStringLiteral(" Number")
                                                   : word + QLatin1Char(' ') + invoice;
            build.add(ClientKey(TrimNull(rows->Field(QStringLiteral("ContactID")))),
                      DebtKey(TrimNull(rows->Field(QStringLiteral("ID")))), text, DebtPicture,
                      DebtChosenPicture);
            build.progress(rows->PercentPosition());
            abandoned = !explorerActive();
            return !abandoned;
        });
    rows.reset();
    if (database)
        platform::TrySilently([&] { database->Close(); });
    if (abandoned) {
        build.abandon();
        return;
    }
    build.show(true);
    build.end();
}

void frmExplorerStyle::LoadContactDateTree(ui::TreeView& Tree, ui::ProgressBar* bar) {
    TreeBuild build(Tree, bar);
    build.begin();
    const bool personFocus = core::PersonFocus();
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> rows;
    platform::Step([&] { database = db::DBEngine::OpenDatabase(core::DatabasePath); });
    build.addRoot();
    auto open = [&](const char* name) {
        return platform::Step(
            [&] { rows = platform::Object(database).OpenRecordset(QString::fromLatin1(name)); });
    };
    if (open("qGroupDateContacts"))
        walkRows(*rows, [&] {
            const int week = rows->Field(QStringLiteral("Week")).toLong();
            build.add(Root, WeekKey(QString::number(week)), weekText(week), WeekPicture, 0);
            return !closing();
        });
    if (!closing() && open("qGetDateContacts"))
        walkRows(*rows, [&] {
            const QString week = QString::number(rows->Field(QStringLiteral("Week")).toLong());
            build.add(WeekKey(week), ClientKey(TrimNull(rows->Field(QStringLiteral("ContactID")))),
                      clientText(*rows, personFocus), ClientPicture, ClientChosenPicture,
                      MissingParent::Report);
            build.progress(rows->PercentPosition());
            return !closing();
        });
    build.progress(0);
    const QString word = debtText();
    if (!closing() && open("qGetDebtsForDates")) {
        Solvanto_Source::SetStatusText(QStringLiteral("Loading Clients Debts..."));
        ui::DoEvents();
        walkRows(*rows, [&] {
            build.add(ClientKey(TrimNull(rows->Field(QStringLiteral("ContactID")))),
                      DebtKey(TrimNull(rows->Field(QStringLiteral("ID")))), invoiceText(*rows, word),
                      DebtPicture, DebtChosenPicture, MissingParent::Report);
            build.progress(rows->PercentPosition());
            return !closing();
        });
    }
    rows.reset();
    if (database)
        platform::TrySilently([&] { database->Close(); });
    if (closing()) {
        build.abandon();
        return;
    }
    build.show(true);
    build.end();
}

void frmExplorerStyle::LoadTemplateTree(ui::TreeView& Tree, ui::ProgressBar* bar) {
    const bool actions = Option1(2).Value();
    TreeBuild build(Tree, bar);
    build.begin();
    build.addRoot();
    const bool personFocus = core::PersonFocus();
    const QString word = debtText();
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Recordset> templates;
    platform::Step([&] { database = db::DBEngine::OpenDatabase(core::DatabasePath); });
    const QString list = actions ? QStringLiteral("qGetTemplates") : QStringLiteral("qGetDefaultTemplates");
    if (platform::Step([&] { templates = platform::Object(database).OpenRecordset(list); }))
        walkRows(*templates, [&] {
            const QString id = TrimNull(templates->Field(QStringLiteral("ID")));
            const QString text =
                actions
                    ? TrimNull(templates->Field(QStringLiteral("TemplateName")))
                    : TemplateRules::DayRangeText(templates->Field(QStringLiteral("DayRangeFrom")).toLong(),
                                                  templates->Field(QStringLiteral("DayRangeTo")).toLong());
            build.add(Root, TemplateKey(id), text, TemplatePicture, TemplatePicture, MissingParent::Report);
            std::unique_ptr<db::Recordset> debts;
            if (platform::Step([&] {
                    const QString query = actions ? actionDebtQuery(*database, id)
                                                  : QStringLiteral("qDebtsPerDefaultGroupAuto");
                    debts = openQuery(*database, query, id);
                }))
                walkRows(*debts, [&] {
                    const QString clientKey =
                        TemplateClientKey(id, TrimNull(debts->Field(QStringLiteral("ContactID"))));
                    build.add(TemplateKey(id), clientKey, clientText(*debts, personFocus), ClientPicture,
                              ClientChosenPicture, MissingParent::Report);
                    build.add(clientKey, TemplateDebtKey(id, TrimNull(debts->Field(QStringLiteral("ID")))),
                              invoiceText(*debts, word), DebtPicture, DebtChosenPicture,
                              MissingParent::Report);
                    return true;
                });
            debts.reset();
            build.progress(templates->PercentPosition());
            return !closing();
        });
    templates.reset();
    if (database)
        platform::TrySilently([&] { database->Close(); });
    if (closing()) {
        build.abandon();
        return;
    }
    build.show(false);
    build.end();
}
