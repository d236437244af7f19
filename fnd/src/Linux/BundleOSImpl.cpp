// Info.plist through GLib's GMarkup parser; the running executable through /proc/self/exe
// (dladdr would give argv[0] for the main program).
#include "BundleOSImpl.h"

#include <glib.h>

#include <climits>
#include <unistd.h>
#include <vector>

namespace ZQ::FND::DETAIL::BundleOSImpl {

namespace {

// Collects <key>/<string> pairs of the top-level <dict> of <plist>; every other value, and
// everything inside nested dictionaries and arrays, is passed over.
struct PlistState {
    std::map<std::string, std::string>* strings;
    std::vector<std::string> open; // element names from <plist> inward
    std::string text;
    // Valid only while haveKey is set, that is between a closed key and the value that follows it.
    std::string pendingKey;
    bool haveKey = false;
    bool collecting = false;

    // Both handlers ask this with the current element off the stack: startElement before its push,
    // endElement after its pop. For a key directly in the top dictionary both then see exactly
    // plist, dict.
    bool inTopDict() const { return open.size() == 2 && open[0] == "plist" && open[1] == "dict"; }
};

void startElement(GMarkupParseContext*, const gchar* name, const gchar**, const gchar**, gpointer data,
                  GError**)
{
    auto* state = static_cast<PlistState*>(data);
    const std::string element(name);
    if (state->inTopDict()) {
        if (element == "key") {
            state->collecting = true;
            state->text.clear();
        } else if (element == "string" && state->haveKey) {
            state->collecting = true;
            state->text.clear();
        } else {
            // A value of another type: the key has no string.
            state->haveKey = false;
        }
    }
    // Pushed for ignored elements too, because endElement pops once for each end tag.
    state->open.push_back(element);
}

void endElement(GMarkupParseContext*, const gchar* name, gpointer data, GError**)
{
    auto* state = static_cast<PlistState*>(data);
    state->open.pop_back();
    // The end of an element nested inside a collected string also gets here; the stack is then
    // still deeper than the top dictionary, so collecting goes on.
    if (!state->collecting || !state->inTopDict())
        return;
    state->collecting = false;
    const std::string element(name);
    if (element == "key") {
        state->pendingKey = state->text;
        state->haveKey = true;
    } else if (element == "string") {
        (*state->strings)[state->pendingKey] = state->text;
        // A key is used up by one string; a second string without a new key is ignored.
        state->haveKey = false;
    }
}

// Appends, so text delivered in several calls still ends up as one value.
void text(GMarkupParseContext*, const gchar* bytes, gsize length, gpointer data, GError**)
{
    auto* state = static_cast<PlistState*>(data);
    if (state->collecting)
        state->text.append(bytes, length);
}

} // namespace

// Pairs are stored while parsing runs, so after a false return strings may hold those read before
// the error. A key that occurs twice keeps its last string.
bool readInfoStrings(const std::string& path, std::map<std::string, std::string>& strings, std::string& error)
{
    gchar* contents = nullptr;
    gsize length = 0;
    GError* failure = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &failure)) {
        error = failure ? failure->message : "unreadable";
        g_clear_error(&failure);
        return false;
    }

    PlistState state;
    state.strings = &strings;
    const GMarkupParser parser = {startElement, endElement, text, nullptr, nullptr};
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &state, nullptr);
    // The end_parse call reports a document that stops with elements still open, which the first
    // call accepts.
    const bool parsed = g_markup_parse_context_parse(context, contents, gssize(length), &failure) &&
                        g_markup_parse_context_end_parse(context, &failure);
    g_markup_parse_context_free(context);
    g_free(contents);
    if (!parsed) {
        error = failure ? failure->message : "not a property list";
        g_clear_error(&failure);
        return false;
    }
    return true;
}

std::string currentExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink neither terminates the text nor reports truncation. A result that fills the buffer
    // may have been cut, so it counts as a failure.
    if (length <= 0 || std::size_t(length) >= sizeof buffer)
        return std::string();
    return std::string(buffer, std::size_t(length));
}

} // namespace ZQ::FND::DETAIL::BundleOSImpl
