#pragma once
// The process's thread-specific-data key, created once without a destructor.

namespace ZQ::FND {

class TLS {
public:
    // Idempotent; a key that cannot be created stays 0.
    static void init();
    static void deInit();

    // 0 is a valid key on this platform, so whether a key exists is kept apart from its value.
    static unsigned int m_aThreadFlagKey;
    static bool m_bKeyCreated;
    static bool m_bIsInit;
};

} // namespace ZQ::FND
