/*
 * Loads gettext binary catalogues into a map from original to translated text and answers lookups
 * from it. loadDomain measures the file, detects its byte order from the magic number, checks that
 * both tables fit and then reads the entries through a reader that checks bounds. The rest turns
 * language names into three-letter codes and picks the best language folder for a user.
 */
#include "zq/fnd/GetTextLoader.h"

#include "zq/fnd/IStorage.h"
#include "zq/fnd/Stream.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace ZQ::FND {

// Zero-filled at start; initLocale later stores a code here, or a first byte of 1 for "none".
char GetTextLoader::s_Locale[16] = {};

// Only the first two letters count, in either case: "fr_CA" and "French" both give FRA. Null,
// empty and unrecognised names give ENG. The returned codes map to themselves, so converting twice
// does no harm.
const char* getLocaleIdentifier(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return "ENG";
    const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(name[1])));
    auto is = [&](const char* two) { return a == two[0] && b == two[1]; };
    if (is("ja") || is("jp"))
        return "JPN";
    if (is("fr"))
        return "FRA";
    if (is("de"))
        return "DEU";
    if (is("it"))
        return "ITA";
    if (is("es") || is("sp"))
        return "SPA";
    return "ENG";
}

namespace {

constexpr uint32_t kMagic = 0x950412DEu;
// Seen when a big-endian file is read as little-endian, which is how loadDomain starts.
constexpr uint32_t kMagicSwapped = 0xDE120495u;

// Reads through the stream at absolute positions, refusing anything outside the file, so a
// damaged catalogue can neither make it allocate wildly nor read garbage.
class BoundedReader {
public:
    BoundedReader(Stream& stream, IStorage& storage, uint64_t size)
        : m_stream(stream), m_storage(storage), m_size(size)
    {
    }

    bool fits(uint64_t position, uint64_t length) const
    {
        // Testing the length first keeps the subtraction from wrapping, and position + length is
        // never formed because it could overflow. With a size of 100 and a length of 8, positions
        // up to 92 pass.
        return length <= m_size && position <= m_size - length;
    }

    bool u32At(uint64_t position, uint32_t& value)
    {
        if (!seek(position, 4))
            return false;
        value = m_stream.readU32();
        // The value itself cannot signal a failed read, so the storage state is asked.
        return m_storage.getState() != 3;
    }

    // The text of `length` bytes at `position`, up to its first NUL.
    bool textAt(uint64_t position, uint32_t length, std::string& text)
    {
        if (!seek(position, length))
            return false;
        // seek has already checked the length against the file size, which bounds this allocation.
        // The extra byte is for the closing NUL.
        std::unique_ptr<char[]> buffer(new char[size_t(length) + 1]);
        if (m_stream.readRaw(buffer.get(), length) != length || m_storage.getState() == 3)
            return false;
        buffer[length] = '\0';
        text.assign(buffer.get());
        return true;
    }

private:
    bool seek(uint64_t position, uint64_t length)
    {
        if (!fits(position, length))
            return false;
        m_storage.seek64(static_cast<int64_t>(position), IStorage::eSeekSet);
        // seek64 returns nothing, so success is read back from the state and the position.
        return m_storage.getState() != 3 && m_storage.getPos64() == static_cast<int64_t>(position);
    }

    Stream& m_stream;
    IStorage& m_storage;
    uint64_t m_size;
};

} // namespace

void GetTextLoader::loadDomain(Stream& stream)
{
    IStorage* storage = stream.getStorage();
    if (storage == nullptr || !storage->isOpen())
        return;
    storage->seek64(0, IStorage::eSeekEnd);
    const int64_t end = storage->getPos64();
    if (end < 0 || storage->getState() == 3)
        return;
    BoundedReader reader(stream, *storage, static_cast<uint64_t>(end));

    stream.setByteOrder(Endian::eLittleEndian);
    uint32_t magic = 0;
    if (!reader.u32At(0, magic))
        return;
    if (magic == kMagicSwapped)
        stream.setByteOrder(Endian::eBigEndian);
    else if (magic != kMagic)
        return;

    uint32_t revision = 1, count = 0, originals = 0, translations = 0;
    if (!reader.u32At(4, revision) || revision != 0 || !reader.u32At(8, count) || count == 0 ||
        !reader.u32At(12, originals) || !reader.u32At(16, translations))
        return;
    // Widened before multiplying, since a large 32-bit count times 8 would wrap. Each entry is a
    // 4-byte length and a 4-byte offset, so 3 texts need 24 bytes per table.
    const uint64_t tableSize = uint64_t(count) * 8;
    if (!reader.fits(originals, tableSize) || !reader.fits(translations, tableSize))
        return;

    // Collected apart from m_texts, so a catalogue that turns out damaged halfway adds nothing.
    std::map<std::string, std::string> loaded;
    for (uint64_t i = 0; i < count; ++i) {
        uint32_t length = 0, offset = 0;
        // With the table at 28, entry 2 has its length at 44 and its offset at 48.
        if (!reader.u32At(originals + 8 * i, length))
            return;
        if (length == 0) // the catalogue's header entry
            continue;
        std::string key, value;
        uint32_t translatedLength = 0, translatedOffset = 0;
        if (!reader.u32At(originals + 8 * i + 4, offset) || !reader.textAt(offset, length, key) ||
            !reader.u32At(translations + 8 * i, translatedLength) ||
            !reader.u32At(translations + 8 * i + 4, translatedOffset) ||
            !reader.textAt(translatedOffset, translatedLength, value))
            return;
        // A plural entry is kept under its singular text with its first form.
        loaded[key] = value;
    }
    // A text loaded later replaces an earlier one with the same key.
    for (auto& entry : loaded)
        m_texts[entry.first] = std::move(entry.second);
}

std::pair<const char*, size_t> GetTextLoader::getLoadedText(const char* key) const
{
    if (key == nullptr)
        return {nullptr, 0};
    auto it = m_texts.find(key);
    // An untranslated key is returned as its own text, so that result lives only as long as the
    // caller's string.
    if (it == m_texts.end())
        return {key, std::strlen(key)};
    return {it->second.c_str(), it->second.size()};
}

namespace DETAIL {

std::string choosePreferredLocalisation(const std::vector<std::string>& userLanguages,
                                        const std::vector<std::string>& localisations)
{
    if (localisations.empty())
        return std::string();
    auto folderFor = [&](const std::string& code) -> const std::string* {
        // The first folder that maps to the code wins, so the order of the list matters.
        for (const std::string& folder : localisations)
            if (code == getLocaleIdentifier(folder.c_str()))
                return &folder;
        return nullptr;
    };
    for (const std::string& language : userLanguages) {
        if (language.empty() || language == "C" || language == "POSIX")
            continue;
        const std::string code = getLocaleIdentifier(language.c_str());
        const bool english = language.size() >= 2 &&
                             std::tolower(static_cast<unsigned char>(language[0])) == 'e' &&
                             std::tolower(static_cast<unsigned char>(language[1])) == 'n';
        // Unsupported languages also map to ENG, and they are passed over so that the next
        // preference gets its turn. For "nl" then "fr", with folders "en" and "fr", the result is
        // "fr".
        if (code == "ENG" && !english)
            continue;
        if (const std::string* folder = folderFor(code))
            return *folder;
    }
    const std::string* english = folderFor("ENG");
    return english ? *english : std::string();
}

} // namespace DETAIL

} // namespace ZQ::FND
