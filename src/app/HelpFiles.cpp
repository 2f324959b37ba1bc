// Copies the built-in help files into the working directory.
#include "app/HelpFiles.h"

#include <QFile>
#include <QFileInfo>

// Reads each text from the program's resources and writes its bytes unchanged; directory must
// already exist, since opening a file creates no folder, and a text that fails is skipped while
// the other is still tried.
void installMissingHelpFiles(const std::string& directory) {
    for (const char* name : {"Help.txt", "Aide.txt"}) {
        const QString target = QString::fromStdString(directory) + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target))
            continue;
        QFile source(QStringLiteral(":/help/") + QLatin1String(name));
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QFile out(target);
        if (out.open(QIODevice::WriteOnly))
            out.write(source.readAll());
    }
}
