// The platform pieces the wizards stand on: the data-bound grid, the animation player, the data
// control's notifications and the filter entry the open dialog was left on.
#include "platform/datacontrols/DBGrid.h"
#include "platform/datacontrols/DataControl.h"
#include "platform/ui/AnimationPlayer.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Pointer.h"
#include "tests/legacy/LegacyFixture.h"
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QWidget>

namespace {

// Gives the number of the platform error the step throws, or 0 when it throws none, so a missing
// error shows up as a wrong number. Exceptions of other types pass through and fail the test.
int ErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::Error& e) {
        return e.number;
    }
    return 0;
}

TEST_F(LegacyTest, GridShowsTheBoundRowsAndCountsRowsFromTheFirstDisplayed) {
    QByteArray csv = "Name,Amount\r\n";
    // Row i holds Ni and i, so the text of a cell tells which row of the source it came from.
    for (int i = 0; i < 40; ++i)
        csv += "N" + QByteArray::number(i) + "," + QByteArray::number(i) + "\r\n";
    write("rows.csv", csv);
    QWidget window;
    ui::DataControl data(&window);
    ui::DBGrid grid(&window);
    grid.Move(0, 0, 6000, 3000);
    int validates = 0;
    // Counts the notifications and checks their arguments. The count at the end is 1 after two
    // calls of Refresh: the first had no open records to leave, and the second did.
    data.Validate = [&](int action, int save) {
        EXPECT_EQ(action, 11);
        EXPECT_EQ(save, 0);
        ++validates;
    };
    data.SetDatabaseName(scratch(""));
    // The source is a folder and the table a file in it, with the dot of rows.csv written as "#".
    // All three properties are set before Refresh, which opens the source.
    data.SetRecordSource("rows#csv");
    data.SetConnect("Text;");
    data.Refresh();
    grid.SetDataSource(&data);
    ASSERT_EQ(grid.ColumnCount(), 2);
    EXPECT_EQ(grid.RowCount(), 40);
    EXPECT_EQ(grid.ColumnCaption(1), "Amount");
    grid.SetColumnCaption(1, "Owed");
    EXPECT_EQ(grid.ColumnCaption(1), "Owed");
    EXPECT_EQ(ErrorOf([&] { grid.ColumnCaption(2); }), 35600);

    // The grid is made too low for the 40 rows. The checks on the row limit below mean something
    // only if some rows, but not all, are visible.
    const int visible = grid.VisibleRows();
    ASSERT_GT(visible, 3);
    ASSERT_LT(visible, 40);
    // SetRow counts from the first displayed row, so row 2 with row 10 on top is source row 12,
    // N12. Valid rows run from 0 to one less than the visible count.
    grid.SetFirstRow(10);
    grid.SetCol(0);
    grid.SetRow(2);
    EXPECT_EQ(grid.Text(), "N12");
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(ErrorOf([&] { grid.SetRow(visible); }), 6148);
    EXPECT_EQ(ErrorOf([&] { grid.SetRow(-1); }), 6148);
    // With the last source row on top, row 1 would be source row 40, which does not exist; it is
    // refused although the grid has room for it.
    grid.SetFirstRow(39);
    EXPECT_EQ(ErrorOf([&] { grid.SetRow(1); }), 6148);

    // A heading click makes its column current through the window's handler; a cell click tells the row.
    int headings = -1;
    int picks = 0;
    grid.HeadClick = [&](int column) { headings = column; };
    grid.RowColChange = [&] { ++picks; };
    window.show();
    grid.SetFirstRow(0);
    QTableView* view = grid.view();
    // The top row is 0 again, so model row 3 is also displayed row 3. The click sets the column as
    // well: the text is "3" from Amount and not "N3".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(3, 1)).center());
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Text(), "3");
    // The click lands five pixels inside the second heading, clear of the border where a drag
    // would resize the column.
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(headings, 1);

    data.Refresh();
    EXPECT_EQ(validates, 1);
    // Without columns there is no current cell: the text is empty, and even row 0 is refused.
    grid.ClearFields();
    EXPECT_EQ(grid.ColumnCount(), 0);
    EXPECT_EQ(grid.Text(), "");
    EXPECT_EQ(ErrorOf([&] { grid.SetRow(0); }), 6148);
}

TEST_F(LegacyTest, AnimationPlaysTheShippedClipAndRefusesOtherFiles) {
    QWidget window;
    ui::AnimationPlayer player(&window);
    int opened = 0;
    player.OpenComplete = [&] { ++opened; };
    // Setting the name returns while the clip is still loading. OpenComplete comes from the event
    // loop, so the count stays 0 until DoEvents runs.
    player.SetFileName(appPath() + "bmps/wrldCash.avi");
    EXPECT_EQ(player.ReadyState(), ui::amvLoading);
    EXPECT_EQ(opened, 0);
    ui::DoEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(player.ReadyState(), ui::amvComplete);
    EXPECT_GT(player.Duration(), 0);
    player.SetRate(2.0);
    player.Run();
    EXPECT_TRUE(player.Running());
    QElapsedTimer t;
    t.start();
    while (player.Running() &&
           t.elapsed() < 120000) // ends with the clip; the bound only stops a clip that never does
        ui::DoEvents();
    EXPECT_FALSE(player.Running()); // the clip ends by itself
    EXPECT_DOUBLE_EQ(player.CurrentPosition(), player.Duration());
    // The clip stands at its end after playing, so it is wound back before the next Run, and Stop
    // then has something to stop.
    player.SetCurrentPosition(0);
    player.Run();
    player.Stop();
    EXPECT_FALSE(player.Running());
    EXPECT_EQ(ErrorOf([&] { player.SetRate(0); }), 380);

    const QByteArray clip = read(appPath() + "bmps/wrldCash.avi");
    struct Case {
        const char* name;
        QByteArray bytes;
        int error;
    };
    // The bad files are made from the good clip. "movi" follows an eight-byte list head, so
    // cutting eight bytes before it removes the list whole. The compression field lies 16 bytes
    // into the format data, after the eight bytes of the "strf" head. That case changes a copy, as
    // replace works in place.
    const std::vector<Case> cases{
        {"not a clip", "plain text", 481},
        {"cut short", clip.left(clip.size() / 2), 481},
        {"no frames", clip.left(clip.indexOf("movi") - 8), 481},
        {"compressed", QByteArray(clip).replace(clip.indexOf("strf") + 8 + 16, 4, "MJPG"), 481},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("bad.avi", c.bytes);
        EXPECT_EQ(ErrorOf([&] { player.SetFileName(path); }), c.error);
        ui::DoEvents();
        // A refused file also drops the clip loaded before it: the player is back to having none,
        // Run does nothing, and OpenComplete is not raised, as the count of 1 at the end shows.
        EXPECT_EQ(player.ReadyState(), ui::amvUninitialized);
        player.Run();
        EXPECT_FALSE(player.Running());
    }
    EXPECT_EQ(ErrorOf([&] { player.SetFileName(scratch("missing.avi")); }), 53);
    EXPECT_EQ(opened, 1);
}

TEST_F(LegacyTest, OpenDialogTellsTheFilterEntryChosen) {
    ui::CommonDialog dialog;
    dialog.Filter = "Text|*.txt|dBASE III|*.dbf|All Files|*.*";
    dialog.FilterIndex = 1;
    // The first answer names filter entry 2 and the second names none, which tells a reported
    // entry from one that was only left as set.
    script.expectOpenFile(scratch("a.dbf"), 2).expectOpenFile(scratch("b.txt"));
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, scratch("a.dbf"));
    EXPECT_EQ(dialog.FilterIndex, 2);
    dialog.FilterIndex = 3;
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FilterIndex, 3); // kept when the answer names none
}

} // namespace
