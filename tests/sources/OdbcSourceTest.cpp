// Sources read through the ODBC driver manager, with the SQLite driver and private ODBC files.
#include "tests/sources/SourcesFixture.h"
#include <QFile>
#include <sqlite3.h>

namespace sourcestest {
namespace {

class OdbcSourceTest : public SourcesTest {
protected:
    // Data sources on an SQLite file with a plain table and one whose name needs quoting.
    void SetUp() override {
        SourcesTest::SetUp();
        const QString path = folder() + "odbc.sqlite";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Clients (Name TEXT, Amount DOUBLE, Count INTEGER, Due DATE);"
                               "INSERT INTO Clients VALUES ('Acme; [x] \"q\"', 12.5, 3, '2004-06-01');"
                               "INSERT INTO Clients VALUES (NULL, NULL, NULL, NULL);"
                               "INSERT INTO Clients VALUES ('Odd', 9e999, NULL, NULL);"
                               "INSERT INTO Clients VALUES ('Odder', -9e999, NULL, NULL);"
                               "CREATE TABLE \"we\"\"ird; [x]\" (A TEXT);"
                               "INSERT INTO \"we\"\"ird; [x]\" VALUES ('ok');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        QFile ini(qEnvironmentVariable("ODBCINI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Named as the Connect text it stands for, as a missing reader's data source is made; and a plain
        // one.
        ini.write(("[Quattro;]\nDriver=SQLite3\nDatabase=" + path +
                   "\n\n[Clients]\nDriver=SQLite3\nDatabase=" + path + "\n")
                      .toUtf8());
    }
};

TEST_F(OdbcSourceTest, AKindWithoutAReaderIsReadThroughItsDataSource) {
    EXPECT_EQ(sources::KindOfConnect("Quattro;"), sources::Kind::Odbc);
    EXPECT_EQ(sources::OpenDatabase("", "Quattro;")->TableNames(), (QStringList{"Clients", "we\"ird; [x]"}));
    const sources::TableData t = read("", "Clients", "Quattro;");
    EXPECT_EQ(Header(t), (QStringList{"Name:Memo", "Amount:Double", "Count:Long", "Due:Date"}));
    // A number that is none (an infinity) is Null, as from every other source.
    EXPECT_EQ(Rows(t),
              (QStringList{"Acme; [x] \"q\"|12.5|3|01/06/2004", "~|~|~|~", "Odd|~|~|~", "Odder|~|~|~"}));
    // A table name is only ever a quoted name, whatever it holds.
    EXPECT_EQ(Rows(read("", "we\"ird; [x]", "ODBC;DSN=Clients;")), QStringList{"ok"});
    EXPECT_EQ(failure([] { read("", "Clients; DROP TABLE Clients", "ODBC;DSN=Clients;"); }).first, 3078);
    EXPECT_EQ(failure([] { read("", "Clients", "ODBC;DSN=Nowhere;"); }).first, 3151);
    EXPECT_EQ(failure([] { sources::KindOfConnect("Lotus123;"); }).first, 3170);
}

} // namespace
} // namespace sourcestest
