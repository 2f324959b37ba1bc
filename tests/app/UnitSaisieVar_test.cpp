// The variable entry dialog: filling the fields from a line, and the commit rules.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/UnitSaisieVar.h"
#include "dialog_testing.h"

using namespace quarvane;

// Covers the path of a variable from text to list: splitVariableLine cuts a line into name and
// domain, variableLine joins them again, and the dialog shows both parts as fields and commits
// them to the main window's variable list. The dialog tests share that list with the form. Its Tag
// and VariableClipboard, set before the dialog is built, make a commit replace the selected line
// instead of appending.
TEST(VariableLine, FieldsFromALine) {
    struct Case { const char* line; const char* name; const char* domain; };
    // In these rows the name ends at the first blank after any leading ones, so x[1,2] stays
    // whole. The domain runs from the next bracket to the end of the line; a lone bracket or a
    // bare number gives the blank template.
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
        // A failure inside the loop would report the same source line for every case, so the trace
        // adds the input line to the message.
        SCOPED_TRACE(c.line);
        const variableFields f = splitVariableLine(c.line);
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.domain, c.domain);
    }
    // The untouched template and an empty domain both become the unbounded interval, while other
    // text is passed on unchecked, as junk shows.
    EXPECT_EQ(variableLine("x", "[   ,   ]"), "x in [-oo,+oo]");
    EXPECT_EQ(variableLine("x", ""), "x in [-oo,+oo]");
    EXPECT_EQ(variableLine("x", "[0,1]"), "x in [0,1]");
    EXPECT_EQ(variableLine("x", "junk"), "x in junk");
}

TEST_F(DialogTest, VariableDialogAddsAndScrolls) {
    platform::TListBox* list = form->ListBoxVariables;
    TFormSaisieVar dialog(*form);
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
    // The selection is set just before the commit to show that appending a variable clears it and
    // does not insert at the selected line.
    list->SetItemIndex(0);
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Items(), lines({"x in [-oo,+oo]", "y in [-oo,+oo]", "z in [0,1]"}));
    EXPECT_EQ(list->ItemIndex(), -1);

    // An empty name changes nothing, the domain field included.
    dialog.EditDomain->setText("[5,6]");
    list->SetItemIndex(1);
    dialog.BitBtnOKVarClick();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(dialog.EditDomain->text(), "[5,6]");

    // The 20th line scrolls the list so that its second line is the first visible one.
    form->show();
    list->SetItems({});
    // The first pass still commits v1 with the [5,6] left over from the refused commit; the later
    // ones find the field reset to the template. Nineteen lines leave the top at 0, and the
    // twentieth moves it by one.
    for (int i = 1; i <= 19; ++i) {
        dialog.EditVariable->setText(QStringLiteral("v%1").arg(i));
        dialog.BitBtnOKVarClick();
    }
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
    list->Tag = 8;
    {
        TFormSaisieVar dialog(*form);
        EXPECT_EQ(dialog.EditVariable->text(), "y");
        EXPECT_EQ(dialog.EditDomain->text(), "[-2, 3]");
        dialog.EditDomain->setText("[-2, 4]");
        // QDialog hands Return to its default button only if that button is visible, so the dialog
        // has to be shown before the key is sent.
        dialog.show();
        QTest::keyClick(dialog.EditDomain, Qt::Key_Return);   // Enter commits through OK
        EXPECT_EQ(list->Items(), lines({"a in [0,1]", "y in [-2, 4]"}));
        EXPECT_EQ(list->ItemIndex(), -1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Editing with no line selected changes nothing.
    TFormSaisieVar dialog(*form);
    EXPECT_EQ(dialog.EditVariable->text(), "");
    // Tag is still 8 and the earlier commit cleared the selection, so q is neither put in place of
    // a line nor appended.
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
