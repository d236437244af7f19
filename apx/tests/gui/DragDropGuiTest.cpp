// Drags between real windows on the X display, driven by XTest while the drag runs: the requests,
// leave and drop reach the window the drag started in in order and with the effects, and an
// in-process payload is refused over another window of the process.

#include "DragDropGuiFixture.h"

using namespace ZQ::APX;
using namespace ZQ::APX::DragDropSupport;
using ZQ::FND::Point;
using ZQ::Testing::DragDropGuiTest;
using ZQ::Testing::tDragSeen;
using ZQ::Testing::TextDragSource;
using ZQ::Testing::XTestDriver;

TEST_F(DragDropGuiTest, OverItsOwnWindowTheDragEntersLeavesReturnsAndDropsInOrder)
{
    const Point origin = originOf(m_source);
    // Over the window, out onto the bare root window, back in, released at (120, 90).
    dragThrough({{origin.x + 60, origin.y + 50},
                 {origin.x + 80, origin.y + 60},
                 {origin.x + 400, origin.y + 600},
                 {origin.x + 100, origin.y + 80},
                 {origin.x + 120, origin.y + 90}});

    EXPECT_EQ(m_source.codes(), (std::vector<unsigned>{eEventDragRequest, eEventDragLeaved, eEventDragRequest,
                                                       eEventDragReceive, eEventDragLeaved}));
    ASSERT_FALSE(m_source.events.empty());
    for (const tDragSeen& seen : m_source.events) {
        if (seen.code == eEventDragRequest) {
            EXPECT_EQ(seen.allowed, uint32_t(eDropCopy | eDropMove));
            EXPECT_EQ(seen.payload, &m_payload);
        }
        if (seen.code == eEventDragReceive) {
            EXPECT_EQ(seen.effect, int32_t(eDropMove));
            EXPECT_EQ(seen.payload, &m_payload);
            EXPECT_EQ(seen.position.x, 120);
            EXPECT_EQ(seen.position.y, 90);
        }
    }
    EXPECT_TRUE(m_other.events.empty());
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultMoved});
    EXPECT_FALSE(DragDropManager::isDragInProgress());
}

TEST_F(DragDropGuiTest, AnInProcessPayloadIsRefusedOverAnotherWindow)
{
    const Point source = originOf(m_source);
    const Point other = originOf(m_other);
    dragThrough(
        {{source.x + 60, source.y + 50}, {other.x + 50, other.y + 50}, {other.x + 100, other.y + 80}});

    // The request over the source window was taken; over the other one nothing was offered, and
    // the source window's target heard the drag go.
    EXPECT_TRUE(m_other.events.empty());
    EXPECT_EQ(m_source.codes(), (std::vector<unsigned>{eEventDragRequest, eEventDragLeaved}));
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultNothingDone});
}

TEST_F(DragDropGuiTest, TextDraggedFromAnotherSourceIsReadWhileItIsOverTheWindow)
{
    TextDragSource source(600, 400, "dragged words", GDK_ACTION_COPY);
    ASSERT_TRUE(source.shown());
    const Point target = originOf(m_source);

    dragFrom(source, {{target.x + 50, target.y + 50}, {target.x + 60, target.y + 60}});
    XTestDriver::spinUntil(
        [&] { return !m_source.events.empty() && m_source.events.back().code == eEventDragLeaved; });

    EXPECT_EQ(m_source.codes(),
              (std::vector<unsigned>{eEventDragRequest, eEventDragReceive, eEventDragLeaved}));
    ASSERT_FALSE(m_source.events.empty());
    EXPECT_EQ(m_source.events.front().text, "dragged words");
    EXPECT_EQ(m_source.events.front().allowed, uint32_t(eDropCopy));
    EXPECT_EQ(m_source.events.front().payload, nullptr);
    EXPECT_EQ(m_source.events[m_source.events.size() - 2].effect, int32_t(eDropCopy));
}

TEST_F(DragDropGuiTest, OnceTheViewOfTheLastPointerEventIsGoneADragCannotStart)
{
    const Point origin = originOf(m_source);
    m_x.movePointer(origin.x + 30, origin.y + 30);
    m_x.movePointer(origin.x + 40, origin.y + 30);
    m_source.destroy();
    m_other.destroy();
    XTestDriver::spinIdle();

    getDragDropDelegate().DoDragWithCallback(&m_results, m_payload, eDropCopy, nullptr, nullptr);
    EXPECT_EQ(m_results.results, std::vector<int32_t>{eResultNotStarted});
}
