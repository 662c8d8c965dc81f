// Numbers as both front ends write them for people.
#pragma once

#include <string>

// Digits in groups of three: 200,000.
std::string GroupDigits(long long n);
std::string GroupDigits(unsigned long long n);
inline std::string GroupDigits(long n) { return GroupDigits(static_cast<long long>(n)); }
inline std::string GroupDigits(unsigned long n) { return GroupDigits(static_cast<unsigned long long>(n)); }
inline std::string GroupDigits(int n) { return GroupDigits(static_cast<long long>(n)); }
inline std::string GroupDigits(unsigned n) { return GroupDigits(static_cast<unsigned long long>(n)); }
