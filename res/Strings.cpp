/*
 * Answers lookups by id from two constant tables, English and Traditional Chinese, compiled in
 * from the .inc files. A lookup searches the chosen language's table first and then the English
 * one, so null means that neither has the id. The choice is one atomic that lookups without an
 * explicit language read, FormatRes among them. The functions for locales and LANGIDs only work
 * out a language; it takes effect when the caller hands it to SetResLanguage.
 */
#include "res/Strings.h"

#include "res/resource.h"

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace {

struct Entry {
    unsigned id;
    const char* text;
};

// Turns each RES_STRING line of an .inc file into one initializer; the comma belongs to the macro,
// so both includes need it defined.
#define RES_STRING(id, text) {id, text},
constexpr Entry kEnglish[] = {
#include "res/strings.inc"
};
constexpr Entry kTraditionalChinese[] = {
#include "res/strings-zh-Hant.inc"
};
#undef RES_STRING

// Two texts under one id would hide one of them behind the other.
template <std::size_t N> constexpr bool IdsUnique(const Entry (&table)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (table[i].id == table[j].id)
                return false;
    return true;
}
static_assert(IdsUnique(kEnglish), "two strings share an id");
static_assert(IdsUnique(kTraditionalChinese), "two strings share an id");

template <std::size_t N> const char* Find(const Entry (&table)[N], unsigned id)
{
    for (const Entry& e : table)
        if (e.id == id)
            return e.text;
    return nullptr;
}

// Read by the dialog's thread and the worker's alike; set once at start-up.
std::atomic<ResLanguage> g_language{ResLanguage::English};

}  // namespace

void SetResLanguage(ResLanguage language) { g_language = language; }

ResLanguage GetResLanguage() { return g_language; }

ResLanguage LanguageForLocale(const char* locale)
{
    if (!locale)
        return ResLanguage::English;
    // language_TERRITORY, then .codeset and @modifier, which say nothing of the language.
    const std::size_t length = std::strcspn(locale, ".@");
    // The lengths must agree too, or a bare "zh" would match on its two characters; "zh_TW.UTF-8"
    // is cut to 5 and matches.
    for (const char* name : {"zh_TW", "zh_HK", "zh_MO"})
        if (length == std::strlen(name) && std::strncmp(locale, name, length) == 0)
            return ResLanguage::TraditionalChinese;
    return ResLanguage::English;
}

ResLanguage LanguageForEnvironment(const char* lcAll, const char* lcMessages, const char* lang)
{
    // The first value set decides even if it names no known language: LC_ALL "C" with LANG "zh_TW"
    // gives English.
    for (const char* value : {lcAll, lcMessages, lang})
        if (value && *value)
            return LanguageForLocale(value);
    return ResLanguage::English;
}

ResLanguage LanguageForLangId(unsigned langId)
{
    switch (langId & 0xFFFF) {
    case 0x0404:  // zh-TW
    case 0x0C04:  // zh-HK
    case 0x1404:  // zh-MO
    case 0x7C04:  // zh-Hant
        return ResLanguage::TraditionalChinese;
    default:
        return ResLanguage::English;
    }
}

const char* LoadResString(unsigned id, ResLanguage language)
{
    if (language == ResLanguage::TraditionalChinese)
        if (const char* text = Find(kTraditionalChinese, id))
            return text;
    return Find(kEnglish, id);
}

const char* LoadResString(unsigned id) { return LoadResString(id, g_language); }

std::string FormatRes(unsigned id, const std::vector<std::string>& args)
{
    const char* pattern = LoadResString(id);
    std::string text;
    for (const char* p = pattern ? pattern : ""; *p; ++p) {
        // One digit only, so "%12" is argument 1 followed by "2". A placeholder without an
        // argument vanishes, and any other '%' is copied. Reading p[1] stays in bounds, as *p is
        // not the terminator.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const std::size_t n = static_cast<std::size_t>(p[1] - '1');
            if (n < args.size())
                text += args[n];
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}
