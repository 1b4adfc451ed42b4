// Floating-point std::to_chars and std::from_chars for C++ libraries that have only the integer
// ones (libc++ up to version 14, which emscripten's browser build uses). The browser build puts
// this before every source file; elsewhere the library's own are used and this adds nothing.
//
// Written with the C library's correctly rounded printf and strtod: the shortest forms try
// precisions upwards until the text reads back as the value, and pick the fixed or the
// scientific text as the standard says (the shorter one, fixed on a tie).
#pragma once

#include <charconv>
#include <version>

#if !defined(__cpp_lib_to_chars) && defined(_LIBCPP_VERSION)

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {
namespace web_charconv {

inline to_chars_result Put(char* first, char* last, const char* text, std::size_t n) {
    if (static_cast<std::size_t>(last - first) < n) return {last, errc::value_too_large};
    std::memcpy(first, text, n);
    return {first + n, errc{}};
}

template <class F>
bool ReadsBack(const char* text, F v) {
    if constexpr (sizeof(F) == sizeof(float))
        return std::strtof(text, nullptr) == v;
    else
        return std::strtod(text, nullptr) == v;
}

/// The shortest digits of |v| that read back as v: digits (no point) and the decimal exponent of
/// the first one.
template <class F>
int Shortest(F v, char* digits, int& exponent) {
    constexpr int kMax = sizeof(F) == sizeof(float) ? 9 : 17;
    char text[64];
    int p = 1;
    for (; p <= kMax; ++p) {
        std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(v));
        if (ReadsBack(text, v)) break;
    }
    if (p > kMax) p = kMax;
    std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(std::fabs(v)));
    int n = 0;
    const char* c = text;
    for (; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digits[n++] = *c;
    exponent = *c == 'e' ? std::atoi(c + 1) : 0;
    while (n > 1 && digits[n - 1] == '0') --n;  // "1.50e+00" at a longer precision
    return n;
}

inline std::string Scientific(const char* d, int n, int e) {
    std::string s(1, d[0]);
    if (n > 1) {
        s += '.';
        s.append(d + 1, static_cast<std::size_t>(n - 1));
    }
    char exp[8];
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    return s + exp;
}

inline std::string Fixed(const char* d, int n, int e) {
    std::string s;
    if (e >= n - 1) {
        s.assign(d, static_cast<std::size_t>(n));
        s.append(static_cast<std::size_t>(e - (n - 1)), '0');
    } else if (e >= 0) {
        s.assign(d, static_cast<std::size_t>(e + 1));
        s += '.';
        s.append(d + e + 1, static_cast<std::size_t>(n - e - 1));
    } else {
        s = "0.";
        s.append(static_cast<std::size_t>(-e - 1), '0');
        s.append(d, static_cast<std::size_t>(n));
    }
    return s;
}

template <class F>
to_chars_result ShortestText(char* first, char* last, F v, int form) {  // 0 plain, 1 sci, 2 fixed
    if (std::isnan(v)) return Put(first, last, std::signbit(v) ? "-nan" : "nan", std::signbit(v) ? 4 : 3);
    if (std::isinf(v)) return Put(first, last, v < 0 ? "-inf" : "inf", v < 0 ? 4 : 3);
    std::string out = std::signbit(v) ? "-" : "";
    if (v == 0) {
        out += form == 1 ? "0e+00" : "0";
        return Put(first, last, out.data(), out.size());
    }
    char d[32];
    int e = 0;
    const int n = Shortest(v, d, e);
    const std::string sci = Scientific(d, n, e), fix = Fixed(d, n, e);
    out += form == 1 ? sci : form == 2 ? fix : (sci.size() < fix.size() ? sci : fix);
    return Put(first, last, out.data(), out.size());
}

inline to_chars_result Printed(char* first, char* last, double v, chars_format fmt, int precision) {
    const char* spec = fmt == chars_format::fixed        ? "%.*f"
                       : fmt == chars_format::scientific ? "%.*e"
                                                         : "%.*g";
    if (fmt == chars_format::hex) spec = "%.*a";
    char small[128];
    const int n = std::snprintf(small, sizeof small, spec, precision, v);
    if (n < 0) return {last, errc::value_too_large};
    if (static_cast<std::size_t>(n) < sizeof small)
        return Put(first, last, small, static_cast<std::size_t>(n));
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), spec, precision, v);
    return Put(first, last, big.data(), static_cast<std::size_t>(n));
}

template <class F>
from_chars_result Read(const char* first, const char* last, F& value, chars_format fmt) {
    // from_chars takes no blanks, no plus sign and (outside hex) no "0x"; the C library does.
    const char* p = first;
    if (p < last && *p == '-') ++p;
    if (p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n')
        return {first, errc::invalid_argument};
    std::string text(first, last);
    if (fmt != chars_format::hex) {
        const std::size_t at = static_cast<std::size_t>(p - first);
        if (text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
            text.resize(at + 1);
    }
    errno = 0;
    char* end = nullptr;
    F v;
    if constexpr (sizeof(F) == sizeof(float))
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}

}  // namespace web_charconv

inline to_chars_result to_chars(char* first, char* last, float v) {
    return web_charconv::ShortestText(first, last, v, 0);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
    return web_charconv::ShortestText(first, last, v, 0);
}
inline to_chars_result to_chars(char* first, char* last, float v, chars_format fmt) {
    return web_charconv::ShortestText(first, last, v,
                                      fmt == chars_format::scientific ? 1
                                      : fmt == chars_format::fixed    ? 2
                                                                      : 0);
}
inline to_chars_result to_chars(char* first, char* last, double v, chars_format fmt) {
    return web_charconv::ShortestText(first, last, v,
                                      fmt == chars_format::scientific ? 1
                                      : fmt == chars_format::fixed    ? 2
                                                                      : 0);
}
inline to_chars_result to_chars(char* first, char* last, float v, chars_format fmt, int precision) {
    return web_charconv::Printed(first, last, static_cast<double>(v), fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, double v, chars_format fmt, int precision) {
    return web_charconv::Printed(first, last, v, fmt, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
    return web_charconv::Read(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    return web_charconv::Read(first, last, value, fmt);
}

}  // namespace std

#endif
