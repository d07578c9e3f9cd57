// Access databases: the program's own .mdb files (SQLite) and what is not an Access file.
#include "platform/db/Db.h"
#include "tests/sources/SourcesFixture.h"

namespace sourcestest {
namespace {

class AccessSourceTest : public SourcesTest {
protected:
    // An .mdb as the program writes them: two tables (Zeta made first) and a saved query.
    QString makeMdb() {
        const QString path = folder() + "own.mdb";
        auto database = db::DBEngine::CreateDatabase(path);
        using db::FieldType;
        database->CreateTable("Zeta", {{"ID", FieldType::Counter, 4, 0},
                                       {"Name", FieldType::Text, 50, 1},
                                       {"Amount", FieldType::Currency, 8, 2},
                                       {"Due", FieldType::DateTime, 8, 3},
                                       {"Paid", FieldType::YesNo, 1, 4}});
        database->CreateTable("Alpha", {{"Code", FieldType::Text, 10, 0}});
        database->Execute("INSERT INTO Zeta (Name, Amount, Due, Paid) VALUES ('Ann', 12.5, '2004-06-01', 1)");
        database->Execute("INSERT INTO Zeta (Name, Amount, Due, Paid) VALUES (NULL, NULL, NULL, 0)");
        database->CreateQueryDef("qNames", "SELECT Name, Amount * 2 AS Twice FROM Zeta ORDER BY ID");
        database->Close();
        return path;
    }
};

TEST_F(AccessSourceTest, OwnDatabaseListsTablesInFileOrderAndReadsTablesAndQueries) {
    const QString path = makeMdb();
    const QStringList names = sources::OpenDatabase(path, "Access")->TableNames();
    // The engine's own tables are listed too, where the file keeps them.
    EXPECT_EQ(names, (QStringList{"SavedQueries", "Zeta", "sqlite_sequence", "Alpha"}));

    const sources::TableData zeta = read(path, "zeta", "");
    EXPECT_EQ(Header(zeta),
              (QStringList{"ID:Long", "Name:Text", "Amount:Currency", "Due:Date", "Paid:Boolean"}));
    EXPECT_EQ(Rows(zeta), (QStringList{"1|Ann|12.5|01/06/2004|True", "2|~|~|~|False"}));

    const sources::TableData query = read(path, "qNames", "Access");
    EXPECT_EQ(Header(query), (QStringList{"Name:Text", "Twice:Double"}));
    EXPECT_EQ(Rows(query).first(), "Ann|25");
    EXPECT_EQ(failure([&] { read(path, "Missing", "Access"); }).first, 3078);
}

TEST_F(AccessSourceTest, FilesThatAreNoAccessDatabaseAreRefused) {
    const struct {
        const char* what;
        QByteArray content;
        int number;
    } cases[] = {
        {"empty", "", 3274},
        {"text", "Name,Amount\n", 3274},
        {"Jet signature cut short", QByteArray("\0\1\0\0Standard Jet DB\0", 20), 3274},
        {"Jet header without its pages", QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(12, '\0'),
         3274},
        {"SQLite header on garbage", QByteArray("SQLite format 3\0", 16) + QByteArray(200, 'x'), 3049},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write("bad.mdb", c.content);
        const auto [number, text] = failure([&] { sources::OpenDatabase(path, "Access")->TableNames(); });
        EXPECT_EQ(number, c.number);
        EXPECT_TRUE(text.contains("bad.mdb")) << text.toStdString();
    }
}

} // namespace
} // namespace sourcestest
