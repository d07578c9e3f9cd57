/*
 * Holds the column tables by which ScanLine turns a tab-separated line into a record of named
 * fields. Tables are written as compact entries, which Make expands into a Layout indexed by
 * column number; MakeKeyed and TransactionLayout build on it for the lists read by keyword. Each
 * accessor builds its layout on the first call and returns the same constant object from then on.
 * Column 0 holds the record keyword, so the tables begin at 1. The highest mapped column also
 * decides which lines count, because a line without the tab that ends it yields no record.
 */
#include "xamdb/ListReader.h"
#include <algorithm>
#include <initializer_list>

namespace xamdb::layouts {

namespace {

// One entry of a list's column table: `count` > 1 names a run of columns filling `field`1, `field`2, ...
struct Entry {
    int column;
    const char* field;
    Cleaning cleaning = Cleaning::AsRead;
    // With {5, "Addr", Q, 5}, columns 5 to 9 fill Addr1 to Addr5. The entry after a run must start
    // beyond it, here at 10 or later, or it replaces part of the run.
    int count = 1;
};

constexpr Cleaning Q = Cleaning::Quotes;
// Both cleanings remove the character wherever it stands, not just at the ends: "1,234.50" in
// quotes is stored as 1234.50.
constexpr Cleaning QC = Cleaning::QuotesCommas;

Layout Make(const std::vector<Entry>& entries, qsizetype rawLimit = kFieldSize) {
    Layout layout;
    // The raw cut comes before cleaning, so removed characters still use up room: a 300-character
    // value that starts with a quote is cut to 255 and stored with 254.
    layout.rawLimit = rawLimit;
    for (const Entry& e : entries) {
        for (int i = 0; i < e.count; ++i) {
            const int column = e.column + i;
            // Growing keeps the columns already set and leaves the gaps with an empty field name,
            // which ScanLine skips. Entries may therefore come in any order.
            if (column >= int(layout.columns.size()))
                layout.columns.resize(size_t(column) + 1);
            QString name = QLatin1String(e.field);
            // Only a run gets number suffixes, counted from 1; a single column keeps its bare
            // name.
            if (e.count > 1)
                name += QString::number(i + 1);
            layout.columns[size_t(column)] = {name, e.cleaning, kFieldSize};
            // Columns count from 0, so a last column of 11 needs twelve tabs in the line. Mapping
            // a further column at the end makes shorter lines drop out entirely, not just lose
            // that field.
            layout.last = std::max(layout.last, column);
        }
    }
    return layout;
}

// The lists read by keyword keep a column as long as its line, cut to the field's size; the memo keeps all.
Layout MakeKeyed(const std::vector<Entry>& entries) {
    // A raw limit of 0 lets cleaning see the whole text, and the field limit is applied
    // afterwards: 255 characters inside quotes are kept in full.
    Layout layout = Make(entries, 0);
    // The match is on the exact field name, so InvMemo still ends at 255 characters. A limit of 0
    // makes CutAt return the full length.
    for (Column& column : layout.columns)
        if (column.field == QLatin1String("MemoFld"))
            column.limit = 0;
    return layout;
}

// A transaction's "TRNS" and "SPL" rows share columns 1 to 10.
Layout TransactionLayout(std::initializer_list<Entry> rest) {
    // The text of column 1 is ignored: ReadTransactions supplies the number, raising it at each
    // "TRNS" line and reusing it for the "SPL" lines that follow, which ties them together.
    std::vector<Entry> entries = {{1, "TrnsID", Cleaning::Counter},
                                  {2, "TrnsType"},
                                  {3, "TrnsDate"},
                                  {4, "Accnt", Q},
                                  {5, "TrnsName", Q},
                                  {6, "TrnsClass"},
                                  {7, "Amount", QC},
                                  {8, "DocNum"},
                                  {9, "MemoFld", Q},
                                  {10, "IsClear"}};
    // The added entries start at column 11; one numbered 1 to 10 would overwrite a shared column.
    entries.insert(entries.end(), rest);
    return MakeKeyed(entries);
}

} // namespace

const Layout& Accounts() {
    static const Layout l = Make({{1, "Name", Q},
                                  {2, "RefNum"},
                                  {4, "AccntType"},
                                  {5, "OBAmount", QC},
                                  {6, "Descript"},
                                  {7, "AccntNum"},
                                  {9, "BankNum"},
                                  {11, "Hidden"}});
    return l;
}

// The custom fields run from column 26 to 40, directly before Hidden at 41.
const Layout& Vendors() {
    static const Layout l = Make({{1, "VendName", Q},
                                  {2, "RefNum"},
                                  {4, "PrintAs", Q},
                                  {5, "Addr", Q, 5},
                                  {10, "VType"},
                                  {13, "Phone1"},
                                  {14, "Phone2"},
                                  {15, "FaxNum"},
                                  {16, "IsNote"},
                                  {17, "TaxID"},
                                  {18, "CrLimit", QC},
                                  {19, "Terms"},
                                  {20, "NotePad"},
                                  {21, "Salutation"},
                                  {22, "CompanyName", Q},
                                  {23, "FirstName"},
                                  {24, "MidInitial"},
                                  {25, "LastName"},
                                  {26, "CustFld", Cleaning::AsRead, 15},
                                  {41, "Hidden"}});
    return l;
}

const Layout& Employees() {
    static const Layout l = Make({{1, "EmpName", Q},
                                  {2, "RefNum"},
                                  {4, "Initials"},
                                  {5, "Addr", Q, 5},
                                  {10, "SSNo"},
                                  {11, "Phone1"},
                                  {12, "Phone2"},
                                  {13, "IsNote"},
                                  {14, "NotePad"},
                                  {15, "FirstName"},
                                  {16, "MidInitial"},
                                  {17, "LastName"},
                                  {18, "Salutation"},
                                  {19, "CustFld", Cleaning::AsRead, 15},
                                  {34, "Hidden"}});
    return l;
}

const Layout& OtherNames() {
    static const Layout l = Make({{1, "OtherName", Q},
                                  {2, "RefNum"},
                                  {4, "Addr", Q, 5},
                                  {9, "Phone1"},
                                  {10, "Phone2"},
                                  {11, "FaxNum"},
                                  {12, "IsNote"},
                                  {14, "NotePad"},
                                  {15, "Salutation"},
                                  {16, "CompanyName", Q},
                                  {17, "FirstName"},
                                  {18, "MidInitial"},
                                  {19, "LastName"},
                                  {20, "Hidden"}});
    return l;
}

// QntyOnHand is stored as read, so commas in it stay, unlike in the cost and price columns.
const Layout& InventoryItems() {
    static const Layout l = Make({{1, "ItemName", Q},
                                  {2, "RefNum"},
                                  {4, "InvItemType"},
                                  {5, "InvDesc", Q},
                                  {6, "PurchaseDesc", Q},
                                  {7, "Accnt", Q},
                                  {8, "AssetAccnt", Q},
                                  {9, "CogsAccnt", Q},
                                  {10, "QntyOnHand"},
                                  {11, "QntyOnHandCost", QC},
                                  {12, "Price", QC},
                                  {13, "Cost", QC},
                                  {14, "Taxable"},
                                  {15, "PayMeth"},
                                  {16, "TaxVend", Q},
                                  {17, "TaxDist"},
                                  {18, "PrefVend", Q},
                                  {19, "ReorderPoint"},
                                  {21, "CustFld", Cleaning::AsRead, 5},
                                  {28, "Hidden"}});
    return l;
}

const Layout& Terms() {
    static const Layout l = Make({{1, "TermName", Q},
                                  {2, "RefNum"},
                                  {4, "DueDays"},
                                  {5, "MinDays"},
                                  {6, "DiscPer"},
                                  {7, "DiscDays"},
                                  {8, "TermsType", Q},
                                  {9, "Hidden"}});
    return l;
}

// Several lists share this table, so a change here reaches all of them.
const Layout& ShortList() {
    static const Layout l = Make({{1, "Name", Q}, {2, "RefNum"}, {4, "Hidden"}});
    return l;
}

const Layout& Customers() {
    static const Layout l = Make({{1, "CustName", Q},     {2, "RefNum"},
                                  {4, "CustBAddr", Q, 5}, {9, "CustSAddr", Q, 5},
                                  {14, "CustPhone1"},     {15, "CustPhone2"},
                                  {16, "CustFaxNum"},     {17, "CustIsNote"},
                                  {20, "CustType"},       {21, "CustTerms"},
                                  {22, "CustIsTaxable"},  {23, "CustCrLimit", QC},
                                  {24, "CustResaleNum"},  {25, "CustRep", Q},
                                  {26, "CustTaxItem"},    {27, "CustNotePad"},
                                  {28, "CustSalutation"}, {29, "CustCoName", Q},
                                  {30, "CustFirstName"},  {31, "CustMidInit"},
                                  {32, "CustLastName"},   {33, "CustFld", Cleaning::AsRead, 15},
                                  {54, "Hidden"}});
    return l;
}

// SAddr5 at column 32 ends the record. A "TRNS" line that stops earlier stores nothing, yet it has
// already used up a transaction number.
const Layout& TransactionRow() {
    static const Layout l = TransactionLayout({{11, "ToPrint"},
                                               {12, "NameIsTaxable"},
                                               {13, "Addr", Q, 5},
                                               {18, "DueDate"},
                                               {19, "Terms"},
                                               {20, "Paid"},
                                               {21, "PayMeth"},
                                               {22, "ShipVia"},
                                               {23, "ShipDate"},
                                               {24, "Rep", Q},
                                               {25, "PONum"},
                                               {26, "InvTitle", Q},
                                               {27, "InvMemo", Q},
                                               {28, "SAddr", Q, 5}});
    return l;
}

// From column 11 on, the meaning differs from a "TRNS" row: PayMeth is column 14 here and 21
// there.
const Layout& SplitRow() {
    static const Layout l = TransactionLayout({{11, "Qnty"},
                                               {12, "Price", QC},
                                               {13, "InvItem", Q},
                                               {14, "PayMeth"},
                                               {15, "Taxable"},
                                               {16, "ReimbExp"},
                                               {17, "ServiceDate"}});
    return l;
}

// ReadGroupItems puts Identifier into the record before the scan, so it has no column here.
// GrpCustFld5 at column 13 completes the entry.
const Layout& GroupEntry() {
    static const Layout l = MakeKeyed({{1, "ItemName", Q},
                                       {2, "RefNum"},
                                       {4, "ItemType"},
                                       {5, "GrpDesc", Q},
                                       {6, "ToPrint"},
                                       {8, "ItemQnty"},
                                       {9, "GrpCustFld", Cleaning::AsRead, 5}});
    return l;
}

} // namespace xamdb::layouts
