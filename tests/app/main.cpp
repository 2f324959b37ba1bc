// Test program of the window: a QApplication on the offscreen platform unless one is named,
// and the helpers of app_testing.h.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

#include "app_testing.h"

// Runs the window tests without a screen, and lets a test work in a scratch current directory and
// act inside a blocking dialog. onNextDialog is called before the code that opens the dialog,
// because its timer fires within the event loop that exec() runs. The platform variable is set
// before the QApplication is built, since Qt reads it there.
TempCwd::TempCwd() {
    previous = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "quarvane_app_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
    std::filesystem::current_path(path);
}

TempCwd::~TempCwd() {
    // The error_code overloads keep this destructor from throwing, and the folder is left before
    // it is removed.
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void onNextDialog(std::function<void(QDialog&)> action) {
    auto pending = std::make_shared<std::function<void(QDialog&)>>(std::move(action));
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [pending, poll] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            // The timer gets a copy of the closure, which shares pending and poll.
            QTimer::singleShot(5, *poll);
            return;
        }
        (*pending)(*dialog);
        if (dialog->isVisible())
            dialog->reject();
        *poll = nullptr;   // break the cycle
    };
    QTimer::singleShot(0, *poll);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
