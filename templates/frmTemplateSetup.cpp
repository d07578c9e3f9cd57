/*
 * Lists the actions of the group chosen in the combo box and shows the selected one in the editors
 * for its name, day range and file. Choosing a group runs RefreshActions, which refills the list
 * from the database and hands the selected item to ShowSelectedAction. That fills the editors when
 * exactly one action is selected and blanks them otherwise. Since filling the editors sets off
 * their own change handlers, mLoading marks the time in which those must not write back to the
 * list. The enabled state of cmdSave doubles as the sign that the editors hold a usable action.
 * Database work and other steps that can fail run inside Step, so that the code after them still
 * runs.
 */
#include "templates/frmTemplateSetup.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListHelpers.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/TemplateRules.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "templates/frmIDTemplates.h"
#include <QFrame>
#include <QMenuBar>
#include <optional>

using platform::Step;

namespace {

// Indexed by the TemplateRules group constants; Form_Load stores these values as the item data of
// the General and All entries.
constexpr int kGroupData[] = {-1, -2};

// An etched line across the day-range frame, between the two sliders.
void etchedLine(QWidget* parent, double top) {
    // The parent widget owns the line and deletes it with itself, so no pointer to it is kept.
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(ui::toPx(60), ui::toPx(top), ui::toPx(3490), 2);
}

} // namespace

// The sliders, day boxes and default-template controls are built inside the containers of Frame1
// and Frame2, so both frames must be declared before them in the class: members are initialised in
// the order of declaration. layOut runs before wire, so the starting texts and slider ranges are
// set while no handler is attached.
frmTemplateSetup::frmTemplateSetup()
    : Form(QStringLiteral("frmTemplateSetup")), Label2(this, QStringLiteral("Existing Actions")),
      lstTemplatesView(this), cboIdentifiers(this, ui::vbComboDropdownList),
      cmdChange(this, QStringLiteral("&Modify")), cmdNew(this, QStringLiteral("&New")),
      cmdSave(this, QStringLiteral("&Save")), cmdEdit(this, QStringLiteral("&Edit")),
      cmdDelete(this, QStringLiteral("&Delete")), cmdCancel(this, QStringLiteral("&Close")),
      Label3(this, QStringLiteral("Action Name")), txtTemplateName(this),
      Frame1(this, QStringLiteral("Action Day Ranges")), SliderDayFrom(Frame1.container()),
      txtDayFrom(Frame1.container()), SliderDayTo(Frame1.container()), txtDayTo(Frame1.container()),
      Label4(this, QStringLiteral("Currently Using Action File")), txtFilename(this),
      cmdBrowse(this, QStringLiteral("...")), Frame2(this, QStringLiteral("Default Templates")),
      ListView1(Frame2.container()), cmdView(Frame2.container(), QStringLiteral("&View")),
      cmdDefDelete(Frame2.container(), QStringLiteral("&Delete")),
      Label1_0_(Frame1.container(), QStringLiteral("Day Begin ")),
      Label1_1_(Frame1.container(), QStringLiteral("Day End ")),
      lblNumber0_(Frame1.container(), QStringLiteral("0")),
      lblNumber1_(Frame1.container(), QStringLiteral("0")),
      lblNumber2_(Frame1.container(), QStringLiteral("199+")),
      lblNumber3_(Frame1.container(), QStringLiteral("198")) {
    SetCaption(QStringLiteral("Template Setup"));
    SetFixedDialog();
    layOut();
    wire();
}

ui::Label& frmTemplateSetup::lblNumber(int i) {
    // The array order ties the index to the label: 0 and 3 stand under the day-begin slider, 1 and
    // 2 under the day-end slider. The index must be 0 to 3; the assert checks this only in builds
    // without NDEBUG.
    ui::Label* labels[] = {&lblNumber0_, &lblNumber1_, &lblNumber2_, &lblNumber3_};
    assert(i >= 0 && i < 4);
    return *labels[i];
}

// Positions are in twips. Those of controls inside Frame1 and Frame2 count from the frame's
// container, not from the window, so moving a frame takes its controls along.
void frmTemplateSetup::layOut() {
    setFixedSize(ui::toPx(9435), ui::toPx(4170));
    Label2.Move(180, 120);
    lstTemplatesView.Move(60, 360, 1995, 3255);
    cboIdentifiers.Move(60, 3750, 1995, 315);
    cmdChange.Move(2160, 3740, 1000, 375);
    cmdChange.SetVisible(false);
    cmdChange.SetToolTipText(QStringLiteral("Modify The Templates To Assign To Which Identifiers"));
    cmdNew.Move(3360, 3740, 1000, 375);
    cmdSave.Move(4620, 3740, 1000, 375);
    cmdEdit.Move(5880, 3740, 1000, 375);
    cmdDelete.Move(7130, 3740, 1000, 375);
    cmdCancel.Move(8350, 3720, 1000, 375);
    cmdSave.SetDefault(true);
    cmdCancel.SetCancel(true);
    Label3.Move(2220, 120);
    txtTemplateName.Move(2160, 360, 3615, 315);
    Frame1.Move(2160, 780, 3615, 2235);
    Label1_0_.Move(300, 240);
    SliderDayFrom.Move(60, 480, 2715, 495);
    txtDayFrom.Move(2880, 540, 615, 315);
    lblNumber0_.Move(210, 960);
    lblNumber3_.Move(2460, 960);
    etchedLine(Frame1.container(), 1200);
    Label1_1_.Move(300, 1275);
    SliderDayTo.Move(60, 1500, 2715, 495);
    txtDayTo.Move(2880, 1620, 615, 315);
    lblNumber1_.Move(210, 1980);
    lblNumber2_.Move(2400, 1980);
    for (ui::Label* label : {&lblNumber0_, &lblNumber1_, &lblNumber2_, &lblNumber3_})
        label->SetAlignment(2);
    txtDayFrom.SetText(QStringLiteral("0"));
    txtDayTo.SetText(QStringLiteral("0"));
    // The design ranges, which the limits 0 and 200 give, until the limits are loaded.
    SliderDayFrom.SetMax(199);
    SliderDayFrom.SetLargeChange(5);
    SliderDayFrom.SetTickFrequency(10);
    SliderDayTo.SetMax(200);
    SliderDayTo.SetLargeChange(10);
    SliderDayTo.SetTickFrequency(10);
    Label4.Move(2220, 3060);
    txtFilename.Move(2160, 3300, 3195, 285);
    txtFilename.SetAlignment(1);
    txtFilename.SetOLEDropMode(1);
    cmdBrowse.Move(5400, 3300, 375, 285);
    cmdBrowse.SetToolTipText(QStringLiteral("Change the Template File"));
    Frame2.Move(5880, 120, 3495, 3465);
    ListView1.Move(60, 195, 3375, 2700);
    cmdView.Move(420, 3010, 1035, 315);
    cmdDefDelete.Move(2100, 3000, 1035, 315);

    // Several actions can be selected at once, which is why ShowSelectedAction counts the
    // selection before it fills the editors.
    lstTemplatesView.SetMultiSelect(true);
    lstTemplatesView.SetOLEDropMode(1);
    // The order of these columns is relied on elsewhere: the item's own text is the name, sub-item
    // 1 the day range and sub-item 2 the file. addActionItem writes them and fillEditorsFrom reads
    // them by these numbers.
    lstTemplatesView.ColumnHeaders().Add(QStringLiteral("NAME"), QStringLiteral("Name"), 1440);
    lstTemplatesView.ColumnHeaders().Add(QStringLiteral("DATE_RANGE"), QStringLiteral("Date Range"), 1440);
    lstTemplatesView.ColumnHeaders().Add(QStringLiteral("FILENAME"), QStringLiteral("Filename"), 1440);
    ListView1.SetMultiSelect(true);
    ListView1.SetLabelEdit(ui::lvwManual);
    ListView1.SetDragsItems(true); // the entries are dragged onto the actions or the file box
    ListView1.ColumnHeaders().Add(QStringLiteral("NAME"), QStringLiteral("Name"), 1440);
    ListView1.ColumnHeaders().Add(QStringLiteral("DATERANGE"), QStringLiteral("Date Ranges"), 500);
    ListView1.ColumnHeaders().Add(QStringLiteral("FILENAME"), QStringLiteral("Filename"), 1440);

    // Names for the walk over the controls that enables the editors.
    Label2.SetName(QStringLiteral("Label2"));
    Frame2.SetName(QStringLiteral("Frame2"));
}

void frmTemplateSetup::wire() {
    cboIdentifiers.Click = [this] { cboIdentifiers_Click(); };
    cboIdentifiers.GotFocus = [this] { cboIdentifiers_GotFocus(); };
    lstTemplatesView.ItemClick = [this](ui::ListItem& item) { lstTemplatesView_ItemClick(item); };
    lstTemplatesView.AfterLabelEdit = [this](int& cancel, const QString& text) {
        lstTemplatesView_AfterLabelEdit(cancel, text);
    };
    lstTemplatesView.DblClick = [this] { lstTemplatesView_DblClick(); };
    lstTemplatesView.DragDrop = [this](ui::Control& source, float x, float y) {
        lstTemplatesView_DragDrop(source, x, y);
    };
    lstTemplatesView.OLEDragDrop = [this](const QStringList& files, int, int, float, float) {
        lstTemplatesView_OLEDragDrop(files);
    };
    txtTemplateName.Change = [this] { txtTemplateName_Change(); };
    txtFilename.Change = [this] { txtFilename_Change(); };
    // The tooltip is renewed on each mouse move, so it shows the text that is in the box at that
    // moment, even where the box is too narrow for it.
    txtFilename.MouseMove = [this](int, int, float, float) {
        txtFilename.SetToolTipText(txtFilename.Text());
    };
    txtFilename.DragDrop = [this](ui::Control& source, float x, float y) {
        txtFilename_DragDrop(source, x, y);
    };
    txtFilename.OLEDragDrop = [this](const QStringList& files, int, int, float, float) {
        txtFilename_OLEDragDrop(files);
    };
    cmdChange.Click = [this] { cmdChange_Click(); };
    cmdNew.Click = [this] { cmdNew_Click(); };
    cmdSave.Click = [this] { cmdSave_Click(); };
    cmdDelete.Click = [this] { cmdDelete_Click(); };
    cmdEdit.Click = [this] { cmdEdit_Click(); };
    cmdBrowse.Click = [this] { cmdBrowse_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdView.Click = [this] { cmdView_Click(); };
    cmdView.MouseDown = [this](int button, int, float, float) { cmdView_MouseDown(button); };
    cmdView.MouseUp = [this](int button, int shift, float x, float y) {
        cmdView_MouseUp(button, shift, x, y);
    };
    cmdDefDelete.Click = [this] { cmdDefDelete_Click(); };
    ListView1.ColumnClick = [this](ui::ColumnHeader& column) { ListView1_ColumnClick(column); };
    ListView1.ItemClick = [this](ui::ListItem&) { ListView1_ItemClick(); };
    ListView1.KeyDown = [this](int& keyCode, int shift) { ListView1_KeyDown(keyCode, shift); };
    ListView1.MouseDown = [this](int button, int, float, float) { ListView1_MouseDown(button); };
    ListView1.MouseMove = [this](int button, int, float, float) { ListView1_MouseMove(button); };
    // One handler serves both events, so it runs while the slider is being dragged as well as when
    // its value changes.
    SliderDayFrom.Change = SliderDayFrom.Scroll = [this] { SliderDayFrom_Change(); };
    SliderDayTo.Change = SliderDayTo.Scroll = [this] { SliderDayTo_Change(); };
    txtDayFrom.Change = [this] { txtDayFrom_Change(); };
    txtDayTo.Change = [this] { txtDayTo_Change(); };
    txtDayFrom.GotFocus = [this] { txtDayFrom_GotFocus(); };
    txtDayTo.GotFocus = [this] { txtDayTo_GotFocus(); };
    txtDayFrom.LostFocus = [this] { txtDayFrom_LostFocus(); };
    txtDayTo.LostFocus = [this] { txtDayTo_LostFocus(); };
    wirePopupSources();
}

// The right button on the window's background, the day-range frame, its captions and sliders pops up
// the frame's menu of this window.
void frmTemplateSetup::wirePopupSources() {
    const auto popup = [this](int button, int shift, float x, float y) {
        ShowSetupPopup(button, shift, x, y);
    };
    Frame1.MouseDown = popup;
    Label1_0_.MouseDown = popup;
    Label1_1_.MouseDown = popup;
    SliderDayFrom.MouseDown = popup;
    SliderDayTo.MouseDown = popup;
}

void frmTemplateSetup::Form_MouseDown(int Button, int Shift, float X, float Y) {
    ShowSetupPopup(Button, Shift, X, Y);
}

void frmTemplateSetup::Form_Load() {
    // The name column takes the whole width of the list, which pushes the day range and the file
    // past its right edge. Their texts must still be filled in, because the editors are loaded
    // from them.
    Step([this] { lstTemplatesView.ColumnHeaders()(1).SetWidth(lstTemplatesView.Width()); });
    DoGetTheSettings();
    LoadDefaultTemplates();
    Step([this] { Solvanto_Source::LoadIdentifierList(cboIdentifiers, core::FrameProgressBar()); });
    Step([this] {
        // Both entries go in at the front, All first and General before it, so General ends at 0,
        // All at 1 and the identifiers follow. An identifier loaded at 0 is at 2 afterwards.
        // identifierGroup and the selection below depend on this order.
        cboIdentifiers.AddItem(QStringLiteral("All"), 0);
        cboIdentifiers.SetItemData(0, kGroupData[TemplateRules::AllGroup]);
        cboIdentifiers.AddItem(QStringLiteral("General"), 0);
        cboIdentifiers.SetItemData(0, kGroupData[TemplateRules::GeneralGroup]);
    });
    Step([this] { cboIdentifiers.SetListIndex(TemplateRules::GeneralGroup); });
    ThreeD::CenterOnScreen(*this);
}

QString frmTemplateSetup::quotedGroup() const {
    return TemplateRules::QuotedIdentifier(cboIdentifiers.Text());
}

bool frmTemplateSetup::identifierGroup() const {
    // False for General and All and also for -1, when nothing is chosen; true only for an entry
    // after those two.
    return cboIdentifiers.ListIndex() > TemplateRules::AllGroup;
}

void frmTemplateSetup::cboIdentifiers_Click() {
    if (cboIdentifiers.ListIndex() == -1) {
        lstTemplatesView.ListItems().Clear();
        return;
    }
    RefreshActions();
    // EnableEditors passes over this button, so its state is set here on each change of group.
    cmdChange.SetEnabled(identifierGroup());
}

void frmTemplateSetup::cboIdentifiers_GotFocus() {
    if (mLoading)
        return;
    // The check is made as the combo box gets the focus, before another group can be picked there
    // and RefreshActions clears the list.
    int cancel = 0;
    CheckUnsavedActions(false, cancel);
}

void frmTemplateSetup::addActionItem(db::Recordset& row) {
    // The key is the letter a followed by the record's ID, so ID 12 becomes a12.
    const QString key = QStringLiteral("a") + row.Field(core::col::ID).toString();
    ui::ListItem& item =
        lstTemplatesView.ListItems().Add(key, Solvanto_Source::TrimNull(row.Field(core::col::TemplateName)));
    item.SetSubItems(1, TemplateRules::DayRangeText(row));
    item.SetSubItems(2, Solvanto_Source::TrimNull(row.Field(core::col::LocationAndName)));
}

void frmTemplateSetup::RefreshActions() {
    ThreeD::BusyPointer();
    // Both are declared outside the Step because the rows are read after it. The rows are declared
    // second and so destroyed first, while their database is still open.
    std::optional<core::UserDb> database;
    std::unique_ptr<db::Recordset> rows;
    Step([&] {
        database.emplace();
        // With nothing chosen ListIndex is -1, which is raised to 0 here. That can matter for
        // callers other than cboIdentifiers_Click, which returns early on -1.
        rows = TemplateRules::ActionsOfGroup(**database, cboIdentifiers.Text(),
                                             std::max(0, cboIdentifiers.ListIndex()));
    });
    lstTemplatesView.ListItems().Clear();
    EnableEditors(true);
    // A query that failed leaves rows null and is treated like an empty group: the message appears
    // and the editors are disabled.
    if (!rows || rows->EOF_()) {
        msg::ShowMessage(QStringLiteral("No Templates Have Been Created for This Group!"));
        EnableEditors(false);
    } else {
        for (; !rows->EOF_(); rows->MoveNext())
            Step([&] { addActionItem(*rows); });
    }
    lstTemplatesView.SetSelectedItem(nullptr);
    ui::DoEvents();
    // The count is taken after DoEvents, since handlers run by it may have changed the list. Items
    // are numbered from 1. If no item is current afterwards, ShowSelectedAction gets nullptr and
    // returns without touching the editors.
    if (lstTemplatesView.ListItems().Count() > 0)
        lstTemplatesView.ListItems()(1).SetSelected(true);
    ShowSelectedAction(lstTemplatesView.SelectedItem());
    ThreeD::DefaultPointer();
    Step([&] {
        if (rows)
            rows->Close();
    });
}

void frmTemplateSetup::lstTemplatesView_ItemClick(ui::ListItem& Item) {
    ShowSelectedAction(&Item);
}

namespace {

bool inside(long day, const ui::Slider& slider) {
    return day >= slider.Min() && day <= slider.Max();
}

} // namespace

// A stored day outside the sliders is reported and shown in the boxes only: moving the sliders would
// change the action's range without a word.
void frmTemplateSetup::fillEditorsFrom(ui::ListItem& item) {
    txtTemplateName.SetText(item.Text());
    const QString file = item.SubItems(2);
    showFile(TemplateRules::IsProgramRelative(file) ? TemplateRules::ResolveTemplateFile(file) : file);
    // This comes after the name is set, because txtTemplateName_Change sets the same button by
    // whether the name is blank. ShowSelectedAction reads the button afterwards to decide whether
    // the editors are enabled.
    cmdSave.SetEnabled(true);
    const QString text = item.SubItems(1);
    long from = 0, to = 0;
    // The beginning must lie within its slider, and the end within its own unless the range is
    // open. With the day-end slider topping out at 200, an action stored as 10 to 300 fails here
    // and one from 10 with an open end passes.
    rangeShown_ = TemplateRules::ParseDayRange(text, from, to) && inside(from, SliderDayFrom) &&
                  (to == TemplateRules::OpenEndedDayRange || inside(to, SliderDayTo));
    // An open end also puts the slider at its top, so the slider alone cannot tell the two apart.
    // With a top of 200, a stored end of exactly 200 sets this flag and an open end does not.
    endBoundedAtTop_ = to == SliderDayTo.Max();
    if (!rangeShown_) {
        txtDayFrom.SetText(QString::number(from));
        txtDayTo.SetText(to == TemplateRules::OpenEndedDayRange ? QStringLiteral("+") : QString::number(to));
        // The error leaves through the Step in ShowSelectedAction. Save was enabled above, so the
        // editors stay usable, while rangeShown_, being false, keeps the two LostFocus handlers
        // from being called on these days.
        throw platform::Error(platform::err::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    }
    // The result is used without a test, so SplitDayRange must accept every text that
    // ParseDayRange accepts.
    const TemplateRules::DayRangeParts range = *TemplateRules::SplitDayRange(text);
    if (range.openEnded) {
        SliderDayFrom.SetValue(int(from));
        SliderDayTo.SetValue(SliderDayTo.Max());
    } else {
        txtDayFrom.SetText(range.from);
        txtDayTo.SetText(range.to);
    }
}

void frmTemplateSetup::blankEditors(int selected) {
    txtTemplateName.SetText(selected == 0 ? QStringLiteral("No Actions Selected!")
                                          : QStringLiteral("Multiple Actions Selected!"));
    // This must follow the name text: a notice such as "No Actions Selected!" is not blank, so
    // txtTemplateName_Change would enable Save again.
    cmdSave.SetEnabled(false);
    Step([this] { SliderDayFrom.SetValue(0); });
    Step([this] { SliderDayTo.SetValue(0); });
    txtFilename.SetText(QString());
}

// The first selected action, in list order; nullptr when none is.
ui::ListItem* frmTemplateSetup::firstSelected() const {
    const ui::ListItemCollection& items = lstTemplatesView.ListItems();
    for (int i = 1; i <= items.Count(); ++i)
        if (items(i).Selected())
            return &items(i);
    return nullptr;
}

// The one action selected. A Ctrl-click that unselects an action, or a key that moves the focus alone,
// gives an item that is not the selected one; the selected one then takes the focus, so that the editors
// show and change the action the list shows selected.
ui::ListItem& frmTemplateSetup::theSelectedAction(ui::ListItem& given) {
    if (given.Selected())
        return given;
    ui::ListItem* selected = firstSelected();
    assert(selected); // asked only while one action is selected
    lstTemplatesView.SetSelectedItem(selected);
    return *selected;
}

void frmTemplateSetup::ShowSelectedAction(ui::ListItem* Item) {
    if (!Item)
        return;
    // While this is set, txtTemplateName_Change does not copy the name box into the list. Without
    // it, the notice "Multiple Actions Selected!" would become the name of an action.
    mLoading = true;
    // Both flags are reset before each showing, because blankEditors does not set them and the
    // values of the action shown before would remain.
    rangeShown_ = true;
    endBoundedAtTop_ = false;
    const int selected = WINDOWS::CountSelected(lstTemplatesView);
    if (selected == 1)
        Step([&] { fillEditorsFrom(theSelectedAction(*Item)); });
    else
        blankEditors(selected);
    // Save is on after fillEditorsFrom has reached its name and file, and off after blankEditors,
    // so its state is passed on to the other editors.
    EnableEditors(cmdSave.Enabled());
    mLoading = false;
    // The handlers are called only after mLoading is cleared, and only for a range the sliders can
    // hold. The condition is tested again before the second call, after the first handler has run.
    if (cmdSave.Enabled() && rangeShown_)
        Step([this] { txtDayFrom_LostFocus(); });
    if (cmdSave.Enabled() && rangeShown_)
        Step([this] { txtDayTo_LostFocus(); });
}

void frmTemplateSetup::EnableEditors(bool Enabled) {
    for (ui::Control* control : ui::ControlsIn(this)) {
        // Lists and buttons are passed over here, so the lists, New, Delete and Close keep their
        // state while no action can be edited. The three buttons that belong to the editors are
        // set after the loop.
        if (dynamic_cast<ui::ListView*>(control) || dynamic_cast<ui::CommandButton*>(control))
            continue;
        // The default templates do not depend on the selected action: Frame2 is recognised by its
        // name and the controls within it by their parent widget.
        if (control->Name() == QLatin1String("Label2") || control->Name() == QLatin1String("Frame2") ||
            Frame2.container()->isAncestorOf(control->widget()))
            continue;
        control->SetEnabled(Enabled);
    }
    cmdBrowse.SetEnabled(Enabled);
    cmdEdit.SetEnabled(Enabled);
    cmdSave.SetEnabled(Enabled);
}

void frmTemplateSetup::txtTemplateName_Change() {
    cmdSave.SetEnabled(!txtTemplateName.Text().trimmed().isEmpty());
    ui::ListItemCollection& items = lstTemplatesView.ListItems();
    // Without a current item, the first selected action is taken, or else the first in the list.
    // This makes sure that the last line has an item to rename; an empty list returns before that.
    if (!lstTemplatesView.SelectedItem()) {
        ui::ListItem* first = firstSelected();
        if (!first && items.Count() == 0)
            return;
        lstTemplatesView.SetSelectedItem(first ? first : &items(1));
    }
    if (mLoading)
        return;
    // The list follows the name box as it is typed in, before anything is saved.
    lstTemplatesView.SelectedItem()->SetText(txtTemplateName.Text());
}

void frmTemplateSetup::lstTemplatesView_AfterLabelEdit(int&, const QString& NewString) {
    // A name edited in the list goes through the name box, so that txtTemplateName_Change decides
    // about Save and updates the current item, as it does for typing.
    Step([&] { txtTemplateName.SetText(NewString); });
}

void frmTemplateSetup::lstTemplatesView_DblClick() {
    // A double click goes through the Edit button rather than to its handler, and does nothing
    // without a current item.
    if (lstTemplatesView.SelectedItem())
        cmdEdit.SetValue(true);
}

void frmTemplateSetup::ShowSetupPopup(int Button, int, float, float) {
    // Button 2 is the right mouse button. Without a frame there is no menu to show, and the click
    // has no effect.
    if (Button != 2)
        return;
    if (core::Frame* frame = core::TheFrame())
        frame->MenuItem(core::FrameMenu::TemplateSetup).PopupMenu();
}

// The hidden Modify button: the identifier's templates in their own dialog.
void frmTemplateSetup::cmdChange_Click() {
    // The dialog reads the identifier from this window's combo box and is modal, so the group
    // stays the same while it is open. The actions are read again afterwards, because OK may have
    // added templates to the group or taken them out; Cancel leads to the same refresh.
    ui::Get<frmIDTemplates>().Show(ui::vbModal);
    RefreshActions();
}

// Selects the first action, in list order, with this name (without regard to case), or none.
void frmTemplateSetup::selectByName(const QString& name) {
    lstTemplatesView.SetSelectedItem(lstTemplatesView.FindItem(name));
}
