/*
 * Drives the reminder list and the tip window through their own controls and reads the result back
 * from the list, the labels, the databases and the stored settings. Rows and settings have to be
 * in place before the program starts or the form is fetched, because the tests expect the windows
 * to show what was stored by then. The reminder tests work on the user database, the tip tests on
 * Tips.mdb.
 */
#include "options/frmReminder.h"
#include "options/frmTip.h"
#include "tests/options/OptionsFixture.h"
#include "tests/support/UserInput.h"

namespace {

// ---- reminder list ----

class ReminderTest : public OptionsTest {
protected:
    // Ann (Acme) and Cy (Acme) are due, Dee (no company) too, Bob not yet.
    void SeedDueContacts() {
        SeedBook();
        Sql(UserDb(), "INSERT INTO Contacts (ContactID, FirstName, LastName) VALUES (4, 'Dee', 'Fox')");
        // Cy's date is the last one that counts as due and Bob's is one day later, so the two pin
        // the boundary. The ELSE branch dates Dee.
        Sql(UserDb(), "UPDATE Contacts SET NextDate = CASE ContactID WHEN 1 THEN '2004-06-01' WHEN 2 THEN "
                      "'2004-06-15' WHEN 3 THEN '2004-06-14' ELSE '2004-06-10' END");
    }
    frmReminder& Reminder() { return ui::Get<frmReminder>(); }
    // Joins each row's text with its contact ID, because in company focus Ann and Cy both read
    // "Acme" and only the ID tells them apart.
    QStringList Listed() {
        QStringList out;
        for (int i = 0; i < Reminder().lstReminder.ListCount(); ++i)
            out << Reminder().lstReminder.List(i) + "=" + QString::number(Reminder().lstReminder.ItemData(i));
        return out;
    }
};

TEST_F(ReminderTest, ListsTheDueContactsInEitherFocus) {
    SeedDueContacts();
    StartWith();
    ASSERT_TRUE(ui::IsLoaded<frmReminder>());
    // The rows follow NextDate, not the ID: 1 June (1), 10 June (4), 14 June (3). Dee has no
    // company, so her text is blank but her ID is still there.
    EXPECT_EQ(Listed(), QStringList({"Acme=1", "=4", "Acme=3"}));
    EXPECT_EQ(Reminder().lstReminder.ListIndex(), 0);
    EXPECT_TRUE(Reminder().cmdGo.Default());
    Reset();
    Registry::SaveSetting("UseClient", "False");
    StartWith();
    EXPECT_EQ(Listed(), QStringList({"Ann Lee=1", "Dee Fox=4", "Cy Doe=3"}));
}

TEST_F(ReminderTest, GotoClientChoosesTheContactAndClosesAfterTheLast) {
    SeedDueContacts();
    Registry::SaveSetting("UseClient", "False");
    StartWith();
    Reminder().cmdGo.Press();
    ASSERT_TRUE(ui::IsLoaded<frmClient>());
    EXPECT_EQ(Chosen(Client().cboClient(0)), "Ann Lee");
    EXPECT_EQ(Frame().ActiveChildName(), "frmClient");
    // The handled row leaves the list and the selection returns to the top, so repeated presses
    // walk through the contacts in date order.
    EXPECT_EQ(Listed(), QStringList({"Dee Fox=4", "Cy Doe=3"}));
    EXPECT_EQ(Reminder().lstReminder.ListIndex(), 0);

    Reminder().lstReminder.DblClick(); // a double-click acts as Goto Client
    EXPECT_EQ(Chosen(Client().cboClient(0)), "Dee Fox");
    Reminder().cmdGo.Press();
    EXPECT_EQ(Chosen(Client().cboClient(0)), "Cy Doe");
    EXPECT_FALSE(ui::IsLoaded<frmReminder>());
    // Nothing changed in the database: the contacts are listed again at the next start.
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts WHERE NextDate <= '2004-06-14'"), 3);
}

TEST_F(ReminderTest, GotoClientWithoutItsEntryInTheComboChoosesNothingButStillRemovesIt) {
    SeedDueContacts();
    StartWith();
    Reminder().lstReminder.SetListIndex(2); // Cy: Acme stands for him under Ann's key in company focus
    Reminder().cmdGo.Press();
    EXPECT_EQ(Client().cboClient(0).ListIndex(), -1);
    EXPECT_EQ(Listed(), QStringList({"Acme=1", "=4"}));
}

// ---- tip of the day ----

class TipTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        // Tips() builds its path from the same folder, so the SQL here and the window work on one
        // file.
        core::AppPath = appPath();
    }
    QString Tips() const { return appPath() + "Tips.mdb"; }
};

TEST_F(TipTest, OnlyThePoolIsDrawnFromAndItIsLeftAsItWas) {
    Registry::SaveSetting("Tips", "True");
    const QStringList all = Column(Tips(), "SELECT Tip FROM Tips ORDER BY rowid");
    ASSERT_GE(all.size(), 3);
    // The comparison yields 0 for rows 1 and 2 and 1 for the rest, which leaves exactly two unread
    // tips as the pool.
    Sql(Tips(), "UPDATE Tips SET Read = (rowid > 2)");
    frmTip& tip = ui::Get<frmTip>();
    EXPECT_EQ(tip.TipList(), all.mid(0, 2));
    EXPECT_EQ(Count(Tips(), "SELECT count(*) FROM Tips WHERE Read <> 0"), all.size() - 2);
}

TEST_F(TipTest, OneTipShowsAgainAndAnEmptyTableShowsNothing) {
    Registry::SaveSetting("Tips", "True");
    Sql(Tips(), "DELETE FROM Tips WHERE rowid > 1");
    // The only tip is already marked read, so showing it proves that an empty pool does not leave
    // the window blank.
    Sql(Tips(), "UPDATE Tips SET Read = 1");
    frmTip& one = ui::Get<frmTip>();
    const QString only = Column(Tips(), "SELECT Tip FROM Tips").value(0);
    EXPECT_EQ(one.lblTipText.Text(), only);
    one.cmdNextTip.Press();
    EXPECT_EQ(one.lblTipText.Text(), only);
    one.cmdOK.Press();

    Sql(Tips(), "DELETE FROM Tips");
    frmTip& none = ui::Get<frmTip>();
    ASSERT_TRUE(ui::IsLoaded<frmTip>());
    EXPECT_EQ(none.lblTipText.Text(), "");
    none.cmdNextTip.Press();
    EXPECT_EQ(none.lblTipText.Text(), "");
}

// OK is the window's default and cancel button. Next Tip keeps the focus once clicked, and Esc then
// still closes the window rather than showing yet another tip.
TEST_F(TipTest, EscClosesTheTipEvenWithTheFocusOnNextTip) {
    Registry::SaveSetting("Tips", "True");
    // Queued before the start, because the tip window opens modally while StartWith is still
    // running.
    script.expectModal("frmTip", [](ui::Form& f) {
        auto& tip = static_cast<frmTip&>(f);
        testsupport::ClickButton(tip.cmdNextTip);
        // Without the focus on Next Tip, the Escape below would not test the case at all.
        ASSERT_EQ(QApplication::focusWidget(), tip.cmdNextTip.widget());
        testsupport::TypeAtFocus(Qt::Key_Escape);
        EXPECT_FALSE(ui::IsLoaded<frmTip>());
    });
    StartWith();
}

TEST_F(TipTest, AMissingTipsFileTurnsNothingOff) {
    ForgetSettings();
    ASSERT_TRUE(QFile::remove(Tips()));
    ui::Get<frmTip>();
    EXPECT_FALSE(ui::IsLoaded<frmTip>());
    EXPECT_EQ(Setting("Tips"), "<missing>");
    Registry::SaveSetting("Tips", "-1"); // as the options dialog stores it
    ui::Get<frmTip>();
    EXPECT_EQ(Setting("Tips"), "-1");
}

} // namespace
