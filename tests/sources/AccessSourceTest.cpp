// Access databases: the program's own .mdb files (SQLite) and what is not an Access file.
#include "platform/db/Db.h"
#include "platform/sources/Readers.h"
#include "tests/sources/SourcesFixture.h"
#include <QDir>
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
    // Adds to a database file what only SQLite's own statements make (generated columns, saved queries
    // written straight into their table), as a file made elsewhere may hold.
    static void addRaw(const QString& path, const char* sql) {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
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

// The file is opened by a name SQLite reads as an address, so the marks such an address gives a meaning
// to must stay part of the file's name.
TEST_F(AccessSourceTest, NamesWithAddressMarksAreReadAsTheyAre) {
    const QString made = makeMdb();
    for (const char* name : {"a#b.mdb", "why?immutable=0.mdb", "100%20.mdb", "\xc3\x84rger & co.mdb"}) {
        SCOPED_TRACE(name);
        const QString path = folder() + QString::fromUtf8(name);
        ASSERT_TRUE(QFile::copy(made, path));
        EXPECT_EQ(Rows(read(path, "Zeta", "Access")).size(), 2);
        EXPECT_EQ(Rows(read(path, "qNames", "Access")).first(), "Ann|25");
    }
}

// A file to import from is data, not the program's database: its queries and computed columns get
// SQLite's own functions and collations, never the program's (whose InStr ignores case and, on long
// text, takes time that grows with the square of its length).
TEST_F(AccessSourceTest, SourcesGetOnlyTheEnginesOwnFunctions) {
    const QString path = makeMdb();
    addRaw(path, "INSERT INTO SavedQueries VALUES ('qCase', 'SELECT instr(''Abc'', ''B'') AS Found, "
                 "''\xc3\x89'' = ''\xc3\xa9'' COLLATE NOCASE AS Folded');"
                 "INSERT INTO SavedQueries VALUES ('qNz', 'SELECT Nz(Name, ''-'') AS Name FROM Zeta');"
                 "INSERT INTO SavedQueries VALUES ('qToday', 'SELECT Today() AS Today');"
                 "CREATE TABLE Found (Name TEXT, At INTEGER GENERATED ALWAYS AS (instr(printf('%.*c', "
                 "100000, 'a'), 'b' || printf('%.*c', 50000, 'a'))) VIRTUAL);"
                 "INSERT INTO Found (Name) VALUES ('Ann'), ('Bob');");
    EXPECT_EQ(Rows(read(path, "qCase", "Access")), QStringList{"0|0"});
    for (const char* query : {"qNz", "qToday"}) {
        SCOPED_TRACE(query);
        const auto [number, text] = failure([&] { read(path, query, "Access"); });
        EXPECT_EQ(number, 3085);
        EXPECT_TRUE(text.startsWith("Undefined function")) << text.toStdString();
    }
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Rows(read(path, "Found", "Access")), (QStringList{"Ann|0", "Bob|0"}));
    EXPECT_LT(clock.elapsed(), 2000);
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
// hundreds of megabytes, a saved query that counts for a long time, generated columns whose one call of
// SQLite's own replace or instr runs far past the time limit (no look at the clock comes between), a
// table of many values each within bounds, and a sort larger than the engine may hold. Each is refused in
// little time, by the reader within its memory, and the program's memory does not grow with it. The file
// is only read: one kept in write-ahead mode stays so, byte for byte, with nothing written beside it.
TEST_F(AccessSourceTest, HostileDatabaseFilesAreRefusedQuicklyAndLeftAsTheyWere) {
    const QString path = folder() + "hostile.mdb";
    {
        auto database = db::DBEngine::CreateDatabase(path);
        database->CreateQueryDef("qLong", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                          "LIMIT 300000000) SELECT count(*) AS n FROM c");
        database->CreateQueryDef("qSorted", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                            "LIMIT 100) SELECT x, printf('%.*c', 3000000, 'x') AS Pad FROM c "
                                            "ORDER BY random()");
        database->Close();
    }
    addRaw(path, "PRAGMA journal_mode = WAL; CREATE TABLE Clients (Name TEXT(50), Photo BLOB GENERATED "
                 "ALWAYS AS (zeroblob(200000000)) VIRTUAL); INSERT INTO Clients (Name) VALUES ('Ann'), "
                 "('Bob'), ('Cy');"
                 // Columns added after the rows, which an insert would compute.
                 "CREATE TABLE Stretched (Name TEXT); INSERT INTO Stretched VALUES ('Ann');"
                 "ALTER TABLE Stretched ADD Rest TEXT GENERATED ALWAYS AS (replace(printf('%.*c', 1000000, "
                 "'a'), printf('%.*c', 500000, 'a') || 'b', '')) VIRTUAL;"
                 "CREATE TABLE Found (Name TEXT); INSERT INTO Found VALUES ('Ann');"
                 "ALTER TABLE Found ADD At INTEGER GENERATED ALWAYS AS (instr(printf('%.*c', 1000000, 'a'), "
                 "printf('%.*c', 500000, 'a') || 'b')) VIRTUAL;"
                 "CREATE TABLE Wide (Name TEXT, Pad TEXT GENERATED ALWAYS AS (printf('%.*c', 3900000, 'x')) "
                 "VIRTUAL); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 60) "
                 "INSERT INTO Wide (Name) SELECT x FROM c;");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    ASSERT_LT(before.size(), 64 * 1024);
    file.close();
    const QStringList beside = QDir(folder()).entryList(QDir::Files);

    struct Case {
        const char* table;
        const char* fault;
    };
    const auto refuse = [&](const Case& c, qint64 within) {
        SCOPED_TRACE(c.table);
        QElapsedTimer clock;
        clock.start();
        const auto [number, text] = failure([&] { read(path, c.table, "Access"); });
        EXPECT_LT(clock.elapsed(), within);
        EXPECT_EQ(number, 3274);
        EXPECT_EQ(text,
                  "External table isn't in the expected format: the file '" + path + "' " + c.fault + ".");
    };
    const long peak = PeakMegabytes();
    const auto limit = sources::detail::ReadingTimeLimit();
    sources::detail::SetReadingTimeLimit(std::chrono::milliseconds(500));
    // A single call that runs past the limit is stopped with the reader, as any reader that runs away.
    for (const Case& c : {Case{"Clients", "holds a value larger than any the program imports"},
                          Case{"qLong", "takes longer to read than any source the program imports"},
                          Case{"Stretched", "cannot be read as an Access database"},
                          Case{"Found", "cannot be read as an Access database"}})
        refuse(c, 3000);
    sources::detail::SetReadingTimeLimit(limit);
    for (const Case& c : {Case{"Wide", "has a table larger than any the program imports"},
                          Case{"qSorted", "needs more memory to read than any source the program imports"}})
        refuse(c, 20000);
    EXPECT_LT(PeakMegabytes() - peak, 100);
    EXPECT_LT(PeakChildMegabytes(), 600) << "well within the reader's limit";

    EXPECT_EQ(sources::OpenDatabase(path, "")->TableNames(),
              (QStringList{"SavedQueries", "Clients", "Stretched", "Found", "Wide"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), beside);
}

} // namespace
} // namespace sourcestest
