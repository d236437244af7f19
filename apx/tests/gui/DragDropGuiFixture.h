#pragma once
// What the drag tests share: two real windows on the X display that take every drag and record
// what reaches them, a receiver of drag results, and a plain GTK drag source standing in for
// another application's.

#include "zq/apx/DragDropManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/IDragDropDelegate.h"
#include "zq/apx/StandaloneWindow.h"
#include "zq/testing/XTestDriver.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ZQ::Testing {

struct tDragSeen {
    unsigned code;
    ZQ::FND::Point position;
    uint32_t allowed;
    int32_t effect;
    const ZQ::APX::DragDropData* payload;
    std::string text;
};

// Takes every drag over it, with a move when the source allows one, and records what reaches it.
class DropWindow : public ZQ::APX::StandaloneWindow {
public:
    bool onEvent(unsigned code, ZQ::APX::EventData* data) override;
    // The codes in order, a run of requests counted once.
    std::vector<unsigned> codes() const;
    std::vector<tDragSeen> events;
};

class ResultReceiver : public ZQ::APX::EventTarget {
public:
    bool onEvent(unsigned code, ZQ::APX::EventData* data) override;
    std::vector<int32_t> results;
};

// A window of plain GTK whose 100 x 100 box starts drags of the text with the actions, as another
// application's would; counts the destination's requests to delete what was moved.
class TextDragSource {
public:
    TextDragSource(int x, int y, const char* text, GdkDragAction actions);
    ~TextDragSource();
    // The box's top-left corner in root-window pixels, once it is on the screen.
    ZQ::FND::Point origin() const;
    bool shown() const { return m_shown; }
    int deletes = 0;

private:
    std::string m_text;
    GtkWidget* m_window;
    GtkWidget* m_box;
    bool m_shown = false;
};

// Runs the action once from the main loop after the delay (also inside a drag's own loop); a run
// still pending when this goes is dropped.
class RunLater {
public:
    RunLater(guint ms, std::function<void()> action);
    ~RunLater();
    RunLater(const RunLater&) = delete;
    RunLater& operator=(const RunLater&) = delete;

private:
    static gboolean run(gpointer self);
    std::function<void()> m_action;
    guint m_source;
};

class DragDropGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    static void open(DropWindow& window, int x, int y);
    static ZQ::FND::Point originOf(const DropWindow& window);
    // Starts in the source window and goes through the points (root-window pixels).
    void dragThrough(const std::vector<std::pair<int, int>>& points);
    void startDrag(ZQ::APX::EventTarget* receiver);
    // Presses in the source's box, goes through the points (after each one `atPoint` with its
    // index, when given) and releases the button at the last.
    void dragFrom(const TextDragSource& source, const std::vector<std::pair<int, int>>& points,
                  const std::function<void(size_t)>& atPoint = {});

    static bool s_haveDisplay;
    XTestDriver m_x;
    DropWindow m_source;
    DropWindow m_other;
    ResultReceiver m_results;
    ZQ::APX::DragDropData m_payload{
        ZQ::APX::DragDropFormat{ZQ::APX::DragDropManager::registerFormat("test.dragged-row")}};
};

} // namespace ZQ::Testing
