// A window for the dialog tests, started in a fresh current directory.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "app/MainWindows.h"
#include "app_testing.h"

struct DialogTest : ::testing::Test {
    TempCwd dir;
    std::unique_ptr<TForm1> form = std::make_unique<TForm1>();
    static QStringList lines(std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* s : l)
            out << QString::fromUtf8(s);
        return out;
    }
};
