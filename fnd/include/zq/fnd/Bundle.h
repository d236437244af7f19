#pragma once
// An application bundle: "<name>.app/Contents/{MacOS/<exe>, Info.plist, Resources/}". Reads the
// string values of Info.plist, lists the language folders (Resources/*.lproj) and finds resources.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZQ::FND {

class Bundle {
public:
    // The bundle of the folder `path`; null when there is no such folder. A missing Info.plist
    // gives a bundle without keys; an unreadable one also says why on standard error.
    static std::unique_ptr<Bundle> create(const std::string& path);

    // The bundle folder, canonical.
    const std::string& getPath() const { return m_path; }
    std::string getResourcesPath() const;

    // A string value of Info.plist; false when the key is missing or holds no string.
    bool getInfoString(const std::string& key, std::string& value) const;
    // "CFBundleIdentifier", empty when missing.
    std::string getIdentifier() const;

    // The names of the language folders, without ".lproj", in alphabetical order.
    std::vector<std::string> getLocalizations() const;

    // The path of "name.type" (just "name" when type is empty) in Resources/subFolder, else in the
    // same place inside each language folder; with a localization, only in that language folder.
    // Empty when there is none.
    std::string findResource(const std::string& name, const std::string& type,
                             const std::string& subFolder = {}, const std::string& localization = {}) const;

private:
    Bundle() = default;

    std::string m_path;
    std::map<std::string, std::string> m_info;
};

// The bundle of the running program, cached until releaseCurrentDSOHandle; null when the program
// does not run from a bundle (a failed look-up is tried again on the next call).
const Bundle* getCurrentDSOHandle();
// A new bundle object for the running program, or null.
std::unique_ptr<Bundle> resolveCurrentDSOHandle();
void releaseCurrentDSOHandle();

namespace DETAIL {
// The bundle folder of an executable at `path`: its third parent when its two parents are named
// exactly "MacOS" and "Contents"; empty otherwise.
std::string bundlePathForExecutable(const std::string& path);
} // namespace DETAIL

} // namespace ZQ::FND
