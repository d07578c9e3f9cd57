/*
 * Leads the user from a welcome page through four steps to a delimited text file of clients or
 * debts. Next and Back arrive in runStep, which moves WizardStep and builds the page for it. The
 * first step picks the target file, binds the source to the hidden grid and goes on by itself; the
 * next two collect the fields and the delimiter, and the last writes the file. The choices stay in
 * the controls themselves, so DoExport reads List1, CommonDialog1 and txtDelminator only at the
 * end.
 */
#include "legacy_import_export/frmExport.h"
#include "core/Columns.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "legacy_import_export/ExportToTextFile.h"
#include "platform/db/Db.h"
#include "platform/ui/Pointer.h"
#include <QFileInfo>
#include <optional>

namespace {
// The text shown for the tab entry, which DoExport turns into a real tab character.
const QString Tab = QStringLiteral("(Tab)");
constexpr int Steps = 4;
} // namespace

frmExport::frmExport()
    : WizardBase(QStringLiteral("frmExport"), "Export Clients", "Export Debts", "Select Export Style"),
      txtDelminator(this) {
    Option2.Move(240, 660, 3000, 300);
    Option1.Move(240, 300, 3000, 300);
    Option1.SetValue(true);
    txtDelminator.AddItem(QStringLiteral(","));
    txtDelminator.SetItemData(0, 0);
    // The tab entry has to stay at index 1, because DoExport recognises it by index and text
    // together.
    txtDelminator.AddItem(Tab);
    txtDelminator.SetItemData(1, 9);
    txtDelminator.SetVisible(false);
    // The hidden grid holds every row the column browser lists.
    DBGrid1.Move(120, 1380, 6915, 12000);
    cmdCancel.Click = [this] { Unload(); };
    // Both events are needed: a delimiter can be typed or picked from the list, and Next depends
    // on the text either way.
    txtDelminator.Change = [this] { updateNext(); };
    txtDelminator.Click = [this] { updateNext(); };
    List1.ItemCheck = [this](int) { updateNext(); };
}

void frmExport::HidePageControls() {
    txtDelminator.SetVisible(false);
}

void frmExport::Form_Load() {
    // Loading acts as a press of Back from page 0: the step becomes -1, which runStep raises to 0
    // and answers with the welcome page.
    WizardStep = 0;
    cmdNext_Click(1);
}

void frmExport::Form_Unload(int& /*cancel*/) {
    platform::TrySilently(ThreeD::DefaultPointer);
}

void frmExport::runStep(int Index) {
    ThreeD::BusyPointer();
    ClearPage();
    // Index 0 is Next and 1 is Back. Next on the finished export page takes the step from 4 to 5,
    // which falls to the default case and closes the wizard.
    WizardStep += Index == 0 ? 1 : -1;
    if (WizardStep >= 1 && WizardStep <= Steps)
        SetCaption(QStringLiteral("Export Wizard - [Step %1 of %2]").arg(WizardStep).arg(Steps));
    if (WizardStep <= 0) {
        WizardStep = 0;
        SetCaption(QStringLiteral("Welcome"));
        cmdNext1.SetEnabled(false);
        PlaceLabelRightOf(Image1, 500);
        SetPageText({"Welcome to the Export Wizard", "", "Select the Export Style and Press Next To Begin"});
        Frame1.Move(Label1.Left(), std::floor(ScaleHeight() / 2) - std::floor(Frame1.Height() / 2));
        for (ui::Control* c : std::initializer_list<ui::Control*>{&Frame1, &Option1, &Option2})
            c->SetVisible(true);
        ShowPicture(QStringLiteral("BMPS\\monytrak.bmp"));
        return;
    }
    switch (WizardStep) {
    case 1:
        stepChooseFile();
        break;
    case 2:
        stepFields(Index);
        break;
    case 3:
        stepDelimiter();
        break;
    case 4:
        stepExport();
        break;
    default:
        Unload();
        break;
    }
}

// Has no page to wait on: once a file name is known it binds the source and presses Next itself.
// Going Back from the field list therefore opens the dialog again.
void frmExport::stepChooseFile() {
    SetPageText({"Select the Database to Export"});
    platform::Step([&] { BindReleaseTable(); });
    ui::DoEvents();
    CommonDialog1.DialogTitle = QStringLiteral("Export Database To...");
    CommonDialog1.CancelError = true;
    CommonDialog1.Flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly | ui::cdlOFNPathMustExist;
    CommonDialog1.Filter = QStringLiteral("Text|*.txt|");
    CommonDialog1.FilterIndex = 1;
    CommonDialog1.DefaultExt.clear();
    if (CommonDialog1.FileName.isEmpty())
        CommonDialog1.InitDir = core::AppPath;
    try {
        CommonDialog1.ShowSave();
    } catch (const platform::Error& e) {
        // With CancelError set, a cancelled dialog arrives here as an error, and other errors are
        // passed on. Cancelling closes the wizard while no file name is known; otherwise the step
        // continues with the name the dialog holds.
        if (e.number != ui::CancelErrorNumber)
            throw;
        if (CommonDialog1.FileName.isEmpty()) {
            Unload();
            return;
        }
    }
    platform::Step([&] {
        Data1.SetDatabaseName(core::DatabasePath);
        // Must name the same source as ExportStatement, because the fields offered for ticking
        // come from the grid bound here and are later put into that statement.
        Data1.SetRecordSource(Option1.Value() ? core::table::Contacts : QStringLiteral("qExportFields"));
        Data1.SetConnect(QString());
        CommonDialog1.InitDir = QFileInfo(CommonDialog1.FileName).absolutePath();
        Data1.Refresh();
        RefreshGrid();
    });
    // Cleared so that this press from inside a running step gets through, and set again because
    // the outer step has not ended yet.
    InStep = false;
    cmdNext_Click(0);
    InStep = true;
}

void frmExport::stepFields(int Index) {
    PlaceLabelRightOf(Image1, 50);
    SetPageText({"Select the Fields to Export"});
    ShowPicture(QStringLiteral("BMPS\\Resource.bmp"));
    FillFieldList(Index);
    PlaceFieldList();
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{&List1, &cmdBrowseData, &cmdSelectAll, &cmdSelectNone})
        c->SetVisible(true);
    updateNext();
}

void frmExport::stepDelimiter() {
    ShowPicture(QStringLiteral("bmps\\Resource.bmp"));
    PlaceLabelRightOf(Image1, 50);
    Label1.SetCaption(QStringLiteral("Select The Field Deliminator\r\n\r\nPress Next to Begin the Export."));
    txtDelminator.Move(Label1.Left(), Label1.Top() + Label1.Height() + 250, 1500);
    // Coming back to this page selects the comma again, whatever was chosen before.
    txtDelminator.SetListIndex(0);
    txtDelminator.SetVisible(true);
    updateNext();
}

void frmExport::stepExport() {
    // The export runs once: Back and Cancel stay disabled from here on, Next only closes.
    if (exported_) {
        Unload();
        return;
    }
    StartClip();
    PlaceLabelRightOf(ActiveMovie1, 50);
    SetPageText({"Exporting, Please Wait."});
    WaitFor([this] { return ActiveMovie1.ReadyState() == ui::amvComplete; });
    if (!ActiveMovie1.Running())
        platform::TrySilently([this] { ActiveMovie1.Run(); });
    // Disabled before events are handled, so that no press can leave the page or start a second
    // step while the file is being written.
    for (ui::CommandButton* b : {&cmdCancel, &cmdNext0, &cmdNext1})
        b->SetEnabled(false);
    ui::DoEvents();
    // Set before the writing starts, so an export that writes nothing also counts as the one run.
    exported_ = true;
    Progress().SetMax(100);
    const bool written = DoExport();
    ActiveMovie1.Stop();
    ActiveMovie1.SetVisible(false);
    SetPageText({written ? QStringLiteral("Finished Exporting") : QStringLiteral("Nothing was exported.")});
    Progress().SetValue(100);
    cmdNext0.SetCaption(QStringLiteral("&Finished"));
    cmdNext0.SetEnabled(true);
}

void frmExport::FillFieldList(int Index) {
    // Coming Back from the delimiter page keeps the list and its ticks; arriving by Next fills it
    // afresh from the grid's columns.
    if (Index == 1)
        return;
    FillFromGridColumns();
}

// Next goes on from the field list only with a field ticked, and from the delimiter page only with a
// delimiter.
void frmExport::updateNext() {
    if (WizardStep == 2)
        cmdNext0.SetEnabled(TickedCount() > 0);
    else if (WizardStep == 3)
        cmdNext0.SetEnabled(!txtDelminator.Text().isEmpty());
}

// Ticked debt fields "Name" and "A]B" give "SELECT qExportFields.[Name], qExportFields.[A]]B] From
// qExportFields;". At least one field must be ticked, or the column list is empty; updateNext
// keeps Next disabled until then.
QString frmExport::ExportStatement() const {
    const QString source = Option1.Value() ? core::table::Contacts : QStringLiteral("qExportFields");
    QStringList fields;
    for (int i = 0; i < List1.ListCount(); ++i)
        if (List1.Selected(i)) {
            QString name = List1.List(i);
            fields << source + QStringLiteral(".[") + name.replace(QLatin1String("]"), QLatin1String("]]")) +
                          QStringLiteral("]");
        }
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" From ") + source +
           QStringLiteral(";");
}

bool frmExport::DoExport() {
    ThreeD::BusyPointer();
    QString delimiter = txtDelminator.Text();
    // Only the list's own entry stands for a tab. Text typed by the user is used as it is, even if
    // it reads "(Tab)".
    if (txtDelminator.ListIndex() == 1 && delimiter == Tab)
        delimiter = QStringLiteral("\t");
    // Declared before the recordset so that it is destroyed after it: the records are released
    // while their database is still open.
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> records;
    platform::Step([&] {
        database.emplace();
        records = (*database)->OpenRecordset(ExportStatement());
    });
    bool written = false;
    // Without an opened recordset no file is written and the result is false, which stepExport
    // reports as nothing exported.
    if (records)
        written =
            Files_And_Stuff::ExportToTextFile(records.get(), CommonDialog1.FileName, &Progress(), delimiter);
    return written;
}
