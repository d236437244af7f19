#pragma once
// A list of handlers that any thread may connect to or disconnect from. Emitting calls a copy of
// the list taken under the mutex, outside it, so a handler may connect or disconnect freely; the
// change takes effect from the next emission.

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace ZQ::WDG {

template <typename... Args> class Signal {
public:
    using Slot = std::function<void(Args...)>;
    // Identifies one connection for disconnect; 0 is never handed out.
    using Connection = uint64_t;

    Connection connect(Slot slot)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_slots.emplace_back(++m_lastConnection, std::move(slot));
        return m_lastConnection;
    }
    void disconnect(Connection connection)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            if (it->first == connection) {
                m_slots.erase(it);
                return;
            }
        }
    }
    void emit(Args... args) const
    {
        std::vector<std::pair<Connection, Slot>> slots;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            slots = m_slots;
        }
        for (const auto& slot : slots)
            slot.second(args...);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<Connection, Slot>> m_slots;
    Connection m_lastConnection = 0;
};

} // namespace ZQ::WDG
