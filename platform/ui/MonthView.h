#pragma once
// The month calendar: Value is the chosen date (Day, Month and Year read and set parts of it; a day the
// new month lacks becomes its last day). DateClick runs when the user clicks a date, DateDblClick when
// the user double-clicks one (or presses Enter); code setting Value runs neither.
#include "platform/ui/Control.h"
#include <QDate>

class QCalendarWidget;

namespace ui {

class MonthView : public Control {
public:
    explicit MonthView(QWidget* parent);

    QDate Value() const;
    // Raises 380 for an invalid date and 35773 for one outside MinDate..MaxDate.
    void SetValue(const QDate& date);
    int Day() const { return Value().day(); }
    void SetDay(int day);
    int Month() const { return Value().month(); }
    void SetMonth(int month);
    int Year() const { return Value().year(); }
    void SetYear(int year);
    QDate MinDate() const;
    void SetMinDate(const QDate& date);
    QDate MaxDate() const;
    void SetMaxDate(const QDate& date);

    std::function<void(const QDate& DateClicked)> DateClick;
    std::function<void(const QDate& DateDblClicked)> DateDblClick;

    QCalendarWidget* calendar() const;

private:
    void setParts(int year, int month, int day);
};

} // namespace ui
