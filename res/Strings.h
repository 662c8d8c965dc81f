// Looks up the program's string table, in the language chosen for the user.
#pragma once

#include <string>
#include <vector>

// The languages the table has texts in. English has every text; another
// language's file holds the ones that differ.
enum class ResLanguage { English, TraditionalChinese };

// The language texts are looked up in; English until a program chooses.
void SetResLanguage(ResLanguage language);
ResLanguage GetResLanguage();

// The language for a POSIX locale name such as "zh_TW.UTF-8": Traditional
// Chinese for zh_TW, zh_HK and zh_MO, English for anything else (C and
// POSIX included). Null or empty is English.
ResLanguage LanguageForLocale(const char* locale);
// The locale that sets the user's messages, in the usual precedence: the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty.
ResLanguage LanguageForEnvironment(const char* lcAll, const char* lcMessages, const char* lang);
// The language for a Windows user-interface language (a LANGID): Traditional
// Chinese for zh-TW (0x0404), zh-HK (0x0C04), zh-MO (0x1404) and zh-Hant.
ResLanguage LanguageForLangId(unsigned langId);

// The text of string id in the chosen language, or in English where that
// language has none; null when the table has no such string.
const char* LoadResString(unsigned id);
const char* LoadResString(unsigned id, ResLanguage language);

// A string of the table in the chosen language with %1, %2, ... filled in.
std::string FormatRes(unsigned id, const std::vector<std::string>& args);
