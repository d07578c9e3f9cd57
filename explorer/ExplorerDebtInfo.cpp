// The details of the chosen debt in the explorer's list, and their correction in place: one field of
// the debt at a time, through an input box or the date dialog.
#include "core/Columns.h"
#include "core/Debts.h"
#include "core/ListRecord.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/frmSelectDate.h"
#include "explorer/ExplorerKeys.h"
#include "explorer/frmExplorerStyle.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Modal.h"

namespace {

using namespace ExplorerKeys;

// The details in list order: the field each corrects (as qGetOneDebt names it) and the words before
// its value.
struct Detail {
    QString field;
    QString prefix;
};
const Detail Details[] = {
    {core::col::Description, QString()},
    {core::col::DebtAmount, QStringLiteral("The Debt Amount is ")},
    {core::col::PaidAmount, QStringLiteral("The Paid Amount is ")},
    {core::col::AmountDue, QStringLiteral("The Amount Due is ")},
    {core::col::DebtDate, QStringLiteral("The Debt was Incurred on ")},
};

const Detail* detailOf(const QString& field) {
    for (const Detail& d : Details)
        if (d.field == field)
            return &d;
    return nullptr;
}

QString noDescription() {
    return QStringLiteral("No ") + Registry::GetSetting(QStringLiteral("DebtText")) +
           QStringLiteral(" Information");
}

QString detailText(const Detail& detail, const platform::Value& value) {
    if (detail.field == core::col::Description) {
        const QString text = Solvanto_Source::TrimNull(value);
        return text.isEmpty() ? noDescription() : value.toString();
    }
    if (detail.field == core::col::DebtDate)
        return detail.prefix + Solvanto_Source::TrimNull(value);
    return detail.prefix + vb::Format(value, QStringLiteral("Currency"));
}

std::unique_ptr<db::Recordset> openOneDebt(db::Database& database, const QString& who, const QString& which) {
    auto query = database.QueryDefs(QStringLiteral("qGetOneDebt"));
    query->SetParameter(QStringLiteral("Who"), who);
    query->SetParameter(QStringLiteral("Which"), which);
    return query->OpenRecordset();
}

// The date dialog answers in the regional short date; the field takes a date, so that a month-first
// region's answer is not read day first.
platform::Value fieldValue(const QString& field, const QString& answer) {
    if (field == core::col::DebtDate) {
        const QDate date = vb::ParseShortDate(answer);
        if (date.isValid())
            return platform::Value(date);
    }
    return platform::Value(answer);
}

} // namespace

std::optional<frmExplorerStyle::Record> frmExplorerStyle::chosenDebt() const {
    const ui::Node* node = ClientTree.SelectedItem();
    if (!node || KindOf(node->Key()) != NodeKind::Debt || !node->Parent())
        return std::nullopt;
    return Record{ClientID(node->Parent()->Key()), DebtID(node->Key())};
}

void frmExplorerStyle::ShowDebtInfo() {
    ThreeD::BusyPointer();
    platform::TrySilently([&] {
        const std::optional<Record> debt = chosenDebt();
        if (!debt)
            return;
        const ui::ImageRef picture = ClientTree.SelectedItem()->Image();
        const core::UserDb database;
        auto row = openOneDebt(*database, debt->clientID, debt->debtID);
        if (!row->EOF_())
            for (const Detail& detail : Details)
                ListView1.ListItems().Add(DebtInfoPrefix + detail.field,
                                          detailText(detail, row->Field(detail.field)), picture, picture);
    });
    ThreeD::DefaultPointer();
}

void frmExplorerStyle::ModifyDebtInfo() {
    const ui::ListItem* item = ListView1.SelectedItem();
    const std::optional<Record> debt = chosenDebt();
    if (!item || !debt)
        return;
    const QString field = DebtInfoField(item->Key());
    const Detail* detail = detailOf(field);
    if (!detail)
        return;
    QString start = item->Text().mid(detail->prefix.size());
    if (field == core::col::Description && start == noDescription())
        start.clear();
    const QString answer = field == core::col::DebtDate
                               ? frmSelectDate::Ask(*this, start)
                               : ui::InputBox(QStringLiteral("Please Enter New Information"),
                                              QStringLiteral("Modify Data"), start);
    if (answer.isEmpty())
        return;
    ThreeD::BusyPointer();
    // A failed opening is reported, and so is every later step that then finds no database.
    std::unique_ptr<core::UserDb> database;
    std::unique_ptr<db::Recordset> row;
    platform::Step([&] { database = std::make_unique<core::UserDb>(); });
    platform::Step([&] { row = openOneDebt(*platform::Object(database), debt->clientID, debt->debtID); });
    if (row && !row->EOF_()) {
        // A text the field cannot take is reported, and the row is saved as it was.
        platform::Step([&] { row->Edit(); });
        platform::Step([&] { core::CorrectDebtDetail(*row, field, fieldValue(field, answer)); });
        platform::Step([&] { row->Update(); });
        platform::Step([&] { ClientTree_NodeClick(ClientTree.SelectedItem()); });
    }
    row.reset();
    if (database)
        platform::Step([&] { database->Close(); });
    ThreeD::DefaultPointer();
}

void frmExplorerStyle::ListView1_DblClick() {
    const ui::ListItem* item = ListView1.SelectedItem();
    if (!item)
        return;
    if (item->Key().contains(QStringLiteral("Debt Info"))) {
        ModifyDebtInfo();
        return;
    }
    ui::Node* node = ClientTree.Nodes().Find(item->Key());
    if (!node)
        return;
    platform::Step([&] { ClientTree.SetSelectedItem(node); });
    platform::Step([&] { ClientTree_NodeClick(node); });
}
