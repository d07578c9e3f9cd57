/*
 * Drives the splash, tip, reminder and sender details windows through their controls and checks
 * what they show, what they store and whether they stay loaded. Settings, database rows and files
 * are put in place before `ui::Get` brings up a window, because the window takes its state from
 * them as it loads. Answers to message boxes and modal windows are queued on `script` ahead of the
 * step that asks for them. Results are then read back from the controls, the registry settings or
 * the database.
 */
#include "core/Msg.h"
#include "core/frmSplash.h"
#include "options/frmDetails.h"
#include "options/frmReminder.h"
#include "options/frmTip.h"
#include "platform/runtime/Runtime.h"
#include "tests/startup/ProgramFixture.h"
#include "tests/support/DateDialog.h"
#include <QFile>

namespace {

// Runs the same layout checks for a title that fits at full size and for one that must shrink, so
// the alignment has to hold at both font sizes.
TEST_F(ProgramTest, SplashFitsItsTitleAboveTheEdition) {
    core::AppPath = appPath();
    struct Case {
        QString title;
        bool shrinks;
    };
    for (const Case& c :
         {Case{"Kavo Solvanto", false}, Case{"Kavo Solvanto Collections Workgroup Edition", true}}) {
        SCOPED_TRACE(c.title.toStdString());
        core::AppTitle = c.title;
        frmSplash& s = ui::Get<frmSplash>();
        EXPECT_EQ(s.lblProductName.Caption(), c.title);
        // The title must leave at least 500 units of the frame's width free, and this is what
        // forces the longer title into a smaller font.
        EXPECT_LE(s.lblProductName.Width() + 500, s.Frame1.Width());
        // 32.25 is the unshrunk size: the short title must not fall below it and the long one
        // must.
        EXPECT_EQ(s.lblProductName.FontSize() < 32.25, c.shrinks);
        // The halves are compared with a tolerance of 30 units, so small rounding in the centring
        // does not fail the case.
        EXPECT_NEAR(s.lblProductName.Left() + s.lblProductName.Width() / 2, s.Frame1.Width() / 2, 30);
        EXPECT_EQ(s.lblProductName.Top() + s.lblProductName.Height(), s.Label1.Top());
        EXPECT_EQ(s.Label1.Left(), s.lblProductName.Left());
        EXPECT_EQ(s.Label1.Width(), s.lblProductName.Width());
        EXPECT_EQ(s.imgLogo.Left(), s.Label1.Left());
        EXPECT_EQ(s.lblVersion.Left() + s.lblVersion.Width(), s.Label1.Left() + s.Label1.Width());
        EXPECT_EQ(s.lblVersion.Caption(), "Version 1.0");
        EXPECT_EQ(s.Label1.Caption(), "Single User Version");
        EXPECT_FALSE(s.imgLogo.Picture().isNull());
        // Unloading lets the next case load the window afresh with its own title; a window left
        // loaded would still show the previous one.
        ui::Unload<frmSplash>();
    }
    // The title is a global that outlives this test, so the long one must not stay behind.
    core::AppTitle = "Kavo Solvanto";
}

TEST_F(ProgramTest, SplashReportsAMissingLogoAndShowsNone) {
    core::AppPath = appPath();
    QFile::remove(appPath() + "UserLogo.bmp");
    msg::Install();
    // Queued before the window is fetched, since the box comes up while it loads. The text is
    // matched as a part of the prompt, and the trailing space keeps a longer number such as 530
    // from matching.
    script.expectMessage("53 ");
    frmSplash& s = ui::Get<frmSplash>();
    EXPECT_TRUE(s.imgLogo.Picture().isNull());
    EXPECT_EQ(s.Label1.Caption(), "Single User Version");
}

// Covers the two conditions for showing a tip, the setting and the database file, and then how the
// check box is written back when the window closes.
TEST_F(ProgramTest, TipOfTheDayDecidesItselfWhetherToShow) {
    core::AppPath = appPath();
    const QString tips = appPath() + "Tips.mdb";
    const QString aside = scratch("Tips.mdb");
    const long total = Count(tips, "SELECT count(*) FROM Tips");
    // Marking all tips as read leaves none to pick, so the later check for zero read tips proves
    // that the marks were reset.
    Sql(tips, "UPDATE Tips SET Read = 1"); // an empty pool is renewed
    struct Case {
        const char* setting;
        bool withFile;
        bool shows;
    };
    // The showing case must come last: its window stays loaded and is the one examined after the
    // loop.
    for (const Case& c : {Case{"False", true, false}, Case{"True", false, false}, Case{"True", true, true}}) {
        SCOPED_TRACE(c.setting);
        Registry::SaveSetting("Tips", c.setting);
        if (!c.withFile) {
            // The database is moved aside rather than deleted, because the following case and the
            // final checks need it back with its contents.
            ASSERT_TRUE(QFile::rename(tips, aside));
        }
        ui::Get<frmTip>();
        // `Get` may leave the window unloaded, so its reference is not kept here and the load
        // state is asked for separately.
        EXPECT_EQ(ui::IsLoaded<frmTip>(), c.shows);
        if (!c.withFile) {
            ASSERT_TRUE(QFile::rename(aside, tips));
        }
    }
    frmTip& tip = ui::Get<frmTip>();
    EXPECT_EQ(tip.TipList().size(), total);
    EXPECT_EQ(Count(tips, "SELECT count(*) FROM Tips WHERE Read <> 0"), 0);
    // `CurrentTip` counts from 1 and the list from 0, so tip 1 is read at index 0. `value` gives
    // an empty string for an index out of range instead of crashing.
    EXPECT_EQ(tip.lblTipText.Text(), tip.TipList().value(tip.CurrentTip() - 1));
    EXPECT_EQ(tip.chkLoadTipsAtStartup.Value(), ui::vbChecked);

    tip.cmdOK.Press(); // a ticked box writes nothing
    EXPECT_EQ(Registry::GetSetting("Tips"), "True");
    frmTip& again = ui::Get<frmTip>();
    again.chkLoadTipsAtStartup.SetValue(ui::vbUnchecked);
    again.cmdOK.Press();
    EXPECT_FALSE(ui::IsLoaded<frmTip>());
    EXPECT_EQ(Registry::GetSetting("Tips"), "False");
}

using testsupport::AnswerDate;

TEST_F(ProgramTest, ReminderListsContactsDueAndClosesWhenNoneRemain) {
    ASSERT_FALSE(Start());
    EXPECT_FALSE(ui::IsLoaded<frmReminder>());
    // Two contacts must count as due and the third must not, so the cutoff lies on or after 14
    // June and before 1 July 2004. The NULL first name tests how a missing part is joined.
    Sql(UserDb(), "INSERT INTO Contacts (FirstName, LastName, CompanyName, NextDate) VALUES "
                  "('Ada', 'Byron', 'Engines', '2004-06-01'), (NULL, 'Solo', 'Engines', '2004-06-14'), "
                  "('Not', 'Yet', 'Later', '2004-07-01')");
    Frame().mnuViewFocusStyle[1].DoClick();

    frmReminder& reminder = ui::Get<frmReminder>();
    ASSERT_TRUE(ui::IsLoaded<frmReminder>());
    ASSERT_EQ(reminder.lstReminder.ListCount(), 2);
    EXPECT_EQ(reminder.lstReminder.List(0), "Ada Byron");
    // The separating space stays even without a first name, hence the leading blank.
    EXPECT_EQ(reminder.lstReminder.List(1), " Solo");
    EXPECT_EQ(reminder.lstReminder.ListIndex(), 0);

    // An invalid date makes `AnswerDate` press Cancel, which must leave both contacts listed.
    script.expectModal("frmSelectDate", AnswerDate(QDate()));
    reminder.cmdChangeDate.Press();
    EXPECT_EQ(reminder.lstReminder.ListCount(), 2);
    // 2 July lies past the cutoff, so moving Ada there takes her off the list while Solo stays.
    script.expectModal("frmSelectDate", AnswerDate(QDate(2004, 7, 2)));
    reminder.cmdChangeDate.Press();
    ASSERT_EQ(reminder.lstReminder.ListCount(), 1);
    EXPECT_EQ(reminder.lstReminder.List(0), " Solo");
    EXPECT_EQ(
        Count(UserDb(), "SELECT count(*) FROM Contacts WHERE FirstName = 'Ada' AND NextDate = '2004-07-02'"),
        1);

    // Removing the last entry clears that contact's `NextDate` but keeps the row, and the emptied
    // list closes the window.
    reminder.cmdRemove.Press();
    EXPECT_FALSE(ui::IsLoaded<frmReminder>());
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts WHERE LastName = 'Solo' AND NextDate IS NULL"),
              1);
}

// The date dialog answers in the regional short date; a month-first region must not store it day first.
TEST_F(ProgramTest, ReminderStoresTheChosenDateInAMonthFirstRegion) {
    ASSERT_FALSE(Start());
    Sql(UserDb(),
        "INSERT INTO Contacts (FirstName, LastName, NextDate) VALUES ('Ada', 'Byron', '2004-06-01')");
    // Under this locale 2 July 2004 is written 7/2/2004. Both parts are valid months, so a
    // day-first reading would not fail but would store 2004-02-07.
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    frmReminder& reminder = ui::Get<frmReminder>();
    ASSERT_EQ(reminder.lstReminder.ListCount(), 1);
    script.expectModal("frmSelectDate", AnswerDate(QDate(2004, 7, 2)));
    reminder.cmdChangeDate.Press();
    vb::SetLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts WHERE NextDate = '2004-07-02'"), 1);
}

TEST_F(ProgramTest, SenderDetailsKeepSixSettings) {
    // With no sender details stored yet, these two settings prefill the name and company fields.
    Registry::SaveSetting("UserName", "Owner Name");
    Registry::SaveSetting("CompanyName", "Owner Co");
    frmDetails& first = ui::Get<frmDetails>();
    EXPECT_EQ(first.txtYourName.Text(), "Owner Name");
    EXPECT_EQ(first.txtYourCompany.Text(), "Owner Co");
    EXPECT_EQ(first.txtYourTitle.Text(), "");
    first.txtYourTitle.SetText("Manager");
    first.cmdCancel.Press();
    // The default "none" tells a setting that was not written from one stored as empty text;
    // Cancel must leave it unwritten.
    EXPECT_EQ(Registry::GetSetting("YourTitle", "none"), "none");

    frmDetails& second = ui::Get<frmDetails>();
    // The surrounding blanks are deliberate input: they must reach the setting untrimmed.
    second.txtYourTitle.SetText("  Manager ");
    second.txtYourCompanyPCode.SetText("2000");
    second.cmdOK.Press();
    EXPECT_FALSE(ui::IsLoaded<frmDetails>());
    // Fields left empty are expected as stored empty strings, not as absent settings, and the
    // prefilled name and company are saved under their own keys.
    const std::pair<const char*, const char*> stored[] = {
        {"YourName", "Owner Name"}, {"YourTitle", "  Manager "}, {"YourCompany", "Owner Co"},
        {"YourAddress", ""},        {"YourState", ""},           {"YourPCode", "2000"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(Registry::GetSetting(key, "none"), value) << key;

    // Once `YourName` is stored it takes precedence, so a later change of `UserName` no longer
    // reaches the field.
    Registry::SaveSetting("UserName", "Someone Else");
    EXPECT_EQ(ui::Get<frmDetails>().txtYourName.Text(), "Owner Name");
}

} // namespace

namespace {

// A logo as tall as the shipped one stands above the title, not over it; the title block keeps its shape.
TEST_F(ProgramTest, SplashTitleStandsBelowATallLogo) {
    core::AppPath = appPath();
    QImage logo(96, 96, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // Replaces the logo file before the window loads, as the layout depends on the picture's
    // height.
    logo.save(appPath() + "UserLogo.bmp", "BMP");
    frmSplash& s = ui::Get<frmSplash>();
    EXPECT_LE(s.imgLogo.Top() + s.imgLogo.Height(), s.lblProductName.Top());
    EXPECT_EQ(s.lblProductName.Top() + s.lblProductName.Height(), s.Label1.Top());
    // Pushing the title block down for the tall logo must not drive its lowest label out of the
    // frame.
    EXPECT_LE(s.lblVersion.Top() + s.lblVersion.Height(), s.Frame1.Height());
    ui::Unload<frmSplash>();
}

} // namespace
