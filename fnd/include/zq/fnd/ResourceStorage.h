#pragma once
// A read-only storage over a resource of the application, found by four-character type and number or
// name. This platform has no bundle resource map, so the resources are the ones compiled into the program.

#include "zq/fnd/IStorage.h"
#include "zq/fnd/MemoryStorage.h"

#include <memory>

namespace ZQ::FND {

class ResourceStorage : public IStorage {
public:
    ResourceStorage() = default;
    ~ResourceStorage() override;

    // bundle: the application bundle or null. False, after one line on standard error, when there is no
    // such resource.
    bool init(void* bundle, unsigned int id, const char* type);
    bool init(void* bundle, const char* name, const char* type);

    size_t read(void* buffer, size_t length) override;
    size_t write(const void* data, size_t length) override;
    int64_t getPos64() const override;
    void seek64(int64_t offset, eSeekMode mode) override;

private:
    void openOver(const unsigned char* data, size_t size);

    std::unique_ptr<MemoryStorage> m_inner;
};

} // namespace ZQ::FND
