// The frame's toolbar, its enabling pass, the start window and the menu commands the frame carries out
// itself.
#include "clients/frmClient.h"
#include "core/Globals.h"
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "core/frmSplash.h"
#include "explorer/frmExplorerStyle.h"
#include "frame/MDI.h"
#include "frame/Windows.h"
#include "frame/frmMain.h"
#include "graphs/frmGraphs.h"
#include "options/frmDetails.h"
#include "platform/db/Db.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Twips.h"
#include "tracker/frmDebtors.h"
#include "tracker/frmSelectTemplates.h"
#include <QMainWindow>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <map>
#include <memory>

namespace {

using platform::Step;
using platform::TrySilently;

struct ButtonDesign {
    const char* key;
    const char* tip;
    int picture;
};

// In toolbar order.
const ButtonDesign Buttons[] = {
    {"CLOSE", "Close Active Window", 1},
    {"NEW", "New Debt / Person", 6},
    {"SAVE", "Save", 12},
    {"CUT", "Cut", 4},
    {"COPY", "Copy", 3},
    {"PASTE", "Paste", 7},
    {"DELETE", "Delete \\ Clear", 5},
    {"FIND_PERSON", "Find a Person in a Company", 2},
    {"FIND_DEBT", "Find the Largest Debt", 8},
    {"MAIN", "Main Window", 14},
    {"CLIENT", "Client Database", 11},
    {"EXPLORER", "Debt Explorer", 13},
    {"DEBTORS", "Debt Tracker", 10},
    {"GRAPHS", "Graphs", 9},
};

// The frame's pictures, numbered from 1 as the buttons name them.
// A picture: the desktop theme's name for it; its file in the Tango theme, which Debian ships and the
// program draws in where the desktop has no theme of its own, so that every picture is of one style and
// says what its command does; and, where neither is installed, the style's picture and the file that
// holds it among the toolkit's own resources.
struct ToolbarPictureDesign {
    const char* theme;
    const char* tango;
    QStyle::StandardPixmap standard;
    const char* resource;
};

const ToolbarPictureDesign Pictures[] = {
    {"window-close", "actions/process-stop", QStyle::SP_DialogCloseButton, "standardbutton-close"},
    {"edit-find", "actions/edit-find", QStyle::SP_FileDialogContentsView, "filecontents"},
    {"edit-copy", "actions/edit-copy", QStyle::SP_FileDialogDetailedView, "viewdetailed"},
    {"edit-cut", "actions/edit-cut", QStyle::SP_DialogDiscardButton, "standardbutton-delete"},
    {"edit-delete", "actions/edit-delete", QStyle::SP_TrashIcon, "trash"},
    {"document-new", "actions/document-new", QStyle::SP_FileIcon, "file"},
    {"edit-paste", "actions/edit-paste", QStyle::SP_DialogApplyButton, "standardbutton-apply"},
    {"go-top", "actions/go-top", QStyle::SP_ArrowUp, "up"},
    {"x-office-presentation", "mimetypes/x-office-presentation", QStyle::SP_ComputerIcon, "computer"},
    {"mail-send", "actions/mail-message-new", QStyle::SP_FileDialogListView, "viewlist"},
    {"x-office-address-book", "mimetypes/x-office-address-book", QStyle::SP_FileDialogInfoView, "fileinfo"},
    {"document-save", "actions/document-save", QStyle::SP_DialogSaveButton, "standardbutton-save"},
    {"system-file-manager", "apps/system-file-manager", QStyle::SP_DirOpenIcon, "diropen"},
    {"go-home", "actions/go-home", QStyle::SP_DesktopIcon, "desktop"},
    // The explorer's nodes: client chosen, client, debt, debt chosen, (unused), week group, template.
    {"avatar-default", "emblems/emblem-favorite", QStyle::SP_DialogYesButton, "standardbutton-yes"},
    {"system-users", "apps/system-users", QStyle::SP_FileLinkIcon, "filelink"},
    {"text-x-generic", "mimetypes/text-x-generic", QStyle::SP_FileIcon, "file"},
    {"document-open", "actions/document-open", QStyle::SP_DialogOpenButton, "standardbutton-open"},
    {"help-about", "apps/help-browser", QStyle::SP_DialogHelpButton, "standardbutton-help"},
    {"x-office-calendar", "mimetypes/x-office-calendar", QStyle::SP_FileDialogInfoView, "fileinfo"},
    {"x-office-document", "mimetypes/x-office-document", QStyle::SP_FileDialogNewFolder, "newdirectory"},
};

const QStringList AllButtons = [] {
    QStringList keys;
    for (const ButtonDesign& b : Buttons)
        keys << QString::fromLatin1(b.key);
    return keys;
}();

// Which buttons each active child window enables; any other child gets the last rule.
QStringList EnabledButtonsFor(const QString& child) {
    static const std::map<QString, QStringList> rules = {
        {QString(), {"GRAPHS", "MAIN", "CLIENT", "DEBTORS", "EXPLORER"}},
        {"frmDebtors", {"GRAPHS", "MAIN", "CLIENT", "CLOSE", "EXPLORER"}},
        {"frmSelectTemplates", {"GRAPHS", "MAIN", "CLIENT", "CLOSE", "EXPLORER"}},
        {"frmGraphs", {"MAIN", "CLIENT", "DEBTORS", "CLOSE", "COPY", "PASTE", "EXPLORER"}},
        {"frmMain", {"GRAPHS", "CLIENT", "DEBTORS", "CLOSE", "EXPLORER"}},
        {"frmExplorerStyle", {"GRAPHS", "MAIN", "CLIENT", "DEBTORS", "CLOSE"}},
        {"frmImport", {}},
        {"frmImportXA", {}},
    };
    if (child == QLatin1String("frmClient")) {
        QStringList all = AllButtons;
        all.removeAll(QStringLiteral("CLIENT"));
        return all;
    }
    const auto rule = rules.find(child);
    if (rule != rules.end())
        return rule->second;
    return {"GRAPHS", "MAIN", "CLIENT", "DEBTORS", "CLOSE", "EXPLORER"};
}

// Where the Tango theme keeps a picture of 16 pixels, e.g. "actions/edit-copy"; "" when it is not installed.
QString TangoPicturePath(const QString& name) {
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("icons/Tango/16x16/%1.png").arg(name));
}

// A toolbar picture read once, at the size shown: the desktop theme's when a theme of the desktop is
// in force and has it, else Tango's, else the style's own. A whole icon would read every size it comes in,
// and the fallback theme has none of these pictures; the style would look through its folders for each one
// before drawing its own, most of the toolbar's building time, so its pictures are read from their files
// where the toolkit has them.
QPixmap ToolbarPicture(const QStyle& style, const ToolbarPictureDesign& design) {
    const QString name = QString::fromLatin1(design.theme);
    if (QIcon::themeName() != QIcon::fallbackThemeName() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name).pixmap(16);
    if (const QPixmap tango(TangoPicturePath(QLatin1String(design.tango))); !tango.isNull())
        return tango;
    const QPixmap picture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-16.png")
                              .arg(QLatin1String(design.resource)));
    return !picture.isNull() ? picture : style.standardPixmap(design.standard, nullptr, nullptr);
}

} // namespace

// ---- building ----

void MDI::BuildToolbar() {
    for (const ToolbarPictureDesign& picture : Pictures)
        ImageList1.ListImages().Add(QString(), ToolbarPicture(*style(), picture));
    Toolbar1.SetImageSource([this](int index) { return ImageList1.Icon(index); });
    for (const ButtonDesign& b : Buttons)
        Toolbar1.Add(QString::fromLatin1(b.key), QString::fromLatin1(b.tip), b.picture);
    Toolbar1.ButtonClick = [this](ui::ToolbarButton& Button) { Toolbar1_ButtonClick(Button); };
    band2_ = new QToolBar(MainWindow());
    band2_->setObjectName(QStringLiteral("ProgressBand"));
    band2_->addWidget(ProgressBar1.widget());
    // A bar of its own width, not a field across the whole band that looks like an empty text box.
    ProgressBar1.widget()->setMaximumWidth(ui::toPx(3600));
    MainWindow()->addToolBar(band2_);
}

void MDI::WireMenus() {
    mnuFile.Click = [this] { mnuFileClose.SetEnabled(ActiveChild() != nullptr); };
    mnuFilePassword.Click = [this] { DoLogin(QStringLiteral("Change")); };
    mnuFileClose.Click = [this] { mnuFileClose_Click(); };
    mnuFileExit.Click = [this] { mnuFileExit_Click(); };
    mnuViewFocusStyle.Click = [this](int Index) { mnuViewFocusStyle_Click(Index); };
    mnuViewDebtClients.Click = [this] { mnuViewDebtClients_Click(); };
    mnuViewStatusBar.Click = [this] {
        ToggleCheck(mnuViewStatusBar);
        StatusBar1.SetVisible(mnuViewStatusBar.Checked());
    };
    mnuViewToolBar.Click = [this] {
        ToggleCheck(mnuViewToolBar);
        Toolbar1.SetVisible(mnuViewToolBar.Checked());
    };
    mnuOptionsMDName.Click = [] { ui::Get<frmDetails>().Show(ui::vbModal); };
    // The design's marks, kept when a stored view setting cannot be read.
    for (ui::Menu* checked : {&mnuViewStatusBar, &mnuViewToolBar, &mnuViewFocusStyle[0], &mnuOptionsAutoText})
        checked->SetChecked(true);
    mnuOptionsAutoText.Click = [this] { ToggleCheck(mnuOptionsAutoText); };
    mnuWindow.Click = [this] { mnuWindowCenter.SetEnabled(ActiveChild() != nullptr); };
    mnuWindow.SetWindowList(*this);
    mnuWindowsArrange.Click = [this](int Index) { Arrange(Index); };
    mnuWindowCenter.Click = [this] {
        if (ui::Form* child = ActiveChild())
            ThreeD::CenterInParent(*this, *child);
    };
    mnuWindowAutoCenter.Click = [this] { ToggleCheck(mnuWindowAutoCenter); };
    for (ui::Menu* clientOnly : {&mnuOptionsSep2, &mnuOptionsKillAll, &mnuOptionsKillAllDebts})
        clientOnly->SetVisible(false);
    WireCommands();
    WirePopups();
}

void MDI::ToggleCheck(ui::Menu& entry) {
    entry.SetChecked(!entry.Checked());
}

// ---- menu commands ----

void MDI::mnuFileClose_Click() {
    if (ui::Form* child = ActiveChild())
        child->Unload();
}

// Closing the frame asks every child first; once it has gone, the program ends without waiting.
void MDI::mnuFileExit_Click() {
    if (Unload())
        platform::EndProgram(0);
}

// ---- the enabling pass ----

void MDI::DoTheToolBar() {
    ui::ToolbarButton& findPerson = Toolbar1.Buttons(QStringLiteral("FIND_PERSON"));
    if (findPerson.Tag().isEmpty())
        CheckFindPerson(findPerson);
    ApplyButtonRule(ActiveChildName());
    if (findPerson.Enabled())
        findPerson.SetEnabled(platform::Value(findPerson.Tag()).toBool());
    FollowButtonsInMenus();
    if (ProgressBar1.widget()->parent() != band2_)
        band2_->addWidget(ProgressBar1.widget());
}

void MDI::ApplyButtonRule(const QString& activeChild) {
    const QStringList enabled = EnabledButtonsFor(activeChild);
    for (const QString& key : AllButtons)
        Toolbar1.Buttons(key).SetEnabled(enabled.contains(key));
}

void MDI::FollowButtonsInMenus() {
    const std::pair<ui::Menu*, const char*> follow[] = {
        {&mnuEditCut, "CUT"},
        {&mnuEditCopy, "COPY"},
        {&mnuEditPaste, "PASTE"},
        {&mnuEditDelete, "DELETE"},
        {&mnuFileNew, "NEW"},
        {&mnuFileSave, "SAVE"},
        {&mnuOptionsFindPerson, "FIND_PERSON"},
        {&mnuOptionsFind, "FIND_DEBT"},
    };
    for (const auto& [entry, key] : follow)
        entry->SetEnabled(Toolbar1.Buttons(QString::fromLatin1(key)).Enabled());
}

// Whether the database holds a person within a company, tested once per run. The test waits until the
// start has run: it never reports on a file the start's check will refuse, and it counts the sample
// clients that a first run adds after the tip of the day, whose dialog lets the toolbar's timer run.
void MDI::CheckFindPerson(ui::ToolbarButton& Button) {
    if (core::DatabasePath.isEmpty() || !startRun_)
        return;
    ThreeD::BusyPointer();
    Button.SetTag(QStringLiteral("False"));
    std::unique_ptr<core::UserDb> database;
    std::unique_ptr<db::Recordset> names;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    Step([&] {
        names = Solvanto_Source::Object(database)->QueryDefs(QStringLiteral("qName"))->OpenRecordset();
    });
    Step([&] {
        Button.SetTag(Solvanto_Source::Object(names).EOF_() ? QStringLiteral("False")
                                                            : QStringLiteral("True"));
    });
    ThreeD::DefaultPointer();
}

// ---- toolbar commands ----

void MDI::Toolbar1_ButtonClick(ui::ToolbarButton& Button) {
    const QString key = Button.Key();
    if (key == QLatin1String("CLOSE")) {
        if (ProgressBar1.Value() != 0)
            Button.SetEnabled(false);
        else
            mnuFileClose_Click();
        return;
    }
    if (key == QLatin1String("NEW")) {
        frmClient& client = ui::Get<frmClient>();
        (client.Option1(0).Value() ? client.cmdPaymentsNew : client.cmdNew).SetValue(true);
        return;
    }
    static const std::map<QString, void (MDI::*)()> commands = {
        {"SAVE", &MDI::mnuFileSave_Click},
        {"CUT", &MDI::mnuEditCut_Click},
        {"COPY", &MDI::mnuEditCopy_Click},
        {"PASTE", &MDI::mnuEditPaste_Click},
        {"DELETE", &MDI::mnuEditDelete_Click},
        {"FIND_PERSON", &MDI::mnuOptionsFindPerson_Click},
        {"FIND_DEBT", &MDI::mnuOptionsFindLargest_Click},
        {"MAIN", &MDI::mnuWindowMain_Click},
        {"CLIENT", &MDI::mnuWindowDatabase_Click},
        {"EXPLORER", &MDI::mnuControlExplorer_Click},
        {"DEBTORS", &MDI::mnuWindowTracker_Click},
        {"GRAPHS", &MDI::mnuWindowGraphs_Click},
    };
    const auto command = commands.find(key);
    if (command == commands.end())
        msg::ShowMessage(QStringLiteral("Unknown Button"), ui::vbOKOnly, core::AppTitle);
    else
        (this->*command->second)();
}

// ---- the start window ----

QString MDI::ShowStartWindow(bool ReturnName) {
    QString name;
    TrySilently([&] { name = Registry::GetSetting(QStringLiteral("StartWindow"), QString()); });
    if (!ReturnName)
        TrySilently([&] { OpenStartWindow(name); });
    TrySilently(Solvanto_Source::UnloadSplash);
    return ReturnName ? name : QString();
}

void MDI::OpenStartWindow(const QString& name) {
    if (const auto open = StartWindowNamed(name)) {
        ui::Form& window = open();
        if (ui::ShowLoaded(window))
            window.ZOrder();
    }
}
