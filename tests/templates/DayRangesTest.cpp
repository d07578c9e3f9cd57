#include "templates/frmChangeRange.h"
#include "tests/templates/SetupFixture.h"

namespace {

class DayRangesTest : public SetupTest {
protected:
    // Types into a day box as the user does: the focus comes, the text changes, the focus goes.
    static void Type(frmTemplateSetup& w, ui::TextBox& box, const QString& text) {
        (&box == &w.txtDayFrom ? w.txtDayFrom_GotFocus() : w.txtDayTo_GotFocus());
        box.SetText(text);
        (&box == &w.txtDayFrom ? w.txtDayFrom_LostFocus() : w.txtDayTo_LostFocus());
    }
    QString Range() { return Window().lstTemplatesView.SelectedItem()->SubItems(1); }
};

TEST_F(DayRangesTest, SlidersShowTheLimitsOfSettings) {
    frmTemplateSetup& w = Window();
    EXPECT_EQ(w.SliderDayFrom.Max(), 199);
    EXPECT_EQ(w.SliderDayTo.Max(), 200);
    QStringList labels;
    for (int i = 0; i < 4; ++i)
        labels << w.lblNumber(i).Caption();
    EXPECT_EQ(labels, QStringList({"0", "0", "199+", "198"}));

    Sql("UPDATE Settings SET TemplateDayMin = 12.5, TemplateDayMax = 100.5");
    w.DoGetTheSettings();
    EXPECT_EQ(w.SliderDayFrom.Min(), 12);
    EXPECT_EQ(w.SliderDayTo.Max(), 100);
    EXPECT_EQ(w.lblNumber(2).Caption(), "99+");

    Sql("UPDATE Settings SET TemplateDayMin = NULL, TemplateDayMax = 150");
    script.expectMessage("94 ");
    w.DoGetTheSettings();
    EXPECT_EQ(w.SliderDayTo.Max(), 150);
    EXPECT_EQ(w.SliderDayFrom.Min(), 12) << "the limit that failed keeps its value";
}

TEST_F(DayRangesTest, TypedDaysMoveTheSlidersAndTheEntry) {
    frmTemplateSetup& w = Window();
    Click(1); // 0 - 30
    struct Case {
        ui::TextBox* box;
        const char* typed;
        const char* shown;
        const char* range;
    };
    const Case cases[] = {
        {&w.txtDayFrom, "250", "199", "199 - 30"}, {&w.txtDayFrom, "abc", "abc", "199 - 30"},
        {&w.txtDayFrom, "12.5", "12", "12 - 30"},  {&w.txtDayFrom, "-5", "0", "0 - 30"},
        {&w.txtDayTo, "5+", "199+", "0+"},         {&w.txtDayTo, "120", "120", "0 - 120"},
        {&w.txtDayTo, "999", "199+", "0+"},        {&w.txtDayFrom, "150", "150", "150+"},
        {&w.txtDayTo, "100", "100", "150 - 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(w, *c.box, c.typed);
        EXPECT_EQ(c.box->Text(), c.shown);
        EXPECT_EQ(Range(), c.range);
    }
    w.SliderDayTo.SetValue(200);
    EXPECT_EQ(w.txtDayTo.Text(), "199+");
    EXPECT_EQ(Range(), "150+");

    // The entry of an action that covers days 5 to 120 reads back unchanged.
    w.lstTemplatesView.ListItems()(1).SetSubItems(1, "5 - 120");
    Click(1);
    EXPECT_EQ(w.SliderDayFrom.Value(), 5);
    EXPECT_EQ(w.SliderDayTo.Value(), 120);
    EXPECT_EQ(Range(), "5 - 120");
}

// A first day typed with an exponent ("1e-1", a tenth) stays in the entry as typed; Save reads it as the
// closing check does, as day 0, instead of refusing the entry for the minus sign inside its number.
TEST_F(DayRangesTest, AnEntryWithASignInsideItsFirstDaySavesAsTheClosingCheckReadsIt) {
    frmTemplateSetup& w = Window();
    Click(1); // 0 - 30
    Type(w, w.txtDayFrom, "1e-1");
    ASSERT_EQ(Range(), "1e-1 - 30");
    w.cmdSave.SetValue(true);
    EXPECT_EQ(Column("SELECT DayRangeFrom || ' ' || DayRangeTo FROM Templates WHERE ID = 1000"),
              QStringList({"0 30"}));
}

// Day 200 is both the slider's top and a real last day: looking at such an action leaves it bounded,
// and only the user's move of its end to the top makes it open-ended.
TEST_F(DayRangesTest, AnActionEndingAtTheSlidersTopStaysBoundedUntilTheUserMovesItsEnd) {
    Sql("UPDATE Templates SET DayRangeTo = 200 WHERE ID = 1000");
    frmTemplateSetup& w = Window();
    Click(2);
    Click(1);
    EXPECT_EQ(w.SliderDayTo.Value(), 200);
    EXPECT_EQ(w.txtDayTo.Text(), "200");
    EXPECT_EQ(Range(), "0 - 200");
    w.txtTemplateName.SetText("Looked At");
    script.expectMessage("Save Settings?", ui::vbYes);
    EXPECT_TRUE(w.Unload());
    EXPECT_EQ(Column("SELECT TemplateName || ' ' || DayRangeFrom || ' ' || DayRangeTo FROM Templates WHERE "
                     "ID = 1000"),
              QStringList({"Looked At 0 200"}));

    frmTemplateSetup& again = Window();
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* box;
        const char* range;
    };
    const Case steps[] = {
        {"Day Begin typed", [&] { Type(again, again.txtDayFrom, "5"); }, "200", "5 - 200"},
        {"Day End passed through", [&] { Type(again, again.txtDayTo, "200"); }, "200", "5 - 200"},
        {"Day End moved down", [&] { again.SliderDayTo.SetValue(150); }, "150", "5 - 150"},
        {"Day End moved to the top", [&] { again.SliderDayTo.SetValue(200); }, "199+", "5+"},
        {"Day End typed", [&] { Type(again, again.txtDayTo, "150"); }, "150", "5 - 150"},
        {"Day End typed at the top", [&] { Type(again, again.txtDayTo, "200"); }, "199+", "5+"},
    };
    for (const Case& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(again.txtDayTo.Text(), QString(step.box));
        EXPECT_EQ(Range(), QString(step.range));
    }
}

TEST_F(DayRangesTest, AStoredDayOutsideTheSlidersIsReportedNotClamped) {
    Sql("UPDATE Templates SET DayRangeFrom = 500 WHERE ID = 1001");
    frmTemplateSetup& w = Window();
    script.expectMessage("380 ");
    Click(2);
    EXPECT_EQ(w.lstTemplatesView.ListItems()(2).SubItems(1), "500+");
    EXPECT_EQ(w.txtDayFrom.Text(), "500");
    int cancel = 0;
    w.CheckUnsavedActions(false, cancel); // unchanged: no question

    Sql("UPDATE Templates SET DayRangeFrom = 0, DayRangeTo = 250 WHERE ID = 1000");
    ui::DestroyAllForms();
    script.expectMessage("380 ");
    ui::Get<MDI>().SetTag(core::AppTitle);
    EXPECT_EQ(Window().lstTemplatesView.ListItems()(1).SubItems(1), "0 - 250")
        << "a bounded end is not made open";
}

TEST_F(DayRangesTest, TheRangeDialogKeepsTenDaysBetweenItsLimits) {
    frmChangeRange& d = ui::Get<frmChangeRange>();
    EXPECT_EQ(d.txtMin.Text(), "0");
    EXPECT_EQ(d.txtMax.Text(), "200");
    d.txtMin.SetText("30");
    d.txtMin_LostFocus();
    d.txtMax.SetText("39");
    script.expectMessage("Minimum Cannot be Greater than Maximum!\r\nDifference must be at least 10 days");
    d.cmdOK.SetValue(true);
    script.verify();
    EXPECT_EQ(script.asked().back().style, 16);
    d.txtMax.SetText("5");
    d.txtMax_LostFocus();
    EXPECT_EQ(d.txtMax.Text(), "30");
    d.txtMax.SetText("40");
    d.cmdOK.SetValue(true);
    EXPECT_FALSE(ui::IsLoaded<frmChangeRange>());
    EXPECT_EQ(Column("SELECT TemplateDayMin || '-' || TemplateDayMax FROM Settings"),
              QStringList({"30.0-40.0"}));

    // Enter while the focus is in a box saves the numbers as typed.
    frmChangeRange& again = ui::Get<frmChangeRange>();
    again.txtMin.SetText("-5");
    again.txtMax.SetText("100");
    again.cmdOK.SetValue(true);
    EXPECT_EQ(Column("SELECT TemplateDayMin || '-' || TemplateDayMax FROM Settings"),
              QStringList({"-5.0-100.0"}));
}

// The spinners start from the stored limits, which the boxes show as stored: a minimum typed and left
// moves the maximum only once it passes the stored maximum (rounded as leaving its box rounds it), and OK
// saves or refuses what the boxes then hold. Minimums just below, at and just above the maximum, a
// maximum stored below the minimum, and stored limits with fractions.
TEST_F(DayRangesTest, ATypedMinimumMovesTheStoredMaximumOnlyOnceItPassesIt) {
    struct Case {
        const char* minimum; // as stored
        const char* maximum;
        const char* typed; // into the minimum's box, which is then left
        const char* shown; // the maximum's box then
        const char* saved; // by OK; "" when OK refuses, and the stored limits stay
    };
    const Case cases[] = {
        {"0", "200", "7", "200", "7.0-200.0"},
        {"0", "200", "190", "200", "190.0-200.0"},
        {"0", "200", "191", "200", ""},
        {"0", "200", "199", "200", ""},
        {"0", "200", "200", "200", ""},
        {"0", "200", "201", "201", ""},
        {"50", "20", "5", "20", "5.0-20.0"},
        {"50", "20", "60", "60", ""},
        {"0.4", "200.6", "190", "200.6", "190.0-200.6"},
        {"0.4", "200.6", "201", "200.6", ""},
        {"0.4", "200.6", "202", "202", ""},
        {"0.4", "200.4", "200", "200.4", ""},
        {"0.4", "200.4", "201", "201", ""},
    };
    const QString limits = "SELECT TemplateDayMin || '-' || TemplateDayMax FROM Settings";
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 to %2, %3 typed").arg(c.minimum, c.maximum, c.typed).toStdString());
        Sql(QString("UPDATE Settings SET TemplateDayMin = %1, TemplateDayMax = %2")
                .arg(c.minimum, c.maximum));
        const QStringList stored = Column(limits);
        frmChangeRange& d = ui::Get<frmChangeRange>();
        EXPECT_EQ(d.txtMin.Text(), QString(c.minimum));
        EXPECT_EQ(d.txtMax.Text(), QString(c.maximum));
        d.txtMin.SetText(c.typed);
        d.txtMin_LostFocus();
        EXPECT_EQ(d.txtMin.Text(), QString(c.typed));
        EXPECT_EQ(d.txtMax.Text(), QString(c.shown));
        const bool refused = QString(c.saved).isEmpty();
        if (refused)
            script.expectMessage("Minimum Cannot be Greater than Maximum!");
        d.cmdOK.SetValue(true);
        script.verify();
        EXPECT_EQ(Column(limits), refused ? stored : QStringList{c.saved});
        EXPECT_EQ(ui::IsLoaded<frmChangeRange>(), refused);
        if (ui::IsLoaded<frmChangeRange>())
            d.cmdCancel.SetValue(true);
    }
}

TEST_F(DayRangesTest, TheRangeDialogAddsTheRowOfAnEmptySettingsTable) {
    Sql("DELETE FROM Settings");
    frmChangeRange& d = ui::Get<frmChangeRange>();
    EXPECT_EQ(d.txtMin.Text(), "");
    script.expectMessage("Minimum Cannot be Greater than Maximum!");
    d.cmdOK.SetValue(true);
    script.verify();
    d.txtMin.SetText("7");
    d.txtMax.SetText("120");
    d.cmdOK.SetValue(true);
    EXPECT_EQ(Column("SELECT TemplateDayMin || '-' || TemplateDayMax FROM Settings"),
              QStringList({"7.0-120.0"}));
    ui::Get<frmChangeRange>().cmdCancel.SetValue(true);
    EXPECT_FALSE(ui::IsLoaded<frmChangeRange>());
}

} // namespace
