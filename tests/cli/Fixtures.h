// The files the command line's tests run over: every outcome short of a
// file error, and Exif layouts built to mislead the lookup. Named so that
// their sorted order is the table's.
#pragma once

#include "support/TiffBuilder.h"

#include <string>
#include <vector>

struct Fixture {
    std::string name;
    Bytes bytes;
};

const std::vector<Fixture>& CliFixtures();

// A JPEG with two bytes of junk just before its frame header: the library
// warns "Corrupt JPEG data: 2 extraneous bytes before marker 0xc0".
Bytes JunkBeforeFrame(const Bytes& jpeg);
