/*
 * Walks the sector chains of a compound file and answers with the first fault found, worded as the
 * end of a sentence, or with an empty text. CompoundFileFault checks the length and hands the
 * bytes to Container, whose fault method sets the sector size and count, loads the sector table
 * with readFat, follows the directory with chain and then looks at the streams in checkStreams.
 * The order matters, since each step relies on what the one before has set. Container refers to
 * the caller's bytes without copying them, so they must outlive it.
 */
#include "platform/sources/CompoundFile.h"
#include "platform/sources/Bytes.h"
#include <cassert>
#include <set>
#include <vector>

namespace sources::detail {

namespace {

// Numbers from here up are marks and not sectors, so they must not be turned into an offset.
constexpr uint32_t MaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t EndOfChain = 0xFFFFFFFE;
constexpr uint32_t FreeSector = 0xFFFFFFFF;
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;
constexpr int MiniStreamCutoff = 4096;

class Container {
public:
    explicit Container(const QByteArray& b) : b_(b) {}

    QString fault() {
        const auto shift = int(LittleEndian(b_, 0x1E, 2));
        if (LittleEndian(b_, 0x1C, 2) != 0xFFFE || (shift != 9 && shift != 12) ||
            LittleEndian(b_, 0x20, 2) != 6)
            return QStringLiteral("has a damaged workbook header");
        sectorSize_ = qsizetype(1) << shift;
        // The header takes the room of one sector: 1536 bytes in sectors of 512 hold two. A part
        // of a sector at the end is not counted.
        sectors_ = uint32_t((b_.size() - sectorSize_) / sectorSize_);
        if (!readFat())
            return QStringLiteral("has a damaged table of its sectors");
        std::vector<uint32_t> directory;
        if (!chain(uint32_t(LittleEndian(b_, 0x30, 4)), directory))
            return QStringLiteral("has a damaged list of its contents");
        return checkStreams(directory);
    }

private:
    qsizetype offset(uint32_t sector) const {
        // Only sectors checked against the file's count are read, so the whole sector lies inside it.
        assert(sector < sectors_ && (qsizetype(sector) + 2) * sectorSize_ <= b_.size());
        // Sector 0 follows the header, so with sectors of 512 bytes sector 2 starts at byte 1536.
        return qsizetype(sector + 1) * sectorSize_;
    }

    // The FAT sectors named in the header, then in the chain of further DIFAT sectors.
    bool readFat() {
        std::vector<uint32_t> fatSectors;
        for (int i = 0; i < HeaderDifatEntries; ++i)
            fatSectors.push_back(uint32_t(LittleEndian(b_, 0x4C + 4 * i, 4)));
        uint32_t difat = uint32_t(LittleEndian(b_, 0x44, 4));
        std::set<uint32_t> seen;
        // The last number of a DIFAT sector links to the next one: 512 bytes hold 127 entries and
        // the link.
        const int perSector = int(sectorSize_ / 4) - 1;
        while (difat < MaxRegularSector) {
            // A sector met twice means a loop, which would otherwise keep adding entries without
            // end.
            if (difat >= sectors_ || !seen.insert(difat).second)
                return false;
            for (int i = 0; i < perSector; ++i)
                fatSectors.push_back(uint32_t(LittleEndian(b_, offset(difat) + 4 * i, 4)));
            difat = uint32_t(LittleEndian(b_, offset(difat) + 4 * perSector, 4));
        }
        for (uint32_t s : fatSectors) {
            // Unused slots of the list hold marks; they are passed over and are no fault.
            if (s >= MaxRegularSector)
                continue;
            if (s >= sectors_)
                return false;
            for (qsizetype i = 0; i < sectorSize_ / 4; ++i)
                fat_.push_back(uint32_t(LittleEndian(b_, offset(s) + 4 * i, 4)));
        }
        return !fat_.empty();
    }

    // Follows a chain of sectors to its end; false when it leaves the file, loops or has no end.
    bool chain(uint32_t start, std::vector<uint32_t>& out) const {
        std::set<uint32_t> seen;
        for (uint32_t s = start; s != EndOfChain;) {
            // The table may cover fewer sectors than the file holds, so the number is checked
            // against both before it is used as an index.
            if (s >= sectors_ || s >= fat_.size() || !seen.insert(s).second)
                return false;
            out.push_back(s);
            s = fat_[s];
            if (s == FreeSector)
                return false;
        }
        return true;
    }

    QString checkStreams(const std::vector<uint32_t>& directory) const {
        for (uint32_t sector : directory)
            for (qsizetype at = offset(sector); at < offset(sector) + sectorSize_; at += DirectoryEntrySize) {
                const auto type = int(static_cast<unsigned char>(b_[at + 0x42]));
                const auto nameLength = LittleEndian(b_, at + 0x40, 2);
                if (type > 5 || nameLength > 64)
                    return QStringLiteral("has a damaged list of its contents");
                const uint64_t size = LittleEndian(b_, at + 0x78, 4);
                // Streams under 4096 bytes live in small pieces inside the root entry's stream,
                // and their start is no sector number of the file. They are passed over here,
                // while the root entry (type 5) is checked at any size.
                const bool inMiniStream = type == 2 && size < MiniStreamCutoff;
                if ((type != 2 && type != 5) || inMiniStream || size == 0)
                    continue;
                std::vector<uint32_t> sectors;
                // The chain must have room for the stated size: 5000 bytes need ten sectors of
                // 512, and nine, with 4608 bytes, are refused.
                if (!chain(uint32_t(LittleEndian(b_, at + 0x74, 4)), sectors) ||
                    uint64_t(sectors.size()) * uint64_t(sectorSize_) < size)
                    return QStringLiteral("has a damaged stream of data");
            }
        return {};
    }

    const QByteArray& b_;
    qsizetype sectorSize_ = 512;
    uint32_t sectors_ = 0;
    std::vector<uint32_t> fat_;
};

} // namespace

bool HasCompoundSignature(const QByteArray& head) {
    return head.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

QString CompoundFileFault(const QByteArray& file) {
    if (file.size() < 3 * 512)
        return QStringLiteral("is cut short");
    return Container(file).fault();
}

} // namespace sources::detail
