// The variable entry dialog: adds a variable line, or replaces the line being edited, in the
// list of input variables or in the list of output variables.
#pragma once
#include <string>

#include "app/ProblemFile.h"
#include "platform/Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// The domain field's text before anything is typed.
inline constexpr const char* kEmptyDomain = "[   ,   ]";

struct variableFields {
    std::string name;
    std::string domain;
};

// The fields for a variable line: the first word (leading blanks skipped) as name; "[" and
// what follows the first "[" after it as domain, or kEmptyDomain when nothing follows it.
[[nodiscard]] variableFields splitVariableLine(const std::string& line);

// The line for a name and a domain text; an empty or untouched domain gives " in [-oo,+oo]".
[[nodiscard]] std::string variableLine(const std::string& name, const std::string& domain);

class TFormSaisieVar : public platform::TDialogForm {
    Q_OBJECT
public:
    // target is problemList::variables or problemList::outputs.
    explicit TFormSaisieVar(TForm1& owner, problemList target = problemList::variables);
    ~TFormSaisieVar() override;

    QLabel* LabelVariable = nullptr;
    QLabel* LabelDomaine = nullptr;
    QLineEdit* EditVariable = nullptr;
    QLineEdit* EditDomain = nullptr;
    QLabel* LabelSaisieVar = nullptr;
    QPushButton* BitBtnOKVar = nullptr;
    QPushButton* BitBtnCancelVar = nullptr;   // closes without a change
    QLabel* LabelFault = nullptr;   // what is wrong with the fields, in place of LabelSaisieVar

    void BitBtnOKVarClick();   // commits the fields to the variable list and closes
    // Checks the fields as they are typed: says what is wrong and keeps OK off until it is right.
    void CheckEntry();

private:
    TForm1& owner_;
    platform::TListBox* list_;
};

// Whether the dialogs may parse their entries now: not while a run or a paving uses the front end
// on its thread.
[[nodiscard]] bool entryParsingAvailable(const TForm1& owner);

// Shows the message of a fault in the label (hiding the hint while there is one) and on the
// field at fault as its tooltip.
void showEntryFault(QLabel* fault, QLabel* hint, QLineEdit* field, const std::string& text);

// The variable entry dialog while it exists.
extern TFormSaisieVar* FormSaisieVar;
