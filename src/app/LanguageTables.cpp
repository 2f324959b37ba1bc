// The two fixed language tables.
#include "app/LanguageTables.h"

namespace {

const mainTexts kFrenchMain = {
    "Visualisation", "Variables", "Contraintes", "Résultats",
    "Exécuter la contraction", "Saisie d'une nouvelle variable", "Saisie d'une nouvelle contrainte",
    "Retour à la saisie",
    "Fichier", "Ouvrir", "Re ouvrir", "Enregistrer", "Enregistrer sous", "Quitter",
    "Edition", "Utiliser l'éditeur Notepad", "Sans l'éditeur Notepad", "Taille Texte -", "Taille Texte +",
    "Exécuter", "Lancer la contraction", "Expert", "Simple User",
    "Affichage", "n x 1D", "1 x 2D", "Pas d'affichage",
    "Aide", "Manuel", "Version",
    "Ouvrir un fichier", "Sauver", "Fichier d'aide",
    "Supprimer une variable", "Couper une variable", "Copier une variable", "Coller une variable",
    "Supprimer une contrainte", "Couper une contrainte", "Copier une contrainte", "Coller une contrainte",
    "Taille de la police", "Taille de la police",
};

const mainTexts kEnglishMain = {
    "View", "Variables", "Constraints", "Results",
    "Start Contraction", "Add a new variable", "Add a new constraint",
    "Back to edit windows",
    "File", "Open", "Reload", "Save", "Save As", "Quit",
    "Edit", "Use Notepad Editor", "Don't Use Notepad Editor", "- Font Size", "+ Font Size",
    "Run", "Start Contraction", "Expert", "Simple User",
    "View", "n x 1D", "1 x 2D", "No screen view",
    "Help", "Howto", "About",
    "Open file", "Save", "Help file",
    "Delete a variable", "Cut a variable", "Copy a variable", "Paste a variable",
    "Delete a constraint", "Cut a constraint", "Copy a constraint", "Paste a constraint",
    "Font Size", "Font Size",
};

const dialogTexts kFrenchDialogs = {
    "Saisie d'une nouvelle variable", "Variable", "Domaine", "Appuyer sur Entrée pour saisir",
    "Saisie d'une nouvelle contrainte", "Contrainte", "Appuyer sur Entrée pour saisir",
    "Saisie variables affichées", "Axe Y", "Axe X",
};

const dialogTexts kEnglishDialogs = {
    "Add new variable", "Variable", "Domain", "Press Return to add variable",
    "Add new constraint", "Constraint", "Press Return to add constraint",
    "Give view variables", "Y Axis", "X Axis",
};

} // namespace

const mainTexts& mainTextsFor(language lang) {
    return lang == language::french ? kFrenchMain : kEnglishMain;
}

const dialogTexts& dialogTextsFor(language lang) {
    return lang == language::french ? kFrenchDialogs : kEnglishDialogs;
}
