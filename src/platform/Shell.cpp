// Shell services over Qt: directories, starting the editor, opening links.
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

std::string currentDirectory() {
    return QDir::currentPath().toStdString();
}

bool ensureDirectory(const std::string& path) {
    const QString dir = QString::fromStdString(path);
    if (!QFileInfo(dir).isDir())
        QDir().mkdir(dir);
    return QFileInfo(dir).isDir();
}

bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

void openInEditor(const std::string& editor, const std::string& file) {
    const QFileInfo program(QString::fromStdString(editor));
    QStringList arguments;
    if (!file.empty())
        arguments << QString::fromStdString(file);
    if (program.isFile() && program.isExecutable()) {
        // An argument list: the file name reaches the editor as it is, never through a shell.
        QProcess::startDetached(program.absoluteFilePath(), arguments);
        return;
    }
    if (!file.empty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(file)).absoluteFilePath()));
}

void openUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace platform
