// The axis dialog.
#include "app/AffichageForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "app/Glyphs.h"

#include "app/EntryCheck.h"
#include "app/ProblemFile.h"
#include "app/LanguageTables.h"
#include "app/MainWindows.h"
#include "app/UnitSaisieVar.h"
#include "frontend/expand.h"
#include "platform/Fonts.h"

using namespace quarvane;

// Builds the dialog that picks the two axis variables, checks them while they are typed and hands
// them to the main window. The constructor turns the owner's variable list into plain names,
// offers them in two editable boxes and keeps them in names_, against which later checks are made.
// A change in either box runs CheckEntry, which shows one fault and switches OK. BitBtn1Click
// checks again before it writes both names to the owner, so a cancelled dialog leaves the owner's
// axes as they were.
TFormAffichage* FormAffichage = nullptr;

TFormAffichage::TFormAffichage(TForm1& owner)
    : platform::TDialogForm(&owner, 357, 144), owner_(owner) {
    FormAffichage = this;
    const dialogTexts& texts = dialogTextsFor(owner.CurrentLanguage());
    setWindowTitle(QString::fromUtf8(texts.axisCaption));

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(glyphIcon(glyph::ok));
    BitBtn1->setDefault(true);
    platform::setBounds(BitBtn1, 232, 104, 75, 25);
    BitBtnCancel = new QPushButton(QString::fromUtf8(texts.cancel), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    platform::setBounds(BitBtnCancel, 150, 104, 75, 25);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(24, 16);
    // The variables as the compiler declares them: a vector line x[1..n] gives its elements.
    std::vector<std::string> lines;
    // The list's lines are wrapped in a small problem with no constraints, because expandProblem
    // reads a whole problem text, and the Constants section supplies bounds such as n. The raw
    // lines are kept alongside as the fallback.
    std::string problem = constantsSectionText(owner.ProblemLayout) + "Input variables\n";
    for (const QString& line : owner.ListBoxVariables->Items()) {
        lines.push_back(line.toStdString());
        problem += lines.back() + "\n";
    }
    problem += "Constraints\nEnd\n";
    const quarvane::expansion expanded = quarvane::expandProblem(problem);
    // If the expansion reports errors or changes nothing, the raw lines stay in use, so one faulty
    // vector line does not empty the boxes.
    if (expanded.changed && expanded.errors.empty()) {
        lines.clear();
        std::size_t from = expanded.text.find("Input variables\n");
        // 16 is the length of "Input variables\n", so reading starts on the line after the header.
        // Without a header, from is the text's size and the loop below does not run.
        from = from == std::string::npos ? expanded.text.size() : from + 16;
        for (std::size_t end; from < expanded.text.size(); from = end + 1) {
            end = expanded.text.find('\n', from);
            if (end == std::string::npos) end = expanded.text.size();
            const std::string line = expanded.text.substr(from, end - from);
            if (line.rfind("Constraints", 0) == 0) break;
            lines.push_back(line);
        }
    }
    QStringList names;
    for (const std::string& line : lines) {
        if (isCommentLine(line))
            continue;
        const std::string name = splitVariableLine(line).name;
        // A name met twice is offered once. names and names_ are filled together, so what the
        // boxes offer is what checkAxisEntry accepts; if both stay empty, it accepts any
        // identifier instead.
        if (!name.empty() && !names.contains(QString::fromStdString(name))) {
            names << QString::fromStdString(name);
            names_.push_back(name);
        }
    }
    auto field = [this, &names](const char* comboName, const char* editName, int top) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(comboName));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(names);
        // Qt selects the first item when items are added to an empty box. Index -1 undoes that, so
        // each axis starts blank instead of naming a variable nobody chose.
        combo->setCurrentIndex(-1);
        combo->lineEdit()->setObjectName(QString::fromLatin1(editName));
        platform::setBounds(combo, 24, top, 121, 24);
        return combo;
    };
    ComboY = field("ComboY", "Edit1", 40);
    // The line edit belongs to the box and exists only because field made the box editable.
    // Choosing from the list also changes its text, so textChanged covers both typing and picking.
    Edit1 = ComboY->lineEdit();
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(24, 72);
    ComboX = field("ComboX", "Edit2", 96);
    Edit2 = ComboX->lineEdit();

    const int points = platform::fontPoints(owner.LabelVariables);
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(ComboY),
                       static_cast<QWidget*>(Label1), static_cast<QWidget*>(ComboX),
                       static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtnCancel)})
        platform::setFontPoints(w, points);
    platform::setCaption(Label2, QString::fromUtf8(texts.axisY));
    platform::setCaption(Label1, QString::fromUtf8(texts.axisX));

    // Right of the fields, over the buttons.
    LabelFault = new QLabel(this);
    LabelFault->setObjectName(QStringLiteral("LabelFault"));
    LabelFault->setStyleSheet(QStringLiteral("color: #b00020"));
    LabelFault->setWordWrap(true);
    LabelFault->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The font first: setting it fits a label to its text, which the bounds then undo.
    platform::setFontPoints(LabelFault, points);
    platform::setBounds(LabelFault, 156, 40, 190, 56);
    connect(Edit1, &QLineEdit::textChanged, this, &TFormAffichage::CheckEntry);
    connect(Edit2, &QLineEdit::textChanged, this, &TFormAffichage::CheckEntry);
    // No text has changed yet, so the first check is called by hand to set OK's state. It uses
    // LabelFault and BitBtn1, which must exist by now.
    CheckEntry();
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAffichage::BitBtn1Click);
    ComboY->setFocus();
}

TFormAffichage::~TFormAffichage() {
    // The constructor overwrites the pointer without a test, so an older dialog destroyed after a
    // newer one was built must not clear the newer one's entry.
    if (FormAffichage == this)
        FormAffichage = nullptr;
}

void TFormAffichage::CheckEntry() {
    const entryCheck y = checkAxisEntry(Edit1->text().toStdString(), names_);
    const entryCheck x = checkAxisEntry(Edit2->text().toStdString(), names_);
    Edit1->setToolTip(QString::fromStdString(entryFaultText(y, owner_.CurrentLanguage())));
    Edit2->setToolTip(QString::fromStdString(entryFaultText(x, owner_.CurrentLanguage())));
    // A name typed wrong is said at once; a field not filled in yet only keeps OK off, unless
    // the other one is right, when the empty one is the last thing missing.
    const entryCheck& first = !y.ok() && y.fault != entryFault::emptyAxis ? y
                              : !x.ok() && x.fault != entryFault::emptyAxis ? x
                              : y.ok() && !x.ok() ? x
                              : x.ok() && !y.ok() ? y
                                                  : y;
    // With Y "foo" undeclared and X empty, Y's fault is shown; with Y right and X empty, X's is.
    // When both are right, the text is empty and clears the label.
    LabelFault->setText(QString::fromStdString(entryFaultText(first, owner_.CurrentLanguage())));
    BitBtn1->setEnabled(x.ok() && y.ok());
}

void TFormAffichage::BitBtn1Click() {
    if (!checkAxisEntry(Edit1->text().toStdString(), names_).ok()
        || !checkAxisEntry(Edit2->text().toStdString(), names_).ok())
        return;
    // The check ignored outer blanks, so they are removed here too: " x " is stored as "x". Both
    // fields have passed by this point, so the owner never receives only one new axis.
    owner_.AxisVariableY = Edit1->text().trimmed().toStdString();
    owner_.AxisVariableX = Edit2->text().trimmed().toStdString();
    accept();
}
