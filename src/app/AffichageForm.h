// The axis dialog of the 2-D view: names the vertical and horizontal axis variables.
#pragma once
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

    void BitBtn1Click();   // sets both axis names as typed, empty texts included, and closes

private:
    TForm1& owner_;
};

// The axis dialog while it exists.
extern TFormAffichage* FormAffichage;
