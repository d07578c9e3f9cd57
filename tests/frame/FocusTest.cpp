// Focus events reach the controls of every kind of window for the whole session, also once child
// windows have opened and closed maximised inside the maximised frame.
#include "platform/ui/ListView.h"
#include "platform/ui/TextBox.h"
#include "templates/frmTemplateSetup.h"
#include "tests/frame/FrameFixture.h"
#include "tests/support/UserInput.h"
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace {

// Tabs into a box, as the user does, in the window that is the active one.
void TabInto(ui::Control& box) {
    QApplication::setActiveWindow(box.widget()->window());
    box.widget()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(box.widget()->hasFocus());
}

// Clicks the first entry of a list view.
void ClickFirst(ui::ListView& list) {
    const QRect rect = list.tree()->visualItemRect(list.ListItems()(1).item());
    ASSERT_TRUE(rect.isValid());
    QTest::mouseClick(list.tree()->viewport(), Qt::LeftButton, {}, rect.center());
}

void TabOutOf(ui::TextBox& box) {
    QTest::keyClick(box.widget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_FALSE(box.widget()->hasFocus());
}

// The client database and the debt tracker open maximised inside the maximised frame and close again.
void OpenAndCloseMaximisedChildren(MDI& frame) {
    frame.mnuWindowDatabase.DoClick();
    Settle();
    frame.mnuWindowTracker.DoClick();
    Settle();
    ASSERT_NE(frame.ActiveChild(), nullptr);
    ASSERT_EQ(frame.ActiveChild()->WindowState(), ui::vbMaximized);
    for (int i = 0; i < 2; ++i) {
        frame.mnuFileClose.DoClick();
        Settle();
    }
    ASSERT_EQ(frame.ActiveChild(), nullptr);
}

TEST_F(FrameTest, FocusEventsReachEveryWindowAfterChildrenOpenedMaximised) {
    SeedBook();
    Sql(UserDb(), "INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) "
                  "VALUES (1000, 'First Letter', 'Templates/Reminder.rtf', 0, 99999999)");
    StartWith();
    ASSERT_EQ(Frame().WindowState(), ui::vbMaximized);
    Settle();
    OpenAndCloseMaximisedChildren(Frame());

    // A money box of the client database shows its plain value selected while it has the focus, also
    // after the click that gave it the focus, and the formatted one once the user leaves it.
    Frame().mnuWindowDatabase.DoClick();
    Settle();
    frmClient& w = Client();
    ASSERT_EQ(w.txtDebtAmount.Text(), "£300.00");
    struct Way {
        const char* name;
        void (*into)(ui::Control&);
        const char *before, *typed, *due, *after;
    };
    for (const Way& way : {Way{"tab", TabInto, "0.00", "12", "£288.00", "£12.00"},
                           Way{"click", testsupport::ClickInto, "12.00", "15", "£285.00", "£15.00"}}) {
        SCOPED_TRACE(way.name);
        way.into(w.txtPaid);
        EXPECT_EQ(w.txtPaid.Text(), way.before);
        EXPECT_EQ(w.txtPaid.SelText(), way.before);
        QTest::keyClicks(w.txtPaid.widget(), way.typed);
        EXPECT_EQ(w.txtPaid.Text(), way.typed);
        EXPECT_EQ(w.txtDue.Text(), way.due);
        TabOutOf(w.txtPaid);
        EXPECT_EQ(w.txtPaid.Text(), way.after);
    }

    // Template Setup's Day Begin box takes what is typed in its place.
    QString typed;
    script.expectModal("frmTemplateSetup", [&](ui::Form& f) {
        auto& setup = static_cast<frmTemplateSetup&>(f);
        ClickFirst(setup.lstTemplatesView);
        ASSERT_EQ(setup.txtDayFrom.Text(), "0");
        TabInto(setup.txtDayFrom);
        QTest::keyClicks(setup.txtDayFrom.widget(), "250");
        typed = setup.txtDayFrom.Text();
        TabOutOf(setup.txtDayFrom);
        // The changed action is offered for saving once the user goes to the group list.
        TabInto(setup.cboIdentifiers);
        EXPECT_EQ(script.asked().back().text, "Save Settings?");
        setup.Unload();
    });
    script.expectMessage("Save Settings?", ui::vbNo);
    Frame().mnuOptionsTemplates.DoClick();
    EXPECT_EQ(typed, "250");
}

} // namespace
