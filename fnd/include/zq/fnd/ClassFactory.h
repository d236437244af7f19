#pragma once
// Platform classes built at run time under a name no other loaded class has, with named
// instance variables, methods and protocols. On this platform the classes are GObject types
// and protocols are GObject interfaces.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ZQ::FND::OBJC {

using Class = unsigned long; // a GType; 0 when there is none
using id = void*;            // an instance of such a class (a GObject)
using SEL = const char*;     // a method name, compared as text
using IMP = void (*)();      // a method's function, cast to its real signature by the caller

class ClassFactory {
public:
    explicit ClassFactory(Class& classVariable);
    ~ClassFactory();
    ClassFactory(const ClassFactory&) = delete;
    ClassFactory& operator=(const ClassFactory&) = delete;

    // Chooses a name from `name` (then name0001, name0002, ...) that no loaded class has, for a
    // subclass of the class named `superName`; false when that class is unknown.
    bool generateUniqueClass(const char* name, const char* superName);
    // An instance variable of `size` bytes aligned to 2^alignmentLog2.
    bool addMemberVar(const char* name, unsigned long size, unsigned char alignmentLog2,
                      const char* typeEncoding);
    bool addMethod(SEL selector, IMP function, const char* typeEncoding);
    bool addProtocol(const char* protocolName);
    // Registers the class and stores it in the class variable; instances may be made after this.
    void doRegister();
    // The name of the class being built or built, null before generateUniqueClass.
    const char* getClassName() const;

private:
    struct OSImpl;
    void createOSImpl();
    void destroyOSImpl();

    Class& m_class;
    std::unique_ptr<OSImpl> m_pOSImpl;
};

// Instance variables by name, searched through the object's class and its ancestors;
// unknown names read as nil, 0 or 0.0 and write nothing.
id getIvarPtr(id object, const char* name);
void setIvarPtr(id object, const char* name, id value);
uint32_t getIvarUInt32(id object, const char* name);
void setIvarUInt32(id object, const char* name, uint32_t value);
float getIvarFloat(id object, const char* name);
void setIvarFloat(id object, const char* name, float value);

// The class's method for `selector`, searched through its ancestors; null when none.
IMP getMethodImplementation(Class cls, SEL selector);
// A new instance of a registered class (nil when it cannot be made), and its release.
id createObject(Class cls);
void releaseObject(id object);
// The class of an instance (0 for nil).
Class getClassOfObject(id object);

namespace DETAIL {
// The naming rule: `base` when free, else base followed by a four-digit counter from 1.
std::string uniqueClassName(const std::string& base, const std::function<bool(const std::string&)>& isTaken);
} // namespace DETAIL

} // namespace ZQ::FND::OBJC
