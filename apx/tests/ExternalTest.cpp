/*
 * Checks that External::openURL passes an address on byte for byte and refuses what cannot be
 * launched. The recording handler is a single shared instance, so each test takes its records out
 * before it ends.
 */
#include "zq/apx/External.h"
#include "zq/testing/RecordedUrlHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZQ::APX::External;
using ZQ::TESTING::RecordedUrlHandler;

namespace {

TEST(ExternalTest, AddressReachesTheDefaultHandlerUnchanged)
{
    RecordedUrlHandler& handler = RecordedUrlHandler::instance();
    // Quotes, backticks, $( ) and > would be altered or executed if a shell saw the address, and
    // %20 would reveal any decoding.
    const char* const urls[] = {
        "https://example.com/support",
        "https://example.com/a b?q=1&r=$(touch pwned);`id`|'s'\"t\\ >out",
        "http://example.com/p%20q;x=y#fragment",
        "mailto:support@example.com?subject=T3 update",
    };
    for (const char* url : urls) {
        ASSERT_TRUE(External::openURL(url)) << url;
        EXPECT_EQ(std::vector<std::string>{url}, handler.takeUrls(1)) << url;
    }
}

TEST(ExternalTest, InvalidOrUnhandledAddressLaunchesNothing)
{
    RecordedUrlHandler& handler = RecordedUrlHandler::instance();
    EXPECT_FALSE(External::openURL(nullptr));
    // The last address is well formed, but no application is registered for its scheme.
    for (const char* url : {"", "not a uri", "://example.com", "zq-nobody-handles-this:x"})
        EXPECT_FALSE(External::openURL(url)) << url;
    // Had any of them launched, its record would come before or with this one.
    ASSERT_TRUE(External::openURL("https://example.com/after"));
    EXPECT_EQ(std::vector<std::string>{"https://example.com/after"}, handler.takeUrls(1));
}

} // namespace
