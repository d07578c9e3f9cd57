#pragma once
// How a recordset keeps the rows it fetched.
#include "platform/db/Storage.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace db::detail {

// The fetched rows, packed: each value a tag byte and its bytes, text kept as SQLite gave it and made
// a QString only when it is read. Most columns of a wide row are never read, and packed rows cost no
// allocation per value.
//
// The rows are kept in blocks of their own rather than in one buffer that grows: a growing buffer
// copies all it holds at each doubling, and once it is large the C library maps it fresh from the
// system, so that every long list read pays a page fault for each page again. Blocks smaller than that
// come from the heap and are used again by the next read.
class RowStore {
public:
    void Add(sqlite3_stmt* stmt, int width) {
        for (int c = 0; c < width; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                PutNumber(Tag::Integer, int64_t(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                PutNumber(Tag::Real, sqlite3_column_double(stmt, c));
                break;
            case SQLITE_NULL:
                row_.push_back(char(Tag::Null));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                PutText(Tag::Utf8, text, uint32_t(sqlite3_column_bytes(stmt, c)));
            }
            }
        }
        starts_.push_back(Keep());
    }

    template <typename It> void Add(It first, int width) {
        for (int c = 0; c < width; ++c, ++first)
            Put(*first);
        starts_.push_back(Keep());
    }

    Cell Get(long row, int column) const {
        const char* at = starts_[size_t(row)];
        for (int c = 0; c < column; ++c)
            at = Skip(at);
        return Decode(at);
    }

    std::vector<Cell> Row(long row, int width) const {
        std::vector<Cell> cells;
        cells.reserve(size_t(width));
        for (const char* at = starts_[size_t(row)]; int(cells.size()) < width; at = Skip(at))
            cells.push_back(Decode(at));
        return cells;
    }

    // The row's new values go to the end; its old bytes stay unused, as rows change seldom.
    void Replace(long row, const std::vector<Cell>& cells) {
        for (const Cell& cell : cells)
            Put(cell);
        starts_[size_t(row)] = Keep();
    }

    void Clear() {
        blocks_.clear();
        starts_.clear();
        used_ = size_ = 0;
    }

private:
    enum class Tag : char { Null, Integer, Real, Utf8, Utf16 };

    // Below the size from which the C library maps memory of its own (128 KiB at first).
    static constexpr size_t BlockSize = 64 * 1024;

    template <typename T> void PutNumber(Tag tag, T value) {
        row_.push_back(char(tag));
        const auto* raw = reinterpret_cast<const char*>(&value);
        row_.insert(row_.end(), raw, raw + sizeof value);
    }

    void PutText(Tag tag, const char* text, uint32_t size) {
        PutNumber(tag, size);
        row_.insert(row_.end(), text, text + size);
    }

    // Text given by the program is kept as it is, so that it reads back the same.
    void Put(const Cell& cell) {
        if (const auto* i = std::get_if<int64_t>(&cell))
            PutNumber(Tag::Integer, *i);
        else if (const auto* d = std::get_if<double>(&cell))
            PutNumber(Tag::Real, *d);
        else if (const auto* text = std::get_if<QString>(&cell))
            PutText(Tag::Utf16, reinterpret_cast<const char*>(text->utf16()),
                    uint32_t(text->size() * sizeof(char16_t)));
        else
            row_.push_back(char(Tag::Null));
    }

    // Moves the row just written into the last block, or a new one when it does not fit (a row larger
    // than a block gets a block of its size); where it now starts.
    const char* Keep() {
        const size_t size = row_.size();
        if (blocks_.empty() || size_ - used_ < size) {
            size_ = std::max(BlockSize, size);
            blocks_.emplace_back(new char[size_]);
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        if (size)
            std::memcpy(at, row_.data(), size);
        used_ += size;
        row_.clear();
        return at;
    }

    template <typename T> static T Number(const char* at) {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }

    static const char* Skip(const char* at) {
        switch (Tag(*at)) {
        case Tag::Null:
            return at + 1;
        case Tag::Integer:
        case Tag::Real:
            return at + 1 + 8;
        default:
            return at + 1 + sizeof(uint32_t) + Number<uint32_t>(at + 1);
        }
    }

    static Cell Decode(const char* at) {
        const char* text = at + 1 + sizeof(uint32_t);
        switch (Tag(*at)) {
        case Tag::Null:
            return {};
        case Tag::Integer:
            return Number<int64_t>(at + 1);
        case Tag::Real:
            return Number<double>(at + 1);
        case Tag::Utf8:
            return QString::fromUtf8(text, Number<uint32_t>(at + 1));
        case Tag::Utf16:
            return QString(reinterpret_cast<const QChar*>(text), Number<uint32_t>(at + 1) / sizeof(char16_t));
        }
        return {};
    }

    std::vector<char> row_; // the row being written; its room is kept for the next
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0, size_ = 0;      // of the last block
    std::vector<const char*> starts_; // where each row begins
};

} // namespace db::detail
