/*
 * Splits the time into whole days and a rest within the day, then turns the days into a date by
 * counting years from March in eras of 400 years.
 */
#include "platform/files/UtcTime.h"

namespace platform {

UtcFields UtcFieldsOf(std::int64_t micros)
{
    std::int64_t seconds = micros / 1000000;
    std::int64_t fraction = micros % 1000000;
    // Division rounds toward zero, so a time before 1970 borrows a second here and a day below: -1
    // gives 1969-12-31 23:59:59.999999.
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Days to a civil date, proleptic Gregorian (Howard Hinnant's algorithm).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0: 1970-01-01 has doy 306 and mp 10, so January, which
    // belongs to the next calendar year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    UtcFields fields;
    fields.day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    fields.month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    fields.year = yoe + era * 400 + (fields.month <= 2 ? 1 : 0);
    fields.hour = static_cast<unsigned>(rest / 3600);
    fields.minute = static_cast<unsigned>(rest / 60 % 60);
    fields.second = static_cast<unsigned>(rest % 60);
    fields.micro = static_cast<unsigned>(fraction);
    return fields;
}

}  // namespace platform
