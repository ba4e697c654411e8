#include "platform/numconv.h"

#include <cstddef>
#include <charconv>
#include <limits>
#include <string>

#include "platform/fatal.h"

char DecimalSeparator = '.';

bool TryStrToInt(std::string_view text, int32_t& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end) return false;
    // Nine digits or fewer always fit: no bound to test on the way.
    if (end - p <= 9) {
        uint32_t small = 0;
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned>(*p - '0');
            if (digit > 9) return false;
            small = small * 10 + digit;
        }
        value = negative ? -static_cast<int32_t>(small) : static_cast<int32_t>(small);
        return true;
    }
    // The magnitude in 64 bits, where 2147483648 (the magnitude of the least int32) still fits.
    int64_t magnitude = 0;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9') return false;
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > int64_t(1) << 31) return false;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

namespace {

// The number as from_chars reads it, when the text itself is not: kept between calls.
std::string normalised;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the grammar; false when the text is not a real number. magnitude becomes the
// power of ten of the first digit that is not zero (exponent included), which tells a
// number too large for a float from one too small; it means nothing when every digit is
// zero. plain tells whether from_chars can read the text as it stands (no '+', '.' as
// the separator).
bool ScanReal(std::string_view text, int64_t& magnitude, bool& plain) {
    size_t i = 0;
    const size_t size = text.size();
    plain = DecimalSeparator == '.';
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        plain = plain && text[i] == '-';
        ++i;
    }
    size_t digits = 0;
    bool significant = false;
    int64_t lead = 0;
    for (; i < size && IsDigit(text[i]); ++i, ++digits) {
        if (significant) ++lead;
        else significant = text[i] != '0';
    }
    if (i < size && text[i] == DecimalSeparator) {
        int64_t place = -1;
        for (++i; i < size && IsDigit(text[i]); ++i, ++digits, --place) {
            if (!significant && text[i] != '0') {
                significant = true;
                lead = place;
            }
        }
    }
    if (digits == 0) return false;
    int64_t exponent = 0;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        bool negative = false;
        if (++i < size && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            plain = plain && negative;
            ++i;
        }
        size_t expDigits = 0;
        for (; i < size && IsDigit(text[i]); ++i, ++expDigits) {
            // Far beyond any float either way; capped so that the sum cannot overflow.
            if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (expDigits == 0) return false;
        if (negative) exponent = -exponent;
    }
    if (i != size) return false;
    magnitude = lead + exponent;
    return true;
}

}  // namespace

bool TryStrToFloat(std::string_view text, float& value) {
    int64_t magnitude = 0;
    bool plain = true;
    if (!ScanReal(text, magnitude, plain)) return false;
    std::string_view readable = text;
    if (!plain) {
        normalised.clear();
        for (char c : text)
            if (c != '+') normalised += c == DecimalSeparator ? '.' : c;
        readable = normalised;
    }
    const char* first = readable.data();
    const char* last = first + readable.size();
    float result = 0.0f;
    auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
    if (ptr != last) return false;
    if (ec == std::errc::result_out_of_range) {
        // Below the least denormal rounds to zero; above the greatest float is refused.
        if (magnitude >= 0) return false;
        result = *first == '-' ? -0.0f : 0.0f;
    } else if (ec != std::errc()) {
        return false;
    }
    value = result;
    return true;
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        RaiseFatal("EConvertError", "'" + std::string(text) + "' is not a valid integer value");
    return value;
}

float StrToFloat(std::string_view text) {
    float value = 0.0f;
    if (!TryStrToFloat(text, value))
        RaiseFatal("EConvertError", "'" + std::string(text) + "' is not a valid floating point value");
    return value;
}
