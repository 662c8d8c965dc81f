// How a dimension is written into an entry's value field.
#pragma once

#include <cstdint>

// Encodes nValue the way the entry reader reads it back: a SHORT or SSHORT entry
// takes the field's first two bytes, any other type all four, in the given byte
// order. Returns the number of bytes encoded into out.
unsigned EncodeValue(std::int32_t nValue, bool bBigEndian, std::uint16_t wType, unsigned char out[4]);
