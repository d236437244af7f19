/*
 * Checks that a symbol stands for one shared entry per distinct text, so equal texts compare equal
 * and hand out the same string object. Identity is tested by comparing the addresses of string(),
 * since equal contents alone would also pass with separate copies. The other tests pin the hash,
 * separate texts that collide in the table, treat NUL as an ordinary byte, and intern the same
 * texts from several threads at once.
 */
#include "zq/fnd/Symbol.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <unordered_set>
#include <vector>

using zq::symbol;

TEST(SymbolTest, EmptyFormsShareOneEntry)
{
    const symbol byDefault;
    const symbol fromString{std::string()};
    const symbol fromPointer("", 0);
    EXPECT_EQ(byDefault, fromString);
    EXPECT_EQ(byDefault, fromPointer);
    EXPECT_EQ(&byDefault.string(), &fromPointer.string());
    EXPECT_TRUE(byDefault.string().empty());
    EXPECT_EQ(byDefault.hash(), 0u);
}

// Constants computed independently: h = h * 65599 + (signed) byte, modulo 2^64.
TEST(SymbolTest, HashValuesArePinned)
{
    // Bytes above 0x7F count as negative: "\xff" is -1, which wraps to 2^64 - 1. For é the bytes
    // are -61 and -87, so -61 * 65599 - 87 = -4001626, which wraps to the value listed.
    const struct {
        const char* text;
        std::uint64_t hash;
    } cases[] = {
        {"a", 0x61u},
        {"Button", 0x7636433b111d3672u},
        {"font-size", 0x2315941ceec7457fu},
        {"\xc3\xa9", 0xffffffffffc2f0a6u}, // é: bytes sign-extended
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         0xaad8f39684f5b02bu}, // Größe
        {"\xff", 0xffffffffffffffffu},
    };
    for (const auto& c : cases) {
        const symbol s{std::string(c.text)};
        EXPECT_EQ(s.hash(), c.hash) << c.text;
        EXPECT_EQ(std::hash<symbol>()(s), c.hash) << c.text;
        EXPECT_EQ(s, symbol{std::string(c.text)}) << c.text;
    }
}

TEST(SymbolTest, EqualTextsAreOneEntryDifferentTextsAreNot)
{
    const symbol a{std::string("Button")};
    const symbol b("Button", 6);
    const symbol c{std::string("Label")};
    EXPECT_EQ(a, b);
    EXPECT_EQ(&a.string(), &b.string());
    EXPECT_NE(a, c);
    // Only a consistent order is required, not an alphabetical one, so either direction passes.
    EXPECT_TRUE(a < c || c < a);
    EXPECT_FALSE(a < b || b < a);
}

TEST(SymbolTest, TextsSharingABucketKeepTheirOwnEntries)
{
    // "abc" and "bdd" both fall into bucket 2146 of 4096; intern in both orders.
    for (const char* first : {"abc", "bdd"}) {
        const symbol x{std::string(first)};
        const symbol y{std::string(first[0] == 'a' ? "bdd" : "abc")};
        // Guards the premise of the test. Modulo 4096 the factor 65599 is 63, and both texts
        // reduce to 2146; with another hash or mask they might no longer collide, and the checks
        // below would prove little.
        ASSERT_EQ(x.hash() & 4095u, y.hash() & 4095u);
        EXPECT_NE(x, y);
        EXPECT_EQ(x.string(), first);
        EXPECT_EQ(symbol{std::string("abc")}.string(), "abc");
        EXPECT_EQ(symbol{std::string("bdd")}.string(), "bdd");
    }
}

TEST(SymbolTest, PointerAndLengthUsesExactlyLengthBytes)
{
    const char text[] = "abcdef";
    // The fourth byte is 'd' and not NUL, so the length alone has to end the text.
    const symbol prefix(text, 3);
    EXPECT_EQ(prefix.string(), "abc");
    EXPECT_EQ(prefix, symbol{std::string("abc")});
    EXPECT_EQ(prefix.hash(), symbol{std::string("abc")}.hash());
    EXPECT_NE(prefix, symbol(text, 6));

    // An embedded NUL is part of the text, so these are three different symbols.
    const symbol withNul(std::string("ab\0c", 4));
    EXPECT_EQ(withNul.string().size(), 4u);
    EXPECT_EQ(withNul, symbol("ab\0c", 4));
    EXPECT_NE(withNul, symbol{std::string("ab")});
    EXPECT_NE(withNul, symbol("ab\0d", 4));
}

TEST(SymbolTest, CompareWithCText)
{
    // Covers a symbol longer than the C text and one shorter, since a comparison that stopped at
    // the shorter end would accept both.
    EXPECT_FALSE(symbol{std::string("abcd")} == "abc");
    EXPECT_FALSE(symbol{std::string("ab")} == "abc");
    EXPECT_TRUE(symbol{std::string("abc")} == "abc");
    EXPECT_TRUE(symbol() == "");
    // A null pointer is not the empty text.
    EXPECT_FALSE(symbol() == nullptr);
}

TEST(SymbolTest, StreamWritesExactlyTheText)
{
    std::ostringstream out;
    out << symbol{std::string("font")} << '|' << symbol(std::string("a\0b", 3)) << '|' << symbol();
    // The count of 9 is 4 + 1 + 3 + 1 and includes the NUL, at which a plain literal would end.
    EXPECT_EQ(out.str(), std::string("font|a\0b|", 9));
}

TEST(SymbolTest, ConcurrentInterningGivesOneEntry)
{
    constexpr int threadCount = 8;
    // Has its full outer size before the threads start. Each thread appends only to its own inner
    // vector, so no lock is needed here and the table behind symbol is what is tested.
    std::vector<std::vector<const std::string*>> seen(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&seen, t] {
            // The symbol is a temporary, so comparing these addresses afterwards depends on
            // entries outliving the symbols that refer to them.
            for (int i = 0; i < 500; ++i)
                seen[t].push_back(&symbol("concurrent-" + std::to_string(i)).string());
        });
    }
    // Joining first makes the threads' writes visible to the comparisons below.
    for (auto& th : threads)
        th.join();
    for (int i = 0; i < 500; ++i) {
        for (int t = 1; t < threadCount; ++t)
            EXPECT_EQ(seen[t][i], seen[0][i]) << i;
    }
    std::unordered_set<const std::string*> distinct(seen[0].begin(), seen[0].end());
    // Rules out the case where the threads agree only because different texts share an entry.
    EXPECT_EQ(distinct.size(), 500u);
}

TEST(SymbolTest, UsableAsHashAndOrderedKey)
{
    std::unordered_set<symbol> set{symbol{std::string("x")}, symbol{std::string("y")},
                                   symbol{std::string("x")}};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(symbol{std::string("y")}), 1u);
}
