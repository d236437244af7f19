// The standard folders that file-path cropping shows by alias.
#include "zq/fnd/FileManager.h"
#include "zq/fnd/FileName.h"
#include "zq/fnd/StringCropper.h"

#include <fmt/format.h>

namespace ZQ::FND {

namespace {

constexpr int16_t kOnAppropriateDisk = -32767;
constexpr int16_t kLocalDomain = -32765;
constexpr int16_t kUserDomain = -32763;

} // namespace

void StringCropper::initFileNameAliasMap()
{
    static bool s_bBuilt = false;
    if (s_bBuilt)
        return;
    s_bBuilt = true;
    static const struct {
        int16_t domain;
        uint32_t type;
    } folders[] = {
        {kOnAppropriateDisk, 0x61707073}, // 'apps'
        {kLocalDomain, 0x61737570},       // 'asup'
        {kOnAppropriateDisk, 0x73646174}, // 'sdat'
        {kOnAppropriateDisk, 0x63757372}, // 'cusr'
        {kUserDomain, 0x646F6373},        // 'docs'
        {kUserDomain, 0xB5646F63},        // 'µdoc' in Mac Roman
        {kUserDomain, 0x70646F63},        // 'pdoc'
    };
    // Folders this platform does not have are not found and get no alias.
    for (const auto& f : folders) {
        FileName folder;
        if (FileManager::getSystemFolder(f.domain, f.type, false, folder))
            addAlias(folder);
    }
}

void StringCropper::addAlias(const FileName& folder)
{
    std::string key = folder.getVolume() + folder.getPath();
    if (!key.empty() && key.back() == ':')
        key.pop_back();
    const size_t lastColon = key.rfind(':');
    if (lastColon == std::string::npos)
        return;
    s_mapSymbolicFolders[key] = fmt::format("[{}]", key.substr(lastColon + 1));
}

} // namespace ZQ::FND
