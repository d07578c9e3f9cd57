/*
 * Tests the letter engine without the debtor window: which letters the document holds, how fields
 * are filled in, and what a stop or a failure does to the ticks. A test ticks debts, fills the
 * list when its entries matter, queues the expected messages and calls Merge. The document is then
 * read through Letters, the table through SavedTicks and the list through Ticks. To act in the
 * middle of a merge, a test hooks list.Click, which runs as the engine takes the tick off a merged
 * entry.
 */
#include "core/Files.h"
#include "core/Registry.h"
#include "tests/tracker/MergeFixture.h"
#include "tracker/frmWP.h"
#include <QDir>

namespace {

using Files_And_Stuff::MergeOutcome;

TEST_F(MergeTest, OneLetterPerRowInOrderWithABreakBetween) {
    Tick({10});
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters().count("Dear "), 1);
    EXPECT_FALSE(Letters().contains('\f'));

    // Debt 10 is still ticked, so this merge covers three rows. The debts are ticked as 30 then
    // 20, yet the letters come in the order 10, 20, 30. Three letters need two breaks, with none
    // after the last.
    Tick({30, 20});
    const Run run = Merge(Shipped("Overdue.rtf"));
    ASSERT_EQ(run.outcome, MergeOutcome::Merged);
    EXPECT_EQ(run.rowsAfter, 3);
    const QString text = Letters();
    EXPECT_EQ(text.count('\f'), 2);
    const qsizetype a = text.indexOf("Dear Ann,"), b = text.indexOf("Dear Sir,"),
                    c = text.indexOf("Dear Cy,");
    EXPECT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8("«"))) << "every field of the shipped template has a value";
}

TEST_F(MergeTest, FieldsTakeTheirFormatsAndFallbacks) {
    Registry::SaveSetting("UserName", "Pat Boss");
    Registry::SaveSetting("CompanyName", "Firm Pty");
    Registry::SaveSetting("YourTitle", "  Manager  ");
    Tick({20});
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    const QString text = Letters();
    // Debt 20 shows the formats: 1250.5 becomes £1,250.50, the date 2004-04-02 is written day
    // first, and the pay-by date lies seven days after the letter's 14/06/2004. The blanks around
    // Manager are gone.
    for (const char* expected : {"\nBrown\n",                     // Full Name without a first name
                                 "invoice B-1, dated 02/04/2004", // DebtDate as a short date
                                 "amount of £1,250.50 remains", "by 21/06/2004", "\n14/06/2004\n",
                                 "\nPat Boss\nManager\nFirm Pty\n"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
    }
    // YourName takes precedence once it is set. Until then UserName signs the letter, as Pat Boss
    // did above.
    Registry::SaveSetting("YourName", "Lee Own");
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    EXPECT_TRUE(Letters().contains("\nLee Own\nManager\n"));
}

TEST_F(MergeTest, ValuesComeOutLiterally) {
    // Braces and the backslash are control characters in RTF, and the last two letters lie outside
    // ASCII, so each needs encoding to reach the reader unchanged. The doubled quote is SQL's way
    // to write one.
    Sql(QString::fromUtf8("UPDATE Contacts SET CompanyName = 'O''Neil {Ltd} \\ Co', Address = 'A|B', "
                          "City = '€ ü' WHERE ContactID = 1"));
    Tick({10, 20});
    ASSERT_EQ(Merge(Shipped("Overdue.rtf")).outcome, MergeOutcome::Merged);
    const QString text = Letters();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\nO'Neil {Ltd} \\ Co\nA|B\n€ ü "))) << text.toStdString();
    EXPECT_TRUE(text.contains("invoice A-1, dated 01/05/2004")) << "a | shifts no later field";
}

TEST_F(MergeTest, StopEndsTheMergeAfterTheCurrentLetter) {
    ui::Get<MDI>();
    struct Case {
        int stopDuring; // the letter during which the user presses Cancel
        QList<int> savedTicks;
        QList<bool> ticks;
    };
    // The table and the list end up as opposites. After a stop in letter 2, debts 10 and 20 keep
    // their saved ticks and the others lose theirs, while the list has the first two unticked and
    // the rest still ticked. A stop in the last letter still counts as Stopped, though all five
    // are written.
    const Case cases[] = {
        {2, {10, 20}, {false, false, true, true, true}},
        {5, {10, 20, 30, 40, 50}, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopDuring);
        Sql("DELETE FROM Selected");
        Tick({10, 20, 30, 40, 50});
        list.Clear();
        FillList({{"A Co", 10}, {"B Co", 20}, {"C Co", 30}, {"D Co", 40}, {"E Co", 50}});
        // A Tag left over from the round before would stop this merge early, and an old status
        // text would satisfy the last comparison without this run having set it.
        cancel.SetTag({});
        ui::Get<MDI>().StatusBar1.Find("DOING")->SetText({});
        // List positions start at 0, so letter 2 is entry 1. Once its tick is gone the letter is
        // done, and the Tag asks the engine to stop before the next.
        list.Click = [&] {
            if (!list.Selected(c.stopDuring - 1))
                cancel.SetTag("Stop");
        };
        const Run run = Merge(Shipped("Reminder.rtf"), true);
        EXPECT_EQ(run.outcome, MergeOutcome::Stopped);
        EXPECT_EQ(Letters().count("Dear "), c.stopDuring);
        EXPECT_EQ(Letters().count('\f'), c.stopDuring - 1);
        EXPECT_EQ(SavedTicks(), c.savedTicks);
        EXPECT_EQ(run.rowsAfter, c.stopDuring);
        EXPECT_EQ(Ticks(), c.ticks);
        EXPECT_EQ(ui::Get<MDI>().StatusBar1.Find("DOING")->Text(), "Ending Merge");
    }
}

TEST_F(MergeTest, MergedEntryUntickedOrTheTickedOneOfTheSameTextAfterIt) {
    struct Case {
        const char* name;
        QList<std::pair<QString, int>> entries;
        QList<bool> userTicks; // as the user left them before the merge
        QList<bool> ticksAfter;
        int listIndexAfter;
    };
    // After an untick the next entry becomes current, and -1 means there is none. In the third
    // case the user had unticked debt 10, so the ticked entry with the same text after it, debt
    // 11, is unticked instead and entry 2 becomes current. In the fourth the following text
    // differs, so nothing changes.
    const Case cases[] = {
        {"ticked entry", {{"A Co", 10}, {"Z", 99}}, {true, true}, {false, true}, 1},
        {"last entry", {{"Z", 99}, {"A Co", 10}}, {true, true}, {true, false}, -1},
        {"same text follows",
         {{"A Co", 10}, {"A Co", 11}, {"Z", 99}},
         {false, true, true},
         {false, false, true},
         2},
        {"other text follows", {{"A Co", 10}, {"Z", 99}}, {false, true}, {false, true}, -1},
    };
    // Ticked once for all cases, because a merged debt keeps its row in Selected and is found
    // again by the next merge.
    Tick({10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.Clear();
        FillList(c.entries);
        for (int i = 0; i < c.userTicks.size(); ++i)
            list.SetSelected(i, c.userTicks[i]);
        // FillList and the ticks above may move the current entry. Starting from none, any index
        // found afterwards comes from the merge.
        list.SetListIndex(-1);
        ASSERT_EQ(Merge(Shipped("Reminder.rtf"), true).outcome, MergeOutcome::Merged);
        EXPECT_EQ(Ticks(), c.ticksAfter);
        EXPECT_EQ(list.ListIndex(), c.listIndexAfter);
    }
}

TEST_F(MergeTest, UnreadableTemplateWritesAndUnticksNothing) {
    Tick({10, 20});
    FillList({{"A Co", 10}, {"B Co", 20}});
    // An empty file and a missing one must end alike. The script is verified inside the loop, so
    // each path has to bring up its own message.
    for (const QString& path : {Written("empty.rtf", ""), scratch("missing.rtf")}) {
        SCOPED_TRACE(path.toStdString());
        script.expectSystemMessage("Failed to Read File");
        EXPECT_EQ(Merge(path, true).outcome, MergeOutcome::Failed);
        script.verify();
        EXPECT_FALSE(QFile::exists(output));
        EXPECT_EQ(Ticks(), (QList<bool>{true, true}));
        EXPECT_EQ(SavedTicks(), (QList<int>{10, 20}));
    }
}

TEST_F(MergeTest, FailedSaveIsReportedAndRecordsNothing) {
    Tick({10});
    // The folder in this path does not exist, so the letters can be made but the finished document
    // cannot be written.
    output = scratch("no such folder/Letters.rtf");
    script.expectSystemMessage("Failed To Save File");
    EXPECT_EQ(Merge(Shipped("Reminder.rtf")).outcome, MergeOutcome::Failed);
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(MergeTest, FailedLetterIsLeftOutAndNotRecorded) {
    Tick({10, 20, 30});
    FillList({{"A Co", 10}, {"B Co", 20}, {"C Co", 30}});
    // After the first letter the temporary folder turns into a file: no further letter can be saved.
    const QString temp = Files_And_Stuff::GetTempDir();
    list.Click = [&] {
        // The missing tick on entry 0 shows that the first letter is done. The second condition
        // makes the swap happen once, as the folder is gone afterwards.
        if (!list.Selected(0) && QDir(temp).exists()) {
            QDir(temp).removeRecursively();
            QFile blocker(temp.chopped(1));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
    };
    script.expectSystemMessage("Failed To Save Temp").expectSystemMessage("Failed To Save Temp");
    const Run run = Merge(Shipped("Reminder.rtf"), true);
    QFile::remove(temp.chopped(1));
    // One good letter is enough for Merged. The two that failed drop out of the records and lose
    // their saved ticks, but stay ticked in the list, where the user can see that they are left
    // over.
    EXPECT_EQ(run.outcome, MergeOutcome::Merged);
    EXPECT_EQ(Letters().count("Dear "), 1);
    EXPECT_EQ(run.rowsAfter, 1);
    EXPECT_EQ(SavedTicks(), (QList<int>{10}));
    EXPECT_EQ(Ticks(), (QList<bool>{false, true, true}));
}

TEST_F(MergeTest, LeavesUnrelatedFilesAlone) {
    Tick({10});
    output = scratch("Letters.rtf");
    // Placed in the output's own folder under a name that begins like the output's, so a clean-up
    // that goes by similar names would take it along.
    const QString lookAlike = Written("Lettbu", "mine");
    ASSERT_EQ(Merge(Shipped("Reminder.rtf")).outcome, MergeOutcome::Merged);
    EXPECT_TRUE(QFile::exists(lookAlike));
}

TEST_F(MergeTest, NoRowsMergesNothing) {
    // Nothing is ticked, so the query returns no rows. The template itself is readable, and no
    // message is queued for this outcome.
    EXPECT_EQ(Merge(Shipped("Reminder.rtf")).outcome, MergeOutcome::Failed);
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace
