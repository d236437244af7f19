/*
 * Keeps the process-wide tables of file types and type groups, and finds the type that fits an
 * extension, a type code or a file name. init opens a registration, fills in the standard types
 * and closes it again. A registration is remembered as the table sizes before it began, so undoing
 * one means cutting the tables back to those sizes, newest first. One mutex guards the tables and
 * the lists inside the descriptors; lookups hand out raw pointers that end with the registration
 * that made them.
 */
#include "zq/fnd/FileTypeManager.h"

#include "ContainerSeam.h"
#include "FileSystemOS.h"
#include "NameMatch.h"
#include "zq/fnd/FileName.h"

#include <array>
#include <memory>
#include <mutex>

namespace ZQ::FND {

namespace DETAIL {
// Not recursive: a function that holds it must not call registerGroup, registerType,
// registerExtensionForType or the descriptor getters, which lock it themselves. That is why the
// lock scopes below are closed before such calls.
std::mutex s_mtxTypesGroups;
}

namespace {

using DETAIL::s_mtxTypesGroups;

// Held through unique_ptr so that descriptor addresses stay the same when the vectors grow.
std::vector<std::unique_ptr<FileTypeDescr>> s_registeredTypes;
std::vector<std::unique_ptr<FileTypeGroupDescr>> s_registeredGroups;
// Non-owning pointers into the tables above, null before init and after deInit.
std::array<FileTypeDescr*, FileTypeManager::eStdFileTypeCount> s_stdTypes{};
std::array<FileTypeGroupDescr*, FileTypeManager::eStdGroupTypeCount> s_stdGroups{};
bool s_initialized = false;
// The number of registrations in force. A handle stores the count from before its own increment,
// so the newest handle has number count - 1.
int32_t s_registrationCount = 0;
// Table sizes at the start of the open registration; -1 in both means that none is open.
int32_t s_currentRegistrationPosType = -1;
int32_t s_currentRegistrationPosGroup = -1;
FileTypeManager::RegistrationHandle s_stdRegistration;

bool registrationOpen()
{
    return s_currentRegistrationPosType >= 0 || s_currentRegistrationPosGroup >= 0;
}

// The caller must hold the mutex. Only addresses are compared, so a stale pointer can be passed
// without being dereferenced.
bool isRegistered(const FileTypeDescr* type)
{
    for (const auto& registered : s_registeredTypes)
        if (registered.get() == type)
            return true;
    return false;
}

// The one type for which matches() holds; Unknown for none, null for several.
template <typename Match> const FileTypeDescr* uniqueType(Match matches)
{
    const FileTypeDescr* found = nullptr;
    {
        // The predicate runs under this lock, so it has to read the descriptor's members directly
        // and not through the locking getters.
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        for (const auto& type : s_registeredTypes) {
            if (!matches(*type))
                continue;
            // A second match makes the answer ambiguous, and null is returned instead of favouring
            // whichever was registered first.
            if (found)
                return nullptr;
            found = type.get();
        }
    }
    // Before init the Unknown entry is null itself, so null can also mean that the registry is not
    // set up.
    return found ? found : s_stdTypes[FileTypeManager::eTypeUnknown];
}

// Both lists need at least one element, because init passes their front() to registerType and
// appends the rest.
struct StdTypeRow {
    const char* name;
    const char* pluralName;
    std::vector<const char*> extensions;
    std::vector<uint32_t> codes;
};

// The row position is the eStdFileType value, so rows must stay in the order of the enum.
const StdTypeRow kStdTypes[FileTypeManager::eStdFileTypeCount] = {
    {"Unknown", "All Files", {"*"}, {0x3F3F3F3F}},
    {"Directory", "Directories", {"*"}, {0x3F3F3F3F}},
    {"Volume", "Volumes", {"*"}, {0x3F3F3F3F}},
    {"WAV File", "WAV Files", {"wav"}, {0x57415645, 0x57415620, 0x2E574156}},
    {"AIFF File", "AIFF Files", {"aif", "aiff"}, {0x41494646}},
    {"SD2 File", "SD2 Files", {"sd2"}, {0x53643266}},
    {"MIDI File", "MIDI Files", {"mid"}, {0x4D696469}},
    {"Executable File", "Executable Files", {"app"}, {0x4150504C}},
    {"Dynamic Link Library", "Dynamic Link Libraries", {"dylib"}, {0x424E444C, 0x61506373}},
    {"GIF File", "GIF Files", {"gif"}, {0x47494620}},
    {"Bitmap File", "Bitmap Files", {"bmp"}, {0x424D5066}},
    {"Picture File", "Picture Files", {"pic"}, {0x50494354}},
    {"JPEG File", "JPEG Files", {"jpeg", "jpg", "jpe", "jfif", "jif"}, {0x4A504547}},
    {"PNG File", "PNG Files", {"png"}, {0x504E4766}},
    {"True Type Font", "True Type Fonts", {"ttf"}, {0x7466696C}},
    {"XML File", "XML Files", {"xml"}, {0x3F3F3F3F}},
};

} // namespace

// Null names become empty text, since constructing a std::string from null is undefined.
FileTypeDescr::FileTypeDescr(const char* name, const char* pluralName, FileTypeGroupDescr* ownGroup)
    : m_name(name ? name : ""), m_pluralName(pluralName ? pluralName : ""), m_ownGroup(ownGroup)
{
}

std::vector<std::string> FileTypeDescr::getExtensions() const
{
    // The copy is made under the lock, so the caller can walk it while other code goes on
    // registering.
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    return m_extensions;
}

std::vector<FileTypeMacMagic> FileTypeDescr::getMacCodes() const
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    return m_macCodes;
}

FileTypeGroupDescr::FileTypeGroupDescr(const char* name, const char* pluralName)
    : m_name(name ? name : ""), m_pluralName(pluralName ? pluralName : "")
{
}

std::vector<const FileTypeDescr*> FileTypeGroupDescr::getMembers() const
{
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    return m_members;
}

bool FileTypeManager::init()
{
    if (s_initialized)
        return true;
    // Set before anything is registered, because registerGroup refuses to work while it is false.
    s_initialized = true;
    // When a registration is already open, the standard types become part of it and no handle of
    // their own is recorded.
    const bool ownRegistration = !registrationOpen();
    if (ownRegistration) {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        s_currentRegistrationPosType = static_cast<int32_t>(s_registeredTypes.size());
        s_currentRegistrationPosGroup = static_cast<int32_t>(s_registeredGroups.size());
        // The sizes and number are taken before the count goes up: on an untouched registry the
        // handle is 0, 0, 0 and the count becomes 1.
        s_stdRegistration = {s_registrationCount, s_currentRegistrationPosType,
                             s_currentRegistrationPosGroup};
        ++s_registrationCount;
    } else {
        s_stdRegistration = RegistrationHandle{};
    }
    const RegistrationHandle opened = s_stdRegistration;

    for (int index = 0; index < eStdFileTypeCount; ++index) {
        const StdTypeRow& row = kStdTypes[index];
        FileTypeDescr* type =
            registerType(row.name, row.pluralName, row.extensions.front(), row.codes.front());
        s_stdTypes[index] = type;
        for (size_t e = 1; e < row.extensions.size(); ++e)
            registerExtensionForType(row.extensions[e], type);
        // Taken only now, since registerType and registerExtensionForType lock the same mutex.
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        for (size_t c = 1; c < row.codes.size(); ++c)
            type->m_macCodes.push_back(row.codes[c]);
    }
    // registerType gave the Unknown type a group of its own, with the plural name "All Files", and
    // that group doubles as the all-files group.
    s_stdGroups[eGroupAllFiles] = s_stdTypes[eTypeUnknown]->m_ownGroup;
    FileTypeGroupDescr* audio = registerGroup("Audio File", "Audio Files");
    s_stdGroups[eGroupAudio] = audio;
    {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        // These types keep their own single-type groups as well; the audio group is an additional
        // one that lists them together.
        for (eStdFileType member : {eTypeWAV, eTypeAIFF, eTypeSD2})
            audio->m_members.push_back(s_stdTypes[member]);
    }
    s_stdGroups[eGroupSample] = registerGroup("Sample File", "Sample Files");
    s_stdGroups[eGroupBitmap] = registerGroup("Bitmap File", "Bitmap Files");
    FileTypeGroupDescr* midi = registerGroup("Midi Sequence", "Midi Sequences");
    s_stdGroups[eGroupMidiSequence] = midi;
    {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        midi->m_members.push_back(s_stdTypes[eTypeMIDI]);
    }

    // Close the registration only if it is still the one opened above, with the same start
    // positions and no newer number handed out.
    if (ownRegistration && s_currentRegistrationPosType == opened.typePosition &&
        s_currentRegistrationPosGroup == opened.groupPosition && s_registrationCount == opened.number + 1) {
        s_currentRegistrationPosType = -1;
        s_currentRegistrationPosGroup = -1;
    }
    return true;
}

void FileTypeManager::deInit()
{
    if (!s_initialized)
        return;
    unregister(s_stdRegistration);
    {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        // This also destroys types and groups added by other registrations, so descriptor pointers
        // obtained earlier must not be used after this.
        s_registeredTypes.clear();
        s_registeredGroups.clear();
    }
    // Cleared so that getStdType and getStdGroup answer null and not a pointer to a destroyed
    // descriptor.
    s_stdTypes.fill(nullptr);
    s_stdGroups.fill(nullptr);
    s_initialized = false;
}

FileTypeGroupDescr* FileTypeManager::registerGroup(const char* name, const char* pluralName)
{
    // Groups can only be added while a registration is open, otherwise no handle would cover them.
    if (!s_initialized || !registrationOpen())
        return nullptr;
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    s_registeredGroups.push_back(
        std::unique_ptr<FileTypeGroupDescr>(new FileTypeGroupDescr(name, pluralName)));
    return s_registeredGroups.back().get();
}

FileTypeDescr* FileTypeManager::registerType(const char* name, const char* pluralName, const char* extension,
                                             const FileTypeMacMagic& code)
{
    // The group comes first because the type's constructor takes it. It also carries the check for
    // an open registration, so a null here ends the call before anything was added.
    FileTypeGroupDescr* ownGroup = registerGroup(name, pluralName);
    if (!ownGroup)
        return nullptr;
    FileTypeDescr* type;
    {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        s_registeredTypes.push_back(
            std::unique_ptr<FileTypeDescr>(new FileTypeDescr(name, pluralName, ownGroup)));
        type = s_registeredTypes.back().get();
    }
    registerExtensionForType(extension, type);
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    type->m_macCodes.push_back(code);
    ownGroup->m_members.push_back(type);
    return type;
}

void FileTypeManager::registerExtensionForType(const char* extension, FileTypeDescr* type)
{
    if (!extension || !type)
        return;
    std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
    // The pointer is looked up before it is touched, so a type that is not in the table is
    // ignored.
    if (isRegistered(type))
        type->m_extensions.emplace_back(extension);
}

void FileTypeManager::unregister(RegistrationHandle& handle)
{
    // Only the newest registration can be undone, and only once it is closed, because the tables
    // are cut from the end. With handles 0 and 1 the count is 2, so handle 0 is refused (2 is not
    // 0 + 1) until handle 1 has gone and the count is 1.
    if (handle.number < 0 || registrationOpen() || s_registrationCount != handle.number + 1 ||
        handle.typePosition < 0 || handle.groupPosition < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        // The size test keeps resize from growing the table, which would fill it with null
        // entries.
        if (s_registeredTypes.size() > static_cast<size_t>(handle.typePosition))
            s_registeredTypes.resize(static_cast<size_t>(handle.typePosition));
        if (s_registeredGroups.size() > static_cast<size_t>(handle.groupPosition))
            s_registeredGroups.resize(static_cast<size_t>(handle.groupPosition));
    }
    --s_registrationCount;
    handle = RegistrationHandle{};
}

const FileTypeDescr* FileTypeManager::getUniqueTypeForExtension(const std::string& extension)
{
    return uniqueType([&extension](const FileTypeDescr& type) {
        for (const std::string& own : type.m_extensions)
            if (DETAIL::equalNamesNoCase(own, extension))
                return true;
        return false;
    });
}

const FileTypeDescr* FileTypeManager::getUniqueTypeForMacMagic(const FileTypeMacMagic& code)
{
    const FileTypeDescr* unknown = s_stdTypes[eTypeUnknown];
    if (!unknown)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(s_mtxTypesGroups);
        // Several standard rows share the Unknown type's code, so uniqueType would call it
        // ambiguous and return null; it is answered here first.
        if (unknown->m_macCodes.empty() || unknown->m_macCodes.front() == code)
            return unknown;
    }
    return uniqueType([&code](const FileTypeDescr& type) {
        for (const FileTypeMacMagic& own : type.m_macCodes)
            if (own == code)
                return true;
        return false;
    });
}

bool FileTypeManager::determineType(FileName& name)
{
    if (name.getMode() != FileName::eFile)
        return false;
    const std::string& extension = name.getExtension();
    // The extension carries its dot while the table does not, so ".wav" is looked up as "wav".
    const FileTypeDescr* type = extension.empty() ? nullptr : getUniqueTypeForExtension(extension.substr(1));
    // An ambiguous extension (null) and an unmatched one (Unknown) both count as not known.
    const bool known = type && type != s_stdTypes[eTypeUnknown];

    FSRef ref;
    unsigned char isDirectory = 0;
    const bool exists = name.getFSRef(ref, false, &isDirectory);
    // For an existing folder, plain file or real container item the extension alone decides, and
    // an unknown one gives false. The folder test further down is reached only when the name was
    // not found or its subpath is no container item.
    if (exists &&
        (isDirectory || name.getSubpath().empty() || DETAIL::isContainerItem(name, name.getSubpath())))
        return known && name.setType(type);
    // A name that does not exist yet still gets its type here, which FileStorage::open requires
    // before it opens a file for writing only.
    if (known)
        return name.setType(type);
    FSRef target;
    // Here a link is followed to its target, so a link to a folder is typed as a directory.
    if (DETAIL::OS::findItem(name.getSystemPath(false, true), true, target) && target.isDirectory) {
        name.setType(s_stdTypes[eTypeDirectory]);
        return true;
    }
    // Finder type codes have no counterpart on this platform, so the folder test is the last one.
    return false;
}

const FileTypeDescr* FileTypeManager::getStdType(eStdFileType type)
{
    // Values outside the enum give null, as does a valid one before init.
    return type >= 0 && type < eStdFileTypeCount ? s_stdTypes[type] : nullptr;
}

const FileTypeGroupDescr* FileTypeManager::getStdGroup(eStdGroupType group)
{
    return group >= 0 && group < eStdGroupTypeCount ? s_stdGroups[group] : nullptr;
}

const FileTypeGroupDescr* FileTypeManager::getGroupDescrFor(const FileTypeGroupDescr* group)
{
    return group ? group : s_stdGroups[eGroupAllFiles];
}

} // namespace ZQ::FND
