#include "explorer/frmExplorerStyle.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "platform/db/Db.h"

frmExplorerStyle::frmExplorerStyle()
    : Form(QStringLiteral("frmExplorerStyle"), Kind::MdiChild), ClientTree(this), ListView1(this),
      option0_(this, QStringLiteral("&Debts")) {
    SetCaption(QStringLiteral("Debt Explorer"));
    option0_.Move(120, 120, 1500, 255);
    ClientTree.Move(120, 480, 3000, 3000);
    ListView1.Move(3240, 480, 3000, 3000);
}

void frmExplorerStyle::Form_Load() {
    option0_.SetValue(true);
    ExplorerActive = true;
}

void frmExplorerStyle::Form_Unload(int& /*cancel*/) {
    ExplorerActive = false;
}

void Solvanto_Source::LoadExplorerTree(ui::TreeView& tree, bool onlyWithDebts, ui::ProgressBar* /*bar*/) {
    tree.Nodes().Clear();
    tree.Nodes().Add(QString(), ui::tvwLast, QStringLiteral("TheDB"), QStringLiteral("Debtors"));
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    auto rows = database->OpenRecordset(onlyWithDebts ? QStringLiteral("Contacts With Debts")
                                                      : QStringLiteral("qGetPersonContacts"));
    for (; !rows->EOF_(); rows->MoveNext()) {
        const QString id = TrimNull(rows->Field(QStringLiteral("ContactID")));
        tree.Nodes().Add(QStringLiteral("TheDB"), ui::tvwChild, QStringLiteral("p") + id,
                         TrimNull(rows->Field(QStringLiteral("LastName"))));
    }
    rows.reset();
    database->Close();
}
