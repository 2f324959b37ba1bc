// The open and save dialogs' filter conversion and their settings.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include "platform/FileDialogs.h"

// Checks how description and pattern pairs turn into the toolkit's filter string, then opens the
// modal dialog itself, reads its settings from a timer callback and cancels it.
TEST(FileDialogs, FilterFromDescriptionPatternPairs) {
    struct Case { const char* filter; const char* toolkit; };
    const Case cases[] = {
        {"Constraint satisfaction problem|*.csp", "Constraint satisfaction problem (*.csp)"},
        {"Problems|*.csp|All files|*.*", "Problems (*.csp);;All files (*.*)"},
        {"Text|*.txt;*.log", "Text (*.txt *.log)"},
        {"", ""},
        {"lonely", "lonely"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(platform::toolkitFilter(c.filter), c.toolkit);
    }
}

TEST(FileDialogs, OpenDialogSettingsAndCancel) {
    const platform::FileDialogOptions options{".csp", "Constraint satisfaction problem|*.csp", "."};
    QString suffix, filter, folder;
    // promptOpenFile returns only once the dialog is closed, so the timer is queued beforehand and
    // fires while the dialog is up; without the reject() the call below would keep waiting.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        suffix = dialog->defaultSuffix();
        filter = dialog->nameFilters().join(";;");
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    EXPECT_EQ(platform::promptOpenFile(nullptr, options), std::nullopt);
    // The option is given as ".csp", but the dialog reports its suffix without the dot.
    EXPECT_EQ(suffix, "csp");
    EXPECT_EQ(filter, "Constraint satisfaction problem (*.csp)");
    EXPECT_EQ(folder, QDir::current().absolutePath());
}
