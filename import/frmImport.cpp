// The import window's shell: loading, the questions at start, the layout, the first activation, hiding
// and enabling the controls, help and closing.
#include "import/frmImport.h"
#include "core/Columns.h"
#include "core/Files.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/Startup.h"
#include "core/ThreeD.h"
#include "core/Windows.h"
#include "import/SampleData.h"
#include "import/frmImportOptions.h"
#include "platform/settings/Settings.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Pointer.h"
#include <QApplication>
#include <QSettings>
#include <QStyle>

using platform::Step;
using platform::TrySilently;

namespace {

// Form_Load puts this text into Label1. Its last sentence holds because the constructor ties a
// double click on that label to the help window.
const QString HelpText =
    QStringLiteral(
        "The larger area on the left hand side represents the Kavo Solvanto database. At the top Right "
        "hand side you will find the combo box marked MATCH YOUR DATABASE FIELDS. This contains the "
        "fields from your database. You need to match the two together.") +
    QStringLiteral("\r\n") +
    QStringLiteral(
        "To do this click once on a field on the left hand side and go to the MATCH YOUR DATABASE "
        "FIELDS combo box to highlight the appropriate corresponding field. When you have found it, it "
        "will place a mouse in the list box to indicate that ") +
    QStringLiteral("you have already marked this field.") + QStringLiteral("\r\n\r\n") +
    QStringLiteral("Double click for more information.");

// The mark of a matched row: the program's picture of a mouse, drawn from the style's arrow.
QPixmap MatchedMark() {
    return qApp->style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16, 16);
}

} // namespace

// Controls are built inside the container of their frame, so Frame3 must exist before lstMatch,
// and Picture1 before Image1 and F1Book1. C++ initialises members in the order the class declares
// them, not the order written here, so that declaration order has to be kept.
frmImport::frmImport()
    : ui::Form(QStringLiteral("frmImport"), Kind::MdiChild),
      Frame3(this, QStringLiteral("Solvanto's Database Fields")), lstMatch(Frame3.container()),
      Frame2(this, QStringLiteral("Your Database Fields")),
      cboView(Frame2.container(), ui::vbComboDropdownList), Picture1(Frame2.container()),
      Image1(Picture1.container()), F1Book1(Picture1.container()),
      Frame4(this, QStringLiteral("Help on What to Do?")), Label1(Frame4.container(), true),
      cboImport(this, ui::vbComboDropdownList), cmdSave(this, QStringLiteral("&Save As")),
      cmdOptions(this, QStringLiteral("&Options")), cmdStart(this, QStringLiteral("&Select File")),
      cmdGo(this, QStringLiteral("&Start")), cmdCancel(this, QStringLiteral("&Cancel")), Data1(this),
      Line1(this) {
    SetCaption(QStringLiteral("Import Wizard"));
    layOut();
    matchImages_.ListImages().Add(QString(), MatchedMark());
    lstMatch.ItemClick = [this](ui::ListItem& item) { lstMatch_ItemClick(&item); };
    cboView.Click = [this] { cboView_Click(); };
    cboImport.Click = [this] { cboImport_Click(); };
    cboImport.KeyPress = [this](int& key) { cboImport_KeyPress(key); };
    cmdSave.Click = [this] { cmdSave_Click(); };
    cmdOptions.Click = [this] { cmdOptions_Click(); };
    cmdStart.Click = [this] { cmdStart_Click(); };
    cmdStart.KeyPress = [this](int& key) { cmdStart_KeyPress(key); };
    cmdGo.Click = [this] { cmdGo_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    Picture1.Resize = [this] { Picture1_Resize(); };
    Label1.MouseMove = [this](int, int, float, float) {
        Label1.SetToolTipText(QStringLiteral("Double Click for More Help..."));
    };
    Label1.DblClick = [this] { WINDOWS::ShowHelp(this, Solvanto_Source::HelpFile, 3); };
}

// These are the starting positions. Form_Resize later reads many of them back as margins, so
// Frame3's left of 60 is also the gap between the two columns and at the right edge, whatever size
// the window takes.
void frmImport::layOut() {
    SetWidth(10800);
    SetHeight(6400);
    Frame3.Move(60, 60, 6075, 5175);
    lstMatch.Move(120, 240, 5835, 4815);
    lstMatch.SetView(ui::lvwReport);
    lstMatch.ColumnHeaders().Add(QString(), QStringLiteral("Database Field"), 1900);
    lstMatch.ColumnHeaders().Add(QString(), QStringLiteral("Your Field"), 1900);
    lstMatch.ColumnHeaders().Add(QString(), QStringLiteral("Sample Data"), 1900);
    lstMatch.SetTag(QStringLiteral("0"));
    lstMatch.SetEnabled(false); // until a source is bound
    Frame2.Move(6240, 60, 4395, 2955);
    cboView.Move(120, 240, 4155);
    cboView.SetEnabled(false);
    Picture1.Move(120, 660, 4155, 2175);
    F1Book1.Move(0, 0, 4090, 2115);
    F1Book1.SetVisible(false);
    Image1.Move(0, 0, 4095, 2120);
    Image1.SetStretch(true);
    Frame4.Move(6240, 3120, 4395, 2115);
    Label1.Move(120, 240, 4155, 1695);
    Label1.SetLocked(true);
    Label1.SetScrollBars(2);
    Label1.SetBackColor(0x8000000F);
    cboImport.Move(60, 5520, 1815);
    cboImport.SetToolTipText(QStringLiteral("Select an Import Definition to use"));
    cmdSave.Move(1920, 5520, 975, 315);
    cmdSave.SetToolTipText(QStringLiteral("Save This Import Definition As..."));
    cmdOptions.Move(4740, 5480, 1395, 375);
    cmdStart.Move(6240, 5480, 1395, 375);
    cmdGo.Move(7740, 5480, 1400, 375);
    cmdGo.SetDefault(true);
    cmdGo.SetEnabled(false);
    cmdCancel.Move(9240, 5480, 1400, 375);
    cmdCancel.SetCancel(true);
    Data1.Move(3960, 5580, 2835, 375);
    Data1.SetVisible(false);
    Data1.SetConnect(QStringLiteral("Access"));
    Line1.Move(15, 5340, 10690, 45);
    Line1.SetBorderStyle(1);
}

void frmImport::Form_Load() {
    TrySilently([] {
        if (!Registry::GetSetting(QStringLiteral("Header")).isEmpty())
            settings::DeleteValue(QStringLiteral("Kavo"), core::AppTitle, QStringLiteral("Header"));
    });
    // Set before HideControls, which returns at once while this flag is false.
    formLoaded_ = true;
    HideControls(true);
    // When this returns false the form unloads before its lists are filled. Form_Unload clears
    // formLoaded_, so a later activation does no more than lay out the window.
    if (!Solvanto_Source::OfferSampleRemovalAndBackup()) {
        Unload();
        return;
    }
    FillMatchList(lstMatch, core::table::Debts, true);
    FillMatchList(lstMatch, core::table::Contacts, false);
    LoadDefinitionList();
    lstMatch.SetIcons(&matchImages_);
    lstMatch.SetSmallIcons(&matchImages_);
    // A missing or unreadable picture leaves the sample area plain.
    TrySilently([this] { Image1.LoadFile(core::AppPath + QStringLiteral("bmps/city640X480.jpg")); });
    TrySilently([this] { SetWindowState(ui::vbMaximized); });
    Label1.SetText(HelpText);
}

// The layout is redone at every activation, but the rest runs once per load.
void frmImport::Form_Activate() {
    Form_Resize();
    ui::DoEvents();
    if (!formLoaded_ || HasBeen)
        return;
    // Set before the click below: a dialog opened from there can activate this window again when
    // it closes, and that second pass must stop at the test above.
    HasBeen = true;
    // The caption serves as the state of the button, so a change to the text given in the
    // constructor has to be made here too.
    if (cmdStart.Caption() == QLatin1String("&Select File"))
        cmdStart_Click();
    // If the click unloaded the form, formLoaded_ is false by now and this does nothing.
    HideControls(false);
    // The controls were hidden while the work area activated the window, so none took the focus then;
    // without it Esc would not reach Cancel until the user clicked into the window.
    if (IsLoaded())
        FocusFirstControl();
}

void frmImport::Form_Deactivate() {
    if (!formLoaded_)
        return;
    // Another child of the frame never stays in front of this one; a dialog it opens does.
    TrySilently([this] {
        ui::DoEvents();
        // The flag is tested again because the events just handled may have closed the form.
        if (formLoaded_ && IsLoaded() && !QApplication::activeModalWidget())
            ZOrder();
    });
}

// Frame3 is sized first and the others follow from it, each reading back what the earlier steps
// set, so the order matters. Each step has its own TrySilently, so a move that fails does not stop
// the later ones.
void frmImport::Form_Resize() {
    const int w = int(ScaleWidth());
    const int h = int(ScaleHeight());
    // Whole-number division comes first: a width of 10000 gives 3333 * 2 = 6666. A height of 6000
    // with buttons 375 high leaves the frame 5250.
    TrySilently([&] { Frame3.Move(Frame3.Left(), Frame3.Top(), (w / 3) * 2, h - 2 * cmdGo.Height()); });
    TrySilently([&] {
        lstMatch.Move(lstMatch.Left(), lstMatch.Top(), Frame3.Width() - 2 * lstMatch.Left(),
                      Frame3.Height() - 2 * lstMatch.Top());
    });
    TrySilently([&] {
        // With Frame3 at 60 and 6666 wide in a window of 10000, the left is 6786 and the width
        // 3154, which ends at 9940 and leaves the same margin of 60.
        Frame2.Move(2 * Frame3.Left() + Frame3.Width(), Frame2.Top(),
                    w - (3 * Frame3.Left() + Frame3.Width()));
    });
    TrySilently([&] { cboView.SetWidth(Frame2.Width() - 2 * cboView.Left()); });
    TrySilently([&] { Picture1.SetWidth(cboView.Width()); });
    TrySilently([&] {
        // The top stays fixed and the height makes the bottom edge level with Frame3's: 5250 -
        // 3120 + 60 = 2190, ending at 5310.
        Frame4.Move(Frame2.Left(), Frame4.Top(), Frame2.Width(),
                    Frame3.Height() - Frame4.Top() + Frame3.Top());
    });
    TrySilently([&] {
        Label1.Move(Label1.Left(), Label1.Top(), Frame4.Width() - 2 * Label1.Left(),
                    Frame4.Height() - 2 * Label1.Top());
    });
    const double lineY = 2 * Frame3.Top() + Frame3.Height();
    TrySilently([&] { Line1.Move(15, lineY, w - 30, 45); });
    TrySilently([&] {
        const int below = int(lineY + 40);
        // Right-aligned with Frame4 and centred between the line and the bottom edge. For a height
        // of 6000, lineY is 5370 and below is 5410, so the top is 5410 + 295 - 187 = 5518.
        cmdCancel.Move(Frame4.Left() + Frame4.Width() - cmdCancel.Width(),
                       below + ((h - below) / 2 - int(cmdCancel.Height()) / 2));
    });
    // Each button is placed 100 to the left of the one before it, starting from Cancel: with
    // Cancel at 8540, Start goes to 7040 and Select File to 5545.
    ui::CommandButton* right = &cmdCancel;
    for (ui::CommandButton* b : {&cmdGo, &cmdStart, &cmdOptions}) {
        TrySilently([&] { b->Move(right->Left() - (b->Width() + 100), cmdCancel.Top()); });
        right = b;
    }
    TrySilently([&] { cboImport.SetTop(cmdOptions.Top()); });
    TrySilently([&] { cmdSave.SetTop(cboImport.Top()); });
}

void frmImport::Picture1_Resize() {
    // F1Book1 goes first because the picture and the column width below are taken from its new
    // size.
    TrySilently([this] { F1Book1.Move(0, 0, Picture1.Width(), Picture1.Height()); });
    TrySilently([this] { Image1.Move(0, 0, F1Book1.Width(), F1Book1.Height()); });
    // A book narrower than 50 gets a column of width 0 rather than a negative one.
    TrySilently([this] { F1Book1.SetColWidth(1, std::max(0, int(F1Book1.Width() - 50))); });
}

void frmImport::HideControls(bool Hide) {
    if (!formLoaded_)
        return;
    for (ui::Control* c : ui::ControlsIn(this))
        TrySilently([&] { c->SetVisible(!Hide); });
    // The loop shows every control when Hide is false, so these two are hidden again whichever way
    // it was called.
    Data1.SetVisible(false);
    F1Book1.SetVisible(false);
}

// Cancel and Select File keep their state, so disabling the rest still leaves a way out and a way
// to pick a file. Passing true also enables the controls that layOut disabled, such as Start and
// the match list.
void frmImport::EnableControls(bool Enable) {
    for (ui::Control* c : ui::ControlsIn(this))
        if (c != &cmdCancel && c != &cmdStart && c != &Data1)
            TrySilently([&] { c->SetEnabled(Enable); });
}

void frmImport::cmdOptions_Click() {
    TrySilently([] { ui::Get<frmImportOptions>().Show(ui::vbModal); });
    // Runs after the modal window closes, and also when showing it failed, since the error is
    // swallowed above.
    ThreeD::DefaultPointer();
}

void frmImport::cmdCancel_Click() {
    Unload();
}

// Z, Q and W as the first three keys typed on Select File open the step-by-step wizard instead.
void frmImport::cmdStart_KeyPress(int& KeyAscii) {
    TrySilently([&] {
        // Keys pile up from the first one typed and case is ignored: z, q, w matches, but x, z, q,
        // w begins with XZQ and does not.
        keys_ += QChar(KeyAscii);
        if (keys_.left(3).toUpper() != QLatin1String("ZQW"))
            return;
        ThreeD::BusyPointer();
        core::TheWindows().ShowOldImportWizard();
        keys_.clear();
        Unload();
    });
}

void frmImport::Form_Unload(int& /*cancel*/) {
    // Cleared first, so that activation, deactivation or HideControls calls set off by the steps
    // below return early. Clearing HasBeen lets the next load run its first activation again.
    formLoaded_ = false;
    HasBeen = false;
    ThreeD::BusyPointer();
    TrySilently([] {
        if (core::Frame* frame = core::TheFrame())
            frame->ShowStartWindow(false);
    });
    TrySilently([this] { Solvanto_Source::HideForm(*this); });
    ThreeD::DefaultPointer();
    Solvanto_Source::SetStatusText(QString());
}

// One function object shared by all callers, made at the first call and returned by reference so
// that it can be assigned. It starts empty, and calling an empty std::function throws, so it must
// be tested before use.
std::function<void()>& frmImport::Pause() {
    static std::function<void()> pause;
    return pause;
}

// Shared, assignable and empty at first in the same way as Pause; a function set here supplies a
// list of names.
std::function<QStringList()>& frmImport::DataSourceNames() {
    static std::function<QStringList()> names;
    return names;
}
