// A command that throws shows the standard error box, and the program goes on.
#include <stdexcept>

#include <gtest/gtest.h>
#include <QMessageBox>
#include <QTimer>

#include "platform/Application.h"

namespace {

class Throwing : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++handled;
            throw std::runtime_error("disk on fire");
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(Application, ExceptionFromAnEventShowsTheErrorBox) {
    Throwing target;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    QEvent first(QEvent::User);
    EXPECT_FALSE(QApplication::sendEvent(&target, &first));
    EXPECT_EQ(shown, "disk on fire");

    // The next event is handled as usual.
    QTimer::singleShot(0, [] {
        if (auto* box = QApplication::activeModalWidget())
            box->close();
    });
    QEvent second(QEvent::User);
    QApplication::sendEvent(&target, &second);
    EXPECT_EQ(target.handled, 2);
}
