#include "platform/sources/Apart.h"
#include "platform/runtime/Descriptor.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Waiting.h"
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
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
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

// More processor time than reading the largest workbook or table the program imports takes.
std::atomic<std::chrono::milliseconds::rep> TimeLimit{60000};
// How long on the clock a reader's processor time may stand still before the program stops it. A reader
// at work takes processor time however busy the machine is, only more slowly; one whose time has not
// moved for this long waits on something that may never come.
std::atomic<std::chrono::milliseconds::rep> IdleLimit{60000};
// No limit holds a reader on the clock in all: the limit on its processor time ends one at work, and the
// idle limit one that waits, each the same on a busy machine as on an idle one. A limit on the clock as
// well would stop only a reader that still takes processor time now and then (one reading a slow network
// share, or one on a machine busy enough), and so refuse a file that the machine can read; such a
// reader is waited for as long as it takes, under the hourglass.

std::mutex ProgramMutex;
QString ProgramOverride;

// How long the program waits for the reader at a time before it lets the windows paint.
constexpr std::chrono::milliseconds WaitSlice{40};

// An end of a pipe or socket, closed with the object or before.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The processor time on a clock of the system's; nullopt when it cannot be read.
std::optional<std::chrono::nanoseconds> TimeOn(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0)
        return std::nullopt;
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// A reader's processor time, looked at at each slice of the program's wait for it: each time it has
// moved, the idle limit starts again. A clock that cannot be read stands still: a reader whose work
// cannot be seen is waited for no longer than the idle limit.
class Stillness {
public:
    explicit Stillness(pid_t reader) : limit_(ReadingIdleLimit()), since_(std::chrono::steady_clock::now()) {
        known_ = clock_getcpuclockid(reader, &clock_) == 0;
        taken_ = taken();
    }

    // Whether the processor time has stood still for the idle limit.
    bool Over() {
        const auto now = std::chrono::steady_clock::now();
        const std::optional<std::chrono::nanoseconds> taken = this->taken();
        if (taken && taken != taken_) {
            taken_ = taken;
            since_ = now;
        }
        return now - since_ >= limit_;
    }

private:
    std::optional<std::chrono::nanoseconds> taken() const { return known_ ? TimeOn(clock_) : std::nullopt; }

    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point since_;
    clockid_t clock_{};
    bool known_ = false;
    std::optional<std::chrono::nanoseconds> taken_;
};

// Hands the reader its request and hears everything it writes until it closes its output; nullopt when
// its processor time stands still for the idle limit (it waits on something that may never come) or it
// writes more than any answer holds. The windows paint meanwhile.
class Exchange {
public:
    Exchange(pid_t reader, Fd& in, const QByteArray& request, Fd& out)
        : reader_(reader), in_(in), request_(request), out_(out) {}

    std::optional<QByteArray> Run() {
        platform::Waiting waiting;
        Stillness stillness(reader_);
        for (;;) {
            waiting.Step();
            stoodStill_ = stillness.Over();
            if (stoodStill_)
                return std::nullopt;
            pollfd p[2] = {{out_.get(), POLLIN, 0}, {in_.get(), POLLOUT, 0}};
            const int ready = ::poll(p, in_.get() >= 0 ? 2 : 1, int(WaitSlice.count()));
            if (ready <= 0)
                continue;
            if (p[1].revents)
                send();
            if (p[0].revents && !receive())
                return answer_.size() <= MaxAnswerBytes ? std::optional(answer_) : std::nullopt;
        }
    }
    bool StoodStill() const { return stoodStill_; }

private:
    // Writes what the reader will take of the rest of the request; the end of the request, or a reader
    // that takes no more, closes its input.
    void send() {
        const ssize_t n = ::send(in_.get(), request_.constData() + sent_, size_t(request_.size() - sent_),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent_ += n;
        if ((n < 0 && errno != EINTR && errno != EAGAIN) || sent_ == request_.size())
            in_.close();
    }
    // Reads what the reader wrote; false at its end, or past the most an answer holds.
    bool receive() {
        char buffer[65536];
        const ssize_t n = ::read(out_.get(), buffer, sizeof buffer);
        if (n < 0)
            return errno == EINTR || errno == EAGAIN;
        answer_.append(buffer, n);
        return n > 0 && answer_.size() <= MaxAnswerBytes;
    }

    pid_t reader_;
    Fd& in_;
    const QByteArray& request_;
    Fd& out_;
    qsizetype sent_ = 0;
    QByteArray answer_;
    bool stoodStill_ = false;
};

// Starts the reader with its input on `in`, its output on `out`, its errors on nothing, and no other
// descriptor of the program; signals the program ignores or blocks are the reader's own again. 0 or the
// error.
int Spawn(pid_t* pid, const QByteArray& program, int in, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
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
    char* const arguments[] = {const_cast<char*>(program.constData()), nullptr};
    const int rc = posix_spawn(pid, program.constData(), &actions, &attributes, arguments, environ);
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

void SetReadingIdleLimit(std::chrono::milliseconds limit) {
    assert(limit.count() > 0);
    IdleLimit = limit.count();
}

std::chrono::milliseconds ReadingIdleLimit() {
    return std::chrono::milliseconds(IdleLimit.load());
}

std::chrono::nanoseconds ProcessorTime() {
    return TimeOn(CLOCK_PROCESS_CPUTIME_ID).value_or(std::chrono::nanoseconds(0));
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
    // The request goes over the reader's input, where a value of any length fits (the arguments of a
    // program have a limit of the system's); a socket, so that a reader gone before it took all of it
    // is an error here rather than a signal that ends the program.
    int ins[2], outs[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ins) != 0)
        RaiseCannotOpen(request.path);
    Fd in(ins[0]), readerIn(ins[1]);
    if (::pipe2(outs, O_CLOEXEC) != 0)
        RaiseCannotOpen(request.path);
    Fd out(outs[0]), readerOut(outs[1]);
    pid_t pid = 0;
    const int spawned = Spawn(&pid, QFile::encodeName(program), readerIn.get(), readerOut.get());
    readerIn.close();
    readerOut.close();
    if (spawned != 0)
        RaiseNoReader(program);
    const QByteArray bytes = RequestBytes(request);
    Exchange exchange(pid, in, bytes, out);
    const std::optional<QByteArray> answer = exchange.Run();
    in.close();
    out.close();
    if (!answer)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exchange.StoodStill() || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        RaiseTooLongToRead(request.path);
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

QByteArray RequestBytes(const Request& request) {
    // The time limit goes along, for the reader to keep to as well, and the regional settings, by which a
    // worksheet's column of mixed values becomes text.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint8(request.kind) << qint8(request.step) << request.path << request.table
        << qint64(ReadingTimeLimit().count()) << vb::Locale().name();
    return bytes;
}

std::optional<Request> ReadRequest(int fd) {
    QByteArray bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno != EINTR)
            return std::nullopt;
        if (n > 0)
            bytes.append(buffer, n);
    }
    QDataStream in(bytes);
    qint8 kind = -1, step = -1;
    qint64 limit = 0;
    Request request;
    QString locale;
    in >> kind >> step >> request.path >> request.table >> limit >> locale;
    if (in.status() != QDataStream::Ok || !in.atEnd() || kind < 0 || kind > qint8(Kind::Odbc) || step < 0 ||
        step > qint8(Step::ReadTable) || limit <= 0)
        return std::nullopt;
    request.kind = Kind(kind);
    request.step = Step(step);
    SetReadingTimeLimit(std::chrono::milliseconds(limit));
    vb::SetLocale(QLocale(locale));
    return request;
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
