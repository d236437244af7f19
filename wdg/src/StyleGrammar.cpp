/*
 * Parses stylesheet text with Boost.Spirit Qi and hands rules, constants, imports and error
 * messages to the StyleParser2. Semantic actions gather the pieces in members: m_simple is one
 * element of a selector, m_completed the path of elements, and m_rule the selectors and properties
 * of one block, which onStyle delivers. These members and the line count are not rolled back when
 * Qi backtracks, so the grammar looks ahead with rules that have no actions. After a syntax error,
 * handlers report it, skip to a recovery character and let parsing go on.
 */
#include "StyleGrammar.h"

#include "zq/wdg/StyleParser2.h"

#include <boost/phoenix/bind/bind_function.hpp>
#include <boost/phoenix/bind/bind_member_function.hpp>
#include <boost/phoenix/bind/bind_member_variable.hpp>
#include <boost/phoenix/core.hpp>
#include <boost/phoenix/operator.hpp>
#include <boost/spirit/include/qi.hpp>

#include <map>
#include <vector>

namespace ZQ::WDG::DETAIL {

namespace {

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;
namespace phx = boost::phoenix;

using It = const char*;
using P = StyleParser2;
using PropertyT = WDG::Property;

// The value tells whether the link is direct: "::" demands the immediate parent, while plain
// whitespace yields false through ImplicitRelation.
struct tSelectorRelations : qi::symbols<char, bool> {
    tSelectorRelations() { add("::", true); }
};

// The operators are tied to eRule by number, so renumbering that enum changes what they mean here.
struct tAttributeOPs : qi::symbols<char, AttibuteSelector::eRule> {
    tAttributeOPs()
    {
        add("=", AttibuteSelector::eRule(2))("^=", AttibuteSelector::eRule(3))(
            "$=", AttibuteSelector::eRule(4))("*=", AttibuteSelector::eRule(5))("!=",
                                                                                AttibuteSelector::eRule(6));
    }
};

struct tUnits : qi::symbols<char, Property::eUnit> {
    tUnits() { add("px", Property::ePixels)("%", Property::ePercent); }
};

// What an expectation failure names, as the user reads it.
const std::map<std::string, std::string> s_collDebugInfo = {
    {"eoi", "statement, whitespace or eoi"},
    {"{", "selector relation operator or {"},
    {"}", "} or ;"},
    {"symbols", "keyword"},
    {"ConstIdentifier", "const identifier"},
    {"Value", "value declaration"},
    {"Attribute", "attribute declaration"},
    {"QuotedString", "string"},
};

// A free function for phx::bind, because the parsed text must become a symbol before it is stored.
void setAttrName(P::tAttrSelector& attr, const std::string& name)
{
    attr.name = zq::symbol(name);
}

void setStateName(P::tStateSelector& state, const std::string& name)
{
    state.name = zq::symbol(name);
}

// The rules' actions hold this pointer, so the object has to stay where it was built.
class StyleGrammar : public qi::grammar<It> {
public:
    StyleGrammar(StyleParser2* parser, std::string fileName);

    // Success needs both a match and no text left over.
    bool parse(It first, It last)
    {
        It position = first;
        return qi::parse(position, last, *this) && position == last;
    }

private:
    void setNames();
    void assignErrorHandlers();

    void onNextLine() { ++m_line; }
    void onSimpleSelector();
    void onAttributeSelector(const P::tAttrSelector& attr) { m_simple.attributes.push_back(attr); }
    void onStateSelector(const P::tStateSelector& state) { m_simple.states.push_back(state); }
    void onSelector();
    void onProperty();
    void onStyle();
    uint32_t onRGBAValue(const std::vector<unsigned>& components, bool alpha);
    P::tPropertyValue onConstValue(const std::string& name) { return m_parser->getConstValue(name, m_line); }
    static void transferSelector(const std::vector<P::tSimpleSelector>& list, WDG::Selector& selector);

    void setType(const std::string& type) { m_simple.type = type; }
    void setTypeArgument(const std::string& argument) { m_simple.typeArgument = argument; }
    void setStyle(const std::string& style) { m_simple.style = style; }
    void setId(const std::string& id) { m_simple.id = id; }
    void setRelation(bool relation) { m_simple.relation = relation; }
    void setDeclarationName(const std::string& name) { m_declarationName = name; }
    void setDeclarationValue(const P::tPropertyValue& value) { m_declarationValue = value; }
    void onConstant(const P::tConstant& constant) { m_parser->addConstant(m_line, constant); }
    void onImport(const std::string& url) { m_parser->processImport(m_line, url); }

    void outputError(const std::string& text);
    void outputError(const boost::spirit::info& what);
    void onStyleError(It& first, It last, It where, const boost::spirit::info& what, char recovery,
                      bool consume);

    tSelectorRelations m_selectorRelations;
    tAttributeOPs m_attributeOPs;
    tUnits m_units;

    StyleParser2* m_parser;
    uint32_t m_line = 1;
    std::string m_fileName;
    P::tSimpleSelector m_simple;
    std::vector<P::tSimpleSelector> m_completed;
    P::tRule m_rule;
    std::string m_declarationName;
    P::tPropertyValue m_declarationValue;

    // Qi rules refer to one another by reference, so they are members and live as long as the
    // grammar. No skipper is used, which is why whitespace is spelled out in the rules.
    qi::rule<It> EOL, AnyButEol, LineComment, BlockComment, BlockCommentQuiet, WSQuiet, WS, Comma, Semicolon,
        LParen, RParen;
    qi::rule<It, std::string()> IdentifierHead, IdentifierTail, Identifier, ConstIdentifier, TypeArgument,
        TypeName;
    qi::rule<It, std::string(char)> String;
    qi::rule<It, std::string()> QuotedString;
    qi::rule<It, bool()> Negation;
    qi::rule<It, AttibuteSelector::eRule()> AttributeOperator;
    qi::rule<It, P::tAttrSelector()> Attribute;
    qi::rule<It, P::tStateSelector()> StateTest;
    qi::rule<It> TypeSelector, StyleSelector, ElementSelector, AttributeSelector, StateSelector,
        SimpleSelector;
    qi::rule<It, bool()> ExplicitRelation, ImplicitRelation;
    qi::rule<It> SelectorRelations;
    qi::rule<It, std::string()> URL;
    qi::rule<It, uint32_t(bool)> ColorComponents;
    qi::rule<It, uint32_t()> RGBColor, RGBAColor, HexColor, Color;
    qi::rule<It, int32_t()> IntegerValue;
    qi::rule<It, PropertyT::Value()> NumberValue;
    qi::rule<It, PropertyT::eUnit()> OptionalUnit, BoolUnit, StringUnit, URLUnit, ColorUnit;
    qi::rule<It, P::tPropertyValue()> NumericProperty, BoolProperty, StringProperty, URLProperty,
        ColorProperty, ConstantProperty, Property;
    qi::rule<It, P::tConstant()> ConstantDefinition;
    qi::rule<It> Constant, Import, Selector, Declaration, Selectors, Properties, ATDeclaration, Style,
        Statement, Stylesheet;
};

// The base class receives Stylesheet before that member is constructed, which works because it
// just keeps a reference. The order at the end matters too: error handlers wrap a rule's existing
// definition, so they are attached after all rules have been assigned.
StyleGrammar::StyleGrammar(StyleParser2* parser, std::string fileName)
    : StyleGrammar::base_type(Stylesheet, "StyleGrammar"), m_parser(parser), m_fileName(std::move(fileName))
{
    using qi::_1;
    using qi::_r1;
    using qi::_val;
    using qi::eoi;
    using qi::eol;
    using qi::lit;
    using G = StyleGrammar;
    // Lazy references to the attribute of whichever rule uses them, so the property rules below
    // can share them.
    const auto value = phx::bind(&P::tPropertyValue::value, _val);
    const auto unit = phx::bind(&P::tPropertyValue::unit, _val);

    // Each match counts a line, even one that is later backtracked over.
    EOL = eol[phx::bind(&G::onNextLine, this)];
    AnyButEol = qi::char_ - eol;
    LineComment = lit("//") >> *AnyButEol;
    BlockComment = lit("/*") >> *((AnyButEol - lit("*/")) | EOL) >> lit("*/");
    BlockCommentQuiet = lit("/*") >> *((AnyButEol - lit("*/")) | eol) >> lit("*/");
    // Accepts the same text as WS but leaves m_line alone. Lookaheads use it, since text they pass
    // is read again afterwards and would be counted twice.
    WSQuiet = +(ascii::blank | LineComment | BlockCommentQuiet | eol);
    WS = +(ascii::blank | LineComment | BlockComment | EOL);
    Comma = lit(',') >> -WS;
    Semicolon = lit(';') >> -WS;
    LParen = lit('(') >> -WS;
    RParen = -WS >> lit(')');
    IdentifierHead = qi::raw[qi::char_('_') | ascii::alpha];
    IdentifierTail = qi::raw[*(ascii::alnum | qi::char_('_') | qi::char_('-'))];
    Identifier = qi::raw[IdentifierHead >> IdentifierTail];
    // The > operator commits: once '$' has been read, a missing identifier raises an error instead
    // of trying another alternative.
    ConstIdentifier = lit('$') > Identifier;
    TypeArgument = lit('<') > -WS > Identifier > -WS > lit('>');
    TypeName = qi::string("*") | Identifier;
    // The caller passes the quote character as _r1. A string ends at that quote or at the line's
    // end, so the other kind of quote may stand inside it.
    String = *(qi::char_ - qi::char_(_r1) - eol);
    QuotedString = (lit('"') > String('"') > lit('"')) | (lit('\'') > String('\'') > lit('\''));
    // The action sits inside the optional part, so true is stored only when '!' is there; eps has
    // set false before that.
    Negation = qi::eps[_val = false] >> -lit('!')[_val = true];
    AttributeOperator = m_attributeOPs;
    Attribute = Identifier[phx::bind(&setAttrName, _val, _1)] >
                AttributeOperator[phx::bind(&P::tAttrSelector::op, _val) = _1] >
                Identifier[phx::bind(&P::tAttrSelector::value, _val) = _1];
    StateTest = Negation[phx::bind(&P::tStateSelector::negated, _val) = _1] >
                Identifier[phx::bind(&setStateName, _val, _1)];
    TypeSelector =
        TypeName[phx::bind(&G::setType, this, _1)] >> -TypeArgument[phx::bind(&G::setTypeArgument, this, _1)];
    // IdentifierTail, unlike Identifier, allows a leading digit or hyphen, as in ".2col".
    StyleSelector = lit('.') > IdentifierTail[phx::bind(&G::setStyle, this, _1)];
    ElementSelector = lit('#') > IdentifierTail[phx::bind(&G::setId, this, _1)];
    AttributeSelector =
        lit('[') > -WS > Attribute[phx::bind(&G::onAttributeSelector, this, _1)] > -WS > lit(']');
    // Without the lookahead, the first colon of "A::B" would be taken for a state and the second
    // would raise an error.
    StateSelector = (!m_selectorRelations >> lit(':')) > StateTest[phx::bind(&G::onStateSelector, this, _1)];
    // The type is required and the order is fixed, so a selector for a style alone is written
    // "*.big".
    SimpleSelector =
        TypeSelector >> -StyleSelector >> -ElementSelector >> *AttributeSelector >> *StateSelector;
    // Checks quietly that "::" follows before the counting WS consumes anything.
    ExplicitRelation = &(-WSQuiet >> m_selectorRelations) >> -WS >> m_selectorRelations >> -WS;
    // Whitespace before ',' or '{' doesn't link two elements. Without this check the newline in
    // "A\n{" would be counted here and, after backtracking, again by the WS that ends Selector.
    ImplicitRelation = !(WSQuiet >> (lit(',') | lit('{'))) >> WS >> qi::attr(false);
    // onSimpleSelector has already reset m_simple, so the relation is stored with the element that
    // follows it.
    SelectorRelations = (ExplicitRelation | ImplicitRelation)[phx::bind(&G::setRelation, this, _1)];
    URL = qi::no_case[lit("url")] > -WS > LParen > QuotedString > RParen;
    ColorComponents = ((qi::uint_ >> -WS) % Comma)[_val = phx::bind(&G::onRGBAValue, this, _1, _r1)];
    RGBColor = qi::no_case[lit("rgb")] > -WS > LParen > ColorComponents(false) > RParen;
    RGBAColor = qi::no_case[lit("rgba")] > -WS > LParen > ColorComponents(true) > RParen;
    // Alpha is forced to full and digits above the lowest six are dropped: "#FF8000" gives
    // 0xFFFF8000.
    HexColor = lit('#') > qi::hex[_val = 0xFF000000u | (_1 & 0x00FFFFFFu)];
    // RGBAColor must come first: "rgb" also matches the start of "rgba(", and RGBColor would then
    // raise an error on the 'a'.
    Color = RGBAColor | RGBColor | HexColor;
    // Takes a number as an integer only if a unit at most stands between it and ';' or '}'.
    // "12px;" passes, while "1.5px;" stops at the point and is left to float_.
    IntegerValue = &(qi::int_ >> -WSQuiet >> OptionalUnit >> -WSQuiet >> (lit(';') | lit('}'))) >> qi::int_;
    NumberValue = IntegerValue[_val = _1] | qi::float_[_val = _1];
    OptionalUnit = m_units | qi::attr(PropertyT::eNone);
    BoolUnit = qi::attr(PropertyT::eBool);
    StringUnit = qi::attr(PropertyT::eWord);
    URLUnit = qi::attr(PropertyT::eUrl);
    ColorUnit = qi::attr(PropertyT::eColor);
    NumericProperty = NumberValue[value = _1] >> -WS >> OptionalUnit[unit = _1];
    BoolProperty = (lit("true")[value = true] | lit("false")[value = false]) >> BoolUnit[unit = _1];
    StringProperty = Identifier[value = _1] >> StringUnit[unit = _1];
    URLProperty = URL[value = _1] >> URLUnit[unit = _1];
    ColorProperty = Color[value = _1] >> ColorUnit[unit = _1];
    // Constants are resolved while reading, so the value comes from what the parser holds at this
    // moment.
    ConstantProperty = ConstIdentifier[_val = phx::bind(&G::onConstValue, this, _1)];
    // StringProperty is last because an identifier would also match "true" or "rgb" and store it
    // as a plain word.
    Property =
        NumericProperty | BoolProperty | URLProperty | ColorProperty | ConstantProperty | StringProperty;
    ConstantDefinition = ConstIdentifier[phx::bind(&P::tConstant::name, _val) = _1] > WS >
                         Property[phx::bind(&P::tConstant::value, _val) = _1];
    Constant = lit("@define") > WS > ConstantDefinition[phx::bind(&G::onConstant, this, _1)];
    // The import is processed as soon as its URL has been read, before the closing ';' is checked.
    Import = lit("@import") > WS > URL[phx::bind(&G::onImport, this, _1)];
    Selector = (SimpleSelector[phx::bind(&G::onSimpleSelector, this)] % SelectorRelations) >> -WS;
    Declaration = Identifier[phx::bind(&G::setDeclarationName, this, _1)] > -WS > lit(':') > -WS >
                  (Property[phx::bind(&G::setDeclarationValue, this, _1)] >> -WS);
    Selectors = Selector[phx::bind(&G::onSelector, this)] % Comma;
    Properties = Declaration[phx::bind(&G::onProperty, this)] % Semicolon;
    ATDeclaration = (Import | Constant) > -WS > lit(';');
    // After a last ';' Properties looks for another declaration, fails and steps back to before
    // the ';'. The newlines behind it were already counted by Semicolon, hence WSQuiet before '}'.
    Style = Selectors > -WS > lit('{') > -WS > -Properties > -lit(';') > -WSQuiet > lit('}');
    Statement = Style[phx::bind(&G::onStyle, this)] | ATDeclaration;
    Stylesheet = *(Statement | WS) > eoi;

    setNames();
    assignErrorHandlers();
}

// Error messages are looked up by these names, so renaming ConstIdentifier, Attribute or
// QuotedString also means changing s_collDebugInfo.
void StyleGrammar::setNames()
{
    EOL.name("EOL");
    WS.name("WS");
    Semicolon.name(";");
    LParen.name("(");
    RParen.name(")");
    Identifier.name("Identifier");
    ConstIdentifier.name("ConstIdentifier");
    String.name("String");
    QuotedString.name("QuotedString");
    Attribute.name("Attribute");
    TypeSelector.name("TypeSelector");
    StyleSelector.name("StyleSelector");
    ElementSelector.name("ElementSelector");
    AttributeSelector.name("AttributeSelector");
    StateSelector.name("StateSelector");
    SimpleSelector.name("SimpleSelector");
    SelectorRelations.name("SelectorRelations");
    URL.name("URL");
    HexColor.name("HexColor");
    Color.name("Color");
    NumericProperty.name("NumericProperty");
    BoolProperty.name("BoolProperty");
    StringProperty.name("StringProperty");
    URLProperty.name("URLProperty");
    ColorProperty.name("ColorProperty");
    ConstantProperty.name("ConstantProperty");
    Property.name("Property");
    Constant.name("Constant");
    Import.name("Import");
    Selector.name("Selector");
    Declaration.name("Declaration");
    Selectors.name("Selectors");
    Properties.name("Properties");
    ATDeclaration.name("ATDeclaration");
    Style.name("Style");
    Statement.name("Statement");
    Stylesheet.name("Stylesheet");
}

// "accept" treats the damaged rule as matched and goes on behind it, while "retry" runs the same
// rule again from the recovery point.
void StyleGrammar::assignErrorHandlers()
{
    using qi::_1;
    using qi::_2;
    using qi::_3;
    using qi::_4;
    using qi::accept;
    using qi::retry;
    using G = StyleGrammar;
    qi::on_error<accept>(AttributeSelector, phx::bind(&G::onStyleError, this, _1, _2, _3, _4, ']', true));
    qi::on_error<accept>(Selector, phx::bind(&G::onStyleError, this, _1, _2, _3, _4, '\n', true));
    // The '}' is left in place because Style still has to read it. The other declarations of the
    // block are skipped on the way there.
    qi::on_error<accept>(Declaration, phx::bind(&G::onStyleError, this, _1, _2, _3, _4, '}', false));
    qi::on_error<retry>(Style, phx::bind(&G::onStyleError, this, _1, _2, _3, _4, '}', true));
    qi::on_error<retry>(Stylesheet, phx::bind(&G::onStyleError, this, _1, _2, _3, _4, '\n', true));
}

void StyleGrammar::onSimpleSelector()
{
    // The first element of a block sets the line that all its selectors will carry.
    if (m_rule.selectors.empty() && m_completed.empty())
        m_rule.line = m_line;
    const auto& s = m_simple;
    if (!s.type.empty() || !s.style.empty() || !s.id.empty() || !s.states.empty() || !s.attributes.empty())
        m_completed.push_back(s);
    m_simple = P::tSimpleSelector{};
}

// Called once per comma-separated selector; clearing m_completed keeps the next one from
// inheriting this path.
void StyleGrammar::onSelector()
{
    if (m_completed.empty())
        return;
    WDG::Selector selector(static_cast<int>(m_rule.line), m_fileName);
    transferSelector(m_completed, selector);
    m_rule.selectors.push_back(std::move(selector));
    m_completed.clear();
}

// Works from the last element back, which yields the parents nearest first, as Selector expects.
// "A B::C" makes C the widget's own part, then adds B as a direct parent and A as an indirect one.
// State tests are taken from the last element.
void StyleGrammar::transferSelector(const std::vector<P::tSimpleSelector>& list, WDG::Selector& selector)
{
    for (size_t i = list.size(); i-- > 0;) {
        const auto& element = list[i];
        std::string className;
        // "*" becomes an empty class name, which fits any class.
        if (element.type != "*") {
            className = element.type;
            if (!element.typeArgument.empty())
                className += "<" + element.typeArgument + ">";
        }
        AttibuteSelector attributes;
        for (const auto& attr : element.attributes)
            attributes.setAttribute(attr.name, attr.op, attr.value);
        if (i + 1 == list.size()) {
            selector.m_classSelector.set(className, element.style, element.id);
            for (const auto& state : element.states)
                selector.m_stateSelector.setState(state.name, !state.negated);
            selector.m_attributeSelector = attributes;
        } else {
            // The link between two elements is stored with the right-hand one, so a parent takes
            // its directness from list[i + 1].
            WDG::Selector::tParentSelector parent(className, element.style, element.id, list[i + 1].relation);
            parent.m_attributes = attributes;
            selector.m_parents.push_back(std::move(parent));
        }
    }
}

void StyleGrammar::onProperty()
{
    if (!m_declarationName.empty())
        m_rule.properties.emplace_back(zq::symbol(m_declarationName), m_declarationValue.value,
                                       m_declarationValue.unit);
    // The buffers are reset so that the next declaration doesn't start with this one's name or
    // value.
    m_declarationName.clear();
    m_declarationValue.value = int32_t(0);
    m_declarationValue.unit = PropertyT::eNone;
}

// A block lacking selectors or properties is dropped. Both lists are emptied either way, or they
// would run into the next block.
void StyleGrammar::onStyle()
{
    if (!m_rule.selectors.empty() && !m_rule.properties.empty())
        m_parser->addRule(m_rule);
    m_rule.selectors.clear();
    m_rule.properties.clear();
}

// Packs alpha, red, green and blue from the highest byte down, keeping the low 8 bits of each:
// rgba(255, 128, 0, 64) gives 0x40FF8000. A wrong number of components is reported and gives 0,
// but parsing continues.
uint32_t StyleGrammar::onRGBAValue(const std::vector<unsigned>& c, bool alpha)
{
    if (c.size() != (alpha ? 4u : 3u)) {
        outputError("invalid color declaration");
        return 0;
    }
    return ((c[0] & 0xFFu) << 16) | ((c[1] & 0xFFu) << 8) | (c[2] & 0xFFu) |
           (alpha ? (c[3] & 0xFFu) << 24 : 0xFF000000u);
}

void StyleGrammar::outputError(const std::string& text)
{
    m_parser->addErrorMessage(m_line, "PARSER ERROR at line " + std::to_string(m_line) + ": " + text);
}

void StyleGrammar::outputError(const boost::spirit::info& what)
{
    std::string key = what.tag;
    // For a literal, Qi puts a general tag in front and the character in the value. An expected
    // '}' is thus looked up as "}" and reported as "} or ;"; a key without an entry is shown as it
    // is.
    if (key == "literal-char" || key == "literal-string") {
        if (const auto* literal = boost::get<boost::spirit::utf8_string>(&what.value))
            key = *literal;
    }
    const auto found = s_collDebugInfo.find(key);
    outputError("Expecting " + (found != s_collDebugInfo.end() ? found->second : key));
}

void StyleGrammar::onStyleError(It& first, It last, It where, const boost::spirit::info& what, char recovery,
                                bool consume)
{
    // Parsing resumes from the point of failure, not from the start of the rule, whose lines are
    // already counted. The message goes out before the loop moves m_line on.
    first = where;
    outputError(what);
    bool inLineComment = false;
    bool inBlockComment = false;
    for (It p = first; p != last; ++p) {
        const char c = *p;
        const char next = p + 1 != last ? p[1] : '\0';
        // Skipped lines never reach EOL, so they are counted here. A handler that recovers on '\n'
        // has to consume it, or EOL would count it again.
        if (c == '\n') {
            ++m_line;
            inLineComment = false;
        }
        if (inLineComment)
            continue;
        if (inBlockComment) {
            if (c == '*' && next == '/') {
                inBlockComment = false;
                ++p;
            }
            continue;
        }
        // Comments are tracked so that a recovery character inside a block comment doesn't end the
        // skipping. A line comment ends at its newline, which may itself be the recovery
        // character.
        if (c == '/' && (next == '/' || next == '*')) {
            (next == '/' ? inLineComment : inBlockComment) = true;
            ++p;
            continue;
        }
        if (c == recovery) {
            first = consume ? p + 1 : p;
            return;
        }
    }
    // Without a recovery character the rest of the text is given up.
    first = last;
}

} // namespace

// Each call builds its own grammar, so line count and half-read rules are never shared between two
// texts.
bool runStyleGrammar(StyleParser2& parser, const std::string& fileName, const char* first, const char* last)
{
    StyleGrammar grammar(&parser, fileName);
    return grammar.parse(first, last);
}

} // namespace ZQ::WDG::DETAIL
