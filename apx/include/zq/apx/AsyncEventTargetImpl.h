#pragma once
// Delivers an event code to a registered event target later, on the main thread, from any thread.
// Targets are registered under a destination number; the number is looked up only at delivery,
// so a target that unregisters before then receives nothing.

#include <cstdint>
#include <map>
#include <mutex>

namespace ZQ::APX {

class EventTarget;

class AsyncEventTargetImpl {
public:
    // Sets the delivery mechanism up (unless flag is set); true.
    static bool init(bool flag);
    // Removes the mechanism; posts still queued are dropped.
    static void deInit();

    // Registers target under dest, replacing an earlier target of that number.
    static void registerTarget(uint32_t dest, EventTarget* target);
    static void unregisterTarget(uint32_t dest);

    // From any thread: delivers code to the target of dest on the main thread (at once when called
    // there). Without the mechanism set up the post is dropped.
    static void postEvent(unsigned code, uint32_t dest);

    // Sends code with an empty record to the target of dest; false when none is registered.
    static bool dispatchEvent(unsigned code, unsigned dest);

private:
    struct OSImpl;
    friend struct OSImpl;

    static bool initPlatform(bool flag);
    static void deInitPlatform();

    static std::map<uint32_t, EventTarget*> s_Handles;
    // Recursive: a target may (un)register itself from its handler while a delivery holds it.
    static std::recursive_mutex s_handlesMutex;
    static bool s_bAsyncNSNotificationsInitialized;
};

} // namespace ZQ::APX
