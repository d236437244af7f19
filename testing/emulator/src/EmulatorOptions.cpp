/*
 * Turns the emulator's command line into device settings, a fault plan, a report path and the
 * command to run. parse() looks each option up in one of two tables, whose entries write into a
 * shared settings template or into the result. Once the options are read, the template is copied
 * for each serial number. Bad input is reported as std::invalid_argument with a text for the user.
 */
#include "zq/testing/EmulatorOptions.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace ZQ {
namespace Testing {

// The defaults quoted here are plain text and not taken from T3DeviceSettings, so a default
// changed there has to be changed here as well.
char const* EmulatorOptions::usage()
{
    return "usage: oskara-t3-emulator [options] -- COMMAND [ARGS...]\n"
           "Runs COMMAND with emulated Oskara T3 devices on its USB bus (through umockdev) and writes a\n"
           "JSON report when it ends. Exits with COMMAND's exit status.\n"
           "  --serial S[,S...]        one device per serial number (default T3A0012345)\n"
           "  --vendor-id N            --product-id N (application mode; DFU mode is (N & 0xFFF0) | 2)\n"
           "  --manufacturer S         --product S\n"
           "  --revision N             bcdDevice before an update (default 0x0144)\n"
           "  --new-revision N         bcdDevice after a committed update (default 0x0145)\n"
           "  --start-mode app|dfu     the mode the device is plugged in with\n"
           "  --app-attributes N       bmAttributes in application mode (default 0x0F)\n"
           "  --dfu-attributes N       bmAttributes in DFU mode (default 0x07)\n"
           "  --tolerant | --not-tolerant   manifestation tolerance in DFU mode\n"
           "  --will-detach | --no-will-detach   bit 3 in application mode\n"
           "  --detach-timeout MS      wDetachTimeOut of both modes (default 1000)\n"
           "  --transfer-size N        wTransferSize in DFU mode (default 512)\n"
           "  --app-transfer-size N    wTransferSize in application mode (default 512)\n"
           "  --poll-timeout MS        bwPollTimeout while busy (default 1)\n"
           "  --busy-rounds N          dfuDNBUSY replies per block (default 1)\n"
           "  --manifest-time MS       time in dfuMANIFEST (default 200)\n"
           "  --detach-delay MS        off the bus before arriving in DFU mode (default 300)\n"
           "  --return-delay MS        off the bus before arriving back in application mode (default 300)\n"
           "  --self-reset-delay MS    not tolerant: reboot by itself after manifestation (default 4000)\n"
           "  --image FILE             the image that commits the new revision (default: built-in)\n"
           "  --fault SPEC             inject a fault (repeatable), one of\n"
           "      stall:KIND[@WHEN]  ignore:KIND[@WHEN]  short:KIND[@WHEN]  bstatus:N[@WHEN]  bstate:N[@WHEN]\n"
           "      endless-busy  unplug-at-block:K  serial-after-reenum:TEXT  no-serial-after-reenum\n"
           "      no-dfu-interface  stuck-in-manifest  old-revision  stay-in-dfu  slow-reenum:MS\n"
           "      transfer-size:N\n"
           "    KIND: get-descriptor standard detach dnload closing-dnload upload getstatus clrstatus\n"
           "          getstate abort xmos-f2 xmos-f3 set-interface reset\n"
           "    WHEN: first (the default), every, or N for the N-th request of that kind\n"
           "  --report FILE            where the JSON report goes (default: standard output)\n";
}

namespace {

// Parses the whole text as a number from 0 to limit, or throws naming the option. An overflowing
// value comes back from strtoul as its maximum, and -1 wraps round to the same, so both fail the
// limit check.
unsigned number(std::string const& option, std::string const& text, unsigned limit)
{
    char* end = nullptr;
    // Base 0 takes the base from the prefix: 0x0145 is hexadecimal and gives 325, 100 is decimal,
    // and a leading 0 means octal, so 0144 gives 100.
    unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // Empty text needs its own test, since strtoul would return 0 with end on the terminator. For
    // 12x, end stops at the x and the text is refused.
    if (text.empty() || *end != '\0' || value > limit)
        throw std::invalid_argument(option + ": '" + text + "' is not a number up to " +
                                    std::to_string(limit));
    return static_cast<unsigned>(value);
}

// Changes one bit and keeps the others: clearing 0x04 in 0x07 leaves 0x03.
void setBit(std::uint8_t& attributes, std::uint8_t bit, bool on)
{
    attributes = static_cast<std::uint8_t>(on ? (attributes | bit) : (attributes & ~bit));
}

} // namespace

// Applies options from left to right, so a later one overrides an earlier one. After
// --not-tolerant, a --dfu-attributes 0x07 sets the whole byte and turns tolerance on again.
EmulatorOptions EmulatorOptions::parse(std::vector<std::string> const& arguments)
{
    EmulatorOptions options;
    // The template for all devices. What the options set here reaches each of them through the
    // copies made at the end.
    T3DeviceSettings base;
    std::vector<std::string> serials{base.serial};

    using Setter = std::function<void(std::string const&, std::string const&)>;
    // The setters made here and below hold references to fields of base and options, which are
    // locals of parse(). The tables must therefore not outlive this call.
    auto u16 = [](std::uint16_t& field) {
        return Setter([&field](std::string const& o, std::string const& v) {
            field = static_cast<std::uint16_t>(number(o, v, 0xFFFF));
        });
    };
    auto u8 = [](std::uint8_t& field) {
        return Setter([&field](std::string const& o, std::string const& v) {
            field = static_cast<std::uint8_t>(number(o, v, 0xFF));
        });
    };
    // Limits a value to 600000, ten minutes in milliseconds. --busy-rounds uses the same limit
    // although it is a count.
    auto ms = [](unsigned& field) {
        return Setter([&field](std::string const& o, std::string const& v) { field = number(o, v, 600000); });
    };
    auto text = [](std::string& field) {
        return Setter([&field](std::string const&, std::string const& v) { field = v; });
    };

    std::map<std::string, Setter> withValue{
        {"--vendor-id", u16(base.vendorId)},
        {"--product-id", u16(base.applicationProductId)},
        {"--manufacturer", text(base.manufacturer)},
        {"--product", text(base.product)},
        {"--revision", u16(base.revisionBefore)},
        {"--new-revision", u16(base.revisionAfter)},
        {"--app-attributes", u8(base.applicationFunctional.bmAttributes)},
        {"--dfu-attributes", u8(base.dfuFunctional.bmAttributes)},
        {"--transfer-size", u16(base.dfuFunctional.wTransferSize)},
        {"--app-transfer-size", u16(base.applicationFunctional.wTransferSize)},
        {"--poll-timeout", ms(base.pollTimeoutMs)},
        {"--busy-rounds", ms(base.busyRounds)},
        {"--manifest-time", ms(base.manifestTimeMs)},
        {"--detach-delay", ms(base.detachReenumerateMs)},
        {"--return-delay", ms(base.returnReenumerateMs)},
        {"--self-reset-delay", ms(base.selfResetAfterManifestMs)},
        {"--report", text(options.reportPath)},
        {"--detach-timeout",
         [&](std::string const& o, std::string const& v) {
             base.applicationFunctional.wDetachTimeOut = base.dfuFunctional.wDetachTimeOut =
                 static_cast<std::uint16_t>(number(o, v, 0xFFFF));
         }},
        {"--serial",
         [&](std::string const&, std::string const& v) {
             // Replaces the default serial, or the list of an earlier --serial. For A1,B2 the loop
             // finds the comma at 2, stores A1 and moves start to 3; the line after it stores the
             // rest, B2. Empty parts are kept, so a trailing comma adds a device with an empty
             // serial.
             serials.clear();
             std::size_t start = 0;
             for (std::size_t comma; (comma = v.find(',', start)) != std::string::npos; start = comma + 1)
                 serials.push_back(v.substr(start, comma - start));
             serials.push_back(v.substr(start));
         }},
        {"--start-mode",
         [&](std::string const& o, std::string const& v) {
             if (v != "app" && v != "dfu")
                 throw std::invalid_argument(o + ": say app or dfu");
             base.startMode = v == "app" ? DeviceMode::Application : DeviceMode::Dfu;
         }},
        {"--image",
         [&](std::string const& o, std::string const& v) {
             // Read while parsing, so a file that cannot be opened is reported before any command
             // runs. Binary mode keeps the bytes unchanged for the exact comparison with what is
             // downloaded.
             std::ifstream file(v, std::ios::binary);
             if (!file)
                 throw std::invalid_argument(o + ": cannot read " + v);
             base.expectedImage.assign(std::istreambuf_iterator<char>(file),
                                       std::istreambuf_iterator<char>());
         }},
        {"--fault",
         [&](std::string const&, std::string const& v) {
             // Repeated --fault options add up in one plan. Its own error type is turned into
             // std::invalid_argument, so the caller sees one kind of exception for bad options.
             try {
                 options.faults.add(v);
             } catch (FaultSpecError const& e) {
                 throw std::invalid_argument(e.what());
             }
         }},
    };
    // Options without a value. The first four change single bits of the attributes, so they
    // combine with an earlier --dfu-attributes or --app-attributes.
    std::map<std::string, std::function<void()>> flags{
        {"--tolerant",
         [&] { setBit(base.dfuFunctional.bmAttributes, DfuFunctional::manifestationTolerant, true); }},
        {"--not-tolerant",
         [&] { setBit(base.dfuFunctional.bmAttributes, DfuFunctional::manifestationTolerant, false); }},
        {"--will-detach",
         [&] { setBit(base.applicationFunctional.bmAttributes, DfuFunctional::willDetach, true); }},
        {"--no-will-detach",
         [&] { setBit(base.applicationFunctional.bmAttributes, DfuFunctional::willDetach, false); }},
        {"--help", [&] { options.help = true; }},
    };

    std::size_t i = 0;
    // Stops at the first -- in option position; what follows belongs to the command and is not
    // interpreted.
    for (; i < arguments.size() && arguments[i] != "--"; ++i) {
        std::string const& option = arguments[i];
        if (auto flag = flags.find(option); flag != flags.end()) {
            flag->second();
        } else if (auto setter = withValue.find(option); setter != withValue.end()) {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(option + " needs a value");
            // Steps over the value, so it is never looked up as an option. Even -- is taken as a
            // plain value when it follows an option that needs one.
            setter->second(option, arguments[++i]);
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    // When i stopped on --, the command starts one further on. For --revision 0x0100 -- flash -v,
    // i is 2 and the command becomes flash -v. Without --, i equals the size and the command stays
    // empty.
    if (i < arguments.size())
        options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
    // --help may stand without a command. It does not end the parsing, so a wrong option next to
    // it still throws.
    if (options.command.empty() && !options.help)
        throw std::invalid_argument("no command given after --");
    // Copying after the loop makes the position of --serial irrelevant: options given after it
    // apply to all the devices too. They differ in their serial alone.
    for (std::string const& serial : serials) {
        T3DeviceSettings device = base;
        device.serial = serial;
        options.devices.push_back(device);
    }
    return options;
}

} // namespace Testing
} // namespace ZQ
