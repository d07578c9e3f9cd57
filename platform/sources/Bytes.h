#pragma once
// Little- and big-endian numbers inside a file's bytes; reading past the end gives 0, so a reader that
// checked its sizes first never reads outside the buffer even when it is wrong.
#include <QByteArray>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace sources::detail {

inline uint64_t LittleEndian(const QByteArray& b, qsizetype at, int bytes) {
    assert(bytes >= 1 && bytes <= 8 && "a number the reader names the width of");
    if (at < 0 || at + bytes > b.size())
        return 0;
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

inline uint64_t BigEndian(const QByteArray& b, qsizetype at, int bytes) {
    assert(bytes >= 1 && bytes <= 8 && "a number the reader names the width of");
    if (at < 0 || at + bytes > b.size())
        return 0;
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

inline double LittleEndianDouble(const QByteArray& b, qsizetype at) {
    const uint64_t bits = LittleEndian(b, at, 8);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace sources::detail
