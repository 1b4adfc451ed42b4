// The number and text formatter as the game reaches it through GameHelper: composite formats,
// the standard and digit-pattern number formats, floats written the shortest way, bools and
// chars, joined texts and durations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "game/foundation/GameHelper.h"
#include "game/foundation/TextFormat.h"

using fruitcup::GameHelper;

// Drives the formatter with fixed arguments and compares each finished string with the exact text
// wanted. Most tests build a table whose rows call the formatter while the array is being
// initialised, then a loop compares the stored results with the expected literals. The tables of
// type text_cases::Case go through the Check helpers, which report a failing row by its index.
// Texts too long to spell out are checked by length or by their first digits. Static assertions
// settle at compile time which argument types are accepted at all, so a wrong one stops the build
// before a test runs.
TEST(GameHelper, CreateTextFillsCompositeFormats) {
    // got owns its characters, so a row keeps its result while the calls of the later rows run;
    // want points at a string literal, which lives as long as the program.
    struct Case {
        std::string got;
        const char* want;
    };
    // A string object, so that the table passes one as an argument beside the literals and
    // numbers.
    const std::string name = "Coin";
    // The number in braces picks the argument, so arguments may repeat or come in any order, and
    // an index with no argument behind it stays as written. D gives a least digit count without
    // the sign: -5 with D3 is -005, and 123 with D2 stays 123. Doubled braces stand for one: in
    // {{{0}}} the outer pairs become { and } and the inner {0} becomes 9.
    const Case cases[] = {
        {GameHelper::CreateText("Level {0}", 7), "Level 7"},
        {GameHelper::CreateText("{0}+{0}={1}", 2, 4), "2+2=4"},
        {GameHelper::CreateText("{1}:{0}", "a", "b"), "b:a"},
        {GameHelper::CreateText("{0:D2}:{1:D2}", 5, 7), "05:07"},
        {GameHelper::CreateText("{1:D2}", 0, 123), "123"},
        {GameHelper::CreateText("{0:D3}", -5), "-005"},
        {GameHelper::CreateText("{0} {1}", name, 1.5), "Coin 1.5"},
        {GameHelper::CreateText("{0:N0}", 1234567), "1,234,567"},
        {GameHelper::CreateText("{0:F1}", 2.26), "2.3"},
        {GameHelper::CreateText("x{0}", 0.5f), "x0.5"},
        {GameHelper::CreateText("{0} and {2}", "one", "two"), "one and {2}"},
        {GameHelper::CreateText("{0}", {}), "{0}"},
        {GameHelper::CreateText("{{0}} is {0}", 3), "{0} is 3"},
        {GameHelper::CreateText("{{{0}}}", 9), "{9}"},
        {GameHelper::CreateText("open { and }", 1), "open { and }"},
        {GameHelper::CreateText("{x}{0", 1), "{x}{0"},
        {GameHelper::CreateText("", 1), ""},
    };
    // EXPECT_EQ does not stop at a failure, so one run shows every wrong row. With a std::string
    // on one side it compares characters, not addresses.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The argument has to stay a float until its digits are chosen. Widened to double, 0.1f is
// 0.10000000149011612, and that whole number would be the shortest text that reads back as the
// same double.
TEST(GameHelper, CreateTextOfAFloatWritesTheFloatsShortestText) {
    // Multipliers and seconds are floats in the game; a player must read 0.1, not the double
    // nearest to the float.
    EXPECT_EQ(GameHelper::CreateText("x{0}", 0.1f), "x0.1");
    // Concat takes its values as a braced list and has no placeholders, yet the float rule holds
    // there too: 1.3f widened to double would read 1.2999999523162842.
    EXPECT_EQ(GameHelper::Concat({1.3f}), "1.3");
}

namespace text_cases {
// Stands at namespace scope because Check has to name the type; a struct declared inside one test
// could not be shared with the others.
struct Case {
    std::string got;
    const char* want;
};
// Walks the half-open range from first up to, but not including, last. The index printed on a
// failure is the distance from first, so rows count from 0. The failure's line is the one in this
// helper, which makes the index the way to find the row.
void Check(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) EXPECT_EQ(c->got, c->want) << "case " << (c - first);
}
// N is deduced from the array, so a table can gain or lose rows with no count to update. It needs
// the array itself, since a plain pointer carries no length.
template <std::size_t N>
void Check(const Case (&cases)[N]) {
    // Two arguments select the pointer overload above, so this does not call itself. cases + N is
    // one past the last row and is never read.
    Check(cases, cases + N);
}
}  // namespace text_cases

// With no format, the exponent decides the form. 0.0001 is plain and 0.00001 becomes 1E-05. At the
// upper end the limit is 15 or the count of significant digits, whichever is larger: 1e14 has
// exponent 14 and stays plain, 1e15 reaches 15 and turns. 12345678901234567.0 needs 17 digits with
// exponent 16, so it stays plain, while the next row has exponent 17 and turns.
TEST(GameHelper, CreateTextWritesFloatsAndDoublesWithoutAFormatTheShortestWay) {
    using text_cases::Case;
    // At this size doubles lie 2 apart, so 12345678901234567.0 is stored as the neighbour ending
    // in 8 and is written so. Negative zero keeps its sign here, unlike a value rounded to zero by
    // a format. NaN and the infinities are written as words, with or without a format.
    const Case cases[] = {
        {GameHelper::CreateText("{0}", 100000.0f), "100000"},
        {GameHelper::CreateText("{0}", 1e6), "1000000"},
        {GameHelper::CreateText("{0}", 0.0001), "0.0001"},
        {GameHelper::CreateText("{0}", 0.00001), "1E-05"},
        {GameHelper::CreateText("{0}", 0.000123f), "0.000123"},
        {GameHelper::CreateText("{0}", 1e14), "100000000000000"},
        {GameHelper::CreateText("{0}", 1e15), "1E+15"},
        // More significant digits than 15 stay in plain form until the exponent reaches them.
        {GameHelper::CreateText("{0}", 12345678901234567.0), "12345678901234568"},
        {GameHelper::CreateText("{0}", 123456789012345678.0), "1.2345678901234568E+17"},
        // Every whole number a float holds exactly, and past that.
        {GameHelper::CreateText("{0}", 16777216.0f), "16777216"},
        {GameHelper::CreateText("{0}", 1e7f), "10000000"},
        {GameHelper::CreateText("{0}", 1e10f), "10000000000"},
        {GameHelper::CreateText("{0}", 3.4028235e38f), "3.4028235E+38"},
        {GameHelper::CreateText("{0}", 1.5e300), "1.5E+300"},
        {GameHelper::CreateText("{0}", 5e-324), "5E-324"},
        {GameHelper::CreateText("{0}", -2.5), "-2.5"},
        {GameHelper::CreateText("{0}", -0.0), "-0"},
        {GameHelper::CreateText("{0}", 0.0f), "0"},
        {GameHelper::CreateText("{0}", 0.1 + 0.2), "0.30000000000000004"},
        {GameHelper::CreateText("{0}|{1}|{2}", std::nan(""), HUGE_VAL, -HUGE_VALF), "NaN|Infinity|-Infinity"},
        {GameHelper::CreateText("{0:F2}|{1:00}", std::nan(""), -HUGE_VAL), "NaN|-Infinity"},
        {GameHelper::Concat({1e6, " ", 1e-5f}), "1000000 1E-05"},
    };
    text_cases::Check(cases);
}

// The number after the comma is a least width: positive pads on the left, negative on the right,
// and longer text is never cut. Padding comes after formatting, so 3.14159 with {0,7:F2} first
// becomes 3.14, four characters, and then gets three spaces.
TEST(GameHelper, CreateTextPadsAnItemToItsAlignment) {
    using text_cases::Case;
    // Width counts characters, not bytes: the two-byte letter in a width of 3 gets two spaces,
    // where a byte count would give one. Spaces are accepted around the comma and the width but
    // not before the index. An item that breaks these rules is copied whole, braces included,
    // instead of being written without its padding.
    const Case cases[] = {
        {GameHelper::CreateText("{0,5}", 7), "    7"},
        {GameHelper::CreateText("{0,-3}|", 7), "7  |"},
        {GameHelper::CreateText("[{0,7:F2}]", 3.14159), "[   3.14]"},
        {GameHelper::CreateText("[{0,-6:D3}]", 5), "[005   ]"},
        {GameHelper::CreateText("{0,2}", "long"), "long"},
        {GameHelper::CreateText("{0,0}", 12), "12"},
        {GameHelper::CreateText("{1,4}{0,4}", "a", "b"), "   b   a"},
        {GameHelper::CreateText("{0,3}|", "\xC3\xA9"), "  \xC3\xA9|"},  // one character, two bytes
        {GameHelper::CreateText("{0 , -4 :D2}|", 3), "03  |"},
        {GameHelper::CreateText("{0,5}", true), " True"},
        // Malformed or too wide: left as written.
        {GameHelper::CreateText("{0,}", 1), "{0,}"},
        {GameHelper::CreateText("{0,+4}", 1), "{0,+4}"},
        {GameHelper::CreateText("{0, x}", 1), "{0, x}"},
        {GameHelper::CreateText("{0,4 2}", 1), "{0,4 2}"},
        {GameHelper::CreateText("{0,1001}", 1), "{0,1001}"},
        {GameHelper::CreateText("{0,99999999999}", 1), "{0,99999999999}"},
        {GameHelper::CreateText("{ 0}", 1), "{ 0}"},
    };
    text_cases::Check(cases);
    // 1000 is the widest alignment accepted, and 1001 in the table above is already left as
    // written. The length stands for the text here: 999 spaces and one digit.
    EXPECT_EQ(GameHelper::CreateText("{0,1000}", 1).size(), 1000u);
}

// A standard format is one letter with an optional precision, and for X, E and G the letter's case
// carries over to the output. Hexadecimal depends on the argument's own width: a short of -2 gives
// FFFE, but promoted to int on the way it would give FFFFFFFE.
TEST(GameHelper, CreateTextWritesTheStandardNumberFormats) {
    using text_cases::Case;
    // Ties are judged on the value actually stored. 0.125 is exact in binary, so F2 rounds it up
    // to 0.13, while 1.005 is stored slightly below the tie and gives 1.00. Rounding can carry
    // into a new digit: 9.999 with E2 becomes 10.0, written 1.00E+001. A negative value that
    // rounds to zero loses its sign. Without a precision, E writes six decimals and F, N and P
    // write two.
    const Case cases[] = {
        // Hexadecimal: a negative number as its own type's two's complement.
        {GameHelper::CreateText("{0:X}", 255), "FF"},
        {GameHelper::CreateText("{0:x4}", 255), "00ff"},
        {GameHelper::CreateText("{0:X}", -1), "FFFFFFFF"},
        {GameHelper::CreateText("{0:X}", -1LL), "FFFFFFFFFFFFFFFF"},
        {GameHelper::CreateText("{0:X}", static_cast<std::int8_t>(-1)), "FF"},
        {GameHelper::CreateText("{0:X}", static_cast<short>(-2)), "FFFE"},
        {GameHelper::CreateText("{0:X2}", 0u), "00"},
        // Exponent: at least three exponent digits, always signed.
        {GameHelper::CreateText("{0:E}", 12345), "1.234500E+004"},
        {GameHelper::CreateText("{0:e2}", 12345.0), "1.23e+004"},
        {GameHelper::CreateText("{0:E1}", 0.000123), "1.2E-004"},
        {GameHelper::CreateText("{0:E0}", -1.5), "-2E+000"},
        {GameHelper::CreateText("{0:E2}", 9.999), "1.00E+001"},
        {GameHelper::CreateText("{0:E}", 0), "0.000000E+000"},
        {GameHelper::CreateText("{0:E3}", 1e300), "1.000E+300"},
        // Percent, in the invariant form: a space before the sign, groups of three.
        {GameHelper::CreateText("{0:P0}", 0.5), "50 %"},
        {GameHelper::CreateText("{0:P}", 0.1234), "12.34 %"},
        {GameHelper::CreateText("{0:P1}", -0.125f), "-12.5 %"},
        {GameHelper::CreateText("{0:P0}", 12.5), "1,250 %"},
        {GameHelper::CreateText("{0:P}", 1), "100.00 %"},
        // General: significant digits, exponent form when the exponent reaches them.
        {GameHelper::CreateText("{0:G}", 12345.6789), "12345.6789"},
        {GameHelper::CreateText("{0:G3}", 12345.6789), "1.23E+04"},
        {GameHelper::CreateText("{0:G2}", 0.00001234), "1.2E-05"},
        {GameHelper::CreateText("{0:g3}", 1e20), "1e+20"},
        {GameHelper::CreateText("{0:G5}", 0.5f), "0.5"},
        {GameHelper::CreateText("{0:G}", 1000), "1000"},
        {GameHelper::CreateText("{0:G2}", 1234), "1.2E+03"},
        {GameHelper::CreateText("{0:G0}", 1e15), "1E+15"},
        {GameHelper::CreateText("{0:R}|{1:R}", 0.1, 0.1f), "0.1|0.1"},
        // Ties of significant digits go away from zero too; a carry makes a new digit.
        {GameHelper::CreateText("{0:G1}|{1:G1}", 25.0, 35), "3E+01|4E+01"},
        {GameHelper::CreateText("{0:G2}", 0.125), "0.13"},
        {GameHelper::CreateText("{0:E0}|{1:E1}", 2.5, 125.0), "3E+000|1.3E+002"},
        {GameHelper::CreateText("{0:G1}", 9.5), "1E+01"},
        {GameHelper::CreateText("{0:E1}", 0.95), "9.5E-001"},
        // Fixed and number formats are exact at any magnitude and round half away from zero.
        {GameHelper::CreateText("{0:F2}", 1e20), "100000000000000000000.00"},
        {GameHelper::CreateText("{0:N0}", 1e20), "100,000,000,000,000,000,000"},
        {GameHelper::CreateText("{0:N}", 1234.5), "1,234.50"},
        {GameHelper::CreateText("{0:F}", 3), "3.00"},
        {GameHelper::CreateText("{0:F2}", 0.125), "0.13"},
        {GameHelper::CreateText("{0:F0}", 2.5), "3"},
        {GameHelper::CreateText("{0:F0}", -2.5f), "-3"},
        {GameHelper::CreateText("{0:F2}", 1.005), "1.00"},  // 1.00499999999999989…
        {GameHelper::CreateText("{0:F1}", 0.95), "0.9"},    // 0.94999999999999995…
        {GameHelper::CreateText("{0:F2}", 9.999), "10.00"},
        {GameHelper::CreateText("{0:F20}", 0.1), "0.10000000000000000555"},
        {GameHelper::CreateText("{0:F2}", -0.001), "0.00"},
        {GameHelper::CreateText("{0:F2}", 1e-320), "0.00"},
        {GameHelper::CreateText("{0:N0}", std::numeric_limits<long long>::min()),
         "-9,223,372,036,854,775,808"},
        {GameHelper::CreateText("{0:F0}", std::numeric_limits<unsigned long long>::max()),
         "18446744073709551615"},
        {GameHelper::CreateText("{0:D}", std::numeric_limits<unsigned long long>::max()),
         "18446744073709551615"},
        {GameHelper::CreateText("{0:D}", std::numeric_limits<long long>::min()), "-9223372036854775808"},
        // D of a float or double writes its whole part.
        {GameHelper::CreateText("{0:D2}", 3.9), "03"},
        {GameHelper::CreateText("{0:D}", -3.9f), "-3"},
        {GameHelper::CreateText("{0:D}", -0.5), "0"},
        {GameHelper::CreateText("{0:D}", 1e20), "100000000000000000000"},
    };
    text_cases::Check(cases);
    const std::string max = GameHelper::CreateText("{0:F0}", std::numeric_limits<double>::max());
    // The largest double is about 1.8E+308, so its whole part has 309 digits, and F0 adds neither
    // a point nor decimals.
    EXPECT_EQ(max.size(), 309u);
    // Seventeen digits are enough to identify a double, so the last three compared here come from
    // the exact value. Digits filled up with zeros after the seventeenth would fail.
    EXPECT_EQ(max.substr(0, 20), "17976931348623157081");
    // One whole digit, the point and 99 decimals make 101. A larger precision is lowered to 99,
    // not refused.
    EXPECT_EQ(GameHelper::CreateText("{0:F150}", 1.0).size(), 101u) << "99 decimals at most";
    // The same limit for D: 98 zeros and the 1.
    EXPECT_EQ(GameHelper::CreateText("{0:D150}", 1).size(), 99u);
}

// In a pattern, 0 always writes a digit and # only a significant one, so 0.5 with #.## is .5 and 0
// with # is empty. Only the item's first colon starts the format; later ones are plain text, so 5
// with 00:00 spreads its digits over four places and gives 00:05.
TEST(GameHelper, CreateTextWritesDigitPatterns) {
    using text_cases::Case;
    // Scaling comes before rounding: 2500000 with two trailing commas becomes 2.5 and then 3. The
    // places before the point set the exponent: 12345 with 00E-0 is 12.345 times ten to the third,
    // hence 12E3. Patterns round a double to 15 significant digits first, so 0.1 + 0.2 shows only
    // zeros after the 3, whereas F20 above writes the stored digits. A float goes by its own
    // digits: 0.1f as a double would end in 1 at nine decimals.
    const Case cases[] = {
        {GameHelper::CreateText("{0:00}", 7), "07"},
        {GameHelper::CreateText("{0:00}", 123), "123"},
        {GameHelper::CreateText("{0:0.0}", 2.25), "2.3"},
        {GameHelper::CreateText("{0:0.0}", 7), "7.0"},
        {GameHelper::CreateText("{0:0.0#}", 1.5f), "1.5"},
        {GameHelper::CreateText("{0:0.0#}", 1.256), "1.26"},
        {GameHelper::CreateText("{0:#.##}", 0.5), ".5"},
        {GameHelper::CreateText("{0:0.##}", 3.0), "3"},
        {GameHelper::CreateText("[{0:#}]", 0), "[]"},
        {GameHelper::CreateText("{0:#,##0}", 1234567), "1,234,567"},
        {GameHelper::CreateText("{0:#,#}", 12), "12"},
        {GameHelper::CreateText("{0:#,##0.00}", 1234567.891), "1,234,567.89"},
        {GameHelper::CreateText("{0:#,##0}", 12345678901234567890ULL), "12,345,678,901,234,567,890"},
        // A comma just before the (implied) point divides by 1000.
        {GameHelper::CreateText("{0:#,##0,K}", 1234567), "1,235K"},
        {GameHelper::CreateText("{0:0,,}M", 2500000), "3M"},
        {GameHelper::CreateText("{0:0.0%}", 0.256), "25.6%"},
        {GameHelper::CreateText("{0:0.00E+00}", 12345), "1.23E+04"},
        {GameHelper::CreateText("{0:0.0e0}", 0.00012), "1.2e-4"},
        {GameHelper::CreateText("{0:00E-0}", 12345), "12E3"},
        {GameHelper::CreateText("{0:0.0E+0}", 0), "0.0E+0"},
        {GameHelper::CreateText("{0:00:00}", 5), "00:05"},
        {GameHelper::CreateText("{0:0 'pts'}", 5), "5 pts"},
        {GameHelper::CreateText("{0:'#'0}", 5), "#5"},
        {GameHelper::CreateText("{0:\\#0}", 5), "#5"},
        {GameHelper::CreateText("{0:ab0}", 4), "ab4"},
        {GameHelper::CreateText("{0:.00}", 12.5), "12.50"},  // the point writes the whole part
        {GameHelper::CreateText("{0:Level 00}", 5), "Level 05"},
        {GameHelper::CreateText("{0:\"none\";0}", 5), "none"},  // a section without placeholders
        // Sections: positive; negative (written without a minus of its own); zero.
        {GameHelper::CreateText("{0:+0;-0;zero}", 5), "+5"},
        {GameHelper::CreateText("{0:+0;-0;zero}", -5), "-5"},
        {GameHelper::CreateText("{0:+0;-0;zero}", 0), "zero"},
        {GameHelper::CreateText("{0:+0;-0;zero}", 0.2), "zero"},  // zero once rounded
        {GameHelper::CreateText("{0:0;(0)}", -3), "(3)"},
        {GameHelper::CreateText("{0:0;(0)}", -0.2), "0"},   // rounds to zero: the first section, no sign
        {GameHelper::CreateText("{0:0;;zero}", -4), "-4"},  // an empty negative section: the first
        {GameHelper::CreateText("{0:0;(0);zero;more}", -4), "(4)"},
        {GameHelper::CreateText("{0:'a;b'0}", 1), "a;b1"},
        // Signs and rounding of doubles: half away from zero, on 15 significant digits.
        {GameHelper::CreateText("{0:0}", 1.5), "2"},
        {GameHelper::CreateText("{0:0.00}", 0.375), "0.38"},
        {GameHelper::CreateText("{0:0.0}", 0.05), "0.1"},
        {GameHelper::CreateText("{0:0}", -2.5), "-3"},
        {GameHelper::CreateText("{0:0.00}", -0.001), "0.00"},
        {GameHelper::CreateText("{0:0.00000000000000000}", 0.1 + 0.2), "0.30000000000000000"},
        {GameHelper::CreateText("{0:0.000000000}", 0.1f), "0.100000000"},
        {GameHelper::CreateText("{0:0}", 1e20), "100000000000000000000"},
        {GameHelper::CreateText("{0:00.0}", -0.75), "-00.8"},
    };
    text_cases::Check(cases);
}

// An unscoped enumeration converts to int by itself, so a constructor taking int would accept it
// silently unless the argument type rules it out.
enum UnscopedKind { kUnscopedApple = 1 };
// A scoped enumeration has no such conversion, but a constructor template could still take it, so
// it has an assertion of its own.
enum class ScopedKind { Apple = 1 };
static_assert(std::is_constructible_v<fruitcup::TextArg, bool>);
static_assert(std::is_constructible_v<fruitcup::TextArg, char>);
static_assert(std::is_constructible_v<fruitcup::TextArg, std::size_t>);
// A byte has to be accepted as a type apart from char, since one is written as a number and the
// other as a character.
static_assert(std::is_constructible_v<fruitcup::TextArg, std::uint8_t>);
static_assert(!std::is_constructible_v<fruitcup::TextArg, UnscopedKind>, "an enumeration is no number");
static_assert(!std::is_constructible_v<fruitcup::TextArg, ScopedKind>);
// A pointer converts to bool implicitly; let through, it would be written as True instead of
// failing to compile.
static_assert(!std::is_constructible_v<fruitcup::TextArg, const int*>, "a pointer is no bool");
static_assert(!std::is_constructible_v<fruitcup::TextArg, long double>);
// The wide character types are integral, so without this refusal they could convert to a number
// and write their code instead of the character.
static_assert(!std::is_constructible_v<fruitcup::TextArg, char32_t>);
static_assert(!std::is_constructible_v<fruitcup::TextArg, wchar_t>);

// Bools, chars and texts ignore the format after the colon, so 'A' with X stays A and does not
// become 41. Alignment still applies to them, as in the row that pads 'x' to three places. The
// byte 65 is written as 65, not as the letter with that code.
TEST(GameHelper, CreateTextWritesBoolsAndCharsAsThemselves) {
    using text_cases::Case;
    const Case cases[] = {
        {GameHelper::CreateText("{0}/{1}", true, false), "True/False"},
        {GameHelper::CreateText("{0}{1}", 'x', 'y'), "xy"},
        {GameHelper::CreateText("{0:D2}|{1:X}|{2:0.0}", true, 'A', "text"),
         "True|A|text"},  // formats do not apply
        {GameHelper::CreateText("{0,3}", 'x'), "  x"},
        {GameHelper::CreateText("{0}", static_cast<std::uint8_t>(65)), "65"},  // a byte is a number
        {GameHelper::CreateText("{0}", static_cast<std::size_t>(42)), "42"},
        {GameHelper::Concat({true, ' ', 'z'}), "True z"},
    };
    text_cases::Check(cases);
}

// An unknown format drops only the format, unlike a malformed alignment, which leaves the whole
// item as written. D2x fails both ways: its tail is no precision, and it has no 0 or # to make it
// a pattern. The fallback is the shortest form, so 1e-5f still reads 1E-05.
TEST(GameHelper, CreateTextWritesANumberWithAnUnknownFormatAsWithoutOne) {
    using text_cases::Case;
    const Case cases[] = {
        {GameHelper::CreateText("{0:Z}", 5), "5"},
        {GameHelper::CreateText("{0:C}", 5), "5"},  // no currency in the game
        {GameHelper::CreateText("{0:B}", 5), "5"},
        {GameHelper::CreateText("{0:abc}", 5), "5"},    // a pattern needs a 0 or #
        {GameHelper::CreateText("{0:'00'}", 5), "5"},   // quoted, they are text
        {GameHelper::CreateText("{0:D2x}", 5), "5"},    // not a precision: not D
        {GameHelper::CreateText("{0:X}", 2.5), "2.5"},  // hexadecimal is for whole numbers
        {GameHelper::CreateText("{0:Q3}", 1e-5f), "1E-05"},
        {GameHelper::CreateText("{0:}", 12), "12"},
    };
    text_cases::Check(cases);
}

TEST(GameHelper, ConcatJoinsTextsAndNumbersInOrder) {
    const std::string coin = "coin";
    EXPECT_EQ(GameHelper::Concat({"+", 25, " ", coin}), "+25 coin");
    // An empty list is valid input and gives an empty text.
    EXPECT_EQ(GameHelper::Concat({}), "");
    EXPECT_EQ(GameHelper::Concat({"{0}", 1}), "{0}1");  // no placeholders in this form
}

// The first two results are compared only after the third call has read them as arguments, so the
// checks cover both the earlier texts and the one joined from them.
TEST(GameHelper, TextsAreFinishedValuesThatLaterCallsDoNotChange) {
    std::string a = GameHelper::CreateText("{0}", "first");
    std::string b = GameHelper::ConvertToDateTimeFormat(3600);
    std::string c = GameHelper::CreateText("{0}{1}", a, b);  // arguments made by the same builder
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "1h");
    EXPECT_EQ(c, "first1h");
}

// Parts that are zero are left out, and minutes and seconds each bring their own leading space,
// even when no hours come before them. So 45 gives a text that starts with a space, and 0 gives an
// empty one. Code that shows these texts has to expect both.
TEST(GameHelper, ConvertToDateTimeFormatWritesHoursMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Hours are the largest unit and run on past a day: 90061 is 25 times 3600, plus 60, plus 1,
    // hence 25h 1m 1s.
    const Case cases[] = {
        {0, ""},
        {45, " 45s"},
        {59, " 59s"},
        {60, " 1m"},
        {61, " 1m 1s"},
        {1800, " 30m"},
        {3600, "1h"},
        {3605, "1h 5s"},
        {3660, "1h 1m"},
        {3661, "1h 1m 1s"},
        {5430, "1h 30m 30s"},
        {86400, "24h"},
        {90061, "25h 1m 1s"},
    };
    // The seconds are added to the failure message because the two texts alone do not show which
    // input produced them.
    for (const Case& c : cases)
        EXPECT_EQ(GameHelper::ConvertToDateTimeFormat(c.seconds), c.text) << c.seconds;
}
