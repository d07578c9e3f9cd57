/*
 * Gives the wizard windows their common controls, page layout and step handling. Next and Back go
 * through cmdNext_Click, which lets one step run at a time and hands the work to the derived
 * window's runStep. A page is built from ClearPage, which hides the page controls, and the placing
 * helpers, which show or move what it needs. Data1 feeds DBGrid1, whose unique column headings in
 * turn fill List1.
 */
#include "legacy_import_export/WizardBase.h"
#include "core/Frame.h"
#include "core/Globals.h"
#include "core/ThreeD.h"
#include "legacy_import_export/frmBrowseData.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

void WizardBase::cmdNext_Click(int Index) {
    if (InStep)
        return;
    // The flag must be cleared once the step is over: left set, it would make each later press a
    // no-op and Form_QueryUnload would keep refusing the close box.
    InStep = true;
    platform::Step([&] { runStep(Index); });
    InStep = false;
    // The step may have unloaded the window, so the pointer is reset only while it is still
    // loaded.
    if (IsLoaded())
        platform::TrySilently(ThreeD::DefaultPointer);
}

namespace legacy {

// Walks down from the program folder one part at a time, since on a case-sensitive file system
// "BMPS" and "bmps" differ. A part without a match is kept as written, so the caller gets a path
// that fails to load under the expected name.
QString ShippedFile(const QString& relative) {
    QString path = core::AppPath;
    const QStringList parts =
        QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        QString found = part;
        for (const QString& entry : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        path = QDir(path).filePath(found);
    }
    return path;
}

// The record source is checked as well as the error number, so the same error on a file the user
// chose is still treated as a failure.
bool IsReleaseTableLock(const platform::Error& e, const ui::DataControl& data) {
    return (e.number == platform::err::CannotOpen || e.number == 3211) &&
           data.RecordSource().compare(QStringLiteral("TEMPLATE#DAT"), Qt::CaseInsensitive) == 0;
}

} // namespace legacy

namespace {
constexpr double PictureLeft = 60;
constexpr double PictureTop = 60;
constexpr double ClientWidth = 7065;
constexpr double ClientHeight = 5385;
constexpr int ClipWaitMilliseconds = 2000;
} // namespace

WizardBase::WizardBase(const QString& name, const QString& option1, const QString& option2,
                       const QString& frame1)
    : Form(name), Image1(this), Label1(this), cmdNext0(this, "&Next >"), cmdNext1(this, "< &Back"),
      cmdCancel(this, "&Cancel"), Frame1(this, frame1), Option1(Frame1.container(), option1),
      Option2(Frame1.container(), option2), Data1(this), DBGrid1(this), List1(this, ui::vbListBoxCheckbox),
      cmdBrowseData(this, "Browse &Field Data"), cmdSelectAll(this, "Select &All"),
      cmdSelectNone(this, "Select N&one"), ActiveMovie1(this), ProgressBar1(this) {
    SetFixedDialog();
    SetGrowsTexts(false);
    resize(ui::toPx(ClientWidth), ui::toPx(ClientHeight));
    Image1.SetStretch(true);
    Image1.Move(PictureLeft, PictureTop, 2685, 4590);
    Label1.SetWordWrap(true);
    Label1.SetAutoSize(true);
    Label1.Move(PictureLeft, PictureTop, 3900, 300);
    cmdNext1.Move(3600, 4980, 1095, 375);
    cmdNext0.Move(4740, 4980, 1095, 375);
    cmdCancel.Move(5910, 4980, 1095, 375);
    cmdNext0.SetDefault(true);
    cmdCancel.SetCancel(true);
    for (int i = 0; i < 2; ++i) {
        lines_[i] = new QFrame(this);
        lines_[i]->setFrameShape(QFrame::HLine);
        lines_[i]->setFrameShadow(i == 0 ? QFrame::Sunken : QFrame::Plain);
        lines_[i]->setGeometry(ui::toPx(60), ui::toPx(i == 0 ? 4860 : 4880), ui::toPx(6960), 2);
    }
    Frame1.Move(3300, 1500, 3375, 1335);
    Option2.Move(240, 300, 3000, 300);
    Option1.Move(240, 660, 3000, 300);
    DBGrid1.Move(120, 1380, 6915, 3435);
    DBGrid1.SetDataSource(&Data1);
    List1.Move(2795, 1380, 4000, 3000);
    cmdBrowseData.Move(2795, 4440, 1515, 375);
    cmdSelectAll.Move(4380, 4440, 1215, 375);
    cmdSelectNone.Move(5640, 4440, 1215, 375);
    ActiveMovie1.Move(PictureLeft, PictureTop, 960, 960);
    ProgressBar1.Move(60, 4500, 2685, 255);
    Data1.SetVisible(false);
    Data1.SetReadOnly(true);
    Data1.SetConnect(QStringLiteral("Text;"));
    // ClearPage hides exactly these controls. A new page control belongs in this list or in the
    // derived window's HidePageControls, or it stays visible on later pages. The page text and the
    // three buttons are left out because pages keep them.
    controls_ = {&Image1, &Frame1,        &Option1,      &Option2,       &Data1,        &DBGrid1,
                 &List1,  &cmdBrowseData, &cmdSelectAll, &cmdSelectNone, &ActiveMovie1, &ProgressBar1};
    cmdNext0.Click = [this] { cmdNext_Click(0); };
    cmdNext1.Click = [this] { cmdNext_Click(1); };
    cmdSelectAll.Click = [this] { cmdSelectAll_Click(); };
    cmdSelectNone.Click = [this] { cmdSelectNone_Click(); };
    cmdBrowseData.Click = [this] { cmdBrowseData_Click(); };
    ActiveMovie1.OpenComplete = [this] { ActiveMovie1_OpenComplete(); };
    // Both events read the grid afresh, which also makes repeated headings unique again.
    Data1.Reposition = [this] { RefreshGrid(); };
    Data1.Validate = [this](int, int) { RefreshGrid(); };
    DBGrid1.HeadClick = [this](int column) { DBGrid1.SetCol(column); };
    for (ui::Control* c : controls_)
        c->SetVisible(false);
}

ui::ProgressBar& WizardBase::Progress() {
    ui::ProgressBar* bar = core::FrameProgressBar();
    return bar ? *bar : ProgressBar1;
}

// A column heading names one column: a repeated field name gets a number ("Name", "Name2").
void WizardBase::RefreshGrid() {
    DBGrid1.Refresh();
    QStringList seen;
    for (int i = 0; i < DBGrid1.ColumnCount(); ++i) {
        const QString name = DBGrid1.ColumnCaption(i);
        QString unique = name;
        // The number is raised until the name is free among the columns to the left: "Name",
        // "Name", "Name2" become "Name", "Name2", "Name22". Headings that are already unique stay
        // unchanged when this runs again.
        for (int n = 2; seen.contains(unique); ++n)
            unique = name + QString::number(n);
        if (unique != name)
            DBGrid1.SetColumnCaption(i, unique);
        seen << unique;
    }
}

void WizardBase::ClearPage() {
    Label1.SetCaption(QString());
    PlaceLabelOnPicture();
    for (ui::Control* c : controls_)
        c->SetVisible(false);
    HidePageControls();
    for (ui::CommandButton* b : {&cmdNext0, &cmdNext1, &cmdCancel})
        b->SetEnabled(true);
    Label1.SetEnabled(true);
}

void WizardBase::PlaceLabelOnPicture() {
    Label1.Move(Image1.Left(), Image1.Top(), ClientWidth - Image1.Left() - 60);
}

// For the picture, 60 + 2685 wide, and a gap of 50, the text starts at 2795 and is 7065 - 2795 -
// 60 = 4210 wide.
void WizardBase::PlaceLabelRightOf(const ui::Control& control, double gap) {
    const double left = control.Left() + control.Width() + gap;
    Label1.Move(left, PictureTop, ClientWidth - left - 60);
}

void WizardBase::SetPageText(const QStringList& lines) {
    Label1.SetCaption(lines.join(QStringLiteral("\n\r")));
}

// The picture control is shown even when loading fails, because the call stands outside the step.
void WizardBase::ShowPicture(const QString& relative) {
    platform::Step([&] { Image1.LoadFile(legacy::ShippedFile(relative)); });
    Image1.SetVisible(true);
}

// Takes its left edge from the page text, so Label1 has to be placed first. With the measures set
// in the constructor the height is 4590 - 1380 - 60 = 3150.
void WizardBase::PlaceFieldList() {
    const double left = Label1.Left();
    List1.Move(left, List1.Top(), Width() - left - 100, Image1.Height() - List1.Top() - Image1.Top());
}

void WizardBase::BindReleaseTable() {
    Data1.SetDatabaseName(core::AppPath);
    Data1.SetRecordSource(QStringLiteral("Template#Dat"));
    Data1.SetConnect(QStringLiteral("Text;"));
    try {
        Data1.Refresh();
    } catch (const platform::Error& e) {
        // A lock on the release table is tolerated and the grid is still cleared; other errors go
        // up to the step that called.
        if (!legacy::IsReleaseTableLock(e, Data1))
            throw;
    }
    DBGrid1.ClearFields();
    RefreshGrid();
}

void WizardBase::StartClip() {
    ActiveMovie1.Move(Image1.Left(), Image1.Top());
    ActiveMovie1.SetVisible(true);
    // The text moves beside the clip only in ActiveMovie1_OpenComplete, once the clip is open.
    platform::Step(
        [&] { ActiveMovie1.SetFileName(legacy::ShippedFile(QStringLiteral("bmps\\wrldCash.avi"))); });
}

// Time is measured by the wall clock and by an elapsed timer, and whichever reaches two seconds
// first ends the wait, so setting the system clock back cannot prolong it. Events run in between,
// so other handlers can be entered during the wait; InStep holds off Next and Back.
void WizardBase::WaitFor(const std::function<bool()>& done) {
    const QDateTime start = vb::Now();
    QElapsedTimer waited;
    waited.start();
    while (!done() && ActiveMovie1.ReadyState() != ui::amvUninitialized &&
           start.secsTo(vb::Now()) < ClipWaitMilliseconds / 1000 && waited.elapsed() < ClipWaitMilliseconds)
        ui::DoEvents();
}

void WizardBase::ActiveMovie1_OpenComplete() {
    ActiveMovie1.Run();
    PlaceLabelRightOf(ActiveMovie1, 50);
}

void WizardBase::cmdSelectAll_Click() {
    ThreeD::BusyPointer();
    for (int i = List1.ListCount() - 1; i >= 0; --i)
        List1.SetSelected(i, true);
    ThreeD::DefaultPointer();
}

void WizardBase::cmdSelectNone_Click() {
    ThreeD::BusyPointer();
    for (int i = List1.ListCount() - 1; i >= 0; --i)
        List1.SetSelected(i, false);
    ThreeD::DefaultPointer();
}

void WizardBase::cmdBrowseData_Click() {
    // The source must be set before Show, which as a modal call returns only when the browse
    // window is closed.
    frmBrowseData::SetSource(&List1, &DBGrid1);
    ui::Get<frmBrowseData>().Show(ui::vbModal);
}

// The item data keeps the grid column's index, so an entry leads back to its column without
// relying on its place in the list. NewIndex is used for the same reason.
void WizardBase::FillFromGridColumns() {
    List1.Clear();
    for (int i = 0; i < DBGrid1.ColumnCount(); ++i) {
        List1.AddItem(DBGrid1.ColumnCaption(i));
        List1.SetItemData(List1.NewIndex(), i);
        List1.SetSelected(List1.NewIndex(), true);
    }
    if (List1.ListCount() > 0)
        List1.SetListIndex(0);
}

// Counts ticks, not the current entry: an entry can be current without being ticked.
int WizardBase::TickedCount() const {
    int n = 0;
    for (int i = 0; i < List1.ListCount(); ++i)
        n += List1.Selected(i) ? 1 : 0;
    return n;
}
