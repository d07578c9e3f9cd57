/*
 * Checks how files are copied, moved, deleted, listed and looked up, on real files in a scratch
 * folder. The set-up gives each test the folder Sub and the files a.txt and b.txt. Expected
 * failures are error numbers, which errorOf takes from the exception so that one table can hold
 * failures beside successes. The copy, move and delete cases form one sequence over the same
 * files, so their order matters.
 */
#include "platform/shell/Files.h"
#include "platform/runtime/Error.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>
#include <functional>

// This stands in the global namespace, as QString does, so that googletest finds it by
// argument-dependent lookup; inside the unnamed namespace it would be passed over.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class FilesTest : public testsupport::TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        QDir().mkpath(scratch("Sub"));
        put("a.txt", "alpha");
        put("b.txt", "beta");
    }
    QString put(const QString& name, const QByteArray& content) {
        QFile f(scratch(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return f.fileName();
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // The marker tells a file that cannot be opened from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The number of the error `step` raised, 0 when none.
    static int errorOf(const std::function<void()>& step) {
        // Only platform::Error becomes a number; another exception passes through and fails the
        // test.
        try {
            step();
        } catch (const platform::Error& e) {
            return e.number;
        }
        return 0;
    }
};

TEST_F(FilesTest, CopyMoveDeleteOutcomes) {
    using namespace shell;
    const QString a = scratch("a.txt"), b = scratch("b.txt");
    struct Case {
        const char* what;
        std::function<void()> step;
        int error;
    } cases[] = {
        {"copy to new file", [&] { CopyFile(a, scratch("c.txt")); }, 0},
        {"copy over file", [&] { CopyFile(a, b, true); }, 0},
        {"copy over file refused", [&] { CopyFile(b, scratch("c.txt"), false); }, err::FileAlreadyExists},
        {"copy into folder", [&] { CopyFile(a, scratch("Sub")); }, 0},
        {"copy of missing file", [&] { CopyFile(scratch("none"), scratch("x")); }, err::FileNotFound},
        {"copy of a folder", [&] { CopyFile(scratch("Sub"), scratch("x")); }, err::PathFileAccess},
        {"copy into missing folder", [&] { CopyFile(a, scratch("no/x.txt")); }, err::PathNotFound},
        {"copy onto itself", [&] { CopyFile(a, a); }, err::PathFileAccess},
        {"move to new name", [&] { MoveFile(scratch("c.txt"), scratch("d.txt")); }, 0},
        {"move over file refused", [&] { MoveFile(scratch("d.txt"), b); }, err::FileAlreadyExists},
        {"move over file", [&] { MoveFile(scratch("d.txt"), scratch("Sub/a.txt"), true); }, 0},
        {"move of missing file", [&] { MoveFile(scratch("d.txt"), scratch("e.txt")); }, err::FileNotFound},
        {"delete file", [&] { DeleteFile(b); }, 0},
        {"delete missing file", [&] { DeleteFile(b); }, err::FileNotFound},
        {"delete folder", [&] { DeleteFile(scratch("Sub")); }, err::PathFileAccess},
    };
    // Each step works on what earlier ones left: c.txt is made first, later renamed to d.txt, and
    // d.txt then replaces Sub/a.txt, so the next move of d.txt raises FileNotFound.
    for (const Case& c : cases) {
        // The index is the distance from the array's start, which holds only while c is a
        // reference and not a copy.
        SCOPED_TRACE(testing::Message() << "case " << (&c - std::begin(cases)));
        EXPECT_EQ(errorOf(c.step), c.error) << c.what;
    }

    EXPECT_EQ(read(a), "alpha");
    EXPECT_EQ(read(scratch("c.txt")), "<missing>");
    EXPECT_EQ(read(scratch("d.txt")), "<missing>");
    EXPECT_EQ(read(scratch("Sub/a.txt")), "alpha");
    EXPECT_FALSE(FileExists(b));
    EXPECT_TRUE(FolderExists(scratch("Sub")));
    EXPECT_FALSE(FileExists(scratch("Sub")));
}

TEST_F(FilesTest, ListingMatchesWithoutRegardToCase) {
    for (const char* name :
         {"KSV1A.tmp", "ksv2.TMP", "KSV3.rtf", "Letter.rtf", "README", "xKSV4.tmp", "KSVnoext"})
        put(name, "");
    // Expected lists are in order of name without regard to case. A pattern must cover the whole
    // name, so "KSV*.tmp" leaves out xKSV4.tmp; ".*" also accepts a name without a dot, such as
    // README; and the folder Sub is not listed.
    const std::pair<QString, QStringList> cases[] = {
        {"KSV*.tmp", {"KSV1A.tmp", "ksv2.TMP"}},
        {"ksv*", {"KSV1A.tmp", "ksv2.TMP", "KSV3.rtf", "KSVnoext"}},
        {"*.RTF", {"KSV3.rtf", "Letter.rtf"}},
        {"*.*",
         {"a.txt", "b.txt", "KSV1A.tmp", "ksv2.TMP", "KSV3.rtf", "KSVnoext", "Letter.rtf", "README",
          "xKSV4.tmp"}},
        {"?.txt", {"a.txt", "b.txt"}},
        {"KSV*.*", {"KSV1A.tmp", "ksv2.TMP", "KSV3.rtf", "KSVnoext"}},
        {"readme", {"README"}},
        {"nothing*", {}},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(shell::ListFolder(scratch(""), pattern), expected) << pattern.toStdString();
    EXPECT_TRUE(shell::ListFolder(scratch("missing"), "*").isEmpty());
}

TEST_F(FilesTest, LongAndResolvedPaths) {
    QDir().mkpath(scratch("Templates/Default"));
    put("Templates/Default/Letter.rtf", "x");
    // LongPath gives the canonical path, so its results are compared with the canonical root,
    // while ResolvePath keeps the folder as it was given.
    const QString root = QDir(scratch("")).canonicalPath();

    EXPECT_EQ(shell::LongPath(scratch("Sub/../Templates/Default/")), root + "/Templates/Default");
    EXPECT_EQ(shell::LongPath(scratch("Templates\\Default\\Letter.rtf")),
              root + "/Templates/Default/Letter.rtf");
    EXPECT_EQ(shell::LongPath(scratch("Missing/Letter.rtf")), "");
    EXPECT_EQ(shell::LongPath(""), "");

    EXPECT_EQ(shell::ResolvePath(scratch("templates\\DEFAULT\\letter.RTF")),
              scratch("Templates/Default/Letter.rtf"));
    // The folder takes its spelling from the disk; the last part, which does not exist yet, stays
    // as typed.
    EXPECT_EQ(shell::ResolvePath(scratch("TEMPLATES/New.rtf")), scratch("Templates/New.rtf"));

    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(scratch(""));
    EXPECT_EQ(shell::ResolvePath("templates\\default\\letter.rtf"), "Templates/Default/Letter.rtf");
    shell::SetCurrentFolder(scratch("Sub"));
    EXPECT_EQ(QDir(shell::CurrentFolder()).canonicalPath(), root + "/Sub");
    EXPECT_EQ(errorOf([&] { shell::SetCurrentFolder(scratch("Missing")); }), shell::err::PathNotFound);
    QDir::setCurrent(previous);
}

} // namespace
