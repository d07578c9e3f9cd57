// Feeds arbitrary bytes to every list reader of the conversion library. A reader must end without a
// crash, a leak or a hang, and every record it gives must fit XAData.mdb: text fields of at most 255
// characters (the transaction memo excepted), and an empty column is left out (Null).
#include "xamdb/ListReader.h"
#include "xamdb/TLException.h"
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace xamdb;

void CheckRecord(const Record& record) {
    for (const auto& [field, value] : record) {
        if (field.isEmpty() || value.isEmpty())
            std::abort();
        if (value.size() > kFieldSize && field != QLatin1String("MemoFld"))
            std::abort();
    }
}

template <typename Read> void Run(const std::string& bytes, Read read) {
    std::istringstream in(bytes);
    LineSource lines(in, QStringLiteral("Failed to read the export file."));
    try {
        read(lines, Sink(CheckRecord));
    } catch (const CTLException&) {
        // NUL bytes: the file is refused, which is the expected answer.
    }
}

} // namespace

// A long run allocates strings of every size; a smaller quarantine of freed memory keeps it well inside
// the memory limit without hiding reuse of freed memory within an input.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=32";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const Layout* layout :
         {&layouts::Accounts(), &layouts::Vendors(), &layouts::Employees(), &layouts::OtherNames(),
          &layouts::InventoryItems(), &layouts::Terms(), &layouts::ShortList(), &layouts::Customers()})
        Run(bytes, [layout](LineSource& l, const Sink& s) { ReadPlainList(l, *layout, s); });
    Run(bytes, ReadTransactions);
    Run(bytes, ReadGroupItems);
    return 0;
}
