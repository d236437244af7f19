#pragma once
// A program built on the framework is described by one global application module: it exists
// before main, says how the program starts and stops, and owns the program's application object
// once that is attached. The first module constructed is the current one.

#include <string>

namespace ZQ::FND {
class FileName;
}

namespace ZQ::APX {

class IApplication;

class AppModule {
public:
    // Becomes the current module when there is none yet.
    AppModule();
    // Shuts down and deletes an application that is still attached.
    virtual ~AppModule();
    AppModule(const AppModule&) = delete;
    AppModule& operator=(const AppModule&) = delete;

    // The program's own start-up and shut-down; deInit receives what init returned.
    virtual bool init() = 0;
    virtual void deInit(bool initResult) = 0;
    // True makes the start-up choose the catalogue language from the user's preferences.
    virtual bool initRegistry() { return false; }
    // With useRegistry, the user's first preferred language; otherwise the empty text.
    virtual std::string getLocale(bool useRegistry);

    static AppModule* getCurrentModule();
    IApplication* getApplication() const { return m_pApplication; }
    bool getInitResult() const { return m_bInitResult; }

    // The module start-up: catalogue language, thread-local storage, then init; returns init's result.
    bool create();
    // Takes ownership and starts the application; false when one is attached already (the new one
    // is then left to the caller) or when its init fails (it stays attached for the shut-down).
    bool attachApplication(IApplication* application);
    // Shuts down, detaches and deletes the attached application, if any.
    void destroyApplication();

    // The first entry of the "AppleLanguages" preference; empty when it is missing or empty.
    static std::string getLocaleInRegistry();
    // Replaces text with the bundle's version, cut at its first ','; without a bundle or a version,
    // appends "?.??.???" and returns false.
    static bool getVersionInfo(std::string& text);

private:
    bool m_bInitResult = false;
    IApplication* m_pApplication = nullptr;

    static AppModule* s_pCurrentModule;
};

namespace DETAIL {

// What the platform's application delegate calls at launch and at termination.
class AppModuleStartup {
public:
    // The current module's create(); false without a current module.
    static bool init();
    // The current module's deInit with its stored init result, then the resource overrides go.
    static void deInit();
};

} // namespace DETAIL

// The command line and a file the platform asked to open before the application existed. Kept
// for the program; the framework does not read them.
class CLI {
public:
    // Stores the pointers, not copies.
    static void setCommandLineArguments(int argc, char** argv);
    static void setCommandLineFile(const FND::FileName& file);

    static int s_argc;
    static char** s_argv;
    static std::string s_strOpenFileName;
};

// The application target kind, 0 unless a host changes it.
class AppTarget {
public:
    static int& instance();
};

} // namespace ZQ::APX
