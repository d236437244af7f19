// stylesheet_bench: how fast a stylesheet is read, and what one property lookup through the
// per-widget caches costs (the price of every layout and paint).

#include "zq/wdg/Bar.h"
#include "zq/wdg/Lib.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/StyleParser2.h"
#include "zq/wdg/StyleSheet.h"
#include "zq/wdg/StyleSheetManager.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ZQ::WDG;
using Clock = std::chrono::steady_clock;

// A minimal widget whose class name matches the Label selectors that makeStylesheet writes.
class Label : public WidgetTemplate<Label> {
public:
    zq::symbol getClass() const override { return zq::symbol(std::string("Label")); }
};

const char* const s_names[20] = {
    "background-color",
    "foreground-color",
    "background-border-color",
    "width",
    "height",
    "min-width",
    "min-height",
    "max-width",
    "max-height",
    "margin",
    "margin-left",
    "margin-top",
    "spacing",
    "horizontal-alignment",
    "vertical-alignment",
    "z-index",
    "x",
    "y",
    "line-spacing",
    "dye-color",
};

// About 100 KB of rules over the two classes, their styles and states.
std::string makeStylesheet()
{
    std::string text = "@define $accent #3080FF;\n/* generated */\n";
    // The size is checked between rules, so the text ends with a complete rule slightly past
    // 102400 bytes.
    for (int i = 0; text.size() < 100 * 1024; ++i) {
        const std::string style = ".s" + std::to_string(i % 40);
        // For i = 3 this gives "Bar.s3 Label, Bar::Label#l3 {"; for i = 4 the first selector
        // becomes "Bar.s4 Label:over", because the state is added whenever i is not a multiple of
        // 3.
        text += "Bar" + style + " Label" + (i % 3 ? ":over" : "") + ", Bar::Label#l" +
                std::to_string(i % 100) + " {\n";
        for (int k = 0; k < 4; ++k) {
            // Steps of 7 modulo 20 keep the four names of a rule distinct: i = 0 picks entries 0,
            // 7, 14 and 1. The values are chosen by k alone, without regard to what the property
            // means.
            const char* name = s_names[(i + k * 7) % 20];
            if (k == 0)
                text += std::string("  ") + name + ": rgb(" + std::to_string(i % 256) + ", 12, 200);\n";
            else if (k == 1)
                text += std::string("  ") + name + ": " + std::to_string(i % 50) + "px;\n";
            else if (k == 2)
                text += std::string("  ") + name + ": $accent; // constant\n";
            else
                text += std::string("  ") + name + ": center;\n";
        }
        text += "}\n";
    }
    return text;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Returns the first cached rule whose selector and state both fit the widget, so the order in
// which getPropertyCache delivers the pairs decides which rule wins. Null means that no rule sets
// the property.
const Property* lookUp(const StyleSheet& sheet, const Widget& widget, zq::symbol name)
{
    for (const StyleSheet::tRulePair& pair : sheet.getPropertyCache(widget, name))
        if (pair.first.doesWidgetApply(widget, true) && pair.first.m_stateSelector.doesApply(widget))
            return &pair.second;
    return nullptr;
}

} // namespace

int main()
{
    Lib::init();
    const std::string text = makeStylesheet();

    const int parses = 10;
    const auto parseStart = Clock::now();
    size_t rules = 0;
    for (int i = 0; i < parses; ++i) {
        // A new parser for each pass, so no pass starts with the rules of an earlier one.
        StyleParser2 parser(nullptr);
        parser.processString(text);
        rules = parser.getRules().size();
    }
    const double parseSeconds = secondsSince(parseStart) / parses;

    StyleSheet sheet(*Lib::getManagerContainer());
    const auto loadStart = Clock::now();
    sheet.createDirect(text);
    const double loadSeconds = secondsSince(loadStart);

    Pane pane;
    auto root = std::make_shared<Bar>();
    pane.setRoot(root, "root");
    std::vector<std::shared_ptr<Widget>> widgets;
    for (int i = 0; i < 1000; ++i) {
        auto bar = std::make_shared<Bar>();
        // The style and name numbers wrap at 40 and 100 exactly as in makeStylesheet, so the
        // generated selectors find widgets to match. Changing one side alone would turn hits into
        // misses.
        bar->setStyle(("s" + std::to_string(i % 40)).c_str());
        root->insertChildWidget(bar, "b" + std::to_string(i));
        auto label = std::make_shared<Label>();
        bar->insertChildWidget(label, "l" + std::to_string(i % 100));
        widgets.push_back(label);
    }
    // The symbols are made before timing starts, so the figures leave out converting strings.
    std::vector<zq::symbol> names;
    for (const char* name : s_names)
        names.emplace_back(std::string(name));

    // Summed over the first pass and the 20 warm ones, so the printed hits cover 21 passes.
    // Printing the sum also keeps the lookups from being optimised away.
    size_t found = 0;
    const auto timeLookups = [&] {
        const auto start = Clock::now();
        for (const auto& widget : widgets)
            for (const auto& name : names)
                found += lookUp(sheet, *widget, name) != nullptr;
        // Average nanoseconds per lookup: 1000 labels times 20 names make 20000 lookups, so a pass
        // of 2 ms gives 100 ns.
        return secondsSince(start) * 1e9 / double(widgets.size() * names.size());
    };
    // Has to be the first use of timeLookups, as any earlier pass would already have filled the
    // caches.
    const double coldNs = timeLookups();
    double warmNs = 0;
    const int rounds = 20;
    for (int i = 0; i < rounds; ++i)
        warmNs += timeLookups() / rounds;

    std::printf("stylesheet: %zu bytes, %zu rules\n", text.size(), rules);
    std::printf("parse: %.2f MB/s (%.2f ms)\n", double(text.size()) / parseSeconds / 1e6, parseSeconds * 1e3);
    std::printf("load with sorting: %.2f ms\n", loadSeconds * 1e3);
    std::printf("lookup, first (fills the caches): %.0f ns\n", coldNs);
    std::printf("lookup, cached: %.0f ns (%zu hits)\n", warmNs, found);
    pane.setRoot(nullptr, "");
    widgets.clear();
    Lib::deInit();
    return 0;
}
