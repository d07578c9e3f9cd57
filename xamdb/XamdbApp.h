#pragma once
// The library's application object: the list-file slots the export script fills and the store of the
// conversion under way. One instance lives as long as the library is loaded.
#include "xamdb/Store.h"
#include <QString>
#include <memory>

namespace xamdb {

// Version of the library.
constexpr const char* kFileDescription = ".XAW to .MDB Conversion Library";
constexpr const char* kFileVersion = "1, 0, 0, 1";
constexpr const char* kProductVersion = "1, 0, 0, 1";
constexpr const char* kInternalName = "XAMDB.DLL";
constexpr const char* kOriginalFilename = "XAMDB.DLL";
constexpr const char* kProductName = "XAMDB.DLL";

// Results of LoadXawData.
constexpr int kConverted = 0;
constexpr int kFailed = 1; // after a failure the library has reported
constexpr int kProgramNotStarted = 3;
constexpr int kExporterNotStarted = 4;

class CXamdbApp {
public:
    // The whole conversion of the company file at `path` into XAData.mdb in the current folder.
    int LoadXawData(const QString& path);
    // Frees a store still attached; 1, or 0 when that failed.
    int UnloadXawData();

    // Has the accounting program open the company file and its exporter write the list files: 0, or
    // 3 when the accounting program could not be started, 4 when the exporter could not.
    int LaunchAndExport(const QString& path);
    // Fills the slots from script.txt, after emptying all of them.
    void ReadExportScript();
    // Deletes the list files of the filled slots and empties them.
    void DeleteExportFiles();

    ListSlots m_slots;
    std::unique_ptr<CStore> m_pStore;
};

// The one application object.
CXamdbApp& theApp();

} // namespace xamdb
