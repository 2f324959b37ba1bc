// The constraint entry dialog's commit rules.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/EntryCheck.h"
#include "app/UnitSaisieCtr.h"
#include "dialog_testing.h"

using namespace quarvane;

// Tests constraint entry at two levels: checkConstraintEntry on bare text, and the dialog that
// commits lines to the form's constraint list. The text in the field decides whether OK is enabled
// and whether the hint or the fault label shows, and a successful commit empties the field for the
// next line. Adding or editing depends on the list's state: the edit test sets Tag, the selection
// and ConstraintClipboard before it builds the dialog. Several tests call the OK handler directly,
// which a disabled button does not prevent, so the handler has to refuse bad lines itself.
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
    // Adding leaves the selected line alone, unlike the variable dialog, which clears the
    // selection.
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
    EXPECT_EQ(list->TopIndex(), 7);
}

TEST_F(DialogTest, ConstraintDialogEditsTheSelectedLine) {
    platform::TListBox* list = form->ListBoxConstraints;
    list->SetItems(lines({"a = 1", "b = 2"}));
    list->SetItemIndex(1);
    form->ConstraintClipboard = "b = 2";
    // The state must be in place before the dialog is built, because its field is read straight
    // after construction. Selection and clipboard hold the same text, so the check does not tell
    // which of them fills the field.
    list->Tag = 8;
    TFormSaisieCtr dialog(*form);
    EXPECT_EQ(dialog.EditConstraint->text(), "b = 2");
    dialog.EditConstraint->setText("");
    dialog.BitBtnOKCtrClick();   // an empty field changes nothing
    EXPECT_EQ(list->Items(), lines({"a = 1", "b = 2"}));
    // A refused commit keeps the selection, so the same line can still be edited afterwards.
    EXPECT_EQ(list->ItemIndex(), 1);
    dialog.EditConstraint->setText("b = 5");
    dialog.BitBtnOKCtrClick();
    EXPECT_EQ(list->Items(), lines({"a = 1", "b = 5"}));
    // The commit clears the selection, which leaves the next one without a target. As Tag is still
    // 8, that line is dropped and not appended.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(dialog.EditConstraint->text(), "");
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

TEST(ConstraintEntryCheck, AcceptsWhatCompilesOnly) {
    struct Case { const char* line; entryFault fault; };
    // Blank lines are faults but a line holding just a comment passes. An open bracket is reported
    // as unbalanced even where the rest is no constraint either, as in sin(x = 1. End, Input and
    // Output lines count as headers, while Constraints is an ordinary bad constraint and Const(x)
    // = 1 is accepted.
    const Case cases[] = {
        {"x + y = 3", entryFault::none},
        {"x^2 + sin(y) = 1", entryFault::none},
        {"x*y in [0, 1]", entryFault::none},
        {"integer(x)", entryFault::none},
        {"max(x, y, 2) = z", entryFault::none},
        {"  // a note on the model", entryFault::none},
        {"x = 1 // why", entryFault::none},
        {"Const(x) = 1", entryFault::none},
        {"", entryFault::emptyConstraint},
        {"   ", entryFault::emptyConstraint},
        {"x + y", entryFault::badConstraint},
        {"x + = 3", entryFault::badConstraint},
        {"x = 1 = 2", entryFault::badConstraint},
        {"x in 0,5", entryFault::badConstraint},
        {"x = end", entryFault::badConstraint},
        {"sin(x = 1", entryFault::unbalanced},
        {"(x + y)) = 1", entryFault::unbalanced},
        {"x in [0, 1", entryFault::unbalanced},
        {"x := 1", entryFault::unknownCharacter},
        {"x = y & 1", entryFault::unknownCharacter},
        {"End", entryFault::headerLine},
        {"Input x = 1", entryFault::headerLine},
        {"Output variables", entryFault::headerLine},
        {"Constraints", entryFault::badConstraint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(checkConstraintEntry(c.line).fault, c.fault);
    }
}

TEST_F(DialogTest, ConstraintDialogKeepsOkOffUntilTheLineIsRight) {
    platform::TListBox* list = form->ListBoxConstraints;
    TFormSaisieCtr dialog(*form);
    // Shown first because isVisible is false for the children of a hidden window; the label checks
    // below would mean nothing without it.
    dialog.show();
    // An empty field keeps OK off without showing a fault, since nothing has been typed yet.
    EXPECT_FALSE(dialog.BitBtnOKCtr->isEnabled());
    EXPECT_TRUE(dialog.LabelFault->isHidden());
    dialog.EditConstraint->setText("x + y");
    EXPECT_FALSE(dialog.BitBtnOKCtr->isEnabled());
    EXPECT_EQ(dialog.LabelFault->text(), "Not a constraint: write e = e, e in [a, b] or integer(e)");
    EXPECT_FALSE(dialog.LabelSaisieCtr->isVisible());
    // Goes past the disabled button to prove that the handler refuses the line too.
    dialog.BitBtnOKCtrClick();
    EXPECT_EQ(list->Count(), 0);
    dialog.EditConstraint->setText("x + y = 1");
    EXPECT_TRUE(dialog.BitBtnOKCtr->isEnabled());
    EXPECT_TRUE(dialog.LabelSaisieCtr->isVisible());
    dialog.BitBtnOKCtrClick();
    EXPECT_EQ(list->Items(), lines({"x + y = 1"}));

    form->SpeedButtonVersionFrancaiseClick();
    TFormSaisieCtr french(*form);
    // The fault text is set even though this dialog is never shown.
    french.EditConstraint->setText("sin(x = 1");
    EXPECT_EQ(french.LabelFault->text(), QString::fromUtf8("Les parenthèses ou les crochets ne vont pas par paires"));
}
