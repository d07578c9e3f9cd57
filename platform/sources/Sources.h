#pragma once
// Import sources: one interface over every kind of file or data source the program can import from.
//
// A source is named as the old data control named it, by three texts:
//   DatabaseName  a file (Access .mdb, Excel .xls) or a folder ending in "/" (or "\") that holds one
//                 file per table (delimited text, dBASE, FoxPro, Lotus, Paradox);
//   RecordSource  a table of that database: for a folder the file name with "#" in place of its last
//                 dot ("clients#csv" is clients.csv); for an .mdb a table or saved query; for an .xls a
//                 worksheet;
//   Connect       the kind, by its first word: "Text;", "Access" (or empty), "dBASE;", "FoxPro;",
//                 "Excel;", "Lotus;", "Paradox;", or "ODBC;DSN=...". A word without a reader of its own
//                 is read through the ODBC data source of that name when one exists.
//
// Each table is read when it is opened and the file is closed again at once, so a bound source never
// keeps its file open (the program rewrites or replaces files while they are bound). Delimited text is
// read through once then, for its fields, types and row count, and its rows are read from the file again
// a block at a time as they are asked for, so that a file of any size costs the memory of a block; a
// text file changed since its table was opened is refused (3274) rather than read as another table.
//
// An empty Connect reads a database file by its signature: the program's own .mdb (SQLite), an old
// engine's .mdb (Jet), or a workbook. Tables are listed with the system ones, in the file's order.
// Empty cells are Null. Delimited text takes its field names from the first line ("F1", "F2" ...
// where one is missing) and its field types from the leading rows, widened when a later value does
// not fit, so that no value is lost.
//
// Errors: 3170 when there is no reader for the kind, 3274 when a file is not of its kind (the text
// names the file and what is wrong), 3024 when a file is missing, 3044 when a folder is, 3078 when a
// table is missing, 3151 when an ODBC data source cannot be reached. Every file is checked before it
// goes to an outside library, so a damaged or hostile file ends in one of these, never in a crash. The
// binary kinds are read in a reader program of our own, within limits of time, memory and output
// (platform/sources/Apart.h), and never whole: a file much larger than its content costs no more.
#include "platform/runtime/Value.h"
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <vector>

namespace sources {

using platform::Value;

// Field types as the old engine named them.
enum class FieldType { Boolean, Byte, Integer, Long, Currency, Single, Double, Date, Text, Memo, Binary };

struct FieldDef {
    QString name;
    int position = 0; // ordinal position, from 0
    FieldType type = FieldType::Text;
    int size = 0; // characters for Text; 0 when the source gives none
};

using Row = std::vector<Value>;

// The values of a table that a reader makes when they are asked for rather than keeping one per cell.
class CellSource {
public:
    virtual ~CellSource() = default;
    virtual size_t RowCount() const = 0;
    // The value of a cell; `column` is below the table's field count.
    virtual Value At(size_t row, size_t column) const = 0;
    // How many fields a row holds: fewer than the table's when its line was cut short.
    virtual size_t FieldsIn(size_t row) const = 0;
};

// One table as read: its fields and its rows (one value per field; Null for an empty cell), kept as
// rows or, by a reader that makes its values on demand, in `cells`.
struct TableData {
    std::vector<FieldDef> fields;
    std::vector<Row> rows;
    std::shared_ptr<const CellSource> cells;

    size_t RowCount() const { return cells ? cells->RowCount() : rows.size(); }
    Value At(size_t row, size_t column) const {
        return cells ? cells->At(row, column) : column < rows[row].size() ? rows[row][column] : Value();
    }
    size_t FieldsIn(size_t row) const {
        return std::min(fields.size(), cells ? cells->FieldsIn(row) : rows[row].size());
    }
};

// The kinds the program reads itself.
enum class Kind { Text, Access, DBase, FoxPro, Excel, Lotus, Paradox, Odbc };

// A database of one kind: its tables, and each table's contents.
class Database {
public:
    virtual ~Database() = default;
    // Every table, system tables included, in the order the file keeps them.
    virtual QStringList TableNames() = 0;
    // The whole table; 3078 when there is none of that name.
    virtual TableData ReadTable(const QString& name) = 0;
};

// Where an ODBC source is: a data source by its name, or a connection text ("DSN=...;UID=...").
struct OdbcTarget {
    QString dataSource;
    QString connection;
};

// The kind a Connect text names; 3170 when no reader serves it and no ODBC data source of that name
// exists. For an ODBC source `odbc` receives where it is: "ODBC;DSN=x;" gives the connection text
// "DSN=x;", a kind without a reader ("Quattro;") the data source named as the Connect text, or
// as its first part ("Quattro").
Kind KindOfConnect(const QString& connect, OdbcTarget* odbc = nullptr);

// One data-source name for each kind with a reader of its own, each holding its kind's word ("Text",
// "Access", "dBASE", ...): the names an import window's file filter finds besides the driver
// manager's own data sources.
QStringList BuiltInDataSources();

// Refuses a name chosen as a source's file that stands for no plain file (a folder, a named pipe, a
// device, a socket) or for a file larger than any source: 3274, naming it whole and what it is. A plain
// file passes, and so does a name that is not there, which the reader of its kind reports.
void CheckChosenFile(const QString& path);

// Opens a database: the file or folder DatabaseName read as the kind Connect names.
std::unique_ptr<Database> OpenDatabase(const QString& databaseName, const QString& connect);

// A forward and backward cursor over a table that was read. Clones share the rows and move on their own.
class Recordset {
public:
    explicit Recordset(std::shared_ptr<const TableData> data);

    bool EOF_() const { return pos_ >= count(); }         // EOF is a macro of <cstdio>
    bool BOF() const { return pos_ < 0 || count() == 0; } // both BOF and EOF with no rows
    long RecordCount() const { return count(); }
    // 0 to 100: how far the current row is through the table (0 with no rows).
    double PercentPosition() const;
    long AbsolutePosition() const { return EOF_() || BOF() ? -1 : pos_; }
    void MoveFirst(); // 3021 with no rows
    void MoveLast();  // 3021 with no rows
    void MoveNext();  // 3021 when already past the last row
    void MovePrevious();
    std::unique_ptr<Recordset> Clone() const; // positioned on the first row

    int FieldCount() const { return int(data_->fields.size()); }
    const std::vector<FieldDef>& Fields() const { return data_->fields; }
    // The position of a field by name, without regard to case; -1 when there is none.
    int FieldIndex(const QString& name) const;
    // The current row's value; 3021 at BOF or EOF, 3265 for an unknown field.
    Value Field(int index) const;
    Value Field(const QString& name) const;
    // The value of a field of any row (from 0), without moving; 3021 outside the rows, 3265 for an
    // unknown field.
    Value ValueAt(long row, int index) const;
    // How many fields the current row holds (the missing ones read as Null); 3021 at BOF or EOF.
    int FieldsInRow() const;

private:
    long count() const { return long(data_->RowCount()); }

    std::shared_ptr<const TableData> data_;
    long pos_ = 0;
};

// Opens the table RecordSource of a source as a recordset.
std::unique_ptr<Recordset> OpenRecordset(const QString& databaseName, const QString& recordSource,
                                         const QString& connect);

// The file a folder source's table name stands for: "clients#csv" in "/data/" is "/data/clients.csv".
QString TableFile(const QString& folder, const QString& tableName);
// The table name of a file in a folder source: "clients.db" is "clients#db".
QString TableNameOfFile(const QString& fileName);

} // namespace sources
