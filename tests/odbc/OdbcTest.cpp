/*
 * Checks how drivers and data sources are listed, named and created, and the pass that registers a
 * source for each suitable driver. Most tests write odbcinst.ini and odbc.ini themselves, call the
 * helper or Registry::RegisterOdbcSources, and then read the result back from the files or through
 * the driver manager. The last test replaces the helper with a fake that controls time and
 * failures. Environment variables, the drivers folder and the installed helper are shared by the
 * whole process, so SetUp rewrites the folder and TearDown removes the fake.
 */
#include "core/Registry.h"
#include "platform/odbc/DsnHelper.h"
#include "platform/runtime/Runtime.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

// GoogleTest finds this through the namespace of QString, which is the global one, so it has to
// stay outside the unnamed namespace below. The quotes make an empty string visible in a failure
// message.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

const char* const SqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Made before any test moves TMPDIR, so it outlives them all.
const QTemporaryDir SharedDrivers;

// Private ODBC configuration: the drivers of odbcinst.ini and the data sources of odbc.ini. The driver
// manager keeps the first ODBCSYSINI it sees for the life of the process, so every test of this program
// shares one drivers folder (rewritten by each test) while the user data sources stay per test.
class OdbcTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        ASSERT_TRUE(SharedDrivers.isValid());
        qputenv("ODBCSYSINI", SharedDrivers.path().toLocal8Bit());
        // The folder is shared by all tests here, so data sources that an earlier one left in it
        // would show up in the lists of the next.
        QFile::remove(SharedDrivers.path() + "/odbc.ini");
        installDrivers({});
    }
    void TearDown() override {
        odbc::SetDsnHelper(nullptr);
        TestEnv::TearDown();
    }
    static QString odbcFolder() { return qEnvironmentVariable("ODBCSYSINI"); }
    // A fatal assertion in this helper leaves only the helper; the calling test goes on and fails
    // later on the missing content.
    static void writeFile(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // All names point to the same SQLite library, so a test can invent driver names freely. An
    // empty list leaves an empty file, which means no drivers.
    static void installDrivers(const QStringList& names) {
        QString ini;
        for (const QString& n : names)
            ini += QString("[%1]\nDescription=%1\nDriver=%2\n\n").arg(n, SqliteDriver);
        writeFile(odbcFolder() + "/odbcinst.ini", ini);
    }
    // Reads the user's file directly and not through the helper, so it checks what was really
    // written. A missing key comes back as an empty string.
    static QString attribute(const QString& dsn, const QString& key) {
        QSettings ini(qEnvironmentVariable("ODBCINI"), QSettings::IniFormat);
        return ini.value(dsn + "/" + key).toString();
    }
    static QStringList dataSources() {
        QStringList names;
        EXPECT_TRUE(odbc::TheDsnHelper().ListDataSources(names));
        // Sorting keeps the comparisons independent of the order in which the driver manager gives
        // the names.
        names.sort();
        return names;
    }
};

TEST_F(OdbcTest, DriverShortNames) {
    // The short name is the trimmed text between "Microsoft" and "Driver", so "Microsoft   Padded
    // Driver" gives "Padded". The capital D matters: with "driver" nothing is found and the result
    // is empty, as it is when either word is missing.
    const std::pair<QString, QString> cases[] = {
        {"Microsoft Sample Driver (*.smp)", "Sample"},
        {"Microsoft Access Driver (*.mdb)", "Access"},
        {"Microsoft dBase VFP Driver (*.dbf)", "dBase VFP"},
        {"Microsoft   Padded   Driver", "Padded"},
        {"Microsoft Sample driver (*.smp)", ""},
        {"Microsoft Sample", ""},
        {"Microsoft", ""},
        {"", ""},
    };
    for (const auto& [driver, expected] : cases)
        EXPECT_EQ(Registry::DriverShortName(driver), expected) << driver.toStdString();
}

TEST_F(OdbcTest, DriversAreListedInTheirOrderWithoutTheManagersOwnSection) {
    // Zeta stands before Alpha to tell file order from alphabetical order, and Alpha has no Driver
    // line to show that the section name alone is enough.
    writeFile(odbcFolder() + "/odbcinst.ini", "[ODBC]\nTrace=No\n\n[Zeta Driver]\nDriver=z.so\n\n"
                                              "[Alpha Driver]\nDescription=no driver line\n");
    QStringList drivers;
    ASSERT_TRUE(odbc::TheDsnHelper().ListDrivers(drivers));
    EXPECT_EQ(drivers, (QStringList{"Zeta Driver", "Alpha Driver"}));

    // A list longer than the installer gives at once: every name it gives is whole and in order.
    QStringList many;
    // Each name takes 30 characters, as in "Microsoft Numbered 0007 Driver", so the whole list
    // runs to about 120,000.
    for (int i = 0; i < 4000; ++i)
        many << QString("Microsoft Numbered %1 Driver").arg(i, 4, 10, QChar('0'));
    installDrivers(many);
    ASSERT_TRUE(odbc::TheDsnHelper().ListDrivers(drivers));
    ASSERT_GT(drivers.size(), 1000);
    // The list may be cut short but not damaged: whatever number of names came back must equal the
    // same number from the start of `many`.
    EXPECT_EQ(drivers, many.mid(0, drivers.size()));
}

TEST_F(OdbcTest, RegisterCreatesMissingSourcesOfDesktopDriversOnly) {
    // Each name but the last is passed over for a different reason: no leading "Microsoft", "ODBC"
    // in the name, a small "microsoft", a source called "Existing" that is already there, and no
    // "Driver" to end the short name. Only "Sample" is created.
    installDrivers({"Other Sample Driver (*.oth)", "Microsoft ODBC Sample Driver (*.odb)",
                    "microsoft Lower Driver (*.low)", "Microsoft Existing Driver (*.ex)", "Microsoft NoName",
                    "Microsoft Sample Driver (*.smp)"});
    writeFile(qEnvironmentVariable("ODBCINI"), "[Existing]\nDriver=Other Sample Driver (*.oth)\n");

    Registry::RegisterOdbcSources();

    EXPECT_EQ(dataSources(), (QStringList{"Existing", "Sample"}));
    EXPECT_EQ(attribute("Sample", "Driver"), "Microsoft Sample Driver (*.smp)");
    EXPECT_EQ(attribute("Sample", "Description"), "Sample");
    EXPECT_EQ(attribute("Existing", "Driver"), "Other Sample Driver (*.oth)");

    // A later start finds the source and leaves it alone.
    writeFile(qEnvironmentVariable("ODBCINI"),
              "[Sample]\nDriver=Microsoft Sample Driver (*.smp)\nDescription=Mine\n");
    Registry::RegisterOdbcSources();
    // "Mine" acts as a marker, since a source written again would carry the description "Sample"
    // as after the first pass.
    EXPECT_EQ(attribute("Sample", "Description"), "Mine");
}

TEST_F(OdbcTest, CreateDataSourceWritesItsAttributes) {
    installDrivers({"Microsoft Sample Driver (*.smp)"});
    odbc::DsnHelper& helper = odbc::TheDsnHelper();
    QStringList drivers;
    ASSERT_TRUE(helper.ListDrivers(drivers));
    EXPECT_EQ(drivers, QStringList{"Microsoft Sample Driver (*.smp)"});

    EXPECT_TRUE(helper.CreateDataSource("Clients", "Microsoft Sample Driver (*.smp)", "first",
                                        scratch("c.db"), "", "", "/srv/data", true,
                                        "Timeout=100; NoWCHAR=1"));
    // The same name a second time is accepted and updates the source: one "Clients" remains, now
    // with the description "second".
    EXPECT_TRUE(helper.CreateDataSource("Clients", "Microsoft Sample Driver (*.smp)", "second", "", "", "",
                                        "", true, ""));
    EXPECT_EQ(dataSources(), QStringList{"Clients"});
    EXPECT_EQ(attribute("Clients", "Description"), "second");

    // The last argument is split at the semicolon into separate keys and the space after it is
    // dropped, so "Timeout=100; NoWCHAR=1" is read back as Timeout and NoWCHAR.
    EXPECT_TRUE(helper.CreateDataSource("Full", "Microsoft Sample Driver (*.smp)", "d", scratch("c.db"), "me",
                                        "pw", "/srv/data", true, "Timeout=100; NoWCHAR=1"));
    const std::pair<QString, QString> written[] = {
        {"Database", scratch("c.db")}, {"UID", "me"},      {"PWD", "pw"},
        {"DefaultDir", "/srv/data"},   {"Timeout", "100"}, {"NoWCHAR", "1"}};
    for (const auto& [key, value] : written)
        EXPECT_EQ(attribute("Full", key), value) << key.toStdString();

    // Refused: a driver that is not installed, names the driver manager does not accept.
    EXPECT_FALSE(helper.CreateDataSource("Ghost", "Microsoft Ghost Driver", "", "", "", "", "", true, ""));
    EXPECT_FALSE(
        helper.CreateDataSource("", "Microsoft Sample Driver (*.smp)", "", "", "", "", "", true, ""));
    EXPECT_FALSE(helper.CreateDataSource("Bad[Name]", "Microsoft Sample Driver (*.smp)", "", "", "", "", "",
                                         true, ""));
    // The three refused calls must leave nothing behind, not even an empty section.
    EXPECT_EQ(dataSources(), (QStringList{"Clients", "Full"}));
}

// A data-source object under the test's control: slow drivers, failing calls.
class FakeHelper : public odbc::DsnHelper {
public:
    QStringList drivers;
    QStringList sources;
    bool driversFail = false;
    bool sourcesFail = false;
    int secondsPerCreate = 0;
    QStringList created;

    bool CreateDataSource(const QString& dsn, const QString& driver, const QString&, const QString&,
                          const QString&, const QString&, const QString&, bool, const QString&) override {
        // The clock moves before the outcome is decided, so a driver that throws uses up time as
        // well. Its name is not recorded, because the exception leaves before `created` is
        // extended.
        vb::SetClock(vb::Now().addSecs(secondsPerCreate));
        if (driver.contains("Throwing"))
            throw std::runtime_error("driver manager failed");
        created << dsn;
        return true;
    }
    bool ListDrivers(QStringList& names) override {
        names = driversFail ? QStringList() : drivers;
        return !driversFail;
    }
    bool ListDataSources(QStringList& names) override {
        names = sourcesFail ? QStringList() : sources;
        return !sourcesFail;
    }
};

TEST_F(OdbcTest, RegisterPassStopsAndSkipsFailures) {
    // The fake is set up before it is handed over, and SetDsnHelper then owns it. The returned
    // pointer is for reading only while that fake is installed, so each result is checked before
    // the next call of `install`.
    auto install = [](std::function<void(FakeHelper&)> setup) {
        auto fake = std::make_unique<FakeHelper>();
        fake->drivers = {"Microsoft A Driver", "Microsoft Throwing Driver", "Microsoft B Driver",
                         "Microsoft C Driver", "Microsoft D Driver"};
        setup(*fake);
        FakeHelper* raw = fake.get();
        odbc::SetDsnHelper(std::move(fake));
        return raw;
    };

    // At 4 seconds a call the clock stands at 4 after A, at 8 after the throwing driver and at 12
    // after B, so the pass ends before C.
    FakeHelper* slow = install([](FakeHelper& f) { f.secondsPerCreate = 4; });
    Registry::RegisterOdbcSources();
    EXPECT_EQ(slow->created, (QStringList{"A", "B"})) << "stops once 10 seconds have passed";

    // Creation takes no time here, so the limit plays no part: the exception is passed over, C is
    // skipped as already present, and D is still reached.
    FakeHelper* fast = install([](FakeHelper& f) { f.sources = {"C"}; });
    Registry::RegisterOdbcSources();
    EXPECT_EQ(fast->created, (QStringList{"A", "B", "D"}));

    FakeHelper* noSources = install([](FakeHelper& f) { f.sourcesFail = true; });
    Registry::RegisterOdbcSources();
    EXPECT_TRUE(noSources->created.isEmpty()) << "an unreadable source list counts as a match";

    FakeHelper* noDrivers = install([](FakeHelper& f) { f.driversFail = true; });
    Registry::RegisterOdbcSources();
    EXPECT_TRUE(noDrivers->created.isEmpty());
}

} // namespace
