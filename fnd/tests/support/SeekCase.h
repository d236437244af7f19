#pragma once
// A table row for the storage seek tests: one seek and the state and position it must leave.

#include "zq/fnd/IStorage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ZQ::FND::TEST {

struct SeekCase {
    int64_t offset;
    IStorage::eSeekMode mode;
    int32_t state;
    int64_t position;
};

// Seeks `storage` as the case says and checks where it is left.
inline void expectSeek(IStorage& storage, const SeekCase& c)
{
    storage.seek64(c.offset, c.mode);
    EXPECT_EQ(storage.getState(), c.state) << c.offset << " mode " << c.mode;
    EXPECT_EQ(storage.getPos64(), c.position) << c.offset << " mode " << c.mode;
}

} // namespace ZQ::FND::TEST
