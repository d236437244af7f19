/*
 * Owns the FreeType state and hands out one process-wide engine, built on first use.
 */
#include "zq/apx/FontEngine.h"

#include "FreeTypeEngine.h"

namespace ZQ::APX {

FontEngine::FontEngine() : m_state(std::make_shared<DETAIL::FreeType>()) {}

FontEngine::~FontEngine() = default;

FontEngine& getSystemFontEngine()
{
    static FontEngine engine;
    return engine;
}

} // namespace ZQ::APX
