/*
 * Tests DFUDevice against a scripted device that records the control requests it gets, so no
 * hardware is needed. The tests follow an update in order: finding the DFU interface in a
 * descriptor, splitting an image into blocks, polling after a block, manifestation and the mode
 * switches. Waits are read from a virtual clock. Log lines are caught through the library's global
 * log settings, which LogCapture changes and puts back.
 */
#include "ScriptedDFUDevice.h"
#include "VirtualClock.h"

#include "zq/hwa2/DFUDevice.h"
#include "zq/hwa2/Logging.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <sstream>

using namespace ZQ::HWA2;
using ZQ::HWA2::Testing::ScriptedDFUDevice;
using ZQ::HWA2::Testing::VirtualClock;
using namespace std::chrono_literals;

namespace {

// --- the descriptor walk ---------------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

// The two total-length bytes stay 0, because the test passes the size to the walk as an argument.
Bytes configuration()
{
    return {9, 2, 0, 0, 1, 1, 0, 0x80, 50};
}
// length sets both bLength and the real size, so 8 gives a descriptor that agrees with itself but
// is one byte short.
Bytes interfaceDescriptor(uint8_t number, uint8_t alternate, uint8_t cls, uint8_t sub, uint8_t protocol,
                          uint8_t length = 9)
{
    Bytes bytes{length, 4, number, alternate, 0, cls, sub, protocol, 0};
    bytes.resize(length, 0);
    return bytes;
}
// Two-byte fields are stored low byte first: detach 250 becomes 0xFA, 0x00 and transfer 512
// becomes 0x00, 0x02. A length of 7 keeps everything up to the transfer size, while 6 cuts off its
// high byte.
Bytes functional(uint8_t attributes, uint16_t detach, uint16_t transfer, uint8_t length = 9)
{
    Bytes bytes{length,
                0x21,
                attributes,
                uint8_t(detach),
                uint8_t(detach >> 8),
                uint8_t(transfer),
                uint8_t(transfer >> 8),
                0x10,
                0x01};
    bytes.resize(length, 0);
    return bytes;
}
// An interface of class 1, not 0xFE, which the walk has to step over on its way to the DFU
// interface.
Bytes audio()
{
    return {9, 4, 0, 0, 0, 1, 1, 0, 0};
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (Bytes const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// expected lists mode, attributes, detach timeout, transfer size and interface number. Mode 1 is
// application mode, 2 is DFU mode and 0 means that no DFU interface was found.
struct WalkCase {
    char const* name;
    Bytes descriptor;
    DFUDevice::tDFUInfo expected;
};

class DescriptorWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(DescriptorWalk, FindsTheDFUInterface)
{
    WalkCase const& c = GetParam();
    // An exact-size heap copy, so a read past the end is caught by the sanitizer build.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[c.descriptor.size()]);
    std::copy(c.descriptor.begin(), c.descriptor.end(), buffer.get());
    // When nothing is found, the first four fields must go to 0 and the interface number must keep
    // its 42, which is why the failing rows all expect {0, 0, 0, 0, 42}.
    DFUDevice::tDFUInfo info{7, 7, 7, 7, 42}; // what an earlier connection left
    DFUDevice::findDFUInterface(reinterpret_cast<USB::DescriptorHeader const*>(buffer.get()),
                                unsigned(c.descriptor.size()), info);
    EXPECT_EQ(info.mode, c.expected.mode);
    EXPECT_EQ(info.bmAttributes, c.expected.bmAttributes);
    EXPECT_EQ(info.wDetachTimeOut, c.expected.wDetachTimeOut);
    EXPECT_EQ(info.wTransferSize, c.expected.wTransferSize);
    EXPECT_EQ(info.interfaceNumber, c.expected.interfaceNumber);
}

// Protocol 1 means application mode and 2 means DFU mode. Protocol 0 depends on the interface: DFU
// mode for interface 0, application mode for interface 3 behind an audio interface. The remaining
// rows hold descriptors that must be turned down, next to the shortest functional descriptor that
// is accepted, seven bytes. LoneByte claims nine bytes in a buffer of one.
INSTANTIATE_TEST_SUITE_P(
    Table, DescriptorWalk,
    ::testing::Values(
        WalkCase{"Protocol0OnInterface0IsDFUMode",
                 join({configuration(), interfaceDescriptor(0, 0, 0xFE, 1, 0), functional(0x0D, 250, 64)}),
                 {2, 0x0D, 250, 64, 0}},
        WalkCase{"Protocol0OnInterface3IsApplicationMode",
                 join({configuration(), audio(), interfaceDescriptor(3, 0, 0xFE, 1, 0), functional(0x09, 25, 512)}),
                 {1, 0x09, 25, 512, 3}},
        WalkCase{"Protocol1IsApplicationMode",
                 join({configuration(), interfaceDescriptor(0, 0, 0xFE, 1, 1), functional(0x04, 1, 2048)}),
                 {1, 0x04, 1, 2048, 0}},
        WalkCase{"Protocol2IsDFUMode",
                 join({configuration(), audio(), interfaceDescriptor(2, 0, 0xFE, 1, 2), functional(0, 0, 4096)}),
                 {2, 0, 0, 4096, 2}},
        WalkCase{"AlternateSettingBeforeTheFunctionalDescriptor",
                 join({configuration(), interfaceDescriptor(1, 0, 0xFE, 1, 1), interfaceDescriptor(1, 1, 0xFE, 1, 1),
                       functional(0x0D, 250, 64)}),
                 {0, 0, 0, 0, 42}},
        WalkCase{"FunctionalDescriptorOfSixBytes",
                 join({configuration(), interfaceDescriptor(1, 0, 0xFE, 1, 1), functional(0x0D, 250, 64, 6)}),
                 {0, 0, 0, 0, 42}},
        WalkCase{"FunctionalDescriptorOfSevenBytes",
                 join({configuration(), interfaceDescriptor(1, 0, 0xFE, 1, 1), functional(0x0D, 250, 64, 7)}),
                 {1, 0x0D, 250, 64, 1}},
        WalkCase{"Protocol3", join({configuration(), interfaceDescriptor(1, 0, 0xFE, 1, 3), functional(0x0D, 250, 64)}),
                 {0, 0, 0, 0, 42}},
        WalkCase{"ShortInterfaceDescriptor",
                 join({configuration(), interfaceDescriptor(1, 0, 0xFE, 1, 1, 8), functional(0x0D, 250, 64)}),
                 {0, 0, 0, 0, 42}},
        WalkCase{"OtherClass", join({configuration(), interfaceDescriptor(1, 0, 0xFF, 1, 1), functional(0x0D, 250, 64)}),
                 {0, 0, 0, 0, 42}},
        WalkCase{"FunctionalDescriptorCutOffByTheTotalLength",
                 [] {
                     Bytes bytes = join({configuration(), interfaceDescriptor(1, 0, 0xFE, 1, 1), functional(0x0D, 250, 64)});
                     // This leaves 5 of the functional descriptor's 9 bytes while its bLength
                     // still says 9, so it reaches past the end and must be ignored.
                     bytes.resize(bytes.size() - 4);
                     return bytes;
                 }(),
                 {0, 0, 0, 0, 42}},
        WalkCase{"LoneByte", Bytes{9}, {0, 0, 0, 0, 42}}),
    [](::testing::TestParamInfo<WalkCase> const& info) { return std::string(info.param.name); });

TEST(DescriptorWalkWithoutDescriptor, ClearsTheFields)
{
    DFUDevice::tDFUInfo info{2, 7, 7, 7, 42};
    // A null descriptor must not be read, but it still has to clear the mode that was set before.
    DFUDevice::findDFUInterface(nullptr, 0, info);
    EXPECT_EQ(info.mode, 0);
    EXPECT_EQ(info.bmAttributes, 0);
    EXPECT_EQ(info.wDetachTimeOut, 0);
    EXPECT_EQ(info.wTransferSize, 0);
    EXPECT_EQ(info.interfaceNumber, 42);
}

TEST(DescriptorWalkWithoutDescriptor, UnreadableConfigurationClearsAnEarlierConnectionsFields)
{
    ScriptedDFUDevice device(DFUDevice::tDFUInfo{2, 0x0D, 250, 64, 3}); // not connected: no descriptor
    // If the old mode 2 survived a failed query, writeImage() would take the device for one in DFU
    // mode and use a stale transfer size.
    EXPECT_FALSE(device.queryDFUInfo());
    EXPECT_EQ(device.getDFUMode(), 0);
    EXPECT_EQ(device.getTransferSize(), 0);
    EXPECT_EQ(device.getDFUInfo().wDetachTimeOut, 0);
    EXPECT_EQ(device.getDFUInfo().bmAttributes, 0);
}

// --- log capture -----------------------------------------------------------------------------------

std::vector<std::string> s_systemLogLines;

// The sink is a bare function pointer and cannot carry state, so the lines go to a global list.
// Lines longer than 1,023 characters are cut.
void captureSystemLog(int, char const* format, va_list arguments)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, arguments);
    s_systemLogLines.emplace_back(line);
}

// Redirects the library's log settings for one test and restores them in the destructor. These
// settings are global, so two captures must not overlap: the first to end would take the sink away
// from the other.
class LogCapture {
public:
    LogCapture()
    {
        s_systemLogLines.clear();
        Logging::setSystemLogSink(&captureSystemLog);
    }
    ~LogCapture()
    {
        Logging::setSystemLogSink(nullptr);
        // Level and categories return to the defaults in Logging.cpp, not to values a test may
        // have set before the capture.
        Logging::detail::__reportLevelAsUInt = 2;
        // Put back while m_stream still exists, so the library is not left with a pointer to a
        // destroyed stream.
        Logging::detail::destinationStream[1] = m_previousStream;
        Logging::detail::allowedCategories.clear();
    }
    // Level-1 lines of the DFU device to a string.
    void detailLines()
    {
        // All three settings are needed. Level 1 lets Level1 lines through, the category passes
        // isAllowedCategory(), and slot 1 is the stream that __trace__msg() uses at report level
        // 1.
        Logging::detail::__reportLevelAsUInt = 1;
        Logging::detail::allowedCategories.insert("DFUDevice");
        Logging::detail::destinationStream[1] = &m_stream;
    }
    std::string stream() const { return m_stream.str(); }

private:
    std::ostream* m_previousStream = Logging::detail::destinationStream[1];
    std::ostringstream m_stream;
};

// --- block plans -----------------------------------------------------------------------------------

std::vector<unsigned char> image(unsigned size)
{
    std::vector<unsigned char> bytes(size);
    // The fixed seed gives the same image on every run. Varied bytes reveal swapped or repeated
    // blocks, which a constant fill would hide.
    uint32_t x = 12345;
    for (auto& byte : bytes) {
        x = x * 1103515245u + 12345u;
        byte = uint8_t(x >> 16);
    }
    return bytes;
}

// Describes a device in DFU mode on interface 0. The default attribute bit 0x04 marks it as
// manifestation tolerant, meaning that it can still be talked to after the image is written.
DFUDevice::tDFUInfo dfuMode(uint16_t transferSize, uint8_t attributes = 0x04, uint16_t detach = 250)
{
    return DFUDevice::tDFUInfo{2, attributes, detach, transferSize, 0};
}

struct PlanCase {
    unsigned size;
    uint16_t transferSize;
    unsigned blockLength; // of every block but the last
    unsigned blocks;      // DNLOADs with data, numbered from 0
    unsigned lastLength;  // length of the last of them
    unsigned closing;     // block number of the closing DNLOAD
};

class BlockPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(BlockPlan, SendsTheImageInNumberedBlocksAndAClosingRequest)
{
    PlanCase const& c = GetParam();
    // The clock is not handed to the device; while it exists, the waits made by DFUDevice are
    // recorded on it.
    VirtualClock clock;
    ScriptedDFUDevice device(dfuMode(c.transferSize));
    // Reporting idle right after the closing request ends manifestation at once, with a single
    // further GETSTATUS.
    device.states = {DFU::eStateDfuIdle};
    auto const bytes = image(c.size);
    DFU::GetStatus status;
    ASSERT_TRUE(device.writeImage(bytes.data(), c.size, status));

    auto const downloads = device.callsOf(DFU::eRequestDnload);
    // The one extra DNLOAD is the empty request that tells the device the image is complete.
    ASSERT_EQ(downloads.size(), c.blocks + 1);
    std::vector<unsigned char> received;
    for (unsigned k = 0; k < c.blocks; ++k) {
        EXPECT_EQ(downloads[k].value, uint16_t(k)); // block numbers wrap at 16 bits
        EXPECT_EQ(downloads[k].length, k + 1 == c.blocks ? c.lastLength : c.blockLength);
        received.insert(received.end(), downloads[k].data.begin(), downloads[k].data.end());
    }
    // Comparing the joined blocks with the whole image also catches a gap or an overlap at a block
    // border.
    EXPECT_EQ(received, bytes);
    EXPECT_EQ(downloads.back().value, c.closing);
    EXPECT_EQ(downloads.back().length, 0);
    // 0x21 stands for a class request from the host to an interface.
    EXPECT_EQ(downloads.back().requestType, 0x21);
    // One GETSTATUS per data block, none after the closing request until manifestation.
    EXPECT_EQ(device.callsOf(DFU::eRequestGetStatus).size(), c.blocks + 1);
}

// The closing number is the size divided by the block length, rounded down. 369600 / 64 is exactly
// 5775, one past the last data block, 5774. 369600 / 512 is 721 with 448 bytes left over, so the
// closing request carries the same number as the short last block. The one-byte row runs past
// 65535, and its closing number wraps to 369600 - 5 * 65536 = 41920.
INSTANTIATE_TEST_SUITE_P(Table, BlockPlan,
                         ::testing::Values(PlanCase{369600, 64, 64, 5775, 64, 5775},
                                           PlanCase{369600, 512, 512, 722, 448, 721},
                                           PlanCase{100, 512, 100, 1, 100, 0},
                                           // Above what one control transfer carries on this
                                           // platform, blocks are that long instead.
                                           PlanCase{369600, 4096, 4096, 91, 960, 90},
                                           PlanCase{369600, 4097, 4096, 91, 960, 90},
                                           PlanCase{369600, 8191, 4096, 91, 960, 90},
                                           PlanCase{8191, 8191, 4096, 2, 4095, 1},
                                           PlanCase{369600, 1, 1, 369600, 1, uint16_t(369600)}));

TEST(BlockPlanRefusal, UnsupportedTransferSizesSendNothing)
{
    // 8192 is the first size refused, since the table above still accepts 8191; 0 could carry no
    // data, and 65535 is the largest value the field holds.
    for (uint16_t transferSize : {uint16_t(0), uint16_t(8192), uint16_t(65535)}) {
        // Created anew for each size, which empties the captured lines, so exactly one line is
        // expected each time.
        LogCapture log;
        ScriptedDFUDevice device(dfuMode(transferSize));
        auto const bytes = image(1000);
        DFU::GetStatus status;
        EXPECT_FALSE(device.writeImage(bytes.data(), 1000, status));
        EXPECT_EQ(status.bStatus, 14);
        EXPECT_TRUE(device.calls.empty());
        EXPECT_EQ(s_systemLogLines, std::vector<std::string>{"DFUDevice: Unsupported wTransferSize (" +
                                                             std::to_string(transferSize) + ")\n"});
    }
}

// The status code tells the refusals apart: 1 for a null or empty image, 3 for a device that is
// not in DFU mode, and 14 for the transfer sizes in the test above. In each case nothing may be
// sent.
TEST(BlockPlanRefusal, NoImageOrNotInDFUMode)
{
    ScriptedDFUDevice device(dfuMode(64));
    DFU::GetStatus status;
    EXPECT_FALSE(device.writeImage(nullptr, 10, status));
    EXPECT_EQ(status.bStatus, 1);
    unsigned char byte = 0;
    EXPECT_FALSE(device.writeImage(&byte, 0, status));
    EXPECT_EQ(status.bStatus, 1);

    ScriptedDFUDevice application(DFUDevice::tDFUInfo{1, 0x04, 250, 64, 3});
    EXPECT_FALSE(application.writeImage(&byte, 1, status));
    EXPECT_EQ(status.bStatus, 3);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_TRUE(application.calls.empty());
}

// --- polling ---------------------------------------------------------------------------------------

DFUClient::Payload smallBlock()
{
    // The polling tests look at replies and waits, so the number and content of this block are
    // arbitrary.
    DFUClient::Payload block;
    block.blockNumber = 3;
    block.length = 16;
    std::fill(block.data, block.data + 16, 0xA5);
    return block;
}

TEST(Polling, WaitsThePollTimeoutCappedAtOneSecond)
{
    // busyRounds counts the busy replies before the device is ready, and each one costs a further
    // GETSTATUS. With 250 ms and two rounds there are two sleeps of 250 ms and three GETSTATUS
    // requests. 5000 is cut to 1000 ms, and 0 polls again without sleeping.
    struct Case {
        uint32_t pollTimeout;
        unsigned busyRounds;
        std::vector<Clock::Duration> sleeps;
    } const cases[] = {
        {5000, 1, {1000ms}},
        {250, 2, {250ms, 250ms}},
        {0, 3, {}},
        {0x0203F1, 1, {1000ms}}, // all three bytes of bwPollTimeout count
    };
    for (Case const& c : cases) {
        // A new clock for each case, so sleeps() holds the waits of this case alone.
        VirtualClock clock;
        ScriptedDFUDevice device(dfuMode(64));
        device.pollTimeout = c.pollTimeout;
        device.busyRounds = c.busyRounds;
        DFU::GetStatus status;
        EXPECT_TRUE(device.writeDFUData(smallBlock(), status));
        EXPECT_EQ(clock.sleeps(), c.sleeps) << c.pollTimeout;
        EXPECT_EQ(device.callsOf(DFU::eRequestGetStatus).size(), c.busyRounds + 1);
        EXPECT_EQ(status.bState, DFU::eStateDnloadIdle);
    }
}

TEST(Polling, FailedReplies)
{
    // bStatus is what the caller finds in status afterwards. A device code such as 3 is passed on,
    // but the other failures leave 0, so the return value has to be checked as well. Five bytes
    // are one short of a full GETSTATUS reply. A stalled DNLOAD ends the call before any GETSTATUS
    // is sent.
    struct Case {
        char const* name;
        void (*script)(ScriptedDFUDevice&);
        unsigned getStatusCalls;
        uint8_t bStatus;
    } const cases[] = {
        {"short reply", [](ScriptedDFUDevice& d) { d.statusLength = 5; }, 1, 0},
        {"bStatus not 0", [](ScriptedDFUDevice& d) { d.statusCode = 3; }, 1, 3},
        {"dfuERROR", [](ScriptedDFUDevice& d) { d.downloadState = DFU::eStateError; }, 1, 0},
        {"GETSTATUS stall",
         [](ScriptedDFUDevice& d) { d.stalls[DFU::eRequestGetStatus] = ScriptedDFUDevice::kStall; }, 1, 0},
        {"DNLOAD stall",
         [](ScriptedDFUDevice& d) { d.stalls[DFU::eRequestDnload] = ScriptedDFUDevice::kStall; }, 0, 0},
    };
    for (Case const& c : cases) {
        VirtualClock clock;
        ScriptedDFUDevice device(dfuMode(64));
        c.script(device);
        DFU::GetStatus status;
        EXPECT_FALSE(device.writeDFUData(smallBlock(), status)) << c.name;
        EXPECT_EQ(device.callsOf(DFU::eRequestGetStatus).size(), c.getStatusCalls) << c.name;
        EXPECT_EQ(status.bStatus, c.bStatus) << c.name;
    }
}

TEST(Polling, GivesUpOnEndlessBusyAfterThirtySeconds)
{
    VirtualClock clock;
    ScriptedDFUDevice device(dfuMode(64));
    device.endlessBusy = true;
    // 700 ms does not divide 30 s evenly: 42 waits make 29.4 s and the 43rd makes 30.1 s, which is
    // why the test allows a range up to 31 s.
    device.pollTimeout = 700;
    DFU::GetStatus status;
    EXPECT_FALSE(device.writeDFUData(smallBlock(), status));
    EXPECT_EQ(status.bStatus, 14);
    EXPECT_GE(clock.advanced(), 30s);
    EXPECT_LT(clock.advanced(), 31s);
}

TEST(Polling, FailureLinesNameTheRequestAndTheStatus)
{
    LogCapture log;
    // The request failures are Level1 lines, which are dropped at the default report level.
    log.detailLines();
    VirtualClock clock;
    ScriptedDFUDevice device(dfuMode(64));
    device.stalls[DFU::eRequestDnload] = ScriptedDFUDevice::kStall;
    DFU::GetStatus status;
    device.writeDFUData(smallBlock(), status);
    // The second write has to get past DNLOAD so that it can fail at GETSTATUS.
    device.stalls.clear();
    // The transfer itself succeeds and only its length is wrong, hence the second line with status
    // 0x0 (success).
    device.statusLength = 5;
    device.writeDFUData(smallBlock(), status);
    EXPECT_EQ(log.stream(), "DFUDevice: DFU_DNLOAD failed with status 0xe000404f (Pipe has stalled)\n"
                            "DFUDevice: DFU_GETSTATUS failed with status 0x0 (success)\n");
}

// --- manifestation ---------------------------------------------------------------------------------

struct ManifestationRun {
    bool result;
    DFU::GetStatus status;
    std::vector<Clock::Duration> sleeps;
};

// Forty bytes fit into one block of 64 and the device answers that block without being busy, so
// the sleeps returned belong to manifestation. They are copied out because the clock ends with
// this call.
ManifestationRun manifest(ScriptedDFUDevice& device)
{
    VirtualClock clock;
    auto const bytes = image(40);
    ManifestationRun run{};
    run.result = device.writeImage(bytes.data(), 40, run.status);
    run.sleeps = clock.sleeps();
    return run;
}

TEST(Manifestation, ByTheFirstState)
{
    // state is the first one read after the closing request. In DFU's numbering 0 is appIDLE, 2 is
    // dfuIDLE and 8 is dfuMANIFEST-WAIT-RESET, and these count as success. The other states listed
    // fail with 14 at once, including 11, which DFU does not define. The manifest states 6 and 7
    // are absent; the later tests start from manifest-sync, which leads to a wait.
    struct Case {
        uint8_t state;
        bool result;
        uint8_t bStatus;
    } const cases[] = {{0, true, 0},   {8, true, 0},   {2, true, 0},   {1, false, 14},  {3, false, 14},
                       {4, false, 14}, {5, false, 14}, {9, false, 14}, {10, false, 14}, {11, false, 14}};
    for (Case const& c : cases) {
        ScriptedDFUDevice device(dfuMode(64));
        device.states = {c.state};
        ManifestationRun const run = manifest(device);
        EXPECT_EQ(run.result, c.result) << int(c.state);
        EXPECT_EQ(run.status.bStatus, c.bStatus) << int(c.state);
        EXPECT_TRUE(run.sleeps.empty()) << int(c.state);
        // For these two the state just read is expected back in bState.
        if (c.state == 0 || c.state == 8) {
            EXPECT_EQ(run.status.bState, c.state);
        }
    }
}

TEST(Manifestation, IdleReportsTheDeviceStatus)
{
    ScriptedDFUDevice device(dfuMode(64));
    device.states = {DFU::eStateDfuIdle};
    // Being idle is not enough for success: the status the device reports then decides, and its
    // code reaches the caller unchanged.
    device.manifestationStatus = 5;
    ManifestationRun const run = manifest(device);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.status.bStatus, 5);
}

TEST(Manifestation, FailedFirstStateFailsWithoutWaiting)
{
    ScriptedDFUDevice device(dfuMode(64));
    ManifestationRun const run = manifest(device); // no states: GETSTATE stalls
    EXPECT_FALSE(run.result);
    // The device gave no code of its own, so the caller gets 14 instead of a 0 that would look
    // like success.
    EXPECT_EQ(run.status.bStatus, 14);
    EXPECT_TRUE(run.sleeps.empty());
}

TEST(Manifestation, TolerantDeviceIsFollowedUntilIdle)
{
    ScriptedDFUDevice device(dfuMode(64, 0x04));
    // Four states are read with one second between each and the next, which makes three sleeps.
    device.states = {DFU::eStateManifestSync, DFU::eStateManifest, DFU::eStateManifest, DFU::eStateDfuIdle};
    ManifestationRun const run = manifest(device);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.sleeps, (std::vector<Clock::Duration>{1s, 1s, 1s}));
}

TEST(Manifestation, TolerantDeviceStuckInManifestGivesUpAfterSixtySeconds)
{
    ScriptedDFUDevice device(dfuMode(64, 0x04));
    // The last state in the list repeats when the list runs out, so the device stays in manifest
    // however often it is asked.
    device.states = {DFU::eStateManifestSync, DFU::eStateManifest};
    ManifestationRun const run = manifest(device);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.status.bStatus, 14);
    EXPECT_EQ(run.sleeps, std::vector<Clock::Duration>(60, 1s));
}

TEST(Manifestation, TolerantDeviceWhoseStateCannotBeReadFails)
{
    ScriptedDFUDevice device(dfuMode(64, 0x04));
    device.states = {DFU::eStateManifestSync};
    // Only the first GETSTATE is answered. Manifest-sync starts the wait, one second passes, and
    // the failed second read ends it without another try.
    device.stateReplies = 1;
    ManifestationRun const run = manifest(device);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.status.bStatus, 14);
    EXPECT_EQ(run.sleeps, std::vector<Clock::Duration>{1s});
}

TEST(Manifestation, NotTolerantDeviceNotFoundAgain)
{
    // The expected steps equal the detach timeout divided by 10, rounded down, plus 2, with 6 as
    // the upper limit. So 9 gives 0 + 2 = 2, 10 gives 1 + 2 = 3, 25 gives 2 + 2 = 4, and 65535
    // stops at 6.
    struct Case {
        uint16_t detachTimeOut;
        size_t sleeps; // 10-s steps before the wait fails
    } const cases[] = {{25, 4}, {0, 2}, {9, 2}, {10, 3}, {65535, 6}};
    for (Case const& c : cases) {
        // Attributes of 0x00 lack the tolerant bit, so the device is waited for in 10-second steps
        // instead of being asked for its state each second.
        ScriptedDFUDevice device(dfuMode(64, 0x00, c.detachTimeOut));
        device.states = {DFU::eStateManifestSync};
        ManifestationRun const run = manifest(device);
        EXPECT_FALSE(run.result) << c.detachTimeOut;
        EXPECT_EQ(run.status.bStatus, 14) << c.detachTimeOut;
        EXPECT_EQ(run.sleeps, std::vector<Clock::Duration>(c.sleeps, 10s)) << c.detachTimeOut;
    }
}

// --- mode switches ---------------------------------------------------------------------------------

TEST(ModeSwitch, DetachOrTheXmosRequestOnTheDFUInterface)
{
    // Attribute bit 0x08 picks the request. 0x0B contains it, so the standard DETACH goes out with
    // the detach timeout, 250, as its value. 0x03 lacks it, so an XMOS reset request with value 0
    // goes out, one to enter DFU mode and another to leave it.
    struct Case {
        uint8_t attributes;
        bool (DFUDevice::*operation)();
        uint8_t request;
        uint16_t value;
    } const cases[] = {
        {0x0B, &DFUDevice::sendDFUDetach, DFU::eRequestDetach, 250},
        {0x03, &DFUDevice::sendDFUDetach, DFU::eRequestXmosResetIntoDFU, 0},
        {0x0B, &DFUDevice::returnToAPPMode, DFU::eRequestDetach, 250},
        {0x03, &DFUDevice::returnToAPPMode, DFU::eRequestXmosResetFromDFU, 0},
        {0x0B, &DFUDevice::sendDFUAbort, DFU::eRequestAbort, 0},
    };
    for (Case const& c : cases) {
        // Interface 3 instead of 0, so the index check below would notice a request that ignores
        // the interface number.
        ScriptedDFUDevice device(DFUDevice::tDFUInfo{2, c.attributes, 250, 64, 3});
        EXPECT_TRUE((device.*c.operation)());
        ASSERT_EQ(device.calls.size(), 1u);
        EXPECT_EQ(device.calls[0].requestType, 0x21);
        EXPECT_EQ(device.calls[0].request, c.request);
        EXPECT_EQ(device.calls[0].value, c.value);
        EXPECT_EQ(device.calls[0].index, 3);
        EXPECT_EQ(device.calls[0].length, 0);
    }
}

TEST(ModeSwitch, FailuresAreReportedWithTheirRequestName)
{
    LogCapture log;
    log.detailLines();
    // 0x08 makes this device use DETACH, while 0x00 sends the second one down the XMOS path.
    ScriptedDFUDevice detaching(DFUDevice::tDFUInfo{2, 0x08, 250, 64, 0});
    ScriptedDFUDevice xmos(DFUDevice::tDFUInfo{2, 0x00, 250, 64, 0});
    // Both devices stall on the same four request codes, so each call below fails whichever
    // request it chooses.
    for (ScriptedDFUDevice* device : {&detaching, &xmos})
        for (uint8_t request : {0, 6, 0xF2, 0xF3})
            device->stalls[request] = ScriptedDFUDevice::kStall;
    EXPECT_FALSE(detaching.sendDFUDetach());
    EXPECT_FALSE(xmos.sendDFUDetach());
    EXPECT_FALSE(xmos.returnToAPPMode());
    EXPECT_FALSE(xmos.sendDFUAbort());
    // One line for each failed call, in call order. The name is that of the request really sent,
    // so sendDFUDetach() reads differently on the two devices, and ABORT is sent even with
    // attributes of 0x00.
    EXPECT_EQ(log.stream(),
              "DFUDevice: DFU_DETACH failed with status 0xe000404f (Pipe has stalled)\n"
              "DFUDevice: XMOS_DFU_RESETINTODFU failed with status 0xe000404f (Pipe has stalled)\n"
              "DFUDevice: XMOS_DFU_RESETFROMDFU failed with status 0xe000404f (Pipe has stalled)\n"
              "DFUDevice: DFU_ABORT failed with status 0xe000404f (Pipe has stalled)\n");
}

} // namespace
