/*
 * Lays a sorted check-box list of forty entries out in columns and measures the result from the
 * rectangles and scroll bars Qt reports. The fixture fills the list, then each test sets a column
 * count. The layout tests let pending events run before they measure, so that the geometry read is
 * the settled one.
 */
#include "platform/runtime/Error.h"
#include "platform/ui/ListBox.h"
#include "tests/ui_controls/Host.h"
#include <QListWidget>
#include <QScrollBar>

namespace {

class ListColumnsTest : public Host {
protected:
    void SetUp() override {
        Host::SetUp();
        list.Move(0, 0, 4000, 1200);
        // Two-digit padding makes text order equal number order, so index i holds Debtor i in the
        // sorted list; unpadded, Debtor 10 would come before Debtor 2.
        for (int i = 0; i < 40; ++i)
            list.AddItem(QStringLiteral("Debtor %1").arg(i, 2, 10, QLatin1Char('0')));
        QApplication::processEvents();
    }
    QRect at(int index) const {
        QListWidget* l = list.list();
        return l->visualItemRect(l->item(index));
    }

    ui::ListBox list{&window, ui::vbListBoxCheckbox, true};
};

TEST_F(ListColumnsTest, NewspaperColumnsFlowDownAndScrollSideways) {
    for (int columns : {1, 2}) {
        SCOPED_TRACE(columns);
        list.SetColumns(columns);
        QApplication::processEvents();
        QListWidget* l = list.list();
        EXPECT_EQ(list.Columns(), columns);
        EXPECT_EQ(at(1).left(), at(0).left()) << "the second entry stands below the first";
        EXPECT_GT(at(1).top(), at(0).top());
        // Counts the entries that share the first one's left edge. The count is also the index of
        // the entry opening the second column: if 0 to 4 share the edge, it ends at 5.
        int perColumn = 1;
        while (perColumn < list.ListCount() && at(perColumn).left() == at(0).left())
            ++perColumn;
        ASSERT_GT(perColumn, 1);
        ASSERT_LT(perColumn, list.ListCount());
        EXPECT_GT(at(perColumn).left(), at(0).left()) << "the entry after a full column opens the next";
        EXPECT_EQ(at(perColumn).top(), at(0).top());
        EXPECT_LE(at(perColumn - 1).bottom(), l->viewport()->height());
        EXPECT_NEAR(at(0).width(), l->viewport()->width() / columns, 1);
        EXPECT_GT(l->horizontalScrollBar()->maximum(), 0) << "forty entries overflow sideways";
        EXPECT_FALSE(l->verticalScrollBar()->isVisible());
    }
}

TEST_F(ListColumnsTest, ColumnsFollowTheWidthAndZeroGivesOneScrollingColumn) {
    list.SetColumns(2);
    list.SetWidth(6000);
    QApplication::processEvents();
    EXPECT_NEAR(at(0).width(), list.list()->viewport()->width() / 2, 1);

    list.SetColumns(0);
    QApplication::processEvents();
    EXPECT_EQ(at(20).left(), at(0).left());
    EXPECT_GT(list.list()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(list.list()->horizontalScrollBar()->maximum(), 0);
    EXPECT_THROW(list.SetColumns(-1), platform::Error);
}

TEST_F(ListColumnsTest, TicksAndChoiceKeepTheirEntriesInColumns) {
    list.SetColumns(2);
    int checks = 0;
    list.ItemCheck = [&](int) { ++checks; };
    list.SetSelected(25, true);
    list.SetListIndex(25);
    // Debtor 00a sorts between Debtor 00 and Debtor 01, so entry 25 moves to 26. Its tick and the
    // choice must move with it, without a second ItemCheck.
    list.AddItem("Debtor 00a");
    EXPECT_TRUE(list.Selected(26));
    EXPECT_EQ(list.ListIndex(), 26);
    EXPECT_EQ(checks, 1);
}

} // namespace
