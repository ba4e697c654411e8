#include "platform/numconv.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/fatal.h"

char DecimalSeparator = '.';

bool TryStrToInt(const std::string& text, int32_t& value) {
    const char* p = text.data();
    const char* end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p == end) return false;
    // Accumulate as a negative number so that -2147483648 fits.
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

// Checks the grammar and copies the number into buf in the form from_chars reads: no '+',
// '.' as the point. Returns the length, or 0 when the text is not a real number.
static size_t NormaliseReal(const std::string& text, char* buf, size_t bufSize) {
    size_t n = 0, i = 0, size = text.size();
    if (size == 0 || size >= bufSize) return 0;
    if (text[i] == '+' || text[i] == '-') {
        if (text[i] == '-') buf[n++] = '-';
        ++i;
    }
    size_t digits = 0;
    while (i < size && text[i] >= '0' && text[i] <= '9') buf[n++] = text[i++], ++digits;
    if (i < size && text[i] == DecimalSeparator) {
        buf[n++] = '.';
        ++i;
        while (i < size && text[i] >= '0' && text[i] <= '9') buf[n++] = text[i++], ++digits;
    }
    if (digits == 0) return 0;
    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        buf[n++] = 'e';
        ++i;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') buf[n++] = '-';
            ++i;
        }
        size_t expDigits = 0;
        while (i < size && text[i] >= '0' && text[i] <= '9') buf[n++] = text[i++], ++expDigits;
        if (expDigits == 0) return 0;
    }
    if (i != size) return 0;
    buf[n] = '\0';
    return n;
}

bool TryStrToFloat(const std::string& text, float& value) {
    char buf[512];
    size_t n = NormaliseReal(text, buf, sizeof buf);
    if (n == 0) return false;
    float result = 0.0f;
    auto [ptr, ec] = std::from_chars(buf, buf + n, result, std::chars_format::general);
    if (ptr != buf + n) return false;
    if (ec == std::errc::result_out_of_range) {
        // Below the least denormal rounds to zero; above the greatest float is refused.
        double wide = 0.0;
        auto [widePtr, wideEc] = std::from_chars(buf, buf + n, wide, std::chars_format::general);
        (void)widePtr;
        bool tiny = wideEc == std::errc() ? std::fabs(wide) < 1.0 : std::strstr(buf, "e-") != nullptr;
        if (!tiny) return false;
        result = buf[0] == '-' ? -0.0f : 0.0f;
    } else if (ec != std::errc()) {
        return false;
    }
    value = result;
    return true;
}

int32_t StrToInt(const std::string& text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value)) RaiseFatal("EConvertError", "'" + text + "' is not a valid integer value");
    return value;
}

float StrToFloat(const std::string& text) {
    float value = 0.0f;
    if (!TryStrToFloat(text, value))
        RaiseFatal("EConvertError", "'" + text + "' is not a valid floating point value");
    return value;
}
