/*
 * Runs the debt explorer window: an option button picks a view, a builder fills the tree, and the
 * chosen node decides what the list shows. Load shows the window first and then turns on the
 * stored option, whose click builds the tree; unload stores the option for the next load. Events
 * are pumped during this work, so the window can close in the middle of a build, and two flags
 * tell running code to stop. Right clicks and the picture panel work from the key of the chosen
 * item, which says whether it is a client, a debt or something else.
 */
#include "explorer/frmExplorerStyle.h"
#include "core/Frame.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/Windows.h"
#include "explorer/ExplorerKeys.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Pointer.h"
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

namespace {

using namespace ExplorerKeys;

constexpr double Margin = 50;
constexpr int PanelPicture = 11;

// Left and width are in the form's own units; there is no top because layOut() derives it from the
// window's height.
struct OptionDesign {
    const char* caption;
    double left;
    double width;
};
// Entry i describes option i, which is also view number i, so the order is fixed and there must be
// as many entries as options_ has buttons. Each button starts 45 after the end of the one before:
// 60 + 1035 + 45 = 1140.
const OptionDesign OptionDesigns[] = {
    {"&Debts", 60, 1035},
    {"&Clients to Contact", 1140, 1695},
    {"Debt Tracker (&Action)", 2880, 2115},
    {"Debt Tracker (&Time)", 5040, 2295},
};
constexpr double OptionHeight = 195;

// The view a stored setting names; anything but a whole number from 0 to 3 gives the Debts view.
int storedView() {
    bool whole = false;
    // toInt() clears whole for text that is not an integer. So " 2 " gives view 2 after trimming,
    // while "2.5" and "x" fail the conversion and "4" fails the range test, and these three give
    // 0.
    const int view =
        Registry::GetSetting(QStringLiteral("Explorer"), QStringLiteral("0")).trimmed().toInt(&whole);
    return whole && view >= 0 && view <= 3 ? view : 0;
}

} // namespace

// Only puts the controls together; the tree stays unbuilt until Form_Load() turns an option on.
frmExplorerStyle::frmExplorerStyle()
    : Form(QStringLiteral("frmExplorerStyle"), Kind::MdiChild), ClientTree(this), ListView1(this),
      StatusBar1(this), keys_(*this) {
    SetCaption(QStringLiteral("Debt Explorer"));
    for (size_t i = 0; i < options_.size(); ++i) {
        const OptionDesign& d = OptionDesigns[i];
        options_[i] = std::make_unique<ui::OptionButton>(this, QString::fromLatin1(d.caption));
        // The buttons share one name and are told apart by their index alone.
        options_[i]->SetName(QStringLiteral("Option1"));
        options_[i]->SetIndex(int(i));
        options_[i]->Move(d.left, 0, d.width, OptionHeight);
    }
    // The order of adding gives the panel numbers, counted from 1: Panels(1) is TREE and Panels(3)
    // is PIC. The key "PIC" is also what StatusBar1_PanelDblClick() looks for.
    StatusBar1.Add(QStringLiteral("TREE"), ui::sbrText, QString(), 4800);
    StatusBar1.Add(QStringLiteral("LIST"), ui::sbrText, QString(), 4800);
    StatusBar1.Add(QStringLiteral("PIC"), ui::sbrText, QString(), 400);
    // One column without a header: the list shows the items' texts only.
    ListView1.ColumnHeaders().Add(QString(), QString(), 4000);
    ListView1.tree()->setHeaderHidden(true);
    wire();
    SetWidth(9000);
    SetHeight(6000);
}

void frmExplorerStyle::wire() {
    // The index is captured by value, so each button keeps its own number after the loop has
    // ended.
    for (size_t i = 0; i < options_.size(); ++i)
        options_[i]->Click = [this, i] { Option1_Click(int(i)); };
    keys_.KeyDown = [this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); };
    ClientTree.NodeClick = [this](ui::Node& node) { ClientTree_NodeClick(&node); };
    ClientTree.GotFocus = [this] { ClientTree_GotFocus(); };
    ClientTree.Click = [this] { ClientTree_Click(); };
    ClientTree.BeforeLabelEdit = [this](int& Cancel) { ClientTree_BeforeLabelEdit(Cancel); };
    ClientTree.MouseDown = [this](int Button, int Shift, float X, float Y) {
        ClientTree_MouseDown(Button, Shift, X, Y);
    };
    ListView1.ItemClick = [this](ui::ListItem& Item) { ListView1_ItemClick(Item); };
    ListView1.DblClick = [this] { ListView1_DblClick(); };
    ListView1.MouseDown = [this](int Button, int Shift, float X, float Y) {
        ListView1_MouseDown(Button, Shift, X, Y);
    };
    StatusBar1.PanelDblClick = [this](ui::StatusPanel& Panel) { StatusBar1_PanelDblClick(Panel); };
}

// Returns 0 when no button is on as well, so a caller cannot tell that state from the Debts view.
int frmExplorerStyle::ChosenView() const {
    for (size_t i = 0; i < options_.size(); ++i)
        if (options_[i]->Value())
            return int(i);
    return 0;
}

// ---- life ----

void frmExplorerStyle::Form_Load() {
    // Without a frame there are no shared pictures, and the window loads without them.
    if (core::Frame* frame = core::TheFrame()) {
        ui::ImageList& images = frame->Images();
        ClientTree.SetImageList(&images);
        ListView1.SetIcons(&images);
        ListView1.SetSmallIcons(&images);
        platform::TrySilently(
            [&] { StatusBar1.Panels(3).label()->setPixmap(images.Image(PanelPicture).Picture()); });
    }
    Show();
    // Must be true before the option is turned on below, because that starts the build and long
    // loops stop when the flag is false.
    ExplorerActive = true;
    // The build can let the user close the window. The guarded pointer turns null if this object
    // is destroyed, and it has to be tested before ExplorerActive, which is a member of that
    // object.
    QPointer<frmExplorerStyle> alive(this);
    platform::TrySilently([&] { Option1(storedView()).SetValue(true); });
    if (!alive || !ExplorerActive) // closed while its view was built
        return;
    // The stored position comes first and the layout second, so the panes are fitted to the
    // restored size.
    WINDOWS::SaveRestoreFormPosition(*this, false);
    layOut();
    ui::DoEvents();
}

void frmExplorerStyle::Form_Unload(int& /*cancel*/) {
    ThreeD::BusyPointer();
    // Both flags change before events are pumped, so a handler that runs inside DoEvents() already
    // finds closing() true.
    ExplorerUnloading = true;
    ExplorerActive = false;
    ui::DoEvents();
    // Stored as a plain digit, the form storedView() reads back at the next load.
    platform::Step([&] { Registry::SaveSetting(QStringLiteral("Explorer"), QString::number(ChosenView())); });
    WINDOWS::SaveRestoreFormPosition(*this, true);
    Solvanto_Source::HideForm(*this);
    // closing() stays true after this, since ExplorerActive remains false until the next load.
    ExplorerUnloading = false;
    ThreeD::DefaultPointer();
}

void frmExplorerStyle::Form_Activate() {
    // Sends the chosen node through its click handler again, so the panes follow it after each
    // activation.
    if (ui::Node* chosen = ClientTree.SelectedItem())
        ClientTree_NodeClick(chosen);
    if (ClientTree.Visible())
        platform::TrySilently([&] { ClientTree.SetFocus(); });
    Solvanto_Source::CenterChild(*this);
}

void frmExplorerStyle::Form_Resize() {
    layOut();
}

namespace {
// Each side of a control is set on its own, so that a window too small for the panes keeps whatever
// could not be set.
void place(ui::Control& control, double left, double top, double width, double height) {
    platform::TrySilently([&] { control.SetLeft(left); });
    platform::TrySilently([&] { control.SetTop(top); });
    platform::TrySilently([&] { control.SetWidth(width); });
    platform::TrySilently([&] { control.SetHeight(height); });
}
} // namespace

// The panes fill the window above the option buttons and the status bar; the list reaches the right
// edge.
void frmExplorerStyle::layOut() {
    // The size hint is in pixels; the factor turns it into the units the form's other measures
    // use.
    const double barHeight = StatusBar1.widget()->sizeHint().height() * 15.0;
    place(StatusBar1, 0, ScaleHeight() - barHeight, ScaleWidth(), barHeight);
    for (auto& option : options_)
        platform::TrySilently([&] { option->SetTop(ScaleHeight() - barHeight - option->Height()); });
    // With a scale height of 5600, a bar of 300 and buttons of 195, the panes get 5600 - 300 - 100
    // - 195 = 5005. They end at 5055 and the buttons start at 5105, which leaves one margin
    // between them.
    const double height = ScaleHeight() - barHeight - 2 * Margin - Option1(0).Height();
    // lround() gives a whole number, so the division drops a half: a width of 8885 gives 4442 - 50
    // = 4392.
    const double treeWidth = double(std::lround(ScaleWidth()) / 2) - Margin;
    place(ClientTree, Margin, Margin, treeWidth, height);
    // Read back from the tree instead of reusing treeWidth, so that the list starts beside the
    // tree's real edge even if a side could not be set.
    const double listLeft = ClientTree.Left() + ClientTree.Width() + Margin;
    place(ListView1, listLeft, Margin, ScaleWidth() - listLeft, height);
    // The column stays 300 narrower than the list and stops at 0 when the list itself is narrower
    // than that.
    platform::TrySilently([&] { ListView1.ColumnHeaders()(1).SetWidth(std::max(0.0, ListView1.Width() - 300)); });
}

// ---- views ----

void frmExplorerStyle::Option1_Click(int Index) {
    ui::ProgressBar* bar = core::FrameProgressBar();
    switch (Index) {
    case 0:
        // Without a frame the filter is false and clients without debts are listed too.
        Solvanto_Source::LoadExplorerTree(ClientTree,
                                          core::TheFrame() && core::TheFrame()->OnlyClientsWithDebts(), bar);
        break;
    case 1:
        LoadContactDateTree(ClientTree, bar);
        break;
    default:
        LoadTemplateTree(ClientTree, bar);
    }
}

// F5 rebuilds the view that is on, whichever control has the focus; with a shift key it does nothing.
void frmExplorerStyle::Form_KeyDown(int& KeyCode, int Shift) {
    if (KeyCode == ui::vbKeyF5 && Shift == 0)
        Option1_Click(ChosenView());
}

// ---- the tree ----

void frmExplorerStyle::ClientTree_GotFocus() {
    // Nodes are counted from 1. In an empty tree nothing can be chosen, and the click handler
    // below receives a null node.
    if (!ClientTree.SelectedItem() && ClientTree.Nodes().Count() > 0)
        ClientTree.SetSelectedItem(&ClientTree.Nodes()(1));
    ClientTree_NodeClick(ClientTree.SelectedItem());
}

void frmExplorerStyle::ClientTree_Click() {
    // Counts only when nothing is chosen; with a chosen node the panel's text is left as it is.
    // Twelve children under the first node read "12 Clients".
    if (ClientTree.SelectedItem() || ClientTree.Nodes().Count() == 0)
        return;
    platform::TrySilently([&] {
        StatusBar1.Panels(1).SetText(QString::number(ClientTree.Nodes()(1).Children()) +
                                     QStringLiteral(" Clients"));
    });
}

// The root's text stays; another node's edited text is only shown until the next build.
void frmExplorerStyle::ClientTree_BeforeLabelEdit(int& Cancel) {
    const ui::Node* chosen = ClientTree.SelectedItem();
    if (chosen && KindOf(chosen->Key()) == NodeKind::Root)
        Cancel = 1;
}

void frmExplorerStyle::ClientTree_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
    if (Button != ui::vbRightButton)
        return;
    // The menu goes by the chosen node; the pointer's position is not used.
    const ui::Node* chosen = ClientTree.SelectedItem();
    popUp(chosen ? chosen->Key() : QString());
}

void frmExplorerStyle::ListView1_MouseDown(int Button, int /*Shift*/, float /*X*/, float /*Y*/) {
    if (Button != ui::vbRightButton)
        return;
    const ui::ListItem* chosen = ListView1.SelectedItem();
    popUp(chosen ? chosen->Key() : QString());
}

// The frame's explorer menu offers the client database only for a client or a debt (a debt detail
// counts as its debt).
void frmExplorerStyle::popUp(const QString& chosenKey) {
    core::Frame* frame = core::TheFrame();
    if (!frame)
        return;
    const NodeKind kind = KindOf(chosenKey);
    const bool record = kind == NodeKind::Client || kind == NodeKind::Debt || kind == NodeKind::DebtInfo;
    platform::TrySilently([&] {
        // The entry and the separator under it are shown or hidden together, so the menu never
        // opens with a separator at its top.
        frame->MenuItem(core::FrameMenu::ExplorerPopupCD).SetVisible(record);
        frame->MenuItem(core::FrameMenu::ExplorerPopupSep1).SetVisible(record);
        frame->MenuItem(core::FrameMenu::ExplorerPopup).PopupMenu();
    });
}

// ---- the client database ----

bool frmExplorerStyle::HasFocus(Pane pane) const {
    // The focus may sit on a widget inside the pane, and isAncestorOf() is false for the widget
    // itself, so both tests are needed.
    const QWidget* focus = focusWidget();
    const QWidget* widget = pane == Pane::Tree ? ClientTree.widget() : ListView1.widget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// A list item that is not a debt detail is resolved from its own key. The tree pane and a debt
// detail are resolved from the tree's chosen node, which is either a client or handed to
// chosenDebt(). An empty debtID means the client alone.
std::optional<frmExplorerStyle::Record> frmExplorerStyle::recordOf(Pane pane) const {
    const ui::Node* node = ClientTree.SelectedItem();
    const ui::ListItem* item = ListView1.SelectedItem();
    if (pane == Pane::List && item && KindOf(item->Key()) != NodeKind::DebtInfo) {
        // A list item belongs to the tree's chosen node, whose children the list shows.
        const QString key = item->Key();
        if (KindOf(key) == NodeKind::Client)
            return Record{ClientID(key), QString()};
        // The client comes from the tree's node and the debt from the list item, so without a
        // chosen node there is no record.
        if (KindOf(key) == NodeKind::Debt && node)
            return Record{ClientID(node->Key()), DebtID(key)};
        return std::nullopt;
    }
    if (pane == Pane::List && !item)
        return std::nullopt;
    if (!node)
        return std::nullopt;
    if (KindOf(node->Key()) == NodeKind::Client)
        return Record{ClientID(node->Key()), QString()};
    return chosenDebt();
}

void frmExplorerStyle::ShowInClientDatabase(Pane pane) {
    const std::optional<Record> record = recordOf(pane);
    if (record)
        core::TheWindows().ShowContactDebt(record->clientID, record->debtID);
}

void frmExplorerStyle::StatusBar1_PanelDblClick(ui::StatusPanel& Panel) {
    if (Panel.Key() != QLatin1String("PIC"))
        return;
    // The tree is used whenever the list lacks the focus, also when an option button has it.
    platform::Step([&] { ShowInClientDatabase(HasFocus(Pane::List) ? Pane::List : Pane::Tree); });
}
