#include "res/Strings.h"

#include "res/resource.h"

namespace {

struct Entry {
    unsigned id;
    const char* text;
};

const Entry kStrings[] = {
#define RES_STRING(id, text) {id, text},
#include "res/strings.inc"
#undef RES_STRING
};

}  // namespace

const char* LoadResString(unsigned id)
{
    for (const Entry& e : kStrings)
        if (e.id == id)
            return e.text;
    return nullptr;
}
