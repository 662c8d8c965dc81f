/*
 * Turns a run's start time into a journal's file name and back, the name being the only place the
 * time is read from. Listing, finding the newest and removing old journals all go by
 * JournalNameTime, so a file whose name has another form is neither listed nor removed. Nothing is
 * cached: each listing reads the folder afresh.
 */
#include "platform/files/StateFolder.h"
#include "platform/files/Paths.h"
#include "platform/files/UtcTime.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr char kSuffix[] = "Z.jsonl";
constexpr std::size_t kNameLength = 8 + 1 + 6 + 1 + 6 + sizeof kSuffix - 1;  // 20261218T024012.123456Z.jsonl

// Days from 1970-01-01 to y-m-d, proleptic Gregorian (the inverse of
// UtcFieldsOf's, Howard Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is taken to begin in March, so that a leap day falls at its end: 1970-01-01 becomes
    // day 306 of year 1969, which gives era 4, yoe 369, doe 135080 and so day 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Takes digits only, no sign or space; s must hold at least at + n characters.
bool Digits(const std::string& s, std::size_t at, std::size_t n, unsigned& value)
{
    value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(s[i] - '0');
    }
    return true;
}

}  // namespace

std::string JournalName(std::int64_t micros)
{
    const UtcFields t = UtcFieldsOf(micros);
    char name[64];
    std::snprintf(name, sizeof name, "%04lld%02u%02uT%02u%02u%02u.%06u%s", static_cast<long long>(t.year), t.month,
                  t.day, t.hour, t.minute, t.second, t.micro, kSuffix);
    return name;
}

bool JournalNameTime(const std::string& name, std::int64_t& micros)
{
    // The length is checked first, which keeps the fixed positions used from here on inside the
    // name.
    if (name.size() != kNameLength || name[8] != 'T' || name[15] != '.'
        || name.compare(22, std::string::npos, kSuffix) != 0)
        return false;
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, us = 0;
    if (!Digits(name, 0, 4, y) || !Digits(name, 4, 2, mo) || !Digits(name, 6, 2, d) || !Digits(name, 9, 2, h)
        || !Digits(name, 11, 2, mi) || !Digits(name, 13, 2, s) || !Digits(name, 16, 6, us))
        return false;
    // A second of 60 passes and counts as the first second of the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return false;
    micros = ((DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s) * 1000000) + us;
    return true;
}

std::vector<std::string> ListJournals(const std::string& folder)
{
    std::vector<std::string> names;
    std::int64_t micros = 0;
    for (std::string& name : FolderNames(folder)) {
        if (JournalNameTime(name, micros))
            names.push_back(std::move(name));
    }
    // The names are of one width, so their order is their times'.
    std::sort(names.begin(), names.end());
    return names;
}

std::string LastJournal(const std::string& folder)
{
    // With an empty folder the path built below would start at the root.
    if (folder.empty())
        return std::string();
    const std::vector<std::string> names = ListJournals(folder);
    return names.empty() ? std::string() : folder + kPathSeparator + names.back();
}

void RemoveJournalsBefore(const std::string& folder, std::int64_t cutoff)
{
    if (folder.empty())
        return;
    std::int64_t micros = 0;
    for (const std::string& name : ListJournals(folder)) {
        // A journal started exactly at cutoff stays.
        if (JournalNameTime(name, micros) && micros < cutoff)
            RemoveFilePath(folder + kPathSeparator + name);
    }
}

std::string FreeJournalPath(const std::string& folder, std::int64_t micros)
{
    // Tries micros to micros + 999: when the name ending in .123456Z.jsonl is taken,
    // .123457Z.jsonl is next.
    for (int i = 0; i < 1000; ++i) {
        std::string path = folder + kPathSeparator + JournalName(micros + i);
        if (!PathExists(path))
            return path;
    }
    return std::string();
}

}  // namespace platform
