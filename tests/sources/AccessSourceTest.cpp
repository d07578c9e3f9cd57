// Access databases: the program's own .mdb files (SQLite) and what is not an Access file.
#include "platform/db/Db.h"
#include "platform/sources/Readers.h"
#include "tests/sources/SourcesFixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>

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
    // SQLite's instr is done at once, where the program's would take many seconds of processor time.
    limitReading(std::chrono::seconds(3));
    EXPECT_EQ(Rows(read(path, "Found", "Access")), (QStringList{"Ann|0", "Bob|0"}));
}

// A table is opened by its name alone: names that begin as SQL does open those tables, and a name
// written to be a query is a table the file does not have, never a query the reader runs.
TEST_F(AccessSourceTest, TableNamesAreNeverReadAsSql) {
    const QString path = makeMdb();
    addRaw(path, "CREATE TABLE \"Select Clients\" (Name TEXT); INSERT INTO \"Select Clients\" VALUES ('Ann');"
                 "CREATE TABLE \"(Old) Clients\" (Name TEXT); INSERT INTO \"(Old) Clients\" VALUES ('Bob');"
                 "CREATE TABLE \"Values 2004\" (Name TEXT); INSERT INTO \"Values 2004\" VALUES ('Cy');"
                 "CREATE TABLE \"With \"\"Quotes\"\"; Too\" (Name TEXT); "
                 "INSERT INTO \"With \"\"Quotes\"\"; Too\" VALUES ('Di');");
    const struct {
        const char* table;
        const char* row;
    } tables[] = {{"Select Clients", "Ann"},
                  {"(Old) Clients", "Bob"},
                  {"values 2004", "Cy"},
                  {"With \"Quotes\"; Too", "Di"}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        EXPECT_EQ(Rows(read(path, t.table, "Access")), QStringList{t.row});
    }
    for (const char* sql : {"SELECT Name FROM Zeta", "WITH x AS (SELECT 1) SELECT * FROM x", "VALUES (1)",
                            "(SELECT 2)", "Zeta WHERE 0"}) {
        SCOPED_TRACE(sql);
        const auto [number, text] = failure([&] { read(path, sql, "Access"); });
        EXPECT_EQ(number, 3078) << text.toStdString();
    }
}

// A number that is none (an infinity; SQLite keeps no NaN) reads as Null, as from every other source,
// whatever the column's type and in a saved query's results too.
TEST_F(AccessSourceTest, InfinitiesReadAsNull) {
    const QString path = makeMdb();
    addRaw(path, "CREATE TABLE Odd (Name TEXT(10), Amount CURRENCY, Rate DOUBLE, Due DATETIME, Count LONG, "
                 "Loose); INSERT INTO Odd VALUES ('a', 9e999, -9e999, 9e999, 9e999, -9e999), "
                 "('b', 1, 2, NULL, 3, 4);"
                 "INSERT INTO SavedQueries VALUES ('qOdd', 'SELECT Name, Loose * 2 AS Twice FROM Odd');");
    EXPECT_EQ(Rows(read(path, "Odd", "Access")), (QStringList{"a|~|~|~|~|~", "b|1|2|~|3|4"}));
    EXPECT_EQ(Rows(read(path, "qOdd", "Access")), (QStringList{"a|~", "b|8"}));
}

// A file whose newest commits are kept in the write-ahead log beside it, as a program stopped before it
// folded the log in leaves it, is read whole through the log's index; without the index (which reading
// would have to make beside it) it is refused. Nothing beside it is written or changed.
TEST_F(AccessSourceTest, CommitsKeptInTheLogBesideTheFileAreReadOrTheFileRefused) {
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "index beside" : "no index");
        const QString path = folder() + (withIndex ? "indexed.mdb" : "bare.mdb");
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(raw,
                                   "PRAGMA journal_mode = WAL; CREATE TABLE Clients (Name TEXT);"
                                   "INSERT INTO Clients VALUES ('Ann'); PRAGMA wal_checkpoint(TRUNCATE);"
                                   "INSERT INTO Clients VALUES ('Bob'); CREATE TABLE Later (Name TEXT);",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close(raw);
        }
        ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
        if (!withIndex) {
            ASSERT_TRUE(QFile::remove(path + "-shm"));
        }
        const auto contents = [&] {
            QStringList all;
            for (const QString& name : QDir(folder()).entryList(QDir::Files)) {
                QFile file(folder() + name);
                EXPECT_TRUE(file.open(QIODevice::ReadOnly));
                all << name + ":" + QString::number(qHash(file.readAll()));
            }
            return all;
        };
        const QStringList before = contents();
        if (withIndex) {
            EXPECT_EQ(sources::OpenDatabase(path, "Access")->TableNames(), (QStringList{"Clients", "Later"}));
            EXPECT_EQ(Rows(read(path, "Clients", "Access")), (QStringList{"Ann", "Bob"}));
        } else {
            const auto [number, text] = failure([&] { read(path, "Clients", "Access"); });
            EXPECT_EQ(number, 3274);
            EXPECT_EQ(text,
                      "External table isn't in the expected format: the file '" + path +
                          "' keeps its latest changes in a log beside it that cannot be read without its "
                          "index (the -shm file); open it once in the program that wrote it.");
        }
        EXPECT_EQ(contents(), before);
    }
}

// A file with a journal beside it that a writer never finished is half changed: it is refused, not read.
TEST_F(AccessSourceTest, AFileChangedHalfWayIsRefused) {
    const QString path = folder() + "live.mdb";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // A change too large for the cache is written into the file before its commit, with the journal
    // that undoes it beside it: a copy of both is what a writer stopped half-way leaves.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE Clients (Name TEXT); INSERT INTO Clients VALUES ('Ann');"
                           "PRAGMA cache_size = 10; BEGIN; WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                           "SELECT x + 1 FROM c LIMIT 5000) INSERT INTO Clients SELECT hex(randomblob(50)) "
                           "FROM c;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString copy = folder() + "stopped.mdb";
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_TRUE(QFile::copy(path + "-journal", copy + "-journal"));
    sqlite3_close(raw);
    const auto [number, text] = failure([&] { read(copy, "Clients", "Access"); });
    EXPECT_EQ(number, 3274);
    EXPECT_EQ(text, "External table isn't in the expected format: the file '" + copy +
                        "' holds a change that the program writing it never finished (in the journal beside "
                        "it); open it once in that program.");
}

// What is no plain file is named for what it is, and a named pipe is never waited on.
TEST_F(AccessSourceTest, NamesThatAreNoPlainFileSayWhatTheyAre) {
    const QString pipe = folder() + "pipe.mdb";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folderPipe = folder() + "rows.csv";
    ASSERT_EQ(mkfifo(QFile::encodeName(folderPipe).constData(), 0600), 0);
    const struct {
        QString database, table, connect;
        QString path, what;
    } cases[] = {
        {pipe, "", "Access", pipe, "is a named pipe, not a file"},
        {"/dev/zero", "", "", "/dev/zero", "is a device, not a file"},
        {folder(), "", "Access", folder(), "is a folder, not a file"},
        {folder(), "rows#csv", "Text;", folderPipe, "is a named pipe, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto [number, text] = failure([&] {
            auto database = sources::OpenDatabase(c.database, c.connect);
            if (!c.table.isEmpty())
                database->ReadTable(c.table);
        });
        EXPECT_EQ(number, 3274);
        EXPECT_EQ(text,
                  "External table isn't in the expected format: the file '" + c.path + "' " + c.what + ".");
    }
    QFile file;
    EXPECT_EQ(failure([&] { sources::detail::OpenPlainFile(file, pipe); }).first, 3274);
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
// SQLite's own replace or instr runs far past the time limit (no look at the processor time comes
// between), a table of many values each within bounds, and a sort larger than the engine may hold. Each
// is refused within a little processor time, however busy the machine, by the reader within its memory,
// and the program's memory does not grow with it. The file is only read: one kept in write-ahead mode
// stays so, byte for byte, with nothing written beside it.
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
                 "ALTER TABLE Stretched ADD Rest TEXT GENERATED ALWAYS AS (replace(printf('%.*c', 2000000, "
                 "'a'), printf('%.*c', 1000000, 'a') || 'b', '')) VIRTUAL;"
                 "CREATE TABLE Found (Name TEXT); INSERT INTO Found VALUES ('Ann');"
                 "ALTER TABLE Found ADD At INTEGER GENERATED ALWAYS AS (instr(printf('%.*c', 2000000, 'a'), "
                 "printf('%.*c', 1000000, 'a') || 'b')) VIRTUAL;"
                 "CREATE TABLE Wide (Name TEXT, Pad TEXT GENERATED ALWAYS AS (printf('%.*c', 3900000, 'x')) "
                 "VIRTUAL); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 60) "
                 "INSERT INTO Wide (Name) SELECT x FROM c;");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    ASSERT_LT(before.size(), 64 * 1024);
    file.close();
    const QStringList beside = QDir(folder()).entryList(QDir::Files);

    const long peak = PeakMegabytes();
    // The processor time the reader may take: a small part of what the long query or a single long call
    // would take, or the program's own, many times what refusing a file for its size or memory takes.
    const std::chrono::milliseconds little(500), programs = sources::detail::ReadingTimeLimit();
    const struct {
        const char* table;
        std::chrono::milliseconds limit;
        const char* fault;
    } cases[] = {
        {"Clients", programs, "holds a value larger than any the program imports"},
        {"Wide", programs, "has a table larger than any the program imports"},
        {"qSorted", programs, "needs more memory to read than any source the program imports"},
        {"qLong", little, "takes longer to read than any source the program imports"},
        // A single call that runs past the limit is stopped with the reader, and refused the same way.
        {"Stretched", little, "takes longer to read than any source the program imports"},
        {"Found", little, "takes longer to read than any source the program imports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        limitReading(c.limit);
        const auto [number, text] = failure([&] { read(path, c.table, "Access"); });
        EXPECT_EQ(number, 3274);
        EXPECT_EQ(text,
                  "External table isn't in the expected format: the file '" + path + "' " + c.fault + ".");
    }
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
