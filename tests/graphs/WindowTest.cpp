// The Graphs window around the chart: chart types, settings, legend, keys, picks and popup menus.
#include "core/Registry.h"
#include "tests/chart/ChartScene.h"
#include "tests/graphs/GraphsFixture.h"
#include <QGraphicsView>
#include <QListWidget>
#include <QTest>

namespace {
// Gives the type code stored as item data behind the selected list entry. An empty selection has
// index -1 and is answered with -1 before ItemData is asked, so a test sees a wrong code rather
// than asking for a row that does not exist.
int ChosenCode(frmGraphs& w) {
    const int index = w.lstChartType.ListIndex();
    return index < 0 ? -1 : w.lstChartType.ItemData(index);
}
} // namespace

TEST_F(GraphsTest, EachDimensionListsItsTypesAndAOneRowChartHasNoLine) {
    struct Case {
        QString entry;
        // The index of the Option1 button that chooses the dimension: 1 for 3D, 0 for 2D.
        int dimension;
        QStringList types;
        // The code expected both behind the selected list entry and on the chart itself. It
        // depends on the dimension, 4 in 3D and 5 in 2D here, although the list names do not all
        // change.
        int chosen;
    };
    const std::vector<Case> cases{
        {"All (Identifiers)", 1, {"Area", "Bar (Column)", "Line (Tape)", "Step"}, 4},
        {"All (Identifiers)", 0, {"Area", "Bar / Pictograph", "Line", "Pie", "Step"}, 5},
        {"All (Combined)", 1, {"Area", "Bar (Column)", "Step"}, 4},
        {"All (Combined)", 0, {"Area", "Bar / Pictograph", "Pie", "Step"}, 5},
    };
    frmGraphs& w = ui::Get<frmGraphs>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString() + (c.dimension ? " 3D" : " 2D"));
        Choose(w, c.entry);
        // The other dimension is set first, so that setting the wanted one is a change even when
        // it was already on. For dimension 1 this sets Option1(0), then Option1(1).
        w.Option1(1 - c.dimension).SetValue(true);
        w.Option1(c.dimension).SetValue(true);
        EXPECT_EQ(Entries(w.lstChartType), c.types);
        EXPECT_EQ(ChosenCode(w), c.chosen);
        EXPECT_EQ(w.MSChart1.ChartType(), c.chosen);
    }
    // A line type chosen on a chart of several rows is not chosen again for a single row.
    Choose(w, "All (Identifiers)");
    // The last case left the window in 2D, where the entry is called "Line" and its code is 3. In
    // 3D the list would offer "Line (Tape)" instead.
    w.lstChartType.SetListIndex(w.lstChartType.FindString("Line"));
    EXPECT_EQ(w.MSChart1.ChartType(), 3);
    Choose(w, "All (Combined)");
    // The combined list has no line entry, so the choice falls back to the code the 2D cases above
    // start with, in the list and on the chart alike.
    EXPECT_EQ(ChosenCode(w), 5);
    EXPECT_EQ(w.MSChart1.ChartType(), 5);
}

// Each of the four settings is moved away from its default before closing. A value that was not
// saved, or not read back, would show up as the default in the second window.
TEST_F(GraphsTest, ClosingKeepsTheChartStyleLegendAndGraphForTheNextOpening) {
    {
        frmGraphs& w = ui::Get<frmGraphs>();
        // Nothing stored: 2D, no legend, the first tab, "All (Combined)".
        EXPECT_TRUE(w.Option1(0).Value());
        EXPECT_EQ(w.chkLegend.Value(), ui::vbUnchecked);
        EXPECT_EQ(w.tbsOptions.SelectedItem()->Caption(), "Amounts Owed");
        EXPECT_EQ(w.cboIdentifiers.Text(), "All (Combined)");
        EXPECT_EQ(w.cboIdentifiers.ListCount(), 5); // three groups, A and B
        w.Option1(1).SetValue(true);
        w.lstChartType.SetListIndex(w.lstChartType.FindString("Step"));
        w.chkLegend.SetValue(ui::vbChecked);
        // Tabs count from 1, so this is the third one, "Average Debt".
        w.tbsOptions.Tabs()(3).SetSelected(true);
        w.cmdExit.Press();
    }
    // The closed window has to be gone before the next Get, or its controls could still hold the
    // old choices and the stored settings would not be put to the test. The reference to it ended
    // with the block above.
    ui::DeleteUnloadedForms();
    EXPECT_EQ(Registry::GetSetting("GraphType"), "1");
    // The style is stored as the chart's type code: 6 is the code of "Step" in 3D, as the reopened
    // window confirms below. The graph is stored by its tab's caption, not by its position.
    EXPECT_EQ(Registry::GetSetting("GraphStyle"), "6");
    EXPECT_EQ(Registry::GetSetting("Legend"), "1");
    EXPECT_EQ(Registry::GetSetting("GraphName"), "Average Debt");
    frmGraphs& again = ui::Get<frmGraphs>();
    EXPECT_TRUE(again.Option1(1).Value());
    EXPECT_EQ(ChosenCode(again), 6);
    EXPECT_EQ(again.MSChart1.ChartType(), 6);
    EXPECT_EQ(again.chkLegend.Value(), ui::vbChecked);
    EXPECT_TRUE(again.MSChart1.ShowLegend());
    EXPECT_EQ(again.tbsOptions.SelectedItem()->Caption(), "Average Debt");
}

// Five columns give a legend 500 high and a sixth doubles it to 1000, so the two halves check both
// sides of the limit.
TEST_F(GraphsTest, TheLegendIsTallerForMoreThanFiveColumns) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.chkLegend.SetValue(ui::vbChecked);
    EXPECT_EQ(w.MSChart1.ColumnCount(), 5);
    EXPECT_EQ(w.MSChart1.legend().rect.height(), 500);
    EXPECT_EQ(w.MSChart1.legend().locationType, chart::VtChLocationTypeCustom);
    Sql("INSERT INTO DefaultTemplates (ID, TemplateName, DayRangeFrom, DayRangeTo) VALUES (6, 'Last', 300, "
        "400)");
    // The fifth range now ends at 299, just before the new one starts at 300, so the two do not
    // overlap.
    Sql("UPDATE DefaultTemplates SET DayRangeTo = 299 WHERE ID = 5");
    w.tbsOptions.Tabs()(2).SetSelected(true);
    // The legend gets its place when it is switched on, so it goes off and on again to be measured
    // for six columns.
    w.chkLegend.SetValue(ui::vbUnchecked);
    EXPECT_FALSE(w.MSChart1.ShowLegend());
    w.chkLegend.SetValue(ui::vbChecked);
    EXPECT_EQ(w.MSChart1.ColumnCount(), 6);
    EXPECT_EQ(w.MSChart1.legend().rect.height(), 1000);
    // The legend's rectangle holds whole numbers while the control's width is a double, hence the
    // cast.
    EXPECT_EQ(w.MSChart1.legend().rect.width(), int(w.MSChart1.Width()));
}

// The legend is placed across the chart when it is switched on; as the window narrows after that, it
// still shows every band whole above the plot.
TEST_F(GraphsTest, TheLegendShowsEveryBandWholeAsTheWindowNarrows) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    QTest::mouseClick(w.chkLegend.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(w.MSChart1.ShowLegend());
    // The window leaves any maximised state before its width is read and set. The first round of
    // the loop keeps the width it then has, and the next two narrow it.
    w.SetWindowState(ui::vbNormal);
    for (const double width : {w.Width(), 6000.0, 4500.0}) {
        SCOPED_TRACE(width);
        w.SetWidth(width);
        // The helper returns the bands that are cut off or absent, so an empty list means that
        // every column label was found whole.
        EXPECT_EQ(chartscene::EntriesNotShownWhole(w.MSChart1, ColumnLabels(w.MSChart1)), QStringList());
    }
}

TEST_F(GraphsTest, TheValueAxisWritesAmountsAsTheProgramDoesIn2DAnd3D) {
    // Added before the window is opened, so that its first build already has the large amount.
    // 182,000 makes an axis in steps of 50,000 that ends at 200,000, which gives labels with
    // thousands separators.
    Sql("INSERT INTO Debts (ContactID, DebtAmount, PaidAmount, [Amount Due], Paid, DebtDate) VALUES "
        "(1, 182000, 0, 182000, 0, '2004-06-10')");
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    const QStringList labels{"0", "50,000", "100,000", "150,000", "200,000"};
    EXPECT_EQ(chartscene::ValueAxisLabels(w.MSChart1), labels);
    QTest::mouseClick(w.Option1(1).widget(), Qt::LeftButton, {}, QPoint(5, 5)); // 3D, drawn flat here
    // Stops the test if the click did not reach the 3D button; otherwise the 2D labels would be
    // compared twice and pass.
    ASSERT_TRUE(chart::Is3D(w.MSChart1.ChartType()));
    EXPECT_EQ(chartscene::ValueAxisLabels(w.MSChart1), labels);
}

// Owed totals past the range of money are charted as the numbers they are, their values on the axis and
// in a picked point's tip, with no error on the way.
TEST_F(GraphsTest, TotalsPastTheRangeOfMoneyAreChartedAsTheNumbersTheyAre) {
    // Each amount fits the Currency type by itself, whose largest value is
    // 922,337,203,685,477.5807. Their sum, 927,337,203,685,478.28, does not.
    Sql("INSERT INTO Debts (ContactID, DebtAmount, PaidAmount, [Amount Due], Paid, DebtDate) VALUES "
        "(1, 922337203685477.58, 0, 922337203685477.58, 0, '2004-06-10'), "
        "(1, 5000000000000.70, 0, 5000000000000.70, 0, '2004-06-10')");
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    // The small terms are the other debts in the same column. A double of this size steps by
    // 0.125, so the tolerance of 1 leaves room for rounding in the sum.
    EXPECT_NEAR(w.MSChart1.value(1, 1), 927337203685478.28 + 100 + 20 + 5.5, 1);
    EXPECT_EQ(chartscene::ValueAxisLabels(w.MSChart1).last(), "1,000,000,000,000,000");
    w.MSChart1.Picked(chart::MSChart::Pick::Point, 1);
    EXPECT_EQ(w.MSChart1.ToolTipText(), w.MSChart1.cell(1, 1));
    // Compares the leading twelve digits alone: enough to show plain digits without separators or
    // an exponent, while leaving the rounded end open.
    EXPECT_TRUE(w.MSChart1.ToolTipText().startsWith("927337203685"));
}

TEST_F(GraphsTest, TheTitleIsTheGraphNameAndCanBeEditedWhileShown) {
    frmGraphs& w = ui::Get<frmGraphs>();
    EXPECT_EQ(w.MSChart1.Title(), "");
    w.chkTitle.SetValue(ui::vbChecked);
    EXPECT_EQ(w.MSChart1.Title(), "Amounts Owed per Group");
    EXPECT_TRUE(w.txtChartTitle.Visible());
    // The new text reaches the chart at once, without another click or key.
    w.txtChartTitle.SetText("Owed");
    EXPECT_EQ(w.MSChart1.Title(), "Owed");
    w.chkTitle.SetValue(ui::vbUnchecked);
    EXPECT_EQ(w.MSChart1.Title(), "");
    // Unticking cleared the chart's title but not the text box, so ticking again brings back the
    // edited "Owed" and not the default name.
    w.chkTitle.SetValue(ui::vbChecked);
    EXPECT_EQ(w.MSChart1.Title(), "Owed");
}

TEST_F(GraphsTest, CtrlTabGoesToTheNextTabAndFromTheLastToTheFirst) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    const QStringList expected{"Amounts Paid", "Average Debt", "Amounts Owed"};
    for (const QString& next : expected) {
        // The key goes to the combo box, not to the tabs, so the shortcut has to work while
        // another control has the focus. Three presses from the first tab pass through the other
        // two and come back round.
        QTest::keyClick(w.cboIdentifiers.widget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w.tbsOptions.SelectedItem()->Caption(), next);
    }
    // With Shift held the tab stays where it is: neither on to "Amounts Paid" nor back round to
    // "Average Debt".
    QTest::keyClick(w.cboIdentifiers.widget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.tbsOptions.SelectedItem()->Caption(), "Amounts Owed");
}

TEST_F(GraphsTest, PickingAPointShowsItsValueExceptForAllIdentifiers) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.MSChart1.Picked(chart::MSChart::Pick::Point, 2);
    EXPECT_EQ(w.MSChart1.ToolTipText(), w.MSChart1.cell(1, 2));
    EXPECT_EQ(w.MSChart1.ToolTipText(), "40");
    w.MSChart1.Picked(chart::MSChart::Pick::Series, 5);
    EXPECT_EQ(w.MSChart1.ToolTipText(), "57");
    w.MSChart1.Picked(chart::MSChart::Pick::Legend);
    EXPECT_EQ(w.MSChart1.ToolTipText(), "");
    // Puts a value in the tip first, as the legend pick left it empty and the clearing below could
    // not be seen.
    w.MSChart1.Picked(chart::MSChart::Pick::Point, 1);
    Choose(w, "All (Identifiers)"); // a new build clears the tip
    EXPECT_EQ(w.MSChart1.ToolTipText(), "");
    // A marker text tells a pick that leaves the tip alone from one that empties it; both would
    // look the same if the tip started empty.
    w.MSChart1.SetToolTipText("before");
    w.MSChart1.Picked(chart::MSChart::Pick::Point, 1);
    EXPECT_EQ(w.MSChart1.ToolTipText(), "before");
}

TEST_F(GraphsTest, TheRightButtonPopsUpTheFramesGraphMenus) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    script.expectPopup("mnuGOptions");
    // Each popup is announced before the press because the menu opens while the press is being
    // handled. The press goes to the viewport, the child widget that receives the mouse events of
    // a Qt scroll area.
    QTest::mousePress(w.lstChartType.list()->viewport(), Qt::RightButton);
    EXPECT_EQ(script.asked().back().detail, "mnuGOptionsHide");
    script.expectPopup("mnuChartClick");
    QTest::mousePress(w.MSChart1.widget()->findChild<QGraphicsView*>()->viewport(), Qt::RightButton);
    EXPECT_EQ(script.asked().back().detail, "mnuChartClickCopy");
    w.HideOptions();
    EXPECT_FALSE(w.Frame1.Visible());
    script.expectPopup("mnuGOptions");
    QTest::mousePress(w.tbsOptions.widget(), Qt::RightButton);
    // The same menu offers Show in place of Hide once the panel is out.
    EXPECT_EQ(script.asked().back().detail, "mnuGOptionsShow");
    script.expectPopup("mnuGOptions");
    QTest::mousePress(&w, Qt::RightButton, {}, QPoint(2, w.height() - 2)); // the window's background
    EXPECT_EQ(script.asked().back().detail, "mnuGOptionsShow");
}

TEST_F(GraphsTest, ThePanelSlidesInAndOut) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    // At rest the panel's right edge lies 50 twips inside the window. The tolerance of 15 twips
    // used below is one pixel at 96 dots per inch.
    const double shown = w.ScaleWidth() - (w.Frame1.Width() + 50);
    EXPECT_NEAR(w.Frame1.Left(), shown, 15); // whole pixels
    w.HideOptions();
    EXPECT_FALSE(w.Frame1.Visible());
    EXPECT_NEAR(w.Frame1.Left(), w.ScaleWidth() + 10, 15);
    const double wide = w.MSChart1.Width();
    // A second call must not act as a toggle and bring the panel back.
    w.HideOptions(); // already out: only laid out again
    EXPECT_FALSE(w.Frame1.Visible());
    w.ShowOptions();
    EXPECT_TRUE(w.Frame1.Visible());
    EXPECT_NEAR(w.Frame1.Left(), shown, 15); // back where it rests, whatever the last step overshot
    EXPECT_LT(w.MSChart1.Width(), wide);
    // The chart must be left with repainting on once the slides are over, or later changes would
    // not be drawn.
    EXPECT_TRUE(w.MSChart1.Repaint());
}

// What the chart shows after the user changes an option is what it shows when drawn again from the same
// contents: no option waits for another one to be drawn in full.
TEST_F(GraphsTest, EveryOptionIsDrawnInFullAtOnce) {
    struct Case {
        const char* option;
        std::function<void(frmGraphs&)> change;
    };
    const auto click = [](ui::Control& control) {
        QTest::mouseClick(control.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    };
    const auto chooseType = [](const char* type) {
        return [type](frmGraphs& w) { w.lstChartType.SetListIndex(w.lstChartType.FindString(type)); };
    };
    // The cases run in this order on one window and build on each other: "legend off" needs the
    // legend that the first case switched on, and "step" is chosen on the graph that "all
    // identifiers" left.
    const Case cases[] = {
        {"legend on", [&](frmGraphs& w) { click(w.chkLegend); }},
        {"title on", [&](frmGraphs& w) { click(w.chkTitle); }},
        {"pie", chooseType("Pie")},
        {"another graph", [](frmGraphs& w) { w.tbsOptions.Tabs()(2).SetSelected(true); }},
        {"all identifiers", [](frmGraphs& w) { Choose(w, "All (Identifiers)"); }},
        {"step", chooseType("Step")},
        {"actions", [&](frmGraphs& w) { click(w.Option2(1)); }},
        {"legend off", [&](frmGraphs& w) { click(w.chkLegend); }},
        {"title off", [&](frmGraphs& w) { click(w.chkTitle); }},
        {"legend on again", [&](frmGraphs& w) { click(w.chkLegend); }},
        {"time", [&](frmGraphs& w) { click(w.Option2(2)); }},
    };
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const QImage before = w.MSChart1.Picture().toImage();
        c.change(w);
        const QImage shown = w.MSChart1.Picture().toImage();
        // Without this check an option that had no effect would pass, since an unchanged chart
        // also equals its own redrawing.
        EXPECT_TRUE(shown != before) << "the option changed nothing on the chart";
        w.MSChart1.SetTitle(w.MSChart1.Title()); // the same contents, drawn again
        EXPECT_TRUE(w.MSChart1.Picture().toImage() == shown) << "drawn again, the chart shows more";
    }
}

// The chart stays inside the tab's frame, maximised or not, with the panel in or out.
TEST_F(GraphsTest, TheChartStaysInsideTheTabsFrame) {
    frmGraphs& w = ui::Get<frmGraphs>();
    w.Show();
    const auto inside = [&] {
        const QWidget* form = &w;
        // Both rectangles are mapped to the form's coordinates, as positions relative to different
        // parents could not be compared.
        const QRect frame(w.tbsOptions.widget()->mapTo(form, QPoint()), w.tbsOptions.widget()->size());
        const QRect chart(w.MSChart1.widget()->mapTo(form, QPoint()), w.MSChart1.widget()->size());
        // The frame is shrunk by one pixel on each side, so a chart that covers the frame's
        // outermost line fails too.
        EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(chart))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << ", chart " << chart.x() << "," << chart.y() << " " << chart.width() << "x" << chart.height();
    };
    for (const int state : {ui::vbMaximized, ui::vbNormal}) {
        SCOPED_TRACE(state);
        w.SetWindowState(state);
        inside();
        w.HideOptions();
        inside();
        // Bringing the panel back lays the chart out once more and lets the next window state
        // start with the panel in.
        w.ShowOptions();
        inside();
    }
}
