/*
 * Checks the temporary files that each running copy of the program keeps in its own folder under a
 * root for the user. Tests make TempFiles objects on one root to play several copies, and follow
 * the folders as they are made, cleaned, removed and made again. The later tests turn to the root
 * itself: where it lies, what happens when it cannot be made, and its refusal once others could
 * write to it.
 */
#include "platform/shell/TempFiles.h"
#include "platform/shell/Files.h"
#include "tests/support/Errors.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The user's own folder of temporary files inside the system temp folder.
QString KavoRoot() {
    return QString("Kavo-%1").arg(::getuid());
}

using TempFilesTest = testsupport::TestEnv;

TEST_F(TempFilesTest, FirstFileCreatesTheFoldersAndNamesAreUnique) {
    const QString root = qEnvironmentVariable("TMPDIR") + "/" + KavoRoot() + "/";
    ASSERT_FALSE(QFileInfo::exists(root));
    shell::TempFiles copy(shell::TempRoot());
    QStringList made;
    for (int i = 0; i < 50; ++i)
        made << copy.MakeTempFile();
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(copy.Folder().startsWith(root));
    EXPECT_TRUE(copy.Folder().endsWith('/'));
    // Duplicates are dropped first, so a count of 50 proves that no name was given twice.
    made.removeDuplicates();
    EXPECT_EQ(made.size(), 50);
    const QRegularExpression name("^KSV[0-9A-F]{1,4}\\.tmp$");
    for (const QString& path : made) {
        EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), 0);
        EXPECT_EQ(QFileInfo(path).absolutePath() + "/", copy.Folder());
    }
    EXPECT_EQ(copy.CountTempFiles(), 50);
}

TEST_F(TempFilesTest, CleaningOneCopyLeavesTheOthers) {
    const QString root = shell::TempRoot();
    // Two objects on the same root stand for two running copies; each must get a folder of its
    // own.
    shell::TempFiles mine(root), other(root);
    ASSERT_NE(mine.Folder(), other.Folder());
    const QString theirs = other.MakeTempFile();
    mine.MakeTempFile();
    mine.MakeTempFile();
    // The first name begins with KSV but is no .tmp file: it is not counted, yet cleaning removes
    // it. The second must survive.
    for (const char* extra : {"KSVletter.rtf", "keep.txt"}) {
        QFile f(mine.Folder() + extra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A copy that ended without cleaning up; its process is long gone.
    const QString orphan = root + "2147483646-deadbeef/";
    QDir().mkpath(orphan);
    QFile(orphan + "KSV1.tmp").open(QIODevice::WriteOnly);

    EXPECT_EQ(mine.CountTempFiles(), 2);
    int steps = 0;
    mine.CleanTempFiles([&] { ++steps; });

    // Two .tmp files and KSVletter.rtf make three steps; the file in the abandoned folder is
    // deleted without a step.
    EXPECT_EQ(steps, 3) << "every KSV file, whatever its extension";
    // The file left over also keeps the folder in place; the next test shows an empty one being
    // removed.
    EXPECT_EQ(shell::ListFolder(mine.Folder(), "*"), QStringList{"keep.txt"});
    EXPECT_TRUE(QFile::exists(theirs));
    EXPECT_EQ(other.CountTempFiles(), 1);
    EXPECT_FALSE(QFileInfo::exists(orphan));
}

TEST_F(TempFilesTest, CleaningWithoutFilesRemovesTheEmptyFolder) {
    shell::TempFiles copy(shell::TempRoot());
    const QString folder = copy.Folder();
    int steps = 0;
    copy.CleanTempFiles([&] { ++steps; });
    EXPECT_EQ(steps, 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(copy.MakeTempFile().isEmpty()) << "the folder comes back on next use";
}

TEST_F(TempFilesTest, ThisCopyFollowsTheSystemTempFolder) {
    const QString first = shell::ThisCopy().Folder();
    EXPECT_TRUE(first.startsWith(qEnvironmentVariable("TMPDIR") + "/" + KavoRoot() + "/"));
    EXPECT_EQ(shell::ThisCopy().Folder(), first);
    // ThisCopy keeps its folder while the root stays the same, and moves to a new one when TMPDIR
    // changes.
    qputenv("TMPDIR", scratch("").toLocal8Bit());
    EXPECT_TRUE(shell::ThisCopy().Folder().startsWith(scratch(KavoRoot() + "/")));
}

TEST_F(TempFilesTest, NoFileWhereTheFolderCannotBeMade) {
    QFile blocker(scratch(KavoRoot()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    // Here the failure shows as an empty name, not as an error, so callers have to check the
    // result.
    shell::TempFiles copy(scratch(KavoRoot()));
    EXPECT_EQ(copy.MakeTempFile(), "");
}

// A root that others could change since this copy's folder was made in it is refused when the folder
// must be made again; no file is made in it.
TEST_F(TempFilesTest, AFolderThatHasGoneIsMadeAgainOnlyInARootStillTheUsers) {
    shell::TempFiles& copy = shell::ThisCopy();
    ASSERT_FALSE(copy.MakeTempFile().isEmpty());
    const QString folder = copy.Folder();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(copy.MakeTempFile().isEmpty()) << "made again in the user's own root";
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Qt's flags take one hex digit each for owner, user, group and others, and 7 is read, write
    // and execute (4 + 2 + 1), so everybody may now write to the root.
    QFile::setPermissions(shell::RootPath(), QFile::Permissions(0x7777));
    EXPECT_EQ(testsupport::ErrorNumber([&] { copy.MakeTempFile(); }), 70);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace

namespace {

// The root holds copies of the user's data: one that others could change, or a link, is refused.
TEST_F(TempFilesTest, RootOthersCouldChangeIsRefused) {
    const QString runtime = scratch("run");
    QDir().mkpath(runtime);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    const QString root = shell::TempRoot();
    // With a runtime folder set, the root lies there and its name carries no user number.
    EXPECT_EQ(root, runtime + "/Kavo/");
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());

    QFile::setPermissions(root, QFile::Permissions(0x7777)); // rwx for everybody
    EXPECT_EQ(testsupport::ErrorNumber([] { shell::TempRoot(); }), 70);
    QDir(root).removeRecursively();
    QDir().mkpath(scratch("elsewhere"));
    // The target is a newly made folder, so the refusal comes from the root being a link.
    ASSERT_TRUE(QFile::link(scratch("elsewhere"), runtime + "/Kavo"));
    EXPECT_EQ(testsupport::ErrorNumber([] { shell::TempRoot(); }), 70);
    // Later tests in this process would otherwise get their root from the runtime folder instead
    // of TMPDIR.
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
