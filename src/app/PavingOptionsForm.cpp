// The Paving options dialog and the paving texts of both languages.
#include "app/PavingOptionsForm.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

#include "app/Glyphs.h"

namespace {

// The texts are matched to the fields by position, so both languages must keep the same order.
const pavingTexts kEnglish{
    "Pave", "Paving options", "Bisected variables (none checked: all of them)",
    "Epsilon A: precision of the paving (empty: 1e-3)", "Epsilon B: tolerance of each contraction (empty: A / 10)",
    "Epsilon C: kept with the problem, not used", "Cancel", "An epsilon is empty or a number above 0.",
    "Paving... (Esc or Stop ends it)", "Paving stopped by Esc: the boxes not decided are shown as unexplored."};
const pavingTexts kFrench{
    "Paver", "Options de pavage", "Variables coupées (aucune cochée : toutes)",
    "Epsilon A : précision du pavage (vide : 1e-3)", "Epsilon B : tolérance de chaque contraction (vide : A / 10)",
    "Epsilon C : gardé avec le problème, inutilisé", "Annuler", "Un epsilon est vide ou un nombre supérieur à 0.",
    "Pavage... (Échap ou Arrêter y met fin)", "Pavage arrêté par Échap : les boîtes non tranchées sont « unexplored »."};

// The texts of the list fields, and of a name that is not an input variable.
struct listTexts {
    const char* visualized;
    const char* projected;
    const char* namesHint;
    // Ends with a blank in both languages, since ButtonOkClick appends the unknown name directly
    // to it.
    const char* notAVariable;
};
const listTexts kEnglishLists{"Visualization variables (in order; the first two are the 2-D axes)",
                              "Projected variables (the paving is also projected onto them)",
                              "names separated by blanks; empty: no list", "Not an input variable: "};
const listTexts kFrenchLists{"Variables visualisées (dans l'ordre ; les deux premières sont les axes 2-D)",
                             "Variables projetées (le pavage est aussi projeté sur elles)",
                             "noms séparés par des blancs ; vide : pas de liste", "Pas une variable d'entrée : "};
// Any language but French gets the English texts, as in pavingTextsFor.
const listTexts& listTextsFor(language lang) { return lang == language::french ? kFrenchLists : kEnglishLists; }

// The tables hold accented letters, which would come out garbled if the bytes were read as
// Latin-1.
QString fromUtf8(const char* text) { return QString::fromUtf8(text); }

QString numberField(const std::optional<double>& v) {
    return v.has_value() ? QString::number(*v, 'g', QLocale::FloatingPointShortest) : QString();
}

QString namesField(const std::vector<std::string>& names) {
    QStringList words;
    for (const std::string& n : names) words << QString::fromStdString(n);
    // A single blank between names is a separator splitNames knows, so the shown text can be split
    // again.
    return words.join(QLatin1Char(' '));
}

// The names come in row order, whatever order they were checked in.
std::vector<std::string> checkedNames(const QListWidget* list) {
    std::vector<std::string> names;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->checkState() == Qt::Checked) names.push_back(list->item(r)->text().toStdString());
    return names;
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

const pavingTexts& pavingTextsFor(language lang) { return lang == language::french ? kFrench : kEnglish; }

// chosen_ starts as the given choice, so it already holds a complete answer if the dialog is
// cancelled. The widgets get this dialog as parent, which deletes them with it.
TFormPavingOptions::TFormPavingOptions(QWidget* parent, language lang, const std::vector<std::string>& variables,
                                       const pavingChoice& choice)
    : platform::TDialogForm(parent, 480, 464), lang_(lang), variables_(variables), given_(choice), chosen_(choice) {
    setObjectName(QStringLiteral("FormPavingOptions"));
    const pavingTexts& t = pavingTextsFor(lang);
    const listTexts& lt = listTextsFor(lang);
    setWindowTitle(fromUtf8(t.options));
    auto* bisected = new QLabel(fromUtf8(t.bisected), this);
    platform::setBounds(bisected, 16, 12, 450, 20);
    ListBisected = new QListWidget(this);
    ListBisected->setObjectName(QStringLiteral("ListBisected"));
    platform::setBounds(ListBisected, 16, 34, 448, 100);
    for (const std::string& name : variables) {
        // Passing the list to the constructor already adds the row.
        auto* row = new QListWidgetItem(QString::fromStdString(name), ListBisected);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        bool checked = false;
        // A name listed twice just checks its row once, and a name that isn't among the variables
        // has no row to check.
        for (const std::string& b : choice.bisected) checked = checked || b == name;
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Read back from the rows and not copied from choice.bisected: with variables x, y and a
    // choice of y, x the rows give x, y, and comparing that with the choice would show a change
    // nobody made.
    checkedAtStart_ = checkedNames(ListBisected);
    // Each label and field pair takes 52 pixels: two lists lead from 142 to 246, three epsilons to
    // 402. The message then ends at 418, just above the buttons at 428.
    int top = 142;
    // The address of each member pointer is kept, so that the loop can create the widget and store
    // it in the member.
    const std::pair<QLineEdit**, std::pair<const char*, const std::vector<std::string>*>> lists[] = {
        {&EditVisualized, {lt.visualized, &choice.visualized}},
        {&EditProjected, {lt.projected, &choice.projected}},
    };
    const char* listNames[] = {"EditVisualized", "EditProjected"};
    int i = 0;
    for (const auto& [field, what] : lists) {
        auto* label = new QLabel(fromUtf8(what.first), this);
        platform::setBounds(label, 16, top, 450, 20);
        *field = new QLineEdit(namesField(*what.second), this);
        (*field)->setObjectName(QString::fromLatin1(listNames[i++]));
        (*field)->setPlaceholderText(fromUtf8(lt.namesHint));
        platform::setBounds(*field, 16, top + 20, 448, 24);
        top += 52;
    }
    // The starting texts are taken from the fields themselves, so ButtonOkClick compares like with
    // like.
    visualizedAtStart_ = EditVisualized->text();
    projectedAtStart_ = EditProjected->text();
    const std::pair<QLineEdit**, std::pair<const char*, const std::optional<double>*>> fields[] = {
        {&EditEpsilonA, {t.epsilonA, &choice.epsilonA}},
        {&EditEpsilonB, {t.epsilonB, &choice.epsilonB}},
        {&EditEpsilonC, {t.epsilonC, &choice.epsilonC}},
    };
    const char* names[] = {"EditEpsilonA", "EditEpsilonB", "EditEpsilonC"};
    i = 0;
    for (const auto& [field, what] : fields) {
        auto* label = new QLabel(fromUtf8(what.first), this);
        platform::setBounds(label, 16, top, 450, 20);
        *field = new QLineEdit(numberField(*what.second), this);
        (*field)->setObjectName(QString::fromLatin1(names[i]));
        // The index moves on here, after the object name has used it; A, B, C get 0, 1, 2, the
        // order ButtonOkClick relies on.
        epsilonAtStart_[i++] = (*field)->text();
        platform::setBounds(*field, 16, top + 20, 160, 24);
        top += 52;
    }
    LabelMessage = new QLabel(this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    platform::setBounds(LabelMessage, 16, top - 4, 450, 20);
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonOk->setIcon(glyphIcon(glyph::ok));
    ButtonOk->setDefault(true);
    platform::setBounds(ButtonOk, 292, 428, 80, 25);
    ButtonCancel = new QPushButton(fromUtf8(t.cancel), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    platform::setBounds(ButtonCancel, 384, 428, 80, 25);
    connect(ButtonOk, &QPushButton::clicked, this, &TFormPavingOptions::ButtonOkClick);
    // Cancel bypasses ButtonOkClick, so chosen_ isn't touched.
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    ListBisected->setFocus();
}

// All changes are collected in a copy. The first bad entry shows its message and returns, leaving
// the dialog open and chosen_ as it was, even when earlier fields were fine.
void TFormPavingOptions::ButtonOkClick() {
    // A field left as it was gives back what the problem said, even where the field cannot
    // show it exactly (a name given twice, a value line that is not a number).
    pavingChoice next = given_;
    QLineEdit* const epsilons[] = {EditEpsilonA, EditEpsilonB, EditEpsilonC};
    std::optional<double>* const values[] = {&next.epsilonA, &next.epsilonB, &next.epsilonC};
    for (int k = 0; k < 3; ++k) {
        // An untouched field is skipped before the check, so a problem that already says 0 doesn't
        // block OK.
        if (epsilons[k]->text() == epsilonAtStart_[k]) continue;
        if (!readEpsilon(epsilons[k], *values[k])) {
            LabelMessage->setText(fromUtf8(pavingTextsFor(lang_).badEpsilon));
            return;
        }
    }
    const std::pair<QLineEdit*, std::pair<const QString*, std::vector<std::string>*>> lists[] = {
        {EditVisualized, {&visualizedAtStart_, &next.visualized}},
        {EditProjected, {&projectedAtStart_, &next.projected}},
    };
    for (const auto& [field, what] : lists) {
        if (field->text() == *what.first) continue;
        // The field follows the rules of the option lines: ";" also separates and text after "//"
        // is ignored. An emptied field gives no names, passes the check below and clears the list.
        const std::vector<std::string> names = splitNames(field->text().toStdString());
        for (const std::string& name : names)
            if (std::find(variables_.begin(), variables_.end(), name) == variables_.end()) {
                LabelMessage->setText(fromUtf8(listTextsFor(lang_).notAVariable) + QString::fromStdString(name));
                field->setFocus();
                return;
            }
        *what.second = names;
    }
    const std::vector<std::string> checked = checkedNames(ListBisected);
    // With the checks as they were, next keeps the given names, including their order and any
    // without a row; after a change only checked rows count.
    if (checked != checkedAtStart_) {
        // Every row checked means every variable, which is written as no list.
        next.bisected = checked.size() == static_cast<std::size_t>(ListBisected->count()) ? std::vector<std::string>{}
                                                                                          : checked;
    }
    // Stored only once every field has passed, and before accept() ends the dialog, so the result
    // is in place when the caller goes on.
    chosen_ = next;
    accept();
}
