// Access databases: the program's own .mdb files (SQLite) and what is not an Access file.
#include "platform/db/Db.h"
#include "platform/sources/Readers.h"
#include "tests/sources/SourcesFixture.h"
#include <QElapsedTimer>
#include <QFile>
#include <sqlite3.h>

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

// A file to import from that asks the engine for too much: a generated column whose every value is
// hundreds of megabytes, a saved query that counts for a long time, and one of too many large values.
// Each is refused in little time and memory. The file is only read: one kept in write-ahead mode stays so,
// byte for byte.
TEST_F(AccessSourceTest, HostileDatabaseFilesAreRefusedQuicklyAndLeftAsTheyWere) {
    const QString path = folder() + "hostile.mdb";
    {
        auto database = db::DBEngine::CreateDatabase(path);
        database->CreateQueryDef("qLong", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                          "LIMIT 300000000) SELECT count(*) AS n FROM c");
        database->CreateQueryDef("qWide", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                          "LIMIT 50) SELECT x, zeroblob(4000000) AS pad FROM c");
        database->Close();
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode = WAL; CREATE TABLE Clients (Name TEXT(50), Photo BLOB "
                           "GENERATED ALWAYS AS (zeroblob(200000000)) VIRTUAL); INSERT INTO Clients (Name) "
                           "VALUES ('Ann'), ('Bob'), ('Cy')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    ASSERT_LT(before.size(), 64 * 1024);
    file.close();

    const auto limit = sources::detail::ReadingTimeLimit();
    sources::detail::SetReadingTimeLimit(std::chrono::milliseconds(500));
    const long peak = PeakMegabytes();
    const struct {
        const char* table;
        const char* fault;
    } cases[] = {
        {"Clients", "hostile.mdb' holds a value larger than any the program imports"},
        {"qLong", "hostile.mdb' takes longer to read than any source the program imports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QElapsedTimer clock;
        clock.start();
        const auto [number, text] = failure([&] { read(path, c.table, "Access"); });
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(number, 3274);
        EXPECT_TRUE(text.contains(c.fault)) << text.toStdString();
    }
    sources::detail::SetReadingTimeLimit(limit);
    EXPECT_LT(PeakMegabytes() - peak, 100);
    // Values each within bounds, but more of them than any table holds.
    EXPECT_EQ(failure([&] { read(path, "qWide", "Access"); }),
              std::make_pair(3274, "External table isn't in the expected format: the file '" + path +
                                       "' has a table larger than any the program imports."));
    EXPECT_EQ(sources::OpenDatabase(path, "")->TableNames(), (QStringList{"SavedQueries", "Clients"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
} // namespace sourcestest
