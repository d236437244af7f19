// The stylesheet language: values, selectors, relations, line counting and the error messages
// with the recovery after each.

#include "StyleParseHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZQ::WDG {
namespace {

using testing::findProperty;
using testing::LogCapture;
using testing::Messages;
using testing::messagesOf;
using testing::shortMessagesOf;

// Parses the text on construction, so a test can look at rules and messages at once. ok holds the
// result of processString, which stays true after syntax errors; those show up as messages in the
// parser.
struct Parsed {
    explicit Parsed(const std::string& text) : parser(nullptr) { ok = parser.processString(text); }
    const StyleParser2::tRule& rule(size_t i = 0) const { return parser.getRules().at(i); }
    StyleParser2 parser;
    bool ok = false;
};

TEST(StyleGrammar, NumbersAreIntegersOnlyBeforeAnOptionalUnitAndTheEndOfTheDeclaration)
{
    struct Case {
        const char* value;
        int which; // 1 float, 3 int
        double number;
        Property::eUnit unit;
    };
    // An integer may have a sign but no point or exponent, and must fit int32_t. So 12.0px is a
    // float although its value is whole, 1e2 is the float 100, and 3000000000, above the limit of
    // 2147483647, comes back as the float 3e9.
    const Case cases[] = {
        {"12;", 3, 12, Property::eNone},          {"12px;", 3, 12, Property::ePixels},
        {"12 /*c*/ ;", 3, 12, Property::eNone},   {"12\n}", 3, 12, Property::eNone},
        {"12.0px;", 1, 12, Property::ePixels},    {"-3%;", 3, -3, Property::ePercent},
        {"3000000000;", 1, 3e9, Property::eNone}, {"12 px ;", 3, 12, Property::ePixels},
        {"+5;", 3, 5, Property::eNone},           {".5;", 1, 0.5, Property::eNone},
        {"1e2;", 1, 100, Property::eNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text = std::string("Bar { w: ") + c.value;
        // The case that brings its own brace shows that a declaration may end at the brace without
        // a semicolon; a second brace here would be an error.
        if (text.back() != '}')
            text += " }";
        Parsed p(text);
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.parser.getRules().size(), 1u);
        const Property* w = findProperty(p.rule(), "w");
        ASSERT_NE(w, nullptr);
        // which() gives the position of the held alternative in the variant, so reordering the
        // types in Property::Value changes the expected numbers.
        EXPECT_EQ(w->getValue().which(), c.which);
        EXPECT_EQ(w->getUnit(), c.unit);
        if (c.which == 3)
            EXPECT_EQ(*w->get<int32_t>(), static_cast<int32_t>(c.number));
        else
            EXPECT_FLOAT_EQ(*w->get<float>(), static_cast<float>(c.number));
    }
}

TEST(StyleGrammar, ValueKindsAndTheirUnits)
{
    // The bad declaration e stands last on purpose: an error in a declaration loses the rest of
    // its rule, and the values before it must still be there to check.
    Parsed p("Bar { a: true; b: false; c: url( \"x y.png\" ); d: word-1; f: nan; g: -inf; e: 'no'; }");
    ASSERT_EQ(p.parser.getRules().size(), 1u);
    const auto& r = p.rule();
    EXPECT_EQ(*findProperty(r, "a")->get<bool>(), true);
    EXPECT_EQ(findProperty(r, "a")->getUnit(), Property::eBool);
    EXPECT_EQ(*findProperty(r, "b")->get<bool>(), false);
    EXPECT_EQ(*findProperty(r, "c")->get<std::string>(), "x y.png");
    EXPECT_EQ(findProperty(r, "c")->getUnit(), Property::eUrl);
    EXPECT_EQ(*findProperty(r, "d")->get<std::string>(), "word-1");
    EXPECT_EQ(findProperty(r, "d")->getUnit(), Property::eWord);
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(*findProperty(r, "f")->get<float>()));
    EXPECT_TRUE(std::isinf(*findProperty(r, "g")->get<float>()));
    // A quoted text is no value of its own.
    EXPECT_EQ(shortMessagesOf(p.parser), std::vector<std::string>{"Expecting sequence"});
}

TEST(StyleGrammar, Colours)
{
    struct Case {
        const char* value;
        uint32_t colour;
        const char* message; // nullptr: none
    };
    // The digits after # are read as one hexadecimal number, and the top byte is then set to FF.
    // So #fff is 0x000FFF and not white, and the 80 in #80FF0000 is lost. The nine digits of
    // #000000001 pass because the value fits 32 bits. In rgb a component keeps its low byte: 300
    // is 0x12C and leaves 0x2C. rgba puts its fourth number, 128 or 0x80, in the top byte.
    const Case cases[] = {
        {"#fff", 0xFF000FFF, nullptr},
        {"#80FF0000", 0xFFFF0000, nullptr},
        {"#000000001", 0xFF000001, nullptr},
        {"rgb(300,0,0)", 0xFF2C0000, nullptr},
        {"RGBA( 1 , 2 , 3 , 128 )", 0x80010203, nullptr},
        {"Rgb(1,2,3)", 0xFF010203, nullptr},
        {"rgb(1,2,3,4)", 0, "invalid color declaration"},
        {"rgba(1,2,3)", 0, "invalid color declaration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Parsed p(std::string("Bar { c: ") + c.value + "; }");
        ASSERT_EQ(p.parser.getRules().size(), 1u);
        // A wrong number of components is reported, yet the property stays in the rule with the
        // value 0 and the colour unit.
        const Property* colour = findProperty(p.rule(), "c");
        ASSERT_NE(colour, nullptr);
        ASSERT_NE(colour->get<uint32_t>(), nullptr);
        EXPECT_EQ(*colour->get<uint32_t>(), c.colour);
        EXPECT_EQ(colour->getUnit(), Property::eColor);
        EXPECT_EQ(shortMessagesOf(p.parser),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(StyleGrammar, WordsThatBeginLikeAnotherValueKindAreErrors)
{
    struct Case {
        const char* value;
        const char* message;
    };
    // Keywords are matched by their first letters, with no check that the word ends there. After
    // "url" or "rgb" the parser is committed and wants a bracket; "truex" and "nancy" read as true
    // and nan, and the letters left over stand where the declaration should end. #123456789 fails
    // because it needs more than 32 bits.
    const Case cases[] = {
        {"urlx", "Expecting ("},
        {"URL x", "Expecting ("},
        {"rgbx", "Expecting ("},
        {"rgbax", "Expecting ("},
        {"truex", "Expecting } or ;"},
        {"nancy", "Expecting } or ;"},
        {"#123456789", "Expecting unsigned-integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Parsed p(std::string("Bar { c: ") + c.value + "; }");
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(shortMessagesOf(p.parser), std::vector<std::string>{c.message});
    }
}

TEST(StyleGrammar, Relations)
{
    struct Case {
        const char* selectors;
        size_t count;
        size_t parents;
        bool direct;          // of the nearest ancestor
        const char* farthest; // the class of the farthest ancestor
    };
    // Ancestors are stored nearest first, and each carries its own direct flag. In "A::B C" the
    // nearest is B at any height, and the direct relation belongs to A, so direct is false here;
    // in "A B::C" it is true. A comma starts a new selector instead of an ancestor, and a space
    // before the brace is no relation.
    const Case cases[] = {
        {"Bar :: Label", 1, 1, true, "Bar"}, {"Bar::Label", 1, 1, true, "Bar"},
        {"Bar Label", 1, 1, false, "Bar"},   {"Bar /* c */ Label", 1, 1, false, "Bar"},
        {"Bar , Label", 2, 0, false, ""},    {"Bar Label ", 1, 1, false, "Bar"},
        {"A::B C", 1, 2, false, "A"},        {"A B::C", 1, 2, true, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selectors);
        Parsed p(std::string(c.selectors) + "{ a: 1; }");
        EXPECT_TRUE(messagesOf(p.parser).empty());
        ASSERT_EQ(p.parser.getRules().size(), 1u);
        ASSERT_EQ(p.rule().selectors.size(), c.count);
        const Selector& last = p.rule().selectors.back();
        ASSERT_EQ(last.m_parents.size(), c.parents);
        // front and back on an empty container are undefined, so the row without ancestors has to
        // skip them.
        if (c.parents) {
            EXPECT_EQ(last.m_parents.front().m_direct, c.direct);
            EXPECT_EQ(last.m_parents.back().m_part.m_class, c.farthest);
        }
    }
}

TEST(StyleGrammar, SimpleSelectorParts)
{
    Parsed p(
        "Bar<Item>.panel#ok[titleLength=large][a^=b]:down:!over { a: 1; } *.Panel { b: 2; } Bar. { c: 3; }");
    EXPECT_TRUE(messagesOf(p.parser).empty());
    ASSERT_EQ(p.parser.getRules().size(), 3u);
    const Selector& s = p.rule(0).selectors.at(0);
    EXPECT_EQ(s.m_classSelector.m_class, "Bar<Item>");
    EXPECT_EQ(s.m_classSelector.m_style, "panel");
    EXPECT_EQ(s.m_classSelector.m_id, "ok");
    // titleLength and a are two names. The two conditions counted next are down and the negated
    // over.
    EXPECT_EQ(s.m_attributeSelector.getNameCount(), 2u);
    EXPECT_EQ(s.m_stateSelector.getConditionCount(), 2);
    EXPECT_EQ(p.rule(1).selectors.at(0).m_classSelector.m_class, "");
    EXPECT_EQ(p.rule(1).selectors.at(0).m_classSelector.m_style, "Panel");
    // A dot with no name after it is accepted without a message.
    EXPECT_EQ(p.rule(2).selectors.at(0).m_classSelector.m_style, "");
}

TEST(StyleGrammar, EmptyAndDegenerateTextsGiveNoRules)
{
    // A rule without properties is dropped in silence. In the last text the star of the opening
    // mark must not also serve as the start of the closing one, or the words after it would be
    // read as a selector.
    for (const char* text : {"", "  \n\t// x\n/* y */", "Bar { }", "Bar { ; }", "/*/ still a comment */"}) {
        SCOPED_TRACE(text);
        Parsed p(text);
        EXPECT_TRUE(p.ok);
        EXPECT_TRUE(p.parser.getRules().empty());
        EXPECT_TRUE(messagesOf(p.parser).empty());
    }
}

TEST(StyleGrammar, ARepeatedPropertyIsKeptTwiceInOrder)
{
    // The parser does not merge repeated names, so whoever reads the rule sees both values, 1
    // before 2.
    Parsed p("Bar { a: 1; a: 2 }");
    ASSERT_EQ(p.rule().properties.size(), 2u);
    EXPECT_EQ(*p.rule().properties[0].get<int32_t>(), 1);
    EXPECT_EQ(*p.rule().properties[1].get<int32_t>(), 2);
}

TEST(StyleGrammar, LinesCountCrLfOnceLoneCrAndCommentLines)
{
    Parsed p("A { a: 1; }\r\nB { b: 2; }\rC { c: 3; }\n/* x\n y */ D { d: 4; } E\n{ e: 5; }\n"
             "// \xC3\xA9t\xC3\xA9\r\nF\r\n,G { f: url('\xC3\xA9.png'); }\n\nH { h: $nope; }");
    ASSERT_EQ(p.parser.getRules().size(), 7u);
    // A rule's line is where its first selector stands. D follows a comment holding a line feed,
    // so it is on 5; E is on 5 too although its brace is on 6. H is on 11 and is kept in spite of
    // its undefined constant.
    const unsigned lines[] = {1, 2, 3, 5, 5, 8, 11};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(p.rule(i).line, lines[i]) << i;
    EXPECT_EQ(p.rule(5).selectors.size(), 2u);
    EXPECT_EQ(p.rule(5).selectors.at(1).m_line, 8);
    EXPECT_EQ(*findProperty(p.rule(5), "f")->get<std::string>(), "\xC3\xA9.png");
    EXPECT_EQ(messagesOf(p.parser),
              (Messages{{11, "PARSER ERROR at line 11: use of undefined constant nope"}}));
}

TEST(StyleGrammar, ErrorMessageTexts)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Several texts end with a line holding just {}. A selector error skips its own line, and the
    // parser then wants an opening brace; finding one there keeps it from reporting a second
    // error, so each text gives exactly one message.
    const Case cases[] = {
        {"@define $ 5;", "Expecting Identifier"},
        {"Bar<> { a: 1; }\n{}", "Expecting Identifier"},
        {"Bar[=b] { a: 1; }", "Expecting attribute declaration"},
        {"Bar[a=] { a: 1; }", "Expecting Identifier"},
        {"Bar:  { a: 1; }\n{}", "Expecting Identifier"},
        {"Bar<X { a: 1; }\n{}", "Expecting >"},
        {"Bar[a=b { a: 1; }\n] { a: 1; }", "Expecting ]"},
        {"Bar { a: url(\"x);\n}", "Expecting \""},
        {"Bar { a: url('x);\n}", "Expecting '"},
        {"Bar[] { a: 1; }", "Expecting attribute declaration"},
        {"Bar[a] { a: 1; }", "Expecting unnamed-rule"},
        {"Bar { a: rgb(); }", "Expecting unnamed-rule"},
        {"@define x 1;", "Expecting unnamed-rule"},
        {"Bar { a: url x; }", "Expecting ("},
        {"Bar { a: url('x'; }", "Expecting )"},
        {"Bar { a: url(x); }", "Expecting string"},
        {"Bar { a: #g; }", "Expecting unsigned-integer"},
        {"@define$c 1;", "Expecting WS"},
        {"@import'x';", "Expecting WS"},
        {"@define $c;", "Expecting WS"},
        {"@define $c ;", "Expecting Property"},
        {"@import x;", "Expecting URL"},
        {"Bar { a 1; }", "Expecting :"},
        {"Bar { a: ; }", "Expecting sequence"},
        {"@define $c 1", "Expecting ;"},
        {"Bar ; { }", "Expecting selector relation operator or {"},
        {"Bar { a: 1", "Expecting } or ;"},
        {"Bar { a: 1; } )", "Expecting statement, whitespace or eoi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Must exist before Parsed, whose constructor does the parsing and so the logging.
        LogCapture log;
        Parsed p(c.text);
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(messagesOf(p.parser), (Messages{{1, std::string("PARSER ERROR at line 1: ") + c.message}}));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], std::string("Stylesheet error: :1 - PARSER ERROR at line 1: ") + c.message);
    }
}

TEST(StyleRecovery, ASelectorErrorSkipsItsLineThenTheRuleSkipsToAfterTheNextBrace)
{
    Parsed p("Bar: { x: 1; }\nLabel { y: 2; }");
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.parser.getRules().empty());
    EXPECT_EQ(messagesOf(p.parser),
              (Messages{{1, "PARSER ERROR at line 1: Expecting Identifier"},
                        {2, "PARSER ERROR at line 2: Expecting selector relation operator or {"}}));
}

TEST(StyleRecovery, WhatWasReadBeforeAnErrorJoinsTheNextCompleteRule)
{
    // The b stands where the declaration should end, and the skipping runs past the first closing
    // brace. Bar and a: 1 were already read and stay pending, so Label's rule takes them in: two
    // selectors, with a and c as properties, while b is lost.
    Parsed p("Bar { a: 1 b: 2 } Label { c: 3; }");
    EXPECT_EQ(shortMessagesOf(p.parser), std::vector<std::string>{"Expecting } or ;"});
    ASSERT_EQ(p.parser.getRules().size(), 1u);
    const auto& r = p.rule();
    ASSERT_EQ(r.selectors.size(), 2u);
    EXPECT_EQ(r.selectors[0].m_classSelector.m_class, "Bar");
    EXPECT_EQ(r.selectors[1].m_classSelector.m_class, "Label");
    ASSERT_EQ(r.properties.size(), 2u);
    EXPECT_EQ(r.properties[0].getName(), "a");
    EXPECT_EQ(r.properties[1].getName(), "c");
}

TEST(StyleRecovery, AFailedDeclarationKeepsTheValueLeftBeforeAndLosesTheRestOfTheRule)
{
    Parsed first("Bar { color: ; width: 4; }");
    ASSERT_EQ(first.parser.getRules().size(), 1u);
    ASSERT_EQ(first.rule().properties.size(), 1u);
    EXPECT_EQ(first.rule().properties[0].getName(), "color");
    EXPECT_TRUE(first.rule().properties[0].isEmpty());

    // Here an earlier rule has already read an integer. The failed value then comes out as the
    // integer 0, neither empty as in the first text nor the 9 read before. width is lost in both
    // texts.
    Parsed later("A { z: 9; }\nBar { color: ; width: 4; }");
    ASSERT_EQ(later.parser.getRules().size(), 2u);
    ASSERT_EQ(later.rule(1).properties.size(), 1u);
    EXPECT_EQ(*later.rule(1).properties[0].get<int32_t>(), 0);
    EXPECT_EQ(messagesOf(later.parser), (Messages{{2, "PARSER ERROR at line 2: Expecting sequence"}}));
}

TEST(StyleRecovery, ABadAttributeTestIsSkippedUpToItsBracket)
{
    // The first text has a space where the operator must follow, the second a number where an
    // identifier is needed. Skipping stops at the closing bracket, so the class before it and the
    // body after it are still read.
    for (const char* text : {"Bar[titleLength = large] { a: 1; }", "Bar[step=3] { a: 1; }"}) {
        SCOPED_TRACE(text);
        Parsed p(text);
        ASSERT_EQ(p.parser.getRules().size(), 1u);
        EXPECT_EQ(p.rule().selectors.at(0).m_classSelector.m_class, "Bar");
        EXPECT_NE(findProperty(p.rule(), "a"), nullptr);
        EXPECT_EQ(messagesOf(p.parser).size(), 1u);
    }
}

TEST(StyleRecovery, BracesInsideCommentsDoNotEndTheSkipping)
{
    // The error is at b, and the skipping must pass the braces inside comments to reach the real
    // one. Stopping early would leave comment remains to be read as statements, with further
    // messages. As above, the pending Bar joins Label's rule, which gives two selectors and two
    // properties.
    for (const char* text :
         {"Bar { a: 1 b /* } */ c // }\n } Label { d: 2; }", "Bar { a: 1 b /*/ } */ } Label { d: 2; }"}) {
        SCOPED_TRACE(text);
        Parsed p(text);
        EXPECT_EQ(shortMessagesOf(p.parser), std::vector<std::string>{"Expecting } or ;"});
        ASSERT_EQ(p.parser.getRules().size(), 1u);
        EXPECT_EQ(p.rule().properties.size(), 2u);
        EXPECT_EQ(p.rule().selectors.size(), 2u);
    }
    // The skipped line feed is counted.
    Parsed q("Bar { a: 1 b /* }\n */ }\nLabel { c: $x; }");
    EXPECT_EQ(messagesOf(q.parser).back().first, 3u);
}

TEST(StyleRecovery, AnErrorOnTheLastLineEndsTheReadAtTheEnd)
{
    // After the error none of these texts has a line feed or a brace outside a comment where the
    // skipping could stop, so the end of the text must stop it.
    for (const char* text :
         {"Bar { a: 1; }\nLabel {", "Bar { a: 1; }\n@import", "Bar { a: 1; }\n$", "A { b: /* }"}) {
        SCOPED_TRACE(text);
        Parsed p(text);
        EXPECT_TRUE(p.ok);
        EXPECT_FALSE(messagesOf(p.parser).empty());
    }
}

TEST(StyleRecovery, ALineCommentEndsAtTheLineFeedThatStopsTheSkipping)
{
    // The line feed that closes the comment is also the one that ends the skipping. If it were
    // used up by the comment alone, the skipping would run on into Label's line and lose that
    // rule.
    Parsed p("Bar { a: 1; } ) // x\nLabel { b: 2; }");
    EXPECT_EQ(shortMessagesOf(p.parser), std::vector<std::string>{"Expecting statement, whitespace or eoi"});
    EXPECT_EQ(p.parser.getRules().size(), 2u);
    EXPECT_EQ(p.rule(1).line, 2u);
}

TEST(StyleParser, TheCharSequenceFormStopsAtTheFirstNulOrItsLength)
{
    const char text[] = "Bar { a: 1; }\0Label { b: 2; }";
    StyleParser2 whole(nullptr);
    // The length takes in the inner NUL and the text after it and leaves out just the closing NUL,
    // so it is the inner one that keeps Label from being read.
    EXPECT_TRUE(whole.processString(FND::CharSequence<char>(text, sizeof text - 1)));
    EXPECT_EQ(whole.getRules().size(), 1u);
    StyleParser2 cut(nullptr);
    // Ten characters end right after "a: 1". The error shows that the parser keeps to the length,
    // although the missing semicolon and brace follow in memory.
    EXPECT_TRUE(cut.processString(FND::CharSequence<char>(text, 10)));
    EXPECT_TRUE(cut.getRules().empty());
    EXPECT_EQ(shortMessagesOf(cut), std::vector<std::string>{"Expecting } or ;"});
}

} // namespace
} // namespace ZQ::WDG
