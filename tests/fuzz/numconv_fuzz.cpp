// Number conversion against the C library in the C locale, where numconv promises the same
// result. The first byte picks the decimal separator ('.' or ','), the rest is the text. An
// integer must be accepted exactly when it is a sign and digits whose value fits 32 bits, and
// then be strtoll's value; a real exactly when it has numconv's form and strtof (the
// separator read as '.') gives a finite value, and then be strtof's float, bit for bit.
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "model/fastwords.h"
#include "platform/numconv.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IntegerForm(const std::string& t) {
    size_t i = t.empty() || (t[0] != '+' && t[0] != '-') ? 0 : 1;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (!IsDigit(t[i])) return false;
    return true;
}

// Sign, digits, an optional fraction after sep (digits on one side at least), an optional
// exponent.
bool RealForm(const std::string& t, char sep) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == sep)
        for (++i; i < t.size() && IsDigit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i) ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

void CheckInteger(const std::string& text) {
    int32_t got = 12345;
    const bool accepted = TryStrToInt(text, got);
    bool expected = IntegerForm(text);
    long long value = 0;
    if (expected) {
        errno = 0;
        value = strtoll_l(text.c_str(), nullptr, 10, CLocale());
        expected = errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
    }
    Expect(accepted == expected, "an integer is accepted exactly when it has the form and fits 32 bits");
    if (accepted) Expect(got == value, "an integer has strtoll's value");
}

void CheckReal(const std::string& text, char sep) {
    float got = 12345.0f;
    const bool accepted = TryStrToFloat(text, got);
    bool expected = RealForm(text, sep);
    float value = 0.0f;
    if (expected) {
        std::string dotted = text;
        for (char& c : dotted)
            if (c == sep) c = '.';
        value = strtof_l(dotted.c_str(), nullptr, CLocale());
        expected = std::isfinite(value);
    }
    Expect(accepted == expected, "a real is accepted exactly when it has the form and is a finite float");
    if (accepted) Expect(std::memcmp(&got, &value, sizeof got) == 0, "a real is strtof's float, bit for bit");
}

// The text as a line whose first word the readers convert as they find it: where the word form
// takes it, it ends at the first space (or the end) with the float the whole word converts to.
void CheckFirstWord(const std::string& text) {
    float got = 12345.0f;
    const char* const stop = FastFloatWord(text.data(), text.data() + text.size(), got);
    if (stop == nullptr) {
        Expect(got == 12345.0f, "a word not taken leaves the value");
        return;
    }
    const size_t wordEnd = std::min(text.find(' '), text.size());
    Expect(static_cast<size_t>(stop - text.data()) == wordEnd, "a word taken ends at the first space");
    float whole = 0.0f;
    Expect(TryStrToFloat(std::string_view(text.data(), wordEnd), whole), "a word taken is a real");
    Expect(std::memcmp(&got, &whole, sizeof got) == 0, "a word taken has the whole word's float, bit for bit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // numconv reads no locale: one with a decimal comma, where the system has it, must not matter.
    static const bool localeTried = (std::setlocale(LC_ALL, "de_DE.UTF-8"), true);
    (void)localeTried;
    const char sep = (data[0] & 1) ? ',' : '.';
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    DecimalSeparator = sep;
    CheckInteger(text);
    CheckReal(text, sep);
    CheckFirstWord(text);
    DecimalSeparator = '.';
    return 0;
}
