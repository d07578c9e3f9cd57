// The document reader against arbitrary input.
#include "fuzz/wp/RoundTrip.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzwp::CheckOne(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        abort();
    return 0;
}
