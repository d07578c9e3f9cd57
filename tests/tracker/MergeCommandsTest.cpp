/*
 * Drives the merge commands of the debtor window from the button press to what they leave in the
 * database and on disk. A test opens frmDebtors, picks a tab or a time range, queues the dialog
 * answers in the script and presses cmdMergeOne or cmdOK. It then compares the recorded letters,
 * the stored and shown ticks, the files written and the documents started. Answers have to be
 * queued before the press, because the dialogs come up inside it. Tests that loop over cases clear
 * SentWhat and Selected after each round, so that the next one starts with no letters recorded.
 */
#include "core/Files.h"
#include "platform/runtime/Runtime.h"
#include "platform/wp/Document.h"
#include "tests/tracker/TrackerFixture.h"
#include <QDir>
#include <QFile>

namespace {

TEST_F(TrackerTest, MergeThisActionMergesRecordsOpensAndReloads) {
    // The name gets a slash and a tab, neither of which suits a file name. Both come out as a dash
    // in the suggestion: Final/Last plus a tab becomes Final-Last-.
    Sql(UserDb(), "UPDATE Templates SET TemplateName = 'Final/Last' || char(9) WHERE ID = 1003");
    // With the folder gone, the run has to make it again for the file to be found there below.
    QDir(SentFolder()).removeRecursively();
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    ASSERT_EQ(Ticks(), QList<bool>{true});
    const QString file = SentFolder() + "final.rtf";
    script.expectSaveFile(file);
    debtors.cmdMergeOne.Press();
    Settle();

    // The script keeps the requests it answered; the last one is the save dialog of this press.
    const ui::FileRequest asked = script.asked().back().file;
    EXPECT_EQ(asked.fileName, "Mail Merge For 'Final-Last-' on 14-06-2004");
    EXPECT_EQ(asked.initDir, appPath() + "Sent Templates");
    EXPECT_EQ(asked.title, "Save Mail Merge As...");
    EXPECT_TRUE(asked.flags & ui::cdlOFNOverwritePrompt);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(started, QStringList{file}) << "the word processor starts once, with the document";
    // A row reads debt:template@date, so this is debt 30, template 1003, on the day the clock
    // shows.
    EXPECT_EQ(SentRows(), QStringList{"30:1003@14/06/2004"});
    EXPECT_EQ(SavedTicks(1003), 0);
    EXPECT_EQ(Ticks(), QList<bool>{false}) << "reloaded: its letter is now recorded";
    EXPECT_TRUE(debtors.cmdBack.Enabled());
    EXPECT_TRUE(debtors.Idle());
    EXPECT_EQ(debtors.cmdCancel.Tag(), "");

    // The same debt merged again on a later day moves its date and adds no row.
    vb::SetClock(platform::makeDate(QDate(2004, 6, 20), QTime(9, 0)));
    // The reload took the tick off because the letter is recorded, so the debt is ticked by hand
    // to merge it again.
    debtors.lstDebtors.SetSelected(0, true);
    script.expectSaveFile(file);
    debtors.cmdMergeOne.Press();
    EXPECT_EQ(SentRows(), QStringList{"30:1003@20/06/2004"});
}

TEST_F(TrackerTest, NothingTickedOrNoTemplateFileMergesAndRecordsNothing) {
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    debtors.lstDebtors.SetSelected(0, false);
    script.expectMessage("There are NO Clients Selected!");
    // Only the message is queued and no file name: the command looks for ticks before it asks
    // where to save.
    debtors.cmdMergeOne.Press();
    EXPECT_TRUE(debtors.cmdMergeOne.Caption().size() > 0);
    EXPECT_EQ(Ticks(), QList<bool>{false}) << "the stored tick comes back";
    EXPECT_TRUE(debtors.cmdBack.Enabled());

    Sql(UserDb(), "UPDATE Templates SET [Location&Name] = '/nowhere/Old.rtf' WHERE ID = 1003");
    debtors.lstDebtors.SetSelected(0, true);
    // The order of the two dialogs matters: the target file is asked for first, and the template
    // is looked up afterwards.
    script.expectSaveFile(SentFolder() + "final.rtf")
        .expectMessage("Cannot Find File!\r\n\r\n'/nowhere/Old.rtf'");
    debtors.cmdMergeOne.Press();
    EXPECT_FALSE(QFile::exists(SentFolder() + "final.rtf"));
    // A merge that fails as a whole leaves the debt ready for another try: no row is recorded, the
    // stored tick stays at 1 and the entry stays ticked.
    EXPECT_EQ(SentRows(), QStringList{});
    EXPECT_EQ(SavedTicks(1003), 1) << "the saved ticks stay";
    EXPECT_EQ(Ticks(), QList<bool>{true});
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(TrackerTest, MergeAllActionsAsksForEachFileThenMergesOpensAndCloses) {
    struct Case {
        const char* name;
        QString firstFile; // "" cancels the first tab's dialog
        QStringList sent;
        long savedFirst;
    };
    // Debt 11 belongs to template 1001 and debt 30 to 1003. Cancelling the first dialog skips only
    // that tab: its row is missing and its stored tick stays at 1, while 1003 is still merged.
    const Case cases[] = {
        {"all three", "reminder.rtf", {"11:1001@14/06/2004", "30:1003@14/06/2004"}, 0},
        {"first cancelled", "", {"30:1003@14/06/2004"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        frmDebtors& debtors = OpenDebtors();
        ClickTab(2);
        debtors.lstDebtors.SetSelected(0, false); // left unticked on the tab that the command starts on
        // Three tabs but two dialogs: the tab unticked above has nothing to merge, so no file is
        // asked for. Its change must count although no tab switch came in between.
        script.expectSaveFile(c.firstFile.isEmpty() ? QString() : SentFolder() + c.firstFile)
            .expectSaveFile(SentFolder() + "final.rtf");
        debtors.cmdOK.Press();
        Settle();
        EXPECT_EQ(SentRows(), c.sent);
        // One document is started for each tab that was merged, so the count follows the recorded
        // rows.
        EXPECT_EQ(started.size(), c.sent.size());
        EXPECT_EQ(SavedTicks(1001), c.savedFirst);
        EXPECT_FALSE(ui::IsLoaded<frmDebtors>()) << "the command ends by closing the window";
        EXPECT_FALSE(ui::IsLoaded<frmSelectTemplates>());
        Reset();
        Sql(UserDb(), "DELETE FROM SentWhat");
        Sql(UserDb(), "DELETE FROM Selected");
    }
}

TEST_F(TrackerTest, AStopEndsTheMergeAfterTheLetterAndTheNextMergeRunsWhole) {
    AddOldDebtors();
    frmDebtors& debtors = OpenDebtors();
    ClickTab(3);
    ASSERT_EQ(debtors.lstDebtors.ListCount(), 5)
        << Lines().join("|").toStdString() << Count(UserDb(), "SELECT count(*) FROM Debts");
    // The window's own handler is kept and called first from the replacement, so the window still
    // reacts to each tick while the test watches.
    const auto tickRule = debtors.lstDebtors.ItemCheck;
    // Limits the test to one press, even if the list passes through three ticks again, as it may
    // when it is filled anew.
    bool pressed = false;
    debtors.lstDebtors.ItemCheck = [&](int item) {
        tickRule(item);
        if (!pressed && debtors.lstDebtors.SelCount() == 3) { // letter 2 is written, its round not yet ended
            pressed = true;
            debtors.cmdCancel.Press();
        }
    };
    script.expectSaveFile(SentFolder() + "stopped.rtf")
        .expectMessage("Do You Wish To See the Results of the Merge?", ui::vbNo);
    debtors.cmdMergeOne.Press();
    EXPECT_EQ(SentRows().size(), 2);
    EXPECT_TRUE(started.isEmpty()) << "No opens nothing";
    EXPECT_EQ(Ticks().count(true), 3);
    // The stop request travels in the button's Tag. It has to be empty again, because a merge that
    // finds it set ends early.
    EXPECT_EQ(debtors.cmdCancel.Tag(), "");
    EXPECT_TRUE(debtors.cmdCancel.Enabled());

    // With the window's own handler back, nothing presses Cancel. The three debts left over are
    // merged and join the two already recorded, which makes five rows.
    debtors.lstDebtors.ItemCheck = tickRule;
    script.expectSaveFile(SentFolder() + "rest.rtf");
    debtors.cmdMergeOne.Press();
    EXPECT_EQ(SentRows().size(), 5);
    EXPECT_EQ(started, QStringList{SentFolder() + "rest.rtf"});
}

TEST_F(TrackerTest, ATimeModeMergeRecordsTheDefaultTemplate) {
    frmDebtors& debtors = OpenDebtors();
    // In this mode the single merge is offered for one ticked debt: with both ticked the button is
    // disabled, and unticking the second enables it.
    debtors.OptRange1.SetValue(true);
    ASSERT_EQ(Ticks(), (QList<bool>{true, true}));
    EXPECT_FALSE(debtors.cmdMergeOne.Enabled());
    debtors.lstDebtors.SetSelected(1, false);
    ASSERT_TRUE(debtors.cmdMergeOne.Enabled());
    script.expectSaveFile(SentFolder() + "young.rtf");
    debtors.cmdMergeOne.Press();
    // The row carries template 1, not one of the action templates such as 1001 that the tabs use.
    EXPECT_EQ(SentRows(), QStringList{"11:1@14/06/2004"});
    EXPECT_EQ(started.size(), 1);
}

} // namespace

namespace {

TEST_F(TrackerTest, AStopDuringMergeAllActionsEndsTheWholeCommand) {
    frmDebtors& debtors = OpenDebtors();
    const auto tickRule = debtors.lstDebtors.ItemCheck;
    debtors.lstDebtors.ItemCheck = [&](int item) {
        tickRule(item);
        // Cancel enabled while Back is disabled marks a merge in progress, and an empty Tag means
        // no stop has been asked for yet. Without the last test, further ticks could press Cancel
        // again while the first request is pending.
        if (debtors.cmdCancel.Enabled() && !debtors.cmdBack.Enabled() && debtors.cmdCancel.Tag().isEmpty())
            debtors.cmdCancel.Press(); // during the first tab's merge
    };
    // All three files are asked for before the first letter is written, so three answers are
    // needed although only the first tab gets merged. The question about the results follows the
    // stop.
    script.expectSaveFile(SentFolder() + "1.rtf")
        .expectSaveFile(SentFolder() + "2.rtf")
        .expectSaveFile(SentFolder() + "3.rtf")
        .expectMessage("Do You Wish To See the Results of the Merge?", ui::vbNo);
    debtors.cmdOK.Press();
    Settle();
    EXPECT_EQ(SentRows(), QStringList{"11:1001@14/06/2004"})
        << "the merged tab is recorded, no later one merged";
    EXPECT_FALSE(QFile::exists(SentFolder() + "2.rtf"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_FALSE(ui::IsLoaded<frmDebtors>());
}

} // namespace

namespace {

// One debt list ticked on two tabs: a merge of the second tab that stops or loses letters records and
// clears only that tab's ticks, and only for the letters it did not merge; the first tab keeps its own.
TEST_F(TrackerTest, AStoppedOrFailedMergeLeavesAnotherTabsTicksAlone) {
    struct Case {
        const char* name;
        bool stop; // else every letter after the first fails
        int merged;
    };
    const Case cases[] = {{"stopped after two letters", true, 2}, {"letters after the first fail", false, 1}};
    AddOldDebtors();
    // The range from 61 days up adds a fourth tab, which lists the same five debts as the third.
    // Each debt then has a separate tick under 1003 and under 1005.
    Sql(UserDb(), "INSERT INTO Templates (ID, TemplateName, [Location&Name], DayRangeFrom, DayRangeTo) "
                  "VALUES (1005, 'Last Word', 'Templates\\Collection.rtf', 61, 99999999)");
    // The path ends in a separator. Taking off its last character, as done below, gives a name
    // under which a plain file can stand in the folder's place.
    const QString temp = Files_And_Stuff::GetTempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmDebtors& debtors = OpenDebtors();
        ClickTab(3);
        ASSERT_EQ(Ticks(), QList<bool>(5, true));
        ClickTab(4); // the first tab's ticks are stored as it is left
        ASSERT_EQ(TabCaptions().value(3), "Last Word");
        ASSERT_EQ(Ticks(), QList<bool>(5, true));
        const auto tickRule = debtors.lstDebtors.ItemCheck;
        debtors.lstDebtors.ItemCheck = [&](int item) {
            tickRule(item);
            // Each merged letter loses its tick, so the difference from five is the number merged:
            // with three still ticked, two are done.
            const int merged = 5 - debtors.lstDebtors.SelCount();
            if (c.stop && merged == c.merged && debtors.cmdCancel.Tag().isEmpty())
                debtors.cmdCancel.Press();
            // Once the file has taken the folder's place, exists() is false, so the swap happens a
            // single time however many ticks follow.
            if (!c.stop && merged == c.merged && QDir(temp).exists()) {
                QDir(temp).removeRecursively(); // a file in its place: no further letter can be saved
                QFile blocker(temp.chopped(1));
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            }
        };
        script.expectSaveFile(SentFolder() + "last.rtf");
        if (c.stop)
            script.expectMessage("Do You Wish To See the Results of the Merge?", ui::vbNo);
        // One message is due for each letter that cannot be saved: 5 - 1 = 4 in the failing case
        // and none in the stopped one.
        for (int failed = c.stop ? 0 : 5 - c.merged; failed > 0; --failed)
            script.expectSystemMessage("Failed To Save Temp");
        debtors.cmdMergeOne.Press();
        // Frees the name so that the temporary folder can be made again. After the stopped case
        // there is no such file, and the call has no effect.
        QFile::remove(temp.chopped(1));
        script.verify();

        const QStringList sent = SentRows();
        EXPECT_EQ(sent.size(), c.merged) << sent.join(' ').toStdString();
        // The same number again after filtering shows that every recorded row belongs to the
        // second tab's template.
        EXPECT_EQ(sent.filter(":1005@").size(), c.merged);
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Selected WHERE TemplateID = 1003 AND Selected <> 0"),
                  5)
            << "the first tab's ticks are all still stored";
        ClickTab(3);
        EXPECT_EQ(Ticks(), QList<bool>(5, true));
        Reset();
        Sql(UserDb(), "DELETE FROM SentWhat");
        Sql(UserDb(), "DELETE FROM Selected");
    }
}

} // namespace

namespace {

// The merged document is written as RTF under a name the desktop can open by type: a name without an
// extension of its own gets ".rtf", one the user typed keeps its extension.
TEST_F(TrackerTest, TheMergedDocumentIsSavedWithItsExtension) {
    struct Case {
        const char* caption;
        QString chosen;  // the name the dialog returns
        QString written; // the file the merge writes
    };
    // A dot alone does not make an extension: "Final v1.2" and "14.06.2004" still get .rtf added.
    // A real extension stays as typed, capitals included, and .doc is not replaced either.
    const Case cases[] = {
        {"Final", "Mail Merge For 'Final' on 14-06-2004", "Mail Merge For 'Final' on 14-06-2004.rtf"},
        {"Final v1.2", "Mail Merge For 'Final v1.2' on 14-06-2004",
         "Mail Merge For 'Final v1.2' on 14-06-2004.rtf"},
        {"Final", "Mail Merge on 14.06.2004", "Mail Merge on 14.06.2004.rtf"},
        {"Final", "letters.rtf", "letters.rtf"},
        {"Final", "Letters.RTF", "Letters.RTF"},
        {"Final", "letters.doc", "letters.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        // Emptied for each case, so the listing below must show exactly one file, and a wrongly
        // named one cannot hide among older results.
        QDir(SentFolder()).removeRecursively();
        Sql(UserDb(),
            QStringLiteral("UPDATE Templates SET TemplateName = '%1' WHERE ID = 1003").arg(c.caption));
        frmDebtors& debtors = OpenDebtors();
        ClickTab(3);
        script.expectSaveFile(SentFolder() + c.chosen);
        debtors.cmdMergeOne.Press();
        Settle();

        EXPECT_EQ(script.asked().back().file.fileName,
                  QStringLiteral("Mail Merge For '%1' on 14-06-2004").arg(c.caption));
        EXPECT_EQ(QDir(SentFolder()).entryList(QDir::Files).join('|').toStdString(), c.written.toStdString());
        // The word processor must be given the name as written, with any added extension, and not
        // the name the dialog returned.
        EXPECT_EQ(started.join('|').toStdString(), (SentFolder() + c.written).toStdString());
        QFile file(SentFolder() + c.written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Read as RTF whatever the extension says, so letters.doc has to hold RTF as well.
        const std::optional<wp::Document> letter = wp::Document::FromRtf(file.readAll());
        ASSERT_TRUE(letter);
        EXPECT_TRUE(letter->PlainText().contains("C-1")) << letter->PlainText().toStdString();
        EXPECT_EQ(SentRows(), QStringList{"30:1003@14/06/2004"});
        Reset();
        // The list of started documents is not tied to the database, so it is emptied separately;
        // otherwise the next comparison would see two paths.
        started.clear();
        Sql(UserDb(), "DELETE FROM SentWhat");
        Sql(UserDb(), "DELETE FROM Selected");
    }
}

} // namespace
