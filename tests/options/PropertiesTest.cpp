/*
 * Checks the properties window against databases whose contents are known, and the compaction that
 * a double-click on its size label starts. The window tests seed the database, start the program
 * and read the captions inside InProperties. The compaction test calls CompactDataFile directly
 * and hooks into its steps through a watcher. Sizes are compared with the file on disk, because
 * they depend on how the database lays out its pages.
 */
#include "core/Files.h"
#include "tests/options/OptionsFixture.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

class PropertiesTest : public OptionsTest {
protected:
    // Opens the window from the frame's menu and runs act on it while it is modal. A play that
    // leaves the window open has it unloaded here, as the menu click would otherwise not return.
    // The form is asked for its state after act may have closed it, so the object must outlive its
    // unloading.
    void InProperties(const std::function<void(frmProperties&)>& act) {
        script.expectModal("frmProperties", [act](ui::Form& f) {
            act(static_cast<frmProperties&>(f));
            if (f.IsLoaded())
                f.Unload();
        });
        Frame().mnufileProperties.DoClick();
        script.verify();
    }
};

TEST_F(PropertiesTest, TheLabelsShowTheFactsOfTheDatabase) {
    SeedBook();
    StartWith();
    InProperties([&](frmProperties& p) {
        EXPECT_EQ(p.lblDbName.Caption(), "Database Name: " + core::DatabasePath);
        EXPECT_EQ(p.lblDbName.ToolTipText(), p.lblDbName.Caption());
        EXPECT_TRUE(p.lblFileSize.Caption().startsWith("File Size: "));
        EXPECT_EQ(p.lblNumClients.Caption(), "Total Number of Clients: 3");
        EXPECT_EQ(p.lblNumClientsDebts.Caption(), "Clients with Debts: 2");
        EXPECT_EQ(p.lblNumDebts.Caption(), "Number of Debts: 3");
        EXPECT_EQ(p.lblAmountOwed.Caption(), "Total Amount Owed: £1,050.00");
        // The average is taken per debt and not per client: 1,050 over 3 debts is 350, whereas
        // over the 2 clients it would be 525.
        EXPECT_EQ(p.lblAvgAmountOwed.Caption(), "Average Amount Owed: £350.00");
        EXPECT_EQ(p.lblPaidAmount.Caption(), "Total Amount Paid: £900.00");
        EXPECT_EQ(p.tbsOptions.Tabs().Count(), 1);
        EXPECT_EQ(p.tbsOptions.Tabs()(1).ToolTipText(), "Properties For Current Database");
    });
}

// A total owed past the range of money shows as the number it is, whole on the page.
TEST_F(PropertiesTest, ATotalPastTheRangeOfMoneyShowsAsTheNumberItIs) {
    SeedBook();
    // This amount alone still fits the Currency type, whose upper limit is
    // 922,337,203,685,477.5807. Only the sum with the next one goes past it.
    Sql(UserDb(), "UPDATE Debts SET DebtAmount = 922337203685477.58, [Amount Due] = 922337203685477.58 "
                  "WHERE ID = 10");
    Sql(UserDb(), "UPDATE Debts SET DebtAmount = 5000000000000.70, [Amount Due] = 5000000000000.70 "
                  "WHERE ID = 11");
    StartWith();
    InProperties([&](frmProperties& p) {
        // The two amounts make 927,337,203,685,478.28 and the untouched debt adds the rest. The
        // text keeps fifteen significant digits, which are used up before the decimal point, so
        // the pence show as .00.
        EXPECT_EQ(p.lblAmountOwed.Caption(), "Total Amount Owed: £927,337,203,685,978.00");
        const QLabel* owed = p.lblAmountOwed.label();
        // The drawn text must fit inside the label, and the next check keeps the label's right
        // edge on the page, so no digit is cut off.
        EXPECT_LE(owed->fontMetrics().horizontalAdvance(owed->text()), owed->contentsRect().width());
        EXPECT_LE(p.lblAmountOwed.Left() + p.lblAmountOwed.Width(), p.picOptions[0]->Width());
    });
}

TEST_F(PropertiesTest, ALongPathIsShortenedOnTheWindowAndWholeInTheToolTip) {
    // Eight nested folders of 21 characters each add 176 characters, slashes included, to the
    // path.
    const QString deep = scratch(QString("very-long-folder-name/").repeated(8));
    QDir().mkpath(deep);
    QFile::copy(UserDb(), deep + "user.mdb");
    StartWith();
    // Switched after the start, so the program starts on its usual path and only the window meets
    // the long one.
    core::DatabasePath = deep + "user.mdb";
    InProperties([&](frmProperties& p) {
        EXPECT_EQ(p.lblDbName.ToolTipText(), "Database Name: " + deep + "user.mdb");
        EXPECT_LE(p.lblDbName.Left() + p.lblDbName.Width(), p.picOptions[0]->Width());
        // U+2026 is the ellipsis, looked for in the text that the label really draws.
        EXPECT_TRUE(p.lblDbName.label()->text().contains(QChar(0x2026)));
        EXPECT_LT(p.Width(), 7000);
    });
}

TEST_F(PropertiesTest, AnEmptyDatabaseShowsZeros) {
    StartWith();
    InProperties([&](frmProperties& p) {
        EXPECT_EQ(p.lblNumClients.Caption(), "Total Number of Clients: 0");
        EXPECT_EQ(p.lblNumClientsDebts.Caption(), "Clients with Debts: 0");
        EXPECT_EQ(p.lblNumDebts.Caption(), "Number of Debts: 0");
        EXPECT_EQ(p.lblAmountOwed.Caption(), "Total Amount Owed: £0.00");
        // With no debts the average has a divisor of zero, and it must still show as an amount.
        EXPECT_EQ(p.lblAvgAmountOwed.Caption(), "Average Amount Owed: £0.00");
        EXPECT_EQ(p.lblPaidAmount.Caption(), "Total Amount Paid: £0.00");
    });
}

TEST_F(PropertiesTest, TheSizeTextTakesTheLargestUnitAboveOne) {
    // A unit is used only when the size is more than one of it: 1024 bytes stay in bytes, 1025
    // become KB. Whole results have no decimals, so "1.0 KB" stands for 1.00098 and "2 KB" for
    // exactly 2. MB is the largest unit tested, even for 4,096 of them.
    const std::pair<double, const char*> cases[] = {
        {0, "0 Bytes"},
        {1024, "1,024 Bytes"},
        {1025, "1.0 KB"},
        {1536, "1.5 KB"},
        {2048, "2 KB"},
        {1048576, "1,024 KB"},
        {1048577, "1.0 MB"},
        {5.5 * 1048576, "5.5 MB"},
        {4096.0 * 1048576, "4,096 MB"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(frmProperties::SizeText(bytes), text);
    }
}

TEST_F(PropertiesTest, DoubleClickingTheSizeCompactsAndChangesOnlyTheSize) {
    SeedBook();
    // A hundred rows of 3,000 characters are added and deleted again, leaving free space in the
    // file for the compaction to give back.
    Sql(UserDb(), "CREATE TABLE Filler (Text LONGTEXT)");
    for (int i = 0; i < 100; ++i)
        Sql(UserDb(), QString("INSERT INTO Filler VALUES ('%1')").arg(QString(3000, 'x')));
    Sql(UserDb(), "DELETE FROM Filler");
    StartWith();
    const qint64 before = QFileInfo(UserDb()).size();
    InProperties([&](frmProperties& p) {
        const QString clients = p.lblNumClients.Caption();
        const QString oldSize = p.lblFileSize.Caption();
        // Added while the window is open, so an unchanged client count below shows that the
        // double-click refreshes the size and nothing else.
        Sql(UserDb(), "INSERT INTO Contacts (FirstName) VALUES ('Late')");
        p.lblFileSize.DblClick();
        EXPECT_NE(p.lblFileSize.Caption(), oldSize);
        EXPECT_EQ(p.lblFileSize.Caption(),
                  "File Size: " + frmProperties::SizeText(QFileInfo(UserDb()).size()));
        EXPECT_EQ(p.lblNumClients.Caption(), clients);
    });
    EXPECT_LT(QFileInfo(UserDb()).size(), before);
    EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 4);
}

// What a stop at each step of a compaction leaves behind opens with every row, and a failure at any
// step leaves the database as it was, with nothing beside it, and says so.
TEST_F(PropertiesTest, ACompactionStoppedAtAnyStepLeavesAWholeDatabase) {
    SeedMixedBook();
    StartWith();
    const QStringList steps = {"written", "flushed", "checked", "replaced"};
    QStringList seen;
    // The watcher is called at each step, and copying the file at that moment captures what a
    // program stopped there would leave on disk.
    Files_And_Stuff::SetCompactionWatcher([&](const QString& step) {
        seen << step;
        const QString left = scratch("at-" + step + ".mdb");
        QFile::copy(UserDb(), left);
        EXPECT_EQ(Count(left, "SELECT count(*) FROM Contacts"), 5) << step.toStdString();
        EXPECT_EQ(Count(left, "SELECT count(*) FROM Debts"), 7) << step.toStdString();
    });
    Files_And_Stuff::CompactDataFile(UserDb());
    EXPECT_EQ(seen, steps);
    for (const QString& failing : steps) {
        SCOPED_TRACE(failing.toStdString());
        Files_And_Stuff::SetCompactionWatcher([&](const QString& step) {
            // Throwing from the watcher stands in for a disk failure at this step, and the error
            // has to come out as the message expected below.
            if (step == failing)
                throw platform::Error(platform::err::DiskError, "Disk or network error.");
        });
        script.expectMessage("3043 Disk or network error.");
        Files_And_Stuff::CompactDataFile(UserDb());
        script.verify();
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM Contacts"), 5);
        EXPECT_EQ(Count(UserDb(), "SELECT count(*) FROM SentWhat"), 7);
        EXPECT_FALSE(QFile::exists(UserDb() + ".compacting"));
    }
    // The last watcher refers to local variables of this test, so it must be removed before they
    // go out of scope.
    Files_And_Stuff::SetCompactionWatcher({});
}

TEST_F(PropertiesTest, EnterAndEscBothClose) {
    StartWith();
    // One round for each button: cmdCancel[0] answers Esc and cmdCancel[1] answers Enter.
    for (int which : {0, 1}) {
        InProperties([&](frmProperties& p) {
            EXPECT_TRUE(p.cmdCancel[1]->Default());
            EXPECT_TRUE(p.cmdCancel[0]->Cancel());
            // With a single tab, stepping forwards and then backwards must both stay on it, and
            // its page must not move.
            QTest::keyClick(p.lblDbName.widget(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(p.lblDbName.widget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(p.tbsOptions.SelectedItem()->Key(), "PROPERTIES");
            EXPECT_EQ(p.picOptions[0]->Left(), options::PageLeft);
            p.cmdCancel[size_t(which)]->Press();
            EXPECT_FALSE(p.IsLoaded());
        });
    }
}

} // namespace
