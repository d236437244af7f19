// The device model on its own, in virtual time: descriptors, the DFU 1.1 state machine, mode
// switches, the commit rule and the injected faults.
#include "zq/testing/T3DeviceModel.h"

#include "zq/fw/OskaraT3BuiltIn.h"

#include <gtest/gtest.h>

using namespace ZQ::Testing;
using namespace std::chrono_literals;
using Reply = T3DeviceModel::Reply;
using BusAction = T3DeviceModel::BusAction;

namespace {

// Drives one model by hand. Nothing sleeps: m_now is the clock, and the model learns the time only
// from the value passed with a call.
class T3DeviceModelTest : public ::testing::Test {
protected:
    // Replaces an earlier model, so one test can run several scenarios; the clock carries on from
    // where it was.
    void make(T3DeviceSettings settings = {}, FaultPlan faults = {})
    {
        m_model = std::make_unique<T3DeviceModel>(std::move(settings), std::move(faults), m_now);
        // A new model has exactly one action due, its first arrival. Taking it here puts the
        // device on the bus before the test sends requests.
        ASSERT_EQ(actions().size(), 1u);
    }

    // Applies what fell due, as the bus would; returns the actions taken.
    std::vector<BusAction> actions() { return m_model->takeDueActions(m_now); }

    // Only moves the clock; the model catches up at the next call that is given the time.
    void pass(std::chrono::milliseconds span) { m_now += span; }

    // Runs time forward until the device arrives again; returns the mode it arrived in.
    std::optional<DeviceMode> reenumeration(std::chrono::milliseconds limit = 10s)
    {
        // Steps by 5 ms and returns at the first arrival, leaving m_now at that moment. Without an
        // arrival the whole limit has passed and the result is empty.
        for (auto end = m_now + limit; m_now < end; m_now += 5ms)
            for (BusAction const& action : actions())
                if (action.kind == BusAction::Kind::Arrive)
                    return action.mode;
        return std::nullopt;
    }

    Reply request(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t length,
                  std::vector<unsigned char> const& data = {})
    {
        std::uint16_t index = m_model->currentDescriptors().dfuInterfaceNumber;
        // Bits 5 and 6 hold the request type. 0x80 & 0x60 is 0, a standard request, which gets
        // index 0; 0x21 and 0xA1 give 0x20, a class request, which must name the DFU interface.
        if ((type & 0x60) == 0)
            index = 0;
        ControlSetup setup{type, request, value, index, length};
        // Uses the present attachment, so the request reaches the device as it is enumerated now,
        // even after a mode switch.
        return m_model->control(m_model->attachment(), setup, data.data(), data.size(), m_now);
    }

    // The six bytes are bStatus at 0, bwPollTimeout at 1 to 3, bState at 4 and iString at 5.
    // Asking can itself move the state machine on.
    Reply getStatus() { return request(0xA1, 3, 0, 6); }
    // GETSTATE does not move the device on from dfuMANIFEST-SYNC as GETSTATUS does, so tests can
    // look at the state between steps. at(0) throws if the reply holds no data.
    std::uint8_t state() { return request(0xA1, 5, 0, 1).data.at(0); }
    Reply dnload(std::uint16_t block, std::vector<unsigned char> const& data)
    {
        return request(0x21, 1, block, static_cast<std::uint16_t>(data.size()), data);
    }

    // Writes an image in blocks of size bytes, polling each as a DFU host does; false on a failure.
    bool download(std::vector<unsigned char> const& image, std::size_t size, std::uint16_t skip = 0xFFFF)
    {
        // The block number also advances past a skipped block: with skip 3 the device sees 2 and
        // then 4. The default 0xFFFF is beyond the 722 blocks of the image and so skips nothing.
        std::uint16_t block = 0;
        for (std::size_t at = 0; at < image.size(); at += size, ++block) {
            if (block == skip)
                continue;
            // The last block may be short: 369600 bytes are 721 blocks of 512 and one of 448.
            std::vector<unsigned char> chunk(
                image.begin() + static_cast<std::ptrdiff_t>(at),
                image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), at + size)));
            if (dnload(block, chunk).kind != Reply::Kind::Data)
                return false;
            for (;;) {
                Reply status = getStatus();
                if (status.kind != Reply::Kind::Data || status.data[0] != 0)
                    return false;
                // A block normally takes two rounds: the first reply says dfuDNBUSY, and the one
                // after the wait says dfuDNLOAD-IDLE.
                if (status.data[4] == dfuDNLOAD_IDLE)
                    break;
                if (status.data[4] != dfuDNBUSY)
                    return false;
                // Waiting the time asked for keeps the next poll from counting as early. Only the
                // low byte of the timeout is read, which covers waits of up to 255 ms.
                pass(std::chrono::milliseconds(status.data[1]));
            }
        }
        // An empty block ends the download. True means that it was accepted, not that the image
        // matched; manifestation is left to the caller.
        return dnload(block, {}).kind == Reply::Kind::Data;
    }

    // Manifestation as a tolerant host sees it: dfuMANIFEST-SYNC, dfuMANIFEST, then back to dfuIDLE.
    void manifestTolerant()
    {
        EXPECT_EQ(state(), dfuMANIFEST_SYNC);
        // This GETSTATUS is what starts manifestation. A second one is needed after the wait to
        // get from dfuMANIFEST-SYNC to dfuIDLE, so the helper adds two to the GETSTATUS count.
        Reply status = getStatus();
        EXPECT_EQ(status.data[4], dfuMANIFEST);
        pass(1s);
        EXPECT_EQ(state(), dfuMANIFEST_SYNC);
        EXPECT_EQ(getStatus().data[4], dfuIDLE);
    }

    // Relies on will-detach, because nothing here resets the bus. A failed assertion leaves only
    // this helper, not the calling test.
    void toDfuMode()
    {
        ASSERT_EQ(request(0x21, 0, 1000, 0).kind, Reply::Kind::Data);
        ASSERT_EQ(reenumeration(), DeviceMode::Dfu);
    }

    T3DeviceModel::TimePoint m_now{};
    std::unique_ptr<T3DeviceModel> m_model;
    std::vector<unsigned char> const m_image = ZQ::FW::builtInOskaraT3Image();
};

TEST_F(T3DeviceModelTest, ApplicationModeDescribesTheDeviceAndItsRunTimeInterface)
{
    make();
    Reply device = request(0x80, 6, 0x0100, 18);
    ASSERT_EQ(device.data.size(), 18u);
    // Descriptor fields of two bytes are little-endian: 0x5C followed by 0x3A reads as 0x3A5C.
    EXPECT_EQ(device.data[8] | device.data[9] << 8, 0x3A5C);
    EXPECT_EQ(device.data[10] | device.data[11] << 8, 0x0310);
    EXPECT_EQ(device.data[12] | device.data[13] << 8, 0x0144);
    // These are the string indexes of manufacturer, product and serial; index 3 is why 0x0303
    // below asks for the serial.
    EXPECT_EQ((std::vector<unsigned char>{device.data[14], device.data[15], device.data[16]}),
              (std::vector<unsigned char>{1, 2, 3}));
    // String descriptor 0 lists the languages: length 4, type 3, then 0x0409 with the low byte
    // first.
    EXPECT_EQ(request(0x80, 6, 0x0300, 255).data, (std::vector<unsigned char>{4, 3, 0x09, 0x04}));
    EXPECT_EQ(request(0x80, 6, 0x0303, 255).data, stringDescriptor("T3A0012345"));

    // Reads the nine-byte header first, as a host does, because its bytes 2 and 3 give the total
    // length to ask for next.
    std::vector<unsigned char> head = request(0x80, 6, 0x0200, 9).data;
    ASSERT_EQ(head.size(), 9u);
    std::vector<unsigned char> config = request(0x80, 6, 0x0200, head[2] | head[3] << 8).data;
    // The DFU run-time interface (not number 0) is immediately followed by its functional descriptor.
    std::size_t at = 0;
    // Each descriptor starts with its own length, so adding it leads to the next one. The walk
    // stops at an interface descriptor (type 4) of class 0xFE.
    while (at < config.size() && !(config[at + 1] == 4 && config[at + 5] == 0xFE))
        at += config[at];
    ASSERT_LT(at, config.size());
    // Interface 3, alternate setting 0, no endpoints beyond the control endpoint, then class 0xFE,
    // subclass 1 and protocol 1, which marks run-time mode.
    EXPECT_EQ((std::vector<unsigned char>(config.begin() + at + 2, config.begin() + at + 8)),
              (std::vector<unsigned char>{3, 0, 0, 0xFE, 1, 1}));
    // An interface descriptor is nine bytes long, so the functional descriptor starts at at + 9.
    // Attributes 0x0F set its four bits: download, upload, manifestation tolerant and will-detach.
    EXPECT_EQ(config[at + 9], 9);
    EXPECT_EQ(config[at + 10], 0x21);
    EXPECT_EQ(config[at + 11], 0x0F);
    // Asking for more than there is returns just the configuration.
    EXPECT_EQ(request(0x80, 6, 0x0200, 255).data.size(), config.size());
}

TEST_F(T3DeviceModelTest, DetachWithWillDetachReenumeratesInDfuModeWithTheSameSerial)
{
    make();
    unsigned before = m_model->attachment();
    toDfuMode();
    EXPECT_NE(m_model->attachment(), before);
    // An attachment number is good for one enumeration; a request made with the old one finds no
    // device.
    EXPECT_EQ(m_model->control(before, {0x80, 6, 0x0100, 0, 18}, nullptr, 0, m_now).kind, Reply::Kind::Gone);
    T3DescriptorSet set = m_model->currentDescriptors();
    EXPECT_EQ(set.device[10] | set.device[11] << 8, 0x0312);
    EXPECT_EQ(set.serial, "T3A0012345");
    EXPECT_EQ(set.dfuInterfaceNumber, 0);
    EXPECT_EQ(set.configuration[9 + 7], 2); // bInterfaceProtocol of the DFU-mode interface
    EXPECT_EQ(state(), dfuIDLE);
}

TEST_F(T3DeviceModelTest, DetachWithoutWillDetachWaitsForABusResetWithinTheTimeout)
{
    T3DeviceSettings settings;
    settings.applicationFunctional.bmAttributes &= static_cast<std::uint8_t>(~DfuFunctional::willDetach);
    make(settings);
    ASSERT_EQ(request(0x21, 0, 500, 0).kind, Reply::Kind::Data);
    EXPECT_EQ(state(), appDETACH);
    // 600 ms is past the 500 ms given in the DETACH request, so the reset that follows comes too
    // late and leaves the device where it is.
    pass(600ms);
    EXPECT_EQ(state(), appIDLE) << "the detach timed out";
    EXPECT_EQ(m_model->busReset(m_model->attachment(), m_now), 0);
    EXPECT_FALSE(reenumeration(2s));

    ASSERT_EQ(request(0x21, 0, 500, 0).kind, Reply::Kind::Data);
    pass(100ms);
    // 100 ms is within the window. A result other than 0 tells the host that the device did not
    // survive the reset and has to be found again.
    EXPECT_NE(m_model->busReset(m_model->attachment(), m_now), 0);
    EXPECT_EQ(reenumeration(), DeviceMode::Dfu);

    FaultPlan ignored;
    ignored.add("ignore:reset");
    make(settings, ignored);
    ASSERT_EQ(request(0x21, 0, 500, 0).kind, Reply::Kind::Data);
    EXPECT_EQ(m_model->busReset(m_model->attachment(), m_now), 0);
    EXPECT_FALSE(reenumeration(2s)) << "the device did not notice the reset";
}

TEST_F(T3DeviceModelTest, ASecondDetachWhileLeavingReenumeratesOnce)
{
    make();
    ASSERT_EQ(request(0x21, 0, 1000, 0).kind, Reply::Kind::Data);
    pass(5ms);
    // The second DETACH arrives 5 ms later, before the device has left. It is accepted but must
    // not schedule another departure.
    ASSERT_EQ(request(0x21, 0, 1000, 0).kind, Reply::Kind::Data);
    ASSERT_EQ(reenumeration(), DeviceMode::Dfu);
    EXPECT_FALSE(reenumeration(2s));
    // One enumeration is the first arrival taken in make, the other the arrival in DFU mode.
    EXPECT_EQ(m_model->report().enumerations, 2u);
}

TEST_F(T3DeviceModelTest, XmosRequestsSwitchModes)
{
    make();
    // 0xF2 takes the device from application to DFU mode, and 0xF3 takes it back.
    ASSERT_EQ(request(0x21, 0xF2, 0, 0).kind, Reply::Kind::Data);
    ASSERT_EQ(reenumeration(), DeviceMode::Dfu);
    ASSERT_EQ(request(0x21, 0xF3, 0, 0).kind, Reply::Kind::Data);
    EXPECT_EQ(reenumeration(), DeviceMode::Application);
}

TEST_F(T3DeviceModelTest, ToleratedDownloadOfTheExpectedImageCommitsTheNewRevision)
{
    make();
    toDfuMode();
    ASSERT_TRUE(download(m_image, 512));
    manifestTolerant();
    T3DeviceReport report = m_model->report();
    EXPECT_TRUE(report.imageCommitted);
    EXPECT_EQ(report.revision, 0x0145);
    // 369600 / 512 is 721.875, hence 722 blocks; the empty closing block is not counted.
    EXPECT_EQ(report.lastDownloadBlocks, 722u);
    EXPECT_EQ(report.committedSha256, sha256Hex(m_image.data(), m_image.size()));
    // 722 * 2 + 2 is 1446, the last two coming from manifestTolerant. state() sends GETSTATE and
    // does not add to this count.
    EXPECT_EQ(report.count(RequestKind::DfuGetStatus), 722u * 2 + 2) << "one busy round per block";
    EXPECT_EQ(report.earlyStatusPolls, 0u);

    // Back in application mode the device shows the new revision.
    ASSERT_EQ(request(0x21, 0xF3, 0, 0).kind, Reply::Kind::Data);
    ASSERT_EQ(reenumeration(), DeviceMode::Application);
    Reply device = request(0x80, 6, 0x0100, 18);
    EXPECT_EQ(device.data[12] | device.data[13] << 8, 0x0145);
}

TEST_F(T3DeviceModelTest, NotTolerantDeviceWaitsForResetThenRebootsByItself)
{
    T3DeviceSettings settings;
    settings.dfuFunctional.bmAttributes &= static_cast<std::uint8_t>(~DfuFunctional::manifestationTolerant);
    make(settings);
    toDfuMode();
    ASSERT_TRUE(download(m_image, 512));
    EXPECT_EQ(getStatus().data[4], dfuMANIFEST);
    pass(300ms);
    EXPECT_EQ(state(), dfuMANIFEST_WAIT_RESET);
    // No bus reset is sent here, so the arrival in application mode is the device's own doing.
    EXPECT_EQ(reenumeration(), DeviceMode::Application);
    EXPECT_TRUE(m_model->report().imageCommitted);
}

TEST_F(T3DeviceModelTest, OnlyTheExactImageInUnbrokenBlockOrderCommits)
{
    // Byte 1000 lies in the second block, and XOR with 0x55 changes whatever value it has.
    struct Case {
        char const* what;
        std::size_t flip; // byte to change, or npos
        std::uint16_t skip;
    } const cases[] = {{"a changed byte", 1000, 0xFFFF}, {"a missing block", std::string::npos, 3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        make();
        toDfuMode();
        std::vector<unsigned char> image = m_image;
        if (c.flip != std::string::npos)
            image[c.flip] ^= 0x55;
        // The download and its manifestation succeed in both cases; the mismatch shows only in the
        // report and the unchanged revision.
        ASSERT_TRUE(download(image, 512, c.skip));
        manifestTolerant();
        T3DeviceReport report = m_model->report();
        EXPECT_FALSE(report.imageCommitted);
        EXPECT_FALSE(report.lastDownloadMatched);
        EXPECT_EQ(report.revision, 0x0144);
    }
}

TEST_F(T3DeviceModelTest, ProtocolErrorsEnterDfuErrorUntilClearStatus)
{
    make();
    toDfuMode();
    // One byte over the 512 allowed is enough for a stall, and the device then stays in dfuERROR.
    EXPECT_EQ(dnload(0, std::vector<unsigned char>(513)).kind, Reply::Kind::Stall)
        << "more than wTransferSize";
    EXPECT_EQ(state(), dfuERROR);
    // 0x0F is errSTALLEDPKT in DFU 1.1, the status for a request the device did not expect.
    EXPECT_EQ(getStatus().data[0], 0x0F);
    EXPECT_EQ(request(0x21, 6, 0, 0).kind, Reply::Kind::Stall) << "ABORT is not accepted in dfuERROR";
    EXPECT_EQ(request(0x21, 4, 0, 0).kind, Reply::Kind::Data);
    EXPECT_EQ(state(), dfuIDLE);
    // An empty block is valid only after data blocks; from dfuIDLE there is nothing to close.
    EXPECT_EQ(dnload(0, {}).kind, Reply::Kind::Stall) << "closing DNLOAD without a download";
    EXPECT_EQ(state(), dfuERROR);
}

TEST_F(T3DeviceModelTest, UploadReadsBackTheInstalledImage)
{
    make();
    toDfuMode();
    ASSERT_TRUE(download(m_image, 512));
    manifestTolerant();
    std::vector<unsigned char> read;
    for (;;) {
        // The block number stays 0 throughout, so the device must keep its own read position.
        Reply chunk = request(0xA1, 2, 0, 4096);
        ASSERT_EQ(chunk.kind, Reply::Kind::Data);
        read.insert(read.end(), chunk.data.begin(), chunk.data.end());
        // A short block ends the upload and returns the device to dfuIDLE: 369600 bytes are 90
        // blocks of 4096 and a last one of 960.
        if (chunk.data.size() < 4096)
            break;
        EXPECT_EQ(state(), dfuUPLOAD_IDLE);
    }
    EXPECT_EQ(read, m_image);
    EXPECT_EQ(state(), dfuIDLE);
}

TEST_F(T3DeviceModelTest, FaultSpecificationsParseOrExplain)
{
    Fault stall = FaultPlan::parse("stall:dnload@3");
    EXPECT_EQ(stall.type, Fault::Type::Stall);
    EXPECT_EQ(stall.request, RequestKind::DfuDnload);
    EXPECT_EQ(stall.occurrence, 3u);
    // Without an @ part a fault hits the first matching request. "every" is stored as 0, which is
    // why @0 is refused below.
    EXPECT_EQ(FaultPlan::parse("ignore:detach").occurrence, 1u);
    EXPECT_EQ(FaultPlan::parse("bstatus:10@every").occurrence, 0u);
    EXPECT_EQ(FaultPlan::parse("serial-after-reenum:OTHER").text, "OTHER");
    for (char const* bad : {"stall", "stall:nothing", "stall:dnload@0", "bstate:x", "endless-busy:1", "melt"})
        EXPECT_THROW(FaultPlan::parse(bad), FaultSpecError) << bad;
}

// Per-request faults: the reply the host sees for the faulted request.
TEST_F(T3DeviceModelTest, RequestFaultsChangeTheChosenReply)
{
    // Without a fault the second GETSTATUS would report status 0 and dfuDNLOAD-IDLE, so each row
    // shows what its fault changes. The short reply still holds bState at offset 4 and lacks only
    // the last byte.
    struct Case {
        char const* fault;
        Reply::Kind kind;
        std::size_t size; // of a GETSTATUS reply
        std::uint8_t bStatus;
        std::uint8_t bState;
    } const cases[] = {
        {"stall:getstatus@2", Reply::Kind::Stall, 0, 0, 0},
        {"ignore:getstatus@2", Reply::Kind::NoReply, 0, 0, 0},
        {"short:getstatus@2", Reply::Kind::Data, 5, 0, dfuDNLOAD_IDLE},
        {"bstatus:14@2", Reply::Kind::Data, 6, 14, dfuERROR},
        {"bstate:10@2", Reply::Kind::Data, 6, 0, dfuERROR},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.fault);
        FaultPlan faults;
        faults.add(c.fault);
        make({}, faults);
        toDfuMode();
        ASSERT_EQ(dnload(0, std::vector<unsigned char>(512, 1)).kind, Reply::Kind::Data);
        EXPECT_EQ(getStatus().data.at(4), dfuDNBUSY) << "the first GETSTATUS is not faulted";
        Reply reply = getStatus();
        EXPECT_EQ(reply.kind, c.kind);
        // A stall or a missing reply carries no status bytes, so those rows leave the remaining
        // columns unused.
        if (c.kind == Reply::Kind::Data) {
            EXPECT_EQ(reply.data.size(), c.size);
            EXPECT_EQ(reply.data[0], c.bStatus);
            EXPECT_EQ(reply.data[4], c.bState);
        }
    }
}

TEST_F(T3DeviceModelTest, AStalledStatusRequestInManifestSyncStillStartsManifestation)
{
    FaultPlan faults;
    faults.add("stall:getstatus@5"); // two blocks of two GETSTATUS each, then the closing block
    make({}, faults);
    toDfuMode();
    ASSERT_TRUE(download(std::vector<unsigned char>(1024, 1), 512));
    // state() sends GETSTATE, which leaves the fifth GETSTATUS, the one to be stalled, for the
    // next line.
    EXPECT_EQ(state(), dfuMANIFEST_SYNC);
    EXPECT_EQ(getStatus().kind, Reply::Kind::Stall);
    // The host saw only a stall, yet the device had already acted on the request.
    EXPECT_EQ(state(), dfuMANIFEST);
    pass(1s);
    EXPECT_EQ(state(), dfuMANIFEST_SYNC);
    Reply status = getStatus();
    EXPECT_EQ(status.data.at(0), 0);
    EXPECT_EQ(status.data.at(4), dfuIDLE);
}

TEST_F(T3DeviceModelTest, DeviceFaultsChangeWhatTheDeviceDoes)
{
    // Builds a fresh model for each fault, so no scenario inherits the state or the faults of the
    // one before.
    auto withFault = [&](char const* spec, T3DeviceSettings settings = {}) {
        FaultPlan faults;
        faults.add(spec);
        make(std::move(settings), faults);
    };

    withFault("serial-after-reenum:OTHER");
    toDfuMode();
    EXPECT_EQ(m_model->currentDescriptors().serial, "OTHER");

    withFault("no-serial-after-reenum");
    toDfuMode();
    // A serial index of 0 in the device descriptor means that there is no serial string, and
    // asking for string 3 then stalls.
    EXPECT_EQ(m_model->currentDescriptors().device[16], 0);
    EXPECT_EQ(request(0x80, 6, 0x0303, 255).kind, Reply::Kind::Stall);

    withFault("no-dfu-interface");
    toDfuMode();
    EXPECT_FALSE(m_model->currentDescriptors().hasDfuInterface);

    withFault("unplug-at-block:2");
    toDfuMode();
    EXPECT_FALSE(download(m_image, 512));
    EXPECT_EQ(m_model->report().finalMode, "unplugged");
    // Blocks count from 0, so block 2 is the third DNLOAD; the request that makes the device
    // vanish is itself counted.
    EXPECT_EQ(m_model->report().count(RequestKind::DfuDnload), 3u);

    withFault("endless-busy");
    toDfuMode();
    ASSERT_EQ(dnload(0, std::vector<unsigned char>(512)).kind, Reply::Kind::Data);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(getStatus().data[4], dfuDNBUSY);
    // The clock stands still in the loop. The first poll has no timeout to break, which leaves 99
    // early ones out of 100.
    EXPECT_EQ(m_model->report().earlyStatusPolls, 99u) << "polled without waiting bwPollTimeout";

    withFault("stuck-in-manifest");
    toDfuMode();
    ASSERT_TRUE(download(m_image, 512));
    EXPECT_EQ(getStatus().data[4], dfuMANIFEST);
    pass(60s);
    EXPECT_EQ(state(), dfuMANIFEST);
    EXPECT_FALSE(m_model->report().imageCommitted);

    withFault("old-revision");
    toDfuMode();
    ASSERT_TRUE(download(m_image, 512));
    manifestTolerant();
    // The image did match; the fault holds back only the commit and the new revision.
    EXPECT_TRUE(m_model->report().lastDownloadMatched);
    EXPECT_FALSE(m_model->report().imageCommitted);
    EXPECT_EQ(m_model->report().revision, 0x0144);

    withFault("transfer-size:8192");
    toDfuMode();
    std::vector<unsigned char> functional = m_model->currentDescriptors().functional;
    // Bytes 5 and 6 of the functional descriptor hold wTransferSize, low byte first. The device
    // must also accept a block of the size it announces.
    EXPECT_EQ(functional[5] | functional[6] << 8, 8192);
    EXPECT_EQ(dnload(0, std::vector<unsigned char>(8192)).kind, Reply::Kind::Data);

    withFault("slow-reenum:2000");
    ASSERT_EQ(request(0x21, 0, 1000, 0).kind, Reply::Kind::Data);
    // No arrival may come in the first 1900 ms; the 2000 ms delay then ends within the next 500.
    EXPECT_FALSE(reenumeration(1900ms));
    EXPECT_EQ(reenumeration(500ms), DeviceMode::Dfu);

    withFault("stay-in-dfu");
    toDfuMode();
    // The device acknowledges the request but does not leave DFU mode.
    ASSERT_EQ(request(0x21, 0xF3, 0, 0).kind, Reply::Kind::Data);
    EXPECT_FALSE(reenumeration(3s));
}

TEST_F(T3DeviceModelTest, PowerCycleIntoDfuModeAndUnplug)
{
    make();
    m_model->plug(DeviceMode::Dfu, m_now);
    std::vector<BusAction> taken = actions();
    // Plugging in a device that is already attached makes it leave first and then arrive, and both
    // actions are due at once.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].kind, BusAction::Kind::Leave);
    EXPECT_EQ(taken[1].mode, DeviceMode::Dfu);
    m_model->unplug(m_now);
    EXPECT_EQ(actions().size(), 1u);
    EXPECT_EQ(m_model->report().finalMode, "unplugged");
    // The request carries the model's latest attachment number and still finds nothing, since the
    // device is off the bus.
    EXPECT_EQ(request(0xA1, 5, 0, 1).kind, Reply::Kind::Gone);
}

} // namespace
