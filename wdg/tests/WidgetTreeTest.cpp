/*
 * Builds small widget trees in memory and checks that the links between parents, children and
 * panes stay consistent as the trees change. A tree joins a pane through setRoot, and a subtree
 * joins or leaves it when it is inserted under another parent. Enabled state and the style-changed
 * mark settle in an alignment pass, so the tests call forceAlign between changing a widget and
 * reading the result. Timers are driven by hand through executeTimers, so no test waits on a
 * clock. The region setup is shared by the whole test program and surrounds the run.
 */
#include "zq/fnd/Message.h"
#include "zq/wdg/Pane.h"
#include "zq/wdg/Widget.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

using namespace ZQ::WDG;
using ZQ::FND::Point;

namespace {

struct RegionPool : ::testing::Environment {
    void SetUp() override { ZQ::FND::Region::init(); }
    void TearDown() override { ZQ::FND::Region::deInit(); }
};
// Initialising this namespace-scope constant registers the environment before main starts the
// tests. googletest takes ownership of the object, so nothing here deletes it.
const auto* const kRegionPool = ::testing::AddGlobalTestEnvironment(new RegionPool);

// Records the callbacks it receives, so a test can check both how often they came and, for onShow,
// in which order.
struct TestWidget : Widget {
    zq::symbol getClass() const override { return zq::symbol(std::string("TestWidget")); }
    void onShow(bool shown) override { shows.push_back(shown); }
    void onTimer() override { ++timerCalls; }
    std::vector<bool> shows;
    int timerCalls = 0;
};

std::shared_ptr<TestWidget> make()
{
    return std::make_shared<TestWidget>();
}

// Both the parent and the caller hold a reference to the new widget, so a test can still inspect
// it after it has left the tree.
std::shared_ptr<TestWidget> child(const std::shared_ptr<Widget>& parent, const char* id)
{
    auto w = make();
    parent->insertChildWidget(w, id);
    return w;
}

// Replaces the base setKeyFocus instead of extending it, so a request for key focus is counted and
// goes no further.
struct FocusablePane : Pane {
    void setKeyFocus() override { ++keyFocusCalls; }
    int keyFocusCalls = 0;
};

} // namespace

TEST(WidgetTree, ANewWidgetStartsEnabledAndOutsideEveryPaneState)
{
    auto w = make();
    // Compares the whole flag word, so a change to a single default bit fails here even if no
    // getter below reads it.
    EXPECT_EQ(w->getFlags(), 0x8303Du);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(w->isSelected());
    EXPECT_FALSE(w->isNoAlign());
    EXPECT_FALSE(w->isDown());
    EXPECT_FALSE(w->isOver());
    EXPECT_FALSE(w->isFocus());
    EXPECT_FALSE(w->isInput());
    EXPECT_EQ(w->getBackingScaleFactor(), 1.0f);
}

TEST(WidgetTree, InsertingAChildThatHasAParentMovesIt)
{
    auto a = make(), b = make();
    auto c = child(a, "first");
    // The child already belongs to the first parent. One call has to unlink it there, link it here
    // and replace its id; otherwise it would be listed under two parents.
    b->insertChildWidget(c, "second");
    EXPECT_TRUE(a->getChildren().empty());
    ASSERT_EQ(b->getChildren().size(), 1u);
    EXPECT_EQ(c->getParent(), b.get());
    EXPECT_EQ(c->getId(), "second");
    // The argument may be the old parent's own slot.
    a->insertChildWidget(b->getChildren().front(), "back");
    EXPECT_EQ(c->getParent(), a.get());
    EXPECT_TRUE(b->getChildren().empty());
}

TEST(WidgetTree, ErasingTheEndPositionChangesNothing)
{
    auto a = make();
    child(a, "x");
    EXPECT_FALSE(a->eraseChild(a->getChildren().end()));
    EXPECT_EQ(a->getChildren().size(), 1u);
    EXPECT_TRUE(a->eraseChild(a->getChildren().begin()));
    EXPECT_TRUE(a->getChildren().empty());
}

TEST(WidgetTreeDeathTest, InsertingAnAncestorIntoItsDescendantFails)
{
    auto a = make();
    auto b = child(a, "b");
    auto c = child(b, "c");
    // Say the failure on stderr instead of in a message box.
    ZQ::FND::Message::s_showMessageFunctor = [](const ZQ::FND::CharSequence<char>& text, auto, auto, auto,
                                                const char*) {
        // EXPECT_EXIT matches its pattern against what the dying process wrote to stderr, so the
        // text has to be printed there.
        std::fprintf(stderr, "%s\n", text.str().c_str());
        return ZQ::FND::Message::eButtonOK;
    };
    // The insertion runs in a child process, which is the one that exits with code 1. The tree in
    // this process stays as built.
    EXPECT_EXIT(c->insertChildWidget(a, "loop"), ::testing::ExitedWithCode(1), "its own subtree");
    // The functor is static and would otherwise stay in place for later tests.
    ZQ::FND::Message::s_showMessageFunctor = nullptr;
}

TEST(WidgetTree, ZOrderIsStableAndReSortedAfterAChange)
{
    auto p = make();
    auto a = child(p, "a"), b = child(p, "b"), c = child(p, "c");
    auto order = [&] {
        std::vector<Widget*> v;
        for (auto& w : p->getChildrenByZIndex())
            v.push_back(w.get());
        return v;
    };
    EXPECT_EQ(order(), (std::vector<Widget*>{a.get(), b.get(), c.get()}));
    a->setZIndex(5);
    // With a at 5, b and c still tie and keep their insertion order. Moving c to -1 then gives c
    // (-1), b (unchanged), a (5).
    EXPECT_EQ(order(), (std::vector<Widget*>{b.get(), c.get(), a.get()}));
    c->setZIndex(-1);
    EXPECT_EQ(order(), (std::vector<Widget*>{c.get(), b.get(), a.get()}));
}

TEST(WidgetTree, AttributesMarkTheStyleChangedOnlyWhenTheyChange)
{
    Pane pane;
    auto root = make();
    pane.setRoot(root, "root");
    EXPECT_FALSE(root->getFlags() & Widget::eFlagStyleSheetChanged);
    root->setAttribute("state", "on");
    EXPECT_TRUE(root->getFlags() & Widget::eFlagStyleSheetChanged);
    // The pass clears the mark left by the first change. Without it the last check could not tell
    // a repeated value from a new one.
    pane.forceAlign();
    root->setAttribute("state", "on");
    EXPECT_FALSE(root->getFlags() & Widget::eFlagStyleSheetChanged);
}

TEST(WidgetTree, StyleDefaultKeepsANullNameAndStartsAt18By18)
{
    auto w = make();
    w->setStyle(ZQ::FND::CharSequence<char>("Plain"));
    w->styleDefault(nullptr);
    EXPECT_EQ(w->getStyle(), "Plain");
    EXPECT_EQ(w->getMinSize(), Point(18, 18));
    EXPECT_EQ(w->getSize(), Point(18, 18));
    w->setMaxSize(Point(10, 40));
    w->setSize(Point(5, 5));
    // The maximum wins over the minimum: x goes from 5 up to 18 and is then cut to 10, while y
    // goes from 5 to 18 and stays below its limit of 40.
    EXPECT_EQ(w->getSize(), Point(10, 18));
}

TEST(WidgetTree, ADisabledParentDisablesItsChildAfterOnePass)
{
    Pane pane;
    pane.setSize(Point(100, 100));
    auto root = make();
    auto c = child(root, "c");
    pane.setRoot(root, "root");
    EXPECT_TRUE(c->isEnabled());
    root->setEnabled(false);
    pane.forceAlign();
    EXPECT_FALSE(c->isEnabled());
    // Already not enabled through its parent, so its own bit stays set.
    c->setEnabled(false);
    EXPECT_TRUE(c->getFlags() & Widget::eFlagEnabled);
    // Only the parent is switched back on. The child follows because its own bit survived; had the
    // call above cleared it, the last check would fail.
    root->setEnabled(true);
    pane.forceAlign();
    EXPECT_TRUE(c->isEnabled());
}

TEST(WidgetTree, ATimerSetBeforeAttachmentMovesIntoThePaneAtTheFirstAlignment)
{
    auto w = make();
    w->setTimer(-5);
    EXPECT_EQ(w->getPendingTimerTicks(), 0);
    w->setTimer(2);
    Pane pane;
    pane.setRoot(w, "root");
    // No forceAlign is needed here: setRoot alone has already moved the pending ticks into the
    // pane's map.
    EXPECT_EQ(w->getPendingTimerTicks(), 0);
    ASSERT_EQ(pane.getTimers().count(w.get()), 1u);
    EXPECT_EQ(pane.getTimers().at(w.get()), 2);
    // With a count of 2 the first pass calls nothing and the second calls onTimer once.
    pane.executeTimers();
    EXPECT_EQ(w->timerCalls, 0);
    pane.executeTimers();
    EXPECT_EQ(w->timerCalls, 1);
    pane.executeTimers(); // the spent entry goes on the next tick
    EXPECT_TRUE(pane.getTimers().empty());
}

TEST(WidgetTree, ReParentingAHoveredPressedFocusedChildClearsEveryPanePointer)
{
    FocusablePane pane;
    auto root = make();
    auto a = child(root, "a");
    auto b = child(a, "b");
    pane.setRoot(root, "root");
    // Hover and press point at the grandchild, while the move below takes its parent. The pane
    // therefore has to drop pointers into the whole moved subtree, not just to the widget being
    // moved.
    pane.setHover(b.get());
    pane.setPressed(b.get());

    auto other = make();
    other->insertChildWidget(a, "moved");
    EXPECT_EQ(pane.getHover(), nullptr);
    EXPECT_EQ(pane.getPressed(), nullptr);
    EXPECT_EQ(a->getPane(), nullptr);
    EXPECT_EQ(b->getPane(), nullptr);
    // Shown once on joining the pane and hidden once on leaving it, with no repeats in between.
    EXPECT_EQ(b->shows, std::vector<bool>({true, false}));

    // The root is still attached, so inserting below it hands the pane down to the grandchild as
    // well.
    root->insertChildWidget(a, "back");
    EXPECT_EQ(b->getPane(), &pane);
}

TEST(WidgetTree, SetFocusOnATreeWithoutFocusableWidgetsOnlyClearsTheInput)
{
    FocusablePane pane;
    auto root = make();
    pane.setRoot(root, "root");
    root->setFocus();
    EXPECT_EQ(pane.getFocus(), nullptr);
    EXPECT_EQ(pane.keyFocusCalls, 0);
}

TEST(WidgetTree, ReplacingTheRootWhileThePaneHoldsTheOnlyReferenceIsSafe)
{
    Pane pane;
    {
        auto first = make();
        child(first, "inner");
        pane.setRoot(first, "root");
    }
    auto second = make();
    // The local reference ended with the block above, so replacing the root releases the last
    // owner of the old tree in the middle of this call.
    pane.setRoot(second, "root");
    EXPECT_EQ(pane.getRoot(), second);
    pane.setRoot(nullptr, "");
    // The local variable keeps the widget alive after the pane lets go, which makes its cleared
    // pane pointer readable.
    EXPECT_EQ(second->getPane(), nullptr);
}
