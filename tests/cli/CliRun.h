// quorvale-cli run as a child process, and the readings of its output the
// tests share.
#pragma once

#include "support/ChildProcess.h"

#include <string>
#include <vector>

// The program built beside the tests.
const std::string& CliProgram();

ProgramRun RunCli(std::vector<std::string> args, const std::string& input = {}, const std::string& folder = {});

// Standard output cut into lines, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The value of a string field in one JSON line, decoded: \udcXY gives the
// byte XY back (as os.fsencode does), other escapes their character.
// Fails the test when the field is missing.
std::string JsonField(const std::string& line, const std::string& field);
// The raw text of a field's value ("[1,2]", "null", "\"...\"").
std::string JsonRaw(const std::string& line, const std::string& field);
