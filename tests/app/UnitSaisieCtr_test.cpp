// The constraint entry dialog's commit rules.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/UnitSaisieCtr.h"
#include "dialog_testing.h"

using namespace quarvane;

// Each test sets the dialog's edit field, calls the OK handler directly and then reads the main
// window's constraint list, which the handler changes. A plain dialog appends and keeps the
// selection. With the list's Tag at 8 and the line in ConstraintClipboard, the commit replaces the
// selected line and clears the selection. An empty field leaves the list as it was in both cases.
TEST_F(DialogTest, ConstraintDialogAddsKeepingTheSelection) {
    platform::TListBox* list = form->ListBoxConstraints;
    list->SetItems(lines({"a = 1", "b = 2"}));
    list->SetItemIndex(0);
    TFormSaisieCtr dialog(*form);
    EXPECT_EQ(dialog.windowTitle(), "Add new constraint");
    EXPECT_EQ(dialog.LabelContrainte->text(), "Constraint");
    EXPECT_EQ(dialog.LabelSaisieCtr->text(), "Press Return to add constraint");
    EXPECT_EQ(dialog.EditConstraint->text(), "");   // not being edited: the field starts empty

    dialog.EditConstraint->setText("x + y = 3");
    dialog.BitBtnOKCtrClick();
    EXPECT_EQ(list->Items(), lines({"a = 1", "b = 2", "x + y = 3"}));
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(dialog.EditConstraint->text(), "");
    dialog.BitBtnOKCtrClick();   // empty field
    EXPECT_EQ(list->Count(), 3);

    // The 20th line scrolls the list so that its eighth line is the first visible one.
    form->show();
    list->SetItems({});
    for (int i = 1; i <= 20; ++i) {
        dialog.EditConstraint->setText(QStringLiteral("c%1 = 0").arg(i));
        dialog.BitBtnOKCtrClick();
    }
    // TopIndex counts from zero, so 7 is the line c8 = 0, and 13 lines run from there to c20.
    EXPECT_EQ(list->TopIndex(), 7);
}

TEST_F(DialogTest, ConstraintDialogEditsTheSelectedLine) {
    platform::TListBox* list = form->ListBoxConstraints;
    list->SetItems(lines({"a = 1", "b = 2"}));
    list->SetItemIndex(1);
    // The clipboard text and the Tag must be in place before the dialog is built, because its
    // field is already filled once the constructor returns.
    form->ConstraintClipboard = "b = 2";
    list->Tag = 8;
    TFormSaisieCtr dialog(*form);
    EXPECT_EQ(dialog.EditConstraint->text(), "b = 2");
    dialog.EditConstraint->setText("");
    dialog.BitBtnOKCtrClick();   // an empty field changes nothing
    EXPECT_EQ(list->Items(), lines({"a = 1", "b = 2"}));
    EXPECT_EQ(list->ItemIndex(), 1);
    dialog.EditConstraint->setText("b = 5");
    dialog.BitBtnOKCtrClick();
    EXPECT_EQ(list->Items(), lines({"a = 1", "b = 5"}));
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(dialog.EditConstraint->text(), "");
    // The commit before this one cleared the selection while Tag is still 8, so there is no line
    // to replace and the text is not appended either.
    dialog.EditConstraint->setText("c = 0");
    dialog.BitBtnOKCtrClick();   // editing with nothing selected
    EXPECT_EQ(list->Items(), lines({"a = 1", "b = 5"}));
}

TEST_F(DialogTest, ConstraintDialogInFrench) {
    form->SpeedButtonVersionFrancaiseClick();
    TFormSaisieCtr dialog(*form);
    EXPECT_EQ(dialog.windowTitle(), "Saisie d'une nouvelle contrainte");
    EXPECT_EQ(dialog.LabelContrainte->text(), "Contrainte");
    EXPECT_EQ(dialog.LabelSaisieCtr->text(), QString::fromUtf8("Appuyer sur Entrée pour saisir"));
}
