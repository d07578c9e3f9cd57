// Excel workbooks (.xls, BIFF) through FreeXL; each worksheet is a table. The library is handed only
// files that carry the compound-document signature of such workbooks.
#include "platform/runtime/Finite.h"
#include "platform/sources/Apart.h"
#include "platform/sources/CompoundFile.h"
#include "platform/sources/Readers.h"
#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace sources::detail {

namespace {

// More cells than any list of clients or debts; a larger sheet is refused before it is read.
constexpr uint64_t MaxCells = 4'000'000;

QString HeaderFault(const QString& path) {
    const MappedFile mapped(path);
    const QByteArray& file = mapped.bytes();
    if (file.startsWith("PK"))
        return QStringLiteral("is a newer Excel workbook (.xlsx); save it as an Excel 97-2003 workbook");
    if (!HasCompoundSignature(file))
        return QStringLiteral("is not an Excel workbook");
    return CompoundFileFault(file);
}

Value ValueOf(const FreeXL_CellValue& cell) {
    const auto text = [&] { return QString::fromUtf8(cell.value.text_value); };
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return Value(cell.value.int_value);
    case FREEXL_CELL_DOUBLE: // an infinity or a NaN is no number: Null, as from every other source
        return platform::IsNumber(cell.value.double_value) ? Value(cell.value.double_value) : Value();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return text().isEmpty() ? Value() : Value(text());
    case FREEXL_CELL_DATE:
        return Value(QDate::fromString(text(), Qt::ISODate));
    case FREEXL_CELL_DATETIME:
        return Value(QDateTime::fromString(text(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME:
        return Value(QDateTime(QDate(1899, 12, 30), QTime::fromString(text(), QStringLiteral("HH:mm:ss"))));
    default:
        return Value();
    }
}

// One open workbook; closed when it goes.
class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path) {
        if (const QString fault = HeaderFault(path); !fault.isEmpty())
            RaiseWrongFormat(path, fault);
        if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK) {
            freexl_close(handle_);
            RaiseWrongFormat(path, QStringLiteral("cannot be read as an Excel workbook"));
        }
    }
    ~Workbook() { freexl_close(handle_); }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    QStringList sheets() const {
        unsigned count = 0;
        check(freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count));
        QStringList names;
        for (unsigned i = 0; i < count && i < 0xFFFF; ++i) {
            const char* name = nullptr;
            check(freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name));
            names << QString::fromUtf8(name);
        }
        return names;
    }

    TableData sheet(int index) const {
        check(freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)));
        unsigned rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(handle_, &rows, &columns));
        if (uint64_t(rows) * columns > MaxCells)
            RaiseWrongFormat(path_, QStringLiteral("has a worksheet larger than any the program imports"));
        std::vector<Row> cells;
        for (unsigned r = 0; r < rows; ++r) {
            Row row(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                check(freexl_get_cell_value(handle_, r, c, &cell));
                row[c] = ValueOf(cell);
            }
            cells.push_back(std::move(row));
        }
        return TableOfCells(std::move(cells));
    }

private:
    void check(int rc) const {
        if (rc != FREEXL_OK)
            RaiseWrongFormat(path_, QStringLiteral("has a worksheet that cannot be read"));
    }

    QString path_;
    const void* handle_ = nullptr;
};

class ExcelDatabase : public Database {
public:
    explicit ExcelDatabase(QString path) : path_(std::move(path)) {}

    QStringList TableNames() override { return Workbook(path_).sheets(); }

    // A worksheet by its name, also as the old driver named it, with "$" after it.
    TableData ReadTable(const QString& name) override {
        const Workbook book(path_);
        const QStringList sheets = book.sheets();
        for (const QString& candidate : {name, name.endsWith('$') ? name.chopped(1) : name})
            for (qsizetype i = 0; i < sheets.size(); ++i)
                if (sheets[i].compare(candidate, Qt::CaseInsensitive) == 0)
                    return book.sheet(int(i));
        RaiseNoTable(name);
    }

private:
    QString path_;
};

} // namespace

// The library parses the whole workbook when it opens it and has faults on some damaged files: it runs
// in the reader program only, where a fault refuses the file.
std::unique_ptr<Database> OpenExcel(const QString& path) {
    CheckFile(path);
    return OpenApart(Kind::Excel, path);
}

std::unique_ptr<Database> OpenExcelHere(const QString& path) {
    if (const QString fault = HeaderFault(path); !fault.isEmpty())
        RaiseWrongFormat(path, fault);
    return std::make_unique<ExcelDatabase>(path);
}

} // namespace sources::detail
