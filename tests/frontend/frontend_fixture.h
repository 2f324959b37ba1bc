// Fixture for front-end tests: a fresh frontEnd per test and a captured diagnostics stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        quarvane::frontEnd.reset();
        captured = std::tmpfile();
        ASSERT_NE(captured, nullptr);
        quarvane::setDiagnosticsStream(captured);
    }

    void TearDown() override {
        quarvane::setDiagnosticsStream(stdout);
        if (captured != nullptr) std::fclose(captured);
        // Leave nothing for the next test, and no scanner input pointing at a closed file.
        quarvane::scanString("");
        quarvane::frontEnd.reset();
    }

    // Everything written to the diagnostics stream so far.
    std::string diagnostics() {
        std::fflush(captured);
        std::rewind(captured);
        std::string out;
        for (int c; (c = std::fgetc(captured)) != EOF;) out += static_cast<char>(c);
        return out;
    }

    // Parses a whole problem text from memory, as a problem file would be (lineCount 0).
    int parseText(const std::string& text) {
        quarvane::frontEnd.lineCount = 0;
        quarvane::scanString(text.c_str());
        return quarvane::parse();
    }

    // Parses one declaration line of a domain file: sectionKind -1 before the line.
    int parseDomainLine(const std::string& line) {
        quarvane::frontEnd.sectionKind = -1;
        quarvane::scanString(line.c_str());
        return quarvane::parse();
    }

    std::FILE* captured = nullptr;
};
