// The axis dialog: captions by language, OK sets both names, any other close keeps them.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/AffichageForm.h"
#include "dialog_testing.h"

using namespace quarvane;

// Drives the axis dialog through the main window's command and, for the French captions, builds it
// directly on the form. Each onNextDialog handler is registered before N1x2D1Click, since it acts
// on the dialog which that call opens. The first pass types and rejects, the second types and
// accepts, so the form's two names show which closing writes them.
TEST_F(DialogTest, AxisDialogSetsBothNamesOnOkOnly) {
    form->AxisVariableY = "oldY";
    form->AxisVariableX = "oldX";
    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormAffichage&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Give view variables");
        EXPECT_EQ(dialog.Label2->text(), "Y Axis");
        EXPECT_EQ(dialog.Label1->text(), "X Axis");
        EXPECT_EQ(dialog.Edit1->text(), "");
        dialog.Edit1->setText("y");
        dialog.reject();
    });
    form->N1x2D1Click();
    EXPECT_EQ(form->AxisVariableY, "oldY");
    EXPECT_EQ(form->AxisVariableX, "oldX");
    EXPECT_EQ(FormAffichage, nullptr);   // freed when it closes

    onNextDialog([](QDialog& d) {
        auto& dialog = dynamic_cast<TFormAffichage&>(d);
        dialog.Edit1->setText("y");
        dialog.BitBtn1->click();
    });
    form->N1x2D1Click();
    EXPECT_EQ(form->AxisVariableY, "y");
    // Edit2 was left blank, so OK overwrites "oldX" with an empty name.
    EXPECT_EQ(form->AxisVariableX, "");
}

TEST_F(DialogTest, AxisDialogInFrench) {
    form->SpeedButtonVersionFrancaiseClick();
    TFormAffichage dialog(*form);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Saisie variables affichées"));
    EXPECT_EQ(dialog.Label2->text(), "Axe Y");
    EXPECT_EQ(dialog.Label1->text(), "Axe X");
    EXPECT_EQ(dialog.size(), QSize(357, 144));
}
