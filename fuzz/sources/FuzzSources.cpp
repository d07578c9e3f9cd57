/*
 * Connects libFuzzer's entry point to ReadInput, which gets its own copy of the bytes.
 */
#include "fuzz/sources/Harness.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsources::ReadInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
