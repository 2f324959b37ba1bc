// Until the contraction run is built in: a run only writes the working problem file and says
// it is starting; the 1-D images have no handlers yet.
#include "app/MainWindows.h"

void TForm1::Run2Click() {
    if (UseNotepad) {
        if (ProblemFileName.empty())
            return;
        (void)CopyProblemFile(ProblemFileName, WorkFileName);
    } else {
        (void)ButtonSaveClick(WorkFileName);
    }
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    MessageMemo->SetText(QStringLiteral("Please wait during initialisation\t\n"));
}

void TForm1::BuildProjectionImages() {}

void TForm1::ClearProjectionImages() {
    for (platform::TImage* image : ProjectionImages)
        delete image;
    ProjectionImages.clear();
}

void TForm1::ProjectionImageMouseMove(int, int, int) {}

void TForm1::ProjectionImageMouseUp(int, int, int) {}

void TForm1::GiveValue2Click() {}
