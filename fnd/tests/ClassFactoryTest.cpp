/*
 * Builds classes at run time with ClassFactory and uses them through the Objective-C style helper
 * functions, with GObject types as superclasses and protocols. A factory is bound to a Class
 * variable, generates a unique name under a superclass, takes variables, methods and protocols,
 * and is then registered, after which the variable is expected to be nonzero. Class names are
 * shared by the whole process, so the tests use different base names to stay independent of each
 * other.
 */
#include "zq/fnd/ClassFactory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <string>

using namespace ZQ::FND::OBJC;

namespace {

// A failed generation is recorded without stopping, since EXPECT_TRUE continues and doRegister
// still runs. Callers therefore check their Class variable afterwards.
void buildClass(ClassFactory& factory, const char* name, const char* superName)
{
    EXPECT_TRUE(factory.generateUniqueClass(name, superName));
    factory.doRegister();
}

int answer()
{
    return 42;
}

} // namespace

TEST(ClassFactory, ATakenNameGetsAFourDigitCounter)
{
    // The Class variables are declared before the factories that refer to them. Locals are
    // destroyed in reverse order, so each variable is still alive when its factory's destructor
    // resets it.
    Class first = 0, second = 0, third = 0;
    ClassFactory a(first), b(second), c(third);
    EXPECT_EQ(a.getClassName(), nullptr);
    buildClass(a, "ZQCocoaView", "GObject");
    buildClass(b, "ZQCocoaView", "GObject");
    buildClass(c, "ZQCocoaView", "GObject");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ASSERT_NE(third, 0u);
    EXPECT_STREQ(a.getClassName(), "ZQCocoaView");
    EXPECT_STREQ(b.getClassName(), "ZQCocoaView0001");
    EXPECT_STREQ(c.getClassName(), "ZQCocoaView0002");
}

TEST(ClassFactory, TwoFactoriesBuildingAtOnceNeverShareAName)
{
    Class first = 0, second = 0;
    ClassFactory a(first), b(second);
    ASSERT_TRUE(a.generateUniqueClass("ZQCocoaPanel", "GObject"));
    // The first name is already generated but not yet registered, so a lookup among registered
    // classes alone would hand it out twice. Registering b before a below shows that the order of
    // registration doesn't matter.
    ASSERT_TRUE(b.generateUniqueClass("ZQCocoaPanel", "GObject"));
    EXPECT_STREQ(a.getClassName(), "ZQCocoaPanel");
    EXPECT_STREQ(b.getClassName(), "ZQCocoaPanel0001");
    b.doRegister();
    a.doRegister();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
}

TEST(ClassFactory, NamingRuleCountsOnPastNine)
{
    std::set<std::string> taken{"V"};
    // Each generated name joins the taken set, so the rounds yield V0001, V0002 and so on. The
    // tenth must be V0010, with the counter still four digits wide, and V0011 must not appear yet.
    for (int i = 1; i <= 10; ++i)
        taken.insert(DETAIL::uniqueClassName("V", [&](const std::string& n) { return taken.count(n) != 0; }));
    EXPECT_EQ(taken.count("V0010"), 1u);
    EXPECT_EQ(taken.count("V0011"), 0u);
}

TEST(ClassFactory, UnknownSuperclassOrProtocolIsRefused)
{
    Class cls = 0;
    ClassFactory factory(cls);
    EXPECT_FALSE(factory.generateUniqueClass("ZQOrphan", "NoSuchClassAnywhere"));
    EXPECT_EQ(factory.getClassName(), nullptr);
    // After a refused superclass there is no class under construction, so adding a variable fails
    // too. The same factory can still start again with a valid superclass below.
    EXPECT_FALSE(factory.addMemberVar("x", 4, 2, "I"));

    ASSERT_TRUE(factory.generateUniqueClass("ZQWithProtocols", "GObject"));
    EXPECT_FALSE(factory.addProtocol("NoSuchProtocol"));
    EXPECT_FALSE(factory.addProtocol("GObject")); // a class, not an interface
    EXPECT_TRUE(factory.addProtocol("GTypePlugin"));
    factory.doRegister();
    ASSERT_NE(cls, 0u);
}

TEST(ClassFactory, ALazilyRegisteredToolkitSuperclassIsFound)
{
    // The program links GTK; this test program does not, so it loads it as the program would have.
    ASSERT_NE(dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_GLOBAL), nullptr);
    Class cls = 0;
    ClassFactory factory(cls);
    // GObject types are registered on the first call of their get_type function, so loading the
    // library doesn't yet make "GtkDrawingArea" known by name. The factory has to trigger that
    // registration itself.
    EXPECT_TRUE(factory.generateUniqueClass("ZQCocoaDrawingView", "GtkDrawingArea"));
    factory.doRegister();
    EXPECT_NE(cls, 0u);
}

TEST(ClassFactory, NamedVariablesAreFoundThroughSubclassesAndUnknownNamesAreInert)
{
    Class parent = 0, child = 0;
    ClassFactory parentFactory(parent), childFactory(child);
    ASSERT_TRUE(parentFactory.generateUniqueClass("ZQIvarParent", "GObject"));
    // Size, alignment and type code follow the Objective-C convention: the alignment is an
    // exponent, so 3 means 2^3 = 8 bytes and 2 means 4 bytes. Adding the same name twice is
    // refused.
    EXPECT_TRUE(parentFactory.addMemberVar("pImpl", sizeof(void*), 3, "^v"));
    EXPECT_TRUE(parentFactory.addMemberVar("count", 4, 2, "I"));
    EXPECT_FALSE(parentFactory.addMemberVar("count", 4, 2, "I"));
    EXPECT_TRUE(parentFactory.addMethod("answer", reinterpret_cast<IMP>(&answer), "i@:"));
    parentFactory.doRegister();
    ASSERT_TRUE(childFactory.generateUniqueClass("ZQIvarChild", "ZQIvarParent"));
    EXPECT_TRUE(childFactory.addMemberVar("scale", 4, 2, "f"));
    childFactory.doRegister();
    ASSERT_NE(child, 0u);

    id object = createObject(child);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(getClassOfObject(object), child);
    EXPECT_EQ(getIvarPtr(object, "pImpl"), nullptr);
    int target = 0;
    setIvarPtr(object, "pImpl", &target);
    setIvarUInt32(object, "count", 7);
    setIvarFloat(object, "scale", 2.5f);
    EXPECT_EQ(getIvarPtr(object, "pImpl"), &target);
    EXPECT_EQ(getIvarUInt32(object, "count"), 7u);
    EXPECT_EQ(getIvarFloat(object, "scale"), 2.5f);

    // Writing to an unknown name must do nothing and reading it gives null or zero. The two real
    // variables are read again afterwards to show that no stray write reached them.
    setIvarPtr(object, "missing", &target);
    setIvarUInt32(object, "missing", 9);
    setIvarFloat(object, "missing", 1.0f);
    EXPECT_EQ(getIvarPtr(object, "missing"), nullptr);
    EXPECT_EQ(getIvarUInt32(object, "missing"), 0u);
    EXPECT_EQ(getIvarFloat(object, "missing"), 0.0f);
    EXPECT_EQ(getIvarPtr(object, "pImpl"), &target);
    EXPECT_EQ(getIvarUInt32(object, "count"), 7u);

    // The method was added to the parent only, so finding it through the child proves that lookup
    // climbs to the superclass.
    auto method = reinterpret_cast<int (*)()>(getMethodImplementation(child, "answer"));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method(), 42);
    EXPECT_EQ(getMethodImplementation(child, "question"), nullptr);

    // A parent instance has no room for the child's variable.
    id parentObject = createObject(parent);
    EXPECT_EQ(getIvarFloat(parentObject, "scale"), 0.0f);
    releaseObject(parentObject);
    releaseObject(object);
}

TEST(ClassFactory, DestructorForgetsTheClass)
{
    Class cls = 0;
    {
        // The inner block ends the factory's life while cls still exists, so the reset to zero can
        // be observed.
        ClassFactory factory(cls);
        buildClass(factory, "ZQShortLived", "GObject");
        EXPECT_NE(cls, 0u);
    }
    EXPECT_EQ(cls, 0u);
}
