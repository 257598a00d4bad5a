// Player preferences over the process's user defaults.
#include "PlatformDependent/iPhonePlayer/PlayerPrefs.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <memory>
#include <type_traits>

#include "PlatformDependent/iPhonePlayer/UserDefaults.h"

namespace
{
// The blanks of the C library's classification, which every locale keeps for single bytes,
// tested here without a call into the library for each character read.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Yields the text's size when it is empty or all blanks, so callers must test the bounds before
// they read at the result.
size_t SkipBlanks(const std::string& text)
{
    size_t position = 0;
    while (position < text.size() && IsBlank(text[position]))
        ++position;
    return position;
}

// The bounds test comes first, so a position at the end of the text simply counts as no digit and
// the scanning loops stop there.
bool IsDigitAt(const std::string& text, size_t position)
{
    return position < text.size() && text[position] >= '0' && text[position] <= '9';
}

// The "C" locale, made once: numbers are read with a decimal point whatever locale the host or
// a library set for the process.
locale_t ClassicLocale()
{
    // The deleter lets the smart pointer give the locale back at exit; it is not run for a null
    // locale.
    struct Free
    {
        void operator()(std::remove_pointer_t<locale_t>* locale) const { freelocale(locale); }
    };
    // A function-local static, so the first call creates the locale and concurrent first calls
    // wait for it.
    static const std::unique_ptr<std::remove_pointer_t<locale_t>, Free> locale(
        newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr)));
    return locale.get();
}
} // namespace

int32_t LeadingIntegerValue(const std::string& text)
{
    size_t position = SkipBlanks(text);
    bool negative = false;
    // The sign is consumed here, and only digits may follow it: "-12abc" gives -12, while "- 5"
    // gives 0.
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        negative = text[position++] == '-';
    int64_t value = 0;
    // One above the largest int32_t, 2147483648, which is also the magnitude of the smallest, so
    // both signs can share one limit.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; IsDigitAt(text, position); ++position)
    {
        value = value * 10 + (text[position] - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, however long
        // the run of digits is.
        if (value > kLimit)
            value = kLimit;
    }
    // A clamped value negates to exactly -2147483648, so "-99999999999" ends at the lower bound
    // without overflow.
    if (negative)
        return static_cast<int32_t>(-value);
    return value >= kLimit ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

float LeadingFloatValue(const std::string& text)
{
    // Only the decimal prefix is read: no hexadecimal, infinity or not-a-number spellings.
    const size_t start = SkipBlanks(text);
    size_t position = start;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        ++position;
    const size_t digitsStart = position;
    while (IsDigitAt(text, position))
        ++position;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "." or
    // a lone sign gives 0.
    size_t digits = position - digitsStart;
    if (position < text.size() && text[position] == '.')
    {
        const size_t fractionStart = ++position;
        while (IsDigitAt(text, position))
            ++position;
        digits += position - fractionStart;
    }
    if (digits == 0)
        return 0.0F;
    if (position < text.size() && (text[position] == 'e' || text[position] == 'E'))
    {
        size_t exponent = position + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        // The exponent is taken only when a digit follows it: "2e+" stays 2, and "1.5e3x" gives
        // 1500.
        if (IsDigitAt(text, exponent))
        {
            position = exponent;
            while (IsDigitAt(text, position))
                ++position;
        }
    }
    // The conversion sees just the scanned prefix, so "0x10" is cut to "0" before strtof could
    // read it as hexadecimal.
    const std::string number = text.substr(start, position - start);
    locale_t classic = ClassicLocale();
    // The "C" locale object is missing only when the process ran out of memory at the first read.
    return classic != nullptr ? strtof_l(number.c_str(), nullptr, classic) : std::strtof(number.c_str(), nullptr);
}

// The result is true whatever happens in the defaults, so it tells a caller nothing about storage
// on disk; that is left to Sync.
bool PlayerPrefs::SetInt(const std::string& key, int32_t value)
{
    GetStandardUserDefaults().SetInteger(key, value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    GetStandardUserDefaults().SetFloat(key, value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    GetStandardUserDefaults().SetString(key, value);
    return true;
}

// The default stands in only for a missing key: a present value without leading digits, such as
// "abc", gives 0.
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue)
{
    const std::optional<std::string> text = GetStandardUserDefaults().StringForKey(key);
    return text ? LeadingIntegerValue(*text) : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    const std::optional<std::string> text = GetStandardUserDefaults().StringForKey(key);
    return text ? LeadingFloatValue(*text) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const std::optional<std::string> text = GetStandardUserDefaults().StringForKey(key);
    return text ? *text : defaultValue;
}

// Uses the same lookup as the getters, so false here means that they would return their defaults.
bool PlayerPrefs::HasKey(const std::string& key)
{
    return GetStandardUserDefaults().StringForKey(key).has_value();
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    GetStandardUserDefaults().RemoveObjectForKey(key);
}

void PlayerPrefs::DeleteAll()
{
    UserDefaults& defaults = GetStandardUserDefaults();
    for (const std::string& key : defaults.AllKeys())
        defaults.RemoveObjectForKey(key);
}

void PlayerPrefs::Sync()
{
    GetStandardUserDefaults().Synchronize();
}
