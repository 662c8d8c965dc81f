// The enabled state of the three command buttons that change with the list.
#pragma once

#include <ostream>

struct Enabled {
    bool check, correct, deleteAll;
    bool operator==(const Enabled& o) const
    {
        return check == o.check && correct == o.correct && deleteAll == o.deleteAll;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Enabled& e)
{
    return os << "check " << e.check << ", correct " << e.correct << ", delete " << e.deleteAll;
}
