// The Paving options dialog: the variables the views show and the paving is projected onto,
// which variables a paving may split, and its three epsilons. OK gives back, for every field
// the user left as it was, what the problem said, so that only what was changed is written.
#pragma once
#include <string>
#include <vector>

#include "app/LanguageTables.h"
#include "app/PavingOptions.h"
#include "platform/Controls.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormPavingOptions : public platform::TDialogForm {
    Q_OBJECT
public:
    // `variables`: the input variables, in list order; `choice`: what the problem says now.
    TFormPavingOptions(QWidget* parent, language lang, const std::vector<std::string>& variables,
                       const pavingChoice& choice);

    QListWidget* ListBisected = nullptr;   // one checkable row per variable
    QLineEdit* EditVisualized = nullptr;   // names separated by blanks, in order
    QLineEdit* EditProjected = nullptr;
    QLineEdit* EditEpsilonA = nullptr;
    QLineEdit* EditEpsilonB = nullptr;
    QLineEdit* EditEpsilonC = nullptr;
    QLabel* LabelMessage = nullptr;
    QPushButton* ButtonOk = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // The choice as set; valid after the dialog was accepted. Every row checked means every
    // variable, which is written as no list.
    [[nodiscard]] const pavingChoice& choice() const { return chosen_; }

    // Takes the fields: an epsilon field is empty (the default) or a number above 0, and a
    // list field names input variables only, else the dialog says so and stays open.
    void ButtonOkClick();

private:
    language lang_;
    std::vector<std::string> variables_;
    pavingChoice given_;     // what the problem said
    pavingChoice chosen_;
    std::vector<std::string> checkedAtStart_;
    QString visualizedAtStart_, projectedAtStart_, epsilonAtStart_[3];
};

// The dialog's texts in one language.
struct pavingTexts {
    const char* pave;              // the Run menu item
    const char* options;           // the Run menu item of the dialog, and its title
    const char* bisected;
    const char* epsilonA;
    const char* epsilonB;
    const char* epsilonC;
    const char* cancel;
    const char* badEpsilon;
    const char* running;           // memo line while a paving runs
    const char* stopped;           // memo line after Esc
};
[[nodiscard]] const pavingTexts& pavingTextsFor(language lang);
