/*
 * Plays the user of the modal date dialog and checks both what it shows while open and the text it
 * answers with. Tests go through `ask`, or through a script of their own when a message comes
 * first; the handler is queued before frmSelectDate::Ask and runs while the dialog is open, so it
 * has to end by closing it with OK, Cancel or a double-click. Mouse tests turn a date into a point
 * with `cellOf` and send events to the calendar's inner table. The expected values count on today
 * being 14 June 2004. Locale, registry settings and loaded forms are shared state, so the fixture
 * puts forms and locale back after each test.
 */
#include "core/Msg.h"
#include "core/Registry.h"
#include "core/frmSelectDate.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnv.h"
#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>
#include <QTest>

using testsupport::DialogScript;

namespace {

// The window that opens the dialog and receives the answer in its tag.
class frmCaller : public ui::Form {
public:
    frmCaller() : ui::Form("frmCaller") {}
};

class SelectDate : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        msg::Install();
    }
    // The region test ends with the United States locale in force. Without the reset here, a later
    // test that expects day-first text such as "14/06/2004" would depend on the order of the
    // tests.
    void TearDown() override {
        ui::DestroyAllForms();
        vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
        TestEnv::TearDown();
    }

    // Opens the dialog on `start`, lets `act` play the user, and returns the answer.
    QString ask(const QString& start, std::function<void(frmSelectDate&)> act) {
        DialogScript script;
        // The handler holds `act` by reference, which works because it runs inside Ask, before
        // this function returns. The cast relies on the form name given to expectModal.
        script.expectModal("frmSelectDate", [&](ui::Form& f) { act(static_cast<frmSelectDate&>(f)); });
        return frmSelectDate::Ask(ui::Get<frmCaller>(), start);
    }
};

// The calendar cell of `date`, turning to its month first as the user would with the arrows. Days of
// the neighbouring months fill the first and last rows, so a small day is the first match from the
// top and a large one the last.
QPoint cellOf(ui::MonthView& calendar, const QDate& date) {
    // The page has to be turned before the search, because the model holds the cells of the shown
    // month only.
    calendar.calendar()->setCurrentPage(date.year(), date.month());
    auto* view = calendar.calendar()->findChild<QTableView*>();
    const QAbstractItemModel* model = view->model();
    QModelIndex found;
    // Row 0 is left out because Qt's calendar keeps the weekday headings there.
    for (int row = 1; row < model->rowCount(); ++row)
        for (int col = 0; col < model->columnCount(); ++col) {
            const QModelIndex i = model->index(row, col);
            // For 2 June the first 2 is kept: `found` is then valid and 2 > 14 is false, so July's
            // 2 further down is ignored. For 29 June each later 29 replaces the earlier one, so a
            // 29 of May in the first row gives way to June's. A month fills at least 28 of the 42
            // cells, so the days that follow it never go past 14.
            if (i.data().toInt() == date.day() && (!found.isValid() || date.day() > 14))
                found = i;
        }
    return view->visualRect(found).center();
}

// A table view takes its mouse events on the viewport, and visualRect in `cellOf` gives
// coordinates of that same widget, so the point and the receiver must stay paired.
QWidget* cells(ui::MonthView& calendar) {
    return calendar.calendar()->findChild<QTableView*>()->viewport();
}

void click(ui::MonthView& calendar, const QDate& date) {
    QTest::mouseClick(cells(calendar), Qt::LeftButton, {}, cellOf(calendar, date));
}

// What the boxes show: month text, year text, month bold, year bold.
struct Boxes {
    QString month, year;
    bool monthBold, yearBold;
    bool operator==(const Boxes&) const = default;
};
// GoogleTest uses this to print a failed comparison: {"Aug", "2004", false, true} reads as "Aug
// 2004(bold)".
std::ostream& operator<<(std::ostream& os, const Boxes& b) {
    return os << b.month.toStdString() << (b.monthBold ? "(bold) " : " ") << b.year.toStdString()
              << (b.yearBold ? "(bold)" : "");
}
Boxes boxes(frmSelectDate& d) {
    return {d.cboMonth.Text(), d.cboYear.Text(), d.cboMonth.FontBold(), d.cboYear.FontBold()};
}

TEST_F(SelectDate, AnEmptyStartOpensOnTodayInBoldAndOKGivesToday) {
    const QString answer = ask("", [](frmSelectDate& d) {
        EXPECT_EQ(d.Caption(), "Select a Date...");
        EXPECT_EQ(d.Calendar1.Value(), QDate(2004, 6, 14));
        EXPECT_EQ(boxes(d), (Boxes{"Jun", "2004", true, true}));
        EXPECT_FALSE(d.chkHold.Visible());
        d.cmdOK.Press();
    });
    EXPECT_EQ(answer, "14/06/2004");
    // The answer arrives twice, as the return value of Ask and in the caller's tag, and both must
    // agree.
    EXPECT_EQ(ui::Get<frmCaller>().Tag(), "14/06/2004");
    EXPECT_EQ(Registry::GetSetting("HoldDay"), "1");
}

TEST_F(SelectDate, TheListsHoldTheMonthsAndFiftyYearsEachSideOfToday) {
    ask("01/01/1990", [](frmSelectDate& d) {
        ASSERT_EQ(d.cboMonth.ListCount(), 12);
        EXPECT_EQ(d.cboMonth.List(0), "Jan");
        EXPECT_EQ(d.cboMonth.List(11), "Dec");
        EXPECT_EQ(d.cboMonth.ItemData(11), 12);
        // 50 years before 2004, 50 after it and 2004 itself make 101 entries. The dialog opens on
        // 1990, so the range 1954 to 2054 shows that the list is centred on today and not on the
        // start date.
        ASSERT_EQ(d.cboYear.ListCount(), 101);
        EXPECT_EQ(d.cboYear.List(0), "1954");
        EXPECT_EQ(d.cboYear.ItemData(0), 1954);
        EXPECT_EQ(d.cboYear.List(100), "2054");
        d.cmdCancel.Press();
    });
}

TEST_F(SelectDate, AStartDateComesBackInTheShortDateOfTheRegion) {
    struct Case {
        QLocale locale;
        QString start;
        QDate shown;
        QString month, year, answer;
    };
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom), us(QLocale::English, QLocale::UnitedStates);
    const Case cases[] = {
        {gb, "25/12/2026", {2026, 12, 25}, "Dec", "2026", "25/12/2026"},
        {us, vb::Format(QDate(2026, 12, 25), "Short Date"), {2026, 12, 25}, "Dec", "2026", ""},
        {us, "25/12/2026", {2026, 12, 25}, "Dec", "2026", ""}, // the program's own text, day first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        vb::SetLocale(c.locale);
        const QString answer = ask(c.start, [&](frmSelectDate& d) {
            EXPECT_EQ(d.Calendar1.Value(), c.shown) << c.start.toStdString();
            EXPECT_EQ(boxes(d), (Boxes{c.month, c.year, true, true}));
            d.cmdOK.Press();
        });
        EXPECT_EQ(answer, vb::Format(c.shown, "Short Date"));
        // Just the United Kingdom row spells out its answer. The others leave it empty and are
        // compared with vb::Format under the locale set for the case.
        if (!c.answer.isEmpty()) {
            EXPECT_EQ(answer, c.answer);
        }
    }
}

TEST_F(SelectDate, CancelGivesNothingEvenAfterAClick) {
    // A tag left from earlier use is planted, so the empty result shows that a cancelled dialog
    // does not hand back the old text.
    ui::Get<frmCaller>().SetTag("old answer");
    const QString answer = ask("14/06/2004", [](frmSelectDate& d) {
        click(d.Calendar1, QDate(2004, 6, 20));
        EXPECT_EQ(d.Calendar1.Value(), QDate(2004, 6, 20));
        d.cmdCancel.Press();
    });
    EXPECT_EQ(answer, "");
}

TEST_F(SelectDate, TheBoxesFollowAClickAndBoldMarksTheStartingMonthAndYear) {
    const QString answer = ask("14/06/2004", [](frmSelectDate& d) {
        click(d.Calendar1, QDate(2004, 8, 10));
        // Month and year are judged separately against the start, June 2004: August loses its bold
        // while 2004 keeps it, and June 2005 below gives the reverse.
        EXPECT_EQ(boxes(d), (Boxes{"Aug", "2004", false, true}));
        click(d.Calendar1, QDate(2005, 6, 27));
        EXPECT_EQ(boxes(d), (Boxes{"Jun", "2005", true, false}));
        click(d.Calendar1, QDate(2004, 6, 2));
        EXPECT_EQ(boxes(d), (Boxes{"Jun", "2004", true, true}));
        click(d.Calendar1, QDate(2004, 6, 29));
        // No button is pressed in this handler, since the double-click itself has to close the
        // dialog.
        QTest::mouseDClick(cells(d.Calendar1), Qt::LeftButton, {}, cellOf(d.Calendar1, QDate(2004, 6, 29)));
    });
    QTest::mouseRelease(&ui::Get<frmCaller>(), Qt::LeftButton); // the double-click's last release
    EXPECT_EQ(answer, "29/06/2004") << "a double-click answers as OK";
}

TEST_F(SelectDate, ChoosingInTheBoxesMovesTheCalendarAndDroppingDownUnbolds) {
    const QString answer = ask("31/01/2004", [](frmSelectDate& d) {
        // Opening and closing the list without choosing is enough to drop the bold. The month box
        // is never dropped down here, so it stays bold even after March is chosen.
        d.cboYear.combo()->showPopup();
        d.cboYear.combo()->hidePopup();
        EXPECT_FALSE(d.cboYear.FontBold());
        d.cboMonth.SetListIndex(2);
        // The list starts at 1954, so 2004 is index 50 and index 52 is 2006. With month index 2
        // for March, the 31st carries over from January to 31 March 2006.
        d.cboYear.SetListIndex(d.cboYear.ListIndex() + 2);
        EXPECT_EQ(d.Calendar1.Value(), QDate(2006, 3, 31));
        EXPECT_TRUE(d.cboMonth.FontBold()) << "the boxes keep their bold until a date is clicked";
        d.cmdOK.Press();
    });
    EXPECT_EQ(answer, "31/03/2006");
}

TEST_F(SelectDate, AYearOutsideTheListLeavesNoSelectionUntilAMouseMoveReopens) {
    ask("01/01/1900", [](frmSelectDate& d) {
        EXPECT_EQ(d.Calendar1.Value(), QDate(1900, 1, 1));
        EXPECT_EQ(d.cboYear.ListIndex(), -1);
        d.cboMonth.SetListIndex(2);
        // With no year selected, choosing March still moves the calendar within 1900, from 1
        // January to 1 March.
        EXPECT_EQ(d.Calendar1.Value(), QDate(1900, 3, 1));
        // The point lies 5 pixels inside the bottom right corner and the event goes to the form
        // itself. It puts the start date back and drops the month just chosen.
        QTest::mouseMove(&d, QPoint(d.width() - 5, d.height() - 5));
        EXPECT_EQ(d.Calendar1.Value(), QDate(1900, 1, 1));
        d.cmdCancel.Press();
    });
}

TEST_F(SelectDate, AnUnreadableStartIsReportedAndTheBoxesFollowTheCalendar) {
    DialogScript script;
    // The message has to be queued ahead of the dialog, because 31 February is rejected before the
    // window opens on today.
    script.expectMessage("13 Type mismatch");
    script.expectModal("frmSelectDate", [](ui::Form& f) {
        auto& d = static_cast<frmSelectDate&>(f);
        EXPECT_EQ(d.Calendar1.Value(), QDate(2004, 6, 14));
        EXPECT_EQ(d.cboMonth.Text(), "Jun");
        EXPECT_EQ(d.cboYear.Text(), "2004");
        d.cmdOK.Press();
    });
    EXPECT_EQ(frmSelectDate::Ask(ui::Get<frmCaller>(), "31/02/2004"), "14/06/2004");
}

TEST_F(SelectDate, HoldDayIsKeptBetweenOpenings) {
    Registry::SaveSetting("HoldDay", "0");
    ask("", [](frmSelectDate& d) {
        EXPECT_EQ(d.chkHold.Value(), 0);
        d.cmdCancel.Press();
    });
    // The default "1" differs from the saved "0", so a setting that had been lost would fail here.
    EXPECT_EQ(Registry::GetSetting("HoldDay", "1"), "0");
}

} // namespace
