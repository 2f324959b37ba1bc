// The variable entry dialog: adds a variable line, or replaces the line being edited.
#pragma once
#include <string>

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
    explicit TFormSaisieVar(TForm1& owner);
    ~TFormSaisieVar() override;

    QLabel* LabelVariable = nullptr;
    QLabel* LabelDomaine = nullptr;
    QLineEdit* EditVariable = nullptr;
    QLineEdit* EditDomain = nullptr;
    QLabel* LabelSaisieVar = nullptr;
    QPushButton* BitBtnOKVar = nullptr;

    void BitBtnOKVarClick();   // commits the fields to the variable list and closes

private:
    TForm1& owner_;
};

// The variable entry dialog while it exists.
extern TFormSaisieVar* FormSaisieVar;
