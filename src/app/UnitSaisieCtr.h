// The constraint entry dialog: adds a constraint line, or replaces the line being edited.
#pragma once
#include "platform/Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

class TFormSaisieCtr : public platform::TDialogForm {
    Q_OBJECT
public:
    explicit TFormSaisieCtr(TForm1& owner);
    ~TFormSaisieCtr() override;

    QLabel* LabelContrainte = nullptr;
    QLineEdit* EditConstraint = nullptr;
    QLabel* LabelSaisieCtr = nullptr;
    QPushButton* BitBtnOKCtr = nullptr;
    QPushButton* BitBtnCancelCtr = nullptr;   // closes without a change
    QLabel* LabelFault = nullptr;   // what is wrong with the line, in place of LabelSaisieCtr

    void BitBtnOKCtrClick();   // commits the field to the constraint list and closes
    // Checks the line as it is typed: says what is wrong and keeps OK off until it is right.
    void CheckEntry();

private:
    TForm1& owner_;
};

// The constraint entry dialog while it exists.
extern TFormSaisieCtr* FormSaisieCtr;
