/*
 * Puts a comma between groups of three digits, signed numbers going through the unsigned version.
 */
#include "engine/Numbers.h"

std::string GroupDigits(unsigned long long n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // With 1234567, six digits are left at i 1 and three at i 4: 1,234,567.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string GroupDigits(long long n)
{
    // The magnitude as unsigned, LLONG_MIN included.
    if (n < 0)
        return "-" + GroupDigits(0ULL - static_cast<unsigned long long>(n));
    return GroupDigits(static_cast<unsigned long long>(n));
}
