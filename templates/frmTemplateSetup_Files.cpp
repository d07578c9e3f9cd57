// The file of the selected action: browsing, files dropped from the desktop, "Use This File", and Edit,
// which works on a copy of a read-only default template.
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Globals.h"
#include "core/ListHelpers.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/shell/Files.h"
#include "platform/ui/Modal.h"
#include "templates/frmTemplateSetup.h"
#include "templates/frmWordWarning.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <cassert>
#include <optional>

using platform::Step;

namespace {

constexpr int kBrowseFlags =
    ui::cdlOFNHideReadOnly | ui::cdlOFNFileMustExist | ui::cdlOFNExplorer | ui::cdlOFNLongNames;
constexpr int kCopyFlags =
    ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly | ui::cdlOFNPathMustExist | ui::cdlOFNExplorer;

ui::CommonDialog& fileDialog() {
    static ui::CommonDialog dialog;
    return dialog;
}

// Shows the dialog until it gives a name: a proposed name it refuses is cleared and it is shown again.
// False for Cancel; other failures are raised.
bool showUntilNamed(ui::CommonDialog& dialog, bool save) {
    for (;;) {
        try {
            save ? dialog.ShowSave() : dialog.ShowOpen();
            return true;
        } catch (const platform::Error& e) {
            if (e.number == ui::CancelErrorNumber)
                return false;
            if (e.number != ui::BadFileNameErrorNumber)
                throw;
            dialog.FileName.clear();
        }
    }
}

bool isRtf(const QString& file) {
    return file.right(3).compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0;
}

bool samePath(const QString& a, const QString& b) {
    return QDir::cleanPath(shell::ResolvePath(a))
               .compare(QDir::cleanPath(shell::ResolvePath(b)), Qt::CaseInsensitive) == 0;
}

// Whether the file is one that a default-template row names, however that row stores its path.
bool isReadOnlyDefault(db::Database& database, const QString& file) {
    auto exact = core::OpenQuery(database, QStringLiteral("qGetOneDefaultDefaultTemplateFile"),
                                 {{QStringLiteral("TheFile"), file}});
    bool found = !exact->EOF_();
    exact->Close();
    const QString resolved = TemplateRules::ResolveTemplateFile(file);
    auto rows = database.OpenRecordset(QStringLiteral("qGetDefaultDefaultTemplates"));
    for (; !found && !rows->EOF_(); rows->MoveNext())
        found = TemplateRules::ResolveTemplateFile(rows->Field(core::col::LocationAndName).toString()) ==
                resolved;
    rows->Close();
    return found;
}

} // namespace

void frmTemplateSetup::cmdBrowse_Click() {
    ui::CommonDialog& dialog = fileDialog();
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Select Template File");
    dialog.Filter = QStringLiteral("Rich Text Format (*.rtf)|*.rtf|Word Document (*.doc)|*.doc");
    dialog.FilterIndex = 1;
    dialog.Flags = kBrowseFlags;
    dialog.FileName = txtFilename.Text();
    dialog.InitDir = txtFilename.Text();
    bool chosen = false;
    Step([&] { chosen = showUntilNamed(dialog, false); });
    if (chosen)
        showFile(dialog.FileName);
}

// The box is narrower than most full paths: with the caret at the end it shows the end of the path, the
// file's name, and the folders before it as far as they fit. The tool tip shows the whole path.
void frmTemplateSetup::showFile(const QString& path) {
    txtFilename.SetText(path);
    txtFilename.SetSelStart(int(path.size()));
}

void frmTemplateSetup::txtFilename_Change() {
    txtFilename.SetToolTipText(txtFilename.Text());
    if (mLoading || !lstTemplatesView.SelectedItem())
        return;
    lstTemplatesView.SelectedItem()->SetSubItems(2, txtFilename.Text());
}

// The copy's path, asked until it is outside the default templates' folder; "" for Cancel.
QString frmTemplateSetup::chooseCopyTarget(const QString& current) {
    ui::CommonDialog& dialog = fileDialog();
    dialog.CancelError = true;
    dialog.DialogTitle = QStringLiteral("Save Template As...");
    dialog.FileName = WINDOWS::GetFileTitleExt(current);
    dialog.Filter = QStringLiteral("Rich Text Format|*.rtf");
    dialog.FilterIndex = 1;
    dialog.Flags = kCopyFlags;
    const QString saved = core::AppPath + QStringLiteral("Saved Templates");
    if (!shell::FolderExists(shell::ResolvePath(saved)))
        QDir().mkpath(saved);
    dialog.InitDir = shell::ResolvePath(saved);
    for (;;) {
        if (!showUntilNamed(dialog, true))
            return QString();
        if (!samePath(WINDOWS::GetFilePath(dialog.FileName, false),
                      core::AppPath + QStringLiteral("Templates")))
            return dialog.FileName;
        QApplication::beep();
        msg::ShowMessage(QStringLiteral("Cannot Save Over A Default Template!"));
    }
}

// Copies to a new file beside the target and renames it over the target, so that a failed copy
// leaves the target as it was. False after a failure, which is reported.
bool frmTemplateSetup::copyOverTarget(const QString& source, const QString& target) {
    const QString temporary = WINDOWS::GetFilePath(target, true) + QStringLiteral("KSV") +
                              QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".tmp");
    const bool copied = Step([&] {
        shell::CopyFile(source, temporary, false);
        shell::MoveFile(temporary, target, true);
    });
    if (!copied)
        platform::TrySilently([&] {
            if (shell::FileExists(temporary))
                shell::DeleteFile(temporary);
        });
    return copied;
}

void frmTemplateSetup::cmdEdit_Click() {
    ui::ListItem* item = lstTemplatesView.SelectedItem();
    if (!item || WINDOWS::CountSelected(lstTemplatesView) == 0)
        return;
    ThreeD::BusyPointer();
    const QString current = txtFilename.Text();
    std::optional<core::UserDb> database;
    bool readOnly = false;
    Step([&] {
        database.emplace();
        readOnly = isReadOnlyDefault(**database, current);
    });
    if (readOnly) {
        assert(database); // only an open database tells that the file is a default template's
        if (Registry::SettingIsTrue(QStringLiteral("TemplateWarning"), QStringLiteral("True")))
            Step([] { ui::Get<frmWordWarning>().Show(ui::vbModal); });
        QString target;
        Step([&] { target = chooseCopyTarget(current); });
        if (target.isEmpty() || !copyOverTarget(TemplateRules::ResolveTemplateFile(current), target)) {
            ThreeD::DefaultPointer();
            return;
        }
        Step([&] {
            auto row = core::OpenQuery(**database, QStringLiteral("qGetOneTemplate"),
                                       {{QStringLiteral("Which"), TemplateRules::KeyID(item->Key())}});
            if (!row->EOF_()) {
                row->Edit();
                row->SetField(core::col::LocationAndName, target);
                row->Update();
            }
            row->Close();
        });
        showFile(target);
    }
    Step([this] {
        WINDOWS::OpenInWordProcessor(TemplateRules::ResolveTemplateFile(txtFilename.Text()), this);
    });
    ThreeD::DefaultPointer();
}

void frmTemplateSetup::insertFileAsAction(db::Recordset& table, const QString& file) {
    table.AddNew();
    table.SetField(core::col::TemplateName, WINDOWS::GetFileTitleExt(file).chopped(4));
    table.SetField(core::col::LocationAndName, file);
    table.SetField(core::col::DayRangeFrom, 0);
    table.SetField(core::col::DayRangeTo, 0);
    if (identifierGroup())
        table.SetField(core::col::Identifiers, quotedGroup());
    table.Update();
}

// Files dropped from the desktop become actions of the shown group; files that are not RTF are
// passed over.
void frmTemplateSetup::lstTemplatesView_OLEDragDrop(const QStringList& Files) {
    if (Files.isEmpty())
        return;
    ThreeD::BusyPointer();
    changeGroup([&](GroupCopy& copy) {
        for (const QString& file : Files)
            if (isRtf(file))
                Step([&] { insertFileAsAction(platform::Object(copy.table), file); });
    });
    RefreshActions();
    ThreeD::DefaultPointer();
}

void frmTemplateSetup::txtFilename_OLEDragDrop(const QStringList& Files) {
    if (!Files.isEmpty())
        showFile(Files.first());
}

void frmTemplateSetup::txtFilename_DragDrop(ui::Control& Source, float, float) {
    if (&Source != &ListView1)
        return;
    if (ui::ListItem* entry = ListView1.SelectedItem())
        showFile(core::AppPath + QStringLiteral("Templates/") + entry->SubItems(2));
}
