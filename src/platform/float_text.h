// Floating-point numbers to and from text, locale-independent: std::from_chars and std::to_chars
// where the standard library has them for float and double, and fast_float plus a shortest
// round-trip search where it does not (the browser build's libc++). Same contract as the standard
// calls: no leading '+', no spaces, the result's ptr is where reading stopped.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#if ATELIER_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace engine {

#if ATELIER_FAST_FLOAT
namespace detail {
// fast_float reads a number too large as infinity and one too small as zero; the standard call
// reports both as out of range and leaves the value as it was. So does this.
template <class Float>
std::from_chars_result FromFastFloat(const char* first, fast_float::from_chars_result r, Float read, Float& value) {
    if (r.ec != std::errc()) return {r.ptr, r.ec};
    const char* digits = first != r.ptr && *first == '-' ? first + 1 : first;
    const bool spelledInfinity = digits != r.ptr && (*digits == 'i' || *digits == 'I');
    bool nonZeroDigit = false;
    for (const char* c = digits; c != r.ptr && *c != 'e' && *c != 'E'; ++c) nonZeroDigit = nonZeroDigit || (*c >= '1' && *c <= '9');
    if ((std::isinf(read) && !spelledInfinity) || (read == 0 && nonZeroDigit)) return {r.ptr, std::errc::result_out_of_range};
    value = read;
    return {r.ptr, std::errc()};
}
}  // namespace detail
#endif

template <class Float>
std::from_chars_result FloatFromChars(const char* first, const char* last, Float& value) {
#if ATELIER_FAST_FLOAT
    Float read = 0;
    const fast_float::from_chars_result r = fast_float::from_chars(first, last, read);
    return detail::FromFastFloat(first, r, read, value);
#else
    return std::from_chars(first, last, value);
#endif
}

// The same, limited to the notations of `format` (fixed, scientific or both; hex is not read).
template <class Float>
std::from_chars_result FloatFromChars(const char* first, const char* last, Float& value, std::chars_format format) {
#if ATELIER_FAST_FLOAT
    const bool fixed = (format & std::chars_format::fixed) == std::chars_format::fixed;
    const bool scientific = (format & std::chars_format::scientific) == std::chars_format::scientific;
    const fast_float::chars_format notation = fixed && scientific ? fast_float::chars_format::general
                                              : fixed             ? fast_float::chars_format::fixed
                                                                  : fast_float::chars_format::scientific;
    Float read = 0;
    const fast_float::from_chars_result r = fast_float::from_chars(first, last, read, notation);
    return detail::FromFastFloat(first, r, read, value);
#else
    return std::from_chars(first, last, value, format);
#endif
}

// The shortest text that reads back as the same float.
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
#if ATELIER_FAST_FLOAT
    char buffer[32];
    int length = 0;
    for (int precision = 1; precision <= 9; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        float back = 0;
        FloatFromChars(buffer, buffer + length, back);
        if (back == value) break;
    }
    if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
    for (int i = 0; i < length; ++i) first[i] = buffer[i];
    return {first + length, std::errc()};
#else
    return std::to_chars(first, last, value);
#endif
}

// The text printf's "%.3f" makes of `value` (the C locale's fixed notation, three decimals), without
// printf where it need not: a cut SVG outline writes thousands of numbers, and the browser build's
// printf takes microseconds each. The digits come from the value in thousandths; printf is left
// what it must decide itself (a value within reach of half a thousandth, huge or not finite).
inline std::to_chars_result ThousandthsToChars(char* first, char* last, double value) {
    const double thousandths = std::fabs(value) * 1000;
    const double whole = std::floor(thousandths);
    if (!(thousandths < 1e9) || std::fabs(thousandths - whole - 0.5) < 1e-4) {
        char text[400];  // the longest double in fixed notation: 309 digits, three decimals
        const int length = std::snprintf(text, sizeof text, "%.3f", value);
        if (length < 0 || length >= static_cast<int>(sizeof text) || length > last - first) return {last, std::errc::value_too_large};
        for (int i = 0; i < length; ++i) *first++ = text[i];
        return {first, std::errc()};
    }
    char digits[16];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned long long n = static_cast<unsigned long long>(whole) + (thousandths - whole > 0.5 ? 1 : 0);
    for (int digit = 0; digit < 4 || n > 0; ++digit) {
        if (digit == 3) *--p = '.';
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (std::signbit(value)) *--p = '-';
    if (end - p > last - first) return {last, std::errc::value_too_large};
    for (const char* c = p; c != end; ++c) *first++ = *c;
    return {first, std::errc()};
}

}  // namespace engine
