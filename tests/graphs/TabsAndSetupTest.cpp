// The tabs from the definition files, Graph Setup, and what happens to an empty or unreadable one.
#include "core/Registry.h"
#include "tests/graphs/GraphsFixture.h"
#include <QDir>

// Goes through three states of one window: some graphs switched off, all of them off, and no
// definition files at all. The last two have messages of their own.
TEST_F(GraphsTest, SwitchedOffGraphsGetNoTab) {
    Sql("UPDATE Graphs SET Visible = 0 WHERE Graph IN ('Amounts Owed', 'Average Debt')");
    WriteDefinition("Zed.gph", "SELECT 1;"); // a graph without a visibility record is shown
    frmGraphs& w = ui::Get<frmGraphs>();
    EXPECT_EQ(Tabs(w), QStringList({"Amounts Paid", "Zed"}));
    EXPECT_EQ(w.tbsOptions.SelectedItem()->Key(), "Amounts Paid.gph");
    EXPECT_TRUE(w.lstChartType.Enabled());

    Sql("UPDATE Graphs SET Visible = 0");
    // Zed has no record the UPDATE could switch off, so its file has to go before no graph is left
    // to show.
    QFile::remove(GraphsFolder() + "Zed.gph");
    script.expectMessage("No Graphs are Set to Visible!");
    w.GetTabs();
    EXPECT_EQ(script.asked().back().style, 16);
    EXPECT_EQ(w.tbsOptions.Tabs().Count(), 0);
    for (ui::Control* control : std::initializer_list<ui::Control*>{
             &w.lstChartType, &w.cboIdentifiers, &w.chkLegend, &w.Option1(0), &w.Option2(1)})
        EXPECT_FALSE(control->Enabled()) << control->Name().toStdString();
    EXPECT_TRUE(w.Frame1.Enabled());
    // Graph Setup stays within reach, since it is where graphs are switched on again.
    EXPECT_TRUE(w.cmdSetup.Enabled());
    EXPECT_TRUE(w.cmdExit.Enabled());

    for (const QString& file : QDir(GraphsFolder()).entryList(QDir::Files))
        QFile::remove(GraphsFolder() + file);
    script.expectMessage("Unable to find any Graph Definition files!");
    w.GetTabs();
    EXPECT_EQ(script.asked().back().style, 16);
    EXPECT_TRUE(w.lstChartType.Enabled());
    EXPECT_TRUE(w.MSChart1.Visible());
}

TEST_F(GraphsTest, TabsFollowTheFileNamesWithoutRegardToCase) {
    // A statement that cannot run fails for each column, reported each time; its cells stay 0.
    WriteDefinition("aged Debts.gph", "SELECT 1 AS [SumOfAmount Due];");
    WriteDefinition("Notes.txt", "not a graph");
    // One message for each of the five age bands. They are expected before the window is fetched
    // because its first tab is charted as it opens.
    for (int column = 1; column <= 5; ++column)
        script.expectMessage("3265 ");
    frmGraphs& w = ui::Get<frmGraphs>();
    // Without regard to case, ag comes before am; by character code the small a would come last.
    // Notes.txt gets no tab.
    EXPECT_EQ(Tabs(w), QStringList({"aged Debts", "Amounts Owed", "Amounts Paid", "Average Debt"}));
    EXPECT_EQ(w.tbsOptions.SelectedItem()->Key(), "aged Debts.gph");
    for (int column = 1; column <= 5; ++column)
        EXPECT_EQ(w.MSChart1.cell(1, column), "0");
    EXPECT_TRUE(w.MSChart1.Visible());
}

TEST_F(GraphsTest, GraphSetupStoresTheCheckMarksAndTheTabsFollowThem) {
    // Zed starts without a record and still shows as ticked; OK then stores one for it, as the
    // stored list below shows.
    WriteDefinition("Zed.gph", "SELECT 1;");
    frmGraphs& w = ui::Get<frmGraphs>();
    // The dialog is modal, so this script runs inside the Press of cmdSetup below and must be set
    // up before it.
    script.expectModal("frmGraphSetup", [](ui::Form& form) {
        auto& setup = static_cast<frmGraphSetup&>(form);
        EXPECT_EQ(Entries(setup.lstGraphs),
                  QStringList({"Amounts Owed", "Amounts Paid", "Average Debt", "Zed"}));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(setup.lstGraphs.Selected(i)) << i;
        for (int i = 0; i < 4; ++i)
            setup.lstGraphs.SetSelected(i, false);
        // At least one graph must stay ticked for OK to be enabled.
        EXPECT_FALSE(setup.cmdOK.Enabled());
        EXPECT_TRUE(setup.cmdCancel.Enabled());
        setup.lstGraphs.SetSelected(0, true);
        setup.lstGraphs.SetSelected(2, true);
        setup.lstGraphs.SetSelected(3, true);
        EXPECT_TRUE(setup.cmdOK.Enabled());
        setup.cmdOK.Press();
    });
    w.cmdSetup.Press();
    EXPECT_EQ(Tabs(w), QStringList({"Amounts Owed", "Average Debt", "Zed"}));
    auto database = db::DBEngine::OpenDatabase(core::DatabasePath);
    auto rows = database->OpenRecordset("SELECT Graph, Visible FROM Graphs ORDER BY Graph");
    QStringList stored;
    for (; !rows->EOF_(); rows->MoveNext())
        stored << rows->Field("Graph").toString() + "=" + rows->Field("Visible").toString();
    rows->Close();
    database->Close();
    EXPECT_EQ(stored,
              QStringList({"Amounts Owed=True", "Amounts Paid=False", "Average Debt=True", "Zed=True"}));

    // Cancel stores nothing; the tabs are rebuilt all the same.
    w.tbsOptions.Tabs().Clear();
    script.expectModal("frmGraphSetup", [](ui::Form& form) {
        auto& setup = static_cast<frmGraphSetup&>(form);
        EXPECT_FALSE(setup.lstGraphs.Selected(1));
        setup.lstGraphs.SetSelected(1, true);
        setup.cmdCancel.Press();
    });
    w.cmdSetup.Press();
    // The tabs were cleared before the dialog, so these come from a rebuild; Amounts Paid stays
    // out because its tick was cancelled.
    EXPECT_EQ(Tabs(w), QStringList({"Amounts Owed", "Average Debt", "Zed"}));
}

TEST_F(GraphsTest, AnEmptyDefinitionIsOfferedForRemoval) {
    WriteDefinition("Blank.gph", "\r\n");
    // The saved name decides which tab the window opens with, so the empty definition is met at
    // once and the message must be expected before the window is fetched.
    Registry::SaveSetting("GraphName", "Blank");
    script.expectMessage("Graph Definition is Empty, Remove Definition?", ui::vbNo);
    frmGraphs& w = ui::Get<frmGraphs>();
    EXPECT_EQ(script.asked().back().style, 36);
    EXPECT_TRUE(QFile::exists(GraphsFolder() + "Blank.gph"));
    EXPECT_EQ(w.tbsOptions.SelectedItem()->Caption(), "Blank");
    EXPECT_EQ(ColumnLabels(w.MSChart1), QStringList({"1", "2", "3", "4", "5"})); // the bands' keys
    EXPECT_TRUE(w.MSChart1.Visible());

    script.expectMessage("Graph Definition is Empty, Remove Definition?", ui::vbYes);
    // The tab is already selected; selecting it again still charts it and so asks once more.
    w.tbsOptions.Tabs()("Blank.gph").SetSelected(true);
    EXPECT_FALSE(QFile::exists(GraphsFolder() + "Blank.gph"));
    EXPECT_EQ(Tabs(w), QStringList({"Amounts Owed", "Amounts Paid", "Average Debt"}));
    EXPECT_EQ(ColumnLabels(w.MSChart1).front(), "0 - 29");
}

TEST_F(GraphsTest, ADefinitionThatCannotBeReadIsReportedAndKept) {
    // A link to a file that is not there: it is listed in the folder like the others, but opening
    // it fails.
    ASSERT_TRUE(QFile::link(appPath() + "gone.sql", GraphsFolder() + "Broken.gph"));
    frmGraphs& w = ui::Get<frmGraphs>();
    script.expectMessage("53 ");
    w.tbsOptions.Tabs()("Broken.gph").SetSelected(true);
    // QFile::exists follows a link and would say false here, so the link itself is checked.
    EXPECT_TRUE(QFileInfo(GraphsFolder() + "Broken.gph").isSymLink());
    EXPECT_EQ(Tabs(w).size(), 4);
    EXPECT_TRUE(w.MSChart1.Visible());
}
