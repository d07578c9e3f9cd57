#include "platform/sources/Apart.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sources::detail {

namespace {

enum Outcome : qint8 { Finished, Failed };

constexpr const char* ReaderName = "solvanto_reader";
// More than the packed rows of the largest table the program imports; a reader that writes more is
// stopped.
constexpr qsizetype MaxAnswerBytes = qsizetype(1) << 29;

// Longer than reading the largest workbook or table the program imports takes.
std::atomic<std::chrono::milliseconds::rep> TimeLimit{60000};

std::mutex ProgramMutex;
QString ProgramOverride;

// Everything the reader writes until it closes the pipe; nullopt when it is still writing after the
// time limit (a library caught in a loop) or writes more than any answer holds.
std::optional<QByteArray> ReadAnswer(int fd) {
    QByteArray out;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + ReadingTimeLimit();
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return std::nullopt;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return out;
        if (out.size() + n > MaxAnswerBytes)
            return std::nullopt;
        out.append(buffer, n);
    }
}

// The arguments as the system takes them: the program first, then a null.
class Arguments {
public:
    Arguments(const QString& program, const QStringList& arguments) {
        texts_.push_back(QFile::encodeName(program));
        for (const QString& a : arguments)
            texts_.push_back(QFile::encodeName(a));
        for (QByteArray& t : texts_)
            pointers_.push_back(t.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() const { return pointers_.data(); }

private:
    std::vector<QByteArray> texts_;
    std::vector<char*> pointers_;
};

// Starts the reader with its output on `out`, its input and errors on nothing, and no other descriptor
// of the program; signals the program ignores or blocks are the reader's own again. 0 or the error.
int Spawn(pid_t* pid, const Arguments& arguments, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, reset;
    sigemptyset(&none);
    sigemptyset(&reset);
    for (const int sig : {SIGPIPE, SIGCHLD, SIGXCPU, SIGXFSZ})
        sigaddset(&reset, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &reset);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int rc = posix_spawn(pid, arguments.get()[0], &actions, &attributes, arguments.get(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// The result of an answer, or its error raised; nullopt for an answer cut short.
std::optional<QByteArray> ResultOf(const QByteArray& answer) {
    QDataStream in(answer);
    qint8 outcome = Failed;
    in >> outcome;
    if (outcome == Finished) {
        QByteArray result;
        in >> result;
        return in.status() == QDataStream::Ok ? std::optional<QByteArray>(result) : std::nullopt;
    }
    qint32 number = 0;
    QString description;
    in >> number >> description;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    throw platform::Error(number, description);
}

QString FaultOf(Kind kind) {
    switch (kind) {
    case Kind::Excel:
        return QStringLiteral("cannot be read as an Excel workbook");
    case Kind::DBase:
    case Kind::FoxPro:
        return QStringLiteral("cannot be read as a dBASE table");
    case Kind::Lotus:
        return QStringLiteral("cannot be read as a Lotus worksheet");
    case Kind::Paradox:
        return QStringLiteral("cannot be read as a Paradox table");
    default:
        return QStringLiteral("cannot be read as an Access database");
    }
}

// A database whose every use is a request to the reader program.
class ApartDatabase : public Database {
public:
    ApartDatabase(Kind kind, QString path) : kind_(kind), path_(std::move(path)) {
        RunApartOrRefuse({kind_, Step::Open, path_, {}});
    }
    QStringList TableNames() override {
        return UnpackNames(RunApartOrRefuse({kind_, Step::TableNames, path_, {}}));
    }
    TableData ReadTable(const QString& name) override {
        return UnpackTable(RunApartOrRefuse({kind_, Step::ReadTable, path_, name}));
    }

private:
    Kind kind_;
    QString path_;
};

} // namespace

void SetReadingTimeLimit(std::chrono::milliseconds limit) {
    assert(limit.count() > 0);
    TimeLimit = limit.count();
}

std::chrono::milliseconds ReadingTimeLimit() {
    return std::chrono::milliseconds(TimeLimit.load());
}

QString ReaderProgram() {
    static const QString found = [] {
        const QString beside =
            QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/') + ReaderName;
        return QFileInfo::exists(beside) ? beside : QStringLiteral(SOLVANTO_BIN_DIR "/") + ReaderName;
    }();
    const std::lock_guard lock(ProgramMutex);
    return ProgramOverride.isEmpty() ? found : ProgramOverride;
}

void SetReaderProgram(const QString& path) {
    const std::lock_guard lock(ProgramMutex);
    ProgramOverride = path;
}

std::optional<QByteArray> RunApart(const Request& request) {
    const QString program = ReaderProgram();
    const Arguments arguments(program, ArgumentsOf(request));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        RaiseCannotOpen(request.path);
    pid_t pid = 0;
    const int spawned = Spawn(&pid, arguments, fds[1]);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        RaiseNoReader(program);
    }
    const std::optional<QByteArray> answer = ReadAnswer(fds[0]);
    ::close(fds[0]);
    if (!answer)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!answer || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return ResultOf(*answer);
}

QByteArray RunApartOrRefuse(const Request& request) {
    const std::optional<QByteArray> result = RunApart(request);
    if (!result)
        RaiseWrongFormat(request.path, FaultOf(request.kind));
    return *result;
}

std::unique_ptr<Database> OpenApart(Kind kind, const QString& path) {
    return std::make_unique<ApartDatabase>(kind, path);
}

TableData ReadApart(Kind kind, const QString& path) {
    return UnpackTable(RunApartOrRefuse({kind, Step::ReadTable, path, {}}));
}

QStringList ArgumentsOf(const Request& request) {
    // The time limit goes along, for the reader to keep to as well, and the regional settings, by which a
    // worksheet's column of mixed values becomes text.
    return {QString::number(int(request.kind)),
            QString::number(int(request.step)),
            request.path,
            request.table,
            QString::number(ReadingTimeLimit().count()),
            vb::Locale().name()};
}

std::optional<Request> RequestOf(int argc, char* const* argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    if (arguments.size() != 6)
        return std::nullopt;
    bool kindOk = false, stepOk = false, limitOk = false;
    const int kind = arguments[0].toInt(&kindOk);
    const int step = arguments[1].toInt(&stepOk);
    const qint64 limit = arguments[4].toLongLong(&limitOk);
    if (!kindOk || !stepOk || !limitOk || kind < 0 || kind > int(Kind::Odbc) || step < 0 ||
        step > int(Step::ReadTable) || limit <= 0)
        return std::nullopt;
    SetReadingTimeLimit(std::chrono::milliseconds(limit));
    vb::SetLocale(QLocale(arguments[5]));
    return Request{Kind(kind), Step(step), arguments[2], arguments[3]};
}

QByteArray Answer(const QByteArray& result) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << qint8(Finished) << result;
    return message;
}

QByteArray Answer(const platform::Error& error) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << qint8(Failed) << qint32(error.number) << error.description;
    return message;
}

QByteArray Pack(const QStringList& names) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << names;
    return bytes;
}

QStringList UnpackNames(const QByteArray& bytes) {
    QStringList names;
    QDataStream in(bytes);
    in >> names;
    return names;
}

namespace {

void Write(QDataStream& out, const Value& v) {
    out << qint8(v.type());
    switch (v.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Boolean:
        out << v.toBool();
        break;
    case Value::Type::Long:
        out << qint32(v.toLong());
        break;
    case Value::Type::Double:
        out << v.toDouble();
        break;
    case Value::Type::Currency:
        out << qint64(v.toCurrency().units);
        break;
    case Value::Type::Date:
        out << v.toDate();
        break;
    case Value::Type::String:
        out << v.toString();
        break;
    }
}

Value Read(QDataStream& in) {
    qint8 type = 0;
    in >> type;
    switch (Value::Type(type)) {
    case Value::Type::Boolean: {
        bool b = false;
        in >> b;
        return Value(b);
    }
    case Value::Type::Long: {
        qint32 n = 0;
        in >> n;
        return Value(int(n));
    }
    case Value::Type::Double: {
        double d = 0;
        in >> d;
        return Value(d);
    }
    case Value::Type::Currency: {
        qint64 units = 0;
        in >> units;
        return Value(platform::Currency::fromUnits(units));
    }
    case Value::Type::Date: {
        QDateTime d;
        in >> d;
        return Value(d);
    }
    case Value::Type::String: {
        QString s;
        in >> s;
        return Value(s);
    }
    default:
        return Value();
    }
}

} // namespace

QByteArray Pack(const TableData& t) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint32(t.fields.size());
    for (const FieldDef& f : t.fields)
        out << f.name << qint32(f.position) << qint32(f.type) << qint32(f.size);
    out << quint32(t.RowCount());
    for (size_t r = 0; r < t.RowCount(); ++r)
        for (size_t c = 0; c < t.fields.size(); ++c)
            Write(out, t.At(r, c));
    return bytes;
}

TableData UnpackTable(const QByteArray& bytes) {
    QDataStream in(bytes);
    TableData t;
    quint32 fields = 0, rows = 0;
    in >> fields;
    for (quint32 i = 0; i < fields && in.status() == QDataStream::Ok; ++i) {
        FieldDef f;
        qint32 position = 0, type = 0, size = 0;
        in >> f.name >> position >> type >> size;
        f.position = position;
        f.type = FieldType(type);
        f.size = size;
        t.fields.push_back(f);
    }
    in >> rows;
    for (quint32 r = 0; r < rows && in.status() == QDataStream::Ok; ++r) {
        Row row;
        for (quint32 i = 0; i < fields; ++i)
            row.push_back(Read(in));
        t.rows.push_back(std::move(row));
    }
    return t;
}

} // namespace sources::detail
