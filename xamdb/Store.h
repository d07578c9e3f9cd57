#pragma once
// The store: XAData.mdb for the length of one conversion. It fills a new file beside XAData.mdb and
// puts it in XAData.mdb's place only when every list was read, so a failed conversion leaves the
// earlier XAData.mdb as it was.
#include "platform/db/Db.h"
#include "xamdb/ListReader.h"
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace xamdb {

// The list-file slots of the application object, in this order.
enum ListSlot { EMP, VEND, INVITEM, ACCNT, CLASS, OTHERNAME, TERMS, SHIPMETH, INVMEMO, TRNS, VTYPE, CUST };
constexpr int kSlotCount = CUST + 1;
using ListSlots = std::array<QString, kSlotCount>;

// One table of XAData.mdb: its recordset class, its name and its fields in table order ("*" after a
// name marks a memo field).
struct TableSchema {
    const char* recordsetClass;
    const char* table;
    const char* fields;
};
// The 13 tables, in the order they are created.
const std::array<TableSchema, 13>& StoreSchema();

constexpr const char* kStoreFile = "XAData.mdb";

class CStore {
public:
    CStore() = default;
    ~CStore(); // closes the database; a file that was never committed is removed
    CStore(const CStore&) = delete;
    CStore& operator=(const CStore&) = delete;

    // Creates the new file beside XAData.mdb with its 13 tables; does nothing when a database is
    // already attached.
    void CreateDatabase();
    // Runs the importers of the filled slots, in their fixed order.
    void ImportAll(const ListSlots& files);
    void Close();
    // Puts the filled, closed file in XAData.mdb's place.
    void Commit();

    void ImportAccounts(const QString& FileName);
    void ImportVendors(const QString& FileName);
    void ImportEmployees(const QString& FileName);
    void ImportClasses(const QString& FileName);
    void ImportInventoryItems(const QString& FileName);
    void ImportGroupItems(const QString& FileName);
    void ImportTransactions(const QString& FileName);
    void ImportTerms(const QString& FileName);
    void ImportShipMethods(const QString& FileName);
    void ImportInvoiceMemos(const QString& FileName);
    void ImportVendorTypes(const QString& FileName);
    void ImportOtherNames(const QString& FileName);
    void ImportCustomers(const QString& FileName);

    std::unique_ptr<db::Database> m_pDatabase;

    using Reader = std::function<void(LineSource&, const Sink&)>;

private:
    // Reads one list file into `table`; `list` names the list in the messages.
    void Import(const char* table, const char* list, const Reader& read, const QString& fileName);

    QString newPath_; // the file being filled; empty once committed
};

// Creates the 13 tables in the store's database.
void CreateStoreTables(CStore& store);

} // namespace xamdb
