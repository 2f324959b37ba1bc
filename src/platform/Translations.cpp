// Loading and unloading Qt's French translations.
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

namespace {

// The translator lives as a child of the application, found again by its name.
const char* const kTranslatorName = "QuarvaneQtTranslations";

QTranslator* installedTranslator() {
    if (QCoreApplication::instance() == nullptr)
        return nullptr;
    // The application's child list is the only record of whether French is installed, so no
    // pointer is kept that could outlive the application.
    return QCoreApplication::instance()->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName),
                                                                 Qt::FindDirectChildrenOnly);
}

} // namespace

bool useQtTranslations(bool french) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    QTranslator* current = installedTranslator();
    if (!french) {
        if (current != nullptr) {
            QCoreApplication::removeTranslator(current);
            // Deleting it also removes the named child, so a later call for French loads the file
            // again.
            delete current;
        }
        return false;
    }
    // A repeated call for French keeps the translator in place instead of stacking a second one.
    if (current != nullptr)
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    if (!translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that failed to load must not stay under its name, or the next call would
        // find it and report French as installed.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace platform
