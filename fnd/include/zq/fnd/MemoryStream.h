#pragma once
// A stream that carries its own memory storage, put to work by init on getMemoryStorage().

#include "zq/fnd/MemoryStorage.h"
#include "zq/fnd/Stream.h"

namespace ZQ::FND {

template <typename StreamT> class MemoryStreamBase : public StreamT {
public:
    MemoryStreamBase() { this->setStorage(&m_memoryStorage); }
    MemoryStorage& getMemoryStorage() { return m_memoryStorage; }

private:
    MemoryStorage m_memoryStorage;
};

class MemoryStream : public MemoryStreamBase<Stream> {};

} // namespace ZQ::FND
