#include "tests/xamdb/XamdbFixture.h"
#include "platform/db/Db.h"
#include <QDir>
#include <QFile>
#include <csignal>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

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
    SetEnv("SOLVANTO_XAMDB_IDLE_MS", "5000");
    SetEnv("SOLVANTO_XAMDB_FORMS_MS", "5000");
    SetEnv("SOLVANTO_XAMDB_EXPORT_MS", "5000");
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

void XamdbTest::StopAccounting() {
    bool ok = false;
    const pid_t pid = FileBytes(programFile("pid")).trimmed().toInt(&ok);
    if (ok && pid > 0 && ::kill(pid, SIGTERM) == 0)
        ::waitpid(pid, nullptr, 0); // the library (or the test) started it, so it is our child
    if (byHand_ > 0)
        ::waitpid(byHand_, nullptr, 0);
    // Reap the stand-ins that ended during the test (a closed accounting program, say).
    for (int i = 0; i < 200 && ::waitpid(-1, nullptr, WNOHANG) >= 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void XamdbTest::StartAccountingByHand() {
    const QByteArray path = QFile::encodeName(programDir_ + "/xantala.exe");
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    ASSERT_EQ(posix_spawn(&byHand_, path.constData(), nullptr, nullptr, argv, environ), 0);
    for (int i = 0; i < 500 && !QFile::exists(registry_ + "/PeloFrame"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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
