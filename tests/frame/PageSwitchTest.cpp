// The client database's two pages switched as the user switches them, by a click, the page button's access
// key, or Space or Enter on the page button: the edits of the page being left are stored as the mouse passing
// over that button stores them, and nothing else is; the client page's Cancel still drops its edits.
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserInput.h"
#include <QTest>

namespace {

using testsupport::Eventually;

class PageSwitchTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        SeedBook();
        Registry::SaveSetting("Sample", "False");
        Registry::SaveSetting("AddDate", "False");
        StartWith("frmMain");
        OpenChild("frmClient");
        ui::DoEvents();
        ASSERT_EQ(Frame().ActiveChildName(), "frmClient");
        ASSERT_TRUE(testsupport::MakeActive(*Client().Outer()->window()));
        ASSERT_EQ(Chosen(Client().cboClient(0)), "Acme");
    }

    // Types into the box as the user does: a click into it, then the keys at its end.
    static void TypeInto(ui::TextBox& box, const QString& text) {
        testsupport::ClickInto(box);
        QTest::keyClick(box.widget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box.widget(), text);
        ui::DoEvents();
    }

    QString Stored(const QString& sql) { return Scalar(UserDb(), sql); }
};

// How the user switches to a page. Enter on a page button switches nothing: the window has no default
// button, and an option button is pressed by Space.
enum class Way { Click, AccessKey, Space };

const char* NameOf(Way way) {
    switch (way) {
    case Way::Click:
        return "a click";
    case Way::AccessKey:
        return "its access key";
    case Way::Space:
        return "Space on it";
    }
    return "";
}

void FocusOn(ui::Control& control) {
    control.widget()->setFocus(Qt::TabFocusReason);
    ui::DoEvents();
    ASSERT_TRUE(control.widget()->hasFocus()) << "the focus is on " << testsupport::FocusName();
}

void SwitchTo(frmClient& w, int page, Way way) {
    QWidget* button = w.Option1(page).widget();
    switch (way) {
    case Way::Click:
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        break;
    case Way::AccessKey:
        testsupport::TypeAtFocus(page == 0 ? Qt::Key_D : Qt::Key_L, Qt::AltModifier);
        break;
    case Way::Space:
        FocusOn(w.Option1(page));
        QTest::keyClick(button, Qt::Key_Space);
        break;
    }
    EXPECT_TRUE(Eventually([&] { return w.Option1(page).Value() && w.Picture1(page).Visible(); }))
        << "the page did not switch";
    ui::DoEvents();
}

TEST_F(PageSwitchTest, EveryWayStoresTheEditsOfThePageLeft) {
    frmClient& w = Client();
    for (Way way : {Way::Click, Way::AccessKey, Way::Space}) {
        SCOPED_TRACE(NameOf(way));
        // Alt+D on the client page is shared with Delete, so it only moves the focus: Space presses the
        // button.
        const Way back = way == Way::AccessKey ? Way::Space : way;
        Sql(UserDb(), "UPDATE Contacts SET Notes = NULL, WorkPhone = NULL WHERE ContactID = 1");
        Sql(UserDb(), "UPDATE Debts SET PaidAmount = 0, [Amount Due] = DebtAmount WHERE ContactID = 1");
        w.cboClient(0).SetListIndex(-1);
        w.cboClient(0).SetListIndex(0);
        ui::DoEvents();

        TypeInto(w.txtDescription, "kept note");
        SwitchTo(w, 1, way);
        EXPECT_EQ(Stored("SELECT Notes FROM Contacts WHERE ContactID = 1"), "kept note")
            << "the first switch";

        TypeInto(w.txtPhone, "555 0199");
        SwitchTo(w, 0, back);
        EXPECT_EQ(Stored("SELECT WorkPhone FROM Contacts WHERE ContactID = 1"), "555 0199");

        TypeInto(w.txtPaid, "12");
        SwitchTo(w, 1, way);
        EXPECT_EQ(Stored("SELECT PaidAmount FROM Debts WHERE ID = 10"), "12") << "a later switch";
        EXPECT_EQ(Stored("SELECT [Amount Due] FROM Debts WHERE ID = 10"), "288");
        EXPECT_EQ(Stored("SELECT Notes FROM Contacts WHERE ContactID = 1"), "kept note");

        // With nothing typed, a switch stores nothing: what another window stored meanwhile stays.
        SwitchTo(w, 0, back);
        Sql(UserDb(), "UPDATE Contacts SET Notes = 'changed elsewhere' WHERE ContactID = 1");
        SwitchTo(w, 1, way);
        EXPECT_EQ(Stored("SELECT Notes FROM Contacts WHERE ContactID = 1"), "changed elsewhere");
        SwitchTo(w, 0, back);
        if (HasFatalFailure())
            return;
    }
}

// Enter on a page button leaves the page as it is, with the edits still in their boxes for the next switch.
TEST_F(PageSwitchTest, EnterOnAPageButtonKeepsThePageAndItsEdits) {
    frmClient& w = Client();
    TypeInto(w.txtDescription, "kept note");
    FocusOn(w.Option1(1));
    QTest::keyClick(w.Option1(1).widget(), Qt::Key_Return);
    ui::DoEvents();
    EXPECT_TRUE(w.Option1(0).Value());
    EXPECT_EQ(w.txtDescription.Text(), "kept note");
    EXPECT_TRUE(w.IsDataChanged());
    QTest::keyClick(w.Option1(1).widget(), Qt::Key_Space);
    ui::DoEvents();
    EXPECT_TRUE(w.Option1(1).Value());
    EXPECT_EQ(Stored("SELECT Notes FROM Contacts WHERE ContactID = 1"), "kept note");
}

TEST_F(PageSwitchTest, TheClientPagesCancelDropsItsEdits) {
    frmClient& w = Client();
    for (Way way : {Way::Click, Way::AccessKey}) {
        SCOPED_TRACE(NameOf(way));
        SwitchTo(w, 1, Way::Click);
        TypeInto(w.txtPhone, "555 0199");
        if (way == Way::Click)
            QTest::mouseClick(w.cmdCancel(1).widget(), Qt::LeftButton);
        else
            testsupport::TypeAtFocus(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Eventually([&] { return w.Option1(0).Value(); })) << "not back on the debt page";
        ui::DoEvents();
        EXPECT_EQ(Stored("SELECT WorkPhone FROM Contacts WHERE ContactID = 1"), "");
        EXPECT_FALSE(w.IsDataChanged());
    }
}

} // namespace
