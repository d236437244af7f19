#pragma once
// Finding the rules of one property that fit a widget, in the order lookups try them.

#include "zq/fnd/Symbol.h"
#include "zq/wdg/StyleSheet.h"

#include <functional>
#include <vector>

namespace ZQ::WDG {

class Widget;

namespace Algorithm {

using tCollectedRules = std::vector<std::reference_wrapper<const StyleSheet::tRulePair>>;

// The pane's sheet, else the manager's default sheet; null for a widget without pane.
const StyleSheet* getStyleSheetFor(const Widget& widget);

// The candidate rules whose selectors, attributes and ancestors included, fit the widget; states
// are left to the caller. Empty for a widget without pane.
tCollectedRules collectPropertyRules(const Widget& widget, const zq::symbol& name);

} // namespace Algorithm

} // namespace ZQ::WDG
