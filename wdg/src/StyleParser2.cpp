/*
 * Turns stylesheet text into a list of rules and a table of constants for a StyleSheet to take
 * over. Files and streams are read whole, checked for a byte order mark and then handed to the
 * grammar, while strings go to it directly. The grammar works on a reference to the parser, whose
 * members gather the results. An import runs through the same parser, so its rules and constants
 * join those of the importing sheet. m_currentFile names the source in error messages and is put
 * back after each import.
 */
#include "zq/wdg/StyleParser2.h"

#include "StyleGrammar.h"

#include "zq/fnd/FileStream.h"
#include "zq/fnd/StringUtil.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/StyleSheetErrorsLogSource.h"

#include <algorithm>
#include <cstring>

namespace ZQ::WDG {

namespace {

std::string parserError(unsigned line, const char* text)
{
    return "PARSER ERROR at line " + std::to_string(line) + ": " + text;
}

// The container sub-path is part of the key: two items of one container are two stylesheets.
std::string importKey(const FND::FileName& file)
{
    return file.getFull() + file.getSubpath();
}

} // namespace

StyleParser2::StyleParser2(StyleSheet* sheet) : m_sheet(sheet) {}

StyleParser2::~StyleParser2() = default;

const std::map<StyleParser2::eEncoding, unsigned>& StyleParser2::s_collEncodingOffsets()
{
    // processBuffer() looks up just the first two entries, as it turns the wider encodings away
    // beforehand.
    static const std::map<eEncoding, unsigned> offsets = {{eNoBOM, 0},   {eUTF8, 3},    {eUTF16BE, 2},
                                                          {eUTF16LE, 2}, {eUTF32BE, 4}, {eUTF32LE, 4}};
    return offsets;
}

bool StyleParser2::processStream(FND::Stream& stream, const std::string& name)
{
    FND::IStorage* storage = stream.getStorage();
    if (!storage)
        return false;
    // Seeking to the end gives the size; the position must return to the start before the read.
    storage->seek(0, FND::IStorage::eSeekEnd);
    const int64_t size = storage->getPos64();
    storage->seek(0, FND::IStorage::eSeekSet);
    if (size < 0)
        return false;
    std::string text(static_cast<size_t>(size), '\0');
    // A read shorter than the measured size cuts the buffer down, so no zero filling reaches the
    // grammar.
    text.resize(stream.readRaw(text.data(), text.size()));
    checkBOM(text);
    return processBuffer(text, name);
}

bool StyleParser2::processFile(const FND::FileName& file)
{
    FND::FileStream stream;
    if (!stream.open(file, FND::IStorage::eRead, FND::IStorage::eNoLock))
        return false;
    const FND::IStorage* storage = stream.getStorage();
    if (!storage || (storage->getState() != 1 && storage->getState() != 2))
        return false;
    // Set before parsing, because error messages and relative imports take their file and folder
    // from here.
    m_currentFile = file;
    return processStream(stream, FND::StringUtil::toAscii(file.getName() + file.getExtension()));
}

bool StyleParser2::processString(const std::string& text)
{
    return runGrammar(text.data(), text.data() + text.size(), "(StyleParser2::processString)");
}

bool StyleParser2::processString(const FND::CharSequence<char>& text)
{
    const char* begin = text.data();
    if (!begin)
        return processString(std::string());
    // The text ends at the first zero character or at length(), whichever comes first.
    const char* end = std::find(begin, begin + text.length(), '\0');
    return processString(std::string(begin, end));
}

void StyleParser2::checkBOM(const std::string& text)
{
    m_encoding = eNoBOM;
    // The tests below look at four bytes, so shorter text counts as unmarked.
    if (text.size() < 4)
        return;
    const auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // FF FE begins both little-endian marks, and the next two bytes decide: FF FE 00 00 is
    // eUTF32LE, FF FE 41 00 is eUTF16LE.
    if (b(0) == 0x00 && b(1) == 0x00 && b(2) == 0xFE && b(3) == 0xFF)
        m_encoding = eUTF32BE;
    else if (b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        m_encoding = eUTF8;
    else if (b(0) == 0xFE && b(1) == 0xFF)
        m_encoding = eUTF16BE;
    else if (b(0) == 0xFF && b(1) == 0xFE)
        m_encoding = b(2) == 0x00 && b(3) == 0x00 ? eUTF32LE : eUTF16LE;
}

bool StyleParser2::processBuffer(const std::string& text, const std::string& name)
{
    // Relies on the enumerator order: eNoBOM and eUTF8 must stay below eUTF16BE to get past this
    // test.
    if (m_encoding >= eUTF16BE) {
        addErrorMessage(m_currentFile.getFull(), 0, "Unsupported buffer encoding");
        return false;
    }
    const size_t offset = std::min<size_t>(s_collEncodingOffsets().at(m_encoding), text.size());
    return runGrammar(text.data() + offset, text.data() + text.size(), name);
}

bool StyleParser2::runGrammar(const char* first, const char* last, const std::string& name)
{
    return DETAIL::runStyleGrammar(*this, name, first, last);
}

void StyleParser2::addRule(const tRule& rule)
{
    m_rules.push_back(rule);
}

void StyleParser2::addConstant(unsigned line, const tConstant& constant)
{
    // The first definition wins: emplace() leaves an existing value alone, and the duplicate is
    // reported.
    if (!m_constants.emplace(constant.name, constant.value).second)
        addErrorMessage(line, parserError(line, "constant already defined"));
}

StyleParser2::tPropertyValue StyleParser2::getConstValue(const std::string& name, unsigned line)
{
    const auto found = m_constants.find(name);
    if (found != m_constants.end())
        return found->second;
    // An undefined name is reported and replaced by the integer 0, so the caller still has a value
    // to go on with.
    addErrorMessage(line, parserError(line, "use of undefined constant ") + name);
    tPropertyValue zero;
    zero.value = int32_t(0);
    return zero;
}

void StyleParser2::processImport(unsigned line, const std::string& url)
{
    const FND::FileName remembered = m_currentFile;
    const eEncoding rememberedEncoding = m_encoding;
    m_currentFile.setFull(url);
    const std::string key = importKey(m_currentFile);
    if (m_imported.count(key)) {
        addErrorMessage(remembered.getFull(), line,
                        parserError(line, "recursive import of stylesheet ") + key);
    } else {
        // The key goes in before parsing, so a sheet that imports itself, directly or through
        // others, meets its own key and stops instead of recursing without end. A failed import
        // takes the key out again.
        m_imported.insert(key);
        bool imported;
        if (m_currentFile.isRelative() && m_sheet) {
            // Relative names are stylesheet resources of the skin.
            const std::shared_ptr<FND::Stream> stream =
                m_sheet->getContainer().getResourceStream(url, ManagerContainer::eResourceStyleSheet, true);
            imported = stream && processStream(*stream, url);
        } else {
            // The folder comes from the importing file in remembered, because m_currentFile
            // already holds the imported name.
            if (m_currentFile.isRelative())
                m_currentFile.setPath(remembered.getVolume() + remembered.getPath(),
                                      FND::FileName::ePathWithVolume);
            imported = processFile(m_currentFile);
        }
        if (!imported) {
            addErrorMessage(remembered.getFull(), line,
                            parserError(line, "Failed to import stylesheet ") + m_currentFile.getFull());
            m_imported.erase(key);
        }
    }
    m_currentFile = remembered;
    m_encoding = rememberedEncoding;
}

void StyleParser2::addErrorMessage(unsigned line, const std::string& text)
{
    addErrorMessage(m_currentFile.getFull(), line, text);
}

void StyleParser2::addErrorMessage(const std::string& file, unsigned line, const std::string& text)
{
    m_errors[file].emplace(line, text);
    StyleSheetErrorsLogSource::log("Stylesheet error: " + file + ":" + std::to_string(line) + " - " + text);
}

} // namespace ZQ::WDG
