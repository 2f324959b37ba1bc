// The variable entry dialog: filling the fields from a line, and the commit rules.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/EntryCheck.h"
#include "app/UnitSaisieVar.h"
#include "frontend/flex_bison.h"
#include "dialog_testing.h"

using namespace quarvane;

// Follows a variable entry from text to list line: splitting a line into name and domain, joining
// them again, judging a pair, and committing it through the dialog. The dialog appends or edits
// according to the list's Tag and selection, which the edit test sets before construction. Entry
// checks run the language's front end, whose state is global, so one test makes sure that a check
// leaves that state as it was. The remaining tests tie the verdict to what the user sees: the OK
// button, the fault label, the tooltips and the Enter key.
TEST(VariableLine, FieldsFromALine) {
    struct Case { const char* line; const char* name; const char* domain; };
    // A domain with no complete bracket pair gives the blank template, as in "x in [" or "x in 1".
    // Brackets before "in" belong to the name, so x[1,2] stays whole, but in "x [1,2] [3,4]" the
    // space ends the name.
    const Case cases[] = {
        {"y in [-2, 3]", "y", "[-2, 3]"},
        {"z", "z", "[   ,   ]"},
        {"   x   in   [0,1]", "x", "[0,1]"},
        {"x in [", "x", "[   ,   ]"},
        {"x [1,2] [3,4]", "x", "[1,2] [3,4]"},
        {"x[1,2] in [3,4]", "x[1,2]", "[3,4]"},
        {"", "", "[   ,   ]"},
        {"    ", "", "[   ,   ]"},
        {"x in 1", "x", "[   ,   ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const variableFields f = splitVariableLine(c.line);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.domain, c.domain);
    }
    // The blank template and an empty text both mean an unbounded domain.
    EXPECT_EQ(variableLine("x", "[   ,   ]"), "x in [-oo,+oo]");
    EXPECT_EQ(variableLine("x", ""), "x in [-oo,+oo]");
    EXPECT_EQ(variableLine("x", "[0,1]"), "x in [0,1]");
    // Joining does not judge the domain; any other text passes through as it is, so the check has
    // to come before it.
    EXPECT_EQ(variableLine("x", "junk"), "x in junk");
}

TEST_F(DialogTest, VariableDialogAddsAndScrolls) {
    platform::TListBox* list = form->ListBoxVariables;
    TFormSaisieVar dialog(*form);
    // Building the dialog also sets the global pointer to it.
    EXPECT_EQ(FormSaisieVar, &dialog);
    EXPECT_EQ(dialog.windowTitle(), "Add new variable");
    EXPECT_EQ(dialog.LabelDomaine->text(), "Domain");
    EXPECT_EQ(dialog.LabelSaisieVar->text(), "Press Return to add variable");
    EXPECT_EQ(dialog.size(), QSize(343, 128));
    EXPECT_EQ(dialog.EditDomain->text(), "[   ,   ]");
    EXPECT_TRUE(dialog.BitBtnOKVar->isDefault());

    dialog.EditVariable->setText("x");
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Items(), lines({"x in [-oo,+oo]"}));
    EXPECT_EQ(dialog.EditVariable->text(), "");
    EXPECT_EQ(dialog.EditDomain->text(), "[   ,   ]");

    dialog.EditVariable->setText("y");
    dialog.EditDomain->setText("");
    dialog.BitBtnOKVarClick();
    dialog.EditVariable->setText("z");
    dialog.EditDomain->setText("[0,1]");
    // A line is selected on purpose: the new one must still go to the end, not replace it, and the
    // selection is then cleared.
    list->SetItemIndex(0);
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Items(), lines({"x in [-oo,+oo]", "y in [-oo,+oo]", "z in [0,1]"}));
    EXPECT_EQ(list->ItemIndex(), -1);

    // An empty name changes nothing, the domain field included.
    dialog.EditDomain->setText("[5,6]");
    // Selects a line so that the refused commit can be seen to leave the selection alone as well
    // as the fields.
    list->SetItemIndex(1);
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(dialog.EditDomain->text(), "[5,6]");

    // The 20th line scrolls the list so that its second line is the first visible one.
    form->show();
    list->SetItems({});
    for (int i = 1; i <= 19; ++i) {
        dialog.EditVariable->setText(QStringLiteral("v%1").arg(i));
        dialog.BitBtnOKVarClick();
    }
    // Checks the boundary: nineteen lines do not scroll the list, and the twentieth moves it by
    // one.
    EXPECT_EQ(list->TopIndex(), 0);
    dialog.EditVariable->setText("v20");
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->TopIndex(), 1);
}

TEST_F(DialogTest, VariableDialogEditsTheSelectedLine) {
    platform::TListBox* list = form->ListBoxVariables;
    list->SetItems(lines({"a in [0,1]", "y in [-2, 3]"}));
    list->SetItemIndex(1);
    form->VariableClipboard = "y in [-2, 3]";
    // Set before the dialog is built, because its fields are compared with this line straight
    // after construction.
    list->Tag = 8;
    {
        TFormSaisieVar dialog(*form);
        EXPECT_EQ(dialog.EditVariable->text(), "y");
        EXPECT_EQ(dialog.EditDomain->text(), "[-2, 3]");
        dialog.EditDomain->setText("[-2, 4]");
        dialog.show();
        // The key goes to the domain field and reaches OK as the default button, which is why the
        // dialog is shown first.
        QTest::keyClick(dialog.EditDomain, Qt::Key_Return);   // Enter commits through OK
        EXPECT_EQ(list->Items(), lines({"a in [0,1]", "y in [-2, 4]"}));
        EXPECT_EQ(list->ItemIndex(), -1);
        // Committing an edit closes the dialog as accepted.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Editing with no line selected changes nothing.
    TFormSaisieVar dialog(*form);
    // The first dialog has cleared the selection, so this one starts with no name. Tag is still 8,
    // and the commit of q must not turn into an added line.
    EXPECT_EQ(dialog.EditVariable->text(), "");
    dialog.EditVariable->setText("q");
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Items(), lines({"a in [0,1]", "y in [-2, 4]"}));
}

TEST_F(DialogTest, VariableDialogInFrench) {
    form->SpeedButtonVersionFrancaiseClick();
    TFormSaisieVar dialog(*form);
    EXPECT_EQ(dialog.windowTitle(), "Saisie d'une nouvelle variable");
    EXPECT_EQ(dialog.LabelVariable->text(), "Variable");
    EXPECT_EQ(dialog.LabelDomaine->text(), "Domaine");
    EXPECT_EQ(dialog.LabelSaisieVar->text(), QString::fromUtf8("Appuyer sur Entrée pour saisir"));
}

// Entries checked with the language's own parser: what the dialog accepts also compiles.
TEST(VariableEntryCheck, AcceptsWhatCompilesOnly) {
    struct Case { const char* name; const char* domain; entryFault fault; };
    // A number or a one-value bracket is a valid domain. A vector range needs one domain per
    // element: x[1..3] takes three, while x[1..2] with three is badVectorForm, as is the reversed
    // 2..1. A broken domain is reported as badDomain even for a vector. Language words such as sin
    // and names such as Endpoint are refused with separate faults.
    const Case cases[] = {
        {"x", "[   ,   ]", entryFault::none},
        {"x", "", entryFault::none},
        {"  x ", "[0, 5]", entryFault::none},
        {"x", "[-oo, 3]", entryFault::none},
        {"x", "[1e-3,+oo]", entryFault::none},
        {"x", "2.5", entryFault::none},
        {"x", "[-2]", entryFault::none},
        {"", "[0,1]", entryFault::emptyName},
        {"   ", "[0,1]", entryFault::emptyName},
        {"z", "0,5", entryFault::badDomain},
        {"z", "[0,5", entryFault::badDomain},
        {"z", "[0;5]", entryFault::badDomain},
        {"z", "[a,5]", entryFault::badDomain},
        {"z", "[0,5] junk", entryFault::badDomain},
        {"z", "[0,@5]", entryFault::unknownCharacter},
        {"2x", "[0,1]", entryFault::badName},
        {"x y", "[0,1]", entryFault::badName},
        {"x[1]", "[0,1]", entryFault::none},            // a vector element, declared alone
        {"x[1..3]", "[0,1], [0,2], [0,3]", entryFault::none},
        {"x[1", "[0,1]", entryFault::badName},
        {"x[2..1]", "[0,1]", entryFault::badVectorForm},
        {"x[a]", "[0,1]", entryFault::badVectorForm},
        {"x[1..2]", "[0,1], [0,2], [0,3]", entryFault::badVectorForm},
        {"x[1..2]", "[0,1", entryFault::badDomain},
        {"#1", "[0,1]", entryFault::badName},
        {"sin", "[0,1]", entryFault::reservedName},
        {"pi", "[0,1]", entryFault::reservedName},
        {"in", "[0,1]", entryFault::reservedName},
        {"Endpoint", "[0,1]", entryFault::headerName},
        {"Constant", "[0,1]", entryFault::headerName},
    };
    for (const Case& c : cases) {
        // The trace shows both parts, since many cases share the same name or the same domain.
        SCOPED_TRACE(std::string(c.name) + " | " + c.domain);
        EXPECT_EQ(checkVariableEntry(c.name, c.domain).fault, c.fault);
    }
    // The message quotes the offending character, so the result must carry it along with the kind
    // of fault.
    EXPECT_EQ(entryFaultText(checkVariableEntry("z", "[0,@5]"), language::english),
              "The character \u201c@\u201d is not part of the language");
    EXPECT_EQ(entryFaultText(checkVariableEntry("z", "0,5"), language::french),
              "Domaine invalide\u00a0: écrire [bas, haut] ou un nombre, par exemple [0, 5]");
}

// A check leaves the front end as it found it: a run's tables outlive the dialogs.
TEST(VariableEntryCheck, LeavesTheFrontEndAlone) {
    // Clears whatever earlier tests left, then plants one variable and one error text. Both
    // entries checked below are faulty, so a check that leaked its own error would overwrite the
    // planted text.
    frontEnd.reset();
    frontEnd.lookupOrCreate("kept", true);
    frontEnd.errorText = "earlier";
    (void)checkVariableEntry("z", "0,5");
    (void)checkConstraintEntry("x + = 1");
    // Asserted, not just expected, because the next line indexes the first element.
    ASSERT_EQ(frontEnd.variables.size(), 1u);
    EXPECT_EQ(frontEnd.variables[0].NameVar, "kept");
    EXPECT_EQ(frontEnd.errorText, "earlier");
    // Two failed checks must not leave the flag raised, or a later reader would take it for an
    // error of the run.
    EXPECT_FALSE(frontEnd.errorFlag);
    // The front end is global, so the planted variable has to go before other tests use it.
    frontEnd.reset();
}

TEST_F(DialogTest, VariableDialogKeepsOkOffUntilTheLineIsRight) {
    platform::TListBox* list = form->ListBoxVariables;
    TFormSaisieVar dialog(*form);
    dialog.show();
    EXPECT_FALSE(dialog.BitBtnOKVar->isEnabled());   // no name yet: the hint, no fault
    EXPECT_TRUE(dialog.LabelFault->isHidden());
    EXPECT_TRUE(dialog.LabelSaisieVar->isVisible());

    // Real key events, and a name alone is enough: the untouched blank domain is accepted.
    QTest::keyClicks(dialog.EditVariable, "z");
    EXPECT_TRUE(dialog.BitBtnOKVar->isEnabled());
    dialog.EditDomain->setText("0,5");
    EXPECT_FALSE(dialog.BitBtnOKVar->isEnabled());
    EXPECT_TRUE(dialog.LabelFault->isVisible());
    EXPECT_FALSE(dialog.LabelSaisieVar->isVisible());
    EXPECT_TRUE(dialog.LabelFault->text().startsWith("Not a domain"));
    // The tooltip goes on the field at fault, here the domain; the French test finds it on the
    // name.
    EXPECT_EQ(dialog.EditDomain->toolTip(), dialog.LabelFault->text());
    // The whole message fits under the fields, clear of the buttons.
    EXPECT_EQ(dialog.LabelFault->width(), 305);
    // heightForWidth gives the height the wrapped text needs at the label's width, so a message
    // that wraps onto too many lines fails here.
    EXPECT_LE(dialog.LabelFault->heightForWidth(305), dialog.LabelFault->height());
    EXPECT_LE(dialog.LabelFault->geometry().bottom(), dialog.BitBtnOKVar->y());
    // Tries both ways past the disabled button, the key and a direct call. The list must stay
    // empty and the dialog open.
    QTest::keyClick(dialog.EditDomain, Qt::Key_Return);   // Enter does not commit it either
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    dialog.EditDomain->setText("[0,5]");
    EXPECT_TRUE(dialog.BitBtnOKVar->isEnabled());
    EXPECT_TRUE(dialog.LabelFault->isHidden());
    // The same key that was refused above now commits, which shows that the refusal came from the
    // line and not from the key handling.
    QTest::keyClick(dialog.EditDomain, Qt::Key_Return);
    EXPECT_EQ(list->Items(), lines({"z in [0,5]"}));
}

TEST_F(DialogTest, VariableDialogSaysTheFaultInFrench) {
    form->SpeedButtonVersionFrancaiseClick();
    TFormSaisieVar dialog(*form);
    // Setting the text from code triggers the check just as typing does, and the dialog need not
    // be shown.
    dialog.EditVariable->setText("sin");
    EXPECT_FALSE(dialog.BitBtnOKVar->isEnabled());
    EXPECT_EQ(dialog.LabelFault->text(),
              QString::fromUtf8("«\u00a0sin\u00a0» est un mot du langage\u00a0: choisir un autre nom"));
    EXPECT_EQ(dialog.EditVariable->toolTip(), dialog.LabelFault->text());
}
