#pragma once
// The process-wide registry of file types (display names, extensions, Mac type codes) and of the groups
// that open and save dialogs offer as filters. The library start-up fills it with the standard types.

#include "zq/fnd/FileTypeMacMagic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZQ::FND {

class FileName;
class FileTypeGroupDescr;
class FileTypeManager;

class FileTypeDescr {
public:
    const std::string& getName() const { return m_name; }
    const std::string& getPluralName() const { return m_pluralName; }
    const FileTypeGroupDescr* getOwnGroup() const { return m_ownGroup; }
    // Copies taken under the registry's lock; extensions without the leading dot.
    std::vector<std::string> getExtensions() const;
    std::vector<FileTypeMacMagic> getMacCodes() const;

private:
    friend class FileTypeManager;
    FileTypeDescr(const char* name, const char* pluralName, FileTypeGroupDescr* ownGroup);

    std::string m_name;
    std::string m_pluralName;
    FileTypeGroupDescr* m_ownGroup;
    std::vector<std::string> m_extensions;
    std::vector<FileTypeMacMagic> m_macCodes;
};

class FileTypeGroupDescr {
public:
    const std::string& getName() const { return m_name; }
    const std::string& getPluralName() const { return m_pluralName; }
    // A copy taken under the registry's lock, in registration order.
    std::vector<const FileTypeDescr*> getMembers() const;

private:
    friend class FileTypeManager;
    FileTypeGroupDescr(const char* name, const char* pluralName);

    std::string m_name;
    std::string m_pluralName;
    std::vector<const FileTypeDescr*> m_members;
};

class FileTypeManager {
public:
    enum eStdFileType : int32_t {
        eTypeUnknown = 0,
        eTypeDirectory,
        eTypeVolume,
        eTypeWAV,
        eTypeAIFF,
        eTypeSD2,
        eTypeMIDI,
        eTypeExecutable,
        eTypeDynamicLibrary,
        eTypeGIF,
        eTypeBitmap,
        eTypePicture,
        eTypeJPEG,
        eTypePNG,
        eTypeTrueTypeFont,
        eTypeXML,
        eStdFileTypeCount
    };
    enum eStdGroupType : int32_t {
        eGroupAllFiles = 0,
        eGroupAudio,
        eGroupSample,
        eGroupBitmap,
        eGroupMidiSequence,
        eStdGroupTypeCount
    };

    struct RegistrationHandle {
        int32_t number = -1;
        int32_t typePosition = -1;
        int32_t groupPosition = -1;
    };

    static bool init();
    static void deInit();

    // Null unless the registry is initialised and a registration is open.
    static FileTypeDescr* registerType(const char* name, const char* pluralName, const char* extension,
                                       const FileTypeMacMagic& code);
    static FileTypeGroupDescr* registerGroup(const char* name, const char* pluralName);
    static void registerExtensionForType(const char* extension, FileTypeDescr* type);
    static void unregister(RegistrationHandle& handle);

    // The one type with the extension (without its dot, any case), the Unknown type when none has it,
    // null when several have it.
    static const FileTypeDescr* getUniqueTypeForExtension(const std::string& extension);
    static const FileTypeDescr* getUniqueTypeForMacMagic(const FileTypeMacMagic& code);
    // True when the name's type was changed.
    static bool determineType(FileName& name);

    static const FileTypeDescr* getStdType(eStdFileType type);
    static const FileTypeGroupDescr* getStdGroup(eStdGroupType group);
    static const FileTypeGroupDescr* getGroupDescrFor(const FileTypeGroupDescr* group);
};

} // namespace ZQ::FND
