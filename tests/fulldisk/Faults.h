#pragma once
// The faults an operation is put through: a disk that fills up, a write that finds it full, and a
// flush that fails, each at the start of the operation, a third and two thirds into it, and at its
// end. The points come from the same operation run once without faults, so that each fault strikes
// whatever the operation writes.
#include "platform/db/Db.h"
#include "tests/fulldisk/FaultVfs.h"
#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace fulldisk {

struct Fault {
    enum class Kind { SpaceLeft, GrowthFails, SyncFails };
    Kind kind;
    int64_t at; // bytes left, or the write or the flush that fails
    QString label;

    void Inject(FaultVfs& vfs) const {
        switch (kind) {
        case Kind::SpaceLeft:
            return vfs.LeaveSpace(at);
        case Kind::GrowthFails:
            return vfs.FailGrowth(int(at));
        case Kind::SyncFails:
            return vfs.FailSync(int(at));
        }
    }
    // A part of the one message the user sees.
    QString Message() const {
        return kind == Kind::SyncFails ? QStringLiteral("3043 Disk or network error")
                                       : QStringLiteral("3026 Not enough space on disk.");
    }
};

// For an operation that, run whole, grew the files by `peak` bytes at the most, in `growths` writes, and
// flushed `syncs` times: faults at its start, at a third and two thirds of it, and at its end.
inline std::vector<Fault> FaultsAcross(int64_t peak, int growths, int syncs) {
    std::vector<Fault> faults;
    const auto add = [&](Fault::Kind kind, int64_t whole, int64_t first, int64_t last, const char* label) {
        if (whole <= 0)
            return;
        std::vector<int64_t> points = {first, std::max(first, whole / 3), std::max(first, whole * 2 / 3),
                                       last};
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (const int64_t at : points)
            faults.push_back({kind, at, QString(label).arg(at).arg(whole)});
    };
    add(Fault::Kind::SpaceLeft, peak, 0, peak - 1, "%1 of %2 bytes left");
    add(Fault::Kind::GrowthFails, growths, 1, growths, "growing write %1 of %2 fails");
    add(Fault::Kind::SyncFails, syncs, 1, syncs, "flush %1 of %2 fails");
    return faults;
}

// Puts the copy `saved` back at `path`, without the journal a failed run may have left beside it.
inline void PutBack(const QString& saved, const QString& path) {
    QFile::remove(path + "-journal");
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(saved, path));
}

// Runs `act` once whole from the database at `path` as `saved` holds it, then again from there under
// each fault: each time the fault strikes, the file is sound and `book` reads as before or as after
// the whole run, which changes it unless `keepsBook`. `act` expects the one message that contains
// `failure`, when that is not empty.
inline void CheckUnderFaults(FaultVfs& vfs, const QString& saved, const QString& path,
                             const std::function<QStringList()>& book,
                             const std::function<void(const QString& failure)>& act, bool keepsBook = false) {
    PutBack(saved, path);
    const QStringList before = book();
    vfs.Heal();
    act(QString());
    const auto faults = FaultsAcross(vfs.Peak(), vfs.Growths(), vfs.Syncs());
    const QStringList after = book();
    EXPECT_EQ(after == before, keepsBook);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.label.toStdString());
        PutBack(saved, path);
        fault.Inject(vfs);
        act(fault.Message());
        EXPECT_TRUE(vfs.Struck());
        vfs.Heal();
        EXPECT_TRUE(db::DBEngine::IsSound(path));
        const QStringList now = book();
        const auto changed =
            std::count_if(now.begin(), now.end(), [&](const QString& row) { return !before.contains(row); });
        EXPECT_TRUE(now == before || now == after) << changed << " rows new or changed";
    }
}

} // namespace fulldisk
