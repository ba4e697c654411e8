#include "platform/numconv.h"

#include <cfloat>
#include <cstddef>
#include <charconv>
#include <cstring>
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

// Every text the fast path leaves: the grammar checked on its own, then std::from_chars.
bool GeneralReal(std::string_view text, float& value) {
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

// Powers of ten that a double holds exactly.
const double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Their inverses, each the nearest double (none but 10^0 is exact).
const double kInversePowersOfTen[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                      1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                      1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};

const uint64_t kPowersOfTenInt[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The digits that lead the eight bytes from p on, at most `most` of them: how many (0 to 8)
// and their value. The bytes are taken as one word, the first byte lowest, so that all eight
// are judged and converted at once instead of one by one.
inline int LeadingDigits(const char* p, ptrdiff_t most, uint64_t& value) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, p, sizeof bytes);
    // '0' to '9' become 0 to 9 in their byte; any other byte gets its top bit set, by itself
    // (0x80 and up) or by adding 0x76 (10 and up). The addition carries out of a byte only
    // when the byte is no digit, and a carry only reaches later bytes, so the lowest top bit
    // set marks the first byte that is no digit.
    const uint64_t values = bytes ^ 0x3030303030303030u;
    const uint64_t notDigits = ((values + 0x7676767676767676u) | values) & 0x8080808080808080u;
    int count = notDigits == 0 ? 8 : __builtin_ctzll(notDigits) >> 3;
    if (count > most) count = static_cast<int>(most);
    if (count == 0) return 0;
    // The digits moved to the top bytes, zeros below them as leading zeros; then pairs,
    // fours and the eight combined by multiplications, highest digit first.
    uint64_t v = values << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FFu) * (100 + (uint64_t(1000000) << 32))) +
         (((v >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t(10000) << 32)))) >>
        32;
    value = v;
    return count;
}
#endif

// Appends the run of decimal digits from p on, up to end, to significand, counting them in
// digits, and gives the first byte after the run; nullptr once digits passes nineteen (the
// significand might overflow; the plain path judges such texts). Eight bytes a step while
// eight can be read before readable (only those before end count), byte by byte after: for
// the long runs that fractions mostly are.
inline const char* DigitRun(const char* p, const char* const end, const char* const readable, uint64_t& significand,
                            int& digits) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    while (readable - p >= 8) {
        uint64_t value = 0;
        const int count = LeadingDigits(p, end - p, value);
        if (count == 0) return p;
        digits += count;
        if (digits > 19) return nullptr;
        significand = significand * kPowersOfTenInt[count] + value;
        p += count;
        if (count < 8 || p == end || static_cast<unsigned>(*p - '0') >= 10) return p;
    }
#else
    (void)readable;
#endif
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) {
        if (++digits > 19) return nullptr;
        significand = significand * 10 + static_cast<unsigned>(*p - '0');
    }
    return p;
}

// The same byte by byte, for the short runs that whole parts mostly are, with digits 0 at the
// start: the count is judged once the run ends (beyond nineteen the significand means nothing).
inline const char* ShortDigitRun(const char* p, const char* const end, uint64_t& significand, int& digits) {
    const char* const first = p;
    for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) significand = significand * 10 + static_cast<unsigned>(*p - '0');
    digits = static_cast<int>(p - first);
    return digits > 19 ? nullptr : p;
}

// The fast path, on the number that starts at p: it reads the longest run from p on that has
// the shape of a number (sign, digits, separator, digits, exponent) and gives the first byte
// after it, or nullptr when the plain path must judge the text (any text outside the common
// shape, and values where the shortcut might not round as the plain path does). It takes
// nothing at or past end, and reads nothing past the run and the byte after it but for the
// bytes before readable, in the eight-byte steps of DigitRun. A significand of at most 2^53 and a power of ten
// up to 10^22 are both exact doubles, so their one product or quotient is the correctly
// rounded double of the decimal value; rounding that double to float once more gives the
// correctly rounded float, unless the double lies exactly halfway between two floats, which
// is left to the plain path, as are results outside the normal float range. Whole numbers of
// up to seven digits are below 2^24 and so exact floats: they skip the doubles.
inline __attribute__((always_inline)) const char* FastRealPrefix(const char* p, const char* const end, const char* const readable, float& value) {
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    uint64_t significand = 0;
    int digits = 0;
    // Nineteen digits cannot overflow 64 bits; more go the plain way.
    p = ShortDigitRun(p, end, significand, digits);
    if (p == nullptr) return nullptr;
    int fractionDigits = 0;
    if (p != end && *p == DecimalSeparator) {
        const int wholeDigits = digits;
        p = DigitRun(p + 1, end, readable, significand, digits);
        if (p == nullptr) return nullptr;
        fractionDigits = digits - wholeDigits;
    }
    if (digits == 0) return nullptr;
    int exponent = 0;
    if (p != end && (*p | 0x20) == 'e') {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
        const char* const firstDigit = p;
        for (; p != end && static_cast<unsigned>(*p - '0') < 10; ++p) {
            exponent = exponent * 10 + (*p - '0');
            if (exponent > 1000) return nullptr;
        }
        if (p == firstDigit) return nullptr;
        if (negativeExponent) exponent = -exponent;
    }
    if (significand == 0) {
        value = negative ? -0.0f : 0.0f;
        return p;
    }
    const int power = exponent - fractionDigits;
    if (power == 0 && digits <= 7) {
        const float whole = static_cast<float>(static_cast<int32_t>(significand));
        value = negative ? -whole : whole;
        return p;
    }
    if (significand > (uint64_t(1) << 53) || power < -22 || power > 22) return nullptr;
    // Converted as signed (it is below 2^53), which is one instruction where unsigned is several.
    uint64_t bits = 0;
    if (power < 0) {
        // A division takes long to come. The product with the nearest double of 10^-k is within
        // two units of the double's last place of the quotient, and the correctly rounded
        // quotient within half a unit; so where the product lies more than sixteen units from
        // any point halfway between two floats, no such point lies between it and the quotient,
        // and both round to the same float.
        const double near = static_cast<double>(static_cast<int64_t>(significand)) * kInversePowersOfTen[-power];
        std::memcpy(&bits, &near, sizeof bits);
        const uint64_t fromHalfway = (bits & ((uint64_t(1) << 29) - 1)) - (uint64_t(1) << 28) + 16;
        if (fromHalfway > 32 && near >= FLT_MIN && near < FLT_MAX) {
            const float rounded = static_cast<float>(near);
            value = negative ? -rounded : rounded;
            return p;
        }
    }
    double exact = static_cast<double>(static_cast<int64_t>(significand));
    exact = power >= 0 ? exact * kExactPowersOfTen[power] : exact / kExactPowersOfTen[-power];
    if (exact < FLT_MIN || exact >= FLT_MAX) return nullptr;
    std::memcpy(&bits, &exact, sizeof bits);
    // The 29 bits of a double's significand below a float's: 1 followed by zeros is a tie.
    const uint64_t below = bits & ((uint64_t(1) << 29) - 1);
    if (below == uint64_t(1) << 28) return nullptr;
    const float rounded = static_cast<float>(exact);
    value = negative ? -rounded : rounded;
    return p;
}

// The fast path on a whole text: true when it has converted all of it.
inline bool FastReal(std::string_view text, float& value) {
    const char* const end = text.data() + text.size();
    float converted = 0.0f;
    // Checked for nullptr first: the end of an empty view may itself be nullptr.
    const char* const stop = FastRealPrefix(text.data(), end, end, converted);
    if (stop == nullptr || stop != end) return false;
    value = converted;
    return true;
}

}  // namespace

bool TryStrToFloat(std::string_view text, float& value) {
    if (FastReal(text, value)) return true;
    return GeneralReal(text, value);
}

int32_t StrToInt(std::string_view text) {
    int32_t value = 0;
    if (!TryStrToInt(text, value))
        RaiseFatal("EConvertError", "'" + std::string(text) + "' is not a valid integer value");
    return value;
}

const char* FastFloatWord(const char* p, const char* end, float& value) {
    // A space as the separator would make a number of two words.
    if (DecimalSeparator == ' ') return nullptr;
    float converted = 0.0f;
    const char* const stop = FastRealPrefix(p, end, end, converted);
    if (stop == nullptr || (stop != end && *stop != ' ')) return nullptr;
    value = converted;
    return stop;
}

int FastFloatWords(const char*& p, const char* end, const char* readable, int count, float* out) {
    if (DecimalSeparator == ' ') return 0;
    int done = 0;
    const char* at = p;
    while (done < count) {
        while (at != end && *at == ' ') ++at;
        if (at == end) break;
        float converted = 0.0f;
        const char* const stop = FastRealPrefix(at, end, readable, converted);
        if (stop == nullptr || (stop != end && *stop != ' ')) break;
        out[done++] = converted;
        at = stop;
        p = stop;
    }
    return done;
}

float StrToFloat(std::string_view text) {
    float value = 0.0f;
    if (FastReal(text, value)) return value;
    if (!GeneralReal(text, value))
        RaiseFatal("EConvertError", "'" + std::string(text) + "' is not a valid floating point value");
    return value;
}
