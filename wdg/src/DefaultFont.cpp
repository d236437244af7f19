/*
 * Embeds the default font file in the program's read-only data and registers it under the resource
 * type "TTFd". The assembler labels on either side of the included bytes mark its start and end,
 * which registerDefaultFont() turns into a pointer and a size.
 */
#include "DefaultFont.h"

#include "zq/fnd/CompiledResources.h"

#include <string>

// The font file is assembled into read-only data at build time; ZQ_DEFAULT_FONT_FILE is its path.
asm(".pushsection .rodata.zq_default_font,\"a\"\n"
    ".balign 16\n"
    ".globl zq_default_font_begin\n"
    ".hidden zq_default_font_begin\n"
    "zq_default_font_begin:\n"
    ".incbin \"" ZQ_DEFAULT_FONT_FILE "\"\n"
    ".globl zq_default_font_end\n"
    ".hidden zq_default_font_end\n"
    "zq_default_font_end:\n"
    ".popsection\n");

extern "C" const unsigned char zq_default_font_begin[];
extern "C" const unsigned char zq_default_font_end[];

namespace ZQ::WDG::DETAIL {

namespace {
constexpr unsigned kDefaultFontId = 1;
}

void registerDefaultFont()
{
    // Both symbols bound the same block of bytes, so their difference is the file's exact length.
    const auto size = static_cast<size_t>(zq_default_font_end - zq_default_font_begin);
    zq::compiled_resources::register_resource_data(
        zq::symbol(std::string("TTFd")), kDefaultFontId,
        zq::compiled_resources::resource_data(zq_default_font_begin, size));
}

} // namespace ZQ::WDG::DETAIL
