// Message boxes and the text viewer, over Qt's standard dialogs.
#include "platform/Dialogs.h"

#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace platform {

// Asks and tells through modal boxes that return only once answered, and shows text files in a
// separate window that does not block. That window outlives the call that makes it, so it is built
// on the heap.
saveChoice askSaveChanges(QWidget* parent, const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Warning, title, question,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return saveChoice::save;
    case QMessageBox::Discard: return saveChoice::discard;
    // Covers Cancel, and through the escape button also Escape and closing the box.
    default: return saveChoice::cancel;
    }
}

bool showTextFile(QWidget* parent, const QString& title, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto* viewer = new QDialog(parent);
    viewer->setObjectName(QStringLiteral("TextViewer"));
    // The caller gets no pointer to the viewer, so closing it has to free it; the text widget and
    // the layout are its children and go with it.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    viewer->setWindowTitle(title);
    auto* text = new QPlainTextEdit(viewer);
    text->setObjectName(QStringLiteral("TextViewerText"));
    text->setReadOnly(true);
    text->setPlainText(QString::fromUtf8(file.readAll()));
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(viewer);
    layout->addWidget(text);
    viewer->resize(640, 560);
    viewer->show();
    return true;
}

void showMessage(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

} // namespace platform
