#include "options/frmDetails.h"
#include "options/frmOptions.h"
#include "tests/frame/FrameFixture.h"

namespace {

void ExpectFirstRunQuestions(testsupport::DialogScript& script, int tourAnswer) {
    script.expectModal("frmDetails",
                       [](ui::Form& details) { static_cast<frmDetails&>(details).cmdOK.Press(); });
    script.expectMessage("Would you like a tour of the program?", tourAnswer);
}

TEST_F(FrameTest, FirstRunFillsAnEmptyBookAndOffersTheTour) {
    Registry::SaveSetting("FirstTime", "True");
    ExpectFirstRunQuestions(script, ui::vbYes);
    StartWith();
    const long contacts = Count(UserDb(), "SELECT count(*) FROM Contacts");
    ASSERT_GT(contacts, 0);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts c WHERE (SELECT count(*) FROM Debts d "
                              "WHERE d.ContactID = c.ContactID) NOT BETWEEN 2 AND 11"),
              0);
    EXPECT_EQ(Count(UserDb(),
                    "SELECT count(*) FROM Debts WHERE \"Amount Due\" <> DebtAmount OR PaidAmount <> 0 "
                    "OR DebtAmount NOT BETWEEN 50 AND 20050 "
                    "OR CAST(InvoiceNum AS INTEGER) NOT BETWEEN 23 AND 100021 "
                    "OR julianday('2004-06-14') - julianday(DebtDate) NOT BETWEEN 0 AND 99"),
              0);
    EXPECT_TRUE(ui::IsLoaded<frmTour>());
    EXPECT_EQ(Registry::GetSetting("FirstTime"), "False");
    EXPECT_EQ(Frame().ProgressBar1.Value(), 0);
}

// A first run against the user's own clients used to add random debts to every one of them.
TEST_F(FrameTest, FirstRunLeavesABookWithClientsAlone) {
    SeedBook();
    Registry::SaveSetting("FirstTime", "True");
    ExpectFirstRunQuestions(script, ui::vbNo);
    StartWith();
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 3);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Debts"), 4);
    EXPECT_FALSE(ui::IsLoaded<frmTour>());
    EXPECT_EQ(Registry::GetSetting("FirstTime"), "False");
}

// The Person In Company find follows its rule from the first run on: the toolbar's pass that runs while
// the tip of the day is up, before the samples are in, does not settle it for the session.
TEST_F(FrameTest, PersonFindCountsTheSamplesOfTheFirstRun) {
    Registry::SaveSetting("FirstTime", "True");
    Registry::SaveSetting("Tips", "True");
    script.expectModal("frmTip", [this](ui::Form& tip) {
        Frame().DoTheToolBar();
        tip.Unload();
    });
    ExpectFirstRunQuestions(script, ui::vbNo);
    StartWith();
    Frame().mnuWindowDatabase.DoClick();
    Frame().DoTheToolBar();
    EXPECT_TRUE(Frame().mnuOptionsFindPerson.Enabled());
}

} // namespace
