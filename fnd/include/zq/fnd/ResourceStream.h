/*
 * Couples a stream to a storage held inside it, so one init call prepares the inherited typed
 * reads.
 */
#pragma once
// A stream that carries its own resource storage.

#include "zq/fnd/ResourceStorage.h"
#include "zq/fnd/Stream.h"

namespace ZQ::FND {

class ResourceStream : public Stream {
public:
    // The member is not constructed yet; passing its address works because Stream only stores the
    // pointer.
    ResourceStream() : Stream(&m_resourceStorage) {}

    bool init(void* bundle, unsigned int id, const char* type)
    {
        return m_resourceStorage.init(bundle, id, type);
    }
    bool init(void* bundle, const char* name, const char* type)
    {
        return m_resourceStorage.init(bundle, name, type);
    }

    ResourceStorage& getResourceStorage() { return m_resourceStorage; }

private:
    ResourceStorage m_resourceStorage;
};

} // namespace ZQ::FND
