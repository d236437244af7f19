/*
 * Hands out one shared instance, built on the first call.
 */
#include "zq/wdg/WidgetStyleCaches.h"

namespace ZQ::WDG {

WidgetStyleCaches& widgetStyleCaches()
{
    static WidgetStyleCaches caches;
    return caches;
}

} // namespace ZQ::WDG
