// The portable window object over a recording platform implementation: forwarding, the default
// operations, the show and destroy rules and the application's window list.

#include "zq/apx/Application.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/EventRecords.h"
#include "zq/apx/MainWindow.h"
#include "zq/apx/Picture.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/apx/WindowImpl.h"
#include "zq/testing/RecordingWindowImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZQ::APX;
using ZQ::FND::Point;
using ZQ::FND::Rect;

namespace {

// A window whose handler logs the codes it sees and answers the ideal-size query when asked to.
class LoggingWindow : public Window {
public:
    // The log is held by reference and must outlive the window. Several windows can share one,
    // which lets a test check the order of calls across them; the name tells their entries apart.
    explicit LoggingWindow(std::vector<std::string>& log, std::string name = "")
        : m_log(log), m_name(std::move(name))
    {
    }
    // The window owns the implementation, so the returned reference is good only until the window
    // is destroyed or gets another one. Both write to the same log, which puts events and platform
    // calls in one sequence.
    ZQ::Testing::RecordingWindowImpl& attachImpl()
    {
        auto* impl = new ZQ::Testing::RecordingWindowImpl(*this, m_log, m_name);
        m_pImpl.reset(impl);
        return *impl;
    }
    bool onEvent(unsigned code, EventData* data) override
    {
        m_log.push_back("event:" + std::to_string(code));
        // A width of 0 means the query stays unanswered. The event is logged in either case.
        if (code == eEventWindowIdealSize && m_idealSize.x > 0) {
            // The answer travels back in the event record, and true tells the sender that it is
            // there.
            static_cast<IdealSizeEventData*>(data)->size = m_idealSize;
            return true;
        }
        return false;
    }
    std::vector<std::string>& m_log;
    std::string m_name;
    Point m_idealSize;
};

using Log = std::vector<std::string>;

} // namespace

TEST(WindowBaseTest, WithoutAnImplementationEverythingAnswersItsNeutralValue)
{
    Log log;
    LoggingWindow window(log);
    EXPECT_EQ(window.getSize(true).x, 0);
    EXPECT_EQ(window.getSize(false).y, 0);
    EXPECT_EQ(window.getBackingScaleFactor(), 1.0f);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.getNSView(), nullptr);
    Picture picture;
    EXPECT_FALSE(window.updateOffscreenPicture(picture));
    window.destroy();
    window.setTitle("x");
    // No implementation is attached, so only onEvent() could have logged something: neither
    // destroy() nor setTitle() sent an event.
    EXPECT_TRUE(log.empty());
}

TEST(WindowBaseTest, ShowingSendsTheAboutToBeShownEventOnlyToAHiddenWindow)
{
    Log log;
    LoggingWindow window(log);
    window.attachImpl();
    window.show(true);
    window.show(true);
    window.show(false);
    // The second show(true) still reaches the platform but sends no event, and hiding sends none
    // either.
    EXPECT_EQ(log, (Log{"event:1000013", "show", "show", "hide"}));
}

TEST(WindowBaseTest, DefaultOperationsBuildOnRectanglesAndTheIdealSizeQuery)
{
    Log log;
    LoggingWindow window(log);
    ZQ::Testing::RecordingWindowImpl& impl = window.attachImpl();
    EXPECT_EQ(impl.getPosition(true).x, 10);
    // The rectangle starts at x 10 and is 100 wide, so moving it to x 30 puts its right edge at
    // 130.
    impl.setPosition({30, 40}, true);
    EXPECT_EQ(impl.m_rect.right, 130) << "the size stays";
    // The top is now 40, so a height of 6 puts the bottom at 46.
    impl.setSize({5, 6}, false);
    EXPECT_EQ(impl.m_rect.bottom, 46) << "the top-left stays";

    ASSERT_TRUE(ZQ::FND::Region::init());
    {
        // The inner block ends the region's life before Region::deInit() is called.
        ZQ::FND::Region region;
        region.addFast(Rect(0, 0, 10, 10));
        region.addFast(Rect(0, 10, 20, 20));
        window.invalidateRegion(region);
        // One call for each rectangle, in order. The log was not cleared before, so this also
        // shows that moving and resizing above logged nothing.
        EXPECT_EQ(log, (Log{"rect:0,0,10,10", "rect:0,10,20,20"}));
    }
    ZQ::FND::Region::deInit();

    log.clear();
    EXPECT_TRUE(impl.isIdealSize()) << "unanswered means ideal";
    // The same size that setSize() gave the window above, so the answer agrees with the current
    // size. The next one, 50 by 60, differs, and idealSize() then applies it.
    window.m_idealSize = {5, 6};
    EXPECT_TRUE(impl.isIdealSize());
    window.m_idealSize = {50, 60};
    EXPECT_FALSE(impl.isIdealSize());
    impl.idealSize();
    EXPECT_EQ(impl.getSize(true).x, 50);
}

TEST(WindowBaseTest, AnEventTheWindowLeavesGoesNowhereWithoutAnApplication)
{
    // Holds only if no earlier test in this process left an application alive.
    ASSERT_EQ(Application::getApplication(), nullptr);
    Log log;
    LoggingWindow window(log);
    ZQ::Testing::RecordingWindowImpl& impl = window.attachImpl();
    KeyEventData key;
    EXPECT_FALSE(impl.sendEvent(eEventKeyDown, &key, true));
    EXPECT_EQ(log, (Log{"event:1100"}));
}

TEST(WindowBaseTest, TitlesAreCopiedWithTheirEndAndNullIsEmpty)
{
    Window::CreateData data;
    data.setTitle("Oskara T3 Updater");
    EXPECT_STREQ(data.getTitle(), "Oskara T3 Updater");
    // 17 characters and the terminating zero.
    EXPECT_EQ(data.m_title.size(), 18u);
    data.setTitle(nullptr);
    EXPECT_STREQ(data.getTitle(), "");
    // A null title still counts as given; it is not the same as never setting one.
    EXPECT_EQ(data.m_nFlags, uint32_t(Window::CreateData::eTitleGiven));

    Log log;
    LoggingWindow window(log);
    window.attachImpl();
    window.setTitle(nullptr);
    EXPECT_EQ(log, (Log{"title:"}));
}

TEST(WindowBaseTest, DestroyingAllWindowsGoesOldestFirstAndSkipsThoseWithoutPlatformWindow)
{
    Log log;
    LoggingWindow a(log, "A");
    LoggingWindow b(log, "B");
    LoggingWindow gone(log, "gone");
    a.attachImpl();
    b.attachImpl();
    Application::addWindow(&a);
    // Listed without an implementation: it counts in the size of the list but leaves no destroy
    // entry.
    Application::addWindow(&gone);
    Application::addWindow(&b);
    // Adding a again neither lists it twice nor moves it behind b, as the destroy order shows.
    Application::addWindow(&a);
    EXPECT_EQ(Application::getWindows().size(), 3u) << "listed once";
    Application::destroyAllWindows();
    EXPECT_EQ(log, (Log{"destroy:A", "destroy:B"}));
    EXPECT_TRUE(Application::getWindows().empty());
    EXPECT_EQ(a.getImpl(), nullptr);
}

TEST(WindowBaseTest, AutoDeleteLetsTheImplementationDeleteTheWindowObject)
{
    Log log;
    // Has to come from new, because destroy() ends in a delete. After that call only the log,
    // which belongs to the test, may be used.
    auto* window = new LoggingWindow(log, "auto");
    window->attachImpl();
    window->setAutoDelete(true);
    window->destroy(); // deletes the window; a leak here shows under the leak checker
    EXPECT_EQ(log, (Log{"destroy:auto"}));
}

TEST(WindowBaseTest, WithoutADisplayAStandaloneWindowStartsEmptyAndIsStillListed)
{
    struct Watching : StandaloneWindow {
        bool onEvent(unsigned code, EventData*) override
        {
            codes.push_back(code);
            return false;
        }
        std::vector<unsigned> codes;
    } window;
    Window::CreateData data;
    data.m_nFlags = Window::CreateData::eSizeGiven;
    data.m_rect = {0, 0, 627, 335};
    window.create(data);
    EXPECT_TRUE(window.codes.empty()) << "no created event without a platform window";
    EXPECT_FALSE(window.isVisible());
    // The 627 by 335 asked for is not remembered anywhere the window would report it.
    EXPECT_EQ(window.getSize(true).x, 0);
    window.show(true);
    // Creating and showing list the window once between them. The count also relies on earlier
    // tests having left the list empty.
    EXPECT_EQ(Application::getWindows().size(), 1u);
}
