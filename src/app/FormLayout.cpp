// The resize layout of the main window.
#include "app/FormLayout.h"

formLayout layoutForWidth(int w, int saisieVarLeft, int variablesLeft, int runWidth) {
    formLayout l{};
    l.flagAndFontLeft = w - 42;
    l.constraintButtonsLeft = w - 52;
    l.openLeft = w - 170;
    l.saveLeft = w - 140;
    l.helpLeft = w - 110;
    l.bevelWidth = w - 30;
    l.memoWidth = l.bevelWidth - 25;
    l.saisieVarWidth = (w - 72) / 2;
    l.saisieCtrLeft = saisieVarLeft + l.saisieVarWidth + 5;
    l.saisieCtrWidth = w - l.saisieVarWidth - 80;
    l.variablesWidth = w / 3;
    l.constraintsLeft = variablesLeft + l.variablesWidth + 25;
    l.constraintsWidth = l.bevelWidth - l.variablesWidth - 120;
    l.runLeft = l.bevelWidth / 2 - runWidth / 2;
    return l;
}
