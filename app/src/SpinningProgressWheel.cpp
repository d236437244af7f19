/*
 * Advances the wheel by one step on every second timer call while it runs: two calls give "S1",
 * four give "S2".
 */
#include "zq/app/SpinningProgressWheel.h"

#include "zq/fnd/Format.h"

namespace ZQ {

SpinningProgressWheel::~SpinningProgressWheel() = default;

void SpinningProgressWheel::start()
{
    m_running = true;
    m_tickCounter = 0;
    m_step = 0;
}

void SpinningProgressWheel::stop()
{
    m_running = false;
}

void SpinningProgressWheel::onTimer()
{
    if (!m_running)
        return;
    if (++m_tickCounter % 2 != 0)
        return;
    // Wraps to 0 after kStepCount - 1.
    m_step = (m_step + 1) % kStepCount;
    setAttribute("step", FND::DETAIL::BasicFormat<char, unsigned int>("S%u", m_step));
}

} // namespace ZQ
