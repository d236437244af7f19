/*
 * Turns a device report into a JSON object and supplies the SHA-256 helper for the digests such a
 * report carries. toJson appends to one string from top to bottom, so the order of its statements
 * is the order of the keys. Text values pass through quoted, while numbers, booleans and null are
 * written bare.
 */
#include "zq/testing/T3DeviceReport.h"

#include <glib.h>

#include <cstdio>
#include <string>

namespace ZQ {
namespace Testing {

std::string sha256Hex(unsigned char const* data, std::size_t size)
{
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, data, static_cast<gssize>(size));
    // The returned text belongs to the checksum object, so it is copied into hex before
    // g_checksum_free releases it.
    std::string hex = g_checksum_get_string(checksum);
    g_checksum_free(checksum);
    return hex;
}

namespace {

std::string quoted(std::string const& text)
{
    std::string out = "\"";
    // Reading the bytes as unsigned keeps UTF-8 bytes of 0x80 and above out of the
    // control-character branch, where a signed char would be negative.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

std::string T3DeviceReport::toJson(int indent) const
{
    // indent must not be negative, because the cast would turn it into a huge length.
    std::string pad(static_cast<std::size_t>(indent), ' ');
    char revisionText[8];
    std::snprintf(revisionText, sizeof(revisionText), "0x%04X", revision);
    std::string json = pad + "{\n";
    auto field = [&](char const* name, std::string const& value, bool last = false) {
        json += pad + "  " + quoted(name) + ": " + value + (last ? "\n" : ",\n");
    };
    auto boolean = [](bool value) { return std::string(value ? "true" : "false"); };
    field("serial", quoted(serial));
    field("finalMode", quoted(finalMode));
    field("revision", quoted(revisionText));
    field("dfuState", std::to_string(dfuState));
    field("imageCommitted", boolean(imageCommitted));
    // An empty digest is written as a bare null, which a reader can tell from a string.
    field("committedSha256", committedSha256.empty() ? "null" : quoted(committedSha256));
    field("manifestations", std::to_string(manifestations));
    field("enumerations", std::to_string(enumerations));
    field("earlyStatusPolls", std::to_string(earlyStatusPolls));
    json += pad + "  \"lastDownload\": {\"bytes\": " + std::to_string(lastDownloadBytes) +
            ", \"blocks\": " + std::to_string(lastDownloadBlocks) +
            ", \"contiguous\": " + boolean(lastDownloadContiguous) +
            ", \"matched\": " + boolean(lastDownloadMatched) +
            ", \"sha256\": " + (lastDownloadSha256.empty() ? "null" : quoted(lastDownloadSha256)) + "},\n";
    json += pad + "  \"requests\": {";
    for (int i = 0; i < requestKindCount; ++i) {
        // The comma goes before each entry but the first, since JSON allows none after the last.
        json += (i ? ", " : "") + quoted(requestKindName(static_cast<RequestKind>(i))) + ": " +
                std::to_string(requests[static_cast<std::size_t>(i)]);
    }
    json += "}\n" + pad + "}";
    return json;
}

} // namespace Testing
} // namespace ZQ
