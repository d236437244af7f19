#pragma once
// The place of an item in a container: where it starts, in which part, and how long it is.

#include <cstdint>

namespace ZQ::FND {

struct FileContentRange {
    int32_t partIndex = 0;     // the part that holds the first byte
    uint64_t bytesInPart = 0;  // bytes of the range within that part
    uint64_t offsetInPart = 0; // offset of the first byte within that part
    int32_t nextPartIndex = 0; // where the range continues when it crosses into the next part
    uint64_t nextPartOffset = 0;
    uint64_t offset = 0; // in the whole container
    uint64_t length = 0;
};

} // namespace ZQ::FND
