#pragma once
// What the readers share: raising the layer's errors, reading a file with its checks, the folder
// databases, and one entry point per kind.
#include "platform/sources/Sources.h"
#include <QByteArray>
#include <QFile>
#include <chrono>
#include <functional>

namespace sources::detail {

// How much processor time reading one source may take before it is stopped and the file refused: a
// minute unless changed. Processor time rather than time on the clock, so that a file read on an idle
// machine is read the same on a busy one. A harness that replays thousands of damaged files lowers it,
// so that a library caught in a loop is stopped before the harness counts a hang.
void SetReadingTimeLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds ReadingTimeLimit();
// How long on the clock a reader's processor time may stand still before the program stops it: a minute
// unless changed. A reader at work takes processor time however busy the machine; one whose time stands
// still waits on something that may never come (a source on a stalled network share, a pipe nobody
// writes). Its file is refused as one past the limit above. A test of such a reader lowers it.
void SetReadingIdleLimit(std::chrono::milliseconds limit);
std::chrono::milliseconds ReadingIdleLimit();
// The processor time this process has taken since it started, as the system's limit on it counts.
std::chrono::nanoseconds ProcessorTime();

// 3274: the file is not of the kind it was opened as; `fault` says what is wrong, e.g. "its header
// is cut short".
[[noreturn]] void RaiseWrongFormat(const QString& path, const QString& fault);
// 3274 for a file whose reading ran past its processor time or stood still past the idle limit,
// wherever it was stopped.
[[noreturn]] void RaiseTooLongToRead(const QString& path);
[[noreturn]] void RaiseNoReader(const QString& connect); // 3170
[[noreturn]] void RaiseMissingFile(const QString& path); // 3024
[[noreturn]] void RaiseNoTable(const QString& name);     // 3078
[[noreturn]] void RaiseCannotOpen(const QString& path);  // 3051

// The values of one table, and one value, in bytes, past which a file is refused rather than read on:
// far more than any list of clients or debts, or any field of one, holds.
constexpr qint64 MaxTableBytes = qint64(1) << 28;
constexpr qsizetype MaxValueBytes = qsizetype(4) << 20;

// The whole file; 3024 when it is missing, 3051 when it cannot be read, 3274 when it is larger than
// any source the program imports.
QByteArray ReadWholeFile(const QString& path);
// Checks that a file exists and is a plain file of a size the program imports (as ReadWholeFile): 3274
// names what else it is (a folder, a named pipe, a device).
void CheckFile(const QString& path);
// Opens a file to read as CheckFile would have it, without ever waiting on what the name stands for (a
// named pipe put in its place): 3274 when it is no plain file, false when it cannot be opened.
bool OpenPlainFile(QFile& file, const QString& path);

// A file mapped to be read where a reader looks, with the checks of ReadWholeFile: a binary file's
// reader looks at its header and at what the header points to, so a large file costs only the pages
// that are read, never its whole size. Only in the reader program (Apart.h): a file cut short while it
// is mapped ends the process that reads it.
class MappedFile {
public:
    explicit MappedFile(const QString& path);
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const QByteArray& bytes() const { return bytes_; }

private:
    QFile file_;
    QByteArray bytes_;
};

// Text of a file: UTF-8 when all of it is valid UTF-8 (a byte-order mark dropped), else the Western
// Windows code page.
QString DecodeText(const QByteArray& bytes);
// Text in a named code page ("windows-1252", "IBM850"); the Western Windows one when the name is unknown.
QString DecodeCodePage(const QByteArray& bytes, const char* codePage);

// A reader of one file as one table, by its path.
using FileReader = std::function<TableData(const QString& path)>;

// A folder whose files of some extensions are its tables.
std::unique_ptr<Database> OpenFolder(const QString& folder, const QStringList& extensions, FileReader reader);

// The type of a field that the source does not declare, from the first value that is not Null.
FieldType TypeOfValues(const std::vector<Row>& rows, size_t column);

// A worksheet's cells as a table: the first row gives the field names ("F" and the position where a
// name is missing), the rest are the records (rows without any value are left out). A field whose
// values are all whole numbers is Long, all numbers Double, all dates Date; any other mix is Text,
// every value kept as its text.
TableData TableOfCells(std::vector<Row> cells);

// The readers of one file each, by kind: `bytes` is the file's content, `path` names it in messages.
// The binary kinds are read in the reader program only.
TableData ReadText(const QString& path); // read from the file as it is asked for
TableData ReadDbf(const QString& path, const QByteArray& bytes);
TableData ReadLotus(const QString& path, const QByteArray& bytes);
TableData ReadParadox(const QString& path, const QByteArray& bytes);

// Databases of one file holding many tables. An Access database's (of either engine) and the
// workbook's are read in the reader program; in the reader program itself, OpenAccessHere and
// OpenExcelHere read them.
std::unique_ptr<Database> OpenAccess(const QString& path);
std::unique_ptr<Database> OpenAccessHere(const QString& path);
std::unique_ptr<Database> OpenExcel(const QString& path);
std::unique_ptr<Database> OpenExcelHere(const QString& path);
std::unique_ptr<Database> OpenOdbc(const OdbcTarget& target);

// Whether the driver manager knows a data source of this name.
bool OdbcDataSourceExists(const QString& name);

} // namespace sources::detail
