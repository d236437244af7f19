/*
 * Checks the posting of event codes to numbered destinations. A post from another thread waits for
 * the main context, while one made on the main thread arrives at once; in both cases the
 * destination has to be registered when delivery happens. The fixture starts the mechanism before
 * each test and stops it afterwards, and the tests turn the main context by hand to decide when
 * queued posts are delivered.
 */
#include "zq/apx/AsyncEventTargetImpl.h"
#include "zq/apx/EventTarget.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace ZQ::APX;

namespace {

class Recorder : public EventTarget {
public:
    bool onEvent(unsigned code, EventData*) override
    {
        codes.push_back(code);
        threads.push_back(std::this_thread::get_id());
        // Runs after the recording, so an event whose handler unregisters the target is still
        // counted.
        if (onDelivery)
            onDelivery();
        return true;
    }
    std::vector<unsigned> codes;
    std::vector<std::thread::id> threads;
    std::function<void()> onDelivery;
};

void drainMainContext()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void postFromOtherThread(unsigned code, uint32_t dest)
{
    // The join completes the post before returning, so successive calls queue their events in the
    // order written.
    std::thread([=] { AsyncEventTargetImpl::postEvent(code, dest); }).join();
}

class AsyncEventTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Gets rid of sources left by earlier tests before the mechanism starts.
        drainMainContext();
        ASSERT_TRUE(AsyncEventTargetImpl::init(false));
    }
    void TearDown() override
    {
        AsyncEventTargetImpl::deInit();
        // The recorders are locals of the test body and already destroyed here, so their pointers
        // must leave the table. The range covers every destination the tests use.
        for (uint32_t dest = 0; dest <= 9; ++dest)
            AsyncEventTargetImpl::unregisterTarget(dest);
    }
};

TEST_F(AsyncEventTargetTest, PostsFromManyThreadsArriveOnTheMainThreadInOrderPerThread)
{
    constexpr unsigned kThreads = 8, kPosts = 200;
    // Sized once and never grown, because the addresses of the elements are registered.
    std::vector<Recorder> targets(kThreads);
    for (uint32_t t = 0; t < kThreads; ++t)
        AsyncEventTargetImpl::registerTarget(t + 1, &targets[t]);

    std::vector<std::thread> posters;
    for (uint32_t t = 0; t < kThreads; ++t)
        posters.emplace_back([t] {
            // Each thread has its own code range and destination: the one with t = 2 sends 2000 to
            // 2199 to destination 3. The threads may interleave freely, yet each target must see
            // its own codes in order.
            for (unsigned i = 0; i < kPosts; ++i)
                AsyncEventTargetImpl::postEvent(1000 * t + i, t + 1);
        });
    for (auto& poster : posters)
        poster.join();
    for (const auto& target : targets)
        EXPECT_TRUE(target.codes.empty()) << "delivered before the main loop ran";
    drainMainContext();

    for (unsigned t = 0; t < kThreads; ++t) {
        std::vector<unsigned> expected;
        for (unsigned i = 0; i < kPosts; ++i)
            expected.push_back(1000 * t + i);
        EXPECT_EQ(targets[t].codes, expected) << "destination " << t + 1;
        EXPECT_EQ(targets[t].threads, std::vector<std::thread::id>(kPosts, std::this_thread::get_id()));
    }
}

TEST_F(AsyncEventTargetTest, APostOnTheMainThreadIsDeliveredAtOnce)
{
    Recorder target;
    AsyncEventTargetImpl::registerTarget(3, &target);
    // No turn of the main context follows; the code has to be there when the call returns.
    AsyncEventTargetImpl::postEvent(42, 3);
    EXPECT_EQ(target.codes, std::vector<unsigned>{42});
}

TEST_F(AsyncEventTargetTest, ADestinationGoneBeforeDeliveryGetsNothing)
{
    Recorder target, stranger;
    AsyncEventTargetImpl::registerTarget(4, &target);
    postFromOtherThread(7, 4);
    postFromOtherThread(8, 9); // never registered
    AsyncEventTargetImpl::unregisterTarget(4);
    // Registered after the posts and under another number, to show that an orphaned event does not
    // land on whoever is there now.
    AsyncEventTargetImpl::registerTarget(5, &stranger);
    drainMainContext();
    EXPECT_TRUE(target.codes.empty());
    EXPECT_TRUE(stranger.codes.empty());
    EXPECT_FALSE(AsyncEventTargetImpl::dispatchEvent(7, 4));
}

TEST_F(AsyncEventTargetTest, ATargetMayUnregisterItselfFromItsHandler)
{
    Recorder target;
    target.onDelivery = [] { AsyncEventTargetImpl::unregisterTarget(6); };
    AsyncEventTargetImpl::registerTarget(6, &target);
    postFromOtherThread(1, 6);
    // Already queued when the first handler unregisters the target, but the target is looked up
    // only on delivery, so this one is dropped.
    postFromOtherThread(2, 6);
    drainMainContext();
    EXPECT_EQ(target.codes, std::vector<unsigned>{1});
}

// Whatever is posted while the mechanism is down, or still queued when it goes down, is dropped:
// also a later start delivers none of it.
TEST_F(AsyncEventTargetTest, PostsOutsideTheMechanismsLifetimeAreDropped)
{
    Recorder target;
    AsyncEventTargetImpl::registerTarget(2, &target);
    postFromOtherThread(1, 2);
    AsyncEventTargetImpl::deInit();
    // While the mechanism is down, the direct delivery on the main thread is off as well.
    AsyncEventTargetImpl::postEvent(2, 2);
    postFromOtherThread(3, 2);
    drainMainContext();
    EXPECT_TRUE(target.codes.empty());

    ASSERT_TRUE(AsyncEventTargetImpl::init(false));
    drainMainContext();
    EXPECT_TRUE(target.codes.empty());
    // Shows that the restarted mechanism works, so the missing codes 1 to 3 were really dropped
    // and not merely stuck.
    postFromOtherThread(4, 2);
    drainMainContext();
    EXPECT_EQ(target.codes, std::vector<unsigned>{4});
}

TEST_F(AsyncEventTargetTest, InitWithTheFlagSetsNothingUp)
{
    AsyncEventTargetImpl::deInit();
    // Success is reported although nothing is started, so even a post on the main thread goes
    // nowhere. TearDown() then calls deInit() without a running mechanism.
    ASSERT_TRUE(AsyncEventTargetImpl::init(true));
    Recorder target;
    AsyncEventTargetImpl::registerTarget(1, &target);
    AsyncEventTargetImpl::postEvent(5, 1);
    drainMainContext();
    EXPECT_TRUE(target.codes.empty());
}

} // namespace
