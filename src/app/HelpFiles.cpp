// Copies the built-in help files into the working directory and shows them.
#include "app/HelpFiles.h"

#include <QFile>
#include <QFileInfo>

#include "platform/HelpBrowser.h"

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

std::string helpFilePath(const std::string& directory, language lang) {
    return directory + (lang == language::english ? "/Help.txt" : "/Aide.txt");
}

bool showHelpDocument(QWidget* owner, const std::string& directory, language lang) {
    const mainTexts& t = mainTextsFor(lang);
    const platform::helpTexts texts{QString::fromUtf8(t.howto),        QString::fromUtf8(t.helpContents),
                                    QString::fromUtf8(t.helpFind),     QString::fromUtf8(t.helpNext),
                                    QString::fromUtf8(t.helpPrevious), QString::fromUtf8(t.helpNotFound)};
    return platform::showHelpFile(owner, texts, helpFilePath(directory, lang));
}
