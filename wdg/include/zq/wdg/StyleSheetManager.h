#pragma once
// Owns the style sheets; the first is the default sheet, which starts with the built-in rules and
// serves every pane without a sheet of its own.

#include "zq/wdg/DrawingCache.h"
#include "zq/wdg/StyleSheet.h"

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace ZQ::WDG {

class ManagerContainer;

class StyleSheetManager {
public:
    using tSheets = std::list<std::pair<std::string, StyleSheet>>; // addresses stay put

    // The default sheet's text before any stylesheet is loaded.
    static const char s_defaultStyleSheet[];

    explicit StyleSheetManager(ManagerContainer& container);
    ~StyleSheetManager();
    StyleSheetManager(const StyleSheetManager&) = delete;
    StyleSheetManager& operator=(const StyleSheetManager&) = delete;

    // The resource manager's; null outside the toolkit's start-up and shut-down.
    static StyleSheetManager* get();

    // Loads the stylesheet resource into the default sheet, unless it already holds that name.
    void loadDefault(const std::string& name);
    StyleSheet& getDefaultSheet() { return m_sheets.front().second; }
    const std::string& getDefaultSheetName() const { return m_sheets.front().first; }
    const tSheets& getSheets() const { return m_sheets; }

    // The widget's drawing cache, created empty when missing; rebuilding is the widget's task.
    DrawingCache& getDrawingCache(const Widget& widget);
    void eraseDrawingCache(const Widget& widget) { m_drawingCaches.erase(&widget); }

private:
    ManagerContainer& m_container;
    tSheets m_sheets;
    std::unordered_map<const Widget*, std::unique_ptr<DrawingCache>> m_drawingCaches;
};

} // namespace ZQ::WDG
