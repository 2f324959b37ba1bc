// The variable entry dialog.
#include "app/UnitSaisieVar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "app/Glyphs.h"

#include "app/LanguageTables.h"
#include "app/MainWindows.h"
#include "platform/Fonts.h"

using namespace quarvane;

// Converts between a variable line such as "x in [0,1]" and its two parts, and runs the dialog
// that edits them. The constructor picks the input or the output list once; the list's Tag then
// selects adding or replacing, both for the captions and in the OK handler, so it must not change
// while the dialog is open. When editing, splitVariableLine fills the fields from the owner's
// clipboard string, and on OK variableLine joins them again for the list. This pointer follows the
// dialog's lifetime without owning it.
TFormSaisieVar* FormSaisieVar = nullptr;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

// For "  x1 in [0,5]" start stops at 2 and end at 4, so the name is "x1" and the domain "[0,5]". A
// blank line gives an empty name. The word between name and bracket is skipped without being
// checked.
variableFields splitVariableLine(const std::string& line) {
    variableFields fields{std::string(), kEmptyDomain};
    size_t start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    fields.name = line.substr(start, end - start);
    // The search starts after the name, so a bracket inside the name is not mistaken for the
    // domain: "y[2] in [0,1]" gives "y[2]" and "[0,1]". A "[" that ends the line leaves the
    // default domain in place.
    const size_t bracket = line.find('[', end);
    if (bracket != std::string::npos && bracket + 1 < line.size())
        fields.domain = line.substr(bracket);
    return fields;
}

std::string variableLine(const std::string& name, const std::string& domain) {
    // Only the exact template text, blanks included, counts as untouched; a partly filled domain
    // such as "[0,   ]" is written as it stands. A line stored with the infinite domain therefore
    // comes back for editing as "[-oo,+oo]", not as the template.
    if (domain.empty() || domain == kEmptyDomain)
        return name + " in [-oo,+oo]";
    return name + " in " + domain;
}

// Every target other than problemList::outputs selects the input variables. The owner must outlive
// the dialog, which keeps a reference to it and a pointer to one of its lists.
TFormSaisieVar::TFormSaisieVar(TForm1& owner, problemList target)
    : platform::TDialogForm(&owner, 343, 128), owner_(owner),
      list_(target == problemList::outputs ? owner.ListBoxOutputs : owner.ListBoxVariables) {
    FormSaisieVar = this;
    const dialogTexts& texts = dialogTextsFor(owner.CurrentLanguage());
    const bool outputs = target == problemList::outputs;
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

    // Each list has its own clipboard string in the owner, which must hold the line before the
    // dialog is built. Without a selection the fields keep their initial texts.
    if (editing && list_->ItemIndex() >= 0) {
        const variableFields fields = splitVariableLine(outputs ? owner.OutputClipboard : owner.VariableClipboard);
        EditVariable->setText(QString::fromStdString(fields.name));
        EditDomain->setText(QString::fromStdString(fields.domain));
    }
    connect(BitBtnOKVar, &QPushButton::clicked, this, &TFormSaisieVar::BitBtnOKVarClick);
    connect(BitBtnCancelVar, &QPushButton::clicked, this, &QDialog::reject);
    // The fields come first: the dialog opens ready to type the name; Enter still commits.
    setTabOrder(EditVariable, EditDomain);
    setTabOrder(EditDomain, BitBtnOKVar);
    setTabOrder(BitBtnOKVar, BitBtnCancelVar);
    EditVariable->setFocus();
}

TFormSaisieVar::~TFormSaisieVar() {
    // Leaves the pointer alone when a newer dialog has already replaced this one in it.
    if (FormSaisieVar == this)
        FormSaisieVar = nullptr;
}

// Works on the list chosen at construction. An empty name skips the whole update, whatever the
// domain field holds, and the dialog closes all the same.
void TFormSaisieVar::BitBtnOKVarClick() {
    const std::string name = EditVariable->text().toStdString();
    if (!name.empty()) {
        platform::TListBox* list = list_;
        const QString line = QString::fromStdString(variableLine(name, EditDomain->text().toStdString()));
        if (list->Tag == EDITING_TAG) {
            // Editing with no row selected stores nothing; the line is not added instead.
            if (list->ItemIndex() >= 0)
                list->Replace(list->ItemIndex(), line);
        } else {
            list->Add(line);
            // From 20 lines on, the view moves along with the additions: 20 lines give a top index
            // of 1, 25 lines give 6.
            if (list->Count() >= 20)
                list->SetTopIndex(list->Count() - 19);
        }
        EditVariable->clear();
        EditDomain->setText(QString::fromUtf8(kEmptyDomain));
        // Comes last because Replace above still needs the selected index.
        list->SetItemIndex(-1);
    }
    accept();
}
