// The routing of drags among targets and observers, format registration, drags that cannot
// start, and the delegate's answers about dragged data held on an in-process pasteboard.

#include "zq/apx/DragDropManager.h"
#include "zq/apx/EventCodes.h"
#include "zq/apx/ExchangeData.h"
#include "zq/apx/FileListClipBoardFormat.h"
#include "zq/apx/IDragDropDelegate.h"
#include "zq/apx/InternalClipBoardFormat.h"
#include "zq/apx/TextClipBoardFormat.h"
#include "zq/fnd/Application.h"

#include "Clipboard/Pasteboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ZQ::APX;
using namespace ZQ::APX::DragDropSupport;

namespace {

using Log = std::vector<std::string>;

// Writes "<name> <code>" for events and "<name> obs <code>" for observer events; on 1300 it runs
// its answer, and it handles what `handles` says.
class Recorder : public EventTarget {
public:
    // Keeps a reference to the log, which must outlive the recorder. Recorders sharing one log
    // show the order of events across all of them.
    Recorder(const char* name, Log& log) : m_name(name), m_log(log) {}
    bool onEvent(unsigned code, EventData* data) override
    {
        // Logged before the answer runs, so the entry stands ahead of whatever the answer may
        // cause. The casts below rely on the event code to tell the type of the data.
        m_log.push_back(m_name + " " + std::to_string(code));
        if (code == eEventDragRequest && answer)
            answer(*static_cast<DragDropRequestEventData*>(data));
        if (code == eEventDragReceive)
            receivedEffect = static_cast<DragDropReceiveEventData*>(data)->dropEffect;
        if (code == eEventDragFinished)
            finished.push_back(static_cast<DragFinishedEventData*>(data)->result);
        return handles;
    }
    void onObserverEvent(unsigned code, EventData*) override
    {
        m_log.push_back(m_name + " obs " + std::to_string(code));
    }

    std::function<void(DragDropRequestEventData&)> answer;
    // Returned for each event code, so a recorder that refuses requests also refuses drops.
    bool handles = true;
    // Stays -1 until a drop arrives, which tells a drop with effect 0 from none.
    int32_t receivedEffect = -1;
    // A list, so that a result reported twice is noticed.
    std::vector<int32_t> finished;

private:
    std::string m_name;
    Log& m_log;
};

// Each request gets a fresh record, so taker, effect and observers come from the target's answer
// alone.
bool request(Recorder& target)
{
    DragDropRequestEventData record;
    return DragDropManager::handleDragRequestEvent(nullptr, &record, &target);
}

// Names no target: where the drop goes depends on what the last request left in the manager.
bool drop()
{
    DragDropReceiveEventData record;
    return DragDropManager::handleDragReceiveEvent(&record);
}

class DragDropManagerTest : public ::testing::Test {
protected:
    // Every test starts and ends with no current target and no observers.
    void TearDown() override
    {
        // The manager's functions are static and its state outlasts a test. The leave makes it let
        // go of this fixture's recorders while they still exist, because TearDown runs before the
        // members are destroyed.
        DragDropLeavedEventData leave;
        DragDropManager::handleDragLeavedEvent(&leave);
    }
    // Declared ahead of the recorders, so it is destroyed after them.
    Log log;
    Recorder window{"window", log};
    Recorder widget{"widget", log};
    Recorder observer{"observer", log};
};

} // namespace

TEST_F(DragDropManagerTest, AHandledRequestWithoutATakerSucceedsButItsDropDeliversNothing)
{
    window.answer = [&](DragDropRequestEventData& r) { r.observers.push_back(&observer); };
    EXPECT_TRUE(request(window));
    EXPECT_FALSE(drop());
    // The observer joined with the request and heard nothing of it; without a taker the drop
    // reaches nobody and ends the observation.
    EXPECT_EQ(log, (Log{"window 1300"}));
    EXPECT_TRUE(request(window));
    // The second request finds no observer from before: had the first observation survived the
    // drop, "observer obs 1300" would follow here.
    EXPECT_EQ(log, (Log{"window 1300", "window 1300"}));
}

TEST_F(DragDropManagerTest, ARequestNobodyTakesReachesTheObserversAndItsLeaveOnlyThem)
{
    window.handles = false;
    // The answer runs on both requests and names the observer twice, yet the leave is heard once,
    // so a repeated observer is not kept as a second entry.
    window.answer = [&](DragDropRequestEventData& r) { r.observers.push_back(&observer); };
    EXPECT_FALSE(request(window));
    EXPECT_FALSE(request(window));
    DragDropLeavedEventData leave;
    // Returns false since there is no taker; the window was asked but is not told of the leave.
    EXPECT_FALSE(DragDropManager::handleDragLeavedEvent(&leave));
    EXPECT_EQ(log, (Log{"window 1300", "window 1300", "observer obs 1300", "observer obs 1303"}));
}

TEST_F(DragDropManagerTest, TheTakerGetsTheDropWithItsEffectWithoutTheObserverBitThenTheLeave)
{
    // The observer bit and the move effect travel in one number. The taker must see eDropMove
    // alone, with the bit taken out.
    window.answer = [&](DragDropRequestEventData& r) {
        r.acceptingTarget = &widget;
        r.dropEffect = int32_t(kObserverTookDrag | eDropMove);
        r.observers.push_back(&observer);
    };
    EXPECT_TRUE(request(window));
    log.clear();
    // With the window refusing, a successful drop can only be the widget's doing.
    window.handles = false;
    widget.handles = true;
    EXPECT_TRUE(drop());
    EXPECT_EQ(widget.receivedEffect, int32_t(eDropMove));
    // For the drop and for the leave alike, the taker is told before the observer.
    EXPECT_EQ(log, (Log{"widget 1301", "observer obs 1301", "widget 1303", "observer obs 1303"}));
    // The drop ended the drag: nothing is current any more.
    log.clear();
    EXPECT_FALSE(drop());
    EXPECT_TRUE(log.empty());
}

TEST_F(DragDropManagerTest, AnObserverThatTakesTheDragGetsNoDropButTheLeave)
{
    // No accepting target is named; the bit alone makes the observer the one that holds the drag.
    // It then hears 1303 twice, once as the target and once as an observer, but no 1301.
    window.answer = [&](DragDropRequestEventData& r) {
        r.dropEffect = int32_t(kObserverTookDrag);
        r.observers.push_back(&observer);
    };
    EXPECT_TRUE(request(window));
    log.clear();
    EXPECT_FALSE(drop());
    EXPECT_EQ(log, (Log{"observer 1303", "observer obs 1303"}));
}

TEST_F(DragDropManagerTest, ThePreviousTakerHearsTheLeaveOnceAfterTheNewOneWasAsked)
{
    window.answer = [&](DragDropRequestEventData& r) { r.acceptingTarget = &widget; };
    EXPECT_TRUE(request(window));
    EXPECT_TRUE(request(window)); // the same taker: no leave
    window.answer = [&](DragDropRequestEventData& r) { r.acceptingTarget = &observer; };
    EXPECT_TRUE(request(window));
    // On the third request the window is asked first, and the widget's leave follows once the
    // answer has named another taker.
    EXPECT_EQ(log, (Log{"window 1300", "window 1300", "window 1300", "widget 1303"}));
}

TEST_F(DragDropManagerTest, TargetsForgottenWithTheirWindowHearNothingMore)
{
    window.answer = [&](DragDropRequestEventData& r) {
        r.acceptingTarget = &widget;
        r.dropEffect = eDropCopy;
        r.observers.push_back(&observer);
    };
    EXPECT_TRUE(request(window));
    log.clear();
    // Drops the taker and the observers without telling them, for targets that are about to go
    // away.
    DragDropManager::forgetDragTargets();
    // Neither the next request's change of taker nor the leave reaches them.
    window.answer = nullptr;
    // The window still handles the request but names no taker. Going from the widget to nobody
    // would otherwise send the widget 1303, and the observer would hear 1300.
    EXPECT_TRUE(request(window));
    DragDropLeavedEventData leave;
    EXPECT_FALSE(DragDropManager::handleDragLeavedEvent(&leave));
    EXPECT_EQ(log, (Log{"window 1300"}));
}

TEST_F(DragDropManagerTest, FormatsKeepTheirIdentifiersAndNewOnesCountOn)
{
    // Identifiers start above the application signature and rise by one per new name. The names
    // should be unique to this test, since a name registered earlier keeps its old identifier and
    // could break the step of one.
    const uint32_t first = DragDropManager::registerFormat("test.manager.first");
    const uint32_t second = DragDropManager::registerFormat("test.manager.second");
    EXPECT_GT(first, ZQ::FND::Application::s_appSignature.value);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(DragDropManager::registerFormat("test.manager.first"), first);
}

TEST_F(DragDropManagerTest, ADragWithNothingToCarryReportsAtOnceThatItCouldNotStart)
{
    // An empty file list puts nothing on a pasteboard, so the drag ends within the call and the
    // result can be checked right after it.
    const FileListClipBoardFormat nothing;
    DragDropManager::DoDragWithCallback(&window, nothing, eDropCopy, nullptr);
    EXPECT_EQ(window.finished, std::vector<int32_t>{eResultNotStarted});
    EXPECT_FALSE(DragDropManager::isDragInProgress());
    // Told once: the receiver is forgotten.
    EXPECT_FALSE(DragDropManager::handleDragFinishedEvent(eResultCopied));
    EXPECT_EQ(window.finished.size(), 1u);
}

TEST(DragDropDelegate, TheWindowingDelegateReadsTextAndTheTypedPayloadTheDoNothingOneNothing)
{
    // The pasteboard will carry the address of this object and not a copy, so it has to live as
    // long as the data is read.
    const DragDropData payload{DragDropFormat{DragDropManager::registerFormat("test.delegate.row")}};
    auto pasteboard = DETAIL::Pasteboard::createUnique();
    ExchangeData data(pasteboard);
    TextClipBoardFormat text;
    // The literal is split because a hex escape takes in all hex digits that follow: unsplit, the
    // final e would become part of \x9F.
    text.setValue("Gr\xC3\xBC\xC3\x9F"
                  "e");
    std::vector<ClipBoardDataBlock> blocks;
    text.writeOSData(blocks);
    // Text and payload are two flavours of the same item 1. They are added after the exchange data
    // was made, which works because it refers to this same pasteboard.
    pasteboard->putItemFlavor(1, TextClipBoardFormat::FormatHandle().getType(), blocks.front());
    const InternalClipBoardFormat internal(const_cast<DragDropData*>(&payload), nullptr);
    // Emptied so that front() below is the block with the pointers and not the text from before.
    blocks.clear();
    internal.writeOSData(blocks);
    pasteboard->putItemFlavor(1, InternalClipBoardFormat::FormatHandle().getType(), blocks.front());
    DragDropRequestEventData event;
    event.data = &data;

    // The delegate is process-wide and an earlier test's application installed its own.
    setDragDropDelegate(nullptr);
    // With the do-nothing delegate the full pasteboard yields nothing, and even a name the manager
    // already knows is answered with 0.
    EXPECT_EQ(DNDDelegate::getInternalDragDropData(event), nullptr);
    EXPECT_FALSE(getDragDropDelegate().getExternalText(event));
    EXPECT_EQ(getDragDropDelegate().registerDNDFormat("test.delegate.row"), 0u);

    setDragDropDelegate(makeWindowingDragDropDelegate());
    // Fetched after the new delegate was installed and not used once it is replaced at the end.
    const IDragDropDelegate& delegate = getDragDropDelegate();
    EXPECT_EQ(DNDDelegate::getInternalDragDropData(event), &payload);
    // The format is matched by its identifier, not by the object: a newly made one with the same
    // number finds the payload, and the number plus one does not.
    EXPECT_EQ(delegate.getFormat(event, DragDropFormat{payload.getFormatIdentifier()}), &payload);
    EXPECT_FALSE(delegate.containsFormat(event, DragDropFormat{payload.getFormatIdentifier() + 1}));
    // The delegate and the manager share one registry, so the name returns the identifier given
    // above.
    EXPECT_EQ(delegate.registerDNDFormat("test.delegate.row"), payload.getFormatIdentifier());
    EXPECT_TRUE(delegate.isExternalText(event));
    // A missing text turns into "?" and fails the comparison instead of throwing.
    EXPECT_EQ(delegate.getExternalText(event).value_or("?"), "Gr\xC3\xBC\xC3\x9F"
                                                             "e");
    EXPECT_FALSE(delegate.isExternalFileList(event));
    EXPECT_FALSE(delegate.getExternalFileList(event));
    EXPECT_EQ(delegate.getOSHandle(event), pasteboard);
    // Leaves the do-nothing delegate for later tests. The same event then gives null again, so the
    // earlier answers came through the delegate.
    setDragDropDelegate(nullptr);
    EXPECT_EQ(DNDDelegate::getInternalDragDropData(event), nullptr);
}
