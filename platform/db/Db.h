#pragma once
// The database engine layer: the old data-access objects over SQLite. Every data operation opens the
// database, works, and closes it; the file is complete on disk after Close (rollback journal, flushed
// at every commit). An operation that writes more than one row does it in one transaction.
//
// Databases opened on the same file at the same time share one SQLite connection, so that a write
// through one never waits for a half-read recordset of another. Recordsets read their rows lazily:
// RecordCount counts the rows visited so far, and all of them after MoveLast.
#include "platform/runtime/Value.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

using platform::Value;

enum class FieldType { Counter, Long, Integer, Double, Currency, DateTime, YesNo, Text, Memo };

// A key as the old engine's counters hold it, a Long; one past that range raises 6 (Overflow) rather
// than wrap round to a key of its own.
int32_t LongKey(int64_t key);

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 255; // characters for Text (0 for Memo); bytes of the value for the other types
    int position = 0;
};

class Database;
class Recordset;
class QueryDef;

// The engine: log-on settings (kept for the callers, SQLite ignores them), opening, repair, compaction.
class DBEngine {
public:
    static QString SystemDB;
    static QString DefaultUser;
    static QString DefaultPassword;
    static void Idle() {}
    // Opens an existing database file; 3049 when it is no database or damaged, 3024 when the file is
    // missing, 3044 when its folder is.
    static std::unique_ptr<Database> OpenDatabase(const QString& path);
    // Opens an existing database file only to read it (a file to import from), on a connection of its
    // own: the file is read whole and never changed, the commits a write-ahead log beside it holds
    // included (see Connection.cpp for what may be read or made beside it), and the program's own
    // connections to it are not touched. A file with a journal left by a writer that never finished is
    // refused (3027: it cannot be read unless that change is undone, which reading may not do), and so is
    // one whose log has lost its index (3051: reading would make one beside it). Its queries
    // get SQLite's own functions and collations only, none of the program's (InStr, Nz, Today, the NOCASE
    // that folds letters beyond ASCII): a file to import from is data. A money column's number past the
    // range of money reads as that number (a Double or a Long), for the import to judge, where the
    // program's own databases raise 6 (Overflow). Raises as OpenDatabase does.
    static std::unique_ptr<Database> OpenReadOnly(const QString& path);
    // Creates an empty database file (with the table of saved queries); 3204 when the file exists.
    static std::unique_ptr<Database> CreateDatabase(const QString& path);
    // Checks the file and, when it is damaged, rebuilds what can be read into a new file and swaps it
    // in, keeping the damaged file beside it (DamagedCopyOf); true when it did. Raises 3049 when
    // nothing can be saved, 3045 when another copy of the program has the database open.
    static bool RepairDatabase(const QString& path);
    // Writes a compacted copy of `from` to `to` (VACUUM INTO); `to` must not exist (3204).
    static void CompactDatabase(const QString& from, const QString& to);
    // Copies the database at `from` over `to` while other copies of the program go on working on it.
    // The copy is made a few pages at a time, each step holding the database for a small part of the
    // busy limit, so that another copy's commit never waits longer than that; a commit between two
    // steps starts the copy over, so that it holds whole commits only. It is written beside `to`,
    // flushed and renamed over it: `to` is the old file or the whole copy, never part of one. Raises 75
    // when a file cannot be written, 3260 when the other copies commit so often that the copy has to
    // start over more than a few times.
    static void CopyDatabase(const QString& from, const QString& to);
    // How long an operation waits for another copy of the program to let go of the database before it
    // raises 3260 (2 s). Tests shorten it; connections opened from then on wait that long.
    static int BusyLimit();
    static void SetBusyLimit(int milliseconds);
    // Whether every page of the file reads as SQLite expects: `quick` skips the comparison of indexes
    // with their tables. Raises as OpenDatabase does for a file that cannot be opened at all.
    static bool IsSound(const QString& path, bool quick = false);
    // Makes a new database file from an SQL script (3204 when the file exists, 3075 when a statement
    // fails, leaving the file empty of the script's work).
    static void CreateFromScript(const QString& path, const QString& script);
    // Gives the database at `path` the tables (with the reference's rows), columns, saved queries,
    // indexes and triggers that the database at `reference` has and it lacks, in one transaction; its
    // own rows stay as they are. Indexes the reference does not have are dropped.
    static void UpgradeSchema(const QString& path, const QString& reference);
    // The version number the database file carries (SQLite's user_version; 0 when none was set).
    static int SchemaVersion(const QString& path);
    static void SetSchemaVersion(const QString& path, int version);
    // Where RepairDatabase keeps the damaged file of `path` before it puts the rebuilt one in its place.
    static QString DamagedCopyOf(const QString& path);
};

class Database {
public:
    ~Database();  // recordsets and queries still held keep working until they are closed
    void Close(); // closes the recordsets and queries still open on it too
    QString Name() const;
    // A table by name, or a saved query by name, or SQL text (SELECT ...). 3078 when no such table/query,
    // 3061 when the query has parameters. For the program's own SQL and names only.
    std::unique_ptr<Recordset> OpenRecordset(const QString& source);
    // A table, or else a saved query, by its name alone, as it is written: the name is only ever quoted
    // as an identifier, never read as SQL, so a name that comes from outside (a source's table) opens
    // that table whatever it holds. 3078 when there is neither, 3061 when the query has parameters.
    std::unique_ptr<Recordset> OpenTable(const QString& name);
    // The name of a saved action query, or SQL text. Returns rows affected.
    int Execute(const QString& sqlOrQueryName);
    int RecordsAffected() const;
    // The key the table's numbering gives the next row added (beyond the keys an AddNew holds): rows
    // added in order with keys from it onward get the keys the table would have given them.
    int64_t NextKey(const QString& table, const QString& keyColumn);

    // Transactions of the connection behind this database, which every database open on the same file
    // at the same time shares; they nest. Closing the last database on the file with one open rolls it
    // back. CommitTrans and Rollback raise 3034 when none is open.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Saved queries (table SavedQueries), found by name without regard to case.
    std::unique_ptr<QueryDef> QueryDefs(const QString& name); // 3265 when there is none
    QStringList QueryDefNames();                              // with their stored case
    // An empty name makes a query that is not stored. 3012 when the name is taken.
    std::unique_ptr<QueryDef> CreateQueryDef(const QString& name, const QString& sql);
    void DeleteQueryDef(const QString& name); // 3265 when there is none

    // Tables.
    QStringList TableNames();                           // user tables, without SavedQueries and SQLite's own
    std::vector<FieldDef> Fields(const QString& table); // 3078 when no such table
    void CreateTable(const QString& name, const std::vector<FieldDef>& fields); // 3010 when it exists
    void DeleteTable(const QString& name);                                      // 3078 when no such table

    sqlite3* handle() const;

    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);

private:
    friend class RowWriter;
    std::unique_ptr<Impl> d;
};

// Adds many rows to one table through prepared statements that take several rows at once, each row's
// values bound by position and stored as parameters are (dates as ISO text, money as REAL): the
// thousands of rows an import stages, without a query per row. The names are quoted. Rows are
// written in groups: Add may only keep a row for the next group, and Flush writes what is kept (rows
// kept when the writer goes are dropped). A row that fails raises as Execute does, from the Add or
// Flush that writes its group; the other rows of the group are written. A failure that is not the
// row's own (a full or failing disk) raises at once, and nothing more of the group is tried.
class RowWriter {
public:
    RowWriter(Database& database, const QString& table, const QStringList& columns);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;
    // One value for each column, in the columns' order. A row given as an rvalue has its values moved
    // out; the vector keeps its size, for the caller to fill again.
    void Add(const std::vector<Value>& row);
    void Add(std::vector<Value>&& row);
    void Flush();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// A transaction that is rolled back unless Commit is reached, so that a step that raises undoes the
// rows written before it.
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& database_;
    bool open_ = true;
};

class QueryDef {
public:
    ~QueryDef();
    QString Name() const;
    QString SQL() const;
    void SetSQL(const QString& sql); // stores the new text in the database
    QStringList ParameterNames() const;
    // 3265 when the query declares no such parameter.
    void SetParameter(const QString& name, const Value& value);
    std::unique_ptr<Recordset> OpenRecordset(); // 3061 when a parameter is left unset
    int Execute();                              // 3065 for a select query

    struct Impl;
    explicit QueryDef(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
};

class Recordset {
public:
    ~Recordset();
    void Close();

    bool EOF_() const; // EOF is a macro of <cstdio>
    bool BOF() const;
    long RecordCount() const;       // rows visited so far; all rows after MoveLast
    double PercentPosition() const; // 0 to 100
    long AbsolutePosition() const;  // -1 at EOF/BOF
    void MoveFirst();               // 3021 when there is no row
    void MoveLast();
    void MoveNext(); // one step past the last row is allowed (EOF); another raises 3021
    void MovePrevious();
    void Requery();

    int FieldCount() const;
    QString FieldName(int index) const; // as stored
    bool HasField(const QString& name) const;
    Value Field(const QString& name) const; // without regard to case; 3265 when missing, 3021 at EOF
    Value Field(int index) const;
    // Sets a field of the row being edited or added; converts by column type (3421/13 on failure,
    // 3163 when text is longer than its column, 3020 without Edit or AddNew).
    void SetField(const QString& name, const Value& value);
    void SetField(int index, const Value& value);

    void AddNew(); // the new row's automatic key is readable at once
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete(); // deletes the current row of its base table

    struct Impl;
    explicit Recordset(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
};

} // namespace db
