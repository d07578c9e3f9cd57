/*
 * Runs a conversion as one sequence: launch the export, read script.txt to learn which list files
 * were written, import them into a new store, then delete them. The slots in m_slots carry the
 * file names from the script reader to the import and on to the cleanup, so those steps depend on
 * that order. Exceptions from any step end in LoadXawData, which shows a message and returns a
 * failure code.
 */
#include "xamdb/XamdbApp.h"
#include "platform/runtime/Error.h"
#include "xamdb/TLException.h"
#include <QFile>
#include <QFileInfo>
#include <fstream>
#include <new>

namespace xamdb {

namespace {

constexpr char kScript[] = "script.txt";

struct ScriptKeyword {
    const char* word;
    ListSlot slot;
};
constexpr ScriptKeyword kKeywords[] = {{"ACCNT", ACCNT},         {"CLASS", CLASS},       {"EMP", EMP},
                                       {"OTHERNAME", OTHERNAME}, {"INVITEM", INVITEM},   {"TRNS", TRNS},
                                       {"TERMS", TERMS},         {"VEND", VEND},         {"VTYPE", VTYPE},
                                       {"INVMEMO", INVMEMO},     {"SHIPMETH", SHIPMETH}, {"CUST", CUST}};

// The order in which list files are deleted.
constexpr ListSlot kSlotOrder[] = {EMP,   VEND,     INVITEM, ACCNT, CLASS, OTHERNAME,
                                   TERMS, SHIPMETH, INVMEMO, TRNS,  VTYPE, CUST};

} // namespace

CXamdbApp& theApp() {
    static CXamdbApp app;
    return app;
}

int CXamdbApp::LoadXawData(const QString& path) {
    try {
        // A nonzero launch result goes straight back to the caller with no message shown here,
        // before the script is read or a store made.
        if (const int launched = LaunchAndExport(path); launched != 0)
            return launched;
        ReadExportScript();
        m_pStore = std::make_unique<CStore>();
        m_pStore->CreateDatabase();
        m_pStore->ImportAll(m_slots);
        m_pStore->Close();
        m_pStore->Commit();
        DeleteExportFiles();
        m_pStore.reset();
        return kConverted;
    } catch (const CException& e) {
        e.ReportError(MB_OK);
    } catch (const platform::Error& e) {
        ShowMessage(e.description);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler must come before the general one
        // to be reached.
        ShowMessage(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        ShowMessage(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowMessage(QStringLiteral("Unexpected error"));
    }
    // The application object outlives the call, so a store left by a failed step would otherwise
    // stay attached.
    platform::TrySilently([this] { m_pStore.reset(); });
    return kFailed;
}

int CXamdbApp::UnloadXawData() {
    try {
        if (m_pStore) {
            m_pStore->Close();
            m_pStore.reset();
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

void CXamdbApp::ReadExportScript() {
    // Names left by a failed call must not lead this one to stale list files.
    for (QString& slot : m_slots)
        slot.clear();
    const QString failure = QStringLiteral("Unable to read export script.");
    std::ifstream in(kScript, std::ios::binary);
    // On some platforms a stream opens on a directory without error, hence the separate test.
    if (!in.is_open() || QFileInfo(QLatin1String(kScript)).isDir())
        throw CTLException(failure);
    LineSource lines(in, failure);
    Line line;
    while (lines.Next(line)) {
        // The keyword ends at the first blank; the file name is everything after it, blanks included.
        const qsizetype blank = line.text.indexOf(QLatin1Char(' '));
        if (blank < 0)
            continue;
        const QStringView keyword = QStringView(line.text).left(blank);
        // Matching is case-sensitive and unknown keywords are ignored; a repeated keyword
        // overwrites the earlier name. "CUST my list.txt" has its blank at 4, so the CUST slot
        // gets "my list.txt".
        for (const ScriptKeyword& k : kKeywords)
            if (keyword == QLatin1String(k.word))
                m_slots[size_t(k.slot)] = line.text.mid(blank + 1);
    }
}

void CXamdbApp::DeleteExportFiles() {
    for (const ListSlot slot : kSlotOrder) {
        QString& name = m_slots[size_t(slot)];
        if (name.isEmpty())
            continue;
        // A file already gone is not an error, so two slots may name the same file. A failed
        // delete throws, leaving this name and the later ones in their slots.
        if (QFileInfo(name).isFile() && !QFile::remove(name))
            throw platform::Error(platform::err::PathFileAccess,
                                  QStringLiteral("Path/File access error: cannot delete '%1'.").arg(name));
        name.clear();
    }
}

} // namespace xamdb
