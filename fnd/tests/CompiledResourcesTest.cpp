/*
 * Registers byte ranges under a name, or under a type with an index, and looks them up again.
 * Lookups that find nothing must throw a runtime_error with a fixed message. The registry is
 * reached through free functions and shared by the tests, so the miss test uses keys that the
 * other test doesn't register.
 */
#include "zq/fnd/CompiledResources.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace cr = zq::compiled_resources;
using zq::symbol;

namespace {

// Returns the message of a runtime_error, or a marker text when nothing was thrown. Exceptions of
// other types pass through and fail the test.
template <typename F> std::string missMessage(F lookup)
{
    try {
        lookup();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(CompiledResourcesTest, UnregisteredKeysThrowResourceNotFound)
{
    EXPECT_EQ(missMessage([] { cr::resolve_resource_data(symbol{std::string("nobody-registers-this")}); }),
              "resource not found");
    for (unsigned index : {0u, 1u, 2u, 0xFFFFFFFFu})
        EXPECT_EQ(missMessage([index] { cr::resolve_resource_data(symbol{std::string("NOPE")}, index); }),
                  "resource not found");
}

TEST(CompiledResourcesTest, RegisteredDataIsFoundByNameAndByTypeAndIndex)
{
    // Lookups return the very pointer that was registered, so the arrays are static and outlive
    // the registration.
    static const unsigned char font[] = {0, 1, 0, 0, 7};
    static const unsigned char other[] = {9};
    const symbol type{std::string("TTFt")};
    cr::register_resource_data(type, 1, {font, sizeof font});
    cr::register_resource_data(type, 2, {other, sizeof other});
    cr::register_resource_data(symbol{std::string("test-default.css")}, {other, sizeof other});

    const auto found = cr::resolve_resource_data(type, 1);
    EXPECT_EQ(found.data(), font);
    EXPECT_EQ(found.size(), sizeof font);
    EXPECT_EQ(cr::resolve_resource_data(type, 2).data(), other);
    EXPECT_EQ(cr::resolve_resource_data(symbol{std::string("test-default.css")}).data(), other);
    // The type alone, another index, or the name under an index is still a miss.
    EXPECT_THROW(cr::resolve_resource_data(type), std::runtime_error);
    EXPECT_THROW(cr::resolve_resource_data(type, 3), std::runtime_error);
    EXPECT_THROW(cr::resolve_resource_data(symbol{std::string("test-default.css")}, 0), std::runtime_error);

    // Registering a key a second time replaces the earlier data.
    cr::register_resource_data(type, 1, {other, sizeof other});
    EXPECT_EQ(cr::resolve_resource_data(type, 1).data(), other);
}
