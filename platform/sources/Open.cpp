/*
 * Turns a database name and a connect string into an open Database, and one table of it into a
 * Recordset. KindOfConnect settles the kind from the connect string, OpenDatabase picks the reader
 * for it, and OpenRecordset reads the table and hands its data over. Text, dBASE, FoxPro, Lotus
 * and Paradox sources are folders with a file per table. There a table name is the file name with
 * its last dot written as '#', which TableNameOfFile and TableFile convert both ways.
 */
#include "platform/sources/Apart.h"
#include "platform/sources/Readers.h"
#include <QDir>
#include <QFileInfo>

namespace sources {

using namespace detail;

namespace {

// Pairs the first word of a connect string with its kind, so "Excel 8.0;HDR=Yes" finds "excel".
struct KindWord {
    const char* word;
    Kind kind;
};
constexpr KindWord KindWords[] = {
    {"text", Kind::Text},   {"access", Kind::Access}, {"dbase", Kind::DBase},     {"foxpro", Kind::FoxPro},
    {"excel", Kind::Excel}, {"lotus", Kind::Lotus},   {"paradox", Kind::Paradox},
};

// Written without the dot, as QFileInfo::suffix() gives them: "a.b.csv" has the suffix "csv".
const QStringList TextExtensions{"txt", "csv", "tab", "asc", "dat"};
const QStringList DbfExtensions{"dbf"};
const QStringList LotusExtensions{"wk1", "wks", "wk3", "wk4", "wr1", "wrk"};
const QStringList ParadoxExtensions{"db"};

QString WithSlashes(const QString& path) {
    QString p = path;
    return p.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A folder whose files are its tables; each table is read when it is asked for.
class FolderDatabase : public Database {
public:
    FolderDatabase(QString folder, QStringList extensions, FileReader reader)
        : folder_(std::move(folder)), extensions_(std::move(extensions)), reader_(std::move(reader)) {}

    // Reads the folder anew on each call, in no set order. The extensions filter only this list;
    // ReadTable does not consult them.
    QStringList TableNames() override {
        QStringList names;
        const QDir dir(folder_);
        for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Unsorted))
            if (extensions_.contains(f.suffix(), Qt::CaseInsensitive))
                names << TableNameOfFile(f.fileName());
        return names;
    }
    TableData ReadTable(const QString& name) override {
        // A table is a file of this folder, never one elsewhere.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            RaiseNoTable(name);
        const QString path = TableFile(folder_, name);
        // Comes before the reader, so a missing file or a folder raises its own error and the
        // reader is not started.
        CheckFile(path);
        return reader_(path);
    }

private:
    QString folder_;
    QStringList extensions_;
    FileReader reader_;
};

} // namespace

namespace detail {

std::unique_ptr<Database> OpenFolder(const QString& folder, const QStringList& extensions,
                                     FileReader reader) {
    // The slashed copy is what gets opened; the error quotes the folder as the caller wrote it.
    const QString path = WithSlashes(folder);
    if (path.isEmpty() || !QFileInfo(path).isDir())
        throw platform::Error(platform::err::InvalidPath,
                              QStringLiteral("'%1' isn't a valid path.").arg(folder));
    return std::make_unique<FolderDatabase>(path, extensions, std::move(reader));
}

} // namespace detail

// "clients#txt" becomes "clients.txt"; only the last '#' changes, so "a#b#csv" gives "a#b.csv". An
// exact match wins over one that differs in case. With no match the path is still returned, and
// the caller's own check reports the missing file.
QString TableFile(const QString& folder, const QString& tableName) {
    QString dir = WithSlashes(folder);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QString file = tableName;
    if (const int hash = file.lastIndexOf(QLatin1Char('#')); hash >= 0)
        file[hash] = QLatin1Char('.');
    if (QFileInfo::exists(dir + file))
        return dir + file;
    // The table name may differ from the file's name in case only.
    for (const QString& found : QDir(dir).entryList(QDir::Files, QDir::Unsorted))
        if (found.compare(file, Qt::CaseInsensitive) == 0)
            return dir + found;
    return dir + file;
}

// Drops the folder part and marks the last dot: "C:\data\a.b.csv" gives "a.b#csv". A name without
// a dot stays as it is.
QString TableNameOfFile(const QString& fileName) {
    QString name = QFileInfo(WithSlashes(fileName)).fileName();
    if (const int dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name[dot] = QLatin1Char('#');
    return name;
}

// Tries "ODBC" first, then an empty head, the known words and last the data source names. `odbc`
// may be null and is written only when the result is Kind::Odbc.
Kind KindOfConnect(const QString& connect, OdbcTarget* odbc) {
    const QString text = connect.trimmed();
    const int semicolon = text.indexOf(QLatin1Char(';'));
    const QString head = (semicolon < 0 ? text : text.left(semicolon)).trimmed();
    if (head.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0) {
        // "ODBC;DSN=x;UID=y" leaves "DSN=x;UID=y" as the target's second member, and a bare "ODBC"
        // leaves it empty.
        if (odbc)
            *odbc = {QString(), semicolon < 0 ? QString() : text.mid(semicolon + 1)};
        return Kind::Odbc;
    }
    // An empty string and one that starts with a semicolon, such as ";PWD=x", both end here.
    if (head.isEmpty())
        return Kind::Access;
    const QString word = head.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    for (const KindWord& k : KindWords)
        if (word.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
            return k.kind;
    // A kind without a reader of its own is read through the data source named after it.
    for (const QString& dsn : {text, head})
        if (OdbcDataSourceExists(dsn)) {
            // The whole text is tried before the part ahead of the semicolon, so a name that
            // itself holds a semicolon can match.
            if (odbc)
                *odbc = {dsn, QString()};
            return Kind::Odbc;
        }
    RaiseNoReader(connect);
}

// A fixed list; the machine is not asked which sources it has.
QStringList BuiltInDataSources() {
    return {"Text Files",   "MS Access Database", "dBASE Files",  "Excel Files",
            "FoxPro Files", "Lotus Files",        "Paradox Files"};
}

std::unique_ptr<Database> OpenDatabase(const QString& databaseName, const QString& connect) {
    OdbcTarget odbc;
    const Kind kind = KindOfConnect(connect, &odbc);
    // The binary kinds' files are read in the reader program.
    const auto apart = [kind](const QString& path) { return ReadApart(kind, path); };
    switch (kind) {
    case Kind::Text:
        return OpenFolder(databaseName, TextExtensions, [](const QString& path) { return ReadText(path); });
    case Kind::Access:
        return OpenAccess(WithSlashes(databaseName));
    case Kind::DBase:
    case Kind::FoxPro:
        // `apart` holds its own copy of the kind, because the folder database calls it after this
        // function has returned.
        return OpenFolder(databaseName, DbfExtensions, apart);
    case Kind::Excel:
        return OpenExcel(WithSlashes(databaseName));
    case Kind::Lotus:
        return OpenFolder(databaseName, LotusExtensions, apart);
    case Kind::Paradox:
        return OpenFolder(databaseName, ParadoxExtensions, apart);
    case Kind::Odbc:
        return OpenOdbc(odbc);
    }
    RaiseNoReader(connect);
}

std::unique_ptr<Recordset> OpenRecordset(const QString& databaseName, const QString& recordSource,
                                         const QString& connect) {
    // The temporary Database lives until the end of this statement, so the table is read in full
    // before it goes.
    auto data = std::make_shared<TableData>(OpenDatabase(databaseName, connect)->ReadTable(recordSource));
    return std::make_unique<Recordset>(std::move(data));
}

} // namespace sources
