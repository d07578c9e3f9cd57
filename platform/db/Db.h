#pragma once
// The database engine layer: the old data-access objects over SQLite. Every data operation opens the
// database, works, and closes it; the file is complete on disk after Close (rollback journal).
#include "platform/runtime/Value.h"
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

using platform::Value;

enum class FieldType { Counter, Long, Integer, Double, Currency, DateTime, YesNo, Text, Memo };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 255; // characters, for Text
    int position = 0;
};

class Database;
class Recordset;
class QueryDef;
class TableDef;

// The engine: log-on settings (kept for the callers, SQLite ignores them), opening, repair, compaction.
class DBEngine {
public:
    static QString SystemDB;
    static QString DefaultUser;
    static QString DefaultPassword;
    static void Idle() {}
    // Opens an existing database file; 3049 when it is no database or damaged, 3044/3024 when missing.
    static std::unique_ptr<Database> OpenDatabase(const QString& path);
    // Rebuilds a damaged file into a new one and swaps it in; raises 3049 when nothing can be saved.
    static void RepairDatabase(const QString& path);
    // Writes a compacted copy of `from` to `to` (VACUUM INTO); `to` must not exist.
    static void CompactDatabase(const QString& from, const QString& to);
};

class Database {
public:
    ~Database();
    void Close();
    QString Name() const;
    // A table by name, or a saved query by name, or SQL text (SELECT ...). 3078 when no such table/query.
    std::unique_ptr<Recordset> OpenRecordset(const QString& source);
    // SQL text, or the name of a saved action query. Returns rows affected.
    int Execute(const QString& sqlOrQueryName);
    int RecordsAffected() const;

    // Saved queries (table SavedQueries), found by name without regard to case.
    std::unique_ptr<QueryDef> QueryDefs(const QString& name); // 3265 when there is none
    QStringList QueryDefNames();                              // with their stored case
    std::unique_ptr<QueryDef> CreateQueryDef(const QString& name, const QString& sql);
    void DeleteQueryDef(const QString& name); // 3265 when there is none

    // Tables.
    QStringList TableNames(); // user tables, without SavedQueries and SQLite's own
    std::vector<FieldDef> Fields(const QString& table); // 3078 when no such table
    void CreateTable(const QString& name, const std::vector<FieldDef>& fields);
    void DeleteTable(const QString& name); // 3078 when no such table

    sqlite3* handle() const;

    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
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
    int Execute();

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
    long RecordCount() const; // rows visited so far; all rows after MoveLast
    double PercentPosition() const; // 0 to 100
    long AbsolutePosition() const;  // -1 at EOF/BOF
    void MoveFirst();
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
    // 3163 when text is longer than its column).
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
