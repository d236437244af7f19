/*
 * Loads an image of unknown format by trying the decoders in turn, and builds the file name of a
 * high-resolution variant. The stream goes back to its start before each new attempt. TGA comes
 * last because it has no signature at its start to recognise it by.
 */
#include "zq/apx/Picture.h"

#include "StreamAccess.h"

#include <boost/filesystem/path.hpp>

namespace ZQ::APX {

bool Picture::readDetect(FND::Stream& stream, eOrientation orientation, bool detectAlpha)
{
    const int64_t start = DETAIL::streamPosition(stream);
    const auto rewind = [&] {
        if (start >= 0)
            DETAIL::seekStream(stream, start, 0);
    };
    if (readPNG(stream, orientation, detectAlpha))
        return true;
    rewind();
    if (readJPG(stream, orientation, detectAlpha))
        return true;
    rewind();
    return readTGA(stream, orientation, detectAlpha);
}

std::string Picture::resolveHiDPIUrl(const std::string& url, float scale)
{
    if (scale == 1.0f)
        return url;
    const boost::filesystem::path path(url);
    const std::string name = path.stem().string() + "@2x" + path.extension().string();
    const std::string parent = path.parent_path().string();
    return parent.empty() ? name : parent + "/" + name;
}

} // namespace ZQ::APX
