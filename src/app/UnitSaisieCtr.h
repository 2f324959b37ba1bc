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

    void BitBtnOKCtrClick();   // commits the field to the constraint list and closes

private:
    TForm1& owner_;
};

// The constraint entry dialog while it exists.
extern TFormSaisieCtr* FormSaisieCtr;
