// Looks up the program's string table.
#pragma once

// The text of string id, or null when the table has no such string.
const char* LoadResString(unsigned id);
