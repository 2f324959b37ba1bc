// The constraint entry dialog.
#include "app/UnitSaisieCtr.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "app/Glyphs.h"

#include "app/EntryCheck.h"
#include "app/LanguageTables.h"
#include "app/MainWindows.h"
#include "app/ProblemFile.h"
#include "app/UnitSaisieVar.h"
#include "platform/Fonts.h"

using namespace quarvane;

// Builds the dialog for one constraint, checks the line whenever its text changes and writes it to
// the owner's constraint list. The list's Tag and selection decide whether OK adds a line or
// replaces the selected one; both are read again when OK is clicked. Each check takes the
// constants and variable lines from the owner afresh, so the same text can pass or fail as the
// problem changes. While a run or a paving is going, the check is skipped and OK stays on.
TFormSaisieCtr* FormSaisieCtr = nullptr;

TFormSaisieCtr::TFormSaisieCtr(TForm1& owner)
    : platform::TDialogForm(&owner, 344, 127), owner_(owner) {
    FormSaisieCtr = this;
    const dialogTexts& texts = dialogTextsFor(owner.CurrentLanguage());
    // The Tag alone chooses the captions; the text is filled in further down only if a line is
    // also selected.
    const bool editing = owner.ListBoxConstraints->Tag == EDITING_TAG;
    setWindowTitle(QString::fromUtf8(editing ? texts.editConstraintCaption : texts.constraintCaption));

    BitBtnOKCtr = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOKCtr->setObjectName(QStringLiteral("BitBtnOKCtr"));
    BitBtnOKCtr->setIcon(glyphIcon(glyph::ok));
    BitBtnOKCtr->setDefault(true);
    platform::setBounds(BitBtnOKCtr, 240, 88, 83, 33);
    BitBtnCancelCtr = new QPushButton(QString::fromUtf8(texts.cancel), this);
    BitBtnCancelCtr->setObjectName(QStringLiteral("BitBtnCancelCtr"));
    platform::setBounds(BitBtnCancelCtr, 150, 88, 83, 33);

    LabelContrainte = new QLabel(this);
    LabelContrainte->setObjectName(QStringLiteral("LabelContrainte"));
    LabelContrainte->move(12, 8);
    EditConstraint = new QLineEdit(this);
    EditConstraint->setObjectName(QStringLiteral("EditConstraint"));
    platform::setBounds(EditConstraint, 23, 32, 305, 24);
    LabelSaisieCtr = new QLabel(this);
    LabelSaisieCtr->setObjectName(QStringLiteral("LabelSaisieCtr"));
    LabelSaisieCtr->move(37, 64);

    const int points = platform::fontPoints(owner.LabelVariables);
    for (QWidget* w : {static_cast<QWidget*>(LabelContrainte), static_cast<QWidget*>(EditConstraint),
                       static_cast<QWidget*>(LabelSaisieCtr), static_cast<QWidget*>(BitBtnOKCtr),
                       static_cast<QWidget*>(BitBtnCancelCtr)})
        platform::setFontPoints(w, points);
    platform::setCaption(LabelContrainte, QString::fromUtf8(texts.labelContrainte));
    platform::setCaption(LabelSaisieCtr, QString::fromUtf8(editing ? texts.labelEditCtr : texts.labelSaisieCtr));

    platform::TListBox* list = owner.ListBoxConstraints;
    // The text is set before textChanged is connected, so CheckEntry can't run while LabelFault is
    // still null.
    if (list->Tag == EDITING_TAG && list->ItemIndex() >= 0)
        EditConstraint->setText(QString::fromStdString(owner.ConstraintClipboard));
    LabelFault = new QLabel(this);
    LabelFault->setObjectName(QStringLiteral("LabelFault"));
    LabelFault->setStyleSheet(QStringLiteral("color: #b00020"));
    LabelFault->setWordWrap(true);
    // The font first: setting it fits a label to its text, which the bounds then undo.
    platform::setFontPoints(LabelFault, std::max(7, points - 2));
    platform::setBounds(LabelFault, 23, 58, 305, 30);
    LabelFault->hide();
    connect(EditConstraint, &QLineEdit::textChanged, this, &TFormSaisieCtr::CheckEntry);
    // The connection reports later changes only; this call sets the OK button and the message for
    // the text the dialog opens with.
    CheckEntry();
    connect(BitBtnOKCtr, &QPushButton::clicked, this, &TFormSaisieCtr::BitBtnOKCtrClick);
    connect(BitBtnCancelCtr, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(EditConstraint, BitBtnOKCtr);
    setTabOrder(BitBtnOKCtr, BitBtnCancelCtr);
    EditConstraint->setFocus();
}

TFormSaisieCtr::~TFormSaisieCtr() {
    // The pointer is cleared only if it still names this dialog, so that destroying an older one
    // doesn't hide a newer one.
    if (FormSaisieCtr == this)
        FormSaisieCtr = nullptr;
}

namespace {

// A constraint is checked in its problem: the Constants section and the variable lines.
entryCheck checkInProblem(const TForm1& owner, const std::string& line) {
    // Input and output variables both count as known names; each item is handed over as its whole
    // line, not just the name.
    std::vector<std::string> variables;
    for (const platform::TListBox* list : {owner.ListBoxVariables, owner.ListBoxOutputs})
        for (const QString& item : list->Items())
            variables.push_back(item.toStdString());
    return checkConstraintEntry(line, constantsSectionText(owner.ProblemLayout), variables);
}

} // namespace

void TFormSaisieCtr::CheckEntry() {
    // Without a check there is nothing to hold against the line: any old message is cleared, the
    // hint comes back and OK is allowed.
    if (!entryParsingAvailable(owner_)) {
        showEntryFault(LabelFault, LabelSaisieCtr, EditConstraint, std::string());
        BitBtnOKCtr->setEnabled(true);
        return;
    }
    const entryCheck check = checkInProblem(owner_, EditConstraint->text().toStdString());
    // Message and button are decided separately, by shown() and ok(); the empty text passed when
    // nothing is to be shown brings back the hint.
    showEntryFault(LabelFault, LabelSaisieCtr, EditConstraint,
                   check.shown() ? entryFaultText(check, owner_.CurrentLanguage()) : std::string());
    BitBtnOKCtr->setEnabled(check.ok());
}

// Checks the line once more, because CheckEntry may have enabled OK unchecked during a run that
// has since ended. An empty line changes nothing in the list and just closes the dialog.
void TFormSaisieCtr::BitBtnOKCtrClick() {
    const QString line = EditConstraint->text();
    // A line that would not compile is not committed; the dialog stays open with its message.
    if (!line.isEmpty() && entryParsingAvailable(owner_) && !checkInProblem(owner_, line.toStdString()).ok())
        return;
    platform::TListBox* list = owner_.ListBoxConstraints;
    if (!line.isEmpty()) {
        if (list->Tag != EDITING_TAG) {
            list->Add(line);
            EditConstraint->clear();
            // Scrolls a long list towards the new line at its end: with 20 lines the top index
            // becomes 7.
            if (list->Count() >= 20)
                list->SetTopIndex(list->Count() - 13);
        } else if (list->ItemIndex() >= 0) {
            // The index is read for Replace before the selection is dropped; the other way round
            // it would be -1.
            list->Replace(list->ItemIndex(), line);
            list->SetItemIndex(-1);
            EditConstraint->clear();
        }
    }
    accept();
}
