#include "game/foundation/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace fruitcup {
namespace {

std::string& Builder() {
    static std::string builder;
    return builder;
}

void AppendInt(std::string& out, long long v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

// ---- numbers as decimal digits -------------------------------------------------------------

constexpr int kMaxPrecision = 99;    // "F150" writes 99 decimals
constexpr int kMaxAlignment = 1000;  // a wider alignment leaves the placeholder as written

/// A number as decimal digits: |value| = 0.d[0]d[1]…d[n-1] × 10^scale, without leading or trailing
/// zeros. Zero has no digits. A double's exact expansion has at most 767 significant digits.
struct Decimal {
    char d[800];
    int n = 0;
    int scale = 0;
    bool negative = false;

    [[nodiscard]] bool IsZero() const { return n == 0; }
    /// The digit at position i, '0' outside the digits.
    [[nodiscard]] char At(int i) const { return i >= 0 && i < n ? d[i] : '0'; }
    void Trim() {
        while (n > 0 && d[n - 1] == '0') --n;
        if (n == 0) scale = 0;
    }
};

/// Reads the unsigned text of std::to_chars ("123", "0.00123", "1.25e+17") into `x`'s digits.
void ReadDigits(Decimal& x, const char* p, const char* end) {
    x.n = 0;
    int seen = 0, point = -1, lead = 0, exp = 0;
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '.') {
            point = seen;
        } else if (c == 'e') {
            const char* e = p + 1;
            if (e < end && *e == '+') ++e;
            std::from_chars(e, end, exp);
            break;
        } else {
            ++seen;
            if (x.n == 0 && c == '0') {
                ++lead;
            } else if (x.n < static_cast<int>(sizeof x.d)) {
                x.d[x.n++] = c;
            }
        }
    }
    if (point < 0) point = seen;
    x.scale = point - lead + exp;
    x.Trim();
}

void FromInteger(Decimal& x, unsigned long long magnitude, bool negative) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
    ReadDigits(x, buf, res.ptr);
    x.negative = negative;
}

/// Keeps `keep` significant digits, rounding half away from zero.
void Round(Decimal& x, int keep) {
    if (keep >= x.n) return;
    if (keep < 0) {
        x.n = 0;
        x.scale = 0;
        return;
    }
    const bool up = x.d[keep] >= '5';
    x.n = keep;
    if (up) {
        int i = keep - 1;
        while (i >= 0 && x.d[i] == '9') --i;
        if (i < 0) {
            x.d[0] = '1';
            x.n = 1;
            ++x.scale;
            return;
        }
        ++x.d[i];
        x.n = i + 1;
    }
    x.Trim();
}

/// How many decimals the exact value of a finite double has below the point: a = m × 2^e with m
/// odd has -e of them when e < 0, and the last one is a 5. At most 1074; a double with any is
/// below 2^53, so its whole part has at most 16 digits.
int ExactDecimals(double a) {
    if (a == 0) return 0;
    int k = 0;
    auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(a, &k), 53));
    int e = k - 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    return e < 0 ? -e : 0;
}

/// |v| as std::to_chars writes it with `precision`: correctly rounded, ties to even.
void ReadChars(Decimal& x, double v, std::chars_format form, int precision) {
    char buf[1100];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), form, precision);
    ReadDigits(x, buf, res.ptr);
    x.negative = std::signbit(v);
}

/// The exact decimal value of a finite double (every double is a finite decimal fraction).
void FromExact(Decimal& x, double v) {
    const double a = std::fabs(v);
    if (const int decimals = ExactDecimals(a); decimals > 0) {
        ReadChars(x, v, std::chars_format::fixed, decimals);
    } else if (a < 18446744073709551616.0) {
        FromInteger(x, static_cast<unsigned long long>(a), std::signbit(v));
    } else {
        ReadChars(x, v, std::chars_format::fixed, 0);
    }
}

// std::to_chars breaks ties to even where the game rounds half away from zero. A tie is a value
// that ends exactly one digit past the cut, so only such values are read whole and rounded here;
// every other value std::to_chars rounds the same way, without writing out the exact digits.

/// `v` rounded half away from zero to `decimals` places below the point.
void FromDecimals(Decimal& x, double v, int decimals) {
    if (ExactDecimals(std::fabs(v)) > decimals + 1) {
        ReadChars(x, v, std::chars_format::fixed, decimals);
        return;
    }
    FromExact(x, v);
    Round(x, x.scale + decimals);
}

/// `v` rounded half away from zero to `digits` (at least 1) significant digits.
void FromSignificant(Decimal& x, double v, int digits) {
    const int decimals = ExactDecimals(std::fabs(v));
    if (decimals > 0) {
        ReadChars(x, v, std::chars_format::scientific, digits - 1);
        // The exact value has decimals + scale significant digits. (When the rounding carried
        // into a new digit the scale is one more, but then both ways of breaking a tie agree.)
        if (decimals + x.scale != digits + 1) return;
    }
    FromExact(x, v);
    Round(x, digits);
}

/// The shortest digits that read back as `v` (a float's own, for a float).
template <class F>
void FromShortest(Decimal& x, F v) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    ReadDigits(x, buf, res.ptr);
    x.negative = std::signbit(v);
}

/// A minus sign for a negative number that is not written as zero.
void AppendSign(std::string& out, const Decimal& x) {
    if (x.negative && !x.IsZero()) out += '-';
}

void AppendPadded(std::string& out, const char* first, const char* last, int minDigits) {
    const int len = static_cast<int>(last - first);
    if (len < minDigits) out.append(static_cast<std::size_t>(minDigits - len), '0');
    out.append(first, last);
}

/// The whole part (with "," every three digits when `group`), then `decimals` decimals.
void AppendFixed(std::string& out, const Decimal& x, int decimals, bool group) {
    const int whole = x.scale > 0 ? x.scale : 0;
    if (whole == 0) out += '0';
    for (int i = 0; i < whole; ++i) {
        out += x.At(i);
        const int left = whole - 1 - i;
        if (group && left > 0 && left % 3 == 0) out += ',';
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += x.At(x.scale + i);
    }
}

void AppendExponent(std::string& out, int exp, char letter, int minDigits, bool plus) {
    out += letter;
    if (exp < 0) {
        out += '-';
    } else if (plus) {
        out += '+';
    }
    char buf[12];
    auto res = std::to_chars(buf, buf + sizeof buf, exp < 0 ? -exp : exp);
    AppendPadded(out, buf, res.ptr, minDigits);
}

/// The digits as they are, in exponent form ("1.5E+20", "1E-05") when the decimal exponent is
/// at least `maxDigits` or below -4.
void AppendGeneral(std::string& out, const Decimal& x, int maxDigits, char letter) {
    if (x.IsZero()) {
        out += '0';
        return;
    }
    const int exp = x.scale - 1;
    if (exp >= maxDigits || exp < -4) {
        out += x.d[0];
        if (x.n > 1) {
            out += '.';
            out.append(x.d + 1, static_cast<std::size_t>(x.n - 1));
        }
        AppendExponent(out, exp, letter, 2, true);
    } else if (x.scale <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-x.scale), '0');
        out.append(x.d, static_cast<std::size_t>(x.n));
    } else {
        for (int i = 0; i < x.scale; ++i) out += x.At(i);
        if (x.n > x.scale) {
            out += '.';
            out.append(x.d + x.scale, static_cast<std::size_t>(x.n - x.scale));
        }
    }
}

/// A float or double without a format: its shortest digits, in exponent form only from an
/// exponent of 15 (and of its own count of digits) up, or below -4.
void AppendShortest(std::string& out, Decimal& x) {
    if (x.negative) out += '-';  // negative zero too, as "-0"
    AppendGeneral(out, x, std::max(x.n, 15), 'E');
}

// ---- formats -------------------------------------------------------------------------------

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// A standard format is one letter and an optional precision ("D2", "e", "N0"); `precision`
/// is -1 when absent.
bool ParseStandard(std::string_view fmt, char& letter, int& precision) {
    if (fmt.empty() || Upper(fmt[0]) < 'A' || Upper(fmt[0]) > 'Z') return false;
    precision = -1;
    if (fmt.size() > 1) {
        precision = 0;
        for (char c : fmt.substr(1)) {
            if (c < '0' || c > '9') return false;
            precision = std::min(precision * 10 + (c - '0'), 1000000);
        }
        precision = std::min(precision, kMaxPrecision);
    }
    letter = fmt[0];
    return true;
}

/// The formats that work the same on every number: F, N, P, E and G with a precision. `x` holds
/// the exact digits, or a double's digits already rounded as the format asks. False for any
/// other letter.
bool AppendStandard(std::string& out, Decimal& x, char letter, int precision) {
    switch (Upper(letter)) {
        case 'F':
        case 'N':
        case 'P': {
            const int decimals = precision < 0 ? 2 : precision;
            if (Upper(letter) == 'P' && !x.IsZero()) x.scale += 2;
            Round(x, x.scale + decimals);
            AppendSign(out, x);
            AppendFixed(out, x, decimals, Upper(letter) != 'F');
            if (Upper(letter) == 'P') out += " %";
            return true;
        }
        case 'E': {
            const int decimals = precision < 0 ? 6 : precision;
            Round(x, decimals + 1);
            AppendSign(out, x);
            out += x.At(0);
            if (decimals > 0) out += '.';
            for (int i = 1; i <= decimals; ++i) out += x.At(i);
            AppendExponent(out, x.IsZero() ? 0 : x.scale - 1, letter == 'e' ? 'e' : 'E', 3, true);
            return true;
        }
        case 'G':
            Round(x, precision);
            AppendSign(out, x);
            AppendGeneral(out, x, precision, letter == 'g' ? 'e' : 'E');
            return true;
        default:
            return false;
    }
}

// ---- digit patterns ("00", "#,##0.0#", "0.0%", "0.00E+00", "+0;-0;zero") ----------------

/// One piece of a pattern section: a digit placeholder, the decimal point, a comma, a percent
/// sign, an exponent ("E+00"), or a character written as it is (quoted, escaped or plain).
struct PatternToken {
    enum Kind { End, Literal, Zero, Hash, Point, Comma, Percent, Exponent } kind = End;
    char c = 0;         // the literal, or the exponent's letter
    bool plus = false;  // the exponent writes "+" for positive exponents
    int expDigits = 0;  // the exponent's least count of digits
};

class PatternReader {
  public:
    explicit PatternReader(std::string_view s) : s_(s) {}
    PatternToken Next() {
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (quote_) {
                if (c == quote_) {
                    quote_ = 0;
                    continue;
                }
                return {PatternToken::Literal, c};
            }
            switch (c) {
                case '\'':
                case '"':
                    quote_ = c;
                    continue;
                case '\\':
                    if (pos_ < s_.size()) return {PatternToken::Literal, s_[pos_++]};
                    continue;
                case '0':
                    return {PatternToken::Zero};
                case '#':
                    return {PatternToken::Hash};
                case '.':
                    return {PatternToken::Point};
                case ',':
                    return {PatternToken::Comma};
                case '%':
                    return {PatternToken::Percent};
                case 'E':
                case 'e': {
                    std::size_t j = pos_;
                    bool plus = false;
                    if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) plus = s_[j++] == '+';
                    if (sawExponent_ || j >= s_.size() || s_[j] != '0') return {PatternToken::Literal, c};
                    int digits = 0;
                    while (j < s_.size() && s_[j] == '0') ++j, ++digits;
                    pos_ = j;
                    sawExponent_ = true;
                    return {PatternToken::Exponent, c, plus, std::min(digits, 10)};
                }
                default:
                    return {PatternToken::Literal, c};
            }
        }
        return {};
    }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
    char quote_ = 0;
    bool sawExponent_ = false;
};

/// Whether `fmt` is a digit pattern: it has a 0 or # outside quotes.
bool IsPattern(std::string_view fmt) {
    PatternReader r(fmt);
    for (PatternToken t = r.Next(); t.kind != PatternToken::End; t = r.Next())
        if (t.kind == PatternToken::Zero || t.kind == PatternToken::Hash) return true;
    return false;
}

/// Up to three sections split at ";" outside quotes: positive (and all), negative, zero. A third
/// ";" and what follows it belong to no section.
int SplitSections(std::string_view fmt, std::string_view (&out)[3]) {
    int count = 0;
    std::size_t begin = 0, end = fmt.size();
    char quote = 0;
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        const char c = fmt[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            if (count == 2) {
                end = i;
                break;
            }
            out[count++] = fmt.substr(begin, i - begin);
            begin = i + 1;
        }
    }
    out[count++] = fmt.substr(begin, end - begin);
    return count;
}

/// What a section asks for, found before anything is written.
struct PatternLayout {
    int wholePlaces = 0;  // placeholders before the point
    int firstZero = -1;   // the first whole placeholder that is a 0, or -1
    int fracPlaces = 0;   // placeholders after the point
    int fracZeros = 0;    // decimals always written (up to the last 0)
    int scaleCommas = 0;  // commas just before the point: each divides by 1000
    int percent = 0;      // each % multiplies by 100
    bool group = false;   // a comma between whole placeholders: "," every three digits
    bool scientific = false;
};

PatternLayout Analyse(std::string_view section) {
    PatternLayout l;
    bool frac = false;
    int pendingCommas = 0;
    PatternReader r(section);
    for (PatternToken t = r.Next(); t.kind != PatternToken::End; t = r.Next()) {
        switch (t.kind) {
            case PatternToken::Zero:
            case PatternToken::Hash:
                if (l.scientific) break;
                if (!frac) {
                    if (pendingCommas > 0) l.group = true;
                    pendingCommas = 0;
                    if (t.kind == PatternToken::Zero && l.firstZero < 0) l.firstZero = l.wholePlaces;
                    ++l.wholePlaces;
                } else {
                    ++l.fracPlaces;
                    if (t.kind == PatternToken::Zero) l.fracZeros = l.fracPlaces;
                }
                break;
            case PatternToken::Comma:
                if (!frac && !l.scientific && l.wholePlaces > 0) ++pendingCommas;
                break;
            case PatternToken::Point:
                if (!frac && !l.scientific) {
                    frac = true;
                    l.scaleCommas += pendingCommas;
                    pendingCommas = 0;
                }
                break;
            case PatternToken::Percent:
                ++l.percent;
                break;
            case PatternToken::Exponent:
                l.scientific = true;
                l.scaleCommas += pendingCommas;
                pendingCommas = 0;
                break;
            default:
                break;
        }
    }
    l.scaleCommas += pendingCommas;
    return l;
}

/// Scales and rounds `x` as the layout asks; the exponent to write in scientific form.
int Prepare(Decimal& x, const PatternLayout& l) {
    if (!x.IsZero()) x.scale += 2 * l.percent - 3 * l.scaleCommas;
    if (l.scientific) {
        Round(x, l.wholePlaces + l.fracPlaces);
        if (x.IsZero()) return 0;
        const int exp = x.scale - l.wholePlaces;
        x.scale = l.wholePlaces;
        return exp;
    }
    Round(x, x.scale + l.fracPlaces);
    return 0;
}

void AppendSection(std::string& out, const Decimal& x, int exp, const PatternLayout& l,
                   std::string_view section, bool minus) {
    if (minus) out += '-';
    const int whole = x.scale > 0 ? x.scale : 0;
    const int forced = l.firstZero >= 0 ? l.wholePlaces - l.firstZero : 0;
    const int shown = std::max(whole, forced);
    const int lead = shown - whole;  // zeros the pattern asks for before the number's own digits
    const int fracDigits = x.n > x.scale ? x.n - x.scale : 0;
    const int fracShown = std::min(std::max(l.fracZeros, fracDigits), l.fracPlaces);
    int next = 0;  // the next whole digit to write
    auto wholeUpTo = [&](int last) {
        for (; next <= last && next < shown; ++next) {
            out += next < lead ? '0' : x.At(next - lead);
            const int left = shown - 1 - next;
            if (l.group && left > 0 && left % 3 == 0) out += ',';
        }
    };
    int wholeSeen = 0, fracSeen = 0;
    bool frac = false, scientific = false;
    PatternReader r(section);
    for (PatternToken t = r.Next(); t.kind != PatternToken::End; t = r.Next()) {
        switch (t.kind) {
            case PatternToken::Zero:
            case PatternToken::Hash:
                if (scientific) break;
                if (!frac) {
                    // The first placeholder (or the point) also writes the digits the pattern has
                    // no room for; a section without either writes no digits.
                    wholeUpTo(shown - l.wholePlaces + wholeSeen++);
                } else if (fracSeen < fracShown) {
                    out += x.At(x.scale + fracSeen++);
                }
                break;
            case PatternToken::Point:
                if (frac || scientific) break;
                wholeUpTo(shown - 1);
                frac = true;
                if (fracShown > 0) out += '.';
                break;
            case PatternToken::Percent:
                out += '%';
                break;
            case PatternToken::Exponent:
                scientific = true;
                AppendExponent(out, exp, t.c, t.expDigits, t.plus);
                break;
            case PatternToken::Literal:
                out += t.c;
                break;
            default:
                break;
        }
    }
}

void AppendPattern(std::string& out, Decimal& x, std::string_view fmt) {
    std::string_view sections[3];
    const int count = SplitSections(fmt, sections);
    const bool negative = x.negative && !x.IsZero();
    int section = negative && count >= 2 && !sections[1].empty() ? 1 : 0;
    PatternLayout layout = Analyse(sections[section]);
    int exp = Prepare(x, layout);
    if (x.IsZero() && section != 2) {
        // Zero has its own section when there is one; a negative number that rounds to zero is
        // written by the first.
        const int zeroSection = count >= 3 && !sections[2].empty() ? 2 : 0;
        if (zeroSection != section) {
            section = zeroSection;
            layout = Analyse(sections[section]);
            exp = Prepare(x, layout);
        }
    }
    AppendSection(out, x, exp, layout, sections[section], section == 0 && negative && !x.IsZero());
}

template <class F>
void AppendReal(std::string& out, F v, std::string_view fmt) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    Decimal x;
    char letter = 0;
    int precision = -1;
    if (!fmt.empty() && ParseStandard(fmt, letter, precision)) {
        const double d = static_cast<double>(v);
        bool formatted = true;
        switch (Upper(letter)) {
            case 'D': {  // the whole part, with at least `precision` digits
                FromExact(x, std::trunc(d));
                AppendSign(out, x);
                const int whole = x.scale > 0 ? x.scale : 1;
                if (whole < precision) out.append(static_cast<std::size_t>(precision - whole), '0');
                for (int i = 0; i < whole; ++i) out += x.At(i);
                return;
            }
            case 'F':
            case 'N':
                FromDecimals(x, d, precision < 0 ? 2 : precision);
                break;
            case 'P':
                FromDecimals(x, d, (precision < 0 ? 2 : precision) + 2);
                break;
            case 'E':
                FromSignificant(x, d, (precision < 0 ? 6 : precision) + 1);
                break;
            case 'G':
                if (precision > 0) {
                    FromSignificant(x, d, precision);
                } else {
                    formatted = false;  // the shortest form
                }
                break;
            default:
                formatted = false;
        }
        if (formatted && AppendStandard(out, x, letter, precision)) return;
    } else if (!fmt.empty() && IsPattern(fmt)) {
        // Patterns see 7 significant digits of a float and 15 of a double.
        FromSignificant(x, static_cast<double>(v), std::is_same_v<F, float> ? 7 : 15);
        AppendPattern(out, x, fmt);
        return;
    }
    FromShortest(x, v);
    AppendShortest(out, x);
}

/// What lies between the braces of "{index[,alignment][:format]}".
struct Placeholder {
    std::size_t index = 0;
    int alignment = 0;
    std::string_view format;
};

/// Reads a placeholder's inside; spaces may follow the index, the comma and the alignment.
bool ParsePlaceholder(std::string_view inner, Placeholder& out) {
    if (auto colon = inner.find(':'); colon != std::string_view::npos) {
        out.format = inner.substr(colon + 1);
        inner = inner.substr(0, colon);
    }
    const char* p = inner.data();
    const char* end = p + inner.size();
    auto skipSpaces = [&] {
        while (p < end && *p == ' ') ++p;
    };
    auto r = std::from_chars(p, end, out.index);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
    skipSpaces();
    if (p < end && *p == ',') {
        ++p;
        skipSpaces();
        if (p == end || *p == '+') return false;  // from_chars takes "-5", not "+5" or " 5"
        auto a = std::from_chars(p, end, out.alignment);
        if (a.ec != std::errc() || out.alignment > kMaxAlignment || out.alignment < -kMaxAlignment)
            return false;
        p = a.ptr;
        skipSpaces();
    }
    return p == end;
}

/// Pads the item written from `start` on with spaces to `alignment` characters: before it when
/// positive, after it when negative. Characters, not bytes, are counted.
void Align(std::string& out, std::size_t start, int alignment) {
    const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    std::size_t chars = 0;
    for (std::size_t i = start; i < out.size() && chars < width; ++i)
        if ((static_cast<unsigned char>(out[i]) & 0xC0) != 0x80) ++chars;
    if (chars >= width) return;
    if (alignment > 0) {
        out.insert(start, width - chars, ' ');
    } else {
        out.append(width - chars, ' ');
    }
}

}  // namespace

void TextArg::AppendTo(std::string& out, std::string_view fmt) const {
    if (const auto* s = std::get_if<std::string_view>(&v_)) {
        out += *s;
    } else if (const auto* b = std::get_if<bool>(&v_)) {
        out += *b ? "True" : "False";
    } else if (const auto* c = std::get_if<char>(&v_)) {
        out += *c;
    } else if (const auto* f = std::get_if<float>(&v_)) {
        AppendReal(out, *f, fmt);
    } else if (const auto* d = std::get_if<double>(&v_)) {
        AppendReal(out, *d, fmt);
    } else {
        const Integer& i = std::get<Integer>(v_);
        char letter = 0;
        int precision = -1;
        char buf[24];
        if (!fmt.empty() && ParseStandard(fmt, letter, precision)) {
            switch (Upper(letter)) {
                case 'D': {
                    if (i.negative) out += '-';
                    auto res = std::to_chars(buf, buf + sizeof buf, i.magnitude);
                    AppendPadded(out, buf, res.ptr, precision);
                    return;
                }
                case 'X': {  // a negative number as its type's two's complement
                    const unsigned long long mask = i.bytes >= 8 ? ~0ULL : (1ULL << (8 * i.bytes)) - 1;
                    const unsigned long long bits = i.negative ? (0ULL - i.magnitude) & mask : i.magnitude;
                    auto res = std::to_chars(buf, buf + sizeof buf, bits, 16);
                    if (letter == 'X')
                        for (char* p = buf; p < res.ptr; ++p) *p = Upper(*p);
                    AppendPadded(out, buf, res.ptr, precision);
                    return;
                }
                case 'F':
                case 'N':
                case 'P':
                case 'E':
                case 'G':
                    if (Upper(letter) == 'G' && precision <= 0) break;
                    {
                        Decimal x;
                        FromInteger(x, i.magnitude, i.negative);
                        AppendStandard(out, x, letter, precision);
                    }
                    return;
                default:
                    break;
            }
        } else if (!fmt.empty() && IsPattern(fmt)) {
            Decimal x;
            FromInteger(x, i.magnitude, i.negative);
            AppendPattern(out, x, fmt);
            return;
        }
        if (i.negative) out += '-';
        auto res = std::to_chars(buf, buf + sizeof buf, i.magnitude);
        out.append(buf, res.ptr);
    }
}

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args) {
    std::string& b = Builder();
    b.clear();
    const TextArg* argv = args.begin();
    const std::size_t argc = args.size();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            b += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            b += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t close = format.find('}', i);
            Placeholder item;
            if (close != std::string_view::npos &&
                ParsePlaceholder(format.substr(i + 1, close - i - 1), item) && item.index < argc) {
                const std::size_t start = b.size();
                argv[item.index].AppendTo(b, item.format);
                Align(b, start, item.alignment);
                i = close;
                continue;
            }
        }
        b += c;
    }
    return b;
}

std::string ConcatText(std::initializer_list<TextArg> args) {
    std::string& b = Builder();
    b.clear();
    for (const auto& a : args) a.AppendTo(b, {});
    return b;
}

std::string DurationText(int totalSeconds) {
    std::string& b = Builder();
    b.clear();
    if (totalSeconds >= 3600) {
        AppendInt(b, totalSeconds / 3600);
        b += 'h';
    }
    if (totalSeconds % 3600 >= 60) {
        b += ' ';
        AppendInt(b, (totalSeconds % 3600) / 60);
        b += 'm';
    }
    if (totalSeconds % 60 > 0) {
        b += ' ';
        AppendInt(b, totalSeconds % 60);
        b += 's';
    }
    return b;
}

}  // namespace fruitcup
