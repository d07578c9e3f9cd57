#include "platform/sources/Apart.h"
#include "platform/runtime/Descriptor.h"
#include "platform/sources/Readers.h"
#include <QDataStream>
#include <QIODevice>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SOLVANTO_SANITIZED 1
#endif
#endif
#if !defined(SOLVANTO_SANITIZED) && defined(__SANITIZE_ADDRESS__)
#define SOLVANTO_SANITIZED 1
#endif
#ifndef SOLVANTO_SANITIZED
#define SOLVANTO_SANITIZED 0
#endif
#if SOLVANTO_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace sources::detail {

namespace {

enum Outcome : qint8 { Finished, Failed };

// Longer than reading the largest workbook or table the program imports takes.
std::atomic<std::chrono::milliseconds::rep> TimeLimit{60000};

// Everything the child writes until it closes the pipe; nullopt when it is still writing after the
// time limit (a library caught in a loop).
std::optional<QByteArray> ReadAll(int fd) {
    QByteArray out;
    char buffer[65536];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeLimit.load());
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
        out.append(buffer, n);
    }
}

// In the child: runs the work and writes its outcome; never returns.
// In the child: a fault of the library ends it plainly. Handlers the program installed for its own
// faults (a crash report; under a sanitizer, its report and the death callback a fuzzer keeps a finding
// with) are not the child's to run, and what the library prints goes nowhere: the parent refuses the file.
void EndPlainlyOnAFault() {
    for (const int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
        ::signal(sig, SIG_DFL);
#if SOLVANTO_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    if (const int null = ::open("/dev/null", O_WRONLY); null >= 0) {
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
}

[[noreturn]] void Child(int fd, const std::function<QByteArray()>& work) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    try {
        const QByteArray result = work();
        out << qint8(Finished) << result;
    } catch (const platform::Error& e) {
        out << qint8(Failed) << qint32(e.number) << e.description;
    } catch (...) {
        out << qint8(Failed) << qint32(platform::err::NotExpectedFormat) << QString();
    }
    _exit(platform::WriteAll(fd, message.constData(), size_t(message.size())) ? 0 : 1);
}

} // namespace

void SetReadingTimeLimit(std::chrono::milliseconds limit) {
    assert(limit.count() > 0);
    TimeLimit = limit.count();
}

std::chrono::milliseconds ReadingTimeLimit() {
    return std::chrono::milliseconds(TimeLimit.load());
}

std::optional<QByteArray> RunApart(const std::function<QByteArray()>& work) {
    int fds[2];
    if (::pipe(fds) != 0)
        return work(); // no pipe: the work runs here
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return work();
    }
    if (pid == 0) {
        ::close(fds[0]);
        EndPlainlyOnAFault();
        Child(fds[1], work);
    }
    ::close(fds[1]);
    const std::optional<QByteArray> message = ReadAll(fds[0]);
    ::close(fds[0]);
    if (!message)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!message || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    QDataStream in(*message);
    qint8 outcome = Failed;
    in >> outcome;
    if (outcome == Finished) {
        QByteArray result;
        in >> result;
        return result;
    }
    qint32 number = 0;
    QString description;
    in >> number >> description;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    throw platform::Error(number, description);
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

QByteArray RunApartOrRefuse(const QString& path, const QString& fault,
                            const std::function<QByteArray()>& work) {
    const std::optional<QByteArray> result = RunApart(work);
    if (!result)
        RaiseWrongFormat(path, fault);
    return *result;
}

} // namespace sources::detail
