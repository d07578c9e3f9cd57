#include "options/frmTour.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/Windows.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/TextBox.h"
#include <QPointer>

namespace {

using platform::Step;

const QString Para = QStringLiteral("\r\n");
const QString Gap = QStringLiteral("\r\n\r\n");

constexpr uint32_t DarkShadow = 0x80000015; // the system's 3-D dark shadow colour
constexpr uint32_t Light = 0x80000016;      // the system's 3-D light colour

// One of the windows a user may open at start-up, by its name, shown in front of the others.
void ShowInFront(const QString& name) {
    ui::Form* window = core::TheWindows().StartWindow(name);
    assert(window && "the tour shows only start windows");
    window->Show();
    window->ZOrder();
}

void UnloadIfLoaded(const QString& name) {
    if (ui::Form* window = ui::FindForm(name))
        window->Unload();
}

QString StageText(int stage) {
    switch (stage) {
    case 1:
        return QStringLiteral("This is the 'Main Window'") + Gap +
               QStringLiteral("From this window you can access all of Kavo Solvanto's Features");
    case 2:
        return QStringLiteral("This is the 'Client Database'") + Gap +
               QStringLiteral("Here is where you can enter your Debt Details such as;") + Para +
               QStringLiteral("Contact Notes") + Para + QStringLiteral("Invoice Date") + Para +
               QStringLiteral("Debt and Payment Details");
    case 3:
        return QStringLiteral(
            "In the 'Client Database' you can also set up the mailing addresses and contact "
            "numbers of your clients.");
    case 4:
        return QStringLiteral("This is the 'Debt Explorer'") + Gap +
               QStringLiteral("Here is where you can easily see simple tree diagrams of debtors and debt "
                              "information") +
               Gap + QStringLiteral("There are 4 different views to view your information in.");
    case 5:
        return QStringLiteral("This is the 'Graphs'") + Gap +
               QStringLiteral("Here is where you can get a graphical representation of your debtor position");
    case 6:
        return QStringLiteral("This is the first screen of the 'Debt Tracker'") + Gap +
               QStringLiteral("Use this screen to choose which actions you are going to merge debtor "
                              "information with ...");
    case 7:
        return QStringLiteral("This is the second screen of the 'Debt Tracker'") + Gap +
               QStringLiteral("Use this screen to decide which debtors will be included in the merge");
    case 8:
        return QStringLiteral("Now you are ready to Start using ") + core::AppTitle + Gap +
               QStringLiteral("Don't forget to look in help if you have any questions.") + Gap +
               QStringLiteral("Now Start Collecting!");
    default:
        return QString();
    }
}

} // namespace

frmTour::frmTour()
    : Form(QStringLiteral("frmTour")), Label1(this, "This is the Main Menu"), cmdCancel(this, "&Close"),
      cmdBack(this, "<< &Back"), cmdNext(this, "&Next >>") {
    SetFixedDialog();
    setWindowFlag(Qt::Tool, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The stages' texts need more room than the old window's 3465 x 1995 twips gave them.
    SetWidth(4965);
    SetHeight(3075);
    Label1.Move(60, 60, 4725, 2040);
    Label1.SetWordWrap(true);
    Label1.SetAlignment(ui::vbCenter);
    Label1.SetBackStyle(0);
    for (int i = 0; i < 2; ++i) {
        Line1[size_t(i)] = std::make_unique<ui::Label>(this);
        Line1[size_t(i)]->SetIndex(i);
        Line1[size_t(i)]->Move(60, 2160 + 15 * i, 4725, 15);
    }
    Line1[0]->SetBackColor(DarkShadow);
    Line1[1]->SetBackColor(Light);
    cmdCancel.Move(60, 2280, 1455, 345);
    cmdCancel.SetCancel(true);
    cmdBack.Move(1695, 2280, 1455, 345);
    cmdNext.Move(3330, 2280, 1455, 345);
    cmdNext.SetDefault(true);
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdBack.Click = [this] { cmdBack_Click(); };
    cmdNext.Click = [this] { cmdNext_Click(); };
}

// In front of every other window, in the top-left corner of the screen, keeping its size.
void frmTour::Form_Load() {
    SetCaption(core::AppTitle + QStringLiteral(" Tour"));
    move(0, 0);
}

void frmTour::Form_Activate() {
    if (TheStage == 0)
        cmdNext_Click();
}

// Whatever the user clicks, the tour stays in front of it.
void frmTour::Form_Deactivate() {
    QPointer<frmTour> self(this);
    ui::DoEvents();
    if (!self || !self->IsLoaded())
        return;
    raise();
    ++timesBroughtToFront_;
}

void frmTour::Form_Unload(int& /*cancel*/) {
    TheStage = 0;
}

void frmTour::cmdNext_Click() {
    GoToStage(true);
}

void frmTour::cmdBack_Click() {
    GoToStage(false);
}

void frmTour::cmdCancel_Click() {
    Unload();
}

void frmTour::enableButtons(bool enabled) {
    cmdCancel.SetEnabled(enabled);
    cmdBack.SetEnabled(enabled);
    cmdNext.SetEnabled(enabled);
}

// The button that has the focus in the tour, also while another window is active; nullptr when none has.
ui::CommandButton* frmTour::focusedButton() {
    for (ui::CommandButton* button : {&cmdCancel, &cmdBack, &cmdNext})
        if (focusWidget() == button->widget())
            return button;
    return nullptr;
}

// The stage's windows have taken the activation (a child of the frame shown in front activates the frame),
// and disabling the buttons took the focus off the one that had it. The user walks the tour: it takes the
// keys back, on the button that had them (the one a click has just pressed), or on Next where that one
// stays disabled (Back at stage 1). Enter and Space then press what a click would.
void frmTour::takeKeysBack(ui::CommandButton* focused) {
    ui::CommandButton& button = focused && focused->Enabled() ? *focused : cmdNext;
    FocusControl(*button.widget());
    ZOrder();
}

// The buttons stay disabled while the stage's windows open, so that a second click cannot start another
// change. The window may be closed while pending events run: the change then ends without touching it.
// The first stage starts with the focus on Next, the default button, whatever the window system's
// activation of the new window has focused meanwhile.
void frmTour::GoToStage(bool Forward) {
    ui::CommandButton* const focused = TheStage == 0 ? &cmdNext : focusedButton();
    enableButtons(false);
    TheStage = int16_t(TheStage + (Forward ? 1 : -1));
    Label1.SetAlignment(ui::vbCenter);
    Label1.SetCaption(QString());
    QPointer<frmTour> self(this);
    ui::DoEvents();
    if (!self || !self->IsLoaded())
        return;
    if (TheStage < 1 || TheStage > LastStage) {
        Unload();
        if (core::Frame* frame = core::TheFrame())
            Step([frame] { frame->ShowStartWindow(false); });
        return;
    }
    carryOutStage();
    if (!self || !self->IsLoaded())
        return;
    Label1.SetCaption(StageText(TheStage));
    cmdCancel.SetEnabled(true);
    cmdBack.SetEnabled(TheStage != 1);
    cmdNext.SetEnabled(true);
    takeKeysBack(focused);
}

void frmTour::carryOutStage() {
    switch (TheStage) {
    case 1:
        Step([] {
            if (core::Frame* frame = core::TheFrame())
                frame->MenuItem(core::FrameMenu::WindowMain).DoClick();
        });
        break;
    case 2:
        Step([] { ShowInFront(QStringLiteral("frmClient")); });
        break;
    case 3:
        Step([] { ShowInFront(QStringLiteral("frmClient")); });
        Step([] { core::TheWindows().ListPeopleInClientDatabase(); });
        break;
    case 4:
        Step([] { ShowInFront(QStringLiteral("frmExplorerStyle")); });
        break;
    case 5:
        Step([] { ShowInFront(QStringLiteral("frmGraphs")); });
        break;
    case 6:
        Step([] { ShowInFront(QStringLiteral("frmSelectTemplates")); });
        break;
    case 7:
        Step([] { ShowInFront(QStringLiteral("frmSelectTemplates")); });
        Step([] { core::TheWindows().ConfirmTemplateChoice(); });
        break;
    case 8:
        Step([] { UnloadIfLoaded(QStringLiteral("frmMain")); });
        Step([] { UnloadIfLoaded(QStringLiteral("frmClient")); });
        Step([] { UnloadIfLoaded(QStringLiteral("frmExplorerStyle")); });
        Step([] { UnloadIfLoaded(QStringLiteral("frmGraphs")); });
        Step([] { UnloadIfLoaded(QStringLiteral("frmDebtors")); });
        // Until the second screen takes the first with it, the first goes here.
        Step([] { UnloadIfLoaded(QStringLiteral("frmSelectTemplates")); });
        break;
    default:
        assert(false && "a stage without its windows");
    }
}
