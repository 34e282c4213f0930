// Property calls with arbitrary addresses, sizes and data, interleaved with renders.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/ByteReader.h"
#include "tests/fuzz/PropertySession.h"

using namespace fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    PropertySession session;
    // Bounded, so that one input stays quick.
    for (int calls = 0; calls < 64 && !in.empty(); ++calls) session.step(in);
    session.finish();
    return 0;
}
