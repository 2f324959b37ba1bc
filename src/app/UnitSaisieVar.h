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

    void BitBtnOKVarClick();   // commits the fields to the variable list and closes

private:
    TForm1& owner_;
    platform::TListBox* list_;
};

// The variable entry dialog while it exists.
extern TFormSaisieVar* FormSaisieVar;
