/*
 * Shows a month calendar with month and year boxes and hands the chosen date back as text. The
 * dialog's tag carries the data: it holds the starting date at first, the buttons overwrite it
 * with the answer, and Form_Unload copies it to the owner's tag. A choice in a box moves the
 * calendar, and a click on the calendar moves the boxes through SyncCombos. The owner and the tag
 * must be set before the dialog is shown, because activation reads the tag to place the calendar.
 */
#include "core/frmSelectDate.h"
#include "core/ListRecord.h"
#include "core/Placement.h"
#include "core/Registry.h"
#include "core/ThreeD.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include <QFont>
#include <QMouseEvent>

namespace {

constexpr double kInnerWidth = 4460;
constexpr double kInnerHeight = 3030;
// With today in 2000 the year box lists 1950 to 2050, 101 entries.
constexpr int kYearsEachSide = 50;

// Reads a starting date: the regional short date as typed in a date box, or the program's own
// "dd/mm/yyyy" text, day first. Raises 13 for text that is neither.
QDate dateOf(const QString& text) {
    return vb::CDate(platform::Value(text)).date();
}

QString shortDateText(const QDate& date) {
    return vb::Format(platform::Value(date), QStringLiteral("Short Date"));
}

void setBoxFont(ui::ComboBox& box) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    box.SetFont(font);
}

} // namespace

frmSelectDate::frmSelectDate()
    : ui::Form(QStringLiteral("frmSelectDate")), cmdOK(this, QStringLiteral("&OK")),
      cmdCancel(this, QStringLiteral("&Cancel")), cmdToday(this, QStringLiteral("&Today")),
      cboMonth(this, ui::vbComboDropdownList), cboYear(this, ui::vbComboDropdownList), Calendar1(this),
      chkHold(this, QStringLiteral("Hold Day")) {
    SetCaption(QStringLiteral("Select a Date..."));
    // No control box: the dialog is left only through OK, Cancel (Esc) or a double-click on a date.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Without tracking, Qt reports mouse moves only while a button is held, and mouseMoveEvent
    // would miss plain movement over the dialog.
    setMouseTracking(true);
    layOut();
    wire();
}

void frmSelectDate::layOut() {
    setFixedSize(ui::toPx(kInnerWidth), ui::toPx(kInnerHeight));
    cboMonth.Move(120, 120, 1395, 315);
    cboYear.Move(1560, 120, 1275, 315);
    setBoxFont(cboMonth);
    setBoxFont(cboYear);
    Calendar1.Move(120, 540, 2700, 2370);
    cmdOK.Move(2940, 120, 1400, 375);
    cmdCancel.Move(2940, 600, 1400, 375);
    cmdToday.Move(2940, 1080, 1400, 375);
    chkHold.Move(2940, 1620, 1335, 195);
    // Though hidden, its value is still loaded from HoldDay and saved again on unload.
    chkHold.SetVisible(false);
    chkHold.SetToolTipText(
        QStringLiteral("Check This Option If You Want The Selected Day To Be Held When You "
                       "Change Month Or Year"));
    cmdOK.SetDefault(true);
    cmdCancel.SetCancel(true);
    QWidget::setTabOrder(cmdOK.widget(), cmdCancel.widget());
    QWidget::setTabOrder(cmdCancel.widget(), cmdToday.widget());
    QWidget::setTabOrder(cmdToday.widget(), cboMonth.widget());
    QWidget::setTabOrder(cboMonth.widget(), cboYear.widget());
    QWidget::setTabOrder(cboYear.widget(), Calendar1.widget());
}

void frmSelectDate::wire() {
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdToday.Click = [this] { cmdToday_Click(); };
    cboMonth.Click = [this] { cboMonth_Click(); };
    cboYear.Click = [this] { cboYear_Click(); };
    // Dropping a list down clears its bold mark until the next SyncCombos decides it again.
    cboMonth.DropDown = [this] { cboMonth.SetFontBold(false); };
    cboYear.DropDown = [this] { cboYear.SetFontBold(false); };
    Calendar1.DateClick = [this](const QDate&) { Calendar1_DateClick(); };
    Calendar1.DateDblClick = [this](const QDate&) { cmdOK_Click(); };
    Calendar1.LostFocus = [] { ui::DoEvents(); };
}

// The modal Show returns once the dialog has closed; by then Form_Unload has replaced the owner's
// tag with the answer, so whatever the owner kept there is lost.
QString frmSelectDate::Ask(ui::Form& owner, const QString& startDate) {
    frmSelectDate& dialog = ui::Get<frmSelectDate>();
    dialog.SetOwner(owner);
    dialog.SetTag(startDate);
    dialog.Show(ui::vbModal);
    return owner.Tag();
}

void frmSelectDate::SetOwner(ui::Form& owner) {
    owner_ = &owner;
    platform::TrySilently([this] { centreOnOwner(); });
}

// Works in global coordinates and with the frame's size, title bar included: an owner centred at
// (500, 400) puts a 400 by 300 dialog at (300, 250).
void frmSelectDate::centreOnOwner() {
    QWidget* outer = owner_->Outer();
    const QPoint centre = outer->mapToGlobal(outer->rect().center());
    move(centre - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

// The calendar shows today until the opening step sets it, so that an unreadable starting text leaves
// a sensible date.
void frmSelectDate::Form_Load() {
    platform::Step([this] {
        chkHold.SetValue(vb::CInt(Registry::GetSetting(QStringLiteral("HoldDay"), QStringLiteral("1"))));
    });
    Calendar1.SetValue(vb::Today());
    FillMonthYear();
}

void frmSelectDate::FillMonthYear() {
    cboMonth.Clear();
    for (int n = 1; n <= 12; ++n) {
        // Only the month's name is used, so the year and day are arbitrary. The item data holds 1
        // to 12 while the list index runs from 0 to 11.
        cboMonth.AddItem(vb::Format(platform::Value(QDate(2000, n, 1)), QStringLiteral("mmm")));
        cboMonth.SetItemData(cboMonth.NewIndex(), n);
    }
    cboYear.Clear();
    const int year = vb::Today().year();
    for (int y = year - kYearsEachSide; y <= year + kYearsEachSide; ++y) {
        cboYear.AddItem(QString::number(y));
        cboYear.SetItemData(cboYear.NewIndex(), y);
    }
}

void frmSelectDate::Form_Activate() {
    openOnStartDate();
}

// Each part is a step of its own: when the starting text cannot be read, the calendar keeps its
// date and the boxes still follow it.
void frmSelectDate::openOnStartDate() {
    if (Tag().isEmpty()) {
        cmdToday_Click();
    } else {
        platform::Step([this] { Calendar1.SetValue(dateOf(Tag())); });
        platform::Step([this] { cboMonth.SetListIndex(Calendar1.Month() - 1); });
        platform::Step([this] { selectYearOfCalendar(); });
    }
    ThreeD::DefaultPointer();
}

// Found by item data because a year's position in the list depends on today's year.
void frmSelectDate::selectYearOfCalendar() {
    cboYear.SetListIndex(Solvanto_Source::FindItemData(cboYear, platform::Value(Calendar1.Year())));
}

void frmSelectDate::SyncCombos() {
    platform::Step([this] { cboMonth.SetListIndex(Calendar1.Month() - 1); });
    platform::Step([this] { selectYearOfCalendar(); });
    // An empty tag takes the calendar's date, so that the comparison below has a starting date to
    // read.
    if (Tag().isEmpty())
        SetTag(calendarText());
    platform::Step([this] {
        const QDate start = dateOf(Tag());
        // Month and year are marked independently: from a start in March 2000, a calendar at March
        // 2001 gives a bold month and a plain year.
        cboMonth.SetFontBold(start.month() == Calendar1.Month());
        cboYear.SetFontBold(start.year() == Calendar1.Year());
    });
}

QString frmSelectDate::calendarText() const {
    return shortDateText(Calendar1.Value());
}

void frmSelectDate::cboMonth_Click() {
    // The index is -1 while nothing is selected, and there is then no item data to read.
    if (cboMonth.ListIndex() >= 0)
        Calendar1.SetMonth(cboMonth.ItemData(cboMonth.ListIndex()));
}

void frmSelectDate::cboYear_Click() {
    if (cboYear.ListIndex() >= 0)
        Calendar1.SetYear(int(vb::Val(cboYear.Text())));
}

// The focus goes to OK so that Enter accepts the date just clicked.
void frmSelectDate::Calendar1_DateClick() {
    SyncCombos();
    cmdOK.SetFocus();
}

// Also the opening path for an empty starting date, as openOnStartDate calls it.
void frmSelectDate::cmdToday_Click() {
    Calendar1.SetValue(vb::Today());
    Calendar1_DateClick();
    if (Tag().isEmpty())
        SetTag(calendarText());
}

void frmSelectDate::cmdOK_Click() {
    // Must come before Unload, since Form_Unload passes on whatever the tag holds, which until now
    // is the starting date.
    SetTag(calendarText());
    Unload();
}

void frmSelectDate::cmdCancel_Click() {
    SetTag(QString());
    Unload();
}

// Closed some other way than its buttons (the window manager, the end of the program): as Cancel, so
// that the starting date is never handed back as a choice.
void frmSelectDate::Form_QueryUnload(int& cancel, int mode) {
    (void)cancel;
    // The buttons unload from code after setting the tag, so their answer is kept.
    if (mode != ui::vbFormCode)
        SetTag(QString());
}

void frmSelectDate::Form_Unload(int& cancel) {
    (void)cancel;
    // Saving the setting is a separate step, so that its failure does not keep the answer from the
    // owner.
    platform::Step([this] {
        Registry::SaveSetting(QStringLiteral("HoldDay"),
                              chkHold.Value() == ui::vbChecked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    Solvanto_Source::HideForm(*this);
    // The QPointer turns null when the owner is destroyed first, and the answer is then dropped.
    if (owner_)
        owner_->SetTag(Tag());
}

void frmSelectDate::mouseMoveEvent(QMouseEvent* e) {
    ui::Form::mouseMoveEvent(e);
    ui::Guard([this] {
        // While either box has no selection, a mouse move runs the opening step again; once both
        // have one, it changes nothing.
        if (cboMonth.ListIndex() < 0 || cboYear.ListIndex() < 0)
            openOnStartDate();
    });
}
