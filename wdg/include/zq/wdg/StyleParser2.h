#pragma once
// Reads stylesheet text (a stream, a file or a string) for one style sheet: runs the grammar and
// collects its rules, the "@define" constants, the imported stylesheets and the error messages.

#include "zq/fnd/CharSequence.h"
#include "zq/fnd/FileName.h"
#include "zq/fnd/Symbol.h"
#include "zq/wdg/Property.h"
#include "zq/wdg/Selector.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ZQ::FND {
class Stream;
}

namespace ZQ::WDG {

class StyleSheet;

class StyleParser2 {
public:
    enum eEncoding : int32_t {
        eNoBOM = 0,
        eUTF8 = 1,
        eUTF16BE = 2,
        eUTF16LE = 3,
        eUTF32BE = 4,
        eUTF32LE = 5
    };

    struct tAttrSelector {
        zq::symbol name;
        AttibuteSelector::eRule op = AttibuteSelector::eNoTest;
        std::string value;
    };
    struct tStateSelector {
        bool negated = false;
        zq::symbol name;
    };
    // One simple selector as written; `relation` is true when "::" joins it to the one before.
    struct tSimpleSelector {
        std::string type;
        std::string typeArgument;
        std::string style;
        std::string id;
        std::vector<tStateSelector> states;
        std::vector<tAttrSelector> attributes;
        bool relation = false;
    };
    struct tPropertyValue {
        Property::Value value;
        Property::eUnit unit = Property::eNone;
    };
    struct tConstant {
        std::string name; // without "$"
        tPropertyValue value;
    };
    struct tRule {
        std::vector<Selector> selectors;
        std::vector<Property> properties;
        uint32_t line = 0; // where the rule's first simple selector ends
    };
    using tErrors = std::map<std::string, std::multimap<uint32_t, std::string>>;

    explicit StyleParser2(StyleSheet* sheet);
    ~StyleParser2();
    StyleParser2(const StyleParser2&) = delete;
    StyleParser2& operator=(const StyleParser2&) = delete;

    bool processStream(ZQ::FND::Stream& stream, const std::string& name);
    bool processFile(const ZQ::FND::FileName& file);
    bool processString(const std::string& text);
    // Stops at the first NUL or at the sequence's length, whichever comes first.
    bool processString(const ZQ::FND::CharSequence<char>& text);
    void checkBOM(const std::string& text);
    bool processBuffer(const std::string& text, const std::string& name);

    // Reports from the grammar.
    void addRule(const tRule& rule);
    void addConstant(unsigned line, const tConstant& constant);
    tPropertyValue getConstValue(const std::string& name, unsigned line);
    void processImport(unsigned line, const std::string& url);
    void addErrorMessage(unsigned line, const std::string& text);
    void addErrorMessage(const std::string& file, unsigned line, const std::string& text);

    const std::vector<tRule>& getRules() const { return m_rules; }
    const std::set<std::string>& getImported() const { return m_imported; }
    const tErrors& getErrors() const { return m_errors; }
    eEncoding getEncoding() const { return m_encoding; }

    // Bytes a byte-order mark takes, per encoding.
    static const std::map<eEncoding, unsigned>& s_collEncodingOffsets();

private:
    bool runGrammar(const char* first, const char* last, const std::string& name);

    StyleSheet* m_sheet;
    std::vector<tRule> m_rules;
    std::map<std::string, tPropertyValue> m_constants;
    tErrors m_errors;
    eEncoding m_encoding = eNoBOM;
    ZQ::FND::FileName m_currentFile;
    std::set<std::string> m_imported;
};

} // namespace ZQ::WDG
