// What is owed under a node of the explorer, written into the status panels, and the listing of the
// chosen node's children in the list pane.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/ListRecord.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "explorer/ExplorerKeys.h"
#include "explorer/frmExplorerStyle.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include <QPointer>

namespace {

using namespace ExplorerKeys;

// Listing adds this many items at a time and lets other events run in between, so a large tree keeps
// the window responsive.
constexpr int ItemsBetweenEvents = 50;

QString money(const platform::Value& amount) {
    return vb::Format(amount, QStringLiteral("Currency"));
}

// The total query of a mode and its parameter; an action asks its identifiers first.
std::unique_ptr<db::Recordset> openTotal(db::Database& database, int32_t which, int16_t mode) {
    if (which == -1 && mode == -1)
        return database.OpenRecordset(QStringLiteral("qSumAll"));
    QString name;
    QString parameter = QStringLiteral("Which");
    switch (mode) {
    case 0:
        name = QStringLiteral("qSumDebts");
        parameter = QStringLiteral("Who");
        break;
    case 1:
        name = QStringLiteral("qGetADebt");
        break;
    case 2:
        name = QStringLiteral("qGetDebtTotalTime");
        parameter = QStringLiteral("Time");
        break;
    case 3: {
        bool general = false;
        platform::Step([&] {
            auto query = database.QueryDefs(QStringLiteral("qGetOneTemplate"));
            query->SetParameter(QStringLiteral("Which"), which);
            auto one = query->OpenRecordset();
            general = Solvanto_Source::TrimNull(one->Field(core::col::Identifiers)).isEmpty();
        });
        // A general action lists, once identifiers are in use, only the clients no action of their own
        // serves; its total adds up the same debts as its node shows.
        if (!general)
            name = QStringLiteral("qSumDebtsPerGroupAutoID");
        else
            name = Solvanto_Source::HasIdentifiers(database) ? QStringLiteral("qSumDebtsTrueAuto")
                                                             : QStringLiteral("qSumDebtsPerGroupAuto");
        break;
    }
    default:
        name = QStringLiteral("qSumDebtsPerDefaultGroupAuto");
    }
    auto query = database.QueryDefs(name);
    query->SetParameter(parameter, which);
    return query->OpenRecordset();
}

int32_t idOf(const QString& text) {
    return text.toInt();
}

} // namespace

platform::Value Solvanto_Source::GetTotal(int32_t Which, int16_t Mode) {
    ThreeD::BusyPointer();
    platform::Value total = platform::Currency{};
    // A failed opening is reported, and so is every later step that then finds no database.
    std::unique_ptr<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    platform::Step([&] { database = std::make_unique<core::UserDb>(); });
    platform::Step([&] { rows = openTotal(*platform::Object(database), Which, Mode); });
    platform::Step([&] {
        db::Recordset& row = platform::Object(rows);
        if (row.EOF_())
            return;
        const platform::Value owed =
            core::OwedTotal(row.Field(Mode == 1 ? core::col::AmountDue : core::col::Sum));
        // Only what the currency format shows counts: the total is read back from its own text. A total
        // past the range of money is no amount to read back: it is the number it is.
        total =
            owed.type() == platform::Value::Type::Currency ? platform::Value(vb::CCur(money(owed))) : owed;
    });
    rows.reset();
    if (database)
        platform::Step([&] { database->Close(); });
    ThreeD::DefaultPointer();
    return total;
}

// The panel text of a node: its number of children, what they are, and what is owed under it.
QString frmExplorerStyle::nodeTotalText(const ui::Node& node) const {
    const QString key = node.Key();
    const QString children = QString::number(node.Children());
    auto owed = [](const platform::Value& total) { return money(total) + QStringLiteral(" Owed"); };
    switch (KindOf(key)) {
    case NodeKind::Root: {
        static const char* const words[] = {" Client(s) ", " TimeFrame(s) ", " Actions(s) ", " Actions(s) "};
        return children + QString::fromLatin1(words[std::clamp(ChosenView(), 0, 3)]) +
               owed(Solvanto_Source::GetTotal(-1, -1));
    }
    case NodeKind::Client:
        return children + QStringLiteral(" Debt(s) ") +
               owed(Solvanto_Source::GetTotal(idOf(ClientID(key)), 0));
    case NodeKind::Debt:
        return owed(Solvanto_Source::GetTotal(idOf(DebtID(key)), 1));
    case NodeKind::Week:
        return children + QStringLiteral(" Contact(s) ") +
               owed(Solvanto_Source::GetTotal(idOf(NumberOf(key)), 2));
    case NodeKind::Template:
        return children + QStringLiteral(" Contact(s) ") +
               owed(Solvanto_Source::GetTotal(idOf(NumberOf(key)), Option1(2).Value() ? 3 : 4));
    default:
        return QString();
    }
}

void frmExplorerStyle::ClientTree_NodeClick(ui::Node* Node) {
    if (!Node)
        return;
    QPointer<frmExplorerStyle> alive(this);
    platform::TrySilently([&] {
        StatusBar1.Panels(2).SetText(QString());
        StatusBar1.Panels(1).SetText(QString());
    });
    platform::TrySilently([&] { StatusBar1.Panels(1).SetText(nodeTotalText(*Node)); });
    platform::TrySilently([&] { Node->EnsureVisible(); });
    if (ClientTree.SelectedItem() != Node) {
        ui::DoEvents();
        return;
    }
    const QString key = Node->Key();
    platform::TrySilently([&] { ListView1.ListItems().Clear(); });
    ui::DoEvents();
    if (!alive || closing())
        return;
    // The events may have rebuilt the tree: the chosen node is found again.
    ui::Node* chosen = ClientTree.SelectedItem();
    if (!chosen || chosen->Key() != key)
        return;
    if (chosen->Children() == 0) {
        if (KindOf(key) != NodeKind::Root)
            ShowDebtInfo();
        return;
    }
    listChildren(*chosen);
}

// The node's children in the order they were added, each with its key, text and picture; every 50
// items other events run, and the listing stops when the window closes or another node is chosen.
void frmExplorerStyle::listChildren(ui::Node& node) {
    QPointer<frmExplorerStyle> alive(this);
    const QString key = node.Key();
    ui::Node* child = node.Child();
    while (child) {
        std::vector<ui::NewListItem> batch;
        for (; child && int(batch.size()) < ItemsBetweenEvents; child = child->Next())
            batch.push_back({child->Key(), child->Text(), child->Image(), child->Image()});
        if (!platform::TrySilently([&] { ListView1.ListItems().AddBatch(batch); }) || !child)
            return;
        const QString childKey = child->Key();
        ui::DoEvents();
        // Events may have closed the window, rebuilt the tree or chosen another node: both nodes are
        // found again by their keys.
        if (!alive || closing())
            return;
        ui::Node* chosen = ClientTree.SelectedItem();
        child = ClientTree.Nodes().Find(childKey);
        if (!chosen || chosen->Key() != key || !child || child->Parent() != chosen)
            return;
    }
}

void frmExplorerStyle::ListView1_ItemClick(ui::ListItem& Item) {
    ui::Node* node = ClientTree.Nodes().Find(Item.Key());
    if (!node)
        return;
    platform::TrySilently([&] { StatusBar1.Panels(2).SetText(nodeTotalText(*node)); });
}
