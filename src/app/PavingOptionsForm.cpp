// The Paving options dialog and the paving texts of both languages.
#include "app/PavingOptionsForm.h"

#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/Glyphs.h"

namespace {

// Supplies the paving texts by language and runs a dialog that edits a pavingChoice. The
// constructor copies the given choice into chosen_ and fills the check list and the three epsilon
// fields from it. ButtonOkClick goes the other way: it gathers the widgets' contents into a new
// choice and replaces chosen_ only when all three epsilons are acceptable. Cancel closes the
// dialog with chosen_ as it was.
const pavingTexts kEnglish{
    "Pave", "Paving options", "Bisected variables (none checked: all of them)",
    "Epsilon A: precision of the paving (empty: 1e-3)", "Epsilon B: tolerance of each contraction (empty: A / 10)",
    "Epsilon C: kept with the problem, not used", "Cancel", "An epsilon is empty or a number above 0.",
    "Paving... (Esc stops it)", "Paving stopped by Esc: the boxes not decided are shown as unexplored."};
// The strings are matched to the members of pavingTexts by position, so both tables must keep the
// same order.
const pavingTexts kFrench{
    "Paver", "Options de pavage", "Variables coupées (aucune cochée : toutes)",
    "Epsilon A : précision du pavage (vide : 1e-3)", "Epsilon B : tolérance de chaque contraction (vide : A / 10)",
    "Epsilon C : gardé avec le problème, inutilisé", "Annuler", "Un epsilon est vide ou un nombre supérieur à 0.",
    "Pavage... (Échap l'arrête)", "Pavage arrêté par Échap : les boîtes non tranchées sont « unexplored »."};

QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

// 17 significant digits are enough for any double to survive the trip through the field unchanged;
// the price is that 0.1 shows as 0.10000000000000001.
QString numberField(const std::optional<double>& v) {
    return v.has_value() ? QString::number(*v, 'g', 17) : QString();
}

// Empty gives no value; anything else must be a finite number above 0.
bool readEpsilon(const QLineEdit* field, std::optional<double>& value) {
    const QString text = field->text().trimmed();
    if (text.isEmpty()) {
        value.reset();
        return true;
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || !(v > 0)) return false;
    value = v;
    return true;
}

}  // namespace

// Any language other than French gets the English table. The reference stays valid for the whole
// run, as both tables are static.
const pavingTexts& pavingTextsFor(language lang) { return lang == language::french ? kFrench : kEnglish; }

TFormPavingOptions::TFormPavingOptions(QWidget* parent, language lang, const std::vector<std::string>& variables,
                                       const pavingChoice& choice)
    : platform::TDialogForm(parent, 420, 360), lang_(lang), chosen_(choice) {
    setObjectName(QStringLiteral("FormPavingOptions"));
    const pavingTexts& t = pavingTextsFor(lang);
    setWindowTitle(fromUtf8(t.options));
    auto* bisected = new QLabel(fromUtf8(t.bisected), this);
    platform::setBounds(bisected, 16, 12, 390, 20);
    ListBisected = new QListWidget(this);
    ListBisected->setObjectName(QStringLiteral("ListBisected"));
    platform::setBounds(ListBisected, 16, 34, 388, 120);
    for (const std::string& name : variables) {
        // Passing the list as parent appends the row and hands its ownership to the list.
        auto* row = new QListWidgetItem(QString::fromStdString(name), ListBisected);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        // Names are compared exactly, case included. An empty choice.bisected leaves all rows
        // unchecked, as the caption above the list explains.
        bool checked = false;
        for (const std::string& b : choice.bisected) checked = checked || b == name;
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // The addresses of the member pointers let the loop below create each field and store it in
    // its member. The rows must stand in the same order as names.
    const std::pair<QLineEdit**, std::pair<const char*, const std::optional<double>*>> fields[] = {
        {&EditEpsilonA, {t.epsilonA, &choice.epsilonA}},
        {&EditEpsilonB, {t.epsilonB, &choice.epsilonB}},
        {&EditEpsilonC, {t.epsilonC, &choice.epsilonC}},
    };
    // Each label and its field take 52 pixels: the labels start at 162, 214 and 266, each field 20
    // lower.
    int top = 162;
    const char* names[] = {"EditEpsilonA", "EditEpsilonB", "EditEpsilonC"};
    int i = 0;
    for (const auto& [field, what] : fields) {
        auto* label = new QLabel(fromUtf8(what.first), this);
        platform::setBounds(label, 16, top, 390, 20);
        *field = new QLineEdit(numberField(*what.second), this);
        (*field)->setObjectName(QString::fromLatin1(names[i++]));
        platform::setBounds(*field, 16, top + 20, 160, 24);
        top += 52;
    }
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    platform::setBounds(LabelMessage, 16, top - 4, 390, 20);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setIcon(glyphIcon(glyph::ok));
    ButtonOk->setDefault(true);
    platform::setBounds(ButtonOk, 232, 324, 80, 25);
    ButtonCancel = new QPushButton(fromUtf8(t.cancel), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    platform::setBounds(ButtonCancel, 324, 324, 80, 25);
    // OK goes through its own handler instead of straight to accept, so that a bad epsilon can
    // keep the dialog open.
    connect(ButtonOk, &QPushButton::clicked, this, &TFormPavingOptions::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    ListBisected->setFocus();
}

void TFormPavingOptions::ButtonOkClick() {
    // Gathered apart from chosen_, so a refused entry leaves the earlier choice whole.
    pavingChoice next;
    if (!readEpsilon(EditEpsilonA, next.epsilonA) || !readEpsilon(EditEpsilonB, next.epsilonB) ||
        !readEpsilon(EditEpsilonC, next.epsilonC)) {
        LabelMessage->setText(fromUtf8(pavingTextsFor(lang_).badEpsilon));
        return;
    }
    int checked = 0;
    for (int r = 0; r < ListBisected->count(); ++r)
        if (ListBisected->item(r)->checkState() == Qt::Checked) {
            next.bisected.push_back(ListBisected->item(r)->text().toStdString());
            ++checked;
        }
    // All rows checked is stored as an empty list, the form that means every variable: 3 of 3
    // checked gives an empty list, 2 of 3 keeps the two names. When reopened with that choice, the
    // dialog shows none checked.
    if (checked == ListBisected->count()) next.bisected.clear();
    // Stored before accept, so that whoever reacts to the dialog closing already finds the new
    // choice.
    chosen_ = next;
    accept();
}
