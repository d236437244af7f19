// Run-time classes as GObject types. A type is registered in one step, so the factory
// collects the variables, methods and interfaces first and registers at doRegister. Each type
// keeps its own variable and method tables as type data; lookups walk up the ancestors.
#include "zq/fnd/ClassFactory.h"

#include <dlfcn.h>
#include <glib-object.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

// Class values are handed to GLib as GType and stored back without any conversion.
static_assert(sizeof(ZQ::FND::OBJC::Class) == sizeof(GType), "a Class holds a GType");

namespace ZQ::FND::OBJC {

namespace {

// The offset counts from the start of the instance, parent part included, so it can be added
// directly to the object pointer.
struct tIvar {
    std::string name;
    unsigned long offset;
    unsigned long size;
};

struct tMethod {
    std::string selector;
    IMP function;
};

// Lives as long as its type, which is as long as the process.
struct tTypeData {
    std::vector<tIvar> ivars;
    std::vector<tMethod> methods;
};

GQuark typeDataQuark()
{
    static const GQuark quark = g_quark_from_static_string("zq-fnd-class-data");
    return quark;
}

// Names chosen by factories that have not registered yet, so two factories building at once
// never pick the same name.
std::mutex& reservedNamesMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::set<std::string>& reservedNames()
{
    static std::set<std::string> names;
    return names;
}

// GTK registers a type only when its get_type function first runs. For a name not known yet,
// call that function (GtkDrawingArea -> gtk_drawing_area_get_type) when the process has it.
GType typeFromName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    GType type = g_type_from_name(name);
    if (type != 0)
        return type;
    std::string symbol;
    for (size_t i = 0; name[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c))
            return 0;
        const bool upper = std::isupper(c);
        const bool afterLower = i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                          std::isdigit(static_cast<unsigned char>(name[i - 1])));
        // Reading i + 1 stays in bounds, since at the last character it is the terminator, which
        // is not lower case.
        const bool startsWord = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1])) &&
                                std::islower(static_cast<unsigned char>(name[i + 1]));
        if (upper && (afterLower || startsWord))
            symbol.push_back('_');
        symbol.push_back(static_cast<char>(std::tolower(c)));
    }
    symbol += "_get_type";
    using GetType = GType (*)();
    void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
    if (function == nullptr)
        return 0;
    // Called only for its side effect of registering. Looking the name up again makes sure that
    // the type found really bears it.
    reinterpret_cast<GetType>(function)();
    return g_type_from_name(name);
}

// Searches from the object's own type towards the root, so a variable in a derived type hides one
// of the same name further up.
const tIvar* findIvar(id object, const char* name)
{
    if (object == nullptr || name == nullptr)
        return nullptr;
    for (GType type = G_TYPE_FROM_INSTANCE(object); type != 0; type = g_type_parent(type)) {
        auto* data = static_cast<tTypeData*>(g_type_get_qdata(type, typeDataQuark()));
        // Types not built by a factory, such as GObject itself, carry no table but may have
        // ancestors that do.
        if (data == nullptr)
            continue;
        for (const tIvar& ivar : data->ivars)
            if (ivar.name == name)
                return &ivar;
    }
    return nullptr;
}

// An unknown name, a null object or a variable smaller than T gives a zero value. The copy goes
// through memcpy because the offset is only as aligned as addMemberVar was asked to make it.
template <typename T> T readIvar(id object, const char* name)
{
    const tIvar* ivar = findIvar(object, name);
    T value{};
    if (ivar != nullptr && ivar->size >= sizeof(T))
        std::memcpy(&value, static_cast<char*>(object) + ivar->offset, sizeof(T));
    return value;
}

// With an unknown name or a variable too small for T nothing is written, and the caller is not
// told.
template <typename T> void writeIvar(id object, const char* name, T value)
{
    const tIvar* ivar = findIvar(object, name);
    if (ivar != nullptr && ivar->size >= sizeof(T))
        std::memcpy(static_cast<char*>(object) + ivar->offset, &value, sizeof(T));
}

} // namespace

struct ClassFactory::OSImpl {
    std::string name;
    GType parent = 0;
    unsigned long instanceSize = 0;
    // Owned here until doRegister hands it to the type; a factory that never registers frees it
    // with the rest of its state.
    std::unique_ptr<tTypeData> data = std::make_unique<tTypeData>();
    std::vector<GType> interfaces;
    bool registered = false;
};

ClassFactory::ClassFactory(Class& classVariable) : m_class(classVariable) {}

ClassFactory::~ClassFactory()
{
    destroyOSImpl();
    // GObject types cannot be disposed of; forgetting the class is all that can be undone.
    m_class = 0;
}

// Goes through destroyOSImpl so that a name reserved by an earlier, unregistered attempt becomes
// free again.
void ClassFactory::createOSImpl()
{
    destroyOSImpl();
    m_pOSImpl = std::make_unique<OSImpl>();
}

void ClassFactory::destroyOSImpl()
{
    // Once doRegister has run, the name is no longer reserved on this factory's behalf, so only a
    // pending one is given back.
    if (m_pOSImpl && !m_pOSImpl->registered && !m_pOSImpl->name.empty()) {
        std::lock_guard<std::mutex> lock(reservedNamesMutex());
        reservedNames().erase(m_pOSImpl->name);
    }
    m_pOSImpl.reset();
}

// Starts a new class and reserves its name. The parent is checked first, so a bad parent leaves
// the factory's earlier state untouched.
bool ClassFactory::generateUniqueClass(const char* name, const char* superName)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    const GType parent = typeFromName(superName);
    if (parent == 0 || !G_TYPE_IS_DERIVABLE(parent) || !G_TYPE_IS_INSTANTIATABLE(parent))
        return false;
    GTypeQuery query;
    g_type_query(parent, &query);
    if (query.type == 0)
        return false;

    // Has to come before the lock: createOSImpl may lock the same mutex to release an old name,
    // and std::mutex cannot be locked twice by one thread.
    createOSImpl();
    std::lock_guard<std::mutex> lock(reservedNamesMutex());
    // Choosing and reserving happen under one lock, so no other factory can take the candidate in
    // between.
    m_pOSImpl->name = DETAIL::uniqueClassName(name, [](const std::string& candidate) {
        return g_type_from_name(candidate.c_str()) != 0 || reservedNames().count(candidate) != 0;
    });
    reservedNames().insert(m_pOSImpl->name);
    m_pOSImpl->parent = parent;
    m_pOSImpl->instanceSize = query.instance_size;
    return true;
}

// Variables are laid out one after another behind the parent's instance. A name may repeat one of
// an ancestor but not one of this class.
bool ClassFactory::addMemberVar(const char* name, unsigned long size, unsigned char alignmentLog2,
                                const char*)
{
    if (!m_pOSImpl || m_pOSImpl->registered || name == nullptr || size == 0 || alignmentLog2 > 6)
        return false;
    for (const tIvar& ivar : m_pOSImpl->data->ivars)
        if (ivar.name == name)
            return false;
    const unsigned long alignment = 1ul << alignmentLog2;
    // Rounds up to the next multiple of the alignment. With a size of 28 and alignmentLog2 3, (28
    // + 7) & ~7 gives offset 32, and an 8-byte variable then raises the instance size to 40.
    const unsigned long offset = (m_pOSImpl->instanceSize + alignment - 1) & ~(alignment - 1);
    if (offset + size > G_MAXUINT16) // GTypeInfo holds the instance size in 16 bits
        return false;
    m_pOSImpl->data->ivars.push_back({name, offset, size});
    m_pOSImpl->instanceSize = offset + size;
    return true;
}

// A second method with the same selector is refused; a selector of an ancestor is accepted and
// overrides it in getMethodImplementation.
bool ClassFactory::addMethod(SEL selector, IMP function, const char*)
{
    if (!m_pOSImpl || m_pOSImpl->registered || selector == nullptr || function == nullptr)
        return false;
    for (const tMethod& method : m_pOSImpl->data->methods)
        if (method.selector == selector)
            return false;
    m_pOSImpl->data->methods.push_back({selector, function});
    return true;
}

bool ClassFactory::addProtocol(const char* protocolName)
{
    if (!m_pOSImpl || m_pOSImpl->registered)
        return false;
    const GType iface = typeFromName(protocolName);
    if (iface == 0 || !G_TYPE_IS_INTERFACE(iface))
        return false;
    m_pOSImpl->interfaces.push_back(iface);
    return true;
}

// Nothing is returned; success shows in m_class, which is set last, when interfaces and tables are
// in place.
void ClassFactory::doRegister()
{
    if (!m_pOSImpl || m_pOSImpl->registered)
        return;
    GTypeQuery query;
    g_type_query(m_pOSImpl->parent, &query);
    GTypeInfo info{};
    // The class structure gets no fields of its own, so the parent's size is enough.
    info.class_size = static_cast<guint16>(query.class_size);
    // Instances are zero-filled by GObject, so every variable starts as nil, 0 or 0.0.
    info.instance_size =
        static_cast<guint16>((m_pOSImpl->instanceSize + sizeof(void*) - 1) & ~(sizeof(void*) - 1));
    const GType type =
        g_type_register_static(m_pOSImpl->parent, m_pOSImpl->name.c_str(), &info, GTypeFlags(0));
    {
        // The reservation ends only after registration, so at every moment the name is found
        // either in the set or by g_type_from_name.
        std::lock_guard<std::mutex> lock(reservedNamesMutex());
        reservedNames().erase(m_pOSImpl->name);
    }
    if (type == 0) {
        // An empty name keeps destroyOSImpl from erasing a reservation that another factory may
        // have made since, and lets getClassName return null.
        m_pOSImpl->name.clear();
        return;
    }
    const GInterfaceInfo interfaceInfo{};
    for (GType iface : m_pOSImpl->interfaces)
        g_type_add_interface_static(type, iface, &interfaceInfo);
    g_type_set_qdata(type, typeDataQuark(), m_pOSImpl->data.release());
    // The tables now belong to the type and data is null; this flag is what stops addMemberVar and
    // addMethod from using it.
    m_pOSImpl->registered = true;
    m_class = type;
}

// Before registration the pointer refers to the factory's own string and is good only while that
// state lives.
const char* ClassFactory::getClassName() const
{
    if (m_class != 0)
        return g_type_name(m_class);
    if (m_pOSImpl && !m_pOSImpl->name.empty())
        return m_pOSImpl->name.c_str();
    return nullptr;
}

id getIvarPtr(id object, const char* name)
{
    return readIvar<id>(object, name);
}

void setIvarPtr(id object, const char* name, id value)
{
    writeIvar<id>(object, name, value);
}

uint32_t getIvarUInt32(id object, const char* name)
{
    return readIvar<uint32_t>(object, name);
}

void setIvarUInt32(id object, const char* name, uint32_t value)
{
    writeIvar<uint32_t>(object, name, value);
}

float getIvarFloat(id object, const char* name)
{
    return readIvar<float>(object, name);
}

void setIvarFloat(id object, const char* name, float value)
{
    writeIvar<float>(object, name, value);
}

// The nearest type wins, so a derived class overrides its ancestors. Null means that no type in
// the chain has the selector.
IMP getMethodImplementation(Class cls, SEL selector)
{
    if (selector == nullptr)
        return nullptr;
    for (GType type = cls; type != 0; type = g_type_parent(type)) {
        auto* data = static_cast<tTypeData*>(g_type_get_qdata(type, typeDataQuark()));
        if (data == nullptr)
            continue;
        for (const tMethod& method : data->methods)
            if (method.selector == selector)
                return method.function;
    }
    return nullptr;
}

// Only allocates the object; a method registered as "init" is not run and has to be called by the
// caller, who also owns the reference.
id createObject(Class cls)
{
    if (cls == 0 || !g_type_is_a(cls, G_TYPE_OBJECT) || G_TYPE_IS_ABSTRACT(cls))
        return nullptr;
    return g_object_new(cls, nullptr);
}

void releaseObject(id object)
{
    if (object != nullptr)
        g_object_unref(object);
}

Class getClassOfObject(id object)
{
    return object == nullptr ? 0 : G_TYPE_FROM_INSTANCE(object);
}

} // namespace ZQ::FND::OBJC
