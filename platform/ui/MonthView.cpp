/*
 * Puts a Qt calendar behind the Control interface. The widget itself keeps the chosen date and the
 * range, so the getters read them back and nothing is stored twice. A change of day, month or year
 * goes through setParts to SetValue, which checks the range before the widget gets the date. The
 * user's clicks come back through Qt signals to the two handlers.
 */
#include "platform/ui/MonthView.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlErrors.h"
#include <QCalendarWidget>
#include <QTableView>
#include <algorithm>

namespace ui {

MonthView::MonthView(QWidget* parent)
    : Control(new QCalendarWidget, parent, vbWindowText, vbWindowBackground) {
    QCalendarWidget* c = calendar();
    c->setGridVisible(false);
    c->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The old month view's narrow columns head each day with one letter; three would be cut off.
    c->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The days are drawn by a table inside the calendar, and its viewport, not the calendar,
    // receives the mouse there.
    if (auto* days = c->findChild<QTableView*>())
        watch(days->viewport());
    // clicked comes from the mouse alone; selectionChanged would also fire when SetValue selects a
    // date.
    connect(c, &QCalendarWidget::clicked, this, [this](QDate date) {
        if (DateClick)
            userEvent([&] { DateClick(date); });
    });
    connect(c, &QCalendarWidget::activated, this, [this](QDate date) {
        if (DateDblClick)
            userEvent([&] { DateDblClick(date); });
    });
}

QCalendarWidget* MonthView::calendar() const {
    return static_cast<QCalendarWidget*>(widget());
}

QDate MonthView::Value() const {
    return calendar()->selectedDate();
}

void MonthView::SetValue(const QDate& date) {
    if (!date.isValid())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    if (date < MinDate() || date > MaxDate())
        RaiseControlError(ctlerr::DateOutOfRange);
    calendar()->setSelectedDate(date);
}

void MonthView::setParts(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        RaiseControlError(ctlerr::InvalidPropertyValue);
    const QDate first(year, month, 1);
    if (!first.isValid())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    // From 31 January, SetMonth(2) gives 28 February, or 29 in a leap year; going back to January
    // then keeps that day.
    SetValue(QDate(year, month, std::min(day, first.daysInMonth())));
}

void MonthView::SetDay(int day) {
    setParts(Year(), Month(), day);
}
void MonthView::SetMonth(int month) {
    setParts(Year(), month, Day());
}
void MonthView::SetYear(int year) {
    setParts(year, Month(), Day());
}

QDate MonthView::MinDate() const {
    return calendar()->minimumDate();
}
QDate MonthView::MaxDate() const {
    return calendar()->maximumDate();
}

// To move the whole range to later dates, set the maximum first. A chosen date before the new
// minimum moves up to it, without a DateClick.
void MonthView::SetMinDate(const QDate& date) {
    if (!date.isValid() || date > MaxDate())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    calendar()->setMinimumDate(date);
}

void MonthView::SetMaxDate(const QDate& date) {
    if (!date.isValid() || date < MinDate())
        RaiseControlError(ctlerr::InvalidPropertyValue);
    calendar()->setMaximumDate(date);
}

} // namespace ui
