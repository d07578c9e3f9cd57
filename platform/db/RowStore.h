#pragma once
// How a recordset keeps the rows it fetched.
#include "platform/db/Storage.h"
#include "platform/runtime/Finite.h"
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sqlite3.h>
#include <vector>

namespace db::detail {

// Bytes in one block grown with realloc: a large block is moved by remapping its pages rather than
// copied into fresh ones, so a long fetch does not fault in each doubling of its rows again.
class GrowingBytes {
public:
    GrowingBytes() = default;
    GrowingBytes(const GrowingBytes&) = delete;
    GrowingBytes& operator=(const GrowingBytes&) = delete;
    ~GrowingBytes() { std::free(data_); }

    size_t size() const { return size_; }
    const char* data() const { return data_; }
    char operator[](size_t at) const {
        assert(at < size_);
        return data_[at];
    }
    void push_back(char c) {
        Reserve(size_ + 1);
        data_[size_++] = c;
    }
    void append(const char* from, size_t count) {
        if (count == 0)
            return;
        Reserve(size_ + count);
        std::memcpy(data_ + size_, from, count);
        size_ += count;
    }
    void clear() { size_ = 0; }

private:
    void Reserve(size_t wanted) {
        if (wanted <= capacity_)
            return;
        const size_t capacity = std::max({wanted, capacity_ * 2, size_t(4096)});
        char* grown = static_cast<char*>(std::realloc(data_, capacity));
        if (!grown)
            throw std::bad_alloc();
        data_ = grown;
        capacity_ = capacity;
    }

    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The fetched rows, packed: each value a tag byte and its bytes, text kept as SQLite gave it and made
// a QString only when it is read. Most columns of a wide row are never read, and one buffer costs no
// allocation per value.
class RowStore {
public:
    void Add(sqlite3_stmt* stmt, int width) {
        starts_.push_back(bytes_.size());
        for (int c = 0; c < width; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                PutNumber(Tag::Integer, int64_t(sqlite3_column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                // A number that is none reads as Null, as ReadCell reads it.
                if (const double d = sqlite3_column_double(stmt, c); platform::IsNumber(d)) {
                    PutNumber(Tag::Real, d);
                    break;
                }
                [[fallthrough]];
            case SQLITE_NULL:
                bytes_.push_back(char(Tag::Null));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                PutText(Tag::Utf8, text, uint32_t(sqlite3_column_bytes(stmt, c)));
            }
            }
        }
    }

    template <typename It> void Add(It first, int width) {
        starts_.push_back(bytes_.size());
        for (int c = 0; c < width; ++c, ++first)
            Put(*first);
    }

    // Fields are mostly read in the order of their columns: a read starts from where the last read of
    // the same row ended rather than from the row's start.
    Cell Get(long row, int column) const {
        size_t at = starts_[size_t(row)];
        int c = 0;
        if (row == lastRow_ && column >= lastColumn_) {
            at = lastAt_;
            c = lastColumn_;
        }
        for (; c < column; ++c)
            at = Skip(at);
        lastRow_ = row;
        lastColumn_ = column;
        lastAt_ = at;
        return Decode(at);
    }

    std::vector<Cell> Row(long row, int width) const {
        std::vector<Cell> cells;
        cells.reserve(size_t(width));
        for (size_t at = starts_[size_t(row)]; int(cells.size()) < width; at = Skip(at))
            cells.push_back(Decode(at));
        return cells;
    }

    // The row's new values go to the end; its old bytes stay unused, as rows change seldom.
    void Replace(long row, const std::vector<Cell>& cells) {
        const size_t start = bytes_.size();
        for (const Cell& cell : cells)
            Put(cell);
        starts_[size_t(row)] = start;
        lastRow_ = -1;
    }

    void Clear() {
        bytes_.clear();
        starts_.clear();
        lastRow_ = -1;
    }

private:
    enum class Tag : char { Null, Integer, Real, Utf8, Utf16 };

    template <typename T> void PutNumber(Tag tag, T value) {
        bytes_.push_back(char(tag));
        const auto* raw = reinterpret_cast<const char*>(&value);
        bytes_.append(raw, sizeof value);
    }

    void PutText(Tag tag, const char* text, uint32_t size) {
        PutNumber(tag, size);
        bytes_.append(text, size);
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
            bytes_.push_back(char(Tag::Null));
    }

    template <typename T> T Number(size_t at) const {
        T value;
        std::memcpy(&value, bytes_.data() + at, sizeof value);
        return value;
    }

    size_t Skip(size_t at) const {
        switch (Tag(bytes_[at])) {
        case Tag::Null:
            return at + 1;
        case Tag::Integer:
        case Tag::Real:
            return at + 1 + 8;
        default:
            return at + 1 + sizeof(uint32_t) + Number<uint32_t>(at + 1);
        }
    }

    Cell Decode(size_t at) const {
        const char* text = bytes_.data() + at + 1 + sizeof(uint32_t);
        switch (Tag(bytes_[at])) {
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

    GrowingBytes bytes_;
    std::vector<size_t> starts_; // where each row begins in bytes_
    // The last field read: its row and column, and where it begins in bytes_.
    mutable long lastRow_ = -1;
    mutable int lastColumn_ = 0;
    mutable size_t lastAt_ = 0;
};

} // namespace db::detail
