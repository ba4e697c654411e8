#include "model/fastwords.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/numconv.h"

namespace {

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
// significand might overflow; TryStrToFloat judges such texts). Eight bytes a step while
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
// after it, or nullptr when TryStrToFloat must judge the text (any text outside the common
// shape, and values where the shortcut might not round as TryStrToFloat does). It takes
// nothing at or past end, and reads nothing past the run and the byte after it but for the
// bytes before readable, in the eight-byte steps of DigitRun. A significand of at most 2^53
// times a power of ten up to 10^22 is one correctly rounded double; its float is the
// correctly rounded float unless it lies halfway between two floats, which is left to
// TryStrToFloat (docs/why-identical.md). Whole numbers of up to seven digits are exact floats.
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
        // A division takes long to come: the product with the nearest double of 10^-k rounds to
        // the quotient's float where it lies more than sixteen units from any point halfway
        // between two floats (docs/why-identical.md).
        const double nearest = static_cast<double>(static_cast<int64_t>(significand)) * kInversePowersOfTen[-power];
        std::memcpy(&bits, &nearest, sizeof bits);
        const uint64_t fromHalfway = (bits & ((uint64_t(1) << 29) - 1)) - (uint64_t(1) << 28) + 16;
        if (fromHalfway > 32 && nearest >= FLT_MIN && nearest < FLT_MAX) {
            const float rounded = static_cast<float>(nearest);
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

}  // namespace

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
