// The axis dialog of the 2-D view: names the vertical and horizontal axis variables.
#pragma once
#include <string>
#include <vector>

#include "platform/Controls.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

class TFormAffichage : public platform::TDialogForm {
    Q_OBJECT
public:
    explicit TFormAffichage(TForm1& owner);
    ~TFormAffichage() override;

    // Each field is the text of a box that also offers the names of the variable list.
    QLabel* Label2 = nullptr;     // over the first field
    QComboBox* ComboY = nullptr;
    QLineEdit* Edit1 = nullptr;   // vertical axis variable
    QLabel* Label1 = nullptr;     // over the second field
    QComboBox* ComboX = nullptr;
    QLineEdit* Edit2 = nullptr;   // horizontal axis variable
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtnCancel = nullptr;   // closes without a change
    QLabel* LabelFault = nullptr;   // what is wrong with the fields, beside them

    // Sets both axis names and closes, once each names a variable of the problem.
    void BitBtn1Click();
    // Checks both fields as they are typed: says what is wrong and keeps OK off until it is right.
    void CheckEntry();

private:
    TForm1& owner_;
    std::vector<std::string> names_;   // the variable list's names
};

// The axis dialog while it exists.
extern TFormAffichage* FormAffichage;
