#include "fuzz/sources/Harness.h"
#include "platform/sources/Readers.h"
#include "platform/sources/Sources.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace fuzzsources {

namespace {

struct KindFile {
    const char* file;
    const char* connect;
    bool folder; // a folder source, whose table is the file
};

constexpr KindFile Files[KindCount] = {
    {"t.csv", "Text;", true},   {"t.mdb", "Access", false}, {"t.dbf", "dBASE;", true},
    {"t.xls", "Excel;", false}, {"t.wk1", "Lotus;", true},  {"t.db", "Paradox;", true},
    {"t.dbf", "FoxPro;", true},
};

const QString& Folder() {
    static const QString folder = [] {
        const QString f =
            QDir::tempPath() + QStringLiteral("/solvanto-fuzz-%1/").arg(QCoreApplication::applicationPid());
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

void ReadInput(const QByteArray& input) {
    // A library caught in a loop on a damaged file, or waiting on nothing, is stopped well inside the
    // fuzzer's time limit per input, and the file refused, as the program would after its own longer
    // limits.
    static const bool limited = [] {
        sources::detail::SetReadingTimeLimit(std::chrono::seconds(3));
        sources::detail::SetReadingIdleLimit(std::chrono::seconds(3));
        return true;
    }();
    (void)limited;
    if (input.isEmpty())
        return;
    const Kind kind = Kind(static_cast<unsigned char>(input[0]) % KindCount);
    const KindFile& k = Files[kind];
    QByteArray content = input.mid(1);
    QFile::remove(Folder() + "t.fpt");
    if (kind == DBaseWithMemo) {
        // The table, then the memo file after a separator line.
        const qsizetype cut = content.indexOf("\n--memo--\n");
        if (cut >= 0) {
            WriteFile(Folder() + "t.fpt", content.mid(cut + 10));
            content.truncate(cut);
        }
    }
    const QString path = Folder() + k.file;
    WriteFile(path, content);
    try {
        auto db = sources::OpenDatabase(k.folder ? Folder() : path, k.connect);
        if (k.folder) {
            db->ReadTable(sources::TableNameOfFile(k.file));
            return;
        }
        for (const QString& table : db->TableNames())
            db->ReadTable(table);
    } catch (const platform::Error&) {
    }
}

} // namespace fuzzsources
