/*
 * Tests two ways of reading settings: the user's own store, written and read through Registry, and
 * machine-wide values that Registry::ReadRegValue takes from an ini file. The store tests save
 * under a key and read it back, singly or in a batch, and go to the file itself where the
 * interface would not show the difference. The machine tests write a sample file during set-up and
 * name it in SOLVANTO_MACHINE_INI, so that variable must be set before a read and unset
 * afterwards.
 */
#include "core/Registry.h"
#include "platform/runtime/Error.h"
#include "platform/settings/Settings.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>
#include <QSettings>

// Readable failure messages for texts.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class SettingsTest : public testsupport::TestEnv {
protected:
    // Leads beneath Registry to the file itself, so a test can inspect it, rewrite it or put a
    // folder in its place.
    QString storeFile() const { return settings::UserStorePath("Kavo"); }
};

struct GetCase {
    const char* name;
    // When false, nothing is saved and storedText is ignored, so the default has to come through.
    bool stored;
    QString storedText;
    QString defaultText;
    QString expected;
};

// Quotes go only as a pair around the whole text: "x" gives x and a pair alone gives empty text,
// while a lone quote stays. The rule holds for defaults as for stored texts, and a stored empty
// text still wins over the default.
TEST_F(SettingsTest, GetSettingQuotingAndDefaults) {
    const GetCase cases[] = {
        {"missing, default 0", false, "", "0", "0"},
        {"missing, empty default", false, "", "", ""},
        {"missing, boolean default", false, "", "False", "False"},
        {"missing, default in quotes", false, "", "\"x\"", "x"},
        {"missing, default only opening quote", false, "", "\"x", "\"x"},
        {"missing, lone quote default", false, "", "\"", "\""},
        {"stored -1 wins over default", true, "-1", "False", "-1"},
        {"stored in quotes", true, "\"abc\"", "", "abc"},
        {"stored opening quote only", true, "\"abc", "", "\"abc"},
        {"stored closing quote only", true, "abc\"", "", "abc\""},
        {"stored lone quote", true, "\"", "zz", "\""},
        {"stored pair of quotes", true, "\"\"", "zz", ""},
        {"stored empty text", true, "", "zz", ""},
        {"stored with commas", true, "a, b,c", "", "a, b,c"},
        {"stored with outer blanks", true, "  padded  ", "", "  padded  "},
        {"stored beginning with @", true, "@Variant(x)", "", "@Variant(x)"},
        {"stored with line breaks", true, "one\r\ntwo", "", "one\r\ntwo"},
        {"stored with backslashes", true, "C:\\Data\\Letter.rtf", "", "C:\\Data\\Letter.rtf"},
        {"stored non-ASCII", true, QString::fromUtf8("Grüße €"), "", QString::fromUtf8("Grüße €")},
    };
    for (const GetCase& c : cases) {
        // The index comes from the address of `c`, so the loop must take its cases by reference,
        // not by copy.
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        // Each case has a key of its own; otherwise a text saved by one case would be found by a
        // later "missing" one.
        const QString key = QString("Key %1").arg(c.name);
        if (c.stored)
            Registry::SaveSetting(key, c.storedText);
        EXPECT_EQ(Registry::GetSetting(key, c.defaultText), c.expected) << c.name;
        // Read together with others (whatever their case), a setting comes out the same.
        const auto together = Registry::ReadSettings({"Absent", key.toUpper(), key});
        // Answers come in the order asked, with an empty one for an absent key. Two spellings of
        // one key each get their own answer.
        EXPECT_FALSE(together[0]);
        EXPECT_EQ(Registry::SettingOr(together[1], c.defaultText), c.expected) << c.name;
        EXPECT_EQ(Registry::SettingOr(together[2], c.defaultText), c.expected) << c.name;
    }
}

TEST_F(SettingsTest, KeysAreMatchedWithoutRegardToCase) {
    Registry::SaveSetting("DebtText", "Invoice");
    EXPECT_EQ(Registry::GetSetting("debttext"), "Invoice");
    Registry::SaveSetting("DEBTTEXT", "Bill");
    EXPECT_EQ(Registry::GetSetting("DebtText"), "Bill");

    // Read past Registry, because only the raw keys show that the second save replaced the value
    // under the first spelling instead of adding a second key.
    QSettings raw(storeFile(), QSettings::IniFormat);
    raw.beginGroup("Kavo Solvanto");
    EXPECT_EQ(raw.childKeys(), QStringList{"DebtText"});
}

TEST_F(SettingsTest, EveryReadSeesTheFileAsItIsNow) {
    Registry::SaveSetting("Tips", "True");
    EXPECT_TRUE(QFile::exists(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("Kavo/Kavo.ini")));

    // Another copy of the program rewrites the store behind our back.
    QFile f(storeFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // %20 is how QSettings writes a blank in a group name, so this is the group "Kavo Solvanto".
    f.write("[Kavo%20Solvanto]\nTips=False\nSounds=-1\n");
    // Closing flushes the buffered text to disk before the next read.
    f.close();
    EXPECT_EQ(Registry::GetSetting("Tips", "True"), "False");
    EXPECT_EQ(Registry::GetSetting("Sounds", "0"), "-1");

    // The configuration folder is looked up at every call.
    qputenv("XDG_CONFIG_HOME", scratch("elsewhere").toLocal8Bit());
    // The new folder has no store yet, so the default comes back although the old file says False.
    EXPECT_EQ(Registry::GetSetting("Tips", "True"), "True");
    Registry::SaveSetting("Tips", "0");
    EXPECT_TRUE(QFile::exists(scratch("elsewhere/Kavo/Kavo.ini")));
}

TEST_F(SettingsTest, StoreFailuresRaise) {
    ASSERT_TRUE(QDir().mkpath(storeFile())); // a folder where the file should be
    try {
        Registry::SaveSetting("Tips", "True");
        // FAIL returns from the test at once, so the catch below sees only what SaveSetting
        // throws.
        FAIL() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number, 5);
    }
    EXPECT_THROW(Registry::SaveSetting("", "x"), platform::Error);
}

class MachineValueTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // The two lengths lie on either side of the limit: 1023 characters are returned, 1024
        // count as not found.
        const QString longText(1023, 'a');
        const QString tooLong(1024, 'b');
        write("; machine-wide values\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
              "PATH=/usr/bin/sysinfo --all\n"
              "Quoted=\"dword:1 \"\n"
              "Count=dword:00000105\n"
              "Minus=dword:ffffffff\n"
              "Blob=hex:01,02\n"
              "Multi=hex(7):41,00,00,00\n"
              "Shape=hexagon: round\n"
              "@=unnamed\n"
              "Long=" +
              longText.toUtf8() + "\nTooLong=" + tooLong.toUtf8() +
              "\n[HKEY_CURRENT_USER\\Other]\nPATH=user\n");
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the variable would otherwise reach
        // later tests.
        qunsetenv("SOLVANTO_MACHINE_INI");
        TestEnv::TearDown();
    }
    void write(const QByteArray& content) {
        // The file is closed when `f` goes out of scope, so its content is complete before a test
        // reads it.
        QFile f(scratch("machine.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        qputenv("SOLVANTO_MACHINE_INI", scratch("machine.ini").toLocal8Bit());
    }
};

// A dword is hexadecimal and read as signed 32 bits: 00000105 gives 256 + 5 = 261, and ffffffff
// gives -1. Inside quotes the same form stays text, with its trailing blank. Sub-keys match
// whatever their case, with either slash and with a slash at the end.
TEST_F(MachineValueTest, ReadRegValueCases) {
    const QString msinfo = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    struct Case {
        Registry::RootKey root;
        QString subKey;
        QString name;
        bool found;
        // "kept" means a value that was found but left the caller's text alone, as with the hex
        // forms; a value not found empties the text.
        QString text;
    } cases[] = {
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "PATH", true, "/usr/bin/sysinfo --all"},
        {Registry::HKEY_LOCAL_MACHINE, "software/microsoft/shared tools/msinfo/", "path", true,
         "/usr/bin/sysinfo --all"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Quoted", true, "dword:1 "},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Count", true, "261"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Minus", true, "-1"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Blob", true, "kept"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Multi", true, "kept"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Shape", true, "hexagon: round"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "", true, "unnamed"},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Long", true, QString(1023, 'a')},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "TooLong", false, ""},
        {Registry::HKEY_LOCAL_MACHINE, msinfo, "Missing", false, ""},
        {Registry::HKEY_LOCAL_MACHINE, "SOFTWARE\\Missing", "PATH", false, ""},
        {Registry::HKEY_CURRENT_USER, msinfo, "PATH", false, ""},
        {Registry::HKEY_CURRENT_USER, "Other", "PATH", true, "user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        // Set before each call, so that untouched and emptied can be told apart.
        QString text = "kept";
        EXPECT_EQ(Registry::ReadRegValue(c.root, c.subKey, c.name, text), c.found)
            << c.subKey.toStdString() << " " << c.name.toStdString();
        EXPECT_EQ(text, c.text) << c.name.toStdString();
    }
}

TEST_F(MachineValueTest, MissingFileReadsAsAbsent) {
    // Replaces the path given by SetUp with that of a file that was never written.
    qputenv("SOLVANTO_MACHINE_INI", scratch("none.ini").toLocal8Bit());
    QString text = "kept";
    EXPECT_FALSE(Registry::ReadRegValue(Registry::HKEY_LOCAL_MACHINE, "SOFTWARE", "PATH", text));
    EXPECT_EQ(text, "");
}

} // namespace

TEST_F(SettingsTest, DeleteValueRemovesTheKeyWhateverItsCase) {
    Registry::SaveSetting("Header", "0");
    Registry::SaveSetting("Sample", "False");
    settings::DeleteValue("Kavo", "kavo solvanto", "HEADER");
    // The stored "0" is gone, so the default "1" shows; the neighbouring key below keeps its
    // value.
    EXPECT_EQ(Registry::GetSetting("Header", "1"), "1");
    EXPECT_EQ(Registry::GetSetting("Sample"), "False");
    settings::DeleteValue("Kavo", "Kavo Solvanto", "Header"); // absent: nothing happens
}
