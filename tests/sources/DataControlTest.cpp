// The data control: binding, refreshing, releasing and moving through a source.
#include "platform/datacontrols/DataControl.h"
#include "tests/sources/SourcesFixture.h"
#include <QWidget>

namespace sourcestest {
namespace {

TEST_F(SourcesTest, DataControlBindsReleasesAndMoves) {
    QWidget window;
    ui::DataControl data(&window);
    int repositions = 0;
    data.Reposition = [&] { ++repositions; };

    write("Template.Dat", "");
    write("clients.csv", "CompanyName,Phone\nAcme,1\nZed,2\n");
    data.SetDatabaseName(folder());
    data.SetRecordSource("Template#Dat");
    data.SetConnect("Text;");
    data.Refresh();
    ASSERT_NE(data.Recordset(), nullptr);
    EXPECT_EQ(data.Recordset()->FieldCount(), 0);

    data.SetRecordSource("clients#csv");
    data.Refresh();
    ASSERT_NE(data.Recordset(), nullptr);
    EXPECT_EQ(data.Recordset()->Fields()[1].name, "Phone");
    EXPECT_EQ(repositions, 2);

    // The file is not held: it can be replaced while bound, and a refresh reads the new one.
    write("clients.csv", "Other\nx\n");
    data.Refresh();
    EXPECT_EQ(data.Recordset()->Fields()[0].name, "Other");

    // No table chosen: no recordset and no error.
    data.SetRecordSource("");
    data.Refresh();
    EXPECT_EQ(data.Recordset(), nullptr);

    // A failure leaves no recordset behind and reaches the caller.
    data.SetRecordSource("clients#csv");
    data.SetConnect("Quattro;");
    EXPECT_EQ(failure([&] { data.Refresh(); }).first, 3170);
    EXPECT_EQ(data.Recordset(), nullptr);

    data.SetConnect("Text;");
    EXPECT_TRUE(data.TableNames().contains("clients#csv"));
}

} // namespace
} // namespace sourcestest
