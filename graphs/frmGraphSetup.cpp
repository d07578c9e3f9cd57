// The Graph Setup dialog: which graph definitions get a tab, one visibility record per graph.
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "graphs/frmGraphs.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/shell/Files.h"
#include "platform/ui/Modal.h"

using platform::Object;
using platform::Step;

namespace {
std::unique_ptr<db::Recordset> graphState(db::Database& database, const QString& graph) {
    auto query = database.QueryDefs(QStringLiteral("qGetGraphState"));
    query->SetParameter(QStringLiteral("Which"), graph);
    return query->OpenRecordset();
}

// Stores for every graph of the list whether it is ticked, that is whether it gets a tab, in one
// transaction. A graph whose record fails is reported and the others still count; a failed opening is
// reported, and so is every graph that then finds no database.
void storeVisibility(const ui::ListBox& graphs) {
    std::unique_ptr<core::UserDb> database;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    std::unique_ptr<db::Transaction> together;
    if (database)
        Step([&] { together = std::make_unique<db::Transaction>(**database); });
    for (int i = 0; i < graphs.ListCount(); ++i)
        Step([&] {
            auto rows = graphState(*Object(database), graphs.List(i));
            if (rows->EOF_()) {
                rows->AddNew();
            } else {
                rows->MoveFirst();
                rows->Edit();
            }
            rows->SetField(core::col::Graph, graphs.List(i));
            rows->SetField(core::col::Visible, graphs.Selected(i));
            rows->Update();
            rows->Close();
        });
    if (together)
        Step([&] { together->Commit(); });
}
} // namespace

frmGraphSetup::frmGraphSetup()
    : Form(QStringLiteral("frmGraphSetup")),
      Label1(this, QStringLiteral("Check the Graphs Which You Want to See")),
      lstGraphs(this, ui::vbListBoxCheckbox), cmdOK(this, QStringLiteral("&OK")),
      cmdCancel(this, QStringLiteral("&Cancel")) {
    SetCaption(QStringLiteral("Graph Setup"));
    SetWidth(5475);
    SetHeight(3195);
    SetFixedDialog();
    Label1.Move(180, 60, 4320, 240);
    Label1.SetFontBold(true);
    Label1.SetFontSize(9.75);
    lstGraphs.SetName(QStringLiteral("lstGraphs"));
    lstGraphs.Move(120, 420, 3615, 2610);
    cmdOK.SetName(QStringLiteral("cmdOK"));
    cmdOK.Move(3900, 420, 1455, 435);
    cmdOK.SetDefault(true);
    cmdCancel.SetName(QStringLiteral("cmdCancel"));
    cmdCancel.Move(3900, 900, 1455, 435);
    cmdCancel.SetCancel(true);
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { Unload(); };
    lstGraphs.ItemCheck = [this](int) { lstGraphs_ItemCheck(); };
}

void frmGraphSetup::Form_Load() {
    LoadGraphList();
}

void frmGraphSetup::LoadGraphList() {
    ThreeD::BusyPointer();
    // A failed opening is reported, and so is every graph that then finds no database.
    std::unique_ptr<core::UserDb> database;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    lstGraphs.Clear();
    QStringList files;
    Step([&] {
        files = shell::ListFolder(shell::ResolvePath(core::AppPath + QStringLiteral("Graphs")),
                                  QStringLiteral("*.gph"));
    });
    for (const QString& file : files) {
        const QString graph = file.chopped(4);
        lstGraphs.AddItem(graph);
        const int entry = lstGraphs.NewIndex();
        Step([&] {
            auto rows = graphState(*Object(database), graph);
            lstGraphs.SetSelected(entry, rows->EOF_() || rows->Field(core::col::Visible).toBool());
            rows->Close();
        });
    }
    if (lstGraphs.ListCount() == 0)
        msg::ShowMessage(QStringLiteral("Unable to find any Graph Definition files!"), ui::vbCritical);
    else
        lstGraphs.SetListIndex(0);
    ThreeD::DefaultPointer();
    cmdOK.SetEnabled(true);
}

void frmGraphSetup::lstGraphs_ItemCheck() {
    cmdOK.SetEnabled(lstGraphs.SelCount() > 0);
}

void frmGraphSetup::cmdOK_Click() {
    ThreeD::BusyPointer();
    storeVisibility(lstGraphs);
    ThreeD::DefaultPointer();
    Unload();
}
