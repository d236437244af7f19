/*
 * Builds the USB descriptors the emulated device presents in application or DFU mode.
 * buildT3Descriptors assembles the device descriptor, then the configuration from small append
 * helpers, and patches the length and interface count once the contents are known. The functional
 * descriptor is kept separately as well as embedded, so that both copies agree. stringDescriptor
 * converts UTF-8 text to the UTF-16 that USB strings use.
 */
#include "zq/testing/T3Descriptors.h"

namespace ZQ {
namespace Testing {

namespace {

// Low byte first, as USB requires: 0x0200 is appended as 00 02.
void put16(std::vector<unsigned char>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void interfaceDescriptor(std::vector<unsigned char>& bytes, std::uint8_t number, std::uint8_t cls,
                         std::uint8_t subclass, std::uint8_t protocol, std::uint8_t name)
{
    bytes.insert(bytes.end(), {9, 4, number, 0, 0, cls, subclass, protocol, name});
}

std::vector<unsigned char> functionalDescriptor(DfuFunctional const& functional)
{
    std::vector<unsigned char> bytes{9, 0x21, functional.bmAttributes};
    put16(bytes, functional.wDetachTimeOut);
    put16(bytes, functional.wTransferSize);
    put16(bytes, functional.bcdDFUVersion);
    return bytes;
}

// Decodes one UTF-8 sequence at text[i]; returns 0xFFFFFFFF (and skips a byte) when invalid.
std::uint32_t decodeUtf8(std::string const& text, std::size_t& i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The leading bits give the number of continuation bytes; -1 marks a byte that cannot start a
    // sequence.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++i;
        return lead;
    }
    if (extra < 0 || i + extra >= text.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, extra is 2, the mask 0x0F
    // leaves 2, and the two following bytes complete 0x20AC.
    std::uint32_t cp = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skips just the lead byte, so decoding resumes at the byte that broke the sequence
            // and a valid character there is kept.
            ++i;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return cp;
}

} // namespace

std::vector<unsigned char> stringDescriptor(std::string const& utf8)
{
    std::vector<unsigned char> bytes{0, 3};
    for (std::size_t i = 0; i < utf8.size() && bytes.size() < 254;) {
        std::uint32_t cp = decodeUtf8(utf8, i);
        if (cp == 0xFFFFFFFF || cp > 0x10FFFF)
            continue;
        if (cp >= 0x10000) {
            // Code points above 0xFFFF need a surrogate pair: 0x1F600 becomes 0xF600 here, then
            // D83D and DE00.
            cp -= 0x10000;
            put16(bytes, static_cast<std::uint16_t>(0xD800 | (cp >> 10)));
            put16(bytes, static_cast<std::uint16_t>(0xDC00 | (cp & 0x3FF)));
        } else {
            put16(bytes, static_cast<std::uint16_t>(cp));
        }
    }
    bytes[0] = static_cast<unsigned char>(bytes.size());
    return bytes;
}

T3DescriptorSet buildT3Descriptors(T3DeviceSettings const& settings, T3DescriptorChoices const& choices)
{
    bool application = choices.mode == DeviceMode::Application;
    T3DescriptorSet set;
    set.serial = choices.serial.value_or("");

    set.device = {18, 1};
    put16(set.device, 0x0200);
    set.device.insert(set.device.end(), {0, 0, 0, 64});
    put16(set.device, settings.vendorId);
    put16(set.device, application ? settings.applicationProductId : settings.dfuProductId());
    put16(set.device, choices.revision);
    // Serial index 0 tells the host there is no serial string; T3DeviceModel::standardRequest
    // reads this byte (offset 16) too.
    set.device.insert(set.device.end(), {manufacturerString, productString,
                                         static_cast<unsigned char>(choices.serial ? serialString : 0), 1});

    DfuFunctional functional = application ? settings.applicationFunctional : settings.dfuFunctional;
    if (!application && choices.dfuTransferSize)
        functional.wTransferSize = *choices.dfuTransferSize;
    std::vector<unsigned char>& config = set.configuration;
    // Total length (bytes 2 and 3) and interface count (byte 4) are placeholders until the end of
    // the function.
    config = {9, 2, 0, 0, 0, 1, 0, 0x80, 50};
    if (application) {
        if (!settings.rawApplicationConfiguration.empty()) {
            // A supplied configuration is used unchanged, without the patching below, so its own
            // lengths must be right and its DFU interface must be number 3.
            config = settings.rawApplicationConfiguration;
            set.hasDfuInterface = true;
            set.dfuInterfaceNumber = 3;
            set.functional = functionalDescriptor(functional);
            return set;
        }
        // An audio control interface with its class-specific header, two streaming interfaces,
        // then the DFU run-time interface.
        interfaceDescriptor(config, 0, 1, 1, 0, 0);
        config.insert(config.end(), {9, 0x24, 1, 0, 1, 9, 0, 1, 1});
        interfaceDescriptor(config, 1, 1, 2, 0, 0);
        interfaceDescriptor(config, 2, 1, 2, 0, 0);
        set.dfuInterfaceNumber = 3;
        interfaceDescriptor(config, 3, 0xFE, 1, 1, dfuInterfaceString);
        set.hasDfuInterface = true;
    } else if (choices.withoutDfuInterface) {
        interfaceDescriptor(config, 0, 0xFF, 0, 0, 0);
    } else {
        set.dfuInterfaceNumber = 0;
        interfaceDescriptor(config, 0, 0xFE, 1, 2, dfuInterfaceString);
        set.hasDfuInterface = true;
    }
    if (set.hasDfuInterface) {
        set.functional = functionalDescriptor(functional);
        // The DFU interface was appended last, so its functional descriptor directly follows it,
        // as the host expects.
        config.insert(config.end(), set.functional.begin(), set.functional.end());
    }
    unsigned interfaces = 0;
    // Steps from descriptor to descriptor by the length byte; a length under 2 stops the walk,
    // since 0 would loop forever. The built application configuration gives 4 interfaces in 63
    // bytes, the DFU one 1 in 27.
    for (std::size_t i = 0; i + 1 < config.size() && config[i] >= 2; i += config[i])
        interfaces += config[i + 1] == 4 ? 1 : 0;
    config[2] = static_cast<unsigned char>(config.size() & 0xFF);
    config[3] = static_cast<unsigned char>(config.size() >> 8);
    config[4] = static_cast<unsigned char>(interfaces);
    return set;
}

} // namespace Testing
} // namespace ZQ
