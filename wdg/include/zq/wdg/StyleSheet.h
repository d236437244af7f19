#pragma once
// The rules of one stylesheet, filed per property name in the order lookups try them, with a
// per-widget cache of the rules whose selectors fit the widget apart from attributes and states.

#include "zq/fnd/CharSequence.h"
#include "zq/fnd/Symbol.h"
#include "zq/wdg/Property.h"
#include "zq/wdg/Selector.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ZQ::WDG {

class ManagerContainer;
class StyleParser2;
class Widget;

class StyleSheet {
public:
    using tRulePair = std::pair<Selector, Property>;
    using tRuleList = std::vector<tRulePair>;
    using tRules = std::map<zq::symbol, tRuleList>;
    using tCachedRules = std::vector<std::reference_wrapper<const tRulePair>>;
    using tPropertyCache = std::unordered_map<const Widget*, std::map<zq::symbol, tCachedRules>>;

    explicit StyleSheet(ManagerContainer& container);
    // Copies the rules only; the copy's cache refers into its own rules.
    StyleSheet(const StyleSheet& other);
    StyleSheet& operator=(const StyleSheet&) = delete;

    // Loads the stylesheet resource; the rules change only when a text was read.
    void load(const FND::CharSequence<char>& name);
    void createDirect(const FND::CharSequence<char>& text);
    void transferParsedRules(const StyleParser2& parser);
    void insertRulesIntoTemporary(const std::vector<Selector>& selectors, const Property& property);

    // The rules for name whose selectors fit the widget apart from attributes and states, in
    // lookup order; references into this sheet's rules, valid until the next load.
    const tCachedRules& getPropertyCache(const Widget& widget, const zq::symbol& name) const;
    void removeFromPropertyCache(const Widget& widget) const { m_propertyCache.erase(&widget); }

    ManagerContainer& getContainer() const { return m_container; }
    const tRules& getRules() const { return m_rules; }
    const std::set<std::string>& getFiles() const { return m_files; }

private:
    void clearPropertyCache();

    ManagerContainer& m_container;
    tRules m_rules;
    std::map<zq::symbol, std::multimap<Selector, Property>> m_temporary;
    std::set<std::string> m_files;
    mutable tPropertyCache m_propertyCache;
};

} // namespace ZQ::WDG
