#pragma once
// The accelerator table: key codes (with modifier bits) to command ids. The application owns one;
// installing a menu bar fills it from the menus' shortcuts.

#include <map>
#include <memory>

namespace ZQ::APX {

class AcceleratorManagerImpl {
public:
    virtual ~AcceleratorManagerImpl() = default;
    virtual void add(unsigned key, int command) = 0;
    virtual void removeAll() = 0;
    virtual int getCommand(unsigned key) = 0;
};

class AcceleratorManagerImplMap final : public AcceleratorManagerImpl {
public:
    // Replaces the command of a key already listed.
    void add(unsigned key, int command) override;
    void removeAll() override;
    // The exact key first, then the key without bits 17-23 (so a keypad key matches the same
    // character on the main keyboard); 0 when neither is listed.
    int getCommand(unsigned key) override;

private:
    std::map<unsigned, int> m_map;
};

class AcceleratorManager {
public:
    AcceleratorManager();
    ~AcceleratorManager();
    AcceleratorManager(const AcceleratorManager&) = delete;
    AcceleratorManager& operator=(const AcceleratorManager&) = delete;

    void add(unsigned key, int command) { m_pImpl->add(key, command); }
    void removeAll() { m_pImpl->removeAll(); }
    int getCommand(unsigned key) { return m_pImpl->getCommand(key); }

private:
    std::unique_ptr<AcceleratorManagerImpl> m_pImpl;
};

} // namespace ZQ::APX
