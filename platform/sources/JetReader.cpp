// Jet files through mdbtools' libmdb. The library trusts the file, so the file's layout is checked
// first: the signature, a known version, whole pages, and the table-definition page of the catalog
// where the library will look for it.
#include "platform/runtime/Finite.h"
#include "platform/runtime/Numbers.h"
#include "platform/sources/Jet.h"
#include "platform/sources/Readers.h"
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <cmath>
#include <glib.h>
#include <optional>
// glib must come first: mdbtools.h uses its types.
#include <mdbtools.h>

namespace sources::detail {

namespace {

constexpr int VersionOffset = 0x14;
constexpr int CatalogPage = 2;             // the catalog's table definition
constexpr char TableDefinitionPage = 0x02; // page type byte of a table definition

int PageSize(const QByteArray& head) {
    return head.at(VersionOffset) == 0 ? 2048 : 4096;
}

// What is wrong with the layout of a Jet file, or an empty text.
QString LayoutFault(const QString& path) {
    QFile file;
    if (!OpenPlainFile(file, path))
        RaiseCannotOpen(path);
    const QByteArray head = file.read(32);
    if (!IsJetHeader(head))
        return QStringLiteral("is not an Access database");
    const unsigned char version = static_cast<unsigned char>(head.at(VersionOffset));
    if (version > 6)
        return QStringLiteral("is of an Access version the program does not know");
    const int page = PageSize(head);
    if (file.size() < qint64(page) * (CatalogPage + 1) || file.size() % page != 0)
        return QStringLiteral("is cut short or has pages of the wrong size");
    if (!file.seek(qint64(page) * CatalogPage) || file.read(1) != QByteArray(1, TableDefinitionPage))
        return QStringLiteral("has no list of tables where Access keeps it");
    return {};
}

// One open file of the library; closed when it goes.
class MdbFile {
public:
    explicit MdbFile(const QString& path) : path_(path) {
        if (const QString fault = LayoutFault(path); !fault.isEmpty())
            RaiseWrongFormat(path, fault);
        mdb_ = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!mdb_)
            RaiseWrongFormat(path, QStringLiteral("cannot be read as an Access database"));
        mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
        mdb_set_shortdate_fmt(mdb_, "%Y-%m-%d");
    }
    ~MdbFile() { mdb_close(mdb_); }
    MdbFile(const MdbFile&) = delete;
    MdbFile& operator=(const MdbFile&) = delete;

    MdbHandle* handle() const { return mdb_; }
    const QString& path() const { return path_; }

    QStringList tableNames() const {
        GPtrArray* catalog = mdb_read_catalog(mdb_, MDB_TABLE);
        if (!catalog)
            RaiseWrongFormat(path_, QStringLiteral("has a list of tables that cannot be read"));
        QStringList names;
        for (guint i = 0; i < catalog->len; ++i) {
            const auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
            if (entry->object_type == MDB_TABLE)
                names << QString::fromUtf8(entry->object_name);
        }
        return names;
    }

private:
    QString path_;
    MdbHandle* mdb_ = nullptr;
};

FieldType TypeOf(int mdbType) {
    switch (mdbType) {
    case MDB_BOOL:
        return FieldType::Boolean;
    case MDB_BYTE:
        return FieldType::Byte;
    case MDB_INT:
        return FieldType::Integer;
    case MDB_LONGINT:
        return FieldType::Long;
    case MDB_MONEY:
        return FieldType::Currency;
    case MDB_FLOAT:
        return FieldType::Single;
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return FieldType::Double;
    case MDB_DATETIME:
        return FieldType::Date;
    case MDB_TEXT:
    case MDB_REPID:
        return FieldType::Text;
    case MDB_MEMO:
        return FieldType::Memo;
    default:
        return FieldType::Binary;
    }
}

double NumberOf(QString text) {
    // The library writes numbers in the C locale, but a decimal comma is read as well.
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text.toDouble();
}

// The library writes an amount of money exactly, to four decimals: read as such, it is the amount stored,
// the largest too, which a double would round past the range of money. Nothing past that range.
std::optional<platform::Currency> ExactMoney(QString text) {
    if (!text.contains(QLatin1Char('.')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto number = platform::detail::parseLocaleNumber(text, QLocale::c());
    const auto units = number ? platform::detail::currencyUnitsInRange(*number) : std::nullopt;
    return units ? std::optional(platform::Currency::fromUnits(*units)) : std::nullopt;
}

// An amount of money; one past the range of money (never written by the old engine, but a damaged or
// hand-made file may hold it) reads as the number it is, for the import to judge with the rest of its row.
Value MoneyOf(const QString& text, double d) {
    if (const auto money = ExactMoney(text))
        return Value(*money);
    if (const auto money = platform::Currency::fromDoubleInRange(d))
        return Value(*money);
    return Value(d);
}

// The value of one bound field as the library wrote it; an empty field is Null.
Value ValueOf(const char* bound, int length, FieldType type) {
    if (length <= 0 && type != FieldType::Boolean)
        return Value();
    const QString text = QString::fromUtf8(bound, length);
    switch (type) {
    case FieldType::Boolean:
        return Value(!(text.isEmpty() || text == QLatin1String("0") ||
                       text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0));
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return Value(text.toInt());
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double: {
        // A number that is none (NaN, infinity) is Null, as every other source reads it.
        const double d = NumberOf(text);
        if (!platform::IsNumber(d))
            return Value();
        return type == FieldType::Currency ? MoneyOf(text, d) : Value(d);
    }
    case FieldType::Date: {
        const QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? Value(d) : Value();
    }
    case FieldType::Binary:
        return Value();
    default:
        return Value(text);
    }
}

// A table definition with its columns bound to buffers.
class BoundTable {
public:
    BoundTable(const MdbFile& file, const QString& name) {
        QByteArray utf8 = name.toUtf8();
        table_ = mdb_read_table_by_name(file.handle(), utf8.data(), MDB_TABLE);
        if (!table_)
            RaiseNoTable(name);
        if (!mdb_read_columns(table_) || table_->num_cols != table_->columns->len) {
            mdb_free_tabledef(table_);
            RaiseWrongFormat(file.path(), QStringLiteral("has a table whose fields cannot be read"));
        }
        mdb_rewind_table(table_);
        const size_t bindSize = file.handle()->bind_size;
        buffers_.resize(table_->num_cols);
        lengths_.resize(table_->num_cols);
        for (unsigned i = 0; i < table_->num_cols; ++i) {
            buffers_[i].resize(bindSize + 1);
            mdb_bind_column(table_, int(i) + 1, buffers_[i].data(), &lengths_[i]);
        }
    }
    ~BoundTable() { mdb_free_tabledef(table_); }
    BoundTable(const BoundTable&) = delete;
    BoundTable& operator=(const BoundTable&) = delete;

    std::vector<FieldDef> fields() const {
        std::vector<FieldDef> out;
        for (unsigned i = 0; i < table_->num_cols; ++i) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table_->columns, i));
            const FieldType type = TypeOf(col->col_type);
            out.push_back(
                {QString::fromUtf8(col->name), int(i), type, type == FieldType::Text ? col->col_size : 0});
        }
        return out;
    }

    bool fetch() { return mdb_fetch_row(table_); }

    Row row(const std::vector<FieldDef>& fields) const {
        Row r;
        for (size_t i = 0; i < fields.size(); ++i) {
            const int length = std::min<int>(lengths_[i], int(buffers_[i].size()) - 1);
            r.push_back(ValueOf(buffers_[i].data(), length, fields[i].type));
        }
        return r;
    }

private:
    MdbTableDef* table_ = nullptr;
    std::vector<std::vector<char>> buffers_;
    std::vector<int> lengths_;
};

class JetDatabase : public Database {
public:
    explicit JetDatabase(QString path) : path_(std::move(path)) {}

    QStringList TableNames() override { return MdbFile(path_).tableNames(); }

    TableData ReadTable(const QString& name) override {
        const MdbFile file(path_);
        if (name.isEmpty() || !file.tableNames().contains(name, Qt::CaseInsensitive))
            RaiseNoTable(name);
        BoundTable table(file, name);
        TableData t;
        t.fields = table.fields();
        while (table.fetch())
            t.rows.push_back(table.row(t.fields));
        return t;
    }

private:
    QString path_;
};

} // namespace

bool IsJetHeader(const QByteArray& head) {
    if (head.size() < 32 || head.at(0) != 0)
        return false;
    const QByteArray signature = head.mid(4, 16);
    return signature == QByteArrayLiteral("Standard Jet DB\0") ||
           signature == QByteArrayLiteral("Standard ACE DB\0");
}

// The library trusts more of the file than its layout check can cover (page maps, catalog rows): this
// runs in the reader program only, where a fault of the library refuses the file.
std::unique_ptr<Database> OpenJetHere(const QString& path) {
    const MdbFile check(path); // refuses a file the library must not see
    return std::make_unique<JetDatabase>(path);
}

} // namespace sources::detail
