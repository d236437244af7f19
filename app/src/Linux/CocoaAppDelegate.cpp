/*
 * Registers two run-time classes while static objects are built, then drives start-up, the GTK
 * loop and shut-down by looking up the delegate's methods by name. The delegate's isInitialized
 * variable is set between a successful start-up and the end of the shut-down.
 */
#include "CocoaAppDelegate.h"

#include "zq/apx/AppModule.h"
#include "zq/apx/Application.h"
#include "zq/fnd/Assertion.h"
#include "zq/fnd/ClassFactory.h"

#include <gtk/gtk.h>

namespace ZQ::DETAIL {

namespace {

using namespace FND;

// Zero until the constructor of s_factories, further down, has run. That happens before main, so
// the classes are there when main creates the CocoaAppDelegate.
OBJC::Class s_delegateClass = 0;
OBJC::Class s_applicationClass = 0;

void setInitialized(OBJC::id self, bool initialized)
{
    OBJC::setIvarUInt32(self, "isInitialized", initialized ? 1 : 0);
}

// False when the module start-up failed: the application then terminates without a question.
bool applicationWillFinishLaunching(OBJC::id self)
{
    Assertion::setSilent(true);
    // On failure assertions stay silent and isInitialized stays unset; run then goes directly to
    // applicationWillTerminate.
    if (!APX::DETAIL::AppModuleStartup::init())
        return false;
    Assertion::setSilent(false);
    setInitialized(self, true);
    return true;
}

void applicationWillTerminate(OBJC::id self)
{
    // Windows go first, while the libraries they use are still running; the module shut-down after
    // it ends those.
    APX::Application::destroyAllWindows();
    Assertion::setSilent(true);
    APX::DETAIL::AppModuleStartup::deInit();
    setInitialized(self, false);
}

// The shared application's button target; buttons of this program send commands instead.
void buttonPressed(OBJC::id) {}

struct Factories {
    OBJC::ClassFactory delegateFactory{s_delegateClass};
    OBJC::ClassFactory applicationFactory{s_applicationClass};
    Factories()
    {
        if (delegateFactory.generateUniqueClass("ZQCocoaAppDelegate", "GObject")) {
            // The name and the four-byte size must agree with setInitialized, which writes this
            // variable as a 32-bit number.
            delegateFactory.addMemberVar("isInitialized", sizeof(uint32_t), 2, "c");
            delegateFactory.addMethod("applicationWillFinishLaunching:",
                                      reinterpret_cast<OBJC::IMP>(&applicationWillFinishLaunching), "c@:@");
            delegateFactory.addMethod("applicationWillTerminate:",
                                      reinterpret_cast<OBJC::IMP>(&applicationWillTerminate), "v@:@");
            delegateFactory.doRegister();
        }
        if (applicationFactory.generateUniqueClass("ZQCocoaStandaloneApplication", "GObject")) {
            applicationFactory.addMethod("buttonPressed:", reinterpret_cast<OBJC::IMP>(&buttonPressed), "v@:@");
            applicationFactory.doRegister();
        }
    }
};

Factories s_factories;

// Nothing checks Signature against the function found: it must be the exact type of the C++
// function registered under that selector, such as bool (*)(OBJC::id) for will-finish-launching,
// or the call is undefined.
template <typename Signature> Signature method(OBJC::id object, OBJC::SEL selector)
{
    return reinterpret_cast<Signature>(OBJC::getMethodImplementation(OBJC::getClassOfObject(object), selector));
}

} // namespace

CocoaAppDelegate::CocoaAppDelegate()
    : m_delegate(OBJC::createObject(s_delegateClass)), m_application(OBJC::createObject(s_applicationClass))
{
}

CocoaAppDelegate::~CocoaAppDelegate()
{
    OBJC::releaseObject(m_application);
    OBJC::releaseObject(m_delegate);
}

int CocoaAppDelegate::run()
{
    if (!method<bool (*)(OBJC::id)>(m_delegate, "applicationWillFinishLaunching:")(m_delegate)) {
        // Terminating before the start-up completed shuts down what did start, without the quit query.
        method<void (*)(OBJC::id)>(m_delegate, "applicationWillTerminate:")(m_delegate);
        return 1;
    }
    // Blocks until the loop is told to quit, so the shut-down below runs outside the loop's event
    // handlers.
    gtk_main();
    method<void (*)(OBJC::id)>(m_delegate, "applicationWillTerminate:")(m_delegate);
    return 0;
}

} // namespace ZQ::DETAIL
