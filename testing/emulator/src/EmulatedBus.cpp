/*
 * Puts emulated T3 devices on a umockdev USB bus, where a host program finds them in sysfs and
 * talks to them through usbfs ioctls. Ioctls arrive on umockdev's thread and go to the
 * T3DeviceModel behind the opened node; those that can change its state then wake the scheduler.
 * The scheduler thread collects due actions from the models and turns them into leave() or
 * arrive(), which edit the testbed and send uevents. m_mutex guards the devices, nodesMutex the
 * nodes and URBs, m_wakeMutex the wake flag. Where both are held, m_mutex is taken before
 * nodesMutex.
 */
#include "zq/testing/EmulatedBus.h"

#include <umockdev.h>

#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <stdexcept>

namespace ZQ {
namespace Testing {

namespace {

using Clock = T3DeviceModel::Clock;

// Text attribute of a umockdev record: backslashes and newlines escaped.
std::string attribute(std::string const& value)
{
    // A record is line based, so a raw newline in a value would end the attribute early. The value
    // a\b becomes a\\b, and the result ends in an escaped newline because sysfs text files end in
    // one.
    std::string text;
    for (char c : value) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text + "\\n";
}

// The sysfs attributes and udev properties of a USB device as the kernel gives them.
std::string usbDeviceRecord(std::string const& path, char const* devnode, int devnum,
                            T3DescriptorSet const& descriptors)
{
    char ids[160];
    // PRODUCT is written as the kernel writes it, in hex without leading zeros, while the sysfs
    // attributes are padded to four digits: revision 0x0144 gives 144 in the first and 0144 in the
    // second.
    std::snprintf(ids, sizeof(ids),
                  "E: PRODUCT=%x/%x/%x\nA: idVendor=%04x\\n\nA: idProduct=%04x\\n\nA: bcdDevice=%04x\\n\n",
                  descriptors.vendorId(), descriptors.productId(), descriptors.revision(),
                  descriptors.vendorId(), descriptors.productId(), descriptors.revision());
    // The offsets into devnode rely on the fixed form takeDevnum prints. For /dev/bus/usb/001/005,
    // skipping 5 characters leaves bus/usb/001/005 and skipping 17 leaves 005.
    std::string record = "P: " + path + "\nN: " + std::string(devnode + 5) +
                         "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: TYPE=0/0/0\n"
                         "E: BUSNUM=001\nE: DEVNUM=" +
                         std::string(devnode + 17) + "\nE: DEVNAME=" + devnode + "\n" + ids +
                         "A: busnum=1\\n\nA: devnum=" + std::to_string(devnum) +
                         "\\n\nA: bConfigurationValue=1\\n\nA: bNumConfigurations=1\\n\nA: speed=480\\n\n"
                         "A: manufacturer=" +
                         attribute(descriptors.manufacturer) +
                         "\nA: product=" + attribute(descriptors.product) + "\n";
    // Byte 16 of a USB device descriptor is iSerialNumber. When it is 0 the device claims no
    // serial string, and the kernel would show no serial attribute either, even if the settings
    // hold a text.
    if (!descriptors.serial.empty() && descriptors.device[16] != 0)
        record += "A: serial=" + attribute(descriptors.serial) + "\n";
    return record;
}

// The outcome of a submitted URB, kept until reapUrb writes it into the client's structure.
// Copying this struct adds no reference, so moving an entry between queues hands over the single
// one held; whoever takes the entry out for good must unref it.
struct PendingUrb {
    UMockdevIoctlData* urb = nullptr; // one reference held
    int status = 0;
    int actualLength = 0;
};

// The URBs of one open file. Entries in completed are handed out oldest first; a discarded URB
// moves from flying to the end of completed.
struct ClientUrbs {
    std::deque<PendingUrb> completed;
    std::vector<PendingUrb> flying; // never answered unless discarded
};

} // namespace

// The umockdev side of the bus: testbed, ioctl handler, and the maps that lead from a device node
// to its model and from a client to its URBs.
struct EmulatedBus::Impl {
    struct Node {
        std::shared_ptr<T3DeviceModel> model;
        // The model's attachment number at the time the node was made. Passing it back to the
        // model tells a handle from an earlier enumeration apart from one opened on the current
        // one.
        unsigned attachment = 0;
    };

    UMockdevTestbed* testbed = nullptr;
    UMockdevIoctlBase* handler = nullptr;
    // Advances with each address tried instead of going back to the lowest free one, so a device
    // that re-enumerates normally turns up under a new address.
    int nextDevnum = 1;

    std::mutex nodesMutex; // nodes and urbs; taken on umockdev's thread
    std::map<std::string, Node> nodes;
    std::map<UMockdevIoctlClient*, ClientUrbs> urbs;
    // Lets the ioctl handlers wake the scheduler. Set before the signals are connected, since
    // handleIoctl uses it unchecked.
    EmulatedBus* bus = nullptr;

    static gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        // TRUE marks the request as dealt with, which is why handleIoctl has to complete the
        // client on all its paths, errors included.
        static_cast<Impl*>(self)->handleIoctl(client);
        return TRUE;
    }

    static void onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
    {
        static_cast<Impl*>(self)->dropClient(client);
    }

    void dropClient(UMockdevIoctlClient* client)
    {
        // A client that closes or dies may leave unreaped URBs behind; their references are given
        // back here, as nobody will reap or discard them any more.
        std::lock_guard<std::mutex> lock(nodesMutex);
        auto it = urbs.find(client);
        if (it == urbs.end())
            return;
        for (PendingUrb& p : it->second.completed)
            g_object_unref(p.urb);
        for (PendingUrb& p : it->second.flying)
            g_object_unref(p.urb);
        urbs.erase(it);
    }

    // The next free bus address (1 to 127, as on a real bus) and its node; a node left over
    // from an earlier enumeration is detached so that it can serve again.
    int takeDevnum(char* devnode, std::size_t size)
    {
        // One full round of the 127 addresses. Starting at 126, the candidates are 126, 127, 1, 2
        // and so on, because 127 % 127 + 1 is 1.
        for (int tries = 0; tries < 127; ++tries) {
            int devnum = nextDevnum;
            nextDevnum = nextDevnum % 127 + 1;
            std::snprintf(devnode, size, "/dev/bus/usb/001/%03d", devnum);
            std::lock_guard<std::mutex> lock(nodesMutex);
            auto it = nodes.find(devnode);
            if (it == nodes.end())
                return devnum;
            // An address stays taken while its model is still attached under the stored number. A
            // node whose model removeAll has reset counts as free.
            if (it->second.model && it->second.model->isAttached(it->second.attachment, Clock::now()))
                continue;
            umockdev_testbed_detach_ioctl(testbed, devnode, nullptr);
            nodes.erase(it);
            return devnum;
        }
        throw std::runtime_error("the emulated bus has no free address");
    }

    // umockdev hands each uevent to every listener's datagram socket, whose queue is short (ten by
    // default) and aborts the program when one is full; spacing bursts out lets libusb keep up.
    void paceUevents()
    {
        // If the last uevent went out at 100.0 ms and this call comes at 100.5 ms, it sleeps until
        // 102.0 ms. The first call does not wait, since lastUevent starts at the clock's epoch.
        auto next = lastUevent + std::chrono::milliseconds(2);
        if (Clock::now() < next)
            std::this_thread::sleep_until(next);
        lastUevent = Clock::now();
    }
    // Needs no lock of its own: leave() and arrive() use it under the m_mutex that applyDueActions
    // holds.
    Clock::time_point lastUevent{};

    void handleIoctl(UMockdevIoctlClient* client);
    void submitUrb(UMockdevIoctlClient* client, Node const& node);
    void reapUrb(UMockdevIoctlClient* client);
    void discardUrb(UMockdevIoctlClient* client);
};

void EmulatedBus::Impl::handleIoctl(UMockdevIoctlClient* client)
{
    // Working on a copy keeps the model alive through its shared_ptr, even if removeAll resets the
    // node meanwhile, and frees nodesMutex before the model is called. submitUrb, reapUrb and
    // discardUrb lock that mutex again, and it is not recursive.
    Node node;
    {
        std::lock_guard<std::mutex> lock(nodesMutex);
        auto it = nodes.find(umockdev_ioctl_client_get_devnode(client));
        if (it != nodes.end())
            node = it->second;
    }
    auto now = Clock::now();
    // ENODEV is what usbfs gives for a device that has gone. It covers an unknown node, a removed
    // device and a handle left from before a re-enumeration.
    if (!node.model || !node.model->isAttached(node.attachment, now)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    T3DeviceModel& model = *node.model;
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    gulong request = umockdev_ioctl_client_get_request(client);
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        if (!caps)
            return umockdev_ioctl_client_complete(client, -1, EFAULT);
        *reinterpret_cast<guint32*>(caps->data) =
            USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
            USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(caps);
        return;
    }
    case USBDEVFS_SUBMITURB:
        submitUrb(client, node);
        // A control request can set a new deadline in the model, such as a pending departure,
        // while the scheduler sleeps towards a later one or none. wake() makes it compute the
        // deadline again.
        bus->wake();
        return;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        reapUrb(client);
        return;
    case USBDEVFS_DISCARDURB:
        discardUrb(client);
        return;
    case USBDEVFS_SETINTERFACE: {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_setinterface), nullptr);
        if (!data)
            return umockdev_ioctl_client_complete(client, -1, EFAULT);
        auto* set = reinterpret_cast<usbdevfs_setinterface*>(data->data);
        // The model returns 0 or a positive errno. The ioctl result is then 0 or -1 with that
        // errno passed beside it.
        int error = model.setInterface(node.attachment, set->interface, set->altsetting, now);
        g_object_unref(data);
        umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
        bus->wake();
        return;
    }
    case USBDEVFS_RESET: {
        int error = model.busReset(node.attachment, now);
        umockdev_ioctl_client_complete(client, error ? -1 : 0, error);
        bus->wake();
        return;
    }
    case USBDEVFS_CONNECTINFO: {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_connectinfo), nullptr);
        if (!data)
            return umockdev_ioctl_client_complete(client, -1, EFAULT);
        auto* info = reinterpret_cast<usbdevfs_connectinfo*>(data->data);
        info->devnum = node.attachment;
        info->slow = 0;
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(data);
        return;
    }
    case USBDEVFS_GET_SPEED:
        umockdev_ioctl_client_complete(client, 3 /* USB_SPEED_HIGH */, 0);
        return;
    // Accepted without telling the model, so these leave its state as it is.
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
        umockdev_ioctl_client_complete(client, -1, ENODATA); // no kernel driver is bound
        return;
    default:
        // ENOTTY is the usual answer to an ioctl that a file does not know.
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return;
    }
}

// Runs a control transfer against the model at once and queues the outcome for reapUrb. The
// submission itself succeeds even if the device stalls or stays silent; it fails for a bad URB,
// unreadable memory or a device that is gone.
void EmulatedBus::Impl::submitUrb(UMockdevIoctlClient* client, Node const& node)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    UMockdevIoctlData* urbData = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    if (!urbData)
        return umockdev_ioctl_client_complete(client, -1, EFAULT);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    // Only control transfers on endpoint 0 are emulated. Their buffer starts with the 8-byte setup
    // packet, so anything shorter could not be decoded below.
    if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->endpoint != 0 || urb->buffer_length < 8) {
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // The buffer stays resolved as a child of the URB, so what is written into it now reaches the
    // client when the URB is reaped.
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, G_STRUCT_OFFSET(usbdevfs_urb, buffer),
                                                            static_cast<gsize>(urb->buffer_length), nullptr);
    if (!buffer) {
        g_object_unref(urbData);
        return umockdev_ioctl_client_complete(client, -1, EFAULT);
    }
    unsigned char* bytes = buffer->data;
    // Setup fields are little-endian. The bytes 21 01 02 00 00 00 00 02 give bmRequestType 0x21,
    // bRequest 1, wValue 2, wIndex 0 and wLength 0x0200, or 512; with a buffer_length of 520, room
    // is 512 as well.
    ControlSetup setup;
    setup.bmRequestType = bytes[0];
    setup.bRequest = bytes[1];
    setup.wValue = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
    setup.wIndex = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
    setup.wLength = static_cast<std::uint16_t>(bytes[6] | (bytes[7] << 8));
    std::size_t room = static_cast<std::size_t>(urb->buffer_length) - 8;

    // An IN request carries no data to the device, so the length is 0. For OUT, the smaller of
    // room and wLength keeps the model from reading past the client's buffer when wLength promises
    // more than was supplied.
    T3DeviceModel::Reply reply =
        node.model->control(node.attachment, setup, bytes + 8,
                            setup.isIn() ? 0 : std::min<std::size_t>(room, setup.wLength), Clock::now());
    if (reply.kind == T3DeviceModel::Reply::Kind::Gone) {
        g_object_unref(buffer);
        g_object_unref(urbData);
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    PendingUrb pending;
    pending.urb = urbData;
    // As with the kernel, a stall shows up as the status of the reaped URB and not as an error of
    // the submit call.
    if (reply.kind == T3DeviceModel::Reply::Kind::Stall) {
        pending.status = -EPIPE;
    } else if (reply.kind == T3DeviceModel::Reply::Kind::Data) {
        if (setup.isIn()) {
            // A reply longer than the client's buffer is cut to fit. Data goes behind the setup
            // packet, and actual_length does not count those 8 bytes.
            std::size_t n = std::min(room, reply.data.size());
            std::memcpy(bytes + 8, reply.data.data(), n);
            pending.actualLength = static_cast<int>(n);
        } else {
            pending.actualLength = static_cast<int>(std::min<std::size_t>(room, setup.wLength));
        }
    }
    g_object_unref(buffer);
    {
        std::lock_guard<std::mutex> lock(nodesMutex);
        ClientUrbs& queue = urbs[client];
        // A request the device ignores stays in flight until the client discards it, typically
        // after its own timeout, or vanishes.
        if (reply.kind == T3DeviceModel::Reply::Kind::NoReply)
            queue.flying.push_back(pending);
        else
            queue.completed.push_back(pending);
    }
    // Completed after queueing, because the client may go on to reap as soon as this returns to
    // it.
    umockdev_ioctl_client_complete(client, 0, 0);
}

// Hands the oldest completed URB back to the client: status and length go into its structure, and
// its address goes where the ioctl argument points. With nothing completed the answer is EAGAIN.
void EmulatedBus::Impl::reapUrb(UMockdevIoctlClient* client)
{
    PendingUrb pending;
    {
        std::lock_guard<std::mutex> lock(nodesMutex);
        auto it = urbs.find(client);
        if (it == urbs.end() || it->second.completed.empty()) {
            umockdev_ioctl_client_complete(client, -1, EAGAIN);
            return;
        }
        pending = it->second.completed.front();
        it->second.completed.pop_front();
    }
    auto* urb = reinterpret_cast<usbdevfs_urb*>(pending.urb->data);
    urb->status = pending.status;
    urb->actual_length = pending.actualLength;
    UMockdevIoctlData* pointer =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(gpointer), nullptr);
    if (pointer) {
        // Storing the URB's data object makes the client receive the address of its own structure,
        // by which it recognises the transfer.
        umockdev_ioctl_data_set_ptr(pointer, 0, pending.urb);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(pointer);
    } else {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
    }
    // The queue's reference is dropped last, since the URB and the data buffer under it must still
    // exist while the completion passes them back.
    g_object_unref(pending.urb);
}

// Cancels a URB the device never answered. It is not freed but moved to completed with -ENOENT, so
// the client still reaps it as it would from the kernel. A URB that is already completed or
// unknown gets EINVAL.
void EmulatedBus::Impl::discardUrb(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // The argument of this ioctl is the URB's address itself, in the client's memory, so it is
    // compared with client_addr and never followed.
    gulong address = reinterpret_cast<gulong>(*reinterpret_cast<void**>(arg->data));
    std::lock_guard<std::mutex> lock(nodesMutex);
    ClientUrbs& queue = urbs[client];
    for (auto it = queue.flying.begin(); it != queue.flying.end(); ++it) {
        if (it->urb->client_addr != address)
            continue;
        PendingUrb pending = *it;
        queue.flying.erase(it);
        pending.status = -ENOENT;
        pending.actualLength = 0;
        queue.completed.push_back(pending);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

EmulatedDevice::EmulatedDevice(EmulatedBus& bus, int port, std::shared_ptr<T3DeviceModel> model)
    : m_bus(bus), m_port(port), m_model(std::move(model))
{
}

// Applies the due actions on the calling thread, so a departure that is due now has happened by
// the time this returns, without waiting for the scheduler.
void EmulatedDevice::unplug()
{
    m_model->unplug(Clock::now());
    m_bus.applyDueActions();
}

void EmulatedDevice::plug(DeviceMode mode)
{
    m_model->plug(mode, Clock::now());
    m_bus.applyDueActions();
}

// Sleeps until applyDueActions announces a change and the device is present in the given mode;
// false means the timeout ran out. Waiting gives up one level of the recursive m_mutex, so a
// caller already holding it would keep the scheduler from applying anything.
bool EmulatedDevice::waitForMode(DeviceMode mode, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::recursive_mutex> lock(m_bus.m_mutex);
    return m_bus.m_applied.wait_for(lock, timeout, [&] { return m_present && m_mode == mode; });
}

bool EmulatedDevice::waitUntilAbsent(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::recursive_mutex> lock(m_bus.m_mutex);
    return m_bus.m_applied.wait_for(lock, timeout, [&] { return !m_present; });
}

// Tells a device that came back from one that has not left yet, which waitForMode cannot.
// departures is a total since the device was added, not a difference: going from application to
// DFU mode and back makes two, so waiting for that return takes Application and 2.
bool EmulatedDevice::waitForReturn(DeviceMode mode, unsigned departures, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::recursive_mutex> lock(m_bus.m_mutex);
    return m_bus.m_applied.wait_for(lock, timeout,
                                    [&] { return m_departures >= departures && m_present && m_mode == mode; });
}

EmulatedBus::EmulatedBus() : m_impl(std::make_unique<Impl>())
{
    m_impl->bus = this;
    m_impl->testbed = umockdev_testbed_new();
    m_impl->handler = umockdev_ioctl_base_new();
    g_signal_connect(m_impl->handler, "handle-ioctl", G_CALLBACK(&Impl::onIoctl), m_impl.get());
    g_signal_connect(m_impl->handler, "client-vanished", G_CALLBACK(&Impl::onVanished), m_impl.get());
    // Started last, because schedulerLoop uses m_impl and its testbed straight away.
    m_scheduler = std::thread([this] { schedulerLoop(); });
}

// Stops and joins the scheduler first, so that it can no longer touch the testbed. The nodes and
// the remaining URB references go next, while handler and testbed still exist.
EmulatedBus::~EmulatedBus()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_scheduler.join();
    for (auto const& node : m_impl->nodes)
        umockdev_testbed_detach_ioctl(m_impl->testbed, node.first.c_str(), nullptr);
    for (auto& client : m_impl->urbs) {
        for (PendingUrb& p : client.second.completed)
            g_object_unref(p.urb);
        for (PendingUrb& p : client.second.flying)
            g_object_unref(p.urb);
    }
    g_object_unref(m_impl->handler);
    g_object_unref(m_impl->testbed);
}

std::string EmulatedBus::rootDir() const
{
    gchar* dir = umockdev_testbed_get_root_dir(m_impl->testbed);
    std::string text = dir;
    g_free(dir);
    return text;
}

EmulatedBus& EmulatedBus::shared()
{
    // Never destroyed: libusb handles of the program may outlive any destructor order. Only the
    // testbed's directory is removed when the program ends.
    static std::string root;
    // The exit handler is registered after root was constructed and so runs before root is
    // destroyed. The error_code overload reports a failed removal without throwing during exit.
    static EmulatedBus* bus = [] {
        auto* created = new EmulatedBus();
        root = created->rootDir();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        });
        return created;
    }();
    return *bus;
}

// Puts a device on the lowest free port and returns once it is on the bus in its start mode, or
// throws after 5 seconds. The bus keeps the object, and the reference holds until removeAll or the
// end of the bus.
EmulatedDevice& EmulatedBus::addDevice(T3DeviceSettings settings, FaultPlan faults)
{
    // Read now because settings is moved into the model below.
    DeviceMode mode = settings.startMode;
    EmulatedDevice* device = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        int port = 1;
        // Counts up from 1 until no device has that port: with 1 and 2 in use it stops at 3. An
        // unplugged device keeps its port, as it stays in m_devices.
        for (bool taken = true; taken; ++port) {
            taken = false;
            for (auto const& d : m_devices)
                taken = taken || d->m_port == port;
            if (!taken)
                break;
        }
        m_devices.emplace_back(new EmulatedDevice(
            *this, port,
            std::make_shared<T3DeviceModel>(std::move(settings), std::move(faults), Clock::now())));
        device = m_devices.back().get();
        applyDueActions();
    }
    // Waits after the block has released m_mutex, since the scheduler thread needs that mutex to
    // carry out a later arrival.
    if (!device->waitForMode(mode, std::chrono::seconds(5)))
        throw std::runtime_error("the emulated device did not arrive on the bus");
    return *device;
}

// Unplugs the devices and applies what is due while their objects still exist, then forgets them.
// Pointers and references from addDevice() and devices() are invalid afterwards.
void EmulatedBus::removeAll()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto const& device : m_devices)
        device->m_model->unplug(Clock::now());
    applyDueActions();
    std::lock_guard<std::mutex> nodesLock(m_impl->nodesMutex);
    for (auto& node : m_impl->nodes)
        node.second.model.reset(); // their nodes answer ENODEV from now on
    m_devices.clear();
}

std::vector<EmulatedDevice*> EmulatedBus::devices()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<EmulatedDevice*> list;
    for (auto const& device : m_devices)
        list.push_back(device.get());
    return list;
}

// Waits until no model has a bus action left to come, such as the arrival after a departure. False
// means the timeout passed first.
bool EmulatedBus::settle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::recursive_mutex> lock(m_mutex);
    return m_applied.wait_for(lock, timeout, [&] {
        for (auto const& device : m_devices)
            if (device->m_model->busActionsPending())
                return false;
        return true;
    });
}

void EmulatedBus::wake()
{
    {
        // Setting the flag under the mutex means a wake that comes while the scheduler is still
        // computing its deadline is not lost: the wait sees the flag and returns at once.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_wakeRequested = true;
    }
    m_changed.notify_all();
}

// Carries out what the models have due, in the order they give it. It runs on the scheduler thread
// and on those of callers, some of which already hold m_mutex, hence the recursive mutex.
void EmulatedBus::applyDueActions()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (auto const& device : m_devices) {
        for (T3DeviceModel::BusAction const& action : device->m_model->takeDueActions(Clock::now())) {
            if (action.kind == T3DeviceModel::BusAction::Kind::Leave)
                leave(*device);
            else
                arrive(*device, action.mode);
        }
    }
    // Sent even if nothing was applied, since settle() looks at the models' pending actions and
    // not at the devices' state. The waiters check their own conditions again.
    m_applied.notify_all();
}

void EmulatedBus::leave(EmulatedDevice& device)
{
    // The path is empty if the device never got onto the testbed or has already left; there is
    // nothing to remove then.
    if (!device.m_sysPath.empty()) {
        m_impl->paceUevents();
        umockdev_testbed_uevent(m_impl->testbed, device.m_sysPath.c_str(), "remove");
        umockdev_testbed_remove_device(m_impl->testbed, device.m_sysPath.c_str());
        device.m_sysPath.clear();
    }
    // Counts real departures only, so a repeated leave does not upset waitForReturn.
    if (device.m_present)
        ++device.m_departures;
    device.m_present = false;
}

// Brings a device onto the bus under a new address with the descriptors it has now. If a step
// fails, the error is printed and m_present is not set, so callers waiting for the device run into
// their timeout.
void EmulatedBus::arrive(EmulatedDevice& device, DeviceMode mode)
{
    T3DescriptorSet descriptors = device.m_model->currentDescriptors();
    char devnode[64];
    int devnum = m_impl->takeDevnum(devnode, sizeof(devnode));
    {
        // Node and ioctl handler are in place before the device is announced, as a host may open
        // the node as soon as it sees the uevent.
        std::lock_guard<std::mutex> nodesLock(m_impl->nodesMutex);
        m_impl->nodes[devnode] = Impl::Node{device.m_model, device.m_model->attachment()};
    }
    umockdev_testbed_attach_ioctl(m_impl->testbed, devnode, m_impl->handler, nullptr);

    // umockdev announces the device before it writes binary attributes, so the descriptors go
    // into place first: a host reacting to the uevent must never read an empty file.
    std::string path = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(device.m_port);
    // The kernel's descriptors file has this layout too: the device descriptor directly followed
    // by the configuration.
    std::vector<unsigned char> all = descriptors.device;
    all.insert(all.end(), descriptors.configuration.begin(), descriptors.configuration.end());
    std::string directory = rootDir() + "/sys" + path;
    g_mkdir_with_parents(directory.c_str(), 0755);
    GError* error = nullptr;
    if (!g_file_set_contents((directory + "/descriptors").c_str(), reinterpret_cast<char const*>(all.data()),
                             static_cast<gssize>(all.size()), &error)) {
        std::fprintf(stderr, "emulated bus: cannot write descriptors: %s\n", error->message);
        g_clear_error(&error);
        return;
    }
    m_impl->paceUevents();
    if (!umockdev_testbed_add_from_string(
            m_impl->testbed, usbDeviceRecord(path, devnode, devnum, descriptors).c_str(), &error)) {
        std::fprintf(stderr, "emulated bus: cannot add a device: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return;
    }
    // The record names the device without /sys, but the testbed calls in leave() expect the path
    // with it.
    device.m_sysPath = "/sys" + path;
    device.m_present = true;
    device.m_mode = mode;
}

// Applies due actions, finds the earliest deadline of all models and sleeps until then, or without
// limit if there is none. A wake or the stop flag ends the sleep early.
void EmulatedBus::schedulerLoop()
{
    for (;;) {
        applyDueActions();
        std::optional<Clock::time_point> next;
        {
            // m_mutex is released again before the sleep; holding it would block addDevice and the
            // waiting functions.
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            for (auto const& device : m_devices) {
                std::optional<Clock::time_point> due = device->m_model->nextDeadline();
                if (due && (!next || *due < *next))
                    next = due;
            }
        }
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        auto ready = [this] { return m_wakeRequested || m_stop; };
        if (next)
            m_changed.wait_until(lock, *next, ready);
        else
            m_changed.wait(lock, ready);
        // Cleared under m_wakeMutex before the next round, so a wake that arrives during that
        // round sets it anew and causes one more pass.
        m_wakeRequested = false;
        if (m_stop)
            return;
    }
}

} // namespace Testing
} // namespace ZQ
