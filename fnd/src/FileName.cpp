/*
 * Holds a colon-separated path such as "Disk:Docs:a.txt" as full text plus the parts, mode and
 * type derived from it. The constructors and setters that take text store it and call init, which
 * looks on disk through initFromFSRef if the text has a volume and otherwise, or if nothing is
 * found, falls back to the purely textual splitPath. m_mode and m_literal are inputs to init, so
 * they must be right before it runs. Lookups go the other way, from m_full to a POSIX path to an
 * FSRef.
 */
#include "zq/fnd/FileName.h"

#include "FileSystemOS.h"
#include "NameMatch.h"
#include "zq/fnd/FileTypeManager.h"

namespace ZQ::FND {

namespace {

// Splits "name.ext" at its last "." unless that is the first character (".hidden" has no extension).
void splitExtension(std::string& name, std::string& extension)
{
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0) {
        // The extension keeps its dot, so name plus extension restores the item name: "a.tar.gz"
        // becomes "a.tar" and ".gz". Without a usable dot the extension is left untouched, so
        // callers clear it first.
        extension = name.substr(dot);
        name.erase(dot);
    }
}

const FileTypeDescr* stdType(FileTypeManager::eStdFileType type)
{
    return FileTypeManager::getStdType(type);
}

} // namespace

FileName::FileName() = default;

FileName::FileName(const std::string& full) : m_full(full)
{
    init();
}

FileName::FileName(const char* full) : FileName(std::string(full ? full : "")) {}

FileName::FileName(const boost::filesystem::path& posixPath)
{
    const std::string& posix = posixPath.native();
    m_full = POSIX2HFSPath(reinterpret_cast<const unsigned char*>(posix.c_str()));
    // A trailing slash marks a folder. Keeping it as a colon lets splitPath report a directory
    // even if the folder does not exist.
    if (!m_full.empty() && posix.back() == '/' && m_full.back() != ':')
        m_full += ':';
    // Must precede init, which would otherwise cut a real file name at a "<".
    m_literal = true;
    init();
}

// The alias origin is owned through a unique_ptr, so it is cloned; each copy then has its own
// chain.
FileName::FileName(const FileName& other)
    : m_full(other.m_full), m_volume(other.m_volume), m_path(other.m_path), m_name(other.m_name),
      m_extension(other.m_extension), m_subpath(other.m_subpath), m_type(other.m_type), m_mode(other.m_mode),
      m_aliasOrigin(other.m_aliasOrigin ? std::make_unique<FileName>(*other.m_aliasOrigin) : nullptr),
      m_relative(other.m_relative), m_package(other.m_package), m_literal(other.m_literal)
{
}

FileName& FileName::operator=(const FileName& other)
{
    if (this != &other) {
        // Copying first leaves this object unchanged if an allocation throws, and keeps the source
        // readable when it is this object's own alias origin, which is freed below.
        FileName copy(other);
        m_full = std::move(copy.m_full);
        m_volume = std::move(copy.m_volume);
        m_path = std::move(copy.m_path);
        m_name = std::move(copy.m_name);
        m_extension = std::move(copy.m_extension);
        m_subpath = std::move(copy.m_subpath);
        m_type = copy.m_type;
        m_mode = copy.m_mode;
        m_aliasOrigin = std::move(copy.m_aliasOrigin);
        m_relative = copy.m_relative;
        m_package = copy.m_package;
        m_literal = copy.m_literal;
    }
    return *this;
}

FileName::~FileName() = default;

bool FileName::setFull(const std::string& full)
{
    // The old mode would steer init: with eVolume left over, splitPath reads a text without colons
    // as a volume instead of a file name.
    m_mode = eEmpty;
    m_full = full;
    m_literal = false;
    init();
    return true;
}

void FileName::setFullLiteral(const std::string& full)
{
    m_mode = eEmpty;
    m_full = full;
    m_literal = true;
    init();
}

// Replaces the folder and keeps name and extension. With ePathAfterVolume the path must bring its
// leading colon: volume "Disk", path ":Docs" and name "a.txt" give "Disk:Docs:a.txt".
void FileName::setPath(const std::string& path, eWithVolume withVolume)
{
    if (m_mode == eEmpty || m_mode == eVolume)
        m_mode = eDirectory;
    std::string folder = path;
    if (!folder.empty() && folder.back() != ':')
        folder += ':';
    if (withVolume == ePathAfterVolume)
        folder = m_volume + folder;
    m_full = folder + m_name + m_extension;
    m_subpath.clear();
    init();
}

// Returns whether the type changed, comparing descriptors by address.
bool FileName::setType(const FileTypeDescr* type)
{
    const bool changed = type != m_type;
    m_type = type;
    return changed;
}

void FileName::clear()
{
    m_full.clear();
    m_volume.clear();
    m_path.clear();
    m_name.clear();
    m_extension.clear();
    m_subpath.clear();
    m_type = nullptr;
    m_mode = eEmpty;
    m_relative = false;
    m_package = false;
    m_literal = false;
    m_aliasOrigin.reset();
}

bool FileName::matchesVolume() const
{
    return DETAIL::equalNamesNoCase(m_full, DETAIL::OS::rootVolumeName());
}

void FileName::stripSubpath(std::string& full, std::string& subpath)
{
    const size_t colon = full.rfind(':');
    // The search starts at the last colon, so a "<" in a folder name is ignored:
    // "Disk:a<b:c.zip<item" splits into "Disk:a<b:c.zip" and "<item".
    const size_t angle = full.find('<', colon == std::string::npos ? 0 : colon);
    if (angle == std::string::npos)
        return;
    subpath = full.substr(angle);
    full.erase(angle);
}

// Works on the text alone. "Disk:Docs:a.txt" gives volume "Disk", path ":Docs:", name "a" and
// extension ".txt", so eFile; "Disk:" gives volume "Disk" and path ":", so eDirectory. The mode
// passed in matters only for a text without colons.
FileName::eMode FileName::splitPath(const std::string& full, eMode mode)
{
    m_volume.clear();
    m_path.clear();
    m_name.clear();
    m_extension.clear();
    if (full.empty())
        return eEmpty;
    // Colons at both ends mean a relative folder, so the whole text is the path and there is no
    // volume.
    if (full.front() == ':' && full.back() == ':') {
        m_path = full;
    } else {
        const size_t c = full.find(':');
        const bool hasVolume = !(c == std::string::npos && mode != eVolume);
        std::string rest = full;
        if (hasVolume) {
            // With a leading colon, as in ":Docs:a.txt", c is 0 and the volume comes out empty.
            m_volume = full.substr(0, c);
            rest = c == std::string::npos ? std::string() : full.substr(c);
        }
        if (full.back() == ':') {
            m_path = rest;
        } else {
            const size_t last = rest.rfind(':');
            if (last != std::string::npos) {
                m_path = rest.substr(0, last + 1);
                m_name = rest.substr(last + 1);
            } else {
                m_name = rest;
            }
        }
    }
    if (!m_path.empty() && m_path.back() != ':')
        m_path += ':';
    if (!m_name.empty())
        splitExtension(m_name, m_extension);
    if (!m_name.empty())
        return eFile;
    if (!m_path.empty())
        return eDirectory;
    return m_volume.empty() ? eEmpty : eVolume;
}

void FileName::init()
{
    m_aliasOrigin.reset();
    if (m_full.empty()) {
        m_mode = eEmpty;
        m_volume.clear();
        m_path.clear();
        m_name.clear();
        m_extension.clear();
        m_subpath.clear();
        m_relative = false;
        return;
    }
    m_volume.clear();
    m_name.clear();
    m_extension.clear();
    m_subpath.clear();
    m_path = ":";
    m_relative = false;
    m_package = false;

    // Tested before any splitting, because a bare volume name has no colon and would otherwise be
    // taken for a file name.
    if (matchesVolume()) {
        if (m_mode == eEmpty)
            m_mode = eVolume;
        m_volume = m_full;
        m_type = stdType(FileTypeManager::eTypeVolume);
        return;
    }
    // Names the program builds itself may address a container item; names taken from the file system
    // are what they say.
    if (!m_literal)
        stripSubpath(m_full, m_subpath);

    // Only a text with a volume names an item on disk; a relative text is split whatever the current
    // folder holds.
    const bool withVolume = !m_full.empty() && m_full.front() != ':' && m_full.find(':') != std::string::npos;
    FSRef ref;
    // The order of the tests matters: withVolume guarantees a non-empty text before back() is
    // called. A trailing colon asks for a folder, so findItem then follows an alias. Passing false
    // to initFromFSRef keeps the caller's text instead of switching to an alias target.
    const bool found = withVolume &&
                       DETAIL::OS::findItem(DETAIL::OS::colonToPosix(m_full), m_full.back() == ':', ref) &&
                       initFromFSRef(ref, false);
    if (!found)
        m_mode = splitPath(m_full, m_mode);

    if (m_mode == eFile) {
        // Both "a.txt" and ":Docs:a.txt" are relative, since neither has a volume.
        m_relative = m_volume.empty() || m_path.empty();
    } else if (m_mode == eDirectory) {
        m_subpath.clear();
        m_type = stdType(FileTypeManager::eTypeDirectory);
    } else if (m_mode == eVolume) {
        m_subpath.clear();
        m_type = stdType(FileTypeManager::eTypeVolume);
    }
}

// Fills the fields from an item found on disk. A text already in m_full is kept; only an empty one
// is built from the reference.
bool FileName::initFromFSRef(const FSRef& ref, bool resolveAlias)
{
    m_package = false;
    if (m_full.empty()) {
        if (!getFullFromFSRef(ref, m_full))
            return false;
        m_literal = true;
    }
    const size_t lastColon = m_full.rfind(':');
    if (ref.isDirectory) {
        // Only the part after the last colon counts. "Disk:Tool.app" can therefore be a package,
        // handled as a file below, while "Disk:Tool.app:" has nothing after its colon and stays a
        // plain directory.
        const bool hasExtension =
            m_full.find('.', lastColon == std::string::npos ? 0 : lastColon + 1) != std::string::npos;
        m_package = hasExtension && DETAIL::OS::isPackageFolder(ref.path);
        if (!m_package) {
            m_mode = eDirectory;
            if (m_full.back() != ':')
                m_full += ':';
            const size_t first = m_full.find(':');
            m_volume = m_full.substr(0, first);
            m_path = m_full.substr(first);
            m_name.clear();
            m_extension.clear();
            m_subpath.clear();
            m_type = stdType(FileTypeManager::eTypeDirectory);
            return true;
        }
    } else if (ref.isAlias && resolveAlias) {
        FSRef target;
        std::string targetFull;
        // If the target cannot be found, control falls through and the alias is described as a
        // file itself.
        if (DETAIL::OS::findItem(ref.path, true, target) && getFullFromFSRef(target, targetFull)) {
            // Saved now because clear() wipes both values.
            const std::string aliasFull = m_full;
            const bool aliasLiteral = m_literal;
            clear();
            m_full = targetFull;
            m_literal = true;
            // Passing false limits this to one level of recursion.
            const bool result = initFromFSRef(target, false);
            // Compared after the recursive call, which may have added a trailing colon. The origin
            // is attached last, since clear() would have dropped it.
            if (m_full != aliasFull) {
                m_aliasOrigin = std::make_unique<FileName>();
                m_aliasOrigin->m_full = aliasFull;
                m_aliasOrigin->m_literal = aliasLiteral;
                m_aliasOrigin->init();
            }
            return result;
        }
    }
    // Returning here protects the code below, where substr would throw if no first colon were
    // found.
    if (lastColon == std::string::npos) {
        m_mode = eDirectory;
        m_volume = m_full;
        m_path = ":";
        m_name.clear();
        m_extension.clear();
        m_type = stdType(FileTypeManager::eTypeDirectory);
        return true;
    }
    m_mode = eFile;
    const size_t first = m_full.find(':');
    m_volume = m_full.substr(0, first);
    // For "Disk:Docs:a.txt" the colons are at 4 and 9, so 6 characters are taken: ":Docs:".
    m_path = m_full.substr(first, lastColon + 1 - first);
    m_name = m_full.substr(lastColon + 1);
    m_extension.clear();
    splitExtension(m_name, m_extension);
    m_relative = m_volume.empty() || m_path.empty();
    const FileTypeDescr* unknown = stdType(FileTypeManager::eTypeUnknown);
    // The lookup gets the extension without its dot.
    const FileTypeDescr* type =
        m_extension.empty() ? nullptr : FileTypeManager::getUniqueTypeForExtension(m_extension.substr(1));
    // Without Finder type codes an item of no known extension gets what a file of no particular code gets.
    if (!type || type == unknown)
        type = FileTypeManager::getUniqueTypeForMacMagic(FileTypeMacMagic());
    m_type = type;
    return true;
}

std::string FileName::getSystemPath(bool resolve, bool) const
{
    FSRef ref;
    // An item that cannot be found falls back to converting the text, so a file yet to be created
    // still has a path. getFSRef calls back with resolve false, which prevents endless recursion.
    if (resolve && getFSRef(ref, true, nullptr))
        return ref.path;
    return DETAIL::OS::colonToPosix(m_full);
}

std::string FileName::getFilesystemPath() const
{
    return getSystemPath(true, true);
}

// isDirectory may be null and is not written on failure, so callers should initialise it.
bool FileName::getFSRef(FSRef& ref, bool resolveAlias, unsigned char* isDirectory) const
{
    const std::string path = getSystemPath(false, true);
    if (path.empty() || !DETAIL::OS::findItem(path, resolveAlias, ref))
        return false;
    if (isDirectory)
        *isDirectory = ref.isDirectory ? 1 : 0;
    return true;
}

std::string FileName::POSIX2HFSPath(const unsigned char* posixPath)
{
    return posixPath ? DETAIL::OS::posixToColon(reinterpret_cast<const char*>(posixPath)) : std::string();
}

bool FileName::getFullFromFSRef(const FSRef& ref, std::string& full)
{
    // The output is overwritten even when the conversion fails and false is returned.
    full = DETAIL::OS::posixToColon(ref.path);
    return !full.empty();
}

} // namespace ZQ::FND
