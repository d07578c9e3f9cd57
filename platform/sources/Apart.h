#pragma once
// The readers whose files go to an outside library or are binary (Access of either engine, Excel,
// dBASE, FoxPro, Lotus, Paradox) run in a reader program of our own, `solvanto_reader`, started afresh
// (with exec, never a fork of the program) for each request, handed the request on its input and heard
// over a pipe; the windows paint meanwhile. A fault of a library on a damaged file ends that process,
// not the program; the process has limits on its processor time, memory and output, and on how long its
// processor time may stand still, and a request it does not finish refuses the file. An Error it raises
// is raised again here.
#include "platform/sources/Sources.h"
#include <QByteArray>
#include <QStringList>
#include <optional>

namespace sources::detail {

// What a request asks of a file of one kind: to open it (its checks only), to list its tables, or to
// read a table (for a file of a folder kind, the file itself).
enum class Step : qint8 { Open, TableNames, ReadTable };

struct Request {
    Kind kind = Kind::Access;
    Step step = Step::Open;
    QString path;
    QString table;
};

// The reader program: beside the running program, else in the program folder of the build (where the
// tests and fuzz harnesses run from another folder). A test names another one to stand in for it.
QString ReaderProgram();
void SetReaderProgram(const QString& path);

// The bytes the reader program answered; nullopt when it did not finish (it crashed, or ran past a limit
// on its memory or output and was stopped). 3170 when there is no reader program; 3274 when it ran past
// its processor time, or its processor time stood still for the idle limit (RaiseTooLongToRead).
std::optional<QByteArray> RunApart(const Request& request);
// The same; a request not finished refuses the file as one that cannot be read as its kind.
QByteArray RunApartOrRefuse(const Request& request);

// A database of one file whose tables the reader program reads (Jet, Excel); the file is checked there
// when it is opened.
std::unique_ptr<Database> OpenApart(Kind kind, const QString& path);
// The table of one file of a folder kind, read in the reader program.
TableData ReadApart(Kind kind, const QString& path);

// The request as the program writes it to the reader program's input, and in the reader program the
// request read from `fd` to its end (nullopt for anything else), with the time limit and the regional
// settings of the program that sent it put in place. The reader reads it before it puts on its limits.
QByteArray RequestBytes(const Request& request);
std::optional<Request> ReadRequest(int fd);
// In the reader program: the limits it keeps to (time, memory, no files written, no core on a crash);
// Serve puts them on first.
void PutOnLimits();
// In the reader program: does the request with the readers' own code, writes the answer to `fd` and
// returns the exit code.
int Serve(const Request& request, int fd);
// The answer as the reader program writes it: a result, or an error.
QByteArray Answer(const QByteArray& result);
QByteArray Answer(const platform::Error& error);

QByteArray Pack(const TableData& t);
TableData UnpackTable(const QByteArray& bytes);
QByteArray Pack(const QStringList& names);
QStringList UnpackNames(const QByteArray& bytes);

} // namespace sources::detail
