// The two fixed language tables.
#include "app/LanguageTables.h"

namespace {

// Holds the program's wording in French and English and picks a table by language. Each pair of
// tables fills one struct by position, so a string's place decides where it appears: an insertion,
// removal or swap must be made at the same place in both languages and in the struct. The compiler
// does not notice two exchanged strings. The two functions at the end are the way in, and they
// return references to the tables, not copies.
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
    "Variables de sortie", "Nouveau", "Fichiers récents", "Annuler", "Rétablir",
    "Saisie d'une variable de sortie",
    "Ajouter une variable de sortie", "Supprimer une variable de sortie", "Couper une variable de sortie",
    "Copier une variable de sortie", "Coller une variable de sortie",
    "Le problème a des modifications qui ne sont pas enregistrées. Les enregistrer ?",
    "Sans titre",
    "Le dossier de démarrage n'est pas modifiable ; dossier de travail : ",
    "L'éditeur n'a pas pu être lancé : ",
    "Erreur dans ",
    "les variables", "les variables de sortie", "les contraintes",
    "Arrêter", "Contraction arrêtée après ",
    "Passes : ", "Mouvement : ", "Temps : ",
    "Le fichier n'a pas pu être enregistré : ", "Le fichier n'a pas pu être ouvert : ",
    "Aucune contraction n'a encore été demandée",
    "Erreur de syntaxe à la ligne %1 du fichier (« line : %2 » du message compte les lignes qui la précèdent)",
    "Problème de satisfaction de contraintes|*.csp",
    "Sommaire", "&Rechercher :", "Suivant", "Précédent", "Introuvable",
};

// Some strings carry more than words. "Passes: " keeps its trailing space to stand apart from what
// follows it, and the ampersand in "&Find:" marks F as the shortcut letter, where the French table
// has R. The syntax error text needs both %1, the line in the file, and %2, the number quoted in
// the message; "line : " stays in English in the French table too, since it quotes that message.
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
    "Output variables", "New", "Recent Files", "Undo", "Redo",
    "Add an output variable",
    "Add an output variable", "Delete an output variable", "Cut an output variable",
    "Copy an output variable", "Paste an output variable",
    "The problem has unsaved changes. Save them?",
    "Untitled",
    "The start-up folder cannot be written; working folder: ",
    "The editor could not be started: ",
    "Error in ",
    "variables", "output variables", "constraints",
    "Stop", "Contraction stopped after ",
    "Passes: ", "Movement: ", "Time: ",
    "The file could not be saved: ", "The file could not be opened: ",
    "No contraction has been requested yet",
    "Syntax error on line %1 of the file (the message's \"line : %2\" counts the lines before it)",
    "Constraint satisfaction problem|*.csp",
    "Contents", "&Find:", "Next", "Previous", "Not found",
};

// The repeated "Appuyer sur Entrée pour modifier" is needed: English has separate wordings for a
// variable and a constraint at these two places. Dropping one would move "Annuler" and the string
// after it up by one field.
const dialogTexts kFrenchDialogs = {
    "Saisie d'une nouvelle variable", "Variable", "Domaine", "Appuyer sur Entrée pour saisir",
    "Saisie d'une nouvelle contrainte", "Contrainte", "Appuyer sur Entrée pour saisir",
    "Saisie variables affichées", "Axe Y", "Axe X",
    "Saisie d'une nouvelle variable de sortie", "Modifier une variable", "Modifier une variable de sortie",
    "Modifier une contrainte", "Appuyer sur Entrée pour modifier", "Appuyer sur Entrée pour modifier",
    "Annuler",
    "Les auteurs de Quarvane",
};

// The axis strings run caption, Y, X, the order of the fields in the axis dialog. Swapping the
// last two would change only the labels: the upper field would still be stored as the vertical
// axis.
const dialogTexts kEnglishDialogs = {
    "Add new variable", "Variable", "Domain", "Press Return to add variable",
    "Add new constraint", "Constraint", "Press Return to add constraint",
    "Give view variables", "Y Axis", "X Axis",
    "Add new output variable", "Edit variable", "Edit output variable", "Edit constraint",
    "Press Return to change the variable", "Press Return to change the constraint",
    "Cancel",
    "The Quarvane authors",
};

} // namespace

// Any value other than french gets the English table. helpFilePath tests for english instead, so
// adding a language means changing both choices. The tables last as long as the program, so a
// caller may keep the reference.
const mainTexts& mainTextsFor(language lang) {
    return lang == language::french ? kFrenchMain : kEnglishMain;
}

// Follows the same rule as mainTextsFor. The axis dialog reads this table once, in its
// constructor, so its captions keep the language it was built with.
const dialogTexts& dialogTextsFor(language lang) {
    return lang == language::french ? kFrenchDialogs : kEnglishDialogs;
}
