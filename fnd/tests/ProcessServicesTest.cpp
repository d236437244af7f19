// Identity, thread key, critical sections with authentication, the tick clock and the settings store.
#include "zq/fnd/Application.h"
#include "zq/fnd/Authentication.h"
#include "zq/fnd/CriticalSection.h"
#include "zq/fnd/Registry.h"
#include "zq/fnd/TLS.h"
#include "zq/fnd/Timer.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstring>
#include <string>
#include <thread>

namespace ZQ::FND::TEST {
namespace {

TEST(ApplicationTest, KeepsTheFirst255BytesOfTheName)
{
    const std::string longName(300, 'n');
    Application::setName(longName.c_str());
    EXPECT_EQ(255u, std::strlen(Application::s_pAppName));
    EXPECT_EQ(longName.substr(0, 255), Application::s_pAppName);

    // A shorter name must replace the long one completely, with nothing of its tail left behind.
    Application::setName("OSKARA T3 UPDATER");
    EXPECT_STREQ("OSKARA T3 UPDATER", Application::s_pAppName);
    Application::setName(nullptr);
    EXPECT_STREQ("OSKARA T3 UPDATER", Application::s_pAppName);

    // Holds as long as nothing earlier in the same process has set a signature.
    EXPECT_EQ(FileTypeMacMagic(0x3F3F3F3F), Application::s_appSignature);
    Application::setSignature(FileTypeMacMagic(0x51505833)); // 'QPX3'
    EXPECT_EQ(FileTypeMacMagic(0x51505833), Application::s_appSignature);
}

TEST(TLSTest, CreatesOneKeyAndDeletesIt)
{
    TLS::init();
    ASSERT_TRUE(TLS::m_bIsInit);
    ASSERT_TRUE(TLS::m_bKeyCreated);
    const unsigned int key = TLS::m_aThreadFlagKey;
    // A second call must keep the key, because a new one would leave the first key allocated with
    // nobody to delete it.
    TLS::init();
    EXPECT_EQ(key, TLS::m_aThreadFlagKey);
    // The key works, even when it is 0.
    int marker = 0;
    EXPECT_EQ(0, pthread_setspecific(pthread_key_t(key), &marker));
    EXPECT_EQ(&marker, pthread_getspecific(pthread_key_t(key)));

    TLS::deInit();
    EXPECT_FALSE(TLS::m_bIsInit);
    // Key 0 can be a real key, so a separate flag and not the key's value tells whether one
    // exists.
    EXPECT_FALSE(TLS::m_bKeyCreated);
    EXPECT_EQ(0u, TLS::m_aThreadFlagKey);
    // The key now reads 0, so a repeated call that went by the value alone could delete a key
    // belonging to other code.
    TLS::deInit();
}

TEST(AuthenticationTest, KeepsOneCriticalSectionAndForgetsItOnDeInit)
{
    // The pool has to be started first, since authentication takes its section from it.
    ASSERT_TRUE(CriticalSection::staticInit());
    EXPECT_EQ(sizeof(DETAIL::RecursiveLock), CriticalSection::s_heap.getElementSize());

    EXPECT_TRUE(Authentication::init());
    DETAIL::RecursiveLock* section = DETAIL::s_critSection;
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->exists());
    // False means here that it was already started; the section in use stays the same.
    EXPECT_FALSE(Authentication::init());
    EXPECT_EQ(section, DETAIL::s_critSection);
    // Both the effective and the real user must be root, so a set-user-ID program started by an
    // ordinary user does not count as elevated.
    EXPECT_EQ(geteuid() == 0 && getuid() == 0, Authentication::s_bProcessElevated);

    // The section is a working recursive lock.
    section->enter();
    // Entering again on the same thread would block for good if the lock were not recursive.
    section->enter();
    bool entered = false;
    // Both enters come before this thread exists, so it can get in no earlier than the second
    // leave. The flag is read after the join, so the two threads never touch it at once.
    std::thread other([&] {
        section->enter();
        entered = true;
        section->leave();
    });
    section->leave();
    section->leave();
    other.join();
    EXPECT_TRUE(entered);

    // Authentication is stopped before the pool, because its section lives in the pool's memory.
    Authentication::deInit();
    EXPECT_FALSE(Authentication::s_bInited);
    EXPECT_EQ(nullptr, DETAIL::s_critSection);
    Authentication::deInit();

    // Started again with a fresh pool, it takes a new section instead of a stale one.
    CriticalSection::staticDeInit();
    ASSERT_TRUE(CriticalSection::staticInit());
    EXPECT_TRUE(Authentication::init());
    EXPECT_TRUE(DETAIL::s_critSection && DETAIL::s_critSection->exists());
    Authentication::deInit();
    CriticalSection::staticDeInit();
}

TEST(TimerTest, ConvertsTicksToMillisecondsWithoutOverflow)
{
    const std::uint64_t second = Timer::getTicksPerSec();
    EXPECT_EQ(1000u, Timer::convertTicksToMS(second));
    EXPECT_EQ(0u, Timer::convertTicksToMS(0));
    // Fractions are cut off: at a rate of 1,000,000,000 a second, 1,000,000 ticks are 1 ms and
    // 999,999 are 0. The check needs a tick rate that divides by 1000.
    EXPECT_EQ(1u, Timer::convertTicksToMS(second / 1000));
    EXPECT_EQ(0u, Timer::convertTicksToMS(second / 1000 - 1));
    // Beyond 2^64 / 1000 ticks a plain ticks × 1000 would wrap.
    const std::uint64_t huge = ~std::uint64_t(0);
    // The product of a 64-bit number and 1000 fits easily into 128 bits, so this gives the exact
    // value to compare with.
    const auto exact = std::uint64_t((unsigned __int128)huge * 1000 / second);
    EXPECT_EQ(exact, Timer::convertTicksToMS(huge));

    const std::uint64_t before = Timer::getCurrentTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::uint64_t elapsed = Timer::convertTicksToMS(Timer::getCurrentTicks() - before);
    // There is no upper limit, since a sleep may last longer than asked but not shorter.
    EXPECT_GE(elapsed, 2u);
}

// Knows a single key and returns one or two values depending on the mode, so the test can see that
// the mode is passed on. Closing is counted in an integer owned by the test, which can still be
// read once the store is gone.
class FakeStore : public IRegistryImpl {
public:
    explicit FakeStore(int* closed) : m_closed(closed) {}
    bool get(const char* key, std::vector<std::string>& values, Registry::eGetMode mode) override
    {
        if (std::string(key) != "AppleLanguages")
            return false;
        values = {"de"};
        if (mode == Registry::eAllValues)
            values.push_back("en");
        return true;
    }
    void close() override { ++*m_closed; }

private:
    int* m_closed;
};

TEST(RegistryTest, ForwardsToTheInstalledStoreAndIsFalseWithoutOne)
{
    std::vector<std::string> values;
    // Expects that nothing has been installed earlier in the process. The values must stay empty,
    // and shutting down without a store still succeeds.
    EXPECT_FALSE(Registry::get("AppleLanguages", values, Registry::eAllValues));
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(Registry::deInit());

    int closed = 0;
    Registry::install(std::make_unique<FakeStore>(&closed));
    EXPECT_TRUE(Registry::get("AppleLanguages", values, Registry::eAllValues));
    EXPECT_EQ((std::vector<std::string>{"de", "en"}), values);
    EXPECT_FALSE(Registry::get("Other", values, Registry::eFirstValue));

    EXPECT_TRUE(Registry::deInit());
    // The store must be closed exactly once, and later lookups must fail as they did before it was
    // installed.
    EXPECT_EQ(1, closed);
    EXPECT_EQ(nullptr, Registry::s_pImpl);
    EXPECT_FALSE(Registry::get("AppleLanguages", values, Registry::eFirstValue));
}

} // namespace
} // namespace ZQ::FND::TEST
