// Fixture base for the compile tests: each test starts and ends with the front end as at program
// start, its diagnostics silenced while the test runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "frontend/Flexbisontotree.h"
#include "frontend/flex_bison.h"

class QuietFrontEnd : public ::testing::Test {
protected:
    void SetUp() override {
        quarvane::frontEnd.reset();
        quarvane::setDiagnosticsStream(nullptr);
    }
    void TearDown() override {
        quarvane::frontEnd.reset();
        quarvane::setDiagnosticsStream(stdout);
    }
};
