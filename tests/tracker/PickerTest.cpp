/*
 * Tests the picker frmSelectTemplates, where choosing a group in cboIdentifiers fills and ticks
 * two lists. List1 is the one the user ticks; lstTemplates mirrors those ticks and holds the
 * choice that OK turns into tabs of the debtor window. The tests change the first and read the
 * second. Groups are addressed by position, which depends on the identifiers in Contacts, so the
 * table is changed before the picker opens.
 */
#include "templates/frmTemplateSetup.h"
#include "tests/tracker/TrackerFixture.h"

namespace {

// Returns the texts in list order, so a comparison covers the order as well as the content.
QStringList Items(const ui::ListBox& list, bool tickedOnly = false) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        if (!tickedOnly || list.Selected(i))
            out << list.List(i);
    return out;
}

TEST_F(TrackerTest, PickerGroupsShowAndTickTheirActions) {
    // No template names the identifier Trade, which makes it the group without actions of its own
    // in the cases below.
    Sql(UserDb(), "INSERT INTO Contacts (ContactID, LastName, Identifier) VALUES (9, 'Roe', 'Trade')");
    frmSelectTemplates& picker = OpenPicker();
    EXPECT_EQ(Frame().ActiveChildName(), "frmSelectTemplates");
    EXPECT_EQ(picker.Caption(), "Kavo Debt Tracker");
    EXPECT_EQ(Entries(picker.cboIdentifiers), (QStringList{"General", "All", "Trade", "VIP"}));
    // General and All are fixed groups, not identifiers from the table, and are told apart by the
    // negative values -1 and -2.
    EXPECT_EQ(picker.cboIdentifiers.ItemData(0), -1);
    EXPECT_EQ(picker.cboIdentifiers.ItemData(1), -2);
    struct Case {
        int group;
        QStringList shown;
    };
    // Positions follow the box: 0 is General, 1 All, 2 Trade and 3 VIP. All adds the VIP action to
    // the general ones, while VIP shows its own action alone.
    const Case cases[] = {
        {0, {"Reminder", "Overdue", "Final"}},
        {1, {"Reminder", "VIP Note", "Overdue", "Final"}},
        {2, {"Reminder", "Overdue", "Final"}}, // an identifier without actions of its own: the general ones
        {3, {"VIP Note"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        picker.cboIdentifiers.SetListIndex(c.group);
        EXPECT_EQ(Items(picker.List1), c.shown);
        EXPECT_EQ(Items(picker.List1, true), c.shown);
        EXPECT_EQ(Items(picker.lstTemplates, true), c.shown) << "the choice is the group's actions";
    }
}

TEST_F(TrackerTest, PickerWithoutIdentifiersOffersGeneralAndAll) {
    Sql(UserDb(), "UPDATE Contacts SET Identifier = NULL");
    frmSelectTemplates& picker = OpenPicker();
    EXPECT_EQ(Entries(picker.cboIdentifiers), (QStringList{"General", "All"}));
    EXPECT_EQ(picker.cboIdentifiers.ListIndex(), 0);
}

TEST_F(TrackerTest, PickerTicksMirrorIntoTheChoiceAndDriveOK) {
    frmSelectTemplates& picker = OpenPicker();
    picker.List1.SetSelected(1, false);
    EXPECT_EQ(Items(picker.lstTemplates, true), (QStringList{"Reminder", "Final"}));
    EXPECT_TRUE(picker.cmdOK.Enabled());
    // OK needs at least one ticked action: clearing them all disables it, and a single tick
    // enables it again.
    picker.cmdNone.Press();
    EXPECT_EQ(Items(picker.List1, true), QStringList{});
    EXPECT_EQ(Items(picker.lstTemplates, true), QStringList{});
    EXPECT_FALSE(picker.cmdOK.Enabled());
    picker.List1.SetSelected(2, true);
    EXPECT_TRUE(picker.cmdOK.Enabled());
    picker.cmdAll.Press();
    EXPECT_EQ(Items(picker.lstTemplates, true), (QStringList{"Reminder", "Overdue", "Final"}));

    // OK hands the choice on and leaves OK disabled, so the frame's command brings the debtor lists.
    picker.List1.SetSelected(0, false);
    picker.cmdOK.Press();
    Settle();
    EXPECT_FALSE(picker.Visible());
    EXPECT_FALSE(picker.cmdOK.Enabled());
    // Reminder was unticked just before OK, so only the other two actions become tabs.
    EXPECT_EQ(TabCaptions(), (QStringList{"Overdue", "Final"}));
    Frame().mnuWindowTracker.DoClick();
    EXPECT_EQ(Frame().ActiveChildName(), "frmDebtors");
}

TEST_F(TrackerTest, TemplateSetupComesBackToTheSameGroupWithItsActionsAfresh) {
    frmSelectTemplates& picker = OpenPicker();
    // Without a Trade contact the box holds General, All and VIP, so VIP is at position 2 here.
    picker.cboIdentifiers.SetListIndex(2);
    picker.List1.SetSelected(0, false);
    // The handler runs inside the press of cmdSetup, while the setup window is open. It adds an
    // action for the same group and then unloads the window, which lets the press return.
    script.expectModal("frmTemplateSetup", [this](ui::Form& setup) {
        EXPECT_EQ(static_cast<frmTemplateSetup&>(setup).cboIdentifiers.Text(), "VIP");
        Sql(UserDb(), "INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo, "
                      "Identifiers) VALUES "
                      "(1005, 'VIP Call', 'Templates\\Reminder.rtf', 0, 10, '\"VIP\"')");
        setup.Unload();
    });
    picker.cmdSetup.Press();
    EXPECT_EQ(picker.cboIdentifiers.Text(), "VIP");
    // VIP Note was unticked before the setup and is ticked again, next to the new action: the list
    // is built anew from the table, and earlier unticks are not carried over.
    EXPECT_EQ(Items(picker.List1, true), (QStringList{"VIP Note", "VIP Call"}));
    EXPECT_TRUE(picker.cmdSetup.Enabled());
}

} // namespace
