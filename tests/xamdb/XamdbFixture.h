#pragma once
// A program folder as the current folder, the conversion library loaded with dlopen as the program
// loads it, and stand-ins for the accounting program (in a folder with a blank in its name, associated
// through win.ini) and for the exporter (export.exe in the program folder).
#include "platform/runtime/Value.h"
#include "tests/support/TestEnv.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace xamdbtest {

// The library's exports, resolved once.
struct Library {
    int (*LoadXawData)(const char* path) = nullptr;
    int (*UnloadXawData)() = nullptr;
    void (*XamdbSetMessageHandler)(void (*)(const char*, const char*)) = nullptr;
};
const Library& Lib();

using Row = QMap<QString, platform::Value>;

// One list line: the keyword in column 0, the given columns, every column up to `last` followed by a tab.
QByteArray ListLine(const QByteArray& keyword, const std::map<int, QByteArray>& columns, int last);

class XamdbTest : public testsupport::TestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    int Convert(); // LoadXawData on the company file
    // The messages the library showed, with the captions.
    QStringList messages() const;
    QStringList captions() const;
    void ClearMessages();

    // The exporter writes the file of `keyword` with this content.
    void SetList(const QByteArray& keyword, const QByteArray& content);
    // Writes script.txt in the program folder.
    void SetScript(const QByteArray& content);
    // Rows of a table of XAData.mdb in the order they were written.
    std::vector<Row> Rows(const QString& table) const;
    QStringList Tables() const;

    // The accounting stand-in's files: args, ini, ini.seen, pid, closed.
    QString programFile(const QString& suffix) const { return programDir_ + "/xantala." + suffix; }
    // Starts the accounting stand-in as if the user had, and waits until its main window shows.
    void StartAccountingByHand();
    // Waits until the accounting stand-in named by its pid file has ended; false when it is still running
    // at the limit.
    bool AccountingEnds();
    // Lines a file holds ({} when it is missing).
    static QStringList FileLines(const QString& path);
    static QByteArray FileBytes(const QString& path);
    static void WriteFile(const QString& path, const QByteArray& content);
    // Sets an environment variable for the rest of the test.
    void SetEnv(const char* name, const QByteArray& value);

    QString company_;
    QString registry_;
    QString programDir_;
    QString winIni_;
    QString lists_;

private:
    // A wait for a stand-in ends when it does; the limit only keeps a broken stand-in from hanging the
    // test, far beyond what a start or an end takes on a loaded machine.
    static constexpr std::chrono::milliseconds kLongestWait{30'000};
    static bool ProcessEnds(pid_t pid); // false when it is still running at the limit
    static void StopChild(pid_t pid);
    pid_t AccountingPid() const; // 0 when it never started
    void StopAccounting();
    QString oldCurrent_;
    std::vector<QByteArray> setEnv_;
    pid_t byHand_ = 0;
};

} // namespace xamdbtest
