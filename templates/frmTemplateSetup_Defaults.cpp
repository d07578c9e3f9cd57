// The catalogue of default templates: the shipped rows and the loose files of the Templates folder,
// their preview, the word processor, deleting them and adding them as actions.
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListHelpers.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/Transaction.h"
#include "core/UserDatabase.h"
#include "core/Windows.h"
#include "platform/db/Db.h"
#include "platform/shell/Files.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/wp/editor/Editor.h"
#include "templates/frmTemplateSetup.h"
#include <QApplication>
#include <QDir>
#include <QStyle>
#include <optional>

using platform::Step;

namespace {

// Fills the catalogue list from the default rows of the user database and from the RTF files of
// the Templates folder, and carries out what can be done with an entry: preview, opening in the
// word processor, deletion and dropping it on the action list. Keys tell the two kinds apart, "t"
// plus the row ID or "f" plus the file name. The second sub-item holds the bare file name, from
// which catalogueFile builds the path for the commands. A drop writes its new actions through
// changeGroup and then reloads the action list.
const QString kShippedPrefix = QStringLiteral("Templates\\");
// The pictures of the two kinds of entry: a shipped row, a loose file of the folder.
const ui::ImageRef kRowImage(QStringLiteral("row"));
const ui::ImageRef kLooseFileImage(QStringLiteral("file"));

// Built at the first call and then shared by both icon settings for as long as the program runs.
// It needs a running QApplication for the style's pictures, and its keys must match the two image
// references above.
ui::ImageList* catalogueImages() {
    static ui::ImageList* images = [] {
        auto* list = new ui::ImageList;
        const QStyle* style = QApplication::style();
        list->ListImages().Add(QStringLiteral("row"),
                               style->standardPixmap(QStyle::SP_FileDialogDetailedView));
        list->ListImages().Add(QStringLiteral("file"), style->standardPixmap(QStyle::SP_FileIcon));
        return list;
    }();
    return images;
}

// Case and backslash both count: Templates\Letter.rtf matches, while an absolute path or one
// written with "/" does not. A converted row is therefore not picked up again at the next listing.
bool isShippedRelative(const QString& stored) {
    return stored.startsWith(kShippedPrefix);
}

// The shipped relative paths become absolute for good, with "/", so that they name the files on this
// system. They change together: a full disk is told once and leaves them all as they were, to be made
// absolute at the next listing; a row that fails on its own is told and the others go on.
void makeShippedPathsAbsolute(db::Database& database, const QList<platform::Value>& ids) {
    Solvanto_Source::InOneTransaction(database, [&] {
        for (const platform::Value& id : ids)
            Step([&] {
                auto row = core::OpenQuery(database, QStringLiteral("qGetOneDefaultDefaultTemplate"),
                                           {{QStringLiteral("Which"), id}});
                // A row that has vanished since the listing reads as an empty text, which fails
                // the test below, so nothing is written.
                const QString stored =
                    row->EOF_() ? QString()
                                : Solvanto_Source::TrimNull(row->Field(core::col::LocationAndName));
                if (isShippedRelative(stored)) {
                    row->Edit();
                    // Only the prefix is replaced: Templates\Letter.rtf becomes the program folder
                    // followed by Templates/Letter.rtf. AppPath is joined without a separator and
                    // so must end with one.
                    row->SetField(core::col::LocationAndName, core::AppPath + QStringLiteral("Templates/") +
                                                                  stored.mid(kShippedPrefix.size()));
                    row->Update();
                }
                row->Close();
            });
    });
}

} // namespace

// Every command takes an entry's file from the Templates folder, whatever folder its row names.
QString frmTemplateSetup::catalogueFile(ui::ListItem& entry, const QString& folder) const {
    return shell::ResolvePath(core::AppPath + folder + QLatin1Char('/') + entry.SubItems(2));
}

// The ID in the key is what cmdDefDelete_Click later uses to find the row again. Only the file's
// title goes into the list, so its folder is not visible there.
void frmTemplateSetup::addCatalogueRow(db::Recordset& row) {
    const QString key = QStringLiteral("t") + row.Field(core::col::ID).toString();
    ui::ListItem& entry = ListView1.ListItems().Add(
        key, Solvanto_Source::TrimNull(row.Field(core::col::TemplateName)), kRowImage, kRowImage);
    entry.SetSubItems(1, TemplateRules::DayRangeText(row));
    entry.SetSubItems(
        2, WINDOWS::GetFileTitleExt(Solvanto_Source::TrimNull(row.Field(core::col::LocationAndName))));
}

// The RTF files of the Templates folder that no entry names yet, in the listing's order.
void frmTemplateSetup::addLooseFiles() {
    const QString folder = shell::ResolvePath(core::AppPath + QStringLiteral("Templates"));
    const QStringList files = shell::ListFolder(folder, QStringLiteral("*.rtf"));
    ui::ListItemCollection& entries = ListView1.ListItems();
    for (const QString& file : files) {
        // A file counts as listed when a sub-item begins with its name in any case, so letter.rtf
        // is left out if Letter.rtf is there. The count is read afresh each time, so files added
        // by this loop are compared too.
        bool listed = false;
        for (int i = 1; i <= entries.Count() && !listed; ++i)
            for (int sub = 1; sub <= 2 && !listed; ++sub)
                listed = entries(i).SubItems(sub).startsWith(file, Qt::CaseInsensitive);
        if (listed)
            continue;
        Step([&] {
            ui::ListItem& entry =
                entries.Add(QStringLiteral("f") + file, file.chopped(4), kLooseFileImage, kLooseFileImage);
            // A loose file has no stored range; this text lets insertDefaultAsAction parse it like
            // a row's and store 0 and 0.
            entry.SetSubItems(1, QStringLiteral("0 - 0"));
            entry.SetSubItems(2, file);
        });
    }
}

void frmTemplateSetup::LoadDefaultTemplates() {
    ThreeD::BusyPointer();
    // If the database or the query cannot be opened, rows stays null; the list is still cleared
    // and then shows the folder's files alone.
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    Step([&] {
        database.emplace();
        rows = (*database)->OpenRecordset(QStringLiteral("qGetDefaultDefaultTemplates"));
    });
    ListView1.SetIcons(catalogueImages());
    ListView1.SetSmallIcons(catalogueImages());
    ListView1.ListItems().Clear();
    // The IDs are only collected while the rows are read; the paths are changed after that
    // recordset is closed.
    QList<platform::Value> relative;
    for (; rows && !rows->EOF_(); rows->MoveNext())
        Step([&] {
            if (isShippedRelative(Solvanto_Source::TrimNull(rows->Field(core::col::LocationAndName))))
                relative << rows->Field(core::col::ID);
            addCatalogueRow(*rows);
        });
    Step([&] {
        if (rows)
            rows->Close();
    });
    // IDs can only have been collected from an open recordset, so the database is certain to exist
    // here. The list needs no second fill, as it shows file titles and not the changed paths.
    if (!relative.isEmpty())
        makeShippedPathsAbsolute(**database, relative);
    // Has to come after the rows, because it leaves out files by comparing them with the entries
    // already listed.
    Step([this] { addLooseFiles(); });
    // The designed width of the day ranges shows neither the header nor a range such as "120+" whole; the
    // list scrolls sideways for what no longer fits.
    Step([this] { ListView1.ColumnHeaders()(QStringLiteral("DATERANGE")).WidenToContents(); });
    ThreeD::DefaultPointer();
}

// A click on the current sort column reverses its direction; another column starts ascending.
// After two clicks on column 0, a click on column 2 sorts that one ascending whatever direction
// column 0 had.
void frmTemplateSetup::ListView1_ColumnClick(ui::ColumnHeader& ColumnHeader) {
    ThreeD::BusyPointer();
    const int key = ColumnHeader.SubItemIndex();
    if (key == ListView1.SortKey() && ListView1.Sorted())
        ListView1.SetSortOrder(ListView1.SortOrder() == ui::lvwAscending ? ui::lvwDescending
                                                                         : ui::lvwAscending);
    else if (key == ListView1.SortKey())
        ListView1.SetSortOrder(ListView1.SortOrder() == ui::lvwAscending ? ui::lvwDescending
                                                                         : ui::lvwAscending);
    else {
        ListView1.SetSortOrder(ui::lvwAscending);
        ListView1.SetSortKey(key);
    }
    // Switched on last, when the key and the direction are already set.
    ListView1.SetSorted(true);
    ThreeD::DefaultPointer();
}

// Preview and delete work on a single entry, so both buttons go off with none or several selected.
// cmdDefDelete_Click tests the same state again.
void frmTemplateSetup::ListView1_ItemClick() {
    const bool one = WINDOWS::CountSelected(ListView1) == 1;
    cmdView.SetEnabled(one);
    cmdDefDelete.SetEnabled(one);
}

// The keys press the buttons instead of calling the work directly, so they share the buttons'
// path. Delete and Backspace count only without Shift, Ctrl or Alt; Return works with them too.
void frmTemplateSetup::ListView1_KeyDown(int KeyCode, int Shift) {
    if ((KeyCode == ui::vbKeyDelete || KeyCode == ui::vbKeyBack) && Shift == 0)
        cmdDefDelete.SetValue(true);
    else if (KeyCode == ui::vbKeyReturn)
        cmdView.SetValue(true);
}

void frmTemplateSetup::ListView1_MouseDown(int Button) {
    if (Button != 2 || !ListView1.SelectedItem())
        return;
    core::Frame* frame = core::TheFrame();
    if (!frame)
        return;
    ui::Menu* popup = &frame->MenuItem(core::FrameMenu::TemplatePopUp);
    const int selected = WINDOWS::CountSelected(ListView1);
    // Adding accepts several entries, the other commands exactly one: with three selected, only
    // Add stays enabled.
    for (ui::Menu* entry : popup->Entries()) {
        if (entry->Name() == QLatin1String("mnuTemplatePopUpSep2"))
            continue;
        entry->SetEnabled(entry->Name() == QLatin1String("mnuTemplatePopUpAdd") ? selected >= 1
                                                                                : selected == 1);
    }
    popup->PopupMenu(&frame->MenuItem(core::FrameMenu::TemplatePopUpAdd));
}

// A move with the left button alone drags the catalogue, showing the current entry.
void frmTemplateSetup::ListView1_MouseMove(int Button) {
    if (Button != 1 || !ListView1.SelectedItem())
        return;
    // The image shows the current entry alone, but the drop adds each selected one.
    ListView1.SetDragIcon(ListView1.SelectedItem()->CreateDragImage());
    ListView1.Drag();
}

void frmTemplateSetup::cmdView_Click() {
    ui::ListItem* entry = ListView1.SelectedItem();
    if (!entry)
        return;
    const QString path = catalogueFile(*entry, QStringLiteral("Templates"));
    Solvanto_Source::SetStatusText(QStringLiteral("Loading File, Please Wait..."));
    ThreeD::BusyPointer();
    ui::DoEvents();
    const core::EditorWindow wp = core::TheWindows().Editor();
    // Each stage of the preparation has its own Step, so a failure in one does not keep the window
    // from being shown. The file is loaded before the editor is made read-only.
    Step([&] { wp.Toc1.SetFileName(path); });
    Step([&] {
        wp.Window.SetWindowState(ui::vbMaximized);
        // Measured after maximizing, so that the scale sizes are those of the full window. The
        // editor keeps a margin of 50 at the left, top and right and 100 at the bottom.
        wp.Toc1.Move(50, 50, wp.Window.ScaleWidth() - 100, wp.Window.ScaleHeight() - (50 + 100));
    });
    Step([&] { wp.Toc2.SetVisible(false); });
    Step([&] {
        wp::TerRepaint(wp.Toc1, true);
        wp::TerSetReadOnly(wp.Toc1, true);
        wp.Toc1.SetMember9(true);
    });
    wp.Window.SetCaption(QStringLiteral("Viewing '") + entry->Text() + QLatin1Char('\''));
    // Show returns only when the modal window is closed, so the busy pointer has to end before it
    // or it would stay during the whole preview.
    ThreeD::DefaultPointer();
    Step([&] { wp.Window.Show(ui::vbModal); });
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}

// A right-button press marks the button for the word processor if something is selected; another
// press clears the mark. cmdView_MouseUp opens the file only when the mark is there and the right
// button is the one released.
void frmTemplateSetup::cmdView_MouseDown(int Button) {
    cmdView.SetTag(WINDOWS::CountSelected(ListView1) != 0 && Button == 2 ? QStringLiteral("Word")
                                                                         : QString());
}

void frmTemplateSetup::cmdView_MouseUp(int Button, int, float, float) {
    if (cmdView.Tag() == QLatin1String("Word") && Button == 2 && ListView1.SelectedItem()) {
        ThreeD::BusyPointer();
        Step([this] {
            WINDOWS::OpenInWordProcessor(
                catalogueFile(*ListView1.SelectedItem(), QStringLiteral("Templates")), this);
        });
        ThreeD::DefaultPointer();
    }
    // Cleared after each release, so that a mark does not carry over to a later one.
    cmdView.SetTag(QString());
}

void frmTemplateSetup::cmdDefDelete_Click() {
    ui::ListItem* entry = ListView1.SelectedItem();
    // Checked here as well because the Delete key also leads to this handler, whatever the state
    // of the button.
    if (!cmdDefDelete.Enabled() || !entry || WINDOWS::CountSelected(ListView1) != 1)
        return;
    ThreeD::BusyPointer();
    bool refused = false;
    Step([&] {
        const core::UserDb database;
        // When no row is found there is no question at this point, refused stays false and the
        // command goes on to the file.
        auto row = core::OpenQuery(*database, QStringLiteral("qGetOneDefaultDefaultTemplate"),
                                   {{QStringLiteral("Which"), TemplateRules::KeyID(entry->Key())}});
        if (!row->EOF_()) {
            msg::ShowMessage(QStringLiteral("Are you sure you want to delete the default template '") +
                                 entry->Text() + QStringLiteral("' from the database?"),
                             ui::vbYesNo + ui::vbQuestion);
            refused = core::MsgResult != ui::vbYes;
            if (!refused)
                row->Delete();
        }
        row->Close();
    });
    if (refused) {
        ThreeD::DefaultPointer();
        return;
    }
    Step([&] {
        WINDOWS::ShellFileOperation(this, WINDOWS::FO_DELETE,
                                    catalogueFile(*entry, QStringLiteral("templates")), QString(), QString());
    });
    // The reload reads the table and the folder again: an RTF file that is still there after its
    // row was deleted comes back as a loose file.
    LoadDefaultTemplates();
    ThreeD::DefaultPointer();
}

// Parses the range before AddNew, so an unreadable one raises without starting a row. The action
// stores the path of the catalogue's own file; the file itself is not copied.
void frmTemplateSetup::insertDefaultAsAction(db::Recordset& table, ui::ListItem& entry) {
    long from = 0, to = 0;
    if (!TemplateRules::ParseDayRange(entry.SubItems(1), from, to))
        platform::Raise(platform::err::TypeMismatch);
    table.AddNew();
    table.SetField(core::col::TemplateName, entry.Text());
    table.SetField(core::col::LocationAndName,
                   core::AppPath + QStringLiteral("Templates/") + entry.SubItems(2));
    table.SetField(core::col::DayRangeFrom, int(from));
    table.SetField(core::col::DayRangeTo, int(to));
    if (identifierGroup())
        table.SetField(core::col::Identifiers, quotedGroup());
    table.Update();
}

// Adds the selected catalogue entries as actions of the shown group.
void frmTemplateSetup::lstTemplatesView_DragDrop(ui::Control& Source, float, float) {
    // Compared by identity: a drop from a control other than the catalogue does nothing.
    if (&Source != &ListView1)
        return;
    ThreeD::BusyPointer();
    QString lastAdded;
    changeGroup([&](GroupCopy& copy) {
        ui::ListItemCollection& entries = ListView1.ListItems();
        for (int i = 1; i <= entries.Count(); ++i) {
            if (!entries(i).Selected())
                continue;
            // Each entry has its own Step, and only a successful insert updates the name. If A and
            // B are added and C fails, A and B stay and B is shown afterwards.
            if (Step([&] { insertDefaultAsAction(platform::Object(copy.table), entries(i)); }))
                lastAdded = entries(i).Text();
        }
    });
    RefreshActions(); // which shows the first entry
    if (!lastAdded.isEmpty())
        showFirstNamed(lastAdded, true);
    ThreeD::DefaultPointer();
}
