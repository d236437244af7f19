/*
 * Simulates a USB device that can be updated over DFU, with faults injected from a FaultPlan. Time
 * comes in through the callers' now: advance() fires the expired timers, and arrivals and
 * departures wait in m_pending until takeDueActions() applies them. Requests pass from control()
 * through handleControl() to the handler for the current mode, and carry an attachment number that
 * goes stale at the next arrival. Public methods take m_mutex, which is not recursive, so the
 * private helpers rely on their caller holding it.
 */
#include "zq/testing/T3DeviceModel.h"

#include <algorithm>
#include <cerrno>

namespace ZQ {
namespace Testing {

namespace {

// DFU 1.1 status codes the device reports.
constexpr std::uint8_t errNOTDONE = 0x09;
constexpr std::uint8_t errSTALLEDPKT = 0x0F;

std::chrono::milliseconds ms(unsigned value)
{
    return std::chrono::milliseconds(value);
}

} // namespace

// The later initialisers read m_settings, so it must be declared before them in the class. The
// device starts off the bus and appears once takeDueActions() handles the queued Arrive.
T3DeviceModel::T3DeviceModel(T3DeviceSettings settings, FaultPlan faults, TimePoint now)
    : m_settings(std::move(settings)), m_faults(std::move(faults)), m_mode(m_settings.startMode),
      m_revision(m_settings.revisionBefore), m_shownRevision(m_revision),
      m_installed(m_settings.installedImage)
{
    m_pending.push_back({now, {BusAction::Kind::Arrive, m_mode}});
}

bool T3DeviceModel::gone(unsigned attachment, TimePoint now) const
{
    if (!m_present || attachment != m_attachment)
        return true;
    // A Leave that is due counts even if takeDueActions() has not run yet, so requests fail from
    // the due time and not from the next time the queue is served.
    return std::any_of(m_pending.begin(), m_pending.end(), [&](Pending const& p) {
        return p.action.kind == BusAction::Kind::Leave && p.due <= now;
    });
}

bool T3DeviceModel::isAttached(unsigned attachment, TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must come before gone(): an expired self-reset timer queues a Leave due at this very moment,
    // which gone() then sees.
    advance(now);
    return !gone(attachment, now);
}

RequestKind T3DeviceModel::classify(ControlSetup const& setup) const
{
    // Bits 5 and 6 hold the request type (0 standard, 1 class) and the low five bits the recipient
    // (1 interface). Both 0x21 and 0xA1 therefore reach the switch below.
    unsigned type = (setup.bmRequestType >> 5) & 3;
    if (type == 0)
        return setup.bRequest == 6 && setup.isIn() ? RequestKind::GetDescriptor : RequestKind::StandardOther;
    if (type != 1 || (setup.bmRequestType & 0x1F) != 1)
        return RequestKind::Unknown;
    switch (setup.bRequest) {
    case 0:
        return RequestKind::DfuDetach;
    case 1:
        // A download without data ends the transfer, so it gets its own kind and its own count for
        // faults.
        return setup.wLength == 0 ? RequestKind::DfuClosingDnload : RequestKind::DfuDnload;
    case 2:
        return RequestKind::DfuUpload;
    case 3:
        return RequestKind::DfuGetStatus;
    case 4:
        return RequestKind::DfuClrStatus;
    case 5:
        return RequestKind::DfuGetState;
    case 6:
        return RequestKind::DfuAbort;
    case 0xF2:
        return RequestKind::XmosResetIntoDfu;
    case 0xF3:
        return RequestKind::XmosResetFromDfu;
    default:
        return RequestKind::Unknown;
    }
}

T3DeviceModel::Reply T3DeviceModel::control(unsigned attachment, ControlSetup const& setup,
                                            unsigned char const* out, std::size_t outLength, TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    advance(now);
    if (gone(attachment, now))
        return Reply{Reply::Kind::Gone, {}};

    RequestKind kind = classify(setup);
    // Counted before the fault lookup, so the first request has count 1, as in a fault spec.
    // Faulted requests count too, and the numbers run on across re-enumerations.
    unsigned count = ++m_counts[static_cast<std::size_t>(kind)];

    if (kind == RequestKind::DfuDnload && m_mode == DeviceMode::Dfu) {
        std::optional<Fault> unplug = m_faults.find(Fault::Type::UnplugAtBlock);
        // The value is a block number, compared with wValue. The block is not stored, and
        // m_unplugged makes takeDueActions() drop arrivals until plug() is called.
        if (unplug && unplug->value == setup.wValue) {
            m_unplugged = true;
            m_pending.clear();
            m_pending.push_back({now, {BusAction::Kind::Leave, m_mode}});
            return Reply{Reply::Kind::Gone, {}};
        }
    }

    std::optional<Fault> fault = m_faults.onRequest(kind, count);
    if (fault && fault->type == Fault::Type::Stall) {
        if (kind == RequestKind::DfuGetStatus && m_mode == DeviceMode::Dfu && m_state == dfuMANIFEST_SYNC) {
            // The status request that starts manifestation: the device, busy writing its flash,
            // fails the request but manifests all the same.
            handleControl(kind, setup, out, outLength, now);
        } else if (m_mode == DeviceMode::Dfu) {
            // An injected stall leaves the DFU state machine in error, as a real protocol stall
            // would, so the host has to clear the status first. In application mode the state is
            // untouched.
            m_state = dfuERROR;
            m_status = errSTALLEDPKT;
        }
        return Reply::stall();
    }
    // Returns before handleControl(), so an ignored request is counted but changes no device
    // state.
    if (fault && fault->type == Fault::Type::Ignore)
        return Reply{Reply::Kind::NoReply, {}};

    Reply reply = handleControl(kind, setup, out, outLength, now);
    if (reply.kind != Reply::Kind::Data)
        return reply;
    // The host's wLength caps the reply. The Short fault is applied after this, so a 6-byte status
    // reply asked for in full arrives as 5 bytes.
    if (setup.isIn() && reply.data.size() > setup.wLength)
        reply.data.resize(setup.wLength);
    if (fault && fault->type == Fault::Type::Short && !reply.data.empty())
        reply.data.pop_back();
    // Byte 0 of a status reply is the status and byte 4 the state, hence the minimum of 5. The
    // model's own state is changed along with the reply, so later requests agree with what the
    // host was told.
    if (fault && fault->type == Fault::Type::BadStatus && reply.data.size() >= 5) {
        m_state = dfuERROR;
        m_status = static_cast<std::uint8_t>(fault->value);
        reply.data[0] = m_status;
        reply.data[4] = m_state;
    }
    if (fault && fault->type == Fault::Type::BadState && reply.data.size() >= 5) {
        reply.data[4] = static_cast<std::uint8_t>(fault->value);
        // A state number beyond dfuERROR is shown to the host but not stored, which keeps m_state
        // within the states the handlers know.
        if (fault->value <= dfuERROR)
            m_state = static_cast<std::uint8_t>(fault->value);
    }
    return reply;
}

T3DeviceModel::Reply T3DeviceModel::handleControl(RequestKind kind, ControlSetup const& setup,
                                                  unsigned char const* out, std::size_t outLength,
                                                  TimePoint now)
{
    if (kind == RequestKind::GetDescriptor || kind == RequestKind::StandardOther)
        return standardRequest(kind, setup);
    if (kind == RequestKind::Unknown)
        return Reply::stall();
    // DFU requests must address the DFU interface in wIndex, which is 3 in application mode and 0
    // in DFU mode. Where no such interface is exposed, they stall without touching the state.
    T3DescriptorSet descriptors = descriptorsLocked();
    if (!descriptors.hasDfuInterface || setup.wIndex != descriptors.dfuInterfaceNumber)
        return Reply::stall();
    if (m_mode == DeviceMode::Application)
        return applicationRequest(kind, setup, now);
    return dfuRequest(kind, setup, out, outLength, now);
}

T3DeviceModel::Reply T3DeviceModel::standardRequest(RequestKind kind, ControlSetup const& setup)
{
    Reply reply;
    if (kind == RequestKind::GetDescriptor) {
        T3DescriptorSet descriptors = descriptorsLocked();
        // The high byte is the descriptor type and the low byte the index: 0x0302 asks for string
        // 2.
        unsigned type = setup.wValue >> 8, index = setup.wValue & 0xFF;
        if (type == 1) {
            reply.data = descriptors.device;
        } else if (type == 2 && index == 0) {
            reply.data = descriptors.configuration;
        } else if (type == 0x21 && !descriptors.functional.empty()) {
            reply.data = descriptors.functional;
        } else if (type == 3 && index == 0) {
            // String 0 is the list of languages, here the single entry 0x0409, U.S. English.
            reply.data = {4, 3, 0x09, 0x04};
        } else if (type == 3 && m_settings.rawStringDescriptors.count(static_cast<std::uint8_t>(index))) {
            // Looked up before the built-in strings, so a raw entry replaces the one with the same
            // index. Index 0 is answered above and cannot be replaced.
            reply.data = m_settings.rawStringDescriptors.at(static_cast<std::uint8_t>(index));
        } else if (type == 3 && index == manufacturerString) {
            reply.data = stringDescriptor(m_settings.manufacturer);
        } else if (type == 3 && index == productString) {
            reply.data = stringDescriptor(m_settings.product);
        } else if (type == 3 && index == serialString && descriptors.device[16] != 0) {
            reply.data = stringDescriptor(descriptors.serial);
        } else if (type == 3 && index == dfuInterfaceString && descriptors.hasDfuInterface) {
            reply.data = stringDescriptor(m_settings.dfuInterfaceName);
        } else {
            return Reply::stall();
        }
        return reply;
    }
    switch (setup.bRequest) {
    case 0:
        reply.data = {0, 0};
        return reply; // GET_STATUS
    case 1:
    case 3:
        return reply; // CLEAR_FEATURE, SET_FEATURE
    case 8:
        reply.data = {1};
        return reply; // GET_CONFIGURATION
    case 9:
        return setup.wValue <= 1 ? reply : Reply::stall(); // SET_CONFIGURATION
    case 10:
        reply.data = {0};
        return reply; // GET_INTERFACE
    case 11:
        return setup.wValue == 0 ? reply : Reply::stall(); // SET_INTERFACE
    default:
        return Reply::stall();
    }
}

// Reports m_state as it stands, so callers set the new state first. The timeout is 24 bits, low
// byte first: 1000 ms is sent as E8 03 00.
T3DeviceModel::Reply T3DeviceModel::statusReply(std::uint32_t pollTimeout) const
{
    Reply reply;
    reply.data = {m_status,
                  static_cast<unsigned char>(pollTimeout & 0xFF),
                  static_cast<unsigned char>((pollTimeout >> 8) & 0xFF),
                  static_cast<unsigned char>((pollTimeout >> 16) & 0xFF),
                  m_state,
                  0};
    return reply;
}

// Stalls the request and records why, so that the next status request can report it.
T3DeviceModel::Reply T3DeviceModel::dfuError(std::uint8_t status)
{
    m_state = dfuERROR;
    m_status = status;
    return Reply::stall();
}

T3DeviceModel::Reply T3DeviceModel::applicationRequest(RequestKind kind, ControlSetup const& setup,
                                                       TimePoint now)
{
    DfuFunctional const& functional = m_settings.applicationFunctional;
    switch (kind) {
    case RequestKind::DfuDetach:
        m_state = appDETACH;
        // A device that detaches by itself starts re-enumerating at once. Otherwise it waits for a
        // bus reset for the shorter of the two times: with wValue 1000 and wDetachTimeOut 250,
        // advance() returns it to appIDLE after 250 ms.
        if (functional.has(DfuFunctional::willDetach))
            reenumerate(DeviceMode::Dfu, m_settings.detachReenumerateMs, now, m_settings.leaveDelayMs);
        else
            m_detachDeadline = now + ms(std::min<unsigned>(setup.wValue, functional.wDetachTimeOut));
        return Reply{};
    case RequestKind::XmosResetIntoDfu:
        reenumerate(DeviceMode::Dfu, m_settings.detachReenumerateMs, now, m_settings.leaveDelayMs);
        return Reply{};
    // Already in the application, so the request succeeds and nothing happens.
    case RequestKind::XmosResetFromDfu:
        return Reply{};
    case RequestKind::DfuGetStatus:
        return statusReply(0);
    case RequestKind::DfuGetState:
        return Reply{Reply::Kind::Data, {m_state}};
    default:
        return Reply::stall();
    }
}

void T3DeviceModel::download(ControlSetup const& setup, unsigned char const* out, std::size_t outLength)
{
    // A block arriving in dfuIDLE starts a new image and drops what was received before. In a
    // running download the bytes are appended even when the block number is wrong; only
    // m_contiguous records that.
    if (m_state == dfuIDLE) {
        m_received.clear();
        m_contiguous = setup.wValue == 0;
        m_blocks = 0;
    } else {
        m_contiguous = m_contiguous && setup.wValue == m_nextBlock;
    }
    // The cast wraps 65535 to 0, so block numbers of a long image may start over and still count
    // as contiguous.
    m_nextBlock = static_cast<std::uint16_t>(setup.wValue + 1);
    ++m_blocks;
    m_received.insert(m_received.end(), out, out + std::min<std::size_t>(outLength, setup.wLength));
    m_state = dfuDNLOAD_SYNC;
    // Reloaded for each block; the status requests that follow use the rounds up.
    m_busyLeft = m_settings.busyRounds;
}

T3DeviceModel::Reply T3DeviceModel::dfuRequest(RequestKind kind, ControlSetup const& setup,
                                               unsigned char const* out, std::size_t outLength, TimePoint now)
{
    // Taken with the TransferSize fault applied, so the limit enforced below equals the one shown
    // in the descriptors.
    DfuFunctional const functional = dfuFunctional();
    bool stay = m_faults.has(Fault::Type::StayInDfu);
    switch (kind) {
    case RequestKind::XmosResetFromDfu:
        if (!stay)
            reenumerate(DeviceMode::Application, m_settings.returnReenumerateMs, now,
                        m_settings.leaveDelayMs);
        return Reply{};
    case RequestKind::DfuDetach:
        if (!functional.has(DfuFunctional::willDetach))
            return dfuError(errSTALLEDPKT);
        if (!stay)
            reenumerate(DeviceMode::Application, m_settings.returnReenumerateMs, now,
                        m_settings.leaveDelayMs);
        return Reply{};
    case RequestKind::XmosResetIntoDfu:
        return Reply{};
    case RequestKind::DfuGetState:
        return Reply{Reply::Kind::Data, {m_state}};
    case RequestKind::DfuGetStatus:
        switch (m_state) {
        case dfuDNLOAD_SYNC:
        case dfuDNBUSY:
            // A poll before the announced timeout is only counted for the report; it still uses up
            // a busy round.
            if (m_state == dfuDNBUSY && now < m_busyUntil)
                ++m_earlyPolls;
            // With busyRounds 2, the first two polls answer dfuDNBUSY and the third
            // dfuDNLOAD_IDLE. EndlessBusy keeps this branch taken, which is why the decrement
            // stops at 0.
            if (m_faults.has(Fault::Type::EndlessBusy) || m_busyLeft > 0) {
                m_busyLeft -= m_busyLeft > 0 ? 1 : 0;
                m_state = dfuDNBUSY;
                m_busyUntil = now + ms(m_settings.pollTimeoutMs);
                return statusReply(m_settings.pollTimeoutMs);
            }
            m_state = dfuDNLOAD_IDLE;
            return statusReply(0);
        case dfuMANIFEST_SYNC:
            // This state is met twice in a manifestation-tolerant update: first to start
            // manifestation, then, with the flag set by finishManifestation(), to return to
            // dfuIDLE.
            if (m_manifestComplete) {
                m_manifestComplete = false;
                m_state = dfuIDLE;
                return statusReply(0);
            }
            m_state = dfuMANIFEST;
            // Without this deadline advance() does not finish manifestation, so the device stays
            // in dfuMANIFEST and keeps giving the same answer.
            if (!m_faults.has(Fault::Type::StuckInManifest))
                m_manifestDone = now + ms(m_settings.manifestTimeMs);
            return statusReply(m_settings.manifestTimeMs);
        case dfuMANIFEST:
            return statusReply(m_settings.manifestTimeMs);
        default:
            return statusReply(0);
        }
    case RequestKind::DfuClrStatus:
        // Clearing a status when there is no error is itself a protocol error and puts the device
        // into dfuERROR.
        if (m_state != dfuERROR)
            return dfuError(errSTALLEDPKT);
        m_state = dfuIDLE;
        m_status = 0;
        return Reply{};
    case RequestKind::DfuAbort:
        switch (m_state) {
        case dfuIDLE:
        case dfuDNLOAD_SYNC:
        case dfuDNLOAD_IDLE:
        case dfuMANIFEST_SYNC:
        case dfuUPLOAD_IDLE:
            m_state = dfuIDLE;
            // An abort throws away the partial image; in dfuDNBUSY or dfuMANIFEST it is an error
            // instead.
            m_received.clear();
            return Reply{};
        case dfuERROR:
            return Reply::stall();
        default:
            return dfuError(errSTALLEDPKT);
        }
    case RequestKind::DfuDnload:
        // Accepting blocks in just these two states forces the host to poll the status after each
        // block until dfuDNLOAD_IDLE before it sends the next.
        if (!functional.has(DfuFunctional::canDownload) || setup.wLength > functional.wTransferSize ||
            (m_state != dfuIDLE && m_state != dfuDNLOAD_IDLE))
            return dfuError(errSTALLEDPKT);
        download(setup, out, outLength);
        return Reply{};
    case RequestKind::DfuClosingDnload:
        // Ending a transfer before any block was taken, for example straight from dfuIDLE, reports
        // errNOTDONE.
        if (m_state != dfuDNLOAD_IDLE)
            return dfuError(errNOTDONE);
        // Nothing is installed yet: manifestation starts with the next status request.
        m_state = dfuMANIFEST_SYNC;
        m_manifestComplete = false;
        return Reply{};
    case RequestKind::DfuUpload: {
        if (!functional.has(DfuFunctional::canUpload) || (m_state != dfuIDLE && m_state != dfuUPLOAD_IDLE))
            return dfuError(errSTALLEDPKT);
        if (m_state == dfuIDLE)
            m_uploadOffset = 0;
        // A short block marks the end and returns to dfuIDLE. An image of 100 bytes read with
        // wLength 64 gives 64 and 36; one of 128 bytes gives 64, 64 and an empty reply.
        std::size_t n = std::min<std::size_t>(setup.wLength, m_installed.size() - m_uploadOffset);
        Reply reply;
        reply.data.assign(m_installed.begin() + static_cast<std::ptrdiff_t>(m_uploadOffset),
                          m_installed.begin() + static_cast<std::ptrdiff_t>(m_uploadOffset + n));
        m_uploadOffset += n;
        m_state = n < setup.wLength ? dfuIDLE : dfuUPLOAD_IDLE;
        return reply;
    }
    default:
        return dfuError(errSTALLEDPKT);
    }
}

// Runs from advance() when the manifest time is over. The received bytes become the installed
// image whether or not they match, so an upload returns them, but only an exact, contiguous copy
// of the expected image is committed and raises the revision.
void T3DeviceModel::finishManifestation(TimePoint now)
{
    ++m_manifestations;
    m_lastDownloadBytes = m_received.size();
    m_lastDownloadBlocks = m_blocks;
    m_lastDownloadContiguous = m_contiguous;
    m_lastDownloadSha = sha256Hex(m_received.data(), m_received.size());
    m_lastDownloadMatched = m_contiguous && m_received == m_settings.expectedImage;
    m_installed = m_received;
    if (m_lastDownloadMatched && !m_faults.has(Fault::Type::OldRevision)) {
        m_committed = true;
        m_committedSha = m_lastDownloadSha;
        // The descriptors keep showing m_shownRevision until the next arrival copies this value.
        m_revision = m_settings.revisionAfter;
    }
    // A tolerant device waits for another status request to reach dfuIDLE; any other arms a timer
    // to reset itself into the application.
    if (m_settings.dfuFunctional.has(DfuFunctional::manifestationTolerant)) {
        m_state = dfuMANIFEST_SYNC;
        m_manifestComplete = true;
    } else {
        m_state = dfuMANIFEST_WAIT_RESET;
        m_selfReset = now + ms(m_settings.selfResetAfterManifestMs);
    }
}

// Returns 0 or an errno value. The injected Stall and Ignore faults become EPIPE and ETIMEDOUT.
int T3DeviceModel::setInterface(unsigned attachment, unsigned interfaceNumber, unsigned alternate,
                                TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    advance(now);
    if (gone(attachment, now))
        return ENODEV;
    unsigned count = ++m_counts[static_cast<std::size_t>(RequestKind::SetInterface)];
    std::optional<Fault> fault = m_faults.onRequest(RequestKind::SetInterface, count);
    if (fault && fault->type == Fault::Type::Stall)
        return EPIPE;
    if (fault && fault->type == Fault::Type::Ignore)
        return ETIMEDOUT;
    // Byte 4 of the configuration descriptor is the interface count; alternate 0 is the one
    // setting offered.
    unsigned interfaces = descriptorsLocked().configuration[4];
    return interfaceNumber < interfaces && alternate == 0 ? 0 : EINVAL;
}

int T3DeviceModel::busReset(unsigned attachment, TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    advance(now);
    if (gone(attachment, now))
        return ENODEV;
    unsigned count = ++m_counts[static_cast<std::size_t>(RequestKind::BusReset)];
    // A faulted reset fails (stall) or passes without the device taking notice (ignore).
    if (std::optional<Fault> fault = m_faults.onRequest(RequestKind::BusReset, count))
        return fault->type == Fault::Type::Stall ? EPIPE : 0;
    if (m_mode == DeviceMode::Application) {
        // A reset matters in the application only inside the detach window. advance() has already
        // closed an expired window, so a late reset leaves the device in the application.
        if (m_state != appDETACH)
            return 0;
        m_detachDeadline.reset();
        reenumerate(DeviceMode::Dfu, m_settings.detachReenumerateMs, now, 0);
        // The Leave is queued without delay, so the caller's attachment is already gone.
        return ENODEV;
    }
    if (m_state == dfuMANIFEST && m_faults.has(Fault::Type::StuckInManifest))
        return 0;
    // The boot loader stays attached and just has its error state cleared, so the host keeps the
    // same attachment.
    if (m_faults.has(Fault::Type::StayInDfu)) {
        m_state = dfuIDLE;
        m_status = 0;
        return 0;
    }
    // The boot loader takes the reset with its own descriptors, then starts the application,
    // which drops off the bus and arrives in application mode.
    reenumerate(DeviceMode::Application, m_settings.returnReenumerateMs, now, m_settings.leaveDelayMs);
    // Unlike the detach case, success is reported, since the device leaves only after
    // leaveDelayMs.
    return 0;
}

DfuFunctional T3DeviceModel::dfuFunctional() const
{
    DfuFunctional functional = m_settings.dfuFunctional;
    if (std::optional<Fault> size = m_faults.find(Fault::Type::TransferSize))
        functional.wTransferSize = static_cast<std::uint16_t>(size->value);
    return functional;
}

// A SlowReenumeration fault replaces the configured time; it is not added to it.
unsigned T3DeviceModel::offBusMs(unsigned configured) const
{
    std::optional<Fault> slow = m_faults.find(Fault::Type::SlowReenumeration);
    return slow ? static_cast<unsigned>(slow->value) : configured;
}

// With leaveMs 50 and offBus 500 the device leaves at now + 50 ms and arrives at now + 550 ms.
// m_mode stays as it is until the arrival is applied.
void T3DeviceModel::reenumerate(DeviceMode mode, unsigned offBus, TimePoint now, unsigned leaveMs)
{
    offBus = offBusMs(offBus);
    // The latest decision wins: a second DETACH or reset while one is under way does not make
    // the device re-enumerate twice.
    m_pending.clear();
    m_detachDeadline.reset();
    // Dropping this deadline means a bus reset during dfuMANIFEST interrupts the update:
    // finishManifestation() is not run and the old image stays installed.
    m_manifestDone.reset();
    m_selfReset.reset();
    m_pending.push_back({now + ms(leaveMs), {BusAction::Kind::Leave, m_mode}});
    m_pending.push_back({now + ms(leaveMs + offBus), {BusAction::Kind::Arrive, mode}});
}

// The order matters: finishManifestation() may arm m_selfReset, and with a delay of 0 the check
// after it fires in the same call. New deadlines count from now, not from the one that expired.
void T3DeviceModel::advance(TimePoint now)
{
    if (m_detachDeadline && now >= *m_detachDeadline) {
        m_detachDeadline.reset();
        if (m_state == appDETACH)
            m_state = appIDLE;
    }
    if (m_manifestDone && now >= *m_manifestDone) {
        m_manifestDone.reset();
        finishManifestation(now);
    }
    if (m_selfReset && now >= *m_selfReset) {
        m_selfReset.reset();
        reenumerate(DeviceMode::Application, m_settings.returnReenumerateMs, now, 0);
    }
}

// Earliest moment at which something is to happen, so that a caller can sleep until then; empty
// when nothing is scheduled. Timers are only read here, not fired.
std::optional<T3DeviceModel::TimePoint> T3DeviceModel::nextDeadline()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<TimePoint> next;
    auto consider = [&](std::optional<TimePoint> const& t) {
        if (t && (!next || *t < *next))
            next = t;
    };
    for (Pending const& p : m_pending)
        consider(p.due);
    consider(m_detachDeadline);
    consider(m_manifestDone);
    consider(m_selfReset);
    return next;
}

std::vector<T3DeviceModel::BusAction> T3DeviceModel::takeDueActions(TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    advance(now);
    // Must be stable: plug() queues a Leave and an Arrive for the same instant, and the Leave has
    // to be applied first.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](Pending const& a, Pending const& b) { return a.due < b.due; });
    std::vector<BusAction> actions;
    while (!m_pending.empty() && m_pending.front().due <= now) {
        BusAction action = m_pending.front().action;
        m_pending.pop_front();
        if (action.kind == BusAction::Kind::Leave) {
            // A Leave for a device already off the bus is dropped and not reported, as after
            // plug() on an absent device.
            if (!m_present)
                continue;
            m_present = false;
        } else {
            // Arrivals are dropped while unplugged, and a device already present cannot arrive
            // twice.
            if (m_unplugged || m_present)
                continue;
            m_present = true;
            // The new number makes requests that still carry the old one fail in gone().
            ++m_attachment;
            ++m_enumerations;
            m_mode = action.mode;
            // The revision is sampled on arrival, so a committed update becomes visible to the
            // host here.
            m_shownRevision = m_revision;
            m_state = m_mode == DeviceMode::Application ? appIDLE : dfuIDLE;
            m_status = 0;
            m_received.clear();
            m_manifestComplete = false;
        }
        actions.push_back(action);
    }
    return actions;
}

// True also for actions that are not due yet; the timers are not included.
bool T3DeviceModel::busActionsPending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pending.empty();
}

unsigned T3DeviceModel::attachment()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attachment;
}

T3DescriptorSet T3DeviceModel::descriptorsLocked() const
{
    T3DescriptorChoices choices;
    choices.mode = m_mode;
    choices.revision = m_shownRevision;
    if (!m_settings.serial.empty())
        choices.serial = m_settings.serial;
    // The first arrival makes the count 1, so the serial faults take effect from the second one.
    // If both are planned, the missing serial wins.
    if (m_enumerations > 1) {
        if (std::optional<Fault> other = m_faults.find(Fault::Type::SerialAfterReenumeration))
            choices.serial = other->text;
        if (m_faults.has(Fault::Type::NoSerialAfterReenumeration))
            choices.serial.reset();
    }
    choices.withoutDfuInterface = m_mode == DeviceMode::Dfu && m_faults.has(Fault::Type::NoDfuInterface);
    // Passed on in both modes; buildT3Descriptors applies it in DFU mode only.
    if (std::optional<Fault> size = m_faults.find(Fault::Type::TransferSize))
        choices.dfuTransferSize = static_cast<std::uint16_t>(size->value);
    return buildT3Descriptors(m_settings, choices);
}

T3DescriptorSet T3DeviceModel::currentDescriptors()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return descriptorsLocked();
}

// Cancels the timers as well, so that a self-reset cannot queue an arrival after the device was
// pulled.
void T3DeviceModel::unplug(TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unplugged = true;
    m_pending.clear();
    m_detachDeadline.reset();
    m_manifestDone.reset();
    m_selfReset.reset();
    m_pending.push_back({now, {BusAction::Kind::Leave, m_mode}});
}

void T3DeviceModel::plug(DeviceMode mode, TimePoint now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unplugged = false;
    m_pending.clear();
    // A device still on the bus leaves first and so comes back with a new attachment number; for
    // an absent one this entry is skipped.
    m_pending.push_back({now, {BusAction::Kind::Leave, m_mode}});
    m_pending.push_back({now, {BusAction::Kind::Arrive, mode}});
}

// Does not call advance(), so a timer that has expired but not fired is not reflected. The
// revision is the stored one and may be newer than what the descriptors show.
T3DeviceReport T3DeviceModel::report()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    T3DeviceReport report;
    report.serial = m_settings.serial;
    // Being unplugged takes precedence, even while the queued Leave has not been applied;
    // "off-bus" is the gap during a re-enumeration or before the first arrival.
    report.finalMode =
        m_unplugged || !m_present ? (m_unplugged ? "unplugged" : "off-bus") : deviceModeName(m_mode);
    report.revision = m_revision;
    report.dfuState = m_state;
    report.imageCommitted = m_committed;
    report.committedSha256 = m_committedSha;
    report.lastDownloadBytes = m_lastDownloadBytes;
    report.lastDownloadBlocks = m_lastDownloadBlocks;
    report.lastDownloadContiguous = m_lastDownloadContiguous;
    report.lastDownloadMatched = m_lastDownloadMatched;
    report.lastDownloadSha256 = m_lastDownloadSha;
    report.manifestations = m_manifestations;
    report.earlyStatusPolls = m_earlyPolls;
    report.enumerations = m_enumerations;
    report.requests = m_counts;
    return report;
}

} // namespace Testing
} // namespace ZQ
