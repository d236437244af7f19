/*
 * Pins how a property's value reads back. One test runs value and unit pairs through getBoolValue,
 * the other asks get for types the property may not hold. Both readers answer with a pointer that
 * is null when there is no such reading, so make sets value and unit together.
 */
#include "zq/wdg/Property.h"

#include <gtest/gtest.h>

using namespace ZQ::WDG;

namespace {

Property make(Property::Value value, Property::eUnit unit)
{
    return Property(zq::symbol(std::string("p")), std::move(value), unit);
}

} // namespace

TEST(Property, BoolReadings)
{
    const struct {
        Property property;
        int expected; // -1: no boolean reading
    } table[] = {
        {make(std::string("yes"), Property::eWord), 1},
        {make(std::string("Yes"), Property::eWord), -1},
        {make(std::string("true"), Property::eWord), 1},
        {make(std::string("no"), Property::eWord), 0},
        {make(std::string("false"), Property::eWord), 0},
        {make(std::string("yes"), Property::eUrl), -1},
        {make(int32_t(2), Property::eNone), 1},
        {make(int32_t(2), Property::ePixels), -1},
        {make(int32_t(0), Property::eNone), 0}, // a value that failed to parse
        {make(uint32_t(0xFF000000), Property::eColor), -1},
        {make(false, Property::eBool), 0},
        {make(1.5f, Property::eNone), -1},
        {Property(), -1},
    };
    for (size_t i = 0; i < std::size(table); ++i) {
        // The unit takes part in the reading: the integer 2 without a unit gives true, while the
        // same 2 in pixels gives null.
        const bool* b = table[i].property.getBoolValue();
        if (table[i].expected < 0) {
            EXPECT_EQ(b, nullptr) << "row " << i;
            continue;
        }
        // Has to be ASSERT, as the next line dereferences the pointer.
        ASSERT_NE(b, nullptr) << "row " << i;
        EXPECT_EQ(*b, table[i].expected == 1) << "row " << i;
    }
}

TEST(Property, ReadersGetOnlyTheHeldAlternative)
{
    const Property percent = make(int32_t(10), Property::ePercent);
    ASSERT_NE(percent.get<int32_t>(), nullptr);
    EXPECT_EQ(*percent.get<int32_t>(), 10);
    const Property fraction = make(10.5f, Property::ePixels);
    EXPECT_EQ(fraction.get<int32_t>(), nullptr);
    EXPECT_NE(fraction.get<float>(), nullptr);
    Property copy = percent;
    EXPECT_EQ(copy.getName(), percent.getName());
    EXPECT_EQ(copy.getUnit(), Property::ePercent);
}
