#pragma once
// Which widgets a stylesheet rule applies to: class, style name and id, attribute tests, state
// tests and conditions on ancestors, ordered by specificity.

#include "zq/fnd/Symbol.h"

#include <boost/variant.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZQ::WDG {

class Widget;

class ClassSelector {
public:
    void set(const std::string& className, const std::string& style, const std::string& id);
    // True for "any", an equal class, or a widget class that is this class followed by "<...>".
    bool doesClassIDapply(zq::symbol widgetClass) const;
    // Id, style and class of one widget (no attributes).
    bool doesOwnPartApply(const Widget& widget) const;
    uint32_t getSpecificity() const;

    zq::symbol m_class;
    zq::symbol m_style;
    zq::symbol m_id;
};

class AttibuteSelector {
public:
    enum eRule : int32_t {
        eNoTest = 0,
        eContains = 1,
        eEquals = 2,
        eStartsWith = 3,
        eEndsWith = 4,
        eContainsAlso = 5,
        ePresent = 6,
    };
    struct tDoesntExist {};
    using tAttributeValue = boost::variant<tDoesntExist, bool, std::string>;
    using tRules = std::map<eRule, std::string>;
    using tAttributes = std::map<zq::symbol, tRules>;

    struct tCheckValueVisitor : boost::static_visitor<bool> {
        tCheckValueVisitor(eRule rule, const std::string& text) : rule(rule), text(text) {}
        bool operator()(const tDoesntExist&) const { return false; }
        bool operator()(bool value) const;
        bool operator()(const std::string& value) const;
        eRule rule;
        const std::string& text;
    };

    struct tDescriptor {
        zq::symbol name;
        tAttributeValue (*get)(const Widget&);
    };
    // The built-in attributes, consulted when a widget has no attribute of the name; ends with an
    // entry whose name is empty.
    static const std::vector<tDescriptor>& s_Descriptors();

    // A second test with the same name and operator replaces the first one's value.
    void setAttribute(zq::symbol name, eRule rule, const std::string& value);
    bool doesApply(const Widget& widget) const;
    static bool doesBuiltInApply(const Widget& widget, const tAttributes::value_type& entry);
    static bool doesMatch(const tAttributeValue& value, const tRules& rules);
    size_t getNameCount() const { return m_attributes.size(); }

private:
    tAttributes m_attributes;
};

class StateSelector {
public:
    enum eSlot { eEnabled, eSelected, eDown, eOver, eFocus, eInput, eDormant, eSlotCount };
    static constexpr int32_t eNoCondition = 2;

    struct tStateDescriptor {
        const char* name;
        bool (*test)(const Widget&);
    };
    static const std::array<tStateDescriptor, eSlotCount> s_StateDescriptors;

    // A name the table does not have changes nothing.
    void setState(zq::symbol name, bool value);
    bool doesApply(const Widget& widget) const;
    int getConditionCount() const;

private:
    std::array<int32_t, eSlotCount> m_slots{2, 2, 2, 2, 2, 2, 2};
};

class Selector {
public:
    struct tParentSelector {
        tParentSelector(const std::string& className, const std::string& style, const std::string& id,
                        bool direct);
        bool doesApply(const Widget& widget, bool withAttributes) const;

        ClassSelector m_part;
        AttibuteSelector m_attributes;
        bool m_direct;
    };

    Selector(int line, std::string file);

    bool doesWidgetApply(const Widget& widget, bool withAttributes) const;
    bool doesClassChainApply(const Widget*& cursor, bool withAttributes) const;
    uint32_t getSpecificity() const;
    // Higher specificity first; equal specificities are equivalent.
    bool operator<(const Selector& other) const { return getSpecificity() > other.getSpecificity(); }

    ClassSelector m_classSelector;
    AttibuteSelector m_attributeSelector;
    std::vector<tParentSelector> m_parents; // nearest first
    StateSelector m_stateSelector;
    zq::symbol m_file;
    int32_t m_line;
};

// The built-in "isHorizontal": whether a bar stacks horizontally; no such attribute elsewhere.
AttibuteSelector::tAttributeValue isBarOrSliderHorizonzal(const Widget& widget);

} // namespace ZQ::WDG
