#pragma once
// A small writer of Access (Jet 4) database files for the tests, after the file layout that mdbtools
// documents: a header page, the catalog table MSysObjects, and each table as a definition page, a data
// page and its page-usage map. No indexes; memos kept inside their row; long binary fields always Null;
// enough rows to fit one page per table.
#include "platform/runtime/Value.h"
#include <QByteArray>
#include <QString>
#include <vector>

namespace sourcestest {

class JetWriter {
public:
    enum class Type : unsigned char {
        Integer = 0x03,
        Long = 0x04,
        Currency = 0x05,
        Double = 0x07,
        Date = 0x08,
        Text = 0x0A,
        LongBinary = 0x0B,
        Memo = 0x0C
    };
    struct Column {
        QString name;
        Type type;
    };
    using Row = std::vector<platform::Value>;

    void addTable(const QString& name, std::vector<Column> columns, std::vector<Row> rows);
    QByteArray write() const;

private:
    struct Table {
        QString name;
        std::vector<Column> columns;
        std::vector<Row> rows;
    };
    std::vector<Table> tables_;
};

} // namespace sourcestest
