/*
 * Represents a bundle folder by its canonical path and the string values of its
 * Contents/Info.plist, and searches Contents/Resources for plain and localised files. The bundle
 * of the running executable is derived from the executable's path and cached in a function-local
 * static. A mutex guards that cache, and releasing it destroys the object behind the pointers
 * handed out before.
 */
#include "zq/fnd/Bundle.h"

#include "BundleOSImpl.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace ZQ::FND {

namespace {

constexpr const char* kLanguageFolderSuffix = ".lproj";

std::mutex& currentBundleMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::unique_ptr<Bundle>& getCurrentDSOHandleStorage()
{
    static std::unique_ptr<Bundle> s_bundle;
    return s_bundle;
}

bool pathExists(const fs::path& path)
{
    // The error_code overload does not throw for a failed query, so a path that cannot be examined
    // counts as absent.
    std::error_code ec;
    return fs::exists(path, ec);
}

} // namespace

// Gives null for an empty path, a path that does not resolve or one that is not a folder. A
// missing or unreadable Info.plist is no failure: the bundle then has no info strings.
std::unique_ptr<Bundle> Bundle::create(const std::string& path)
{
    if (path.empty())
        return nullptr;
    std::error_code ec;
    // Resolving symbolic links here makes every path later built from m_path independent of the
    // current folder.
    const fs::path folder = fs::canonical(path, ec);
    if (ec || !fs::is_directory(folder, ec))
        return nullptr;

    std::unique_ptr<Bundle> bundle(new Bundle());
    bundle->m_path = folder.string();
    const fs::path info = folder / "Contents" / "Info.plist";
    if (pathExists(info)) {
        std::string error;
        if (!DETAIL::BundleOSImpl::readInfoStrings(info.string(), bundle->m_info, error)) {
            std::fprintf(stderr, "Cannot read the bundle information %s: %s\n", info.c_str(), error.c_str());
            bundle->m_info.clear();
        }
    }
    return bundle;
}

std::string Bundle::getResourcesPath() const
{
    return (fs::path(m_path) / "Contents" / "Resources").string();
}

// Leaves value untouched when the key is absent; getIdentifier relies on this to return an empty
// string.
bool Bundle::getInfoString(const std::string& key, std::string& value) const
{
    const auto found = m_info.find(key);
    if (found == m_info.end())
        return false;
    value = found->second;
    return true;
}

std::string Bundle::getIdentifier() const
{
    std::string identifier;
    getInfoString("CFBundleIdentifier", identifier);
    return identifier;
}

// Turns folder names such as "en.lproj" into "en". A missing Resources folder sets ec, which keeps
// the loop from running and gives an empty list.
std::vector<std::string> Bundle::getLocalizations() const
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(getResourcesPath(), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t suffix = std::char_traits<char>::length(kLanguageFolderSuffix);
        if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kLanguageFolderSuffix) == 0 &&
            it->is_directory(ec))
            names.push_back(name.substr(0, name.size() - suffix));
    }
    // Directory order is unspecified; sorting makes the language that findResource settles on
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

// With a localization, looks in that language's folder and nowhere else. Without one, the
// unlocalised file wins, then the first language in sorted order that has it. An empty result
// means not found.
std::string Bundle::findResource(const std::string& name, const std::string& type,
                                 const std::string& subFolder, const std::string& localization) const
{
    if (name.empty())
        return std::string();
    const std::string file = type.empty() ? name : name + "." + type;
    const fs::path resources = getResourcesPath();
    auto lookIn = [&](const fs::path& folder) {
        const fs::path candidate = (subFolder.empty() ? folder : folder / subFolder) / file;
        return pathExists(candidate) ? candidate.string() : std::string();
    };
    if (!localization.empty())
        return lookIn(resources / (localization + kLanguageFolderSuffix));
    std::string found = lookIn(resources);
    for (const std::string& language : getLocalizations()) {
        if (!found.empty())
            break;
        found = lookIn(resources / (language + kLanguageFolderSuffix));
    }
    return found;
}

// Accepts the layout X/Contents/MacOS/program and returns X: "/Apps/A.app/Contents/MacOS/A" gives
// "/Apps/A.app". A path of another shape gives an empty string.
std::string DETAIL::bundlePathForExecutable(const std::string& path)
{
    const fs::path executable(path);
    const fs::path macOS = executable.parent_path();
    const fs::path contents = macOS.parent_path();
    if (executable.filename().empty() || macOS.filename() != "MacOS" || contents.filename() != "Contents")
        return std::string();
    return contents.parent_path().string();
}

std::unique_ptr<Bundle> resolveCurrentDSOHandle()
{
    const std::string folder = DETAIL::bundlePathForExecutable(DETAIL::BundleOSImpl::currentExecutablePath());
    if (folder.empty())
        return nullptr;
    return Bundle::create(folder);
}

// The pointer stays owned by the cache and is valid until releaseCurrentDSOHandle. A null result
// is not remembered, so the next call tries to resolve again.
const Bundle* getCurrentDSOHandle()
{
    std::lock_guard<std::mutex> lock(currentBundleMutex());
    std::unique_ptr<Bundle>& bundle = getCurrentDSOHandleStorage();
    if (!bundle)
        bundle = resolveCurrentDSOHandle();
    return bundle.get();
}

void releaseCurrentDSOHandle()
{
    std::lock_guard<std::mutex> lock(currentBundleMutex());
    getCurrentDSOHandleStorage().reset();
}

} // namespace ZQ::FND
