#pragma once
// A positioned byte storage with an explicit state. Failures are never exceptions: callers test the
// byte counts that read and write return and the state.
//
// States: 0 closed, 1 good, 2 end reached, 3 error. A storage in state 3 stays open, refuses reads and
// writes, and becomes usable again after a successful seek from the start or the end.

#include <cstddef>
#include <cstdint>

namespace ZQ::FND {

class IStorage {
public:
    enum eAccessMode : int32_t { eRead = 1, eWrite = 2, eReadWrite = 3 };
    enum eLockingMode : int32_t { eNoLock = 0, eLockNoWait = 1, eLockWait = 2 };
    enum eSeekMode : int32_t { eSeekSet = 0, eSeekCur = 1, eSeekEnd = 2 };

    IStorage() = default;
    IStorage(const IStorage&) = delete;
    IStorage& operator=(const IStorage&) = delete;
    virtual ~IStorage();

    virtual bool isOpen() const;
    virtual size_t read(void* buffer, size_t length) = 0;
    virtual size_t write(const void* data, size_t length) = 0;
    // The 64-bit position cut to 32 bits; -1 when unknown.
    virtual int32_t getPos() const;
    virtual int64_t getPos64() const = 0;
    virtual void seek(int offset, eSeekMode mode);
    virtual void seek64(int64_t offset, eSeekMode mode) = 0;

    eAccessMode getAccessMode() const { return m_accessMode; }
    int32_t getState() const { return m_state; }

protected:
    // Reads and writes act only while the storage is good or at its end.
    bool canTransfer() const { return m_state == 1 || m_state == 2; }

    eAccessMode m_accessMode = eAccessMode{};
    mutable int32_t m_state = 0; // position queries record their failure too
};

} // namespace ZQ::FND
