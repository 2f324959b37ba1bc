// Open and save dialogs configured as the form library's dialogs are.
#include "platform/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

// Walks the filter two fields at a time, a description up to one bar and then its patterns up to
// the next: "Problems|*.csp;*.txt|All|*.*" comes out as "Problems (*.csp *.txt);;All (*.*)".
std::string toolkitFilter(const std::string& filter) {
    std::string out;
    size_t pos = 0;
    // A filter that ends in a bar leaves pos equal to its size; that last pass finds an empty
    // description and stops without adding an entry.
    while (pos <= filter.size()) {
        const size_t bar = filter.find('|', pos);
        const std::string description = filter.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
        if (bar == std::string::npos) {
            if (!description.empty())
                out += (out.empty() ? "" : ";;") + description;
            break;
        }
        const size_t next = filter.find('|', bar + 1);
        std::string patterns = filter.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
        for (char& c : patterns)
            if (c == ';')
                c = ' ';
        if (!out.empty())
            out += ";;";
        out += description + " (" + patterns + ")";
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return out;
}

static std::optional<std::string> prompt(QWidget* parent, const FileDialogOptions& options, bool save) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QString ext = QString::fromStdString(options.defaultExt);
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    dialog.setDefaultSuffix(ext);
    dialog.setNameFilter(QString::fromStdString(toolkitFilter(options.filter)));
    QDir initial(QString::fromStdString(options.initialDir));
    // A relative folder is taken from the current directory. One that does not exist is skipped,
    // and the dialog then keeps the toolkit's own starting folder.
    const QString folder = initial.isAbsolute() ? initial.path()
                                                : QDir::current().filePath(initial.path());
    if (QDir(folder).exists())
        dialog.setDirectory(folder);
    if (!options.title.empty())
        dialog.setWindowTitle(QString::fromStdString(options.title));
    // Comes after the folder is set, so that a bare name is proposed in that folder.
    if (!options.proposedName.empty())
        dialog.selectFile(QString::fromStdString(options.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> promptOpenFile(QWidget* parent, const FileDialogOptions& options) {
    return prompt(parent, options, false);
}

std::optional<std::string> promptSaveFile(QWidget* parent, const FileDialogOptions& options) {
    return prompt(parent, options, true);
}

// Collects the candidates in order of preference and returns the first that is a folder, so the
// order of the additions is the precedence.
std::string findExamplesFolder(const std::string& sourceTree) {
    QStringList candidates;
    // applicationDirPath needs an application object; without one the installed folder is left out
    // and the search goes on.
    if (QCoreApplication::instance() != nullptr)
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quarvane/Examples"));
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        candidates << QDir(data).filePath(QStringLiteral("quarvane/Examples"));
    if (!sourceTree.empty())
        candidates << QString::fromStdString(sourceTree);
    candidates << QDir::current().filePath(QStringLiteral("Examples"));
    // The canonical path resolves links and the ".." of the installed candidate.
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir())
            return QDir(c).canonicalPath().toStdString();
    return {};
}

// An existing read-only file is refused even when its folder would let a rename replace it.
bool canReplaceFile(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    if (file.exists() && !file.isWritable())
        return false;
    // A bare file name is tested against the current directory, since absolutePath completes it
    // from there.
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace platform
