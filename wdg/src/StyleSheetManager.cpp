/*
 * Owns the style sheets, with the default one at the front, and a drawing cache for each widget
 * that has asked for one. Construction fills the default sheet from built-in text and registers
 * callbacks through which widgets remove themselves from these caches. The callbacks reach the
 * manager through s_cacheOwner without testing it, so both are set and withdrawn together.
 */
#include "zq/wdg/StyleSheetManager.h"

#include "zq/wdg/Lib.h"
#include "zq/wdg/ManagerContainer.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/WidgetStyleCaches.h"

namespace ZQ::WDG {

namespace {

// The manager whose sheets the widgets drop themselves from.
StyleSheetManager* s_cacheOwner = nullptr;

void removeFromAllSheets(const Widget& widget)
{
    for (const auto& sheet : s_cacheOwner->getSheets())
        sheet.second.removeFromPropertyCache(widget);
}

void removeFromPaneSheet(const Widget& widget, const Pane& pane)
{
    // A pane without a sheet of its own falls back to the default sheet.
    const StyleSheet* sheet = pane.getStyleSheet();
    (sheet ? *sheet : s_cacheOwner->getDefaultSheet()).removeFromPropertyCache(widget);
}

void eraseWidgetDrawingCache(const Widget& widget)
{
    s_cacheOwner->eraseDrawingCache(widget);
}

} // namespace

// clang-format off
const char StyleSheetManager::s_defaultStyleSheet[] =
    " * { background-color:rgb(192, 192, 192); background-border-color:rgb(128, 128, 128);  foreground-color:rgb(0, 0, 0); } \n"
    "*:down { background-color:rgb(176, 176, 176); }                           \n"
    "*:over { background-color:rgb(208, 208, 208); }                           \n"
    "Bar { background-color:rgb(32, 32, 32); /*margin:2; spacing:2;*/ }        \n";
// clang-format on

StyleSheetManager::StyleSheetManager(ManagerContainer& container) : m_container(container)
{
    // Has to come before the default sheet is filled; loadDefault() relies on it being the front
    // entry.
    m_sheets.emplace_back(std::string(), StyleSheet(m_container));
    getDefaultSheet().createDirect(s_defaultStyleSheet);
    s_cacheOwner = this;
    WidgetStyleCaches& caches = widgetStyleCaches();
    caches.removeFromAllSheets = &removeFromAllSheets;
    caches.removeFromPaneSheet = &removeFromPaneSheet;
    caches.eraseDrawingCache = &eraseWidgetDrawingCache;
}

StyleSheetManager::~StyleSheetManager()
{
    // A manager created later has taken over the callbacks, and they must stay in place for it.
    if (s_cacheOwner != this)
        return;
    s_cacheOwner = nullptr;
    WidgetStyleCaches& caches = widgetStyleCaches();
    caches.removeFromAllSheets = nullptr;
    caches.removeFromPaneSheet = nullptr;
    caches.eraseDrawingCache = nullptr;
}

StyleSheetManager* StyleSheetManager::get()
{
    ManagerContainer* container = Lib::getManagerContainer();
    return container ? &container->getStyleSheetManager() : nullptr;
}

DrawingCache& StyleSheetManager::getDrawingCache(const Widget& widget)
{
    // Keyed by address, so the entry has to be erased before another widget can be created at the
    // same place.
    std::unique_ptr<DrawingCache>& cache = m_drawingCaches[&widget];
    if (!cache)
        cache = std::make_unique<DrawingCache>(widget);
    return *cache;
}

void StyleSheetManager::loadDefault(const std::string& name)
{
    auto& defaultSheet = m_sheets.front();
    // Asking for the current name again keeps the sheet and its cached rules as they are.
    if (name == defaultSheet.first)
        return;
    defaultSheet.first = name;
    defaultSheet.second.load(name);
}

} // namespace ZQ::WDG
