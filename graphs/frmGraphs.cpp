/*
 * Runs the chart window from its opening to its closing: fills the tab strip from the definition
 * files in the Graphs folder, restores and saves the user's choices, and slides the options panel
 * in and out. Controls reach their handlers through callbacks, and a new tab, identifier or view
 * leads to tbsOptions_Click, which rebuilds the chart and does nothing until the identifier list
 * has a selection. Loading relies on that, so its order matters: tabs, saved settings,
 * identifiers, and then the selection that starts the first build. The layout has one routine,
 * used by resizing, activation and both slides, and the flag OptionsSliding tells it who controls
 * the panel's position.
 */
#include "graphs/frmGraphs.h"
#include "core/Columns.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ListRecord.h"
#include "core/Msg.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "core/UserDatabase.h"
#include "platform/db/Db.h"
#include "platform/runtime/Error.h"
#include "platform/shell/Files.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <cassert>

using platform::Step;

namespace {

constexpr int vbRightButton = 2;
constexpr int vbCtrlMask = 2;
constexpr int vbKeyTab = 9;
// Distances here are in twips. This is how far the panel moves on each pass of the slide loops.
constexpr double slideStep = 75;
constexpr double panelMargin = 50;

struct ChartTypeEntry {
    const char* text;
    int code;
};
// The codes become the list's item data, and saved styles are looked up by them. The texts matter
// too: both line entries must go on starting with "Line", because the single-row checks recognise
// them by that word.
constexpr ChartTypeEntry types3D[] = {{"Bar (Column)", chart::VtChChartType3dBar},
                                      {"Line (Tape)", chart::VtChChartType3dLine},
                                      {"Area", chart::VtChChartType3dArea},
                                      {"Step", chart::VtChChartType3dStep}};
constexpr ChartTypeEntry types2D[] = {{"Bar / Pictograph", chart::VtChChartType2dBar},
                                      {"Line", chart::VtChChartType2dLine},
                                      {"Area", chart::VtChChartType2dArea},
                                      {"Step", chart::VtChChartType2dStep},
                                      {"Pie", chart::VtChChartType2dPie}};

// The window sees its keys before its controls: key presses anywhere in it reach this filter first.
class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* form, std::function<void(int, int)> keyDown)
        : QObject(form), form_(form), keyDown_(std::move(keyDown)) {
        // The filter sits on the application, so it sees the events of every window and has to
        // sort out its own. As a child of the form it is destroyed with it, and Qt then drops the
        // filter.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* target = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(e);
        // The event passes on untouched unless its target is the form or a widget inside it and
        // the key is Tab with Ctrl alone. Ctrl+Shift+Tab, for example, is left to the others.
        if (!target || !(target == form_ || form_->isAncestorOf(target)) || key->key() != Qt::Key_Tab ||
            key->modifiers() != Qt::ControlModifier)
            return false;
        // Qt asks with ShortcutOverride before it tries shortcuts. Accepting it makes the same key
        // arrive again as an ordinary KeyPress, and that second event does the work, so one press
        // moves one tab.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept(); // keep Ctrl+Tab from the frame's own window switching
            return true;
        }
        ui::Guard([&] { keyDown_(vbKeyTab, vbCtrlMask); });
        return true;
    }

private:
    QWidget* form_;
    std::function<void(int, int)> keyDown_;
};

// The frame's menu entry, or nullptr while no frame is there.
ui::Menu* frameMenu(core::FrameMenu which) {
    core::Frame* frame = core::TheFrame();
    return frame ? &frame->MenuItem(which) : nullptr;
}

// The two menu entries belong to the frame and outlive this window, so activation turns them on
// and both deactivation and unloading turn them off.
void enableGraphEntries(bool enabled) {
    for (core::FrameMenu which : {core::FrameMenu::OptionsShow, core::FrameMenu::OptionsHide})
        if (ui::Menu* item = frameMenu(which))
            item->SetEnabled(enabled);
}

void popUp(core::FrameMenu menu, core::FrameMenu defaultEntry) {
    ui::Menu* popup = frameMenu(menu);
    if (popup)
        popup->PopupMenu(frameMenu(defaultEntry));
}

} // namespace

// Members are built in the order the class declares them, not in the order of this list. Frame1,
// fmeChartType, Frame2 and Frame3 must therefore stay declared ahead of the controls that take
// their container().
frmGraphs::frmGraphs()
    : Form(QStringLiteral("frmGraphs"), Kind::MdiChild), tbsOptions(this), MSChart1(this),
      Frame1(this, QStringLiteral("Graph Options")),
      fmeChartType(Frame1.container(), QStringLiteral("Chart Type")),
      lstChartType(fmeChartType.container(), ui::vbListBoxStandard, true),
      chkTitle(Frame1.container(), QStringLiteral("Chart Title")), txtChartTitle(Frame1.container()),
      chkLegend(Frame1.container(), QStringLiteral("Legend")),
      Frame2(Frame1.container(), QStringLiteral("Graph Based on")),
      Frame3(Frame1.container(), QStringLiteral("Identifiers")),
      cboIdentifiers(Frame3.container(), ui::vbComboDropdownList),
      cmdSetup(Frame1.container(), QStringLiteral("&Setup")),
      cmdExit(Frame1.container(), QStringLiteral("&Close")),
      option1_0_(fmeChartType.container(), QStringLiteral("&2D")),
      option1_1_(fmeChartType.container(), QStringLiteral("&3D")),
      option2_2_(Frame2.container(), QStringLiteral("&Time")),
      option2_1_(Frame2.container(), QStringLiteral("&Actions")) {
    SetCaption(QStringLiteral("Graphs"));
    // Placing comes before wiring: it already sets the "&Time" option, and with no handler
    // attached yet that cannot start a chart build.
    placeControls();
    wireEvents();
    new KeyPreview(this, [this](int KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); });
}

void frmGraphs::placeControls() {
    SetWidth(8565);
    SetHeight(5460);
    tbsOptions.SetName(QStringLiteral("tbsOptions"));
    tbsOptions.Move(120, 120, 5880, 5205);
    MSChart1.Move(360, 540, 5595, 4635);
    // Chart and tab strip are siblings that overlap: the chart spans 360 to 5955 across, inside
    // the strip's 120 to 6000. It has to be in front to be seen.
    MSChart1.ZOrder(0);
    Frame1.SetName(QStringLiteral("Frame1"));
    Frame1.Move(6060, 330, 2415, 4935);
    fmeChartType.Move(60, 180, 2295, 1635);
    Option1(0).Move(120, 600, 555, 195);
    Option1(0).SetIndex(0);
    Option1(1).Move(120, 960, 555, 195);
    Option1(1).SetIndex(1);
    lstChartType.SetName(QStringLiteral("lstChartType"));
    lstChartType.Move(780, 250, 1395, 1230);
    chkTitle.Move(180, 1920, 1575, 195);
    txtChartTitle.Move(60, 2160, 2295, 285);
    txtChartTitle.SetVisible(false);
    chkLegend.Move(180, 2520, 1995, 195);
    Frame2.Move(60, 2820, 2295, 855);
    Option2(2).Move(120, 240, 1995, 195);
    Option2(2).SetIndex(2);
    Option2(2).SetValue(true);
    Option2(1).Move(120, 540, 1995, 195);
    Option2(1).SetIndex(1);
    Frame3.Move(60, 3730, 2295, 675);
    cboIdentifiers.SetName(QStringLiteral("cboIdentifiers"));
    cboIdentifiers.Move(120, 240, 2055, 315);
    cmdSetup.Move(180, 4520, 950, 315);
    cmdExit.Move(1260, 4520, 950, 315);
    cmdExit.SetCancel(true);
}

void frmGraphs::wireEvents() {
    tbsOptions.Click = [this] { tbsOptions_Click(); };
    cboIdentifiers.Click = [this] { cboIdentifiers_Click(); };
    // A change of dimension only refills the type list, while a change of view below needs the
    // data read again and so runs the full build.
    for (int i : {0, 1})
        Option1(i).Click = [this, i] { Option1_Click(i); };
    for (int i : {1, 2})
        Option2(i).Click = [this] { tbsOptions_Click(); };
    lstChartType.Click = [this] { lstChartType_Click(); };
    chkTitle.Click = [this] { chkTitle_Click(); };
    // Each edit goes straight to the chart, so setting the text from code changes the title as
    // well.
    txtChartTitle.Change = [this] { MSChart1.SetTitle(txtChartTitle.Text()); };
    chkLegend.Click = [this] { chkLegend_Click(); };
    cmdExit.Click = [this] { Unload(); };
    cmdSetup.Click = [this] { cmdSetup_Click(); };
    MSChart1.PointPicked = MSChart1.SeriesPicked = [this](int Series) { MSChart1_PointPicked(Series); };
    // A pick on anything but a point or series clears the tooltip, so the amount of an earlier
    // pick does not linger.
    MSChart1.ChartPicked = MSChart1.FootnotePicked = MSChart1.LegendPicked = MSChart1.PlotPicked =
        MSChart1.AxisPicked = MSChart1.AxisLabelPicked =
            MSChart1.AxisTitlePicked = [this] { MSChart1.SetToolTipText(QString()); };
    MSChart1.MouseDown = [this](int Button, int, float, float) { MSChart1_MouseDown(Button); };
    const auto panelPress = [this](int Button, int, float, float) { Frame1_MouseDown(Button); };
    for (ui::Control* control :
         std::initializer_list<ui::Control*>{&Frame1, &fmeChartType, &lstChartType, &Option1(0), &Option1(1),
                                             &chkTitle, &txtChartTitle, &chkLegend, &tbsOptions})
        control->MouseDown = panelPress;
}

void frmGraphs::Form_Load() {
    // The tabs must exist before the settings are restored, because the saved graph is found by
    // its tab's caption.
    GetTabs();
    RestoreGraphSettings();
    WINDOWS::SaveRestoreFormPosition(*this, false);
    Solvanto_Source::LoadIdentifierList(cboIdentifiers, core::FrameProgressBar());
    AddSpecialIdentifiers();
}

// "General", "All (Identifiers)" and "All (Combined)" go in at the top one after the other, and the
// top one is chosen, which builds the first chart.
void frmGraphs::AddSpecialIdentifiers() {
    const std::pair<const char*, int> specials[] = {
        {"General", -1}, {"All (Identifiers)", -3}, {"All (Combined)", -2}};
    for (const auto& [text, data] : specials) {
        // Each entry goes in at index 0 and pushes the earlier ones down, so the list starts "All
        // (Combined)", "All (Identifiers)", "General", and index 0 selects "All (Combined)". The
        // negative item data tells these three from real identifiers, whose value is 0.
        cboIdentifiers.AddItem(QString::fromLatin1(text), 0);
        cboIdentifiers.SetItemData(cboIdentifiers.NewIndex(), data);
    }
    cboIdentifiers.SetListIndex(0);
}

void frmGraphs::RestoreGraphSettings() {
    QString type;
    // Each setting has its own Step, so that one failing does not keep the others from being
    // restored.
    Step([&] { type = Registry::GetSetting(QStringLiteral("GraphType")); });
    if (!type.isEmpty()) {
        Step([&] {
            const int index = type.toInt();
            // Option1 checks its index only with an assert, so a bad value is stopped here. Text
            // that is not a number converts to 0 and selects 2D; a stored "2" raises the error.
            if (index != 0 && index != 1)
                platform::Raise(platform::err::InvalidArrayIndex);
            Option1(index).SetValue(true);
        });
        Step([&] {
            // This has to follow the choice of dimension, as the list must already hold that
            // dimension's codes for the saved one to be found.
            lstChartType.SetListIndex(Solvanto_Source::FindItemData(
                lstChartType, Registry::GetSetting(QStringLiteral("GraphStyle"))));
        });
    } else {
        Step([&] { Option1(0).SetValue(true); });
        Step([&] { lstChartType.SetListIndex(Solvanto_Source::FindItemData(lstChartType, 3)); });
    }
    Step([&] {
        const QString name = Registry::GetSetting(QStringLiteral("GraphName"));
        if (name.isEmpty())
            return;
        // GetTabs has already selected the first tab, which stays selected when no caption
        // matches, for instance because that graph is now hidden.
        for (int i = 1; i <= tbsOptions.Tabs().Count(); ++i)
            if (tbsOptions.Tabs()(i).Caption() == name) {
                tbsOptions.Tabs()(i).SetSelected(true);
                break;
            }
    });
    Step([&] {
        chkLegend.SetValue(Registry::GetSetting(QStringLiteral("Legend"), QStringLiteral("0")).toInt());
    });
}

void frmGraphs::SaveGraphSettings() {
    Step([&] { Registry::SaveSetting(QStringLiteral("GraphType"), Option1(0).Value() ? "0" : "1"); });
    Step([&] {
        const int index = lstChartType.ListIndex();
        // With nothing selected in the list, the type the chart is showing is saved instead.
        const int code = index >= 0 ? lstChartType.ItemData(index) : MSChart1.ChartType();
        Registry::SaveSetting(QStringLiteral("GraphStyle"), QString::number(code));
    });
    Step([&] {
        Registry::SaveSetting(QStringLiteral("Legend"), chkLegend.Value() == ui::vbChecked ? "1" : "0");
    });
    Step([&] {
        const ui::Tab* tab = tbsOptions.SelectedItem();
        // Without a selected tab an empty name is stored, which the restore skips.
        Registry::SaveSetting(QStringLiteral("GraphName"), tab ? tab->Caption() : QString());
    });
}

void frmGraphs::Form_Activate() {
    enableGraphEntries(true);
    // The layout runs again after centring, so that it fits whatever size the window has by then.
    layOut();
    Solvanto_Source::CenterChild(*this);
    layOut();
}

void frmGraphs::Form_Deactivate() {
    enableGraphEntries(false);
    Solvanto_Source::CenterChild(*this);
}

void frmGraphs::Form_Unload(int&) {
    // Position and settings are read from the live window and its controls, so both are saved
    // before the form is hidden.
    WINDOWS::SaveRestoreFormPosition(*this, true);
    SaveGraphSettings();
    enableGraphEntries(false);
    Solvanto_Source::HideForm(*this);
}

void frmGraphs::Form_Resize() {
    layOut();
}

void frmGraphs::layOut() {
    // The order is a chain: the panel's left edge gives the tab strip its width, and the strip
    // gives the chart its size. The clamps to 0 keep a very small window from producing negative
    // sizes.
    platform::TrySilently([&] {
        const double SW = ScaleWidth(), SH = ScaleHeight();
        // During a slide the loops own the panel's position; setting it here would snap it to its
        // resting place on each pass.
        if (!OptionsSliding)
            Frame1.SetLeft(SW - (Frame1.Width() + panelMargin));
        // A hidden panel is parked just beyond the right edge, which lets the tab strip take the
        // full width.
        if (!Frame1.Visible())
            Frame1.SetLeft(SW + 10);
        tbsOptions.SetWidth(std::max(0.0, Frame1.Left() - (tbsOptions.Left() + 100)));
        tbsOptions.SetHeight(std::max(0.0, SH - (tbsOptions.Top() + 100)));
        MSChart1.SetTop(tbsOptions.ClientTop() + 150);
        // The panel's place is kept in whole pixels: at rest is within a pixel of where it rests.
        const bool atRest =
            Frame1.Left() > SW ||
            std::abs(Frame1.Left() - (SW - (Frame1.Width() + panelMargin))) < double(ui::TwipsPerPixel);
        // At rest the chart keeps the same inset on both sides of the strip. With SW 8500 the
        // panel rests at 6035, the strip is 5815 wide and the chart 5815 - 2 * 240 = 5335, apart
        // from pixel rounding. In mid-slide the width is 8500 - (360 + 2415) = 5725 wherever the
        // panel is, so the chart is not resized at every step.
        const double width = atRest ? tbsOptions.Width() - 2 * (MSChart1.Left() - tbsOptions.Left())
                                    : SW - (MSChart1.Left() + Frame1.Width());
        MSChart1.SetWidth(std::max(0.0, width));
        MSChart1.SetHeight(std::max(0.0, tbsOptions.Height() - (tbsOptions.Top() + MSChart1.Top())));
    });
}

void frmGraphs::ShowOptions() {
    OptionsSliding = true;
    Step([&] { MSChart1.SetRepaint(false); });
    // The panel must be visible before the loop starts. While it is hidden, layOut puts it back at
    // SW + 10 on each pass, and the loop would never reach its end.
    Step([&] { Frame1.SetVisible(true); });
    Step([&] {
        // ScaleWidth is read anew on each pass, since DoEvents can let a resize through. From SW +
        // 10 to the resting place at SW - 2465 takes 2475 / 75 = 33 steps, pixel rounding aside.
        while (Frame1.Left() + Frame1.Width() + panelMargin > ScaleWidth()) {
            Frame1.SetLeft(Frame1.Left() - slideStep);
            layOut();
            ui::DoEvents();
        }
    });
    // The last step may overshoot: the panel settles where it rests and the chart fits the tabs again.
    OptionsSliding = false;
    layOut();
    Step([&] { MSChart1.SetRepaint(true); });
}

void frmGraphs::HideOptions() {
    OptionsSliding = true;
    Step([&] { MSChart1.SetRepaint(false); });
    Step([&] {
        while (Frame1.Left() < ScaleWidth()) {
            Frame1.SetLeft(Frame1.Left() + slideStep);
            layOut();
            ui::DoEvents();
        }
    });
    // The flag stays set until the panel is hidden: with it cleared, this call would pull the
    // still visible panel back to its resting place. An already hidden panel lies beyond the edge,
    // so the loop above does not run.
    layOut();
    Step([&] { Frame1.SetVisible(false); });
    Step([&] { MSChart1.SetRepaint(true); });
    OptionsSliding = false;
}

void frmGraphs::Option1_Click(int Index) {
    lstChartType.Clear();
    const auto fill = [this](const auto& entries) {
        for (const ChartTypeEntry& entry : entries) {
            lstChartType.AddItem(QString::fromLatin1(entry.text));
            // NewIndex is where the entry just added landed, so text and code stay paired whatever
            // position the list gives it.
            lstChartType.SetItemData(lstChartType.NewIndex(), entry.code);
        }
    };
    if (Index == 1)
        fill(types3D);
    else
        fill(types2D);
    lstChartType.SetListIndex(0);
    // With one row each series has a single point and a line has nothing to join, so that type is
    // withdrawn. The build calls this after it has set the row count, so the test sees the new
    // data's rows.
    if (MSChart1.RowCount() == 1) {
        const int line = lstChartType.FindString(QStringLiteral("Line"));
        if (line >= 0)
            lstChartType.RemoveItem(line);
    }
}

void frmGraphs::lstChartType_Click() {
    platform::TrySilently([&] {
        const int index = lstChartType.ListIndex();
        if (index < 0)
            return;
        // Catches the line entry if it gets selected before Option1_Click has removed it. The
        // selection moves on to the next entry and the line code is not applied.
        if (MSChart1.RowCount() == 1 && lstChartType.List(index).left(4) == QLatin1String("Line")) {
            lstChartType.SetListIndex(index + 1);
            return;
        }
        MSChart1.SetChartType(lstChartType.ItemData(index));
    });
}

void frmGraphs::chkTitle_Click() {
    if (chkTitle.Value() == ui::vbChecked) {
        // While the title is off, its text waits in the box's Tag. The build also writes its
        // default title there, so switching the title on shows the name of the graph built last.
        MSChart1.SetTitle(txtChartTitle.Tag());
        txtChartTitle.SetText(MSChart1.Title());
        txtChartTitle.SetVisible(true);
    } else {
        // The title is put away before it is cleared; the other way round an empty text would be
        // kept.
        txtChartTitle.SetTag(MSChart1.Title());
        MSChart1.SetTitle(QString());
        txtChartTitle.SetVisible(false);
    }
}

void frmGraphs::chkLegend_Click() {
    // The legend is switched first because locationVisible below is copied from the chart's
    // ShowLegend.
    Step([&] { MSChart1.SetShowLegend(chkLegend.Value() == ui::vbChecked); });
    Step([&] {
        chart::Legend& legend = MSChart1.legend();
        legend.locationType = chart::VtChLocationTypeCustom;
        legend.horizontalAlignment = 2;
        legend.orientation = 1;
        legend.verticalAlignment = 0;
        legend.locationVisible = MSChart1.ShowLegend();
    });
    if (!MSChart1.legend().locationVisible)
        return;
    Step([&] {
        // The legend grows with the number of series: 5 columns get a height of 500, 6 get 1000.
        const int height = MSChart1.ColumnCount() > 5 ? 1000 : 500;
        MSChart1.SetLegendRect(QRect(0, 0, int(MSChart1.Width()), height));
    });
}

void frmGraphs::MSChart1_PointPicked(int Series) {
    const int index = cboIdentifiers.ListIndex();
    // With "All (Identifiers)" the chart can have many rows, and the handler is told only the
    // series, so it could not tell whose amount to show. The other entries have a single row, and
    // the column alone settles the cell.
    if (index >= 0 && cboIdentifiers.ItemData(index) == -3)
        return;
    MSChart1.SetColumn(Series);
    MSChart1.SetToolTipText(MSChart1.Data());
}

void frmGraphs::Frame1_MouseDown(int Button) {
    if (Button != vbRightButton)
        return;
    // The menu's default entry is the one that applies now: hide for a visible panel, show for a
    // hidden one. Form_MouseDown comes here too, so the menu can still be reached when the panel
    // is gone.
    popUp(core::FrameMenu::GOptions,
          Frame1.Visible() ? core::FrameMenu::GOptionsHide : core::FrameMenu::GOptionsShow);
}

void frmGraphs::Form_MouseDown(int Button, int, float, float) {
    Frame1_MouseDown(Button);
}

void frmGraphs::MSChart1_MouseDown(int Button) {
    if (Button == vbRightButton)
        popUp(core::FrameMenu::ChartClick, core::FrameMenu::ChartClickCopy);
}

void frmGraphs::Form_KeyDown(int KeyCode, int Shift) {
    const int count = tbsOptions.Tabs().Count();
    if (KeyCode != vbKeyTab || Shift != vbCtrlMask || count == 0)
        return;
    const ui::Tab* tab = tbsOptions.SelectedItem();
    // Tabs count from 1 and the selection wraps: with three tabs it goes 1, 2, 3, 1. Without a
    // selected tab it starts at 1.
    const int next = tab && tab->Index() < count ? tab->Index() + 1 : 1;
    tbsOptions.Tabs()(next).SetSelected(true);
}

void frmGraphs::cmdSetup_Click() {
    ui::Get<frmGraphSetup>().Show(ui::vbModal);
    ThreeD::BusyPointer();
    // The modal dialog has closed by now. The tabs are read again however it was closed, and the
    // selection returns to the first visible graph.
    GetTabs();
    ThreeD::DefaultPointer();
}

// ---- the tabs ----

void frmGraphs::GetTabs() {
    // Also called from the middle of a build, when readDefinition has deleted an empty definition.
    // The chart is hidden meanwhile and shown again on the way out.
    ThreeD::BusyPointer();
    MSChart1.SetVisible(false);
    // A failed opening is reported, and so is the reading of the tabs' marks that then finds no database.
    std::unique_ptr<core::UserDb> database;
    Step([&] { database = std::make_unique<core::UserDb>(); });
    Step([&] { tbsOptions.Tabs().Clear(); });
    Step([&] {
        const QString folder = shell::ResolvePath(core::AppPath + QStringLiteral("Graphs"));
        // The full file name is the key, from which readDefinition makes the path; the caption
        // drops the four characters of ".gph". "Sales.gph" gives the caption "Sales", and the
        // visibility query looks for that caption.
        for (const QString& file : shell::ListFolder(folder, QStringLiteral("*.gph")))
            tbsOptions.Tabs().Add(file, file.chopped(4));
    });
    if (tbsOptions.Tabs().Count() == 0) {
        msg::ShowMessage(QStringLiteral("Unable to find any Graph Definition files!"), ui::vbCritical);
    } else {
        Step([&] {
            // Each removal starts the pass again from the first tab.
            for (int i = 1; i <= tbsOptions.Tabs().Count(); ++i) {
                auto state = platform::Object(database)->QueryDefs(QStringLiteral("qGetGraphState"));
                state->SetParameter(QStringLiteral("Which"), tbsOptions.Tabs()(i).Caption());
                auto rows = state->OpenRecordset();
                // A graph without a record counts as visible, so a newly added definition file
                // shows up without any setup.
                const bool hidden = !rows->EOF_() && !rows->Field(core::col::Visible).toBool();
                rows->Close();
                if (hidden) {
                    tbsOptions.Tabs().Remove(i);
                    // The loop's increment makes this 1 again. Simply going on would skip the tab
                    // that has just moved into the freed place.
                    i = 0;
                }
            }
        });
        Frame1.SetEnabled(true);
        if (tbsOptions.Tabs().Count() == 0) {
            msg::ShowMessage(QStringLiteral("No Graphs are Set to Visible!"), ui::vbCritical);
            // Here the panel's enabled state is only a message to enableOptions, which reads it
            // and then enables the panel again.
            Frame1.SetEnabled(false);
        } else {
            // Selecting the tab builds its chart, except while the window is loading, when no
            // identifier is chosen yet.
            Step([&] { tbsOptions.Tabs()(1).SetSelected(true); });
        }
    }
    enableOptions();
    layOut();
    MSChart1.SetVisible(true);
    ThreeD::DefaultPointer();
}

// The option controls follow the panel; the panel itself, "&Setup" and "&Close" stay usable.
void frmGraphs::enableOptions() {
    // Must be read before the last line sets it back to true. The panel cannot stay disabled,
    // because Qt disables a widget's children with it and "&Setup" and "&Close" would stop
    // responding.
    const bool enabled = Frame1.Enabled();
    for (ui::Control* control : std::initializer_list<ui::Control*>{
             &fmeChartType, &lstChartType, &chkLegend, &chkTitle, &txtChartTitle, &Frame3, &cboIdentifiers,
             &Option1(0), &Option1(1), &Option2(1), &Option2(2)})
        control->SetEnabled(enabled);
    Frame1.SetEnabled(true);
}
