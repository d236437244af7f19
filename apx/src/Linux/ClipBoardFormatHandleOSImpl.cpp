// Format types on this platform are MIME types as the X selections name them: text as UTF-16 or
// UTF-8 plain text (offered to others as GTK's text targets), file lists as "text/uri-list".

#include "zq/apx/ClipBoardFormatHandle.h"

namespace ZQ::APX {

ClipBoardFormatHandle::ClipBoardFormatHandle(const std::string& name)
    : m_type(name == "trellan.unicodetext" ? "text/plain;charset=utf-16"
             : name == "trellan.filelist"  ? "text/uri-list"
                                           : name)
{
}

const ClipBoardFormatHandle& ClipBoardFormatHandle::utf8PlainText()
{
    static const ClipBoardFormatHandle s_handle("text/plain;charset=utf-8");
    return s_handle;
}

} // namespace ZQ::APX
