/*
 * Gives each test a fresh ODBC setup and a folder for its sources, and turns tables and errors
 * into plain values to compare. Setting up writes the driver list and clears old data sources
 * before the test body opens anything; tearing down puts back a reading limit the test changed.
 */
#include "tests/sources/SourcesFixture.h"
#include "platform/runtime/Runtime.h"
#include "platform/sources/Readers.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace sourcestest {

namespace {
// The driver manager keeps the first ODBCSYSINI it sees for the life of the process, so every test
// shares one drivers folder (made before any test moves TMPDIR); the data sources stay per test.
const QTemporaryDir SharedDrivers;
} // namespace

const char* const SqliteOdbcDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

QString TypeName(sources::FieldType type) {
    // Indexed by the enum's number, so the names must stay in the order of FieldType.
    static const char* const names[] = {"Boolean", "Byte", "Integer", "Long", "Currency", "Single",
                                        "Double",  "Date", "Text",    "Memo", "Binary"};
    return QString::fromLatin1(names[int(type)]);
}

namespace {
long PeakOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    // Linux reports kilobytes, so 204800 becomes 200. The figure is a peak and never falls, so
    // earlier tests in the same process count too.
    return usage.ru_maxrss / 1024;
}
} // namespace

long PeakMegabytes() {
    return PeakOf(RUSAGE_SELF);
}

long PeakChildMegabytes() {
    return PeakOf(RUSAGE_CHILDREN);
}

QStringList Header(const sources::TableData& t) {
    QStringList out;
    for (const sources::FieldDef& f : t.fields)
        out << f.name + ":" + TypeName(f.type);
    return out;
}

QStringList Rows(const sources::TableData& t) {
    QStringList out;
    for (size_t r = 0; r < t.RowCount(); ++r) {
        QStringList values;
        for (size_t c = 0; c < t.fields.size(); ++c) {
            const platform::Value v = t.At(r, c);
            // Null gets its own mark so that it differs from an empty text.
            values << (v.isNull() ? QStringLiteral("~") : vb::CStr(v));
        }
        out << values.join('|');
    }
    return out;
}

void SourcesTest::SetUp() {
    TestEnv::SetUp();
    ASSERT_TRUE(SharedDrivers.isValid());
    qputenv("ODBCSYSINI", SharedDrivers.path().toLocal8Bit());
    QFile drivers(SharedDrivers.path() + "/odbcinst.ini");
    ASSERT_TRUE(drivers.open(QIODevice::WriteOnly | QIODevice::Truncate));
    drivers.write(QByteArray("[SQLite3]\nDriver=") + SqliteOdbcDriver + "\n");
    drivers.close();
    // The folder outlives the test, so data sources left there by an earlier one are removed.
    QFile::remove(SharedDrivers.path() + "/odbc.ini");
    folder_ = scratch("src/");
    ASSERT_TRUE(QDir().mkpath(folder_));
}

void SourcesTest::TearDown() {
    // Zero means the test never changed the limit.
    if (readingLimit_.count() > 0)
        sources::detail::SetReadingTimeLimit(readingLimit_);
    TestEnv::TearDown();
}

void SourcesTest::limitReading(std::chrono::milliseconds limit) {
    // Only the first call saves the old limit. With 10 s before, calls for 5 s and then 1 s still
    // restore 10 s.
    if (readingLimit_.count() == 0)
        readingLimit_ = sources::detail::ReadingTimeLimit();
    sources::detail::SetReadingTimeLimit(limit);
}

QString SourcesTest::write(const QString& name, const QByteArray& bytes) const {
    const QString path = folder_ + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

sources::TableData SourcesTest::read(const QString& databaseName, const QString& table,
                                     const QString& connect) {
    return sources::OpenDatabase(databaseName, connect)->ReadTable(table);
}

std::pair<int, QString> SourcesTest::failure(const std::function<void()>& step) {
    try {
        step();
    } catch (const platform::Error& e) {
        return {e.number, e.description};
    }
    // A step that raises nothing gives number 0 and an empty text; exceptions of other types pass
    // through to the test.
    return {0, QString()};
}

} // namespace sourcestest
