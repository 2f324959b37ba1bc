// Copies the built-in help files into the working directory and shows them.
#include "app/HelpFiles.h"

#include <QFile>
#include <QFileInfo>

#include "platform/HelpBrowser.h"

namespace {

// Whether the file is a copy of the earlier plain-text help, which began with this title line:
// the document replaces it, as it would have been replaced had the program shipped it then.
bool isEarlierPlainHelp(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = file.readLine().trimmed();
    return first == "QUARVANE - HOWTO" || first == "QUARVANE - MANUEL";
}

} // namespace

void installMissingHelpFiles(const std::string& directory) {
    for (const char* name : {"Help.txt", "Aide.txt"}) {
        const QString target = QString::fromStdString(directory) + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(target) && !isEarlierPlainHelp(target))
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
