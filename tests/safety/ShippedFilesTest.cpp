// The program folder belongs to its user: a rebuild brings back what is missing and overwrites nothing,
// and the files the program writes are sound for every SQLite tool.
#include "platform/db/Db.h"
#include "tests/support/TestEnv.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

using ShippedFilesTest = testsupport::TestEnv;

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a program to its end; its output, or a failure naming it.
QString RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ":\n"
                      << process.readAll().toStdString();
    return QString::fromUtf8(process.readAll()).trimmed();
}

void Execute(const QString& path, const QString& sql) {
    auto database = db::DBEngine::OpenDatabase(path);
    database->Execute(sql);
    database->Close();
}

QString Scalar(const QString& path, const QString& sql) {
    auto database = db::DBEngine::OpenDatabase(path);
    return database->OpenRecordset(sql)->Field(0).toString();
}

// A project of only the shipped files, built from a copy of data/ as the real build does.
TEST_F(ShippedFilesTest, RebuildKeepsWhatTheUserMadeInTheProgramFolder) {
    const QString source = scratch("src"), build = scratch("build"), bin = build + "/bin/";
    ASSERT_TRUE(testsupport::CopyTree(QStringLiteral(SOLVANTO_SOURCE_DIR) + "/data", source + "/data"));
    QFile project(source + "/CMakeLists.txt");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(
        "cmake_minimum_required(VERSION 3.25)\nproject(Shipped C CXX)\n"
        "find_package(SQLite3 REQUIRED)\n"
        "set(SOLVANTO_BIN ${CMAKE_BINARY_DIR}/bin)\nset(SOLVANTO_SHIPPED ${CMAKE_BINARY_DIR}/shipped)\n"
        "add_subdirectory(data)\n");
    project.close();
    RunProgram("cmake", {"-S", source, "-B", build, "-G", "Ninja"});
    RunProgram("cmake", {"--build", build});
    ASSERT_TRUE(QFile::exists(bin + "user.mdb"));

    // The user works: a client, a backup, a changed template; a shipped file goes missing.
    Execute(bin + "user.mdb", "INSERT INTO Contacts (FirstName, CompanyName) VALUES ('Mine', 'My Co')");
    ASSERT_TRUE(QFile::copy(bin + "user.mdb", bin + "Backup/Monday.mdb"));
    const QString letter = QDir(bin + "Templates").entryList(QDir::Files).value(0);
    ASSERT_FALSE(letter.isEmpty());
    QFile changed(bin + "Templates/" + letter);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("% mine");
    changed.close();
    const QByteArray backup = Bytes(bin + "Backup/Monday.mdb"),
                     template_ = Bytes(bin + "Templates/" + letter);
    ASSERT_TRUE(QFile::remove(bin + "Tips.mdb"));

    // A new schema arrives (as a pull would bring it) and the program folder is built again.
    QFile script(source + "/data/user.sql");
    ASSERT_TRUE(script.open(QIODevice::Append));
    script.write("\n-- changed\n");
    script.close();
    RunProgram("cmake", {"--build", build});

    EXPECT_EQ(Scalar(bin + "user.mdb", "SELECT count(*) FROM Contacts WHERE FirstName = 'Mine'"), "1");
    EXPECT_EQ(Bytes(bin + "Backup/Monday.mdb"), backup);
    EXPECT_EQ(Bytes(bin + "Templates/" + letter), template_);
    EXPECT_TRUE(QFile::exists(bin + "Tips.mdb")) << "a missing shipped file comes back";
    EXPECT_EQ(Scalar(build + "/shipped/user.mdb", "SELECT count(*) FROM Contacts"), "0");
    EXPECT_TRUE(QDir(bin).entryList({"*.copying"}).isEmpty());
}

// Names that differ only in the case of letters beyond ASCII: the program compares them alike, and the
// standard tool still finds the file healthy, also after it wrote to the file itself.
TEST_F(ShippedFilesTest, FilesStaySoundForTheStandardTool) {
    const QString path = appPath() + "user.mdb";
    {
        auto database = db::DBEngine::OpenDatabase(path);
        auto contacts = database->OpenRecordset("Contacts");
        for (const char* company : {"ärger", "Ärger", "Zeta", "apfel", "Öl", "öl"}) {
            contacts->AddNew();
            contacts->SetField("CompanyName", QString::fromUtf8(company));
            contacts->Update();
        }
        database->Close();
    }
    const QString sqlite3 = QStandardPaths::findExecutable("sqlite3");
    ASSERT_FALSE(sqlite3.isEmpty()) << "the sqlite3 tool is installed by scripts/setup";
    EXPECT_EQ(RunProgram(sqlite3, {path, "PRAGMA integrity_check"}), "ok");
    RunProgram(sqlite3, {path, "INSERT INTO Contacts (CompanyName) VALUES ('ÄRGER'), ('Über')"});
    EXPECT_TRUE(db::DBEngine::IsSound(path));
    EXPECT_EQ(Scalar(path, "SELECT count(*) FROM Contacts WHERE CompanyName = 'ärger'"), "3");
    EXPECT_EQ(Scalar(path, "SELECT count(*) FROM (SELECT DISTINCT CompanyName FROM Contacts WHERE "
                           "CompanyName IN ('Öl', 'öl'))"),
              "1");
    EXPECT_EQ(RunProgram(sqlite3, {path, "PRAGMA integrity_check"}), "ok");
}

} // namespace
