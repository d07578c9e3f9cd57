#include "tests/xamdb/XamdbFixture.h"
#include "platform/db/Db.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xamdbtest {

namespace {

QStringList g_messages;
QStringList g_captions;

void RecordMessage(const char* text, const char* caption) {
    g_messages << QString::fromUtf8(text);
    g_captions << QString::fromUtf8(caption);
}

template <typename F> void Resolve(void* handle, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f)
        throw std::runtime_error(std::string("missing export ") + name);
}

// Whether a descriptor becomes readable before the limit; a wait the system interrupts goes on.
bool ReadableWithin(int descriptor, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd watched{descriptor, POLLIN, 0};
        const int r = ::poll(&watched, 1, int(std::max<long long>(0, left.count())));
        if (r >= 0 || errno != EINTR)
            return r > 0;
    }
}

} // namespace

const Library& Lib() {
    static const Library lib = [] {
        void* handle = dlopen(XAMDB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw std::runtime_error(dlerror());
        Library l;
        Resolve(handle, "LoadXawData", l.LoadXawData);
        Resolve(handle, "UnloadXawData", l.UnloadXawData);
        Resolve(handle, "XamdbSetMessageHandler", l.XamdbSetMessageHandler);
        return l;
    }();
    return lib;
}

QByteArray ListLine(const QByteArray& keyword, const std::map<int, QByteArray>& columns, int last) {
    QByteArray line = keyword + '\t';
    for (int c = 1; c <= last; ++c) {
        const auto it = columns.find(c);
        line += (it == columns.end() ? QByteArray() : it->second) + '\t';
    }
    return line + '\n';
}

void XamdbTest::SetUp() {
    TestEnv::SetUp();
    oldCurrent_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(appPath()));
    registry_ = scratch("windows");
    programDir_ = scratch("Program Files/Xantala");
    lists_ = scratch("lists");
    winIni_ = scratch("config/win.ini");
    for (const QString& dir : {registry_, programDir_, lists_, scratch("config")})
        ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(QFile::copy(XAMDB_STANDIN_ACCOUNTING, programDir_ + "/xantala.exe"));
    ASSERT_TRUE(QFile::copy(XAMDB_STANDIN_EXPORTER, appPath() + "export.exe"));
    WriteFile(programFile("ini"), "[PREFS]\nNewUser=y\nAutoBackupFrequency=7\nTheme=Blue\n"
                                  "[Misc]\nDisableSplash=Y\n");
    WriteFile(winIni_, "[Extensions]\nxaw=" + programDir_.toUtf8() + "/xantala.exe ^.xaw\n");
    company_ = scratch("My Company.xaw");
    WriteFile(company_, "company");
    SetEnv("SOLVANTO_WINDOW_REGISTRY", registry_.toUtf8());
    SetEnv("SOLVANTO_WIN_INI", winIni_.toUtf8());
    // The library's waits end as soon as the stand-ins are ready; these limits only have to hold on a
    // loaded machine. A test of a limit sets a short one itself.
    SetEnv("SOLVANTO_XAMDB_IDLE_MS", "30000");
    SetEnv("SOLVANTO_XAMDB_FORMS_MS", "30000");
    SetEnv("SOLVANTO_XAMDB_EXPORT_MS", "30000");
    SetEnv("XAMDB_STANDIN_LISTS", lists_.toUtf8());
    ClearMessages();
    Lib().XamdbSetMessageHandler(RecordMessage);
}

void XamdbTest::TearDown() {
    StopAccounting();
    for (const QByteArray& name : setEnv_)
        qunsetenv(name.constData());
    QDir::setCurrent(oldCurrent_);
    TestEnv::TearDown();
}

void XamdbTest::SetEnv(const char* name, const QByteArray& value) {
    qputenv(name, value);
    setEnv_.emplace_back(name);
}

// Both the library and the test start the stand-ins, so a living stand-in is a child of this process. A
// process id read from a file may be stale: only a child that has not ended is signalled.
void XamdbTest::StopAccounting() {
    StopChild(AccountingPid());
    StopChild(byHand_);
    byHand_ = 0;
    // The stand-ins that ended during the test (a closed accounting program, say); none is waited for.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void XamdbTest::StopChild(pid_t pid) {
    if (pid <= 0 || ::waitpid(pid, nullptr, WNOHANG) != 0)
        return; // reaped just now, or no child of ours
    ::kill(pid, SIGTERM);
    if (!ProcessEnds(pid))
        ::kill(pid, SIGKILL); // ends it whatever it is doing
    ::waitpid(pid, nullptr, 0);
}

bool XamdbTest::ProcessEnds(pid_t pid) {
    const int process = int(::syscall(SYS_pidfd_open, pid, 0));
    if (process < 0)
        return errno == ESRCH; // gone and reaped already
    const bool ended = ReadableWithin(process, kLongestWait);
    ::close(process);
    return ended;
}

pid_t XamdbTest::AccountingPid() const {
    bool ok = false;
    const pid_t pid = FileBytes(programFile("pid")).trimmed().toInt(&ok);
    return ok ? pid : 0;
}

bool XamdbTest::AccountingEnds() {
    const pid_t pid = AccountingPid();
    return pid > 0 && ProcessEnds(pid);
}

// The stand-in is given the writing end of a pipe and writes to it once its main window is announced;
// the pipe also closes, and the wait ends, when the stand-in ends before that.
void XamdbTest::StartAccountingByHand() {
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ::fcntl(ready[1], F_SETFD, 0); // the stand-in keeps the writing end across its start
    const QByteArray path = QFile::encodeName(programDir_ + "/xantala.exe");
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    std::vector<QByteArray> settings{"XAMDB_STANDIN_READY_FD=" + QByteArray::number(ready[1])};
    for (char** e = environ; *e; ++e)
        settings.emplace_back(*e);
    std::vector<char*> env;
    for (QByteArray& setting : settings)
        env.push_back(setting.data());
    env.push_back(nullptr);
    const int spawned = posix_spawn(&byHand_, path.constData(), nullptr, nullptr, argv, env.data());
    ::close(ready[1]);
    char byte = 0;
    const bool up = spawned == 0 && ReadableWithin(ready[0], kLongestWait) && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ASSERT_EQ(spawned, 0);
    ASSERT_TRUE(up) << "the accounting stand-in never showed its main window";
    ASSERT_TRUE(QFile::exists(registry_ + "/PeloFrame"));
    QFile::remove(programFile("args"));
    QFile::remove(programFile("ini.seen"));
}

int XamdbTest::Convert() {
    return Lib().LoadXawData(company_.toUtf8().constData());
}

QStringList XamdbTest::messages() const {
    return g_messages;
}
QStringList XamdbTest::captions() const {
    return g_captions;
}
void XamdbTest::ClearMessages() {
    g_messages.clear();
    g_captions.clear();
}

void XamdbTest::SetList(const QByteArray& keyword, const QByteArray& content) {
    WriteFile(lists_ + "/" + QString::fromLatin1(keyword) + ".txt", content);
}

void XamdbTest::SetScript(const QByteArray& content) {
    WriteFile(appPath() + "script.txt", content);
}

std::vector<Row> XamdbTest::Rows(const QString& table) const {
    auto database = db::DBEngine::OpenDatabase(appPath() + "XAData.mdb");
    auto rs = database->OpenRecordset("SELECT * FROM " + table + " ORDER BY rowid");
    std::vector<Row> rows;
    for (; !rs->EOF_(); rs->MoveNext()) {
        Row row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row.insert(rs->FieldName(i), rs->Field(i));
        rows.push_back(row);
    }
    rs->Close();
    database->Close();
    return rows;
}

QStringList XamdbTest::Tables() const {
    auto database = db::DBEngine::OpenDatabase(appPath() + "XAData.mdb");
    QStringList names = database->TableNames();
    database->Close();
    return names;
}

QStringList XamdbTest::FileLines(const QString& path) {
    const QByteArray bytes = FileBytes(path);
    QStringList lines = QString::fromUtf8(bytes).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray XamdbTest::FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void XamdbTest::WriteFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

} // namespace xamdbtest
