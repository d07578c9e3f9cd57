/*
 * Drives a slider, a progress bar, an up-down and a month calendar through their setters and
 * through the Qt widgets beneath them, and compares the values, events and error numbers that
 * result. Handlers write to a local log or counter that is read after several steps, so the order
 * of calls within a test is part of what it expects. A refused setting runs inside ErrorNumber,
 * which turns the raised error into a number to compare.
 */
#include "Host.h"
#include "platform/ui/ControlErrors.h"
#include "platform/ui/MonthView.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/UpDown.h"
#include "tests/support/Errors.h"
#include <QCalendarWidget>
#include <QImage>
#include <QProgressBar>
#include <QSlider>

namespace {

class RangeControlsTest : public Host {};

} // namespace

// Scroll while the thumb is dragged, Change when the value settles; values outside the range raise 380.
TEST_F(RangeControlsTest, SliderChangeAndScroll) {
    ui::Slider slider(&window);
    slider.SetMax(200);
    slider.SetMin(0);
    QStringList log;
    slider.Change = [&] { log << QString("change %1").arg(slider.Value()); };
    slider.Scroll = [&] { log << QString("scroll %1").arg(slider.Value()); };
    slider.SetValue(150);
    // Setting the value it already has is no change, so the log holds "change 150" once.
    slider.SetValue(150);
    QSlider* s = slider.slider();
    // While the slider is down, each new position gives Scroll only; letting go gives one Change
    // with the last position, 170.
    s->setSliderDown(true); // the user drags
    s->setSliderPosition(160);
    s->setSliderPosition(170);
    s->setSliderDown(false);
    focus(s);
    QTest::keyClick(s, Qt::Key_Right);
    slider.SetMax(100); // the value moves into the new range
    EXPECT_EQ(log, QStringList(
                       {"change 150", "scroll 160", "scroll 170", "change 170", "change 171", "change 100"}));
    // One step past either end is refused, not clamped as it was when the range shrank, and the
    // value stays at 100.
    EXPECT_EQ(testsupport::ErrorNumber([&] { slider.SetValue(101); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { slider.SetValue(-1); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(slider.Value(), 100);
}

TEST_F(RangeControlsTest, ProgressBarChecksItsRange) {
    ui::ProgressBar bar(&window);
    bar.SetValue(50);
    // The Qt bar counts thousandths of the range: 50 gives 500 at first, and 250 once Max is 200.
    EXPECT_EQ(bar.bar()->value(), 500);
    bar.SetMax(200);
    EXPECT_EQ(bar.bar()->value(), 250);
    // The half must survive until the check: cut to 200, the value would pass.
    EXPECT_EQ(testsupport::ErrorNumber([&] { bar.SetValue(200.5); }), ui::ctlerr::InvalidPropertyValue);
    EXPECT_EQ(testsupport::ErrorNumber([&] { bar.SetMax(40); }),
              ui::ctlerr::InvalidPropertyValue); // below Value
    EXPECT_EQ(testsupport::ErrorNumber([&] { bar.SetMin(200); }), ui::ctlerr::InvalidPropertyValue);
    bar.SetValue(0);
    bar.SetVisible(false);
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(bar.Value(), 0);
}

TEST_F(RangeControlsTest, UpDownStepsWithinItsRangeAndFillsItsBuddy) {
    ui::TextBox txtMin(&window);
    ui::UpDown spin(&window);
    spin.SetBuddy(&txtMin);
    spin.SetMax(3);
    int changes = 0;
    spin.Change = [&] { ++changes; };
    struct Step {
        bool up;
        int value;
    };
    const Step steps[] = {{true, 1}, {true, 2}, {true, 3}, {true, 3}, {false, 2}};
    for (const Step& s : steps) {
        spin.step(s.up);
        EXPECT_EQ(spin.Value(), s.value);
    }
    // Five steps but four changes: the second step up at 3 has nowhere to go.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(txtMin.Text(), "2");
    spin.SetWrap(true);
    spin.step(true);
    // From 2 the first step reaches 3, the second wraps round to the minimum, 0.
    spin.step(true);
    EXPECT_EQ(spin.Value(), 0);
    spin.SetMin(2); // the value follows a new minimum
    EXPECT_EQ(spin.Value(), 2);
    EXPECT_EQ(txtMin.Text(), "2");
    EXPECT_EQ(testsupport::ErrorNumber([&] { spin.SetValue(4); }), ui::ctlerr::InvalidPropertyValue);
}

TEST_F(RangeControlsTest, MonthViewValueAndDateClick) {
    ui::MonthView calendar(&window);
    QList<QDate> clicked;
    calendar.DateClick = [&](const QDate& d) { clicked << d; };
    calendar.SetValue(QDate(2004, 1, 31));
    calendar.SetMonth(2); // no 31st in February
    EXPECT_EQ(calendar.Value(), QDate(2004, 2, 29));
    calendar.SetYear(2005);
    EXPECT_EQ(calendar.Value(), QDate(2005, 2, 28));
    EXPECT_TRUE(clicked.isEmpty()); // code raises no click
    // Emitting the widget's own signal plays the user's click.
    emit calendar.calendar()->clicked(QDate(2005, 3, 1));
    EXPECT_EQ(clicked, QList<QDate>({QDate(2005, 3, 1)}));
    calendar.SetMinDate(QDate(2000, 1, 1));
    EXPECT_EQ(testsupport::ErrorNumber([&] { calendar.SetValue(QDate(1999, 12, 31)); }),
              ui::ctlerr::DateOutOfRange);
    EXPECT_EQ(testsupport::ErrorNumber([&] { calendar.SetMonth(13); }), ui::ctlerr::InvalidPropertyValue);
}

// At rest the bar draws nothing of itself (it would read as an empty text box); with progress it does.
TEST_F(RangeControlsTest, ProgressBarDrawsNothingAtRest) {
    ui::ProgressBar bar(&window);
    bar.bar()->resize(120, 20);
    const auto drawsSomething = [&] {
        QImage drawn(bar.bar()->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        // DrawChildren leaves out the window background, so a pixel that is no longer transparent
        // was painted by the bar.
        bar.bar()->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qAlpha(drawn.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(drawsSomething());
    bar.SetValue(40);
    EXPECT_TRUE(drawsSomething());
    bar.SetValue(0);
    EXPECT_FALSE(drawsSomething());
}
