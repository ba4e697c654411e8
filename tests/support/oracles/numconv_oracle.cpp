#include "tests/support/oracles/numconv_oracle.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/numconv.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes the digits from text[i] on into out; gives how many.
size_t Digits(std::string_view text, size_t& i, std::string& out) {
    const size_t first = i;
    while (i < text.size() && IsDigit(text[i])) out += text[i++];
    return i - first;
}

// The power of ten of the first digit that is not zero, exponent included: from_chars says
// only "out of range", this tells too large (0 or more) from too small.
int64_t Magnitude(const std::string& number) {
    int64_t exponent = 0;
    const size_t e = number.find_first_of("eE");
    if (e != std::string::npos) {
        bool negative = false;
        for (size_t i = e + 1; i < number.size(); ++i) {
            if (number[i] == '-') negative = true;
            else if (IsDigit(number[i]) && exponent < 1000000000) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    const std::string mantissa = number.substr(0, e);
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t lead = mantissa.find_first_of("123456789");
    if (lead == std::string::npos) return 0;
    const int64_t place = lead < point ? static_cast<int64_t>(point - lead - 1) : -static_cast<int64_t>(lead - point);
    return place + exponent;
}

}  // namespace

bool TryStrToFloatPlain(std::string_view text, float& value) {
    std::string number;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') number += '-';
        ++i;
    }
    size_t digits = Digits(text, i, number);
    if (i < text.size() && text[i] == DecimalSeparator) {
        number += '.';
        ++i;
        digits += Digits(text, i, number);
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-') number += '-';
            ++i;
        }
        if (Digits(text, i, number) == 0) return false;
    }
    if (i != text.size()) return false;

    float result = 0.0f;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
    if (ptr != last) return false;
    if (ec == std::errc::result_out_of_range) {
        // Below the least denormal rounds to zero; above the greatest float is refused.
        if (Magnitude(number) >= 0) return false;
        result = number[0] == '-' ? -0.0f : 0.0f;
    } else if (ec != std::errc()) {
        return false;
    }
    value = result;
    return true;
}
