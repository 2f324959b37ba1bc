// The variable entry dialog.
#include "app/UnitSaisieVar.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "app/Glyphs.h"

#include "app/EntryCheck.h"
#include "app/LanguageTables.h"
#include "app/MainWindows.h"
#include "app/PavingRun.h"
#include "app/ProblemFile.h"
#include "platform/Fonts.h"

using namespace quarvane;

// Splits and joins variable lines, and runs the dialog that edits one in the input or the output
// list. A line is taken apart into name and domain for the two fields, checked as either field
// changes, and put together again when OK is clicked. The target list is chosen once in the
// constructor; its Tag and selection then decide between adding and replacing. The parsing guard
// and the fault display here are plain functions that take their widgets and owner as arguments,
// so the constraint dialog can share them.
TFormSaisieVar* FormSaisieVar = nullptr;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// The null test comes before Running() because the owner may have no paving at all.
bool entryParsingAvailable(const TForm1& owner) {
    return !owner.RunInProgress() && (owner.Paving == nullptr || !owner.Paving->Running());
}

// Hint and fault are shown in turn, never together: an empty text hides the fault, shows the hint
// and clears the field's tooltip. The field may be null when the caller looks after tooltips
// itself.
void showEntryFault(QLabel* fault, QLabel* hint, QLineEdit* field, const std::string& text) {
    fault->setText(QString::fromStdString(text));
    fault->setVisible(!text.empty());
    hint->setVisible(text.empty());
    if (field != nullptr)
        field->setToolTip(QString::fromStdString(text));
}

// For "x in [0,1]" the name is "x" and the domain "[0,1]"; the word between them is skipped, not
// checked. A line of blanks gives an empty name and the placeholder domain.
variableFields splitVariableLine(const std::string& line) {
    variableFields fields{std::string(), kEmptyDomain};
    size_t start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    fields.name = line.substr(start, end - start);
    // The search starts after the name, at a position that is at most the line's length, so a line
    // with only a name finds no bracket and keeps the placeholder.
    const size_t bracket = line.find('[', end);
    // A "[" that ends the line counts as no domain: in "x in [" it is at 5 and 5 + 1 is not below
    // the size 6, so the placeholder stays.
    if (bracket != std::string::npos && bracket + 1 < line.size())
        fields.domain = line.substr(bracket);
    return fields;
}

// The placeholder has to match to the last blank, since the texts are compared whole. "x" with the
// untouched field gives "x in [-oo,+oo]", which splitVariableLine later returns with "[-oo,+oo]"
// as its domain, not the placeholder.
std::string variableLine(const std::string& name, const std::string& domain) {
    if (domain.empty() || domain == kEmptyDomain)
        return name + " in [-oo,+oo]";
    return name + " in " + domain;
}

TFormSaisieVar::TFormSaisieVar(TForm1& owner, problemList target)
    : platform::TDialogForm(&owner, 343, 128), owner_(owner),
      list_(target == problemList::outputs ? owner.ListBoxOutputs : owner.ListBoxVariables) {
    FormSaisieVar = this;
    const dialogTexts& texts = dialogTextsFor(owner.CurrentLanguage());
    const bool outputs = target == problemList::outputs;
    // Read from the target list, so editing an output doesn't depend on the state of the variable
    // list.
    const bool editing = list_->Tag == EDITING_TAG;
    if (editing)
        setWindowTitle(QString::fromUtf8(outputs ? texts.editOutputCaption : texts.editVariableCaption));
    else
        setWindowTitle(QString::fromUtf8(outputs ? texts.outputCaption : texts.variableCaption));

    // The OK button is made first so that it comes first in the tab order and has the focus.
    BitBtnOKVar = new QPushButton(QStringLiteral("OK"), this);
    BitBtnOKVar->setObjectName(QStringLiteral("BitBtnOKVar"));
    BitBtnOKVar->setIcon(glyphIcon(glyph::ok));
    BitBtnOKVar->setDefault(true);
    platform::setBounds(BitBtnOKVar, 240, 88, 83, 33);
    BitBtnCancelVar = new QPushButton(QString::fromUtf8(texts.cancel), this);
    BitBtnCancelVar->setObjectName(QStringLiteral("BitBtnCancelVar"));
    platform::setBounds(BitBtnCancelVar, 150, 88, 83, 33);

    LabelVariable = new QLabel(this);
    LabelVariable->setObjectName(QStringLiteral("LabelVariable"));
    LabelVariable->move(24, 8);
    LabelDomaine = new QLabel(this);
    LabelDomaine->setObjectName(QStringLiteral("LabelDomaine"));
    LabelDomaine->move(120, 8);
    EditVariable = new QLineEdit(this);
    EditVariable->setObjectName(QStringLiteral("EditVariable"));
    platform::setBounds(EditVariable, 32, 32, 81, 24);
    EditDomain = new QLineEdit(QString::fromUtf8(kEmptyDomain), this);
    EditDomain->setObjectName(QStringLiteral("EditDomain"));
    platform::setBounds(EditDomain, 136, 32, 129, 24);
    LabelSaisieVar = new QLabel(this);
    LabelSaisieVar->setObjectName(QStringLiteral("LabelSaisieVar"));
    LabelSaisieVar->move(24, 63);

    const int points = platform::fontPoints(owner.LabelVariables);
    for (QWidget* w : {static_cast<QWidget*>(LabelVariable), static_cast<QWidget*>(LabelDomaine),
                       static_cast<QWidget*>(EditVariable), static_cast<QWidget*>(EditDomain),
                       static_cast<QWidget*>(LabelSaisieVar), static_cast<QWidget*>(BitBtnOKVar),
                       static_cast<QWidget*>(BitBtnCancelVar)})
        platform::setFontPoints(w, points);
    platform::setCaption(LabelVariable, QString::fromUtf8(texts.labelVariable));
    platform::setCaption(LabelDomaine, QString::fromUtf8(texts.labelDomaine));
    platform::setCaption(LabelSaisieVar, QString::fromUtf8(editing ? texts.labelEditVar : texts.labelSaisieVar));

    // Each list has its own clipboard in the owner, and the line must come from the one that
    // belongs to the target. Both fields are filled before their signals are connected, because
    // CheckEntry needs LabelFault, which is made below.
    if (editing && list_->ItemIndex() >= 0) {
        const variableFields fields = splitVariableLine(outputs ? owner.OutputClipboard : owner.VariableClipboard);
        EditVariable->setText(QString::fromStdString(fields.name));
        EditDomain->setText(QString::fromStdString(fields.domain));
    }
    // The fault takes the hint's row, so that the dialog keeps its size.
    LabelFault = new QLabel(this);
    LabelFault->setObjectName(QStringLiteral("LabelFault"));
    LabelFault->setStyleSheet(QStringLiteral("color: #b00020"));
    LabelFault->setWordWrap(true);
    // The font first: setting it fits a label to its text, which the bounds then undo.
    platform::setFontPoints(LabelFault, std::max(7, points - 2));
    platform::setBounds(LabelFault, 24, 58, 305, 30);
    LabelFault->hide();
    connect(EditVariable, &QLineEdit::textChanged, this, &TFormSaisieVar::CheckEntry);
    connect(EditDomain, &QLineEdit::textChanged, this, &TFormSaisieVar::CheckEntry);
    // Sets the button and message for the opening texts, which no signal has reported.
    CheckEntry();
    connect(BitBtnOKVar, &QPushButton::clicked, this, &TFormSaisieVar::BitBtnOKVarClick);
    connect(BitBtnCancelVar, &QPushButton::clicked, this, &QDialog::reject);
    // The fields come first: the dialog opens ready to type the name; Enter still commits.
    setTabOrder(EditVariable, EditDomain);
    setTabOrder(EditDomain, BitBtnOKVar);
    setTabOrder(BitBtnOKVar, BitBtnCancelVar);
    EditVariable->setFocus();
}

TFormSaisieVar::~TFormSaisieVar() {
    // A newer dialog may have taken over the pointer; only the one it names may clear it.
    if (FormSaisieVar == this)
        FormSaisieVar = nullptr;
}

// Both tooltips are cleared first because showEntryFault writes to one field only. Otherwise a
// fault that moved from the domain to the name would leave its old text on the domain.
void TFormSaisieVar::CheckEntry() {
    EditVariable->setToolTip(QString());
    EditDomain->setToolTip(QString());
    if (!entryParsingAvailable(owner_)) {
        // No field is passed: both tooltips are already empty.
        showEntryFault(LabelFault, LabelSaisieVar, nullptr, std::string());
        BitBtnOKVar->setEnabled(true);
        return;
    }
    const entryCheck check = checkVariableEntry(EditVariable->text().toStdString(), EditDomain->text().toStdString(),
                                                  constantsSectionText(owner_.ProblemLayout));
    // These two faults are put on the domain field; any other goes to the name.
    const bool domainAtFault = check.fault == entryFault::badDomain || check.fault == entryFault::unknownCharacter;
    showEntryFault(LabelFault, LabelSaisieVar, domainAtFault ? EditDomain : EditVariable,
                   check.shown() ? entryFaultText(check, owner_.CurrentLanguage()) : std::string());
    BitBtnOKVar->setEnabled(check.ok());
}

// The name is trimmed, the domain goes in as typed. The entry is checked again here because OK may
// have been enabled without a check while a run was going. With a blank name nothing is written
// and the dialog closes.
void TFormSaisieVar::BitBtnOKVarClick() {
    const std::string name = EditVariable->text().trimmed().toStdString();
    // A line that would not compile is not committed; the dialog stays open with its message.
    if (!name.empty() && entryParsingAvailable(owner_)
        && !checkVariableEntry(name, EditDomain->text().toStdString(), constantsSectionText(owner_.ProblemLayout)).ok())
        return;
    if (!name.empty()) {
        platform::TListBox* list = list_;
        const QString line = QString::fromStdString(variableLine(name, EditDomain->text().toStdString()));
        // The Tag is read but not changed here; in the editing case the line is replaced only if
        // one is selected.
        if (list->Tag == EDITING_TAG) {
            if (list->ItemIndex() >= 0)
                list->Replace(list->ItemIndex(), line);
        } else {
            list->Add(line);
            // With 20 lines the top index becomes 1, which brings the end of the list towards
            // view.
            if (list->Count() >= 20)
                list->SetTopIndex(list->Count() - 19);
        }
        // Resetting the fields fires textChanged, so CheckEntry runs again before the dialog
        // closes; its widgets must still exist here.
        EditVariable->clear();
        EditDomain->setText(QString::fromUtf8(kEmptyDomain));
        list->SetItemIndex(-1);
    }
    accept();
}
