// Access databases, read in the reader program: the program's own .mdb files are SQLite databases, read
// through the database layer on a connection that knows none of the program's functions; files of the
// old engine (Jet) go to the Jet reader. The file's first bytes tell which.
#include "platform/db/Db.h"
#include "platform/sources/Apart.h"
#include "platform/sources/CompoundFile.h"
#include "platform/sources/Jet.h"
#include "platform/sources/Readers.h"
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>

namespace sources::detail {

namespace {

FieldType TypeOf(db::FieldType t) {
    switch (t) {
    case db::FieldType::Counter:
    case db::FieldType::Long:
        return FieldType::Long;
    case db::FieldType::Integer:
        return FieldType::Integer;
    case db::FieldType::Double:
        return FieldType::Double;
    case db::FieldType::Currency:
        return FieldType::Currency;
    case db::FieldType::DateTime:
        return FieldType::Date;
    case db::FieldType::YesNo:
        return FieldType::Boolean;
    case db::FieldType::Memo:
        return FieldType::Memo;
    case db::FieldType::Text:
        break;
    }
    return FieldType::Text;
}

// What a file to import from may ask of the engine. The file is hostile until it is read: a generated
// column or a saved query can ask for values of gigabytes, or for work without end.
struct SourceLimit {
    int id;
    int value;
};
constexpr SourceLimit SourceLimits[] = {
    {SQLITE_LIMIT_LENGTH, int(MaxValueBytes)}, // a value or a row
    {SQLITE_LIMIT_SQL_LENGTH, 1 << 20},        {SQLITE_LIMIT_EXPR_DEPTH, 100},
    {SQLITE_LIMIT_COMPOUND_SELECT, 50},        {SQLITE_LIMIT_VDBE_OP, 250000},
    {SQLITE_LIMIT_FUNCTION_ARG, 32},           {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000},  {SQLITE_LIMIT_TRIGGER_DEPTH, 10},
};
// Virtual machine steps between two looks at the processor time taken.
constexpr int ProgressSteps = 10000;

// The file opened to be read whole; what beside it keeps it from being read so is named.
std::unique_ptr<db::Database> OpenWhole(const QString& path) {
    try {
        return db::DBEngine::OpenReadOnly(path);
    } catch (const platform::Error& e) {
        if (e.number == platform::err::ReadOnly)
            RaiseWrongFormat(path,
                             QStringLiteral("holds a change that the program writing it never finished "
                                            "(in the journal beside it); open it once in that program"));
        if (e.number == platform::err::CannotOpen && QFileInfo(path + QLatin1String("-wal")).size() > 0)
            RaiseWrongFormat(path,
                             QStringLiteral("keeps its latest changes in a log beside it that cannot be "
                                            "read without its index (the -shm file); open it once in the "
                                            "program that wrote it"));
        throw;
    }
}

// A database file opened to import from: read-only, on a connection of its own without the program's
// functions, within the limits above and the time limit of reading a source. Its sorts and work tables
// stay in memory, where the reader's limit on SQLite's memory holds them.
class SqliteSource {
public:
    explicit SqliteSource(const QString& path) : path_(path), database_(OpenWhole(path)) {
        sqlite3* h = database_->handle();
        for (const SourceLimit& limit : SourceLimits)
            sqlite3_limit(h, limit.id, limit.value);
        sqlite3_progress_handler(h, ProgressSteps, &SqliteSource::pastTimeLimit, this);
    }

    db::Database& database() { return *database_; }

    // Runs a step of reading; an error the limits caused is the file's fault, named so.
    template <typename Step> auto guarded(Step step) {
        try {
            return step();
        } catch (const platform::Error&) {
            if (timedOut_)
                RaiseTooLongToRead(path_);
            switch (sqlite3_errcode(database_->handle())) {
            case SQLITE_TOOBIG:
                RaiseWrongFormat(path_, QStringLiteral("holds a value larger than any the program imports"));
            case SQLITE_NOMEM:
                RaiseWrongFormat(path_, QStringLiteral("needs more memory to read than any source the "
                                                       "program imports"));
            }
            throw;
        }
    }

private:
    // The reader's own look at its processor time stops a query before the system stops the reader; a
    // single call that runs past both is refused the same way, by the program.
    static int pastTimeLimit(void* self) {
        auto* source = static_cast<SqliteSource*>(self);
        source->timedOut_ = ProcessorTime() > ReadingTimeLimit();
        return source->timedOut_ ? 1 : 0;
    }

    QString path_;
    std::unique_ptr<db::Database> database_;
    bool timedOut_ = false;
};

// The bytes a value holds, as far as a budget of memory needs to know.
qint64 BytesOf(const Value& v) {
    return v.type() == Value::Type::String ? qint64(sizeof(Value)) + 2 * v.toString().size() : sizeof(Value);
}

class SqliteMdb : public Database {
public:
    explicit SqliteMdb(QString path) : path_(std::move(path)) {}

    // Every table in the order the file keeps them, the engine's own ones included.
    QStringList TableNames() override {
        SqliteSource source(path_);
        return source.guarded([&] {
            QStringList names;
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(source.database().handle(),
                                   "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid", -1,
                                   &st, nullptr) != SQLITE_OK)
                RaiseWrongFormat(path_, QStringLiteral("has no readable list of tables"));
            while (sqlite3_step(st) == SQLITE_ROW)
                names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            return names;
        });
    }

    // A table or a saved query, by its name alone: a name is never read as SQL.
    TableData ReadTable(const QString& name) override {
        SqliteSource source(path_);
        return source.guarded([&] {
            const auto rs = source.database().OpenTable(name);
            TableData t;
            for (int i = 0; i < rs->FieldCount(); ++i)
                t.fields.push_back({rs->FieldName(i), i, FieldType::Text, 0});
            qint64 bytes = 0;
            for (; !rs->EOF_(); rs->MoveNext()) {
                Row row;
                for (int i = 0; i < rs->FieldCount(); ++i) {
                    row.push_back(rs->Field(i));
                    bytes += BytesOf(row.back());
                }
                if (bytes > MaxTableBytes)
                    RaiseWrongFormat(path_,
                                     QStringLiteral("has a table larger than any the program imports"));
                t.rows.push_back(std::move(row));
            }
            declareTypes(source.database(), name, t);
            return t;
        });
    }

private:
    // A table declares its fields' types; a query's come from its values.
    static void declareTypes(db::Database& database, const QString& name, TableData& t) {
        const bool isTable = database.TableNames().contains(name, Qt::CaseInsensitive);
        const std::vector<db::FieldDef> defs = isTable ? database.Fields(name) : std::vector<db::FieldDef>();
        for (size_t i = 0; i < t.fields.size(); ++i) {
            FieldDef& f = t.fields[i];
            const auto def = std::find_if(defs.begin(), defs.end(), [&](const db::FieldDef& d) {
                return d.name.compare(f.name, Qt::CaseInsensitive) == 0;
            });
            f.type = def != defs.end() ? TypeOf(def->type) : TypeOfValues(t.rows, i);
            f.size = def != defs.end() && f.type == FieldType::Text ? def->size : 0;
        }
    }

    QString path_;
};

} // namespace

FieldType TypeOfValues(const std::vector<Row>& rows, size_t column) {
    for (const Row& r : rows) {
        switch (r[column].type()) {
        case Value::Type::Null:
            continue;
        case Value::Type::Boolean:
            return FieldType::Boolean;
        case Value::Type::Long:
            return FieldType::Long;
        case Value::Type::Double:
            return FieldType::Double;
        case Value::Type::Currency:
            return FieldType::Currency;
        case Value::Type::Date:
            return FieldType::Date;
        case Value::Type::String:
            return FieldType::Text;
        }
    }
    return FieldType::Text;
}

namespace {

QByteArray HeadOf(const QString& path) {
    QFile file;
    if (!OpenPlainFile(file, path))
        RaiseCannotOpen(path);
    return file.read(4096);
}

bool IsSqliteHeader(const QByteArray& head) {
    return head.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

} // namespace

std::unique_ptr<Database> OpenAccess(const QString& path) {
    CheckFile(path);
    const QByteArray head = HeadOf(path);
    if (IsSqliteHeader(head) || IsJetHeader(head))
        return OpenApart(Kind::Access, path);
    // Database files are opened without a connect text to list their tables; a workbook among them is
    // known by its signature.
    if (HasCompoundSignature(head))
        return OpenApart(Kind::Excel, path);
    RaiseWrongFormat(path, QStringLiteral("is not an Access database"));
}

std::unique_ptr<Database> OpenAccessHere(const QString& path) {
    CheckFile(path);
    if (IsSqliteHeader(HeadOf(path)))
        return std::make_unique<SqliteMdb>(path);
    return OpenJetHere(path);
}

} // namespace sources::detail
