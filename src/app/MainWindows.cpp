// The main window: controls at their design places, menus, list commands, file commands,
// language switch, editor mode, help and start-up.
#include "app/MainWindows.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

#include "app/AboutForm.h"
#include "app/AffichageForm.h"
#include "app/FormLayout.h"
#include "app/Glyphs.h"
#include "app/HelpFiles.h"
#include "app/ProblemFile.h"
#include "app/UnitSaisieCtr.h"
#include "app/UnitSaisieVar.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/Shell.h"

TForm1* Form1 = nullptr;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);

QString u8(const char* text) { return QString::fromUtf8(text); }

lineList toLines(const QStringList& items) {
    lineList lines;
    lines.reserve(items.size());
    for (const QString& item : items)
        lines.push_back(item.toStdString());
    return lines;
}

QStringList toItems(const lineList& lines) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        items << QString::fromStdString(line);
    return items;
}

editList toEditList(const platform::TListBox* list) {
    return editList{toLines(list->Items()), list->ItemIndex()};
}

void fromEditList(platform::TListBox* list, const editList& edited) {
    const int top = list->TopIndex();
    list->SetItems(toItems(edited.lines));
    list->SetItemIndex(edited.selected);
    list->SetTopIndex(top < list->Count() ? top : list->Count() - 1);
}

void flip(QWidget* w) { w->setVisible(w->isHidden()); }
void flip(QAction* a) { a->setVisible(!a->isVisible()); }

platform::FileDialogOptions problemDialogOptions() {
    return platform::FileDialogOptions{".csp", "constraint satifaction problem|*.csp", "Examples"};
}

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(u8(kWindowCaption));
    setFont(platform::designFont(11));
    EditorLauncher = [this](const std::string& file) {
        platform::openInEditor(WorkDirectory + "/notepad.exe", file);
    };
    ChooseOpenFile = [this] { return platform::promptOpenFile(this, problemDialogOptions()); };
    ChooseSaveFile = [this] { return platform::promptSaveFile(this, problemDialogOptions()); };

    createControls();
    createMenus();
    move(269, 37);
    resize(kDesignClientWidth, kDesignClientHeight + menuBar()->sizeHint().height());
    FormCreate();
}

TForm1::~TForm1() {
    // The images belong to the client area and go with it; only the list of them is ours.
    ProjectionImages.clear();
    if (Form1 == this)
        Form1 = nullptr;
}

// ---- construction

void TForm1::createControls() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);

    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto speedButton = [&](const char* name, int left, int top, glyph g) {
        auto* b = new QToolButton(client_);
        named(b, name);
        b->setAutoRaise(true);
        b->setIcon(glyphIcon(g));
        b->setFocusPolicy(Qt::NoFocus);
        platform::setBounds(b, left, top, 25, 25);
        return b;
    };
    auto bevel = [&](const char* name, int left, int top, int width, int height) {
        auto* f = new QFrame(client_);
        named(f, name);
        f->setFrameShape(QFrame::Box);
        f->setFrameShadow(QFrame::Sunken);
        platform::setBounds(f, left, top, width, height);
        return f;
    };
    auto label = [&](const char* name, int left, int top, int pixels, bool bold) {
        auto* l = new QLabel(client_);
        named(l, name);
        l->move(left, top);
        platform::setDesignFont(l, pixels, bold);
        return l;
    };
    auto bitmapButton = [&](const char* name, int left, int top, int width, int height) {
        auto* b = new QPushButton(client_);
        named(b, name);
        platform::setBounds(b, left, top, width, height);
        return b;
    };

    // Frames first, so that they lie under the controls they frame.
    Bevel1 = bevel("Bevel1", 16, 136, 657, 249);
    Bevel3 = bevel("Bevel3", 16, 392, 657, 233);

    BitBtnSaisieVar = bitmapButton("BitBtnSaisieVar", 16, 32, 313, 89);
    platform::setDesignFont(BitBtnSaisieVar, 15, true, kNavy);
    BitBtnSaisieCtr = bitmapButton("BitBtnSaisieCtr", 336, 32, 313, 89);
    platform::setDesignFont(BitBtnSaisieCtr, 15, true, kNavy);

    SpeedButtonFontMoins = speedButton("SpeedButtonFontMoins", 664, 40, glyph::fontDown);
    SpeedButtonFontPlus = speedButton("SpeedButtonFontPlus", 664, 72, glyph::fontUp);
    SpeedButtonEnglishVersion = speedButton("SpeedButtonEnglishVersion", 656, 0, glyph::flagEngland);
    SpeedButtonVersionFrancaise = speedButton("SpeedButtonVersionFrancaise", 656, 0, glyph::flagFrance);
    for (QToolButton* flag : {SpeedButtonEnglishVersion, SpeedButtonVersionFrancaise}) {
        platform::setBounds(flag, 656, 0, 32, 22);
        flag->setIconSize(QSize(24, 16));
    }
    SpeedButtonEnglishVersion->setToolTip(u8(kHintEnglishVersion));
    SpeedButtonVersionFrancaise->setToolTip(u8(kHintVersionFrancaise));

    LabelVisualisation = label("LabelVisualisation", 24, 144, 15, true);
    SpeedButtonOpen = speedButton("SpeedButtonOpen", 512, 144, glyph::open);
    SpeedButtonSave = speedButton("SpeedButtonSave", 544, 144, glyph::save);
    SpeedButtonHelp = speedButton("SpeedButtonHelp", 576, 144, glyph::help);
    LabelVariables = label("LabelVariables", 64, 168, 14, false);
    LabelContraintes = label("LabelContraintes", 272, 168, 14, false);

    ListBoxVariables = new platform::TListBox(client_);
    named(ListBoxVariables, "ListBoxVariables");
    platform::setBounds(ListBoxVariables, 61, 192, 180, 185);
    ListBoxConstraints = new platform::TListBox(client_);
    named(ListBoxConstraints, "ListBoxConstraints");
    platform::setBounds(ListBoxConstraints, 264, 192, 369, 185);
    for (platform::TListBox* list : {ListBoxVariables, ListBoxConstraints})
        list->setFont(platform::designFont(11));

    SpeedButtonDelVar = speedButton("SpeedButtonDelVar", 24, 224, glyph::remove);
    SpeedButtonCutVar = speedButton("SpeedButtonCutVar", 24, 256, glyph::cut);
    SpeedButtonCopyVar = speedButton("SpeedButtonCopyVar", 24, 288, glyph::copy);
    SpeedButtonPasteVar = speedButton("SpeedButtonPasteVar", 24, 320, glyph::paste);
    SpeedButtonDelCtr = speedButton("SpeedButtonDelCtr", 640, 224, glyph::remove);
    SpeedButtonCutCtr = speedButton("SpeedButtonCutCtr", 640, 256, glyph::cut);
    SpeedButtonCopyCtr = speedButton("SpeedButtonCopyCtr", 640, 288, glyph::copy);
    SpeedButtonPasteCtr = speedButton("SpeedButtonPasteCtr", 640, 320, glyph::paste);

    BitBtnRun = bitmapButton("BitBtnRun", 200, 400, 257, 49);
    platform::setDesignFont(BitBtnRun, 15, true, kGreen);
    BitBtnRun->setIcon(glyphIcon(glyph::run));
    BitBtnRetourSaisie = bitmapButton("BitBtnRetourSaisie", 208, 400, 241, 49);
    platform::setDesignFont(BitBtnRetourSaisie, 13, false, kGreen);
    BitBtnRetourSaisie->setIcon(glyphIcon(glyph::back));
    BitBtnRetourSaisie->hide();

    LabelResults = label("LabelResults", 24, 432, 15, true);
    MessageMemo = new platform::TMemo(client_);
    named(MessageMemo, "MessageMemo");
    platform::setBounds(MessageMemo, 32, 456, 633, 161);
    MessageMemo->setFont(platform::designFont(11));
    MessageMemo->SetText(u8(kMemoAtStart));

    Image2D = new platform::TImage(client_);
    named(Image2D, "Image2D");
    platform::setBounds(Image2D, 216, 0, 105, 25);
    Image2D->hide();
    Image2D->OnClick = [this] { Image2DClick(); };
    createReplaySlider();
    LabelY = label("LabelY", 648, 176, 11, false);
    LabelX = label("LabelX", 312, 368, 11, false);
    LabelY->hide();
    LabelX->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    GiveValue2 = PopupMenu1->addAction(u8(kGiveValue));
    GiveValue2->setObjectName(QStringLiteral("GiveValue2"));
    connect(GiveValue2, &QAction::triggered, this, &TForm1::GiveValue2Click);

    connect(BitBtnSaisieVar, &QPushButton::clicked, this, &TForm1::BitBtnSaisieVarClick);
    connect(BitBtnSaisieCtr, &QPushButton::clicked, this, &TForm1::BitBtnSaisieCtrClick);
    connect(SpeedButtonFontMoins, &QToolButton::clicked, this, &TForm1::ChangeFont1Click);
    connect(SpeedButtonFontPlus, &QToolButton::clicked, this, &TForm1::FontSize1Click);
    connect(SpeedButtonEnglishVersion, &QToolButton::clicked, this, &TForm1::SpeedButtonEnglishVersionClick);
    connect(SpeedButtonVersionFrancaise, &QToolButton::clicked, this, &TForm1::SpeedButtonVersionFrancaiseClick);
    connect(SpeedButtonOpen, &QToolButton::clicked, this, &TForm1::Open1Click);
    connect(SpeedButtonSave, &QToolButton::clicked, this, &TForm1::SaveAs1Click);
    connect(SpeedButtonHelp, &QToolButton::clicked, this, &TForm1::Howto1Click);
    connect(SpeedButtonDelVar, &QToolButton::clicked, this, &TForm1::SpeedButtonDelVarClick);
    connect(SpeedButtonCutVar, &QToolButton::clicked, this, &TForm1::SpeedButtonCutVarClick);
    connect(SpeedButtonCopyVar, &QToolButton::clicked, this, &TForm1::SpeedButtonCopyVarClick);
    connect(SpeedButtonPasteVar, &QToolButton::clicked, this, &TForm1::SpeedButtonPasteVarClick);
    connect(SpeedButtonDelCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonDelCtrClick);
    connect(SpeedButtonCutCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonCutCtrClick);
    connect(SpeedButtonCopyCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonCopyCtrClick);
    connect(SpeedButtonPasteCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonPasteCtrClick);
    connect(BitBtnRun, &QPushButton::clicked, this, &TForm1::BitBtnRunClick);
    connect(BitBtnRetourSaisie, &QPushButton::clicked, this, &TForm1::BitBtnRetourSaisieClick);
    ListBoxVariables->OnDblClick = [this] { ListBoxVariablesDblClick(); };
    ListBoxConstraints->OnDblClick = [this] { ListBoxConstraintsDblClick(); };
    ListBoxVariables->OnKeyPress = [this](QChar c) { ListBoxVariablesKeyPress(c); };
    ListBoxConstraints->OnKeyPress = [this](QChar c) { ListBoxConstraintsKeyPress(c); };
}

void TForm1::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(platform::designFont(11));
    auto item = [this](QMenu* menu, const char* name, QKeySequence keys, void (TForm1::*slot)()) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto menu = [bar](const char* name) {
        QMenu* m = bar->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    File1 = menu("File1");
    Open1 = item(File1, "Open1", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::Open1Click);
    Reload1 = item(File1, "Reload1", QKeySequence(Qt::CTRL | Qt::Key_F2), &TForm1::Reload1Click);
    Save1 = item(File1, "Save1", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Save1Click);
    SaveAs1 = item(File1, "SaveAs1", QKeySequence(), &TForm1::SaveAs1Click);
    ExportView1 = item(File1, "ExportView1", QKeySequence(), &TForm1::ExportView1Click);
    File1->addSeparator();
    Quit1 = item(File1, "Quit1", QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Quit1Click);

    Edit1 = menu("Edit1");
    UseEditorNotepad1 = item(Edit1, "UseEditorNotepad1", QKeySequence(), &TForm1::UseEditorNotepad1Click);
    Edit1->addSeparator();
    ChangeFont1 = item(Edit1, "ChangeFont1", QKeySequence(), &TForm1::ChangeFont1Click);
    FontSize1 = item(Edit1, "FontSize1", QKeySequence(), &TForm1::FontSize1Click);

    Run1 = menu("Run1");
    Run2 = item(Run1, "Run2", QKeySequence(Qt::Key_F9), &TForm1::Run2Click);
    Run1->addSeparator();
    Run1->addSeparator();
    ExpertMode = item(Run1, "ExpertMode", QKeySequence(), &TForm1::ExpertModeClick);
    SimpleUserMode = item(Run1, "SimpleUserMode", QKeySequence(), &TForm1::SimpleUserModeClick);
    logoption1 = item(Run1, "logoption1", QKeySequence(), &TForm1::logoption1Click);
    logoption1->setText(u8(kLogOptionOff));

    View1 = menu("View1");
    nx1D1 = item(View1, "nx1D1", QKeySequence(), &TForm1::nx1D1Click);
    N1x2D1 = item(View1, "N1x2D1", QKeySequence(), &TForm1::N1x2D1Click);
    DontView1 = item(View1, "DontView1", QKeySequence(), &TForm1::DontView1Click);

    Help1 = menu("Help1");
    Howto1 = item(Help1, "Howto1", QKeySequence(), &TForm1::Howto1Click);
    About1 = item(Help1, "About1", QKeySequence(), &TForm1::About1Click);
}

void TForm1::FormCreate() {
    SpeedButtonEnglishVersionClick();
    WorkDirectory = platform::currentDirectory() + "/W_D";
    platform::ensureDirectory(WorkDirectory);
    installMissingHelpFiles(WorkDirectory);
    WorkFileName = WorkDirectory + "/work_file.csp";
    ButtonOpenClick(WorkFileName);
    SimpleUserModeClick();
    LogOption = false;
}

// ---- state

language TForm1::CurrentLanguage() const {
    return platform::visible(SpeedButtonVersionFrancaise) ? language::english : language::french;
}

bool TForm1::DisplayStateShowing() const { return platform::visible(BitBtnRetourSaisie); }

// ---- problem file

std::string TForm1::ButtonSaveClick(const std::string& path) {
    return writeProblemFile(path, toLines(ListBoxVariables->Items()), toLines(ListBoxConstraints->Items()));
}

void TForm1::ButtonOpenClick(const std::string& path) {
    lineList variables, constraints;
    const std::string failure = readProblemFile(path, variables, constraints);
    ListBoxVariables->SetItems(toItems(variables));
    ListBoxConstraints->SetItems(toItems(constraints));
    if (!failure.empty())
        MessageMemo->AddLine(QString::fromStdString(failure));
}

std::string TForm1::CopyProblemFile(const std::string& source, const std::string& target) {
    return copyProblemFile(source, target);
}

void TForm1::Open1Click() {
    if (const std::optional<std::string> chosen = ChooseOpenFile ? ChooseOpenFile() : std::nullopt)
        ProblemFileName = *chosen;
    Reload1Click();
}

void TForm1::Reload1Click() {
    if (UseNotepad) {
        OpenInEditor(ProblemFileName);
        return;
    }
    ButtonOpenClick(ProblemFileName.empty() ? WorkFileName : ProblemFileName);
}

void TForm1::Save1Click() {
    const std::string failure = ButtonSaveClick(ProblemFileName.empty() ? WorkFileName : ProblemFileName);
    if (!failure.empty())
        MessageMemo->AddLine(QString::fromStdString(failure));
}

void TForm1::SaveAs1Click() {
    const std::optional<std::string> chosen = ChooseSaveFile ? ChooseSaveFile() : std::nullopt;
    if (!chosen)
        return;
    ProblemFileName = *chosen;
    Save1Click();
}

// ---- list editing

void TForm1::runListCommand(platform::TListBox* list, std::string& clipboard, listKey command) {
    editList edited = toEditList(list);
    switch (command) {
    case listKey::remove: deleteSelected(edited); break;
    case listKey::cut: cutSelected(edited, clipboard); break;
    case listKey::copy: copySelected(edited, clipboard); return;
    case listKey::paste: pasteClipboard(edited, clipboard); break;
    case listKey::edit:
    case listKey::none: return;
    }
    fromEditList(list, edited);
}

void TForm1::SpeedButtonDelVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::remove); }
void TForm1::SpeedButtonCutVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::cut); }
void TForm1::SpeedButtonCopyVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::copy); }
void TForm1::SpeedButtonPasteVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::paste); }
void TForm1::SpeedButtonDelCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::remove); }
void TForm1::SpeedButtonCutCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::cut); }
void TForm1::SpeedButtonCopyCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::copy); }
void TForm1::SpeedButtonPasteCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::paste); }

void TForm1::ListBoxVariablesDblClick() {
    if (ListBoxVariables->ItemIndex() >= 0)
        VariableClipboard = ListBoxVariables->Item(ListBoxVariables->ItemIndex()).toStdString();
    ListBoxVariables->Tag = 8;
    openVariableDialog();
    ListBoxVariables->Tag = 0;
}

void TForm1::ListBoxConstraintsDblClick() {
    if (ListBoxConstraints->ItemIndex() >= 0)
        ConstraintClipboard = ListBoxConstraints->Item(ListBoxConstraints->ItemIndex()).toStdString();
    ListBoxConstraints->Tag = 8;
    openConstraintDialog();
    ListBoxConstraints->Tag = 0;
}

void TForm1::ListBoxVariablesKeyPress(QChar key) {
    const listKey command = listKeyFor(key.unicode());
    if (command == listKey::edit)
        ListBoxVariablesDblClick();
    else
        runListCommand(ListBoxVariables, VariableClipboard, command);
}

void TForm1::ListBoxConstraintsKeyPress(QChar key) {
    const listKey command = listKeyFor(key.unicode());
    if (command == listKey::edit)
        ListBoxConstraintsDblClick();
    else
        runListCommand(ListBoxConstraints, ConstraintClipboard, command);
}

void TForm1::openVariableDialog() {
    TFormSaisieVar dialog(*this);
    dialog.ShowModal();
}

void TForm1::openConstraintDialog() {
    TFormSaisieCtr dialog(*this);
    dialog.ShowModal();
}

void TForm1::BitBtnSaisieVarClick() { openVariableDialog(); }
void TForm1::BitBtnSaisieCtrClick() { openConstraintDialog(); }

// ---- fonts

void TForm1::applyFontPoints(int points) {
    for (QWidget* w : {static_cast<QWidget*>(LabelY), static_cast<QWidget*>(LabelX),
                       static_cast<QWidget*>(BitBtnRetourSaisie), static_cast<QWidget*>(ListBoxVariables),
                       static_cast<QWidget*>(ListBoxConstraints), static_cast<QWidget*>(MessageMemo),
                       static_cast<QWidget*>(LabelVisualisation), static_cast<QWidget*>(LabelVariables),
                       static_cast<QWidget*>(LabelContraintes), static_cast<QWidget*>(LabelResults),
                       static_cast<QWidget*>(BitBtnRun), static_cast<QWidget*>(BitBtnSaisieCtr),
                       static_cast<QWidget*>(BitBtnSaisieVar)})
        platform::setFontPoints(w, points);
}

void TForm1::ChangeFont1Click() {
    const int points = platform::fontPoints(LabelVariables);
    if (points < 9)
        return;
    applyFontPoints(points - 2);
}

void TForm1::FontSize1Click() {
    const int points = platform::fontPoints(LabelVariables);
    if (points > 13)
        return;
    applyFontPoints(points + 2);
}

// ---- modes and view

void TForm1::ExpertModeClick() {
    SimpleUserMode->setVisible(true);
    logoption1->setVisible(true);
    UseEditorNotepad1->setVisible(true);
    View1->menuAction()->setVisible(true);
    ExpertMode->setVisible(false);
}

void TForm1::SimpleUserModeClick() {
    ExpertMode->setVisible(true);
    logoption1->setVisible(false);
    UseEditorNotepad1->setVisible(false);
    View1->menuAction()->setVisible(false);
    SimpleUserMode->setVisible(false);
}

void TForm1::nx1D1Click() {
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    ViewMode = 2;
}

void TForm1::N1x2D1Click() {
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    ViewMode = 1;
    TFormAffichage dialog(*this);
    dialog.ShowModal();
}

void TForm1::DontView1Click() {
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    ViewMode = 0;
}

void TForm1::BitBtnRetourSaisieClick() {
    BitBtnRetourSaisie->hide();
    if (platform::visible(Image2D)) {
        LabelY->hide();
        LabelX->hide();
        Image2D->hide();
        SliderPasses->hide();
    }
    if (ViewMode == 2) {
        ToggleEditControls();
        BitBtnRun->show();
        ClearProjectionImages();
    }
    if (!platform::visible(BitBtnRun)) {
        ToggleEditControls();
        BitBtnRun->show();
    }
}

void TForm1::Image2DClick() { BitBtnRetourSaisieClick(); }

void TForm1::BitBtnRunClick() { Run2Click(); }

void TForm1::Quit1Click() {
    close();
    QCoreApplication::quit();
}

void TForm1::About1Click() {
    TFormVersion dialog(this);
    dialog.ShowModal();
}

void TForm1::ToggleEditControls() {
    for (QWidget* w : {static_cast<QWidget*>(LabelVisualisation), static_cast<QWidget*>(LabelVariables),
                       static_cast<QWidget*>(LabelContraintes), static_cast<QWidget*>(LabelResults),
                       static_cast<QWidget*>(ListBoxVariables), static_cast<QWidget*>(ListBoxConstraints),
                       static_cast<QWidget*>(SpeedButtonOpen), static_cast<QWidget*>(SpeedButtonHelp),
                       static_cast<QWidget*>(SpeedButtonSave), static_cast<QWidget*>(SpeedButtonDelVar),
                       static_cast<QWidget*>(SpeedButtonCutVar), static_cast<QWidget*>(SpeedButtonCopyVar),
                       static_cast<QWidget*>(SpeedButtonPasteVar), static_cast<QWidget*>(SpeedButtonDelCtr),
                       static_cast<QWidget*>(SpeedButtonCutCtr), static_cast<QWidget*>(SpeedButtonCopyCtr),
                       static_cast<QWidget*>(SpeedButtonPasteCtr), static_cast<QWidget*>(SpeedButtonFontPlus),
                       static_cast<QWidget*>(SpeedButtonFontMoins), static_cast<QWidget*>(BitBtnSaisieVar),
                       static_cast<QWidget*>(BitBtnSaisieCtr), static_cast<QWidget*>(Bevel1)})
        flip(w);
    flip(ChangeFont1);
    flip(FontSize1);
}

// ---- layout

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TForm1::FormResize() {
    const int w = client_->width();
    const formLayout l = layoutForWidth(w, BitBtnSaisieVar->x(), ListBoxVariables->x(), BitBtnRun->width());
    for (QWidget* b : {static_cast<QWidget*>(SpeedButtonEnglishVersion), static_cast<QWidget*>(SpeedButtonVersionFrancaise),
                       static_cast<QWidget*>(SpeedButtonFontMoins), static_cast<QWidget*>(SpeedButtonFontPlus)})
        b->move(l.flagAndFontLeft, b->y());
    for (QWidget* b : {static_cast<QWidget*>(SpeedButtonDelCtr), static_cast<QWidget*>(SpeedButtonCutCtr),
                       static_cast<QWidget*>(SpeedButtonCopyCtr), static_cast<QWidget*>(SpeedButtonPasteCtr)})
        b->move(l.constraintButtonsLeft, b->y());
    SpeedButtonOpen->move(l.openLeft, SpeedButtonOpen->y());
    SpeedButtonSave->move(l.saveLeft, SpeedButtonSave->y());
    SpeedButtonHelp->move(l.helpLeft, SpeedButtonHelp->y());
    Bevel1->resize(l.bevelWidth, Bevel1->height());
    Bevel3->resize(l.bevelWidth, Bevel3->height());
    MessageMemo->resize(l.memoWidth, MessageMemo->height());
    BitBtnSaisieVar->resize(l.saisieVarWidth, BitBtnSaisieVar->height());
    BitBtnSaisieCtr->setGeometry(l.saisieCtrLeft, BitBtnSaisieCtr->y(), l.saisieCtrWidth, BitBtnSaisieCtr->height());
    ListBoxVariables->resize(l.variablesWidth, ListBoxVariables->height());
    ListBoxConstraints->setGeometry(l.constraintsLeft, ListBoxConstraints->y(), l.constraintsWidth, ListBoxConstraints->height());
    LabelContraintes->move(l.constraintsLeft, LabelContraintes->y());
    BitBtnRun->move(l.runLeft, BitBtnRun->y());
}

// ---- language

void TForm1::setLanguageTexts(language lang) {
    const mainTexts& t = mainTextsFor(lang);
    platform::setCaption(LabelVisualisation, u8(t.labelVisualisation));
    platform::setCaption(LabelVariables, u8(t.labelVariables));
    platform::setCaption(LabelContraintes, u8(t.labelContraintes));
    platform::setCaption(LabelResults, u8(t.labelResults));
    BitBtnRun->setText(u8(t.bitBtnRun));
    BitBtnSaisieVar->setText(u8(t.bitBtnSaisieVar));
    BitBtnSaisieCtr->setText(u8(t.bitBtnSaisieCtr));
    BitBtnRetourSaisie->setText(u8(t.bitBtnRetourSaisie));
    File1->setTitle(u8(t.menuFile));
    Open1->setText(u8(t.open));
    Reload1->setText(u8(t.reload));
    Save1->setText(u8(t.save));
    SaveAs1->setText(u8(t.saveAs));
    ExportView1->setText(u8(exportViewCaption(lang)));
    Quit1->setText(u8(t.quit));
    Edit1->setTitle(u8(t.menuEdit));
    UseEditorNotepad1->setText(u8(UseNotepad ? t.editorOn : t.editorOff));
    ChangeFont1->setText(u8(t.fontDown));
    FontSize1->setText(u8(t.fontUp));
    Run1->setTitle(u8(t.menuRun));
    Run2->setText(u8(t.startContraction));
    ExpertMode->setText(u8(t.expert));
    SimpleUserMode->setText(u8(t.simpleUser));
    View1->setTitle(u8(t.menuView));
    nx1D1->setText(u8(t.view1D));
    N1x2D1->setText(u8(t.view2D));
    DontView1->setText(u8(t.noView));
    Help1->setTitle(u8(t.menuHelp));
    Howto1->setText(u8(t.howto));
    About1->setText(u8(t.about));
    SpeedButtonOpen->setToolTip(u8(t.hintOpen));
    SpeedButtonSave->setToolTip(u8(t.hintSave));
    SpeedButtonHelp->setToolTip(u8(t.hintHelp));
    SpeedButtonDelVar->setToolTip(u8(t.hintDelVar));
    SpeedButtonCutVar->setToolTip(u8(t.hintCutVar));
    SpeedButtonCopyVar->setToolTip(u8(t.hintCopyVar));
    SpeedButtonPasteVar->setToolTip(u8(t.hintPasteVar));
    SpeedButtonDelCtr->setToolTip(u8(t.hintDelCtr));
    SpeedButtonCutCtr->setToolTip(u8(t.hintCutCtr));
    SpeedButtonCopyCtr->setToolTip(u8(t.hintCopyCtr));
    SpeedButtonPasteCtr->setToolTip(u8(t.hintPasteCtr));
    SpeedButtonFontPlus->setToolTip(u8(t.hintFontPlus));
    SpeedButtonFontMoins->setToolTip(u8(t.hintFontMoins));
}

void TForm1::SpeedButtonVersionFrancaiseClick() {
    SpeedButtonEnglishVersion->show();
    SpeedButtonVersionFrancaise->hide();
    setLanguageTexts(language::french);
}

void TForm1::SpeedButtonEnglishVersionClick() {
    SpeedButtonVersionFrancaise->show();
    SpeedButtonEnglishVersion->hide();
    setLanguageTexts(language::english);
}

// ---- editor, help, log

void TForm1::UseEditorNotepad1Click() {
    const mainTexts& t = mainTextsFor(CurrentLanguage());
    // The caption names what the next click does.
    UseEditorNotepad1->setText(u8(UseNotepad ? t.editorOff : t.editorOn));
    UseNotepad = !UseNotepad;
    flip(Reload1);
    flip(Save1);
    flip(SaveAs1);
    flip(Bevel3);
    ToggleEditControls();
}

void TForm1::Howto1Click() {
    OpenInEditor(WorkDirectory + (CurrentLanguage() == language::english ? "/Help.txt" : "/Aide.txt"));
}

void TForm1::logoption1Click() {
    LogOption = !LogOption;
    logoption1->setText(u8(LogOption ? kLogOptionOn : kLogOptionOff));
}

void TForm1::OpenInEditor(const std::string& file) {
    if (EditorLauncher)
        EditorLauncher(file);
}
