#pragma once
// The process-wide font engine: the FreeType library and every font file loaded so far.

#include <memory>

namespace ZQ::APX {

namespace DETAIL {
class FreeType;
}

class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The opaque handle that font requests carry.
    void* handle() const { return m_state.get(); }

private:
    std::shared_ptr<DETAIL::FreeType> m_state;
};

FontEngine& getSystemFontEngine();

} // namespace ZQ::APX
