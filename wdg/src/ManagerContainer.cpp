/*
 * Finds skin resources and turns them into fonts and pictures, caching both. The first request
 * settles whether files come from a "skin" folder on disk or from the bundle, and
 * getResourceStream() opens names accordingly. getFont() creates a font at once, while getImage()
 * returns a LazyPicture that goes through loadCachedPicture() and readPicture() only when a scale
 * is asked for. The font cache owns its fonts, and callers get bare pointers.
 */
#include "zq/wdg/ManagerContainer.h"

#include "zq/apx/FontEngine.h"
#include "zq/apx/Picture.h"
#include "zq/fnd/Bundle.h"
#include "zq/fnd/DebugTrace.h"
#include "zq/fnd/FileManager.h"
#include "zq/fnd/FileStream.h"
#include "zq/fnd/ResourceStream.h"
#include "zq/fnd/URI.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"
#include "zq/wdg/StyleSheetManager.h"

#include <fmt/format.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace ZQ::WDG {

// Both tables are indexed by eResourceType, so their order has to match the enum and each other:
// the first gives the folder, the second the linked resource type.
const char* const ManagerContainer::s_pResTypePath[] = {"pictures", "stylesheets", "fonts", nullptr};
const char* const ManagerContainer::s_pResTypes[] = {"PICTURE", "STYLESHEET", "TTFd", nullptr};

namespace {

// Names stay inside the skin: a ".." component would climb out of it and an empty one (a leading,
// doubled or trailing separator) means a parent folder in the colon form.
bool staysInsideSkin(const std::string& name)
{
    size_t start = 0;
    while (true) {
        // Both separators split the name, because slashes are turned into colons for the file
        // path. "icons/ok.png" passes, while "icons//ok.png" fails on its empty middle part.
        const size_t end = name.find_first_of("/:", start);
        const std::string component = name.substr(start, end == std::string::npos ? end : end - start);
        if (component.empty() || component == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// The colon-separated path of the bundle's resources folder; empty when it cannot be made.
std::string resourcesPathOf(const FND::Bundle& bundle)
{
    // With a null buffer realpath() allocates the result, which has to be released with free(). It
    // returns null when the folder does not exist.
    char* absolute = realpath(bundle.getResourcesPath().c_str(), nullptr);
    if (!absolute)
        return {};
    const std::string colon = FND::FileName::POSIX2HFSPath(reinterpret_cast<const unsigned char*>(absolute));
    std::free(absolute);
    return colon;
}

std::shared_ptr<FND::Stream> openForReading(const std::string& full)
{
    auto stream = std::make_shared<FND::FileStream>();
    if (!stream->open(FND::FileName(full), FND::IStorage::eRead, FND::IStorage::eNoLock))
        return {};
    return stream;
}

// The folder "skin" inside folder, when it exists.
bool findSkinIn(const FND::FileName& folder, FND::FileName& skin)
{
    FND::FileName candidate;
    // Nothing is put between the path and "skin", so the folder's path has to end in a separator
    // already.
    candidate.setPath(folder.getVolume() + folder.getPath() + "skin", FND::FileName::ePathWithVolume);
    if (!FND::FileManager::existsDir(candidate))
        return false;
    skin = candidate;
    return true;
}

} // namespace

// Orders by name first, then by the listed properties. A property that affects the loaded picture
// has to be in the list, or two requests differing only in it would compare equal and share one
// cached picture.
bool ManagerContainer::tPictureKey::operator<(const tPictureKey& other) const
{
    const auto fields = [](const tPictureKey& key) {
        const APX::PictureProperties& p = key.properties;
        return std::make_tuple(int32_t(p.getNumAnimations()), int32_t(p.getFixedTop()),
                               int32_t(p.getFixedBottom()), int32_t(p.getFixedLeft()),
                               int32_t(p.getFixedRight()), int32_t(p.getAnimationOrientation()),
                               int32_t(p.getResizeFlags() & 3u));
    };
    if (const int byName = name.compare(other.name); byName != 0)
        return byName < 0;
    return fields(*this) < fields(other);
}

ManagerContainer::ManagerContainer() : m_styleSheetManager(std::make_unique<StyleSheetManager>(*this)) {}
ManagerContainer::~ManagerContainer() = default;

void ManagerContainer::checkResourcesLocation()
{
    if (m_resourceLocation != eLocationUndecided)
        return;
    // Set before the search, so that each early return leaves the bundle as the answer. The search
    // runs once; a skin folder created later is not noticed.
    m_resourceLocation = eLocationBundle;
    if (!Lib::getSearchSkinDirectory())
        return;
    // The folder beside the bundle is tried before the current directory: for a bundle at
    // /opt/Tool.app that is /opt/skin.
    const boost::filesystem::path& bundlePath = FND::getCurrentBundlePath();
    if (!bundlePath.empty()) {
        std::string parent = bundlePath.parent_path().string();
        if (parent.empty() || parent.back() != '/')
            parent += '/'; // a folder name
        const FND::FileName beside{boost::filesystem::path(parent)};
        if (findSkinIn(beside, m_skinFolder)) {
            m_resourceLocation = eLocationSkinFolder;
            return;
        }
    }
    FND::FileName current;
    if (FND::FileManager::getCurDir(current) && findSkinIn(current, m_skinFolder))
        m_resourceLocation = eLocationSkinFolder;
}

std::shared_ptr<FND::Stream> ManagerContainer::getResourceStream(const FND::CharSequence<char>& name,
                                                                 eResourceType type, bool log)
{
    checkResourcesLocation();
    const std::string given = name.str();
    // File paths are colon-separated, so "icons/ok.png" becomes "icons:ok.png". The given form is
    // kept for the name check and the linked resource lookup.
    std::string fileName = given;
    std::replace(fileName.begin(), fileName.end(), '/', ':');
    switch (m_resourceLocation) {
    case eLocationBundle:
        return openBundleResource(given, fileName, type, log);
    case eLocationSkinFolder:
        return openSkinResource(given, fileName, type, log);
    default:
        if (FND::DebugTrace::isGroupEnabled(""))
            FND::DebugTrace::printLine(
                "", "WDG::ManagerContainer::getResourceStream - can't determin proper resource path");
        return {};
    }
}

std::shared_ptr<FND::Stream> ManagerContainer::openBundleResource(const std::string& given,
                                                                  const std::string& fileName,
                                                                  eResourceType type, bool log)
{
    const FND::Bundle* bundle = FND::getCurrentDSOHandle();
    const std::string resources = bundle ? resourcesPathOf(*bundle) : std::string();
    if (!resources.empty()) {
        // A name that fails the check only skips the file; it is still looked up below as a linked
        // resource.
        if (staysInsideSkin(given)) {
            if (auto stream = openForReading(resources + ":skin:" + s_pResTypePath[type] + ":" + fileName))
                return stream;
        }
        if (log)
            StyleSheetErrorsLogSource::log(fmt::format(
                "WDG::ManagerContainer::getResourceStream - warning: can't load resource {} from app bundle",
                fileName));
    }
    auto linked = std::make_shared<FND::ResourceStream>();
    if (linked->init(const_cast<FND::Bundle*>(bundle), given.c_str(), s_pResTypes[type]))
        return linked;
    if (log)
        StyleSheetErrorsLogSource::log(
            fmt::format("WDG::ManagerContainer::getResourceStream - can't load linked resource {}", given));
    return {};
}

std::shared_ptr<FND::Stream> ManagerContainer::openSkinResource(const std::string& given,
                                                                const std::string& fileName,
                                                                eResourceType type, bool log)
{
    // The type folder is appended directly, so getFull() has to end in a separator. Unlike the
    // bundle case, there is no fallback to linked resources here.
    const std::string full = m_skinFolder.getFull() + s_pResTypePath[type] + ":" + fileName;
    if (staysInsideSkin(given)) {
        if (auto stream = openForReading(full))
            return stream;
    }
    if (log)
        StyleSheetErrorsLogSource::log(
            fmt::format("WDG::ManagerContainer::getResourceStream - can't find resource: {0}", full));
    return {};
}

APX::Font* ManagerContainer::getFont(const APX::Font::CreateData& request)
{
    // A new request gets an empty entry. If loading fails the entry stays empty, so the result is
    // null and the next call with the same request tries again.
    std::shared_ptr<APX::Font>& entry = m_fontCache[request];
    if (entry)
        return entry.get();
    // With a resource id or the compiled-in flag the request alone describes the font; otherwise
    // its name is opened as a font resource.
    if (request.resourceId != 0 || (request.styleFlags & APX::Font::eStyleCompiledIn) != 0) {
        entry = std::make_shared<APX::Font>(request);
    } else if (std::shared_ptr<FND::Stream> stream = getResourceStream(request.name, eResourceFont, true)) {
        entry = std::make_shared<APX::Font>(*stream, request);
    }
    return entry.get();
}

const APX::Font::CreateData& ManagerContainer::getDefaultFontData() const
{
    // Built on the first call, so a later change of s_bUseFontHinting does not reach it.
    static const APX::Font::CreateData data{std::string(), 1, 12,
                                            Lib::s_bUseFontHinting ? uint32_t(APX::Font::eStyleHinting) : 0u,
                                            APX::getSystemFontEngine().handle()};
    return data;
}

LazyPicture ManagerContainer::getImage(const std::string& name, const APX::PictureProperties& properties)
{
    // The loader holds a bare this, so the container has to outlive every picture that may still
    // load. The name and properties are copied.
    return LazyPicture(
        [this, name, properties](float scale) { return loadCachedPicture(name, properties, scale); });
}

std::shared_ptr<const APX::Picture>
ManagerContainer::loadCachedPicture(const std::string& name, const APX::PictureProperties& properties,
                                    float scale)
{
    // The key holds the name resolved for the scale, and that same name is read below. Only
    // successes are stored, so a missing file is looked for again on the next call.
    tPictureKey key{APX::Picture::resolveHiDPIUrl(name, scale), properties};
    if (auto it = m_pictureCache.find(key); it != m_pictureCache.end())
        return it->second;
    std::shared_ptr<APX::Picture> picture;
    readPicture(picture, key.name, properties, scale);
    if (picture)
        m_pictureCache.emplace(std::move(key), picture);
    return picture;
}

void ManagerContainer::loadImage(std::shared_ptr<APX::Picture>& out, const std::string& name,
                                 const APX::PictureProperties& properties, float scale)
{
    // This path bypasses the picture cache. Without a container, out is left as it was.
    if (ManagerContainer* container = Lib::getManagerContainer())
        container->readPicture(out, name, properties, scale);
}

void ManagerContainer::readPicture(std::shared_ptr<APX::Picture>& out, const std::string& name,
                                   const APX::PictureProperties& properties, float scale)
{
    // Only the 1.0 file is expected to exist; a missing "@2x" variant is scaled up quietly.
    std::shared_ptr<FND::Stream> stream = getResourceStream(name, eResourcePicture, scale == 1.0f);
    // A missing file leaves out untouched, whereas one that cannot be decoded resets it, even if
    // the caller passed in a picture.
    if (!stream)
        return;
    stream->setByteOrder(FND::Endian::eLittleEndian);
    if (!out)
        out = std::make_shared<APX::Picture>();
    if (!out->readDetect(*stream, APX::PictureProperties::eOrientation(0), true)) {
        out.reset();
        return;
    }
    out->setAnimationOrientation(properties.getAnimationOrientation());
    out->setNumAnimations(properties.getNumAnimations());
    // Margins are written for the 1.0 picture; an "@2x" file needs them scaled.
    out->setFixedTop(int(std::lroundf(float(properties.getFixedTop()) * scale)));
    out->setFixedBottom(int(std::lroundf(float(properties.getFixedBottom()) * scale)));
    out->setFixedLeft(int(std::lroundf(float(properties.getFixedLeft()) * scale)));
    out->setFixedRight(int(std::lroundf(float(properties.getFixedRight()) * scale)));
    out->setVertResizable(properties.isVertResizable());
    out->setHorzResizable(properties.isHorzResizable());
    out->initEmptyAreaFlags();
}

} // namespace ZQ::WDG
