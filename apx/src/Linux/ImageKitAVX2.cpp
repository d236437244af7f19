// Built with AVX2 and FMA enabled (see CMakeLists.txt); used only where the processor has both.
#include "Linux/ImageKitOverKernel.h"

namespace ZQ::APX::DETAIL::ImageKit {

int overRowBlocksAVX2(const uint32_t* s, uint32_t* d, int w)
{
    return overRowBlocks<8>(s, d, w);
}

} // namespace ZQ::APX::DETAIL::ImageKit
