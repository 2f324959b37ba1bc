// Shell services over Qt: directories, starting the editor, opening links.
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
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

bool openInEditor(const std::string& editor, const std::string& file) {
    const QFileInfo program(QString::fromStdString(editor));
    QStringList arguments;
    if (!file.empty())
        arguments << QString::fromStdString(file);
    if (program.isFile() && program.isExecutable()) {
        // An argument list: the file name reaches the editor as it is, never through a shell.
        if (QProcess::startDetached(program.absoluteFilePath(), arguments))
            return true;
    }
    if (file.empty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(file)).absoluteFilePath()));
}

bool ensureDirectoryPath(const std::string& path) {
    const QString dir = QString::fromStdString(path);
    if (!QFileInfo(dir).isDir())
        QDir().mkpath(dir);
    return QFileInfo(dir).isDir();
}

bool isWritableDirectory(const std::string& path) {
    const QString dir = QString::fromStdString(path);
    if (!QFileInfo(dir).isDir())
        return false;
    // The permission bits do not tell everything (read-only mounts, access lists): try it.
    QTemporaryFile probe(dir + QStringLiteral("/.quarvane_write_test_XXXXXX"));
    return probe.open();
}

std::string userDataDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return (base + QStringLiteral("/quarvane")).toStdString();
}

void openUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

} // namespace platform
