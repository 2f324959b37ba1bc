// Qt's own translations, for the texts of its standard dialogs and buttons.
#pragma once

namespace platform {

// Installs Qt's French translations in the application (file dialogs, message box buttons,
// the context menus of text fields), or removes them for English. Without the translation
// files (Debian's qt6-translations-l10n) Qt's dialogs stay in English. True when French is
// installed after the call.
bool useQtTranslations(bool french);

} // namespace platform
