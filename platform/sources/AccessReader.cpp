// Access databases: the program's own .mdb files are SQLite databases read through the database layer;
// files of the old engine (Jet) go to the Jet reader. The file's first bytes tell which.
#include "platform/db/Db.h"
#include "platform/sources/CompoundFile.h"
#include "platform/sources/Jet.h"
#include "platform/sources/Readers.h"
#include <QFile>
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

class SqliteMdb : public Database {
public:
    explicit SqliteMdb(QString path) : path_(std::move(path)) {}

    // Every table in the order the file keeps them, the engine's own ones included.
    QStringList TableNames() override {
        const auto database = db::DBEngine::OpenDatabase(path_);
        QStringList names;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(database->handle(),
                               "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY rowid", -1, &st,
                               nullptr) != SQLITE_OK)
            RaiseWrongFormat(path_, QStringLiteral("has no readable list of tables"));
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return names;
    }

    // A table, a saved query or a SELECT statement.
    TableData ReadTable(const QString& name) override {
        const auto database = db::DBEngine::OpenDatabase(path_);
        const auto rs = database->OpenRecordset(name);
        TableData t;
        for (int i = 0; i < rs->FieldCount(); ++i)
            t.fields.push_back({rs->FieldName(i), i, FieldType::Text, 0});
        for (; !rs->EOF_(); rs->MoveNext()) {
            Row row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row.push_back(rs->Field(i));
            t.rows.push_back(std::move(row));
        }
        declareTypes(*database, name, t);
        return t;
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

std::unique_ptr<Database> OpenAccess(const QString& path) {
    CheckFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseCannotOpen(path);
    const QByteArray head = file.read(4096);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return std::make_unique<SqliteMdb>(path);
    if (IsJetHeader(head))
        return OpenJet(path);
    // Database files are opened without a connect text to list their tables; a workbook among them is
    // known by its signature.
    if (HasCompoundSignature(head))
        return OpenExcel(path);
    RaiseWrongFormat(path, QStringLiteral("is not an Access database"));
}

} // namespace sources::detail
