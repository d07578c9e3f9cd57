#pragma once
// The version of a shipped database script: a fingerprint of its text (32-bit FNV-1a, kept positive).
// The build stores it in each database it makes (PRAGMA user_version), and the program compares it at
// start-up, so that a database already up to the shipped schema is not compared table by table.
#include <cstddef>
#include <cstdint>

namespace shipped {

inline int32_t SchemaVersion(const char* text, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash & 0x7FFFFFFFu) | 1; // never 0, which a database without one has
}

} // namespace shipped
