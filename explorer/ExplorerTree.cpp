// The explorer's three tree builders: the Debts view (clients and their unpaid debts), the clients to
// contact by week, and the debt tracker's debts per action or per age band. Each clears the tree,
// keeps it hidden while it fills, and lets other events through on the way.
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "explorer/ExplorerKeys.h"
#include "explorer/frmExplorerStyle.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ProgressBar.h"
#include <QPointer>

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

QString clientText(const db::Recordset& row, bool personFocus) {
    if (!personFocus)
        return TrimNull(row.Field(core::col::CompanyName));
    return TrimNull(row.Field(core::col::FirstName)) + QLatin1Char(' ') +
           TrimNull(row.Field(core::col::LastName));
}

QString invoiceText(const db::Recordset& row, const QString& debtText) {
    return debtText + QLatin1Char(' ') + TrimNull(row.Field(core::col::InvoiceNum));
}

QString debtText() {
    return Registry::GetSetting(QStringLiteral("DebtText"));
}

// Rows walked between two looks at other events: the window stays responsive and can be closed.
constexpr int RowsBetweenEvents = 256;

// One build of a tree: its start and end, its nodes and the frame's progress bar. A build stops when
// the explorer that owns the tree closes (or the tree is gone): every step that lets events through
// says whether the build may go on.
class TreeBuild {
public:
    TreeBuild(ui::TreeView& tree, ui::ProgressBar* bar) : tree_(tree), widget_(tree.widget()), bar_(bar) {
        auto* explorer = qobject_cast<frmExplorerStyle*>(ui::FindForm(QStringLiteral("frmExplorerStyle")));
        if (explorer && &explorer->ClientTree == &tree)
            owner_ = explorer;
        owned_ = bool(owner_);
    }

    bool stopped() const { return !widget_ || (owned_ && (!owner_ || !owner_->ExplorerActive)); }

    bool yield() {
        ui::DoEvents();
        return !stopped();
    }

    bool status(const QString& text) {
        Solvanto_Source::SetStatusText(text);
        return !stopped();
    }

    // Hides and clears the tree under the status texts every view shows.
    bool begin() {
        ThreeD::BusyPointer();
        if (!status(QStringLiteral("Preparing to Load Clients...")))
            return false;
        tree_.SetVisible(false);
        if (!yield())
            return false;
        tree_.Nodes().Clear();
        if (!yield() || !status(QStringLiteral("Loading Clients...")))
            return false;
        progress(0);
        if (bar_)
            platform::Step([&] { bar_->SetVisible(true); });
        if (!yield())
            return false;
        ThreeD::BusyPointer();
        return true;
    }

    // Walks the rows of an open recordset; a failing step ends the walk after one report, and the
    // walk ends when the build is stopped.
    template <class Row> bool walk(db::Recordset& rows, Row&& row) {
        int walked = 0;
        platform::Step([&] {
            for (; !stopped() && !rows.EOF_(); rows.MoveNext()) {
                row();
                if (++walked % RowsBetweenEvents == 0 && !yield())
                    return;
            }
        });
        return !stopped();
    }

    // Adds a node; a key already in the tree skips the row, and so does a missing parent (reported
    // when asked). Returns whether the node was added.
    bool add(const QString& parent, const QString& key, const QString& text, int image, int chosenImage,
             MissingParent missing = MissingParent::Skip) {
        if (stopped())
            return false;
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
    void finish(bool chooseRootAlways) {
        tree_.SetVisible(true);
        ui::Node* root = tree_.Nodes().Find(Root);
        if (root && (chooseRootAlways || root->Children() > 0))
            platform::TrySilently([&] {
                tree_.SetSelectedItem(root);
                if (ui::Node* first = root->Child())
                    first->EnsureVisible();
                tree_.SetSelectedItem(root);
                tree_.SetFocus();
            });
        progress(0);
        ThreeD::DefaultPointer();
        Solvanto_Source::SetStatusText(QString());
    }

    // The window closed: the build ends at once and the progress bar goes away.
    void abandon() {
        if (bar_)
            platform::TrySilently([&] {
                bar_->SetValue(0);
                bar_->SetVisible(false);
            });
        ThreeD::DefaultPointer();
        Solvanto_Source::SetStatusText(QString());
    }

    void addRoot() { add(QString(), Root, QStringLiteral("The Database"), RootPicture, 0); }

private:
    ui::ImageRef picture(int number) const {
        return number && tree_.imageList() ? ui::ImageRef(number) : ui::ImageRef();
    }

    ui::TreeView& tree_;
    QPointer<QWidget> widget_;
    QPointer<frmExplorerStyle> owner_;
    bool owned_ = false;
    ui::ProgressBar* bar_;
};

// The user database for one build, closed when the build ends however it ends. A failed opening is
// reported, and so is every query that then finds no database.
struct BuildDatabase {
    std::unique_ptr<core::UserDb> database;
    BuildDatabase() {
        platform::Step([&] { database = std::make_unique<core::UserDb>(); });
    }
    // Opens a saved query without parameters into `rows`; false (after a report) when it fails.
    bool open(const QString& name, std::unique_ptr<db::Recordset>& rows) {
        rows.reset();
        return platform::Step([&] { rows = platform::Object(database)->OpenRecordset(name); });
    }
};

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
    const bool general = one->EOF_() || TemplateRules::IsGeneral(one->Field(core::col::Identifiers));
    one->Close();
    if (!general)
        return QStringLiteral("qDebtsPerGroupAutoID");
    return Solvanto_Source::HasIdentifiers(database) ? QStringLiteral("qDebtsTrueAuto")
                                                     : QStringLiteral("qDebtsPerGroupAuto");
}

} // namespace

void Solvanto_Source::LoadExplorerTree(ui::TreeView& tree, bool onlyWithDebts, ui::ProgressBar* bar) {
    TreeBuild build(tree, bar);
    if (!build.begin())
        return build.abandon();
    build.addRoot();
    const bool personFocus = core::PersonFocus();
    const QString clientQuery =
        personFocus
            ? (onlyWithDebts ? QStringLiteral("Contacts With Debts") : QStringLiteral("qGetPersonContacts"))
            : (onlyWithDebts ? QStringLiteral("Companys With Debts") : QStringLiteral("qGetContactCompany"));
    const QString& idField = personFocus ? core::col::ContactID : core::col::CompanyID;
    BuildDatabase data;
    std::unique_ptr<db::Recordset> rows;
    if (data.open(clientQuery, rows) && !build.walk(*rows, [&] {
            build.add(Root, ClientKey(TrimNull(rows->Field(idField))), clientText(*rows, personFocus),
                      ClientPicture, ClientChosenPicture);
            build.progress(rows->PercentPosition());
        }))
        return build.abandon();
    build.progress(0);
    if (!build.status(QStringLiteral("Loading The Debts...")))
        return build.abandon();
    const QString word = debtText();
    if (data.open(QStringLiteral("qGetAllNonPaidDebts"), rows) && !build.walk(*rows, [&] {
            const QString invoice = TrimNull(rows->Field(core::col::InvoiceNum));
            const QString text = invoice.isEmpty() ? QStringLiteral("No ") + word + QStringLiteral(" Number")
                                                   : word + QLatin1Char(' ') + invoice;
            build.add(ClientKey(TrimNull(rows->Field(core::col::ContactID))),
                      DebtKey(TrimNull(rows->Field(core::col::ID))), text, DebtPicture, DebtChosenPicture);
            build.progress(rows->PercentPosition());
        }))
        return build.abandon();
    rows.reset();
    build.finish(true);
}

void frmExplorerStyle::LoadContactDateTree(ui::TreeView& Tree, ui::ProgressBar* bar) {
    TreeBuild build(Tree, bar);
    if (!build.begin())
        return build.abandon();
    const bool personFocus = core::PersonFocus();
    BuildDatabase data;
    std::unique_ptr<db::Recordset> rows;
    build.addRoot();
    if (data.open(QStringLiteral("qGroupDateContacts"), rows) && !build.walk(*rows, [&] {
            const int week = rows->Field(QStringLiteral("Week")).toLong();
            build.add(Root, WeekKey(QString::number(week)), weekText(week), WeekPicture, 0);
        }))
        return build.abandon();
    if (data.open(QStringLiteral("qGetDateContacts"), rows) && !build.walk(*rows, [&] {
            const QString week = QString::number(rows->Field(QStringLiteral("Week")).toLong());
            build.add(WeekKey(week), ClientKey(TrimNull(rows->Field(core::col::ContactID))),
                      clientText(*rows, personFocus), ClientPicture, ClientChosenPicture,
                      MissingParent::Report);
            build.progress(rows->PercentPosition());
        }))
        return build.abandon();
    build.progress(0);
    const QString word = debtText();
    if (data.open(QStringLiteral("qGetDebtsForDates"), rows)) {
        if (!build.status(QStringLiteral("Loading Clients Debts...")) || !build.yield() ||
            !build.walk(*rows, [&] {
                build.add(ClientKey(TrimNull(rows->Field(core::col::ContactID))),
                          DebtKey(TrimNull(rows->Field(core::col::ID))), invoiceText(*rows, word),
                          DebtPicture, DebtChosenPicture, MissingParent::Report);
                build.progress(rows->PercentPosition());
            }))
            return build.abandon();
    }
    rows.reset();
    build.finish(true);
}

void frmExplorerStyle::LoadTemplateTree(ui::TreeView& Tree, ui::ProgressBar* bar) {
    const bool actions = Option1(2).Value();
    TreeBuild build(Tree, bar);
    if (!build.begin())
        return build.abandon();
    build.addRoot();
    const bool personFocus = core::PersonFocus();
    const QString word = debtText();
    BuildDatabase data;
    std::unique_ptr<db::Recordset> templates;
    const QString list = actions ? QStringLiteral("qGetTemplates") : QStringLiteral("qGetDefaultTemplates");
    auto addDebt = [&](const QString& id, db::Recordset& debts) {
        const QString clientKey = TemplateClientKey(id, TrimNull(debts.Field(core::col::ContactID)));
        build.add(TemplateKey(id), clientKey, clientText(debts, personFocus), ClientPicture,
                  ClientChosenPicture, MissingParent::Report);
        build.add(clientKey, TemplateDebtKey(id, TrimNull(debts.Field(core::col::ID))),
                  invoiceText(debts, word), DebtPicture, DebtChosenPicture, MissingParent::Report);
    };
    if (data.open(list, templates) && !build.walk(*templates, [&] {
            const QString id = TrimNull(templates->Field(core::col::ID));
            const QString text = actions ? TrimNull(templates->Field(core::col::TemplateName))
                                         : TemplateRules::DayRangeText(*templates);
            build.add(Root, TemplateKey(id), text, TemplatePicture, TemplatePicture, MissingParent::Report);
            std::unique_ptr<db::Recordset> debts;
            if (platform::Step([&] {
                    db::Database& database = *platform::Object(data.database);
                    const QString query =
                        actions ? actionDebtQuery(database, id) : QStringLiteral("qDebtsPerDefaultGroupAuto");
                    debts = openQuery(database, query, id);
                }))
                build.walk(*debts, [&] { addDebt(id, *debts); });
            debts.reset();
            build.progress(templates->PercentPosition());
        }))
        return build.abandon();
    templates.reset();
    build.finish(false);
}
