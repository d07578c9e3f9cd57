// Choosing and binding the source: the Connect text of a filter entry, the filter the data sources
// give, changing the file, the table picker's Cancel.
#include "import/ImportSource.h"
#include "import/frmMultiClients.h"
#include "tests/import/ImportFixture.h"

namespace importtest {
namespace {

// Reads the filter as description and pattern pairs joined by "|", with entry n being the nth pair
// counted from 1. The filter here holds three pairs, so index 0 and index 4 both fall outside it
// and give an empty Connect text.
TEST(GetConnectFromFilter, EntriesCountFromOne) {
    const QString filter = "Text Files|*.txt;*.csv|Access|*.mdb|All Files|*.*";
    const std::pair<int, QString> cases[] = {{0, ""}, {1, "Text;"}, {2, "Access"}, {3, "Text;"}, {4, ""}};
    for (const auto& [index, connect] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Solvanto_Source::GetConnectFromFilter(filter, int16_t(index)), connect);
    }
    // The first word of the description decides, not the pattern: "Excel 8.0" gives "Excel;" and
    // "Paradox 5.x" gives "Paradox;", while "All" gives the text driver. With a second word after
    // it "Access" gets its semicolon, which the one-word entry above does not.
    const std::pair<QString, QString> words[] = {
        {"dBASE III|*.dbf|", "dBASE;"},    {"Excel 8.0|*.xls|", "Excel;"}, {"Access Files|*.mdb|", "Access;"},
        {"Paradox 5.x|*.db|", "Paradox;"}, {"Lotus WK1|*.wk1|", "Lotus;"}, {"All Files|*.*|", "Text;"}};
    for (const auto& [entry, connect] : words) {
        SCOPED_TRACE(entry.toStdString());
        EXPECT_EQ(Solvanto_Source::GetConnectFromFilter(entry, 1), connect);
    }
    EXPECT_EQ(Solvanto_Source::GetConnectFromFilter("Text Files", 1), ""); // no "|" after it
}

TEST_F(ImportTest, TheFilterOffersTheKindsWhoseDataSourcesExist) {
    const std::pair<QStringList, QString> cases[] = {
        {{"MS Access Database", "dBase Files"}, "Access Files|*.mdb|All Files|*.*"},
        {{"Notes"}, ""},
    };
    for (const auto& [names, filter] : cases) {
        SCOPED_TRACE(filter.toStdString());
        // The list is copied into the hook, so the hook holds no reference to the table of cases,
        // which ends with the test.
        frmImport::DataSourceNames() = [names = names] { return names; };
        // Both answers must be queued before the click: the menu asks about the backup first and
        // then opens the file dialog. The empty name is a Cancel, so no import window stays
        // behind.
        script.expectMessage("Backup Database?", ui::vbNo).expectOpenFile(QString());
        ui::Get<MDI>().mnuFileImport[0].DoClick();
        EXPECT_EQ(script.asked().back().file.filter, filter);
        EXPECT_EQ(script.asked().back().file.title, "Select Import File");
        EXPECT_FALSE(ui::IsLoaded<frmImport>());
    }
}

TEST_F(ImportTest, ChangingTheFileKeepsMatchesByPositionAndCancelRebinds) {
    // CompanyName is matched to the fifth column and WorkPhone to the second. The next file has
    // three columns, so position five is gone and its match is cleared, while position two now
    // means Y, shown with the first row's value y.
    frmImport& w = Open(Write("five.csv", "A,B,C,D,E\r\n1,2,3,4,5\r\n"));
    Match(w, "CompanyName", "E");
    Match(w, "WorkPhone", "B");
    script.expectOpenFile(Write("three.csv", "X,Y,Z\r\nx,y,z\r\n"));
    w.cmdStart.Press();
    EXPECT_EQ(w.cmdStart.Caption(), "C&hange File");
    EXPECT_EQ(Row(w, "CompanyName")->SubItems(1), "");
    EXPECT_EQ(Row(w, "WorkPhone")->SubItems(1), "Y");
    EXPECT_EQ(Row(w, "WorkPhone")->SubItems(2), "y");
    // A cancelled dialog must leave the window open on three.csv with its columns and matches as
    // they were.
    script.expectOpenFile(QString());
    w.cmdStart.Press();
    ASSERT_TRUE(ui::IsLoaded<frmImport>());
    EXPECT_TRUE(w.SourceFile().endsWith("three.csv"));
    EXPECT_EQ(Row(w, "WorkPhone")->SubItems(1), "Y");
    w.cmdCancel.Press();
}

TEST_F(ImportTest, ATableCancelledInThePickerGivesNoColumns) {
    const QString mdb = scratch("book.mdb");
    auto database = db::DBEngine::CreateDatabase(mdb);
    database->Execute("CREATE TABLE Clients (Company TEXT(50))");
    database->Close();
    // The picker opens while Open is still running, so its answer is queued through this callback
    // and not after Open returns.
    frmImport& w = Open(mdb, AccessFiles, [](testsupport::DialogScript& s) {
        s.expectModal("frmMultiClients", [](ui::Form& f) {
            auto& picker = static_cast<frmMultiClients&>(f);
            EXPECT_EQ(picker.List1.List(picker.List1.ListCount() - 1), "Clients"); // after the system table
            EXPECT_EQ(picker.List1.ListIndex(), 0); // the first is chosen on activation
            picker.Command2.Press();
        });
    });
    // The window stays open after the picker's Cancel, with this tag as its mark and an empty
    // column list, without even the "{Not Imported}" entry.
    EXPECT_EQ(w.Tag(), "-2");
    EXPECT_EQ(w.cboView.ListCount(), 0);
    w.cmdCancel.Press();
    // The picker stores its width when it closes, on Cancel too.
    EXPECT_EQ(Registry::GetSetting("frmMultiClientsWidth").isEmpty(), false);
}

} // namespace
} // namespace importtest
