/*
 * Creates and deletes one pthread key, held in static fields as an unsigned int. Once init has
 * run, further calls do nothing until deInit resets the fields.
 */
#include "zq/fnd/TLS.h"

#include <pthread.h>

namespace ZQ::FND {

static_assert(sizeof(pthread_key_t) <= sizeof(unsigned int), "a thread key fits the key field");

unsigned int TLS::m_aThreadFlagKey = 0;
bool TLS::m_bKeyCreated = false;
bool TLS::m_bIsInit = false;

void TLS::init()
{
    if (m_bIsInit)
        return;
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) == 0) {
        m_aThreadFlagKey = key;
        m_bKeyCreated = true;
    } else {
        m_aThreadFlagKey = 0;
        m_bKeyCreated = false;
    }
    // Set even if no key could be created, so init does not try again before deInit; m_bKeyCreated
    // tells whether the key is usable.
    m_bIsInit = true;
}

void TLS::deInit()
{
    if (m_bKeyCreated)
        pthread_key_delete(static_cast<pthread_key_t>(m_aThreadFlagKey));
    m_aThreadFlagKey = 0;
    m_bKeyCreated = false;
    m_bIsInit = false;
}

} // namespace ZQ::FND
