// The axis dialog.
#include "app/AffichageForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "app/Glyphs.h"

#include "app/LanguageTables.h"
#include "app/MainWindows.h"
#include "platform/Fonts.h"

TFormAffichage* FormAffichage = nullptr;

TFormAffichage::TFormAffichage(TForm1& owner)
    : platform::TDialogForm(&owner, 357, 144), owner_(owner) {
    FormAffichage = this;
    const dialogTexts& texts = dialogTextsFor(owner.CurrentLanguage());
    setWindowTitle(QString::fromUtf8(texts.axisCaption));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(glyphIcon(glyph::ok));
    BitBtn1->setDefault(true);
    platform::setBounds(BitBtn1, 232, 104, 75, 25);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(24, 16);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    platform::setBounds(Edit1, 24, 40, 121, 24);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(24, 72);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    platform::setBounds(Edit2, 24, 96, 121, 24);

    const int points = platform::fontPoints(owner.LabelVariables);
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(BitBtn1)})
        platform::setFontPoints(w, points);
    platform::setCaption(Label2, QString::fromUtf8(texts.axisY));
    platform::setCaption(Label1, QString::fromUtf8(texts.axisX));

    connect(BitBtn1, &QPushButton::clicked, this, &TFormAffichage::BitBtn1Click);
    BitBtn1->setFocus();
}

TFormAffichage::~TFormAffichage() {
    if (FormAffichage == this)
        FormAffichage = nullptr;
}

void TFormAffichage::BitBtn1Click() {
    owner_.AxisVariableY = Edit1->text().toStdString();
    owner_.AxisVariableX = Edit2->text().toStdString();
    accept();
}
