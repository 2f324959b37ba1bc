// The axis dialog: captions by language, OK sets both names, any other close keeps them.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AffichageForm.h"
#include "dialog_testing.h"

using namespace quarvane;

// Both halves share one form, so the names kept by the rejected dialog are the ones the second
// dialog replaces. Each handler is registered before the click that opens its dialog, because the
// names are checked as soon as that click returns.
TEST_F(DialogTest, AxisDialogSetsBothNamesOnOkOnly) {
    form->AxisVariableY = "oldY";
    form->AxisVariableX = "oldX";
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormAffichage&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Give view variables");
        EXPECT_EQ(dialog.Label2->text(), "Y Axis");
        EXPECT_EQ(dialog.Label1->text(), "X Axis");
        // The field starts blank although AxisVariableY holds "oldY".
        EXPECT_EQ(dialog.Edit1->text(), "");
        // Typed before the rejection, so a name that leaked through would show as "y" instead of
        // "oldY".
        dialog.Edit1->setText("y");
        dialog.reject();
    });
    form->N1x2D1Click();
    EXPECT_EQ(form->AxisVariableY, "oldY");
    EXPECT_EQ(form->AxisVariableX, "oldX");
    EXPECT_EQ(FormAffichage, nullptr);   // freed when it closes

    // An empty axis would make the run fail: OK stays off until both name a variable.
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormAffichage&>(d);
        dialog.Edit1->setText("y");
        EXPECT_FALSE(dialog.BitBtn1->isEnabled());
        EXPECT_EQ(dialog.LabelFault->text(), "Choose a variable for each axis");
        // Calls the slot directly, since click() does nothing on a disabled button; the slot
        // itself must refuse and leave the dialog open.
        dialog.BitBtn1Click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.Edit2->setText("x");
        EXPECT_TRUE(dialog.BitBtn1->isEnabled());
        dialog.BitBtn1->click();
    });
    form->N1x2D1Click();
    EXPECT_EQ(form->AxisVariableY, "y");
    EXPECT_EQ(form->AxisVariableX, "x");
}

TEST_F(DialogTest, AxisDialogTakesOnlyVariablesOfTheList) {
    form->ListBoxVariables->SetItems(lines({"x in [0,1]", "// a note", "y in [1,2]"}));
    form->SpeedButtonVersionFrancaiseClick();
    TFormAffichage dialog(*form);
    // Three rows give two choices, x and y: the note row declares no variable.
    EXPECT_EQ(dialog.ComboY->count(), 2);
    dialog.Edit1->setText("y");
    dialog.Edit2->setText("q");
    EXPECT_FALSE(dialog.BitBtn1->isEnabled());
    EXPECT_EQ(dialog.LabelFault->text(), QString::fromUtf8("«\u00a0q\u00a0» n'est pas une variable du problème"));
    EXPECT_EQ(dialog.Edit2->toolTip(), dialog.LabelFault->text());
    // The height the message needs at the label's width must fit the label, or its end would be
    // cut off.
    EXPECT_LE(dialog.LabelFault->heightForWidth(dialog.LabelFault->width()), dialog.LabelFault->height());
    EXPECT_GT(dialog.LabelFault->width(), 150);
    // Only the field at fault carries the message; y is in the list.
    EXPECT_EQ(dialog.Edit1->toolTip(), "");
    // Entry 0 is x; picking it overwrites the refused q and clears the fault.
    dialog.ComboX->setCurrentIndex(0);
    EXPECT_EQ(dialog.Edit2->text(), "x");
    EXPECT_TRUE(dialog.BitBtn1->isEnabled());
    EXPECT_EQ(dialog.LabelFault->text(), "");
}

TEST_F(DialogTest, AxisDialogOffersAVectorsElements) {
    form->ListBoxVariables->SetItems(lines({"x[1..3] in [0,1]", "y in [1,2]"}));
    TFormAffichage dialog(*form);
    QStringList offered;
    for (int i = 0; i < dialog.ComboY->count(); ++i) offered << dialog.ComboY->itemText(i);
    // x[1..3] expands to three elements in place, so two rows offer four names.
    EXPECT_EQ(offered, (QStringList{"x[1]", "x[2]", "x[3]", "y"}));
    dialog.Edit1->setText("x[2]");
    dialog.Edit2->setText("y");
    EXPECT_TRUE(dialog.BitBtn1->isEnabled());
    // One past the declared range 1..3, so it is refused although x is a known vector.
    dialog.Edit2->setText("x[4]");
    EXPECT_FALSE(dialog.BitBtn1->isEnabled());
}

TEST_F(DialogTest, AxisDialogInFrench) {
    // The language is switched before the dialog is built, as its captions are read right after
    // construction.
    form->SpeedButtonVersionFrancaiseClick();
    TFormAffichage dialog(*form);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Saisie variables affichées"));
    EXPECT_EQ(dialog.Label2->text(), "Axe Y");
    EXPECT_EQ(dialog.Label1->text(), "Axe X");
    EXPECT_EQ(dialog.size(), QSize(357, 144));
}
