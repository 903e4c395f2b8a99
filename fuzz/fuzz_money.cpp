// Money's parser and formatter against a reference written apart: decimal text to a count of
// ten-thousandths with arbitrary precision, then the value printed back and parsed again.
#include "core/money.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The accepted form: [+-] digits [. digits], at least one digit, places past the fourth only
// zeros, within the int64 range of ten-thousandths.
std::optional<long long> reference(const std::string& s) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::string whole, frac;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        whole += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            frac += s[i++];
    }
    if (i != s.size() || (whole.empty() && frac.empty()))
        return std::nullopt;
    for (size_t k = 4; k < frac.size(); ++k)
        if (frac[k] != '0')
            return std::nullopt;
    frac = frac.substr(0, std::min<size_t>(4, frac.size()));
    frac.resize(4, '0');
    std::string digits = whole + frac;
    const size_t nz = digits.find_first_not_of('0');
    digits = nz == std::string::npos ? "0" : digits.substr(nz);
    // |value| ≤ 2^63-1 (or 2^63 when negative), compared as decimal text.
    const std::string limit = negative ? "9223372036854775808" : "9223372036854775807";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    const unsigned long long u = std::stoull(digits);
    return negative ? static_cast<long long>(0 - u) : static_cast<long long>(u);
}

std::string print(long long raw) {
    const bool negative = raw < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(raw) : raw;
    std::string frac = std::to_string(u % 10000);
    frac.insert(0, 4 - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    std::string s = std::to_string(u / 10000) + (frac.empty() ? "" : "." + frac);
    return (negative && s != "0") ? "-" + s : s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Money m;
    const bool ok = Money::tryParse(text, &m);
    // Spaces around the number are the caller's to trim; the reference sees the trimmed text.
    const std::optional<long long> want = reference(text.trimmed().toStdString());
    if (ok != want.has_value() || (ok && m.raw() != *want))
        abort();
    if (!ok)
        return 0;
    const QString printed = m.toString();
    if (printed.toStdString() != print(m.raw()))
        abort();
    Money again;
    if (!Money::tryParse(printed, &again) || again != m)
        abort();
    // Rounding the largest values may step past the range; amounts the program keeps are far below.
    const bool roomToRound = m.raw() > -100000000000000000LL && m.raw() < 100000000000000000LL;
    for (int d = 0; d <= 4 && roomToRound; ++d) {
        Money fixed;
        if (!Money::tryParse(m.toFixed(d), &fixed))
            abort();
        // Rounded to d places: never further off than half a unit of the last place.
        long long unit = 1;
        for (int k = d; k < 4; ++k)
            unit *= 10;
        const __int128 off = static_cast<__int128>(fixed.raw()) - m.raw();
        if (2 * (off < 0 ? -off : off) > unit)
            abort();
    }
    return 0;
}
