#pragma once
// Reading the exporter's tab-separated list files. A file is read line by line, lines of any length;
// each line is cut at its tabs into columns (column 0 holds the record keyword) and a list's layout
// says which column fills which field. Records go to a sink, so the reading can be checked without a
// database.
#include <QString>
#include <QStringView>
#include <functional>
#include <istream>
#include <utility>
#include <vector>

namespace xamdb {

enum class Cleaning {
    AsRead,
    Quotes,       // StripQuotes
    QuotesCommas, // StripQuotes, then StripCommas (amounts and prices)
    Counter,      // the running transaction number instead of the column's text
};

// Longest value a text field of XAData.mdb takes.
constexpr qsizetype kFieldSize = 255;

struct Column {
    QString field; // empty: the column is not stored
    Cleaning cleaning = Cleaning::AsRead;
    qsizetype limit = kFieldSize; // 0: a memo field, kept whole
};

// Which field each column fills. The tab that ends column `last` completes the record.
struct Layout {
    std::vector<Column> columns; // indexed by column number
    int last = 0;
    // The plain lists cut every raw column value to this many characters before cleaning; the lists
    // read by keyword take a value as long as its line (0).
    qsizetype rawLimit = kFieldSize;
};

// Fields of one record, by name; a field not named stays Null.
using Record = std::vector<std::pair<QString, QString>>;
using Sink = std::function<void(const Record&)>;

struct Line {
    QString text;      // without the line feed, and without a carriage return before it
    bool ended = true; // false for a last line that has no line feed
};

// The lines of a list file. Text is UTF-8 where a line is valid UTF-8 and cp1252 otherwise; a file
// holding NUL bytes (UTF-16, binary) or failing to read raises CTLException(`failure`).
class LineSource {
public:
    LineSource(std::istream& in, QString failure) : in_(in), failure_(std::move(failure)) {}
    bool Next(Line& line); // false at the end of the file

private:
    std::istream& in_;
    QString failure_;
    std::string raw_;
};

void StripQuotes(QString& text);
void StripCommas(QString& text);

// The line's text up to its first tab.
QStringView Keyword(const QString& text);

// The plain rules: one header line ("!") is passed over at a time, every other line whose columns
// reach the tab after `layout.last` becomes a record, whatever its keyword.
void ReadPlainList(LineSource& lines, const Layout& layout, const Sink& sink);
// "TRNS", "SPL" and "ENDTRNS" lines, tied together by a running number in TrnsID.
void ReadTransactions(LineSource& lines, const Sink& sink);
// "INVITEM" and "ENDGRP" lines after the file's third header line.
void ReadGroupItems(LineSource& lines, const Sink& sink);

// The layouts of the lists.
namespace layouts {
const Layout& Accounts();
const Layout& Vendors();
const Layout& Employees();
const Layout& OtherNames();
const Layout& InventoryItems();
const Layout& Terms();
const Layout& ShortList(); // classes, ship methods, invoice memos, vendor types
const Layout& Customers();
const Layout& TransactionRow();
const Layout& SplitRow();
const Layout& GroupEntry();
} // namespace layouts

} // namespace xamdb
