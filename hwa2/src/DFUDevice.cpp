/*
 * Runs a firmware update through control requests to a device's DFU interface. Connecting parses
 * the configuration descriptor into m_dfu, which then decides the interface addressed, the block
 * size, the way modes are switched and how the end of the update is awaited. For a device still in
 * its application, the order is sendDFUDetach, reconnectInDFUMode, writeImage; the second only
 * searches and sends no switch request itself. Searches for a re-enumerated device reconnect this
 * same object from a factory callback, so m_dfu can change in the middle of a call.
 */
#include "zq/hwa2/DFUDevice.h"

#include "zq/hwa2/Logging.h"
#include "zq/hwa2/USBDeviceDB.h"
#include "zq/hwa2/USBDeviceFactory.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ZQ::HWA2 {

namespace {

constexpr char const* kCategory = "DFUDevice";

constexpr uint8_t kRequestTypeClassOut = 0x21;
constexpr uint8_t kRequestTypeClassIn = 0xA1;
constexpr uint8_t kDescriptorInterface = 4;
constexpr uint8_t kDescriptorDFUFunctional = 0x21;
constexpr unsigned kInterfaceDescriptorSize = 9;
constexpr unsigned kFunctionalDescriptorMinSize = 7;
constexpr Clock::Duration kPollTimeoutCap = std::chrono::milliseconds(1000);

// A failed request: a level-1 line for the allowed category only.
void traceFailure(char const* format, USBDevice::Status status)
{
    // The format must consume the category, the status as a hexadecimal number and its text, in
    // that order.
    ZQ_HWA2_TRACE(Logging::Level1, kCategory, format, unsigned(status), USBDevice::statusAsString(status));
}

uint16_t readLittleEndian16(uint8_t const* bytes)
{
    // Built byte by byte, so neither alignment nor host byte order matters: 0x00 0x10 gives 4096.
    return uint16_t(bytes[0] | bytes[1] << 8);
}

bool isDFUInterface(USB::DescriptorHeader const* descriptor)
{
    auto const* bytes = reinterpret_cast<uint8_t const*>(descriptor);
    // The length test comes first so that bytes 5 to 7 belong to the descriptor; the caller has to
    // make sure that the descriptor lies inside the buffer. Class 0xFE with subclass 1 means DFU.
    // Protocol 0 passes as well, and findDFUInterface then settles the mode.
    return descriptor->bLength >= kInterfaceDescriptorSize &&
           descriptor->bDescriptorType == kDescriptorInterface && bytes[5] == 0xFE && bytes[6] == 1 &&
           bytes[7] <= 2;
}

bool isFunctionalDescriptor(USB::DescriptorHeader const* descriptor)
{
    // Seven bytes are enough for the fields read later: attributes at 2, detach timeout at 3 and
    // transfer size at 5.
    return descriptor->bLength >= kFunctionalDescriptorMinSize &&
           descriptor->bDescriptorType == kDescriptorDFUFunctional;
}

} // namespace

void DFUDevice::findDFUInterface(USB::DescriptorHeader const* first, unsigned int totalLength, tDFUInfo& info)
{
    unsigned int remaining = totalLength;
    // getNext bounds every descriptor after the first; the first is bounded here.
    USB::DescriptorHeader const* descriptor = (first && totalLength >= 2) ? first : nullptr;
    while (descriptor) {
        // The bound is tested before isDFUInterface looks past the header: with 5 bytes left and a
        // bLength of 9, bytes 5 to 7 would lie outside the buffer.
        if (descriptor->bLength > remaining || !isDFUInterface(descriptor)) {
            descriptor = USB::Descriptor::getNext(descriptor, remaining);
            continue;
        }
        USB::DescriptorHeader const* interface = descriptor;
        // remaining is passed by reference and must go through every getNext call, so that it
        // keeps counting from the descriptor just returned.
        USB::DescriptorHeader const* functional = USB::Descriptor::getNext(interface, remaining);
        if (functional && isFunctionalDescriptor(functional)) {
            auto const* interfaceBytes = reinterpret_cast<uint8_t const*>(interface);
            auto const* functionalBytes = reinterpret_cast<uint8_t const*>(functional);
            info.interfaceNumber = interfaceBytes[2];
            uint8_t const protocol = interfaceBytes[7];
            // Protocol 0 names no mode, so the interface number decides: interface 3 counts as
            // application mode, interface 0 as DFU mode.
            if (protocol == 1)
                info.mode = eModeApplication;
            else if (protocol == 2)
                info.mode = eModeDFU;
            else
                info.mode = info.interfaceNumber != 0 ? eModeApplication : eModeDFU;
            info.bmAttributes = functionalBytes[2];
            info.wDetachTimeOut = readLittleEndian16(functionalBytes + 3);
            info.wTransferSize = readLittleEndian16(functionalBytes + 5);
            return;
        }
        // Whatever followed the interface is not looked at as an interface itself.
        descriptor = functional ? USB::Descriptor::getNext(functional, remaining) : nullptr;
    }
    // An interface with no functional descriptor directly behind it does not count, so a walk that
    // met only such interfaces also ends here.
    info.mode = eModeNone;
    info.bmAttributes = 0;
    info.wDetachTimeOut = 0;
    info.wTransferSize = 0;
}

bool DFUDevice::connect(USBDeviceOSHandle const& handle)
{
    // The base connect runs postConnect, which fills m_dfu before the mode is tested here. False
    // can therefore also mean that the connection is open but the device has no DFU interface.
    return USBDevice::connect(handle) && m_dfu.mode != eModeNone;
}

void DFUDevice::postConnect()
{
    USBDevice::postConnect();
    queryDFUInfo();
}

// True means only that a configuration descriptor was there to search; whether it held a DFU
// interface shows in m_dfu.mode.
bool DFUDevice::queryDFUInfo()
{
    unsigned int totalLength = 0;
    USB::DescriptorHeader const* first = getConfigurationDescriptor(totalLength);
    if (!first) {
        // Fields of an earlier connection must not describe this one.
        findDFUInterface(nullptr, 0, m_dfu);
        return false;
    }
    findDFUInterface(first, totalLength, m_dfu);
    return true;
}

USBDevice::Status DFUDevice::sendRequest(uint8_t requestType, uint8_t request, uint16_t value,
                                         uint16_t length, void* data, uint32_t& transferred)
{
    Request transfer{};
    transfer.bmRequestType = requestType;
    transfer.bRequest = request;
    transfer.wValue = value;
    // DFU requests are addressed to an interface, so m_dfu must describe the current connection
    // before anything is sent.
    transfer.wIndex = m_dfu.interfaceNumber;
    transfer.wLength = length;
    transfer.pData = data;
    transfer.wLenDone = 0;
    Status const status = controlTransfer(transfer);
    transferred = transfer.wLenDone;
    return status;
}

USBDevice::Status DFUDevice::sendOutRequest(uint8_t request, uint16_t value)
{
    uint32_t transferred = 0;
    return sendRequest(kRequestTypeClassOut, request, value, 0, nullptr, transferred);
}

bool DFUDevice::readStatus(DFU::GetStatus& status, Status& result)
{
    uint32_t transferred = 0;
    result = sendRequest(kRequestTypeClassIn, DFU::eRequestGetStatus, 0, sizeof(DFU::GetStatus), &status,
                         transferred);
    // A short reply is a failure too, and then result is still 0. The reply goes straight into
    // status, so its fields mean something only after true.
    return result == 0 && transferred == sizeof(DFU::GetStatus);
}

bool DFUDevice::readState(uint8_t& state, Status& result)
{
    uint8_t reply = 0;
    uint32_t transferred = 0;
    result = sendRequest(kRequestTypeClassIn, DFU::eRequestGetState, 0, 1, &reply, transferred);
    if (result != 0 || transferred != 1)
        return false;
    // state changes only on a complete reply; waitForManifestation relies on this to keep its
    // starting value when the first read fails.
    state = reply;
    return true;
}

bool DFUDevice::sendMode(uint8_t xmosRequest, char const* xmosFailure)
{
    // With the will-detach bit set, both directions send DFU_DETACH and xmosRequest is ignored.
    // Attributes 0x0B contain bit 3 and take that path; 0x07 do not and use the XMOS request.
    bool const detach = willDetach();
    Status const status =
        detach ? sendOutRequest(DFU::eRequestDetach, m_dfu.wDetachTimeOut) : sendOutRequest(xmosRequest, 0);
    if (status == 0)
        return true;
    traceFailure(detach ? "%s: DFU_DETACH failed with status 0x%x (%s)\n" : xmosFailure, status);
    return false;
}

bool DFUDevice::sendDFUDetach()
{
    // Success means that the request went through, not that the device has changed mode; this
    // connection still describes the old mode until a reconnect.
    return sendMode(DFU::eRequestXmosResetIntoDFU,
                    "%s: XMOS_DFU_RESETINTODFU failed with status 0x%x (%s)\n");
}

bool DFUDevice::returnToAPPMode()
{
    // A device already in application mode needs no request, so calling this twice does no harm.
    if (isConnected() && m_dfu.mode == eModeApplication)
        return true;
    return sendMode(DFU::eRequestXmosResetFromDFU,
                    "%s: XMOS_DFU_RESETFROMDFU failed with status 0x%x (%s)\n");
}

bool DFUDevice::sendDFUAbort()
{
    Status const status = sendOutRequest(DFU::eRequestAbort, 0);
    if (status == 0)
        return true;
    traceFailure("%s: DFU_ABORT failed with status 0x%x (%s)\n", status);
    return false;
}

void reconnect(USBDeviceOSHandle const& handle, USBDeviceFilter const& filter, USBDevice* device,
               std::string const& serial)
{
    // The factory reports every matching device, so this test makes the first accepted one win.
    if (device->isConnected())
        return;
    // Without a serial number the devices cannot be told apart, and the first one reported is
    // taken.
    if (serial.empty()) {
        device->connect(handle);
        return;
    }
    USBDeviceInfo found;
    // The strings are requested because the serial number is one of them. The call goes to the
    // base connect, yet the virtual postConnect still refreshes the DFU information.
    if (filter.getDeviceInfoForOSHandle(handle, found, true) && found.serialNumber == serial)
        device->connect(handle);
}

bool DFUDevice::reconnectInDFUMode()
{
    // A DFU-mode connection without a transfer size cannot download; look for the device again.
    if (isConnected() && m_dfu.mode == eModeDFU && m_dfu.wTransferSize != 0)
        return true;
    // A disconnect keeps this information, so the search also works when the connection is already
    // gone.
    USBDeviceInfo const identity = getDeviceInfo();
    USBDeviceFilter const* filter =
        USBDeviceDB::getDeviceFilter(identity.vendorId, identity.productId, eUSBDeviceTypeDFU);
    if (!filter)
        filter = &USBDeviceDB::ZQUSBDevices;
    if (isConnected()) {
        disconnect();
        // The delay is spent only when this call dropped a connection; otherwise the search starts
        // at once.
        Clock::current().sleepFor(kReenumerationDelay);
    }
    // The database filters are shared and constant, so a copy gets the DFU-mode product id: 0x0310
    // becomes 0x0312, and 0x0312 stays as it is.
    USBDeviceFilter search = *filter;
    search.m_productId = uint16_t((identity.productId & 0xFFF0) | 2);

    USBDeviceFactory factory;
    USBDevice* self = this;
    factory.setCallbacks([self, serial = identity.serialNumber](
                             USBDeviceOSHandle const& handle,
                             USBDeviceFilter const& found) { reconnect(handle, found, self, serial); },
                         {});
    // Without watching, all present devices are reported before this returns, so isConnected below
    // already gives the outcome. It does not prove DFU mode; writeImage tests that itself.
    factory.initWithDeviceFilter(search, false);
    factory.deInit();
    return isConnected();
}

// Sends one block, then polls until the device is ready for the next. The return value is what
// tells failure: after a failed request or an unexpected state, status.bStatus can still read OK.
bool DFUDevice::writeDFUData(DFUClient::Payload const& block, DFU::GetStatus& status)
{
    uint32_t transferred = 0;
    Status result = sendRequest(kRequestTypeClassOut, DFU::eRequestDnload, block.blockNumber, block.length,
                                const_cast<unsigned char*>(block.data), transferred);
    if (result != 0) {
        traceFailure("%s: DFU_DNLOAD failed with status 0x%x (%s)\n", result);
        return false;
    }
    Clock& clock = Clock::current();
    // The limit is for this block alone and is tested after a status reply, so the device is asked
    // at least once.
    Clock::TimePoint const giveUp = clock.now() + kBusyLimit;
    for (;;) {
        if (!readStatus(status, result)) {
            traceFailure("%s: DFU_GETSTATUS failed with status 0x%x (%s)\n", result);
            return false;
        }
        if (status.bStatus != DFU::eStatusOK)
            return false;
        if (status.bState == DFU::eStateDnloadIdle)
            return true;
        if (status.bState != DFU::eStateDnBusy)
            return false;
        if (clock.now() >= giveUp) {
            status.bStatus = DFU::eStatusErrUnknown;
            return false;
        }
        // The device's 24-bit timeout could ask for more than four hours. Capping each sleep at
        // one second keeps the busy limit effective: 5000 ms becomes 1000 ms, while 0 polls again
        // at once.
        Clock::Duration const wait = std::min(Clock::Duration(status.pollTimeout()), kPollTimeoutCap);
        if (wait.count() != 0)
            clock.sleepFor(wait);
    }
}

bool DFUDevice::writeImage(unsigned char const* data, unsigned int size, DFU::GetStatus& status)
{
    status = DFU::GetStatus();
    if (!data || size == 0) {
        status.bStatus = DFU::eStatusErrTarget;
        return false;
    }
    if (m_dfu.mode != eModeDFU) {
        status.bStatus = DFU::eStatusErrWrite;
        return false;
    }
    unsigned int const transferSize = m_dfu.wTransferSize;
    // Zero would become a divisor below, and the upper bound keeps each block inside the payload
    // buffer; 8191 is the largest size accepted.
    if (transferSize == 0 || transferSize >= DFUClient::Payload::kCapacity) {
        status.bStatus = DFU::eStatusErrUnknown;
        ZQ_HWA2_TRACE(Logging::Level2, kCategory, "%s: Unsupported wTransferSize (%d)\n", int(transferSize));
        return false;
    }
    // DFU lets the host send blocks shorter than wTransferSize: a device that takes more than the
    // USB stack carries in one control transfer gets blocks of what the stack carries.
    unsigned int const blockSize = std::min(transferSize, maxControlTransferData());

    DFUClient::Payload block;
    // For 10000 bytes in blocks of 4096, this gives two full blocks and a rest of 1808 bytes, sent
    // as block 2.
    unsigned int const fullBlocks = size / blockSize;
    auto sendBlock = [&](unsigned int number, unsigned int length) {
        block.blockNumber = uint16_t(number);
        block.length = uint16_t(length);
        // The offset uses the full number while the request carries its low 16 bits: block 65536
        // goes out as number 0 but still reads its own part of the image.
        std::memcpy(block.data, data + std::size_t(number) * blockSize, length);
        return writeDFUData(block, status);
    };
    for (unsigned int k = 0; k < fullBlocks; ++k)
        if (!sendBlock(k, blockSize))
            return false;
    unsigned int const rest = size - fullBlocks * blockSize;
    if (rest != 0 && !sendBlock(fullBlocks, rest))
        return false;

    uint32_t transferred = 0;
    // A download request without data tells the device that the image is complete. It bypasses
    // writeDFUData, which would take the manifestation states that follow for failures.
    Status const result =
        sendRequest(kRequestTypeClassOut, DFU::eRequestDnload, uint16_t(fullBlocks), 0, nullptr, transferred);
    if (result != 0) {
        traceFailure("%s: DFU_DNLOAD failed with status 0x%x (%s)\n", result);
        status.bStatus = DFU::eStatusErrUnknown;
        return false;
    }
    return waitForManifestation(status);
}

// Steps through the device's states until one settles the result. state is fed from three places:
// GETSTATE replies, the factory callback and the assignment after a manifest-sync status.
bool DFUDevice::waitForManifestation(DFU::GetStatus& status)
{
    // If the first read fails, this value remains and the default case below reports the failure.
    uint8_t state = DFU::eStateError;
    Status result = 0;
    if (!readState(state, result))
        traceFailure("%s: DFU_GETSTATE failed with status 0x%x (%s)\n", result);

    // A device that resets itself after manifestation comes back under its application-mode id.
    uint16_t const applicationProductId = uint16_t(getDeviceInfo().productId & 0xFFF0);
    // A copy, since the connect in the callback replaces the stored device information.
    std::string const serial = getDeviceInfo().serialNumber;
    // Declared after state and serial, which its callback holds by reference, so it is destroyed
    // before them.
    USBDeviceFactory factory;
    factory.setCallbacks(
        [this, &state, applicationProductId, &serial](USBDeviceOSHandle const& handle,
                                                      USBDeviceFilter const&) {
            USBDeviceInfo found;
            if (USBDevice::getDeviceInfoForOSHandle(handle, found, true) &&
                found.productId == applicationProductId && found.serialNumber == serial) {
                // The old connection belongs to the device as it was before its reset and has to
                // go before the new handle is connected.
                disconnect();
                USBDevice::connect(handle);
                // Being back under the application id with the same serial number counts as
                // completion: the next turn of the loop returns success.
                state = DFU::eStateManifestWaitReset;
            }
        },
        {});

    bool const tolerant = isManifestationTolerant();
    // Seconds per turn: a tolerant device still answers and is polled every second, while one that
    // resets is searched for on the bus every ten.
    unsigned int const step = tolerant ? 1 : 10;
    unsigned int elapsed = 0;
    Clock& clock = Clock::current();
    for (;;) {
        switch (state) {
        case DFU::eStateAppIdle:
        case DFU::eStateManifestWaitReset:
            status.bState = state;
            status.bStatus = DFU::eStatusOK;
            return true;
        case DFU::eStateDfuIdle:
            if (readStatus(status, result))
                return status.bStatus == DFU::eStatusOK;
            traceFailure("%s: DFU_GETSTATUS failed with status 0x%x (%s)\n", result);
            return false;
        case DFU::eStateManifestSync:
            if (!readStatus(status, result))
                traceFailure("%s: DFU_GETSTATUS failed with status 0x%x (%s)\n", result);
            if (status.bStatus != DFU::eStatusOK)
                return false;
            // In DFU 1.1 it is the status request that moves the device from manifest-sync on to
            // manifest, so the request above is part of the sequence and not just a query.
            state = DFU::eStateManifest;
            break;
        case DFU::eStateManifest:
            clock.sleepFor(std::chrono::seconds(step));
            if (tolerant) {
                if (!readState(state, result)) {
                    traceFailure("%s: DFU_GETSTATE failed with status 0x%x (%s)\n", result);
                    status.bStatus = DFU::eStatusErrUnknown;
                    return false;
                }
            } else {
                if (elapsed > m_dfu.wDetachTimeOut) {
                    status.bStatus = DFU::eStatusErrUnknown;
                    return false;
                }
                if (USBDeviceFilter const* filter =
                        USBDeviceDB::getDeviceFilter(applicationProductId, eUSBDeviceTypeDFU)) {
                    // The callback runs inside this call. If no device matches, state stays at
                    // manifest and the loop waits another step.
                    factory.initWithDeviceFilter(*filter, false);
                    factory.deInit();
                }
            }
            // The limit of 60 is reached after six steps of ten seconds or sixty of one. A final
            // state found on the last step still counts, as the test below covers only the two
            // manifest states.
            elapsed += step;
            // Whatever the device says, a manifestation that outlasts the limit has failed.
            if ((state == DFU::eStateManifest || state == DFU::eStateManifestSync) &&
                elapsed >= kManifestationLimitSeconds) {
                status.bStatus = DFU::eStatusErrUnknown;
                return false;
            }
            break;
        // Error, download and detach states cannot lead to a finished manifestation, so they end
        // the wait at once.
        default:
            status.bStatus = DFU::eStatusErrUnknown;
            return false;
        }
    }
}

} // namespace ZQ::HWA2
