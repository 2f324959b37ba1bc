// Helpers shared by the run tests: the golden files and the lines of a text.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "support/file_testing.h"

// The content of a golden file, by name.
inline std::string golden(const std::string& name)
{
    return readFile(std::string(QUARVANE_TEST_DATA) + "/golden/" + name);
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
