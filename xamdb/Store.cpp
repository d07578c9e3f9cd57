/*
 * Builds a new database file from exported list files and swaps it into place at the end. The
 * order is CreateDatabase, ImportAll, then Commit; a store destroyed before Commit removes its
 * unfinished file. Each importer pairs a table with a reader, and Import passes the reader a sink
 * that turns every record into one row. Failures travel as exceptions, and newPath_ records
 * whether there is still an unfinished file to clean up.
 */
#include "xamdb/Store.h"
#include "platform/runtime/Error.h"
#include "xamdb/TLException.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cassert>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace xamdb {

namespace {

// The file a conversion fills before it becomes XAData.mdb.
QString NewStorePath() {
    // Lying in the same folder as the final file keeps the later rename within one file system,
    // where it replaces the target in one step.
    return QDir::current().absoluteFilePath(QLatin1String(kStoreFile) + ".new");
}

[[noreturn]] void RaiseFileError(const QString& what, const QString& path) {
    throw platform::Error(platform::err::PathFileAccess,
                          QStringLiteral("Path/File access error: cannot %1 '%2'.").arg(what, path));
}

// The side files go too, since SQLite could otherwise apply a journal left from an earlier run to
// the new database.
void RemoveStale(const QString& path) {
    for (const QString& name : {path, path + "-journal", path + "-wal", path + "-shm"})
        if (QFileInfo::exists(name) && !QFile::remove(name))
            RaiseFileError(QStringLiteral("delete"), name);
}

// Flushes a file or folder to the disk, so a rename that follows cannot leave an empty file behind.
void Flush(const QString& path) {
    // Read-only access is enough for fsync and is the only way to open a folder.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        RaiseFileError(QStringLiteral("open"), path);
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        RaiseFileError(QStringLiteral("write"), path);
}

// "MemoFld*" becomes the memo field MemoFld with size 0; a name without the star becomes a text
// field of kFieldSize.
db::FieldDef FieldOf(QString name) {
    db::FieldDef field;
    if (name.endsWith(QLatin1Char('*'))) {
        name.chop(1);
        field.type = db::FieldType::Memo;
        field.size = 0;
    } else {
        field.type = db::FieldType::Text;
        field.size = int(kFieldSize);
    }
    field.name = name;
    return field;
}

} // namespace

// The database is let go before its file is deleted. RemoveStale can throw, and an exception must
// not leave a destructor, hence the wrapper.
CStore::~CStore() {
    m_pDatabase.reset();
    if (!newPath_.isEmpty())
        platform::TrySilently([this] { RemoveStale(newPath_); });
}

void CStore::CreateDatabase() {
    if (m_pDatabase)
        return;
    // Set before anything is created, so the destructor also cleans up when creating the database
    // or its tables fails.
    newPath_ = NewStorePath();
    RemoveStale(newPath_);
    m_pDatabase = db::DBEngine::CreateDatabase(newPath_);
    CreateStoreTables(*this);
}

void CreateStoreTables(CStore& store) {
    if (!store.m_pDatabase)
        throw CTLException(QStringLiteral("Store has not been allocated in CreateStoreTables()"));
    for (const TableSchema& table : StoreSchema()) {
        std::vector<db::FieldDef> fields;
        for (const QString& name : QString::fromLatin1(table.fields).split(QLatin1Char(',')))
            fields.push_back(FieldOf(name));
        store.m_pDatabase->CreateTable(QLatin1String(table.table), fields);
    }
}

// Needs the database from CreateDatabase. INVITEM stands in the order twice because the same file
// is read once for the items and once for the group items.
void CStore::ImportAll(const ListSlots& files) {
    const std::pair<ListSlot, void (CStore::*)(const QString&)> order[] = {
        {ACCNT, &CStore::ImportAccounts},         {VEND, &CStore::ImportVendors},
        {EMP, &CStore::ImportEmployees},          {CLASS, &CStore::ImportClasses},
        {INVITEM, &CStore::ImportInventoryItems}, {INVITEM, &CStore::ImportGroupItems},
        {TRNS, &CStore::ImportTransactions},      {TERMS, &CStore::ImportTerms},
        {SHIPMETH, &CStore::ImportShipMethods},   {INVMEMO, &CStore::ImportInvoiceMemos},
        {VTYPE, &CStore::ImportVendorTypes},      {OTHERNAME, &CStore::ImportOtherNames},
        {CUST, &CStore::ImportCustomers}};
    // One transaction: the new file only counts once it is renamed into place, so its rows need not
    // wait for the disk one by one.
    db::Transaction transaction(*m_pDatabase);
    // An importer that throws leaves the loop before the transaction is committed, and the
    // remaining lists are not read.
    for (const auto& [slot, importer] : order)
        if (!files[size_t(slot)].isEmpty())
            (this->*importer)(files[size_t(slot)]);
    transaction.Commit();
}

void CStore::Close() {
    if (m_pDatabase)
        m_pDatabase->Close();
}

// The order matters: the database is closed and released, the file's data reaches the disk, and
// only then does the rename replace the old store. The target is worked out from the current
// folder at this moment, so that folder must be the same as in CreateDatabase.
void CStore::Commit() {
    assert(!newPath_.isEmpty());
    Close();
    m_pDatabase.reset();
    const QString target = QDir::current().absoluteFilePath(QLatin1String(kStoreFile));
    Flush(newPath_);
    if (std::rename(QFile::encodeName(newPath_).constData(), QFile::encodeName(target).constData()) != 0)
        RaiseFileError(QStringLiteral("replace"), target);
    // Cleared as soon as the rename has succeeded, so a failure in the next step does not send the
    // destructor after a name that is gone.
    newPath_.clear();
    // Flushing the folder makes the rename itself last through a power loss.
    Flush(QDir::currentPath());
}

void CStore::Import(const char* table, const char* list, const Reader& read, const QString& fileName) {
    auto recordset = m_pDatabase->OpenRecordset(QLatin1String(table));
    std::ifstream in;
    // On Linux a folder can be opened as a stream and fails only on reading, so it is kept closed
    // here and reported as a failure to open.
    if (!QFileInfo(fileName).isDir())
        in.open(QFile::encodeName(fileName).toStdString(), std::ios::binary);
    if (!in.is_open())
        throw CTLException(QStringLiteral("Failed to open the %1 export file.").arg(QLatin1String(list)));
    LineSource lines(in, QStringLiteral("Failed to read the %1 export file.").arg(QLatin1String(list)));
    // The reader calls this once per record. Values are set by field name, so a record's names
    // must exist in the table, and fields it does not name are not set here.
    read(lines, [&recordset](const Record& record) {
        recordset->AddNew();
        for (const auto& [field, value] : record)
            recordset->SetField(field, platform::Value(value));
        recordset->Update();
    });
    recordset->Close();
}

namespace {
// Wraps a layout function as a Reader; the layout is fetched when the reader runs, not when it is
// made.
CStore::Reader Plain(const Layout& (*layout)()) {
    return [layout](LineSource& lines, const Sink& sink) { ReadPlainList(lines, layout(), sink); };
}
} // namespace

void CStore::ImportAccounts(const QString& FileName) {
    Import("XA_ACCNT", "Account", Plain(layouts::Accounts), FileName);
}
void CStore::ImportVendors(const QString& FileName) {
    Import("XA_VEND", "Vendor", Plain(layouts::Vendors), FileName);
}
void CStore::ImportEmployees(const QString& FileName) {
    Import("XA_EMP", "Employee", Plain(layouts::Employees), FileName);
}
// Classes, ship methods, invoice memos and vendor types share the ShortList layout, as their
// tables have the same three fields.
void CStore::ImportClasses(const QString& FileName) {
    Import("XA_CLASS", "Class", Plain(layouts::ShortList), FileName);
}
void CStore::ImportInventoryItems(const QString& FileName) {
    Import("XA_INVITEM", "Inventory", Plain(layouts::InventoryItems), FileName);
}
// Group items and transactions have readers of their own, which match the Reader signature and
// need no layout.
void CStore::ImportGroupItems(const QString& FileName) {
    Import("XA_GRPITEM", "Group Item", ReadGroupItems, FileName);
}
void CStore::ImportTransactions(const QString& FileName) {
    Import("XA_TRNS", "Transaction", ReadTransactions, FileName);
}
void CStore::ImportTerms(const QString& FileName) {
    Import("XA_TERMS", "Terms", Plain(layouts::Terms), FileName);
}
void CStore::ImportShipMethods(const QString& FileName) {
    Import("XA_SHIP", "Ship Method", Plain(layouts::ShortList), FileName);
}
void CStore::ImportInvoiceMemos(const QString& FileName) {
    Import("XA_INVMEMO", "Invoice Memo", Plain(layouts::ShortList), FileName);
}
void CStore::ImportVendorTypes(const QString& FileName) {
    Import("XA_VTYPE", "Vendor Types", Plain(layouts::ShortList), FileName);
}
void CStore::ImportOtherNames(const QString& FileName) {
    Import("XA_OTHERNAME", "Other Names", Plain(layouts::OtherNames), FileName);
}
void CStore::ImportCustomers(const QString& FileName) {
    Import("XA_CUST", "Customer", Plain(layouts::Customers), FileName);
}

} // namespace xamdb
