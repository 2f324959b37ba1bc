// The About dialog.
#include "app/AboutForm.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include "app/Glyphs.h"
#include "app/LanguageTables.h"
#include "app/MainWindows.h"

#include "platform/Fonts.h"
#include "platform/Shell.h"
#include "quarvane_version.h"

// Builds a small dialog whose constructor creates the widgets, fills in captions and registers the
// instance in a global pointer that the destructor clears. Two labels act as links: the
// constructor installs the dialog as their event filter, the filter turns a left-button release
// into a click handler, and the handler passes a URL to a replaceable opener.
TFormVersion* FormVersion = nullptr;

TFormVersion::TFormVersion(QWidget* owner) : platform::TDialogForm(owner, 357, 243) {
    FormVersion = this;
    setWindowTitle(QStringLiteral("Version"));
    // Set before any click can arrive and read only at click time, so a replacement assigned after
    // construction takes effect.
    LinkOpener = [](const std::string& url) { platform::openUrl(url); };

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(glyphIcon(glyph::ok));
    BitBtn1->setDefault(true);
    platform::setBounds(BitBtn1, 144, 200, 75, 25);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto label = [this](const char* name, int left, int top, int pixels, bool bold, QColor color) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->move(left, top);
        platform::setDesignFont(l, pixels, bold, color);
        return l;
    };
    Label1 = label("Label1", 8, 8, 19, true, QColor());
    Label3 = label("Label3", 24, 48, 13, true, QColor());
    Label4 = label("Label4", 168, 48, 13, true, QColor());
    Label2 = label("Label2", 144, 88, 13, false, QColor());
    Label5 = label("Label5", 72, 112, 13, false, QColor(0, 0, 255));
    Label6 = label("Label6", 80, 136, 13, false, QColor(0, 0, 255));
    Label7 = label("Label7", 24, 168, 11, false, QColor(0, 128, 0));
    // The font is copied, changed and set back because QLabel hands it out read-only; this follows
    // the label's design font so that size and colour setup is already done.
    QFont underlined = Label6->font();
    underlined.setUnderline(true);
    Label6->setFont(underlined);

    platform::setCaption(Label1, QStringLiteral("Quarvane"));
    // The authors' line follows the window's language; the rest is names and numbers.
    const language lang = Form1 != nullptr ? Form1->CurrentLanguage() : language::english;
    platform::setCaption(Label3, QString::fromUtf8(dialogTextsFor(lang).aboutAuthors));
    platform::setCaption(Label2, QStringLiteral("Version " QUARVANE_VERSION));
    platform::setCaption(Label5, QString::fromLatin1(kContactAddress));
    platform::setCaption(Label6, QString::fromLatin1(kHomePage));
    for (QLabel* link : {Label5, Label6}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    BitBtn1->setFocus();
}

TFormVersion::~TFormVersion() {
    // If a second dialog was created meanwhile, the pointer already names that one, and destroying
    // the older must not clear it.
    if (FormVersion == this)
        FormVersion = nullptr;
}

void TFormVersion::Label5Click() {
    // Calling an empty std::function throws, so clearing the opener makes clicks do nothing.
    if (LinkOpener)
        LinkOpener(std::string("mailto:") + kContactAddress);
}

void TFormVersion::Label6Click() {
    if (LinkOpener)
        LinkOpener(kHomePage);
}

// The type test comes first because the cast to QMouseEvent is valid only for mouse events.
// Returning true stops a handled release from reaching the label; everything else goes to the base
// class.
bool TFormVersion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Label5) {
            Label5Click();
            return true;
        }
        if (watched == Label6) {
            Label6Click();
            return true;
        }
    }
    return platform::TDialogForm::eventFilter(watched, event);
}
