#pragma once
// The application's life cycle on GTK. The delegate "ZQCocoaAppDelegate" and the shared
// application "ZQCocoaStandaloneApplication" are run-time classes; the GTK main loop is the
// application's run. Will-finish-launching runs the module start-up before the loop starts,
// will-terminate the shut-down after it ends.

namespace ZQ::DETAIL {

class CocoaAppDelegate {
public:
    // Creates the shared application and becomes its delegate.
    CocoaAppDelegate();
    ~CocoaAppDelegate();
    CocoaAppDelegate(const CocoaAppDelegate&) = delete;
    CocoaAppDelegate& operator=(const CocoaAppDelegate&) = delete;

    // Start-up, the main loop, shut-down. 0 after a normal end; 1 when the start-up failed (the
    // loop never runs, nothing is asked).
    int run();

private:
    void* m_delegate;    // a ZQCocoaAppDelegate
    void* m_application; // a ZQCocoaStandaloneApplication
};

} // namespace ZQ::DETAIL
