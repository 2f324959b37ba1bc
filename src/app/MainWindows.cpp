// The main window: controls at their design places, menus, list commands, file commands,
// language switch, editor mode, help and start-up.
#include "app/MainWindows.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QSet>
#include <QUrl>

#include "app/AboutForm.h"
#include "app/AffichageForm.h"
#include "app/FormLayout.h"
#include "app/Glyphs.h"
#include "app/HelpFiles.h"
#include "platform/HelpBrowser.h"
#include "app/PavingRun.h"
#include "app/ResultsTable.h"
#include "platform/Translations.h"
#include "app/UnitSaisieCtr.h"
#include "app/UnitSaisieVar.h"
#include "compile/filewrite.h"
#include "engine/strategies.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/Shell.h"

using namespace quarvane;

// Builds and drives the main window, in which a problem is held as three list boxes of text lines
// (variables, outputs, constraints) plus paving lines that have no control. The constructor
// creates the controls, then the menus, the results table and the status bar, and ends with
// FormCreate, which needs them all. Edits go through recordEdit, which keeps whole snapshots for
// undo, while saved_ holds the content of the last read or save and decides what counts as
// modified. Commands that replace the problem first call MaySetProblemAside, then clearRunResults,
// then load the new lists.
TForm1* Form1 = nullptr;


namespace {

const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);

// The text tables are UTF-8 with accented letters, so captions must come through here and not
// through a Latin-1 conversion.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Turns list box items into UTF-8 lines. Snapshots, comparisons and saved files use this form, and
// toItems is its inverse.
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

// Takes a copy of the list box's state. The list commands work on that copy, and the control keeps
// its old content until fromEditList writes the result back.
editList toEditList(const platform::TListBox* list) {
    return editList{toLines(list->Items()), list->ItemIndex()};
}

// Replaces the whole content of the list box, then puts the selection and the scroll position
// back.
void fromEditList(platform::TListBox* list, const editList& edited) {
    // Read before SetItems, since replacing the items may lose the scroll position. If the old top
    // line no longer exists, the last line is used: with top 5 and a list that shrank to 5 lines,
    // the new top is 4.
    const int top = list->TopIndex();
    list->SetItems(toItems(edited.lines));
    list->SetItemIndex(edited.selected);
    list->SetTopIndex(top < list->Count() ? top : list->Count() - 1);
}

// Tests isHidden and not isVisible: a child of a window that is not on screen yet reports
// isVisible as false even when it was never hidden, and the flip would then go the wrong way.
void flip(QWidget* w) { w->setVisible(w->isHidden()); }
void flip(QAction* a) { a->setVisible(!a->isVisible()); }

// Gives the part of the dialog options that is common to opening and saving problems.
// ProblemDialogOptions then sets the title and the folder, and for the save of a named problem
// also the proposed file name.
platform::FileDialogOptions problemDialogOptions(language lang) {
    return platform::FileDialogOptions{".csp", mainTextsFor(lang).problemFilter, "Examples", "", ""};
}

// Texts of the file commands that the language tables do not hold.
struct fileCommandTexts {
    const char* examples;      // File > Examples
    const char* openTitle;     // the Open dialog's title
    const char* examplesTitle; // the Open dialog of File > Examples
    const char* saveAsTitle;   // the Save As dialog's title
    const char* noExamples;    // no examples folder was found
    const char* readOnly;      // before the path of a file that cannot be replaced
    const char* restored;      // start-up brought the working file's problem back (%1 its path)
    const char* reopened;      // start-up reopened the last file, whose problem it is (%1 its name)
    const char* lastSession;   // the window caption's name for the restored problem
};

// Both tables are static, so the returned reference and its pointers stay valid for the whole
// program. The entries are positional: a new field needs its text at the same place in both
// tables. The %1 marks are filled in by restoredText and must stay in every translation of those
// two entries.
const fileCommandTexts& fileCommandTextsFor(language lang) {
    static const fileCommandTexts english{
        "Examples...", "Open a problem", "Open an example problem", "Save the problem as",
        "No folder of example problems was found beside the program",
        "This file cannot be written, save the problem under another name: ",
        "Restored the last session's problem from %1 (it has no file yet: Save asks for a name)",
        "Reopened %1, the problem of the last session", "Last session's problem"};
    static const fileCommandTexts french{
        "Exemples...", "Ouvrir un problème", "Ouvrir un problème d'exemple", "Enregistrer le problème sous",
        "Aucun dossier de problèmes d'exemple n'a été trouvé à côté du programme",
        "Ce fichier ne peut pas être écrit, enregistrer le problème sous un autre nom\u00a0: ",
        "Problème de la dernière session restauré depuis %1 (il n'a pas encore de fichier\u00a0: "
        "Enregistrer demande un nom)",
        "%1 rouvert, le problème de la dernière session", "Problème de la dernière session"};
    return lang == language::french ? french : english;
}

// The folder of a file, when that folder exists (and can be written, for a save).
std::string usableFolder(const std::string& file, bool save) {
    // An empty result means "no usable folder", and ProblemDialogOptions then tries its next
    // candidate. A problem without a file takes this exit.
    if (file.empty())
        return {};
    const QString folder = QFileInfo(QString::fromStdString(file)).absolutePath();
    // A folder that has been deleted is refused for both uses. One that exists but cannot be
    // written is refused for a save and still accepted for opening.
    if (!QFileInfo(folder).isDir() || (save && !platform::isWritableDirectory(folder.toStdString())))
        return {};
    return folder.toStdString();
}

// Must stay below 10, because fillRecentMenu uses the entry's number as a one-digit mnemonic.
constexpr int kMaxRecentFiles = 8;
const char* const kRecentFilesName = "recent_files.txt";

// Gives every item of a menu (or every menu of the bar) a mnemonic: the first letter of its
// caption that no item before it has taken.
void addMnemonics(const QList<QAction*>& actions) {
    // Holds lower-case letters, so that "S" and "s" count as the same key. Actions are served in
    // menu order, and hidden ones take a letter too, so showing or hiding an item needs no new
    // assignment.
    QSet<QChar> taken;
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        // Removes the mark of an earlier pass, which makes the function repeatable on captions it
        // has already treated.
        QString text = a->text().remove(QLatin1Char('&'));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i].toLower();
            // Takes the first free letter. With "Open" followed by "Options", the first gets O,
            // and the second, finding o taken, becomes "O&ptions". A caption whose letters are all
            // taken ends up without a mnemonic.
            if (text[i].isLetter() && !taken.contains(c)) {
                taken.insert(c);
                text.insert(i, QLatin1Char('&'));
                break;
            }
        }
        a->setText(text);
    }
}

// The path of a dropped file, when it is one local problem file.
QString droppedProblemFile(const QMimeData* data) {
    // Several files dropped together are refused as a whole, since the window holds one problem at
    // a time.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().first();
    // The extension is compared without case, so "BOX.CSP" is accepted as well. An empty result
    // means that the drop is not for this window.
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".csp"), Qt::CaseInsensitive))
        return QString();
    return url.toLocalFile();
}

} // namespace

// The order matters: FormCreate sets every caption, reads the working file and writes to the memo
// and the status label, so it comes after everything it touches has been created.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(u8(kWindowCaption));
    setFont(platform::designFont(11));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quarvane.png")));
    setAcceptDrops(true);
    // The launcher and the choosers below are function members, so a caller can put others in
    // their place. Through the captured this they read WorkDirectory, the language and the file
    // name when they are called; WorkDirectory is not set until FormCreate.
    EditorLauncher = [this](const std::string& file) {
        return platform::openInEditor(WorkDirectory + "/notepad.exe", file);
    };
    ChooseOpenFile = [this] { return platform::promptOpenFile(this, ProblemDialogOptions(false)); };
    ChooseSaveFile = [this] { return platform::promptSaveFile(this, ProblemDialogOptions(true)); };
    ChooseExampleFile = [this] {
        // Starts from the options of the ordinary Open dialog and changes just the folder and the
        // title, so the filter is the same in both.
        platform::FileDialogOptions options = ProblemDialogOptions(false);
        options.initialDir = ExamplesFolder;
        options.title = fileCommandTextsFor(CurrentLanguage()).examplesTitle;
        return platform::promptOpenFile(this, options);
    };
    AskSaveChanges = [this] {
        return platform::askSaveChanges(this, u8(kWindowCaption), u8(mainTextsFor(CurrentLanguage()).saveQuestion));
    };

    createControls();
    createMenus();
    // The results table shares the memo's place once a run has results.
    Results = new ResultsTable(client_);
    Results->DialogOptions = [this] {
        platform::FileDialogOptions options = ProblemDialogOptions(true);
        // The proposed name follows the problem: "box.csp" gives "box.csv", and a problem without
        // a file gives "results.csv". completeBaseName drops the last extension alone, so
        // "a.b.csp" gives "a.b.csv".
        const QString base = ProblemFileName.empty() ? QStringLiteral("results")
                                                     : QFileInfo(QString::fromStdString(ProblemFileName)).completeBaseName();
        options.proposedName = (base + QStringLiteral(".csv")).toStdString();
        return options;
    };
    move(269, 37);
    // The status bar shows a run's progress, with a button that stops it.
    StatusProgress = new QLabel(this);
    StatusProgress->setObjectName(QStringLiteral("StatusProgress"));
    // The stretch of 1 gives the label the free width of the status bar, while the permanent
    // widget added below stays at the right end.
    statusBar()->addWidget(StatusProgress, 1);
    ButtonStop = new QPushButton(this);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    ButtonStop->setIcon(glyphIcon(glyph::stop));
    ButtonStop->hide();
    statusBar()->addPermanentWidget(ButtonStop);
    connect(ButtonStop, &QPushButton::clicked, this, &TForm1::StopRun1Click);
    // The design size is the smallest: the lists, the memo and the views take what is more.
    const int frame = menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    setMinimumSize(kDesignClientWidth, kDesignClientHeight + frame);
    resize(kDesignClientWidth, kDesignClientHeight + frame);
    FormCreate();
}


// ---- construction

void TForm1::createControls() {
    // The parent of the controls placed below. Their coordinates are positions inside this widget,
    // so they do not depend on the height of the menu bar, and Qt deletes them together with it.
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
        // Without this a click on Delete, Cut or Paste would take the keyboard focus away from the
        // list being edited.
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
    // Both flags have the same place because one of them is shown at a time. Which one is visible
    // is also the record of the current language, as CurrentLanguage reads it.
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
    LabelOutputs = label("LabelOutputs", 64, 292, 14, false);

    ListBoxVariables = new platform::TListBox(client_);
    named(ListBoxVariables, "ListBoxVariables");
    platform::setBounds(ListBoxVariables, 61, 192, 180, 98);
    ListBoxOutputs = new platform::TListBox(client_);
    named(ListBoxOutputs, "ListBoxOutputs");
    platform::setBounds(ListBoxOutputs, 61, 314, 180, 63);
    ListBoxConstraints = new platform::TListBox(client_);
    named(ListBoxConstraints, "ListBoxConstraints");
    platform::setBounds(ListBoxConstraints, 264, 192, 369, 185);
    for (platform::TListBox* list : {ListBoxVariables, ListBoxOutputs, ListBoxConstraints}) {
        list->setFont(platform::designFont(11));
        // The four signals keep the caption's modified mark right whatever changes a list, a
        // dialog that is still open included. The paving lines have no model, so code that changes
        // them must call updateCaption itself.
        QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &TForm1::updateCaption);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &TForm1::updateCaption);
        connect(model, &QAbstractItemModel::dataChanged, this, &TForm1::updateCaption);
        connect(model, &QAbstractItemModel::modelReset, this, &TForm1::updateCaption);
    }

    SpeedButtonDelVar = speedButton("SpeedButtonDelVar", 24, 224, glyph::remove);
    SpeedButtonCutVar = speedButton("SpeedButtonCutVar", 24, 256, glyph::cut);
    SpeedButtonCopyVar = speedButton("SpeedButtonCopyVar", 24, 288, glyph::copy);
    SpeedButtonPasteVar = speedButton("SpeedButtonPasteVar", 24, 320, glyph::paste);
    // The output list's buttons sit in a row on its title line.
    SpeedButtonAddOut = speedButton("SpeedButtonAddOut", 136, 290, glyph::add);
    SpeedButtonDelOut = speedButton("SpeedButtonDelOut", 157, 290, glyph::remove);
    SpeedButtonCutOut = speedButton("SpeedButtonCutOut", 178, 290, glyph::cut);
    SpeedButtonCopyOut = speedButton("SpeedButtonCopyOut", 199, 290, glyph::copy);
    SpeedButtonPasteOut = speedButton("SpeedButtonPasteOut", 220, 290, glyph::paste);
    // A size of 21 instead of 25 makes the row fit: the left edges from 136 to 220 are 21 apart,
    // and the last button ends at 241, the right edge of the list (61 + 180).
    for (QToolButton* b : {SpeedButtonAddOut, SpeedButtonDelOut, SpeedButtonCutOut, SpeedButtonCopyOut,
                           SpeedButtonPasteOut})
        b->resize(21, 21);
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
    // Hidden means that the problem is being edited. DisplayStateShowing reads this visibility as
    // its state, so showing or hiding the button changes how the view commands behave.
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
    // A click on the picture does the same as the return button.
    Image2D->OnClick = [this] { Image2DClick(); };
    createViewControls();
    LabelY = label("LabelY", 648, 176, 11, false);
    LabelX = label("LabelX", 312, 368, 11, false);
    LabelY->hide();
    LabelX->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    GiveValue2 = PopupMenu1->addAction(u8(kGiveValue));
    GiveValue2->setObjectName(QStringLiteral("GiveValue2"));
    connect(GiveValue2, &QAction::triggered, this, &TForm1::GiveValue2Click);
    ExplainBar2 = PopupMenu1->addAction(QStringLiteral("Explain"));
    ExplainBar2->setObjectName(QStringLiteral("ExplainBar2"));
    connect(ExplainBar2, &QAction::triggered, this, &TForm1::ExplainBar2Click);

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
    connect(SpeedButtonAddOut, &QToolButton::clicked, this, &TForm1::SpeedButtonAddOutClick);
    connect(SpeedButtonDelOut, &QToolButton::clicked, this, &TForm1::SpeedButtonDelOutClick);
    connect(SpeedButtonCutOut, &QToolButton::clicked, this, &TForm1::SpeedButtonCutOutClick);
    connect(SpeedButtonCopyOut, &QToolButton::clicked, this, &TForm1::SpeedButtonCopyOutClick);
    connect(SpeedButtonPasteOut, &QToolButton::clicked, this, &TForm1::SpeedButtonPasteOutClick);
    connect(SpeedButtonDelCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonDelCtrClick);
    connect(SpeedButtonCutCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonCutCtrClick);
    connect(SpeedButtonCopyCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonCopyCtrClick);
    connect(SpeedButtonPasteCtr, &QToolButton::clicked, this, &TForm1::SpeedButtonPasteCtrClick);
    connect(BitBtnRun, &QPushButton::clicked, this, &TForm1::BitBtnRunClick);
    connect(BitBtnRetourSaisie, &QPushButton::clicked, this, &TForm1::BitBtnRetourSaisieClick);
    ListBoxVariables->OnDblClick = [this] { ListBoxVariablesDblClick(); };
    ListBoxConstraints->OnDblClick = [this] { ListBoxConstraintsDblClick(); };
    ListBoxOutputs->OnDblClick = [this] { ListBoxOutputsDblClick(); };
    ListBoxVariables->OnKeyPress = [this](QChar c) { ListBoxVariablesKeyPress(c); };
    ListBoxConstraints->OnKeyPress = [this](QChar c) { ListBoxConstraintsKeyPress(c); };
    ListBoxOutputs->OnKeyPress = [this](QChar c) { ListBoxOutputsKeyPress(c); };
    // The returned value says whether the key was used as a list command. Each list is bound to
    // its own clipboard, here and in the button handlers below, and the pairs must agree.
    ListBoxVariables->OnKeyDown = [this](const QKeyEvent& e) { return listShortcut(ListBoxVariables, VariableClipboard, e); };
    ListBoxOutputs->OnKeyDown = [this](const QKeyEvent& e) { return listShortcut(ListBoxOutputs, OutputClipboard, e); };
    ListBoxConstraints->OnKeyDown = [this](const QKeyEvent& e) {
        return listShortcut(ListBoxConstraints, ConstraintClipboard, e);
    };
}

void TForm1::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(platform::designFont(11));
    // Creates an action without a caption. setLanguageTexts gives most items their text, so a new
    // item also needs a line there. The object name stays the same in both languages.
    auto item = [this](QMenu* menu, const char* name, QKeySequence keys, void (TForm1::*slot)()) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        // An empty key sequence stands for an item without a shortcut.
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
    New1 = item(File1, "New1", QKeySequence(Qt::CTRL | Qt::Key_N), &TForm1::New1Click);
    Open1 = item(File1, "Open1", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::Open1Click);
    Examples1 = item(File1, "Examples1", QKeySequence(), &TForm1::Examples1Click);
    RecentFiles1 = File1->addMenu(QString());
    RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
    Reload1 = item(File1, "Reload1", QKeySequence(Qt::CTRL | Qt::Key_F2), &TForm1::Reload1Click);
    Save1 = item(File1, "Save1", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Save1Click);
    SaveAs1 = item(File1, "SaveAs1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TForm1::SaveAs1Click);
    ExportView1 = item(File1, "ExportView1", QKeySequence(), &TForm1::ExportView1Click);
    File1->addSeparator();
    Quit1 = item(File1, "Quit1", QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Quit1Click);

    Edit1 = menu("Edit1");
    Undo1 = item(Edit1, "Undo1", QKeySequence(Qt::CTRL | Qt::Key_Z), &TForm1::Undo1Click);
    Redo1 = item(Edit1, "Redo1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &TForm1::Redo1Click);
    // Nothing can be undone yet. From here on recordEdit, stepHistory and the functions that load
    // a problem keep these two items in step with the history.
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);
    Edit1->addSeparator();
    AddOutput1 = item(Edit1, "AddOutput1", QKeySequence(), &TForm1::SpeedButtonAddOutClick);
    Edit1->addSeparator();
    UseEditorNotepad1 = item(Edit1, "UseEditorNotepad1", QKeySequence(), &TForm1::UseEditorNotepad1Click);
    Edit1->addSeparator();
    ChangeFont1 = item(Edit1, "ChangeFont1", QKeySequence(), &TForm1::ChangeFont1Click);
    FontSize1 = item(Edit1, "FontSize1", QKeySequence(), &TForm1::FontSize1Click);

    Run1 = menu("Run1");
    Run2 = item(Run1, "Run2", QKeySequence(Qt::Key_F9), &TForm1::Run2Click);
    StopRun1 = item(Run1, "StopRun1", QKeySequence(Qt::Key_Escape), &TForm1::StopRun1Click);
    // While the action is disabled its shortcut is inactive as well, so Escape is not taken by the
    // menu when nothing runs.
    StopRun1->setEnabled(false);
    Paving = new PavingCommands(*this, Run1);
    // The schedules: checking one unchecks the others; unchecking the one checked goes back to
    // the first (the sweep), as unchecking the single worklist entry once did.
    Schedules = new QActionGroup(this);
    Schedules->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const scheduleRow& row : schedules()) {
        // The worklist entry has a fixed object name, and the other names are made from the row,
        // "Schedule_" followed by its name.
        const std::string name = row.kind == scheduleKind::worklist ? std::string("WorklistPropagation1")
                                                                     : std::string("Schedule_") + row.name;
        QAction* a = item(Run1, name.c_str(), QKeySequence(), &TForm1::ScheduleItemClick);
        a->setCheckable(true);
        // setChecked does not emit triggered, so marking the initial schedule does not run
        // ScheduleItemClick and does not count as the user's choice.
        a->setChecked(row.kind == RunSchedule);
        Schedules->addAction(a);
        // The position in this vector equals the row's position in schedules(). ScheduleItemClick
        // and setLanguageTexts go from one to the other by index, so an entry may not be skipped
        // or reordered here.
        ScheduleItems.push_back(a);
        if (row.kind == scheduleKind::worklist) WorklistPropagation1 = a;
    }
    Explain1 = item(Run1, "Explain1", QKeySequence(), &TForm1::Explain1Click);
    Run1->addSeparator();
    Run1->addSeparator();
    ExpertMode = item(Run1, "ExpertMode", QKeySequence(), &TForm1::ExpertModeClick);
    SimpleUserMode = item(Run1, "SimpleUserMode", QKeySequence(), &TForm1::SimpleUserModeClick);
    // The default policy of a group is exclusive: checking one mode unchecks the other, and a
    // click on the checked one leaves it checked.
    UserModes = new QActionGroup(this);
    for (QAction* a : {ExpertMode, SimpleUserMode}) {
        a->setCheckable(true);
        UserModes->addAction(a);
    }
    logoption1 = item(Run1, "logoption1", QKeySequence(), &TForm1::logoption1Click);
    // This caption is the same in both languages, so it is set here and in logoption1Click and not
    // by setLanguageTexts.
    logoption1->setText(u8(kLogOptionOff));

    View1 = menu("View1");
    nx1D1 = item(View1, "nx1D1", QKeySequence(), &TForm1::nx1D1Click);
    N1x2D1 = item(View1, "N1x2D1", QKeySequence(), &TForm1::N1x2D1Click);
    DontView1 = item(View1, "DontView1", QKeySequence(), &TForm1::DontView1Click);
    ViewModes = new QActionGroup(this);
    for (QAction* a : {nx1D1, N1x2D1, DontView1}) {
        a->setCheckable(true);
        ViewModes->addAction(a);
    }
    // Marks the item without calling DontView1Click, which is not needed while no view has been
    // opened.
    DontView1->setChecked(true);
    CreateViewItems();

    Help1 = menu("Help1");
    Howto1 = item(Help1, "Howto1", QKeySequence(Qt::Key_F1), &TForm1::Howto1Click);
    About1 = item(Help1, "About1", QKeySequence(), &TForm1::About1Click);
}

void TForm1::FormCreate() {
    // Comes first: until one flag has been hidden both are visible, and the messages written below
    // need to know the language. It also gives all the captions their first text.
    SpeedButtonEnglishVersionClick();
    // Must be settled before the help files, the working file and the recent list are used, as
    // their paths are built from it.
    WorkDirectory = platform::currentDirectory() + "/W_D";
    platform::ensureDirectory(WorkDirectory);
    if (!platform::isWritableDirectory(WorkDirectory)) {
        // Started from a folder the user cannot write (an installed program started from /, a
        // read-only medium): the working files go to the user's own data folder instead.
        const std::string fallback = platform::userDataDirectory() + "/W_D";
        // The fallback is taken only if it exists or can be created, and can be written. Otherwise
        // WorkDirectory keeps the start folder's path, and reading from it may still work.
        if (platform::ensureDirectoryPath(fallback) && platform::isWritableDirectory(fallback)) {
            WorkDirectory = fallback;
            // The memo names the folder, so that the user can find the working files.
            MessageMemo->AddLine(u8(mainTextsFor(CurrentLanguage()).workDirectoryMoved) + QString::fromStdString(fallback));
        }
    }
    installMissingHelpFiles(WorkDirectory);
#ifdef QUARVANE_SOURCE_EXAMPLES
    ExamplesFolder = platform::findExamplesFolder(QUARVANE_SOURCE_EXAMPLES);
#else
    ExamplesFolder = platform::findExamplesFolder(std::string());
#endif
    WorkFileName = WorkDirectory + "/work_file.csp";
    // Loads the problem left in the working file. It becomes the saved state too, so the window
    // does not start as modified.
    ButtonOpenClick(WorkFileName);
    // Relies on the lists just loaded, and on WorkDirectory for the recent list it compares them
    // with.
    restoreLastSession();
    // The program starts with the expert items hidden, through the same function as the menu item,
    // which also checks that item.
    SimpleUserModeClick();
    LogOption = false;
    // Can run only now that WorkDirectory is final. The later updates come from rememberRecent.
    fillRecentMenu();
    // The start's status line, unless it says which problem start-up restored.
    if (restoredNotice_.isEmpty()) ShowStatus([](language lang) { return u8(mainTextsFor(lang).noRunYet); });
}

// ---- state

language TForm1::CurrentLanguage() const {
    // The visible flag is the language one can switch to, so a French flag means that English is
    // shown. No other variable holds the language, hence a switch must change the flags before
    // anything asks for it.
    return platform::visible(SpeedButtonVersionFrancaise) ? language::english : language::french;
}

bool TForm1::DisplayStateShowing() const { return platform::visible(BitBtnRetourSaisie); }

// Compares contents and keeps no flag: undoing back to the saved lines, or retyping them, makes
// the problem unmodified again. The paving lines take part in the comparison.
bool TForm1::IsModified() const { return !(currentLists() == saved_); }

// Takes a full copy of what an undo step and the modified test cover. ProblemLayout is not part of
// it, so the layout is neither undone nor counted as a change.
TForm1::listsState TForm1::currentLists() const {
    return listsState{toLines(ListBoxVariables->Items()), toLines(ListBoxOutputs->Items()),
                      toLines(ListBoxConstraints->Items()), pavingLines_};
}

// Puts a snapshot into the window and touches neither the history nor saved_; callers take care of
// those. The lists signal their change one by one, the paving lines do not, so updateCaption has
// to be called afterwards.
void TForm1::setLists(const listsState& lists) {
    ListBoxVariables->SetItems(toItems(lists.variables));
    ListBoxOutputs->SetItems(toItems(lists.outputs));
    ListBoxConstraints->SetItems(toItems(lists.constraints));
    pavingLines_ = lists.paving;
}

void TForm1::SetPavingLines(const lineList& lines) {
    // Going through recordEdit makes the change undoable and updates the caption, which no list
    // signal would do here.
    recordEdit([&] { pavingLines_ = lines; });
}

problemDocument TForm1::Document() const {
    problemDocument document;
    const listsState lists = currentLists();
    document.variables = lists.variables;
    document.outputs = lists.outputs;
    document.constraints = lists.constraints;
    document.paving = lists.paving;
    // The layout of the file last read goes along into the written document. New1Click sets it
    // back to that of an empty document.
    document.layout = ProblemLayout;
    return document;
}

// Chooses the name in this order: the problem's file, the restored session, "untitled" once
// something has been entered. A fresh, empty problem matches none of them and shows the program's
// name alone.
void TForm1::updateCaption() {
    const QString app = u8(kWindowCaption);
    const bool modified = IsModified();
    QString name;
    if (!ProblemFileName.empty())
        name = QFileInfo(QString::fromStdString(ProblemFileName)).fileName();
    else if (!restoredFrom_.empty())
        name = u8(fileCommandTextsFor(CurrentLanguage()).lastSession);
    else if (modified)
        name = u8(mainTextsFor(CurrentLanguage()).untitled);
    if (name.isEmpty()) {
        setWindowTitle(app);
        return;
    }
    // A changed problem from box.csp reads "box.csp* - " followed by the program's name; the star
    // goes away when IsModified turns false.
    setWindowTitle(name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - ") + app);
}

// ---- undo

void TForm1::recordEdit(const std::function<void()>& change) {
    // The snapshot is taken before the change runs. The change may be a whole modal dialog, and
    // everything entered in it then makes up a single undo step.
    const listsState before = currentLists();
    change();
    // A command without effect, such as deleting without a selection or cancelling a dialog, adds
    // no step and leaves the redo states usable.
    if (currentLists() == before)
        return;
    undo_.push_back(before);
    // The redo states lead on from the state just left, so they no longer apply after a new edit.
    redo_.clear();
    Undo1->setEnabled(true);
    Redo1->setEnabled(false);
    updateCaption();
}

void TForm1::Undo1Click() { stepHistory(undo_, redo_); }

void TForm1::Redo1Click() { stepHistory(redo_, undo_); }

// Goes back to the newest state of `from`, which the lists now leave for `to`.
void TForm1::stepHistory(std::vector<listsState>& from, std::vector<listsState>& to) {
    // Example: with undo states A, B and the lists at C, one undo moves C to the redo side, shows
    // B and leaves A to undo. Redo is the same step with the two stacks exchanged.
    if (from.empty())
        return;
    // The present lists must be stored before setLists overwrites them, or the opposite command
    // could not come back to them.
    to.push_back(currentLists());
    setLists(from.back());
    from.pop_back();
    Undo1->setEnabled(!undo_.empty());
    Redo1->setEnabled(!redo_.empty());
    updateCaption();
}

// ---- problem file

void TForm1::readProblem(const std::string& path) {
    std::string failure;
    // The text is parsed even when reading reported a failure. The lists then show what came of
    // it, and the failure is added to the memo at the end.
    const problemDocument document = readProblemDocument(readFileText(path, failure));
    ProblemLayout = document.layout;
    // The content read is the reference for IsModified, so a problem just loaded has no star.
    saved_ = listsState{document.variables, document.outputs, document.constraints, document.paving};
    setLists(saved_);
    // The old steps hold the lines of the previous problem; undoing into them would put those
    // lines under the new file's name.
    undo_.clear();
    redo_.clear();
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);
    // Still needed after the lists' own signals: setLists assigns the paving lines last and
    // silently, so a caption computed during the loading may have compared the old ones.
    updateCaption();
    if (!failure.empty())
        MessageMemo->AddLine(QString::fromStdString(failure));
}

// Runs once the working file has been loaded, and finds out under which name its problem should
// appear.
void TForm1::restoreLastSession() {
    const listsState restored = currentLists();
    // An empty problem is no session to restore. The notice stays empty, and FormCreate shows its
    // ordinary start line.
    if (restored == listsState{})
        return;
    // The problem of the last run is most often the last file's: then it comes back under that
    // name, so that Save writes where the user expects. Otherwise it has no file of its own (the
    // working file is the program's, rewritten by every run) and the window says where it came from.
    const std::vector<std::string> recent = RecentFiles();
    if (!recent.empty() && platform::fileExists(recent.front())) {
        std::string failure;
        const problemDocument last = readProblemDocument(readFileText(recent.front(), failure));
        // All four parts must agree. If the file was changed since, or the last run used unsaved
        // lines, the problem stays without a file name, so Save asks for one and does not
        // overwrite that file.
        if (failure.empty() && listsState{last.variables, last.outputs, last.constraints, last.paving} == restored) {
            ProblemFileName = recent.front();
            // Reads the file again through the normal path, so that the layout and the saved state
            // come from it and not from the working file.
            readProblem(ProblemFileName);
            restoredAsFile_ = true;
        }
    }
    restoredFrom_ = restoredAsFile_ ? ProblemFileName : WorkFileName;
    // The exact text is kept, because setLanguageTexts compares it with the status line to see
    // whether the notice is still shown and may be translated.
    restoredNotice_ = restoredText(CurrentLanguage());
    StatusProgress->setText(restoredNotice_);
    updateCaption();
}

QString TForm1::restoredText(language lang) const {
    const fileCommandTexts& t = fileCommandTextsFor(lang);
    // For a reopened file its name is enough; the working file is given with its whole path, as it
    // is not a file the user chose.
    if (restoredAsFile_)
        return u8(t.reopened).arg(QFileInfo(QString::fromStdString(restoredFrom_)).fileName());
    return u8(t.restored).arg(QString::fromStdString(restoredFrom_));
}

// Removes every trace of the previous problem's run. Callers must use it before readProblem, whose
// failure line would otherwise be cleared from the memo.
void TForm1::clearRunResults() {
    restoredFrom_.clear();
    restoredAsFile_ = false;
    restoredNotice_.clear();
    // A contraction is ended before the memo is cleared, so that nothing it reports on ending is
    // left for the new problem.
    if (run_)
        abandonRun();
    // A paving that still works is stopped and let end (within a moment), so that its summary
    // comes before the clearing, not after it.
    if (Paving != nullptr && Paving->Running()) {
        // Asks the paving to stop; the loop below then handles events until it reports its end.
        // Events are processed during that wait, so other handlers can run before the clearing
        // goes on.
        Paving->Stop();
        while (Paving->Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Back to the entry controls first, while ViewMode still says which view has to be taken down.
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    MessageMemo->Clear();
    Results->Clear();
    // With the results gone, this gives the memo back the width that the table had taken.
    LayoutResults();
    StatusProgress->setText(QString());
    statusBar()->clearMessage();
    LastExplanation.reset();
}

bool TForm1::saveTo(const std::string& path) {
    // An empty string means success, any other is the message to show.
    const std::string failure = ButtonSaveClick(path);
    if (!failure.empty()) {
        MessageMemo->AddLine(QString::fromStdString(failure));
        platform::showMessage(this, u8(kWindowCaption), QString::fromStdString(failure));
        return false;
    }
    // Set after a successful write alone: when saving fails the star remains, and
    // MaySetProblemAside goes on protecting the changes.
    saved_ = currentLists();
    rememberRecent(path);
    updateCaption();
    return true;
}

std::string TForm1::ButtonSaveClick(const std::string& path) {
    return replaceFileText(path, problemDocumentText(Document()));
}

void TForm1::ButtonOpenClick(const std::string& path) { readProblem(path); }

std::string TForm1::CopyProblemFile(const std::string& source, const std::string& target) {
    return copyProblemFile(source, target);
}

// Returns true when the caller may replace or close the problem: nothing was changed, the changes
// were saved, or the user gave them up.
bool TForm1::MaySetProblemAside() {
    if (!IsModified())
        return true;
    // Without a question function the answer counts as cancel, so changes are not dropped unasked.
    switch (AskSaveChanges ? AskSaveChanges() : platform::saveChoice::cancel) {
    case platform::saveChoice::save:
        Save1Click();
        // Saving can itself end without a file, by a cancelled Save As dialog or a failed write.
        // The lists are therefore compared again instead of taking the save for granted.
        return !IsModified();
    case platform::saveChoice::discard:
        return true;
    case platform::saveChoice::cancel:
        break;
    }
    return false;
}

void TForm1::New1Click() {
    if (!MaySetProblemAside())
        return;
    clearRunResults();
    ProblemFileName.clear();
    // The layout belongs to the file that was open, so a new problem starts from that of an empty
    // document.
    ProblemLayout = problemDocument().layout;
    // With an empty reference state the new problem counts as unmodified until a line is entered.
    saved_ = listsState{};
    setLists(saved_);
    undo_.clear();
    redo_.clear();
    Undo1->setEnabled(false);
    Redo1->setEnabled(false);
    updateCaption();
}

void TForm1::Open1Click() {
    // In editor mode the lists are not touched, so nothing can be lost.
    if (!UseNotepad && !MaySetProblemAside())
        return;
    // No chooser and a cancelled dialog are treated alike: nothing has been changed up to this
    // point.
    const std::optional<std::string> chosen = ChooseOpenFile ? ChooseOpenFile() : std::nullopt;
    if (!chosen)
        return;
    ProblemFileName = *chosen;
    if (UseNotepad) {
        OpenInEditor(ProblemFileName);
        return;
    }
    // Done after the choice, so that cancelling the dialog leaves the results of the last run on
    // screen.
    clearRunResults();
    readProblem(ProblemFileName);
    rememberRecent(ProblemFileName);
}

void TForm1::OpenProblemFile(const std::string& path) {
    // The recent menu can name a file that has since been moved or deleted. Testing first avoids
    // asking about unsaved changes for a file that cannot be opened.
    if (!platform::fileExists(path)) {
        MessageMemo->AddLine(u8(mainTextsFor(CurrentLanguage()).cannotOpen) + QString::fromStdString(path));
        return;
    }
    if (!UseNotepad && !MaySetProblemAside())
        return;
    takeProblemFile(path);
}

void TForm1::Reload1Click() {
    if (UseNotepad) {
        OpenInEditor(ProblemFileName);
        return;
    }
    if (!MaySetProblemAside())
        return;
    clearRunResults();
    // A problem without a file goes back to what the working file holds.
    readProblem(ProblemFileName.empty() ? WorkFileName : ProblemFileName);
}

void TForm1::Save1Click() {
    // The working file is the program's own: a problem without file gets one chosen first.
    if (ProblemFileName.empty()) {
        SaveAs1Click();
        return;
    }
    // A file that cannot be replaced (an installed example, a read-only file or folder) is kept,
    // and the problem goes under another name.
    if (!platform::canReplaceFile(ProblemFileName)) {
        // The reason stays in the status bar while the Save As dialog asks for another name.
        StatusProgress->setText(u8(fileCommandTextsFor(CurrentLanguage()).readOnly)
                                + QString::fromStdString(ProblemFileName));
        SaveAs1Click();
        return;
    }
    saveTo(ProblemFileName);
}

void TForm1::Examples1Click() {
    // Tested before the question about unsaved changes, since there would be nothing to choose
    // from.
    if (ExamplesFolder.empty()) {
        StatusProgress->setText(u8(fileCommandTextsFor(CurrentLanguage()).noExamples));
        return;
    }
    if (!UseNotepad && !MaySetProblemAside())
        return;
    const std::optional<std::string> chosen = ChooseExampleFile ? ChooseExampleFile() : std::nullopt;
    if (!chosen)
        return;
    takeProblemFile(*chosen);
}

void TForm1::takeProblemFile(const std::string& path) {
    // The absolute path keeps its meaning when the current folder changes, and it is the form in
    // which the recent list compares entries.
    ProblemFileName = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    rememberRecent(ProblemFileName);
    if (UseNotepad) {
        OpenInEditor(ProblemFileName);
        return;
    }
    // This part is skipped in editor mode, where the lists and the results stay as they are.
    clearRunResults();
    readProblem(ProblemFileName);
}

platform::FileDialogOptions TForm1::ProblemDialogOptions(bool save) const {
    platform::FileDialogOptions options = problemDialogOptions(CurrentLanguage());
    const fileCommandTexts& t = fileCommandTextsFor(CurrentLanguage());
    options.title = save ? t.saveAsTitle : t.openTitle;
    const std::vector<std::string> recent = RecentFiles();
    // The candidates in order: the problem's own folder, that of the newest recent file, the
    // examples (for opening only), the current folder if it can be written, and the home folder.
    std::string folder = usableFolder(ProblemFileName, save);
    if (folder.empty() && !recent.empty())
        folder = usableFolder(recent.front(), save);
    if (folder.empty() && !save) {
        // A first start: the examples ("Examples" in the start folder, else the installed ones).
        const QString local = QDir::current().filePath(QStringLiteral("Examples"));
        folder = QFileInfo(local).isDir() ? local.toStdString() : ExamplesFolder;
    }
    if (folder.empty())
        folder = platform::isWritableDirectory(platform::currentDirectory()) ? platform::currentDirectory()
                                                                              : QDir::homePath().toStdString();
    options.initialDir = folder;
    // A save proposes the present file name, which makes saving beside the original a matter of
    // changing the name or the folder.
    if (save && !ProblemFileName.empty())
        options.proposedName = QFileInfo(QString::fromStdString(ProblemFileName)).fileName().toStdString();
    return options;
}

platform::FileDialogOptions TForm1::ExportDialogOptions() const {
    // Exporting writes a file, so it starts from the save options and thereby looks for a writable
    // folder.
    platform::FileDialogOptions options = ProblemDialogOptions(true);
    options.defaultExt = ".png";
    options.filter = CurrentLanguage() == language::french ? "Image PNG|*.png|Image SVG|*.svg"
                                                           : "PNG image|*.png|SVG image|*.svg";
    // The menu's caption, without the dots that say a dialog follows.
    QString title = u8(exportViewCaption(CurrentLanguage()));
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    options.title = title.toStdString();
    const QString base = ProblemFileName.empty() ? QStringLiteral("view")
                                                 : QFileInfo(QString::fromStdString(ProblemFileName)).completeBaseName();
    // "box.csp" is proposed as "box.png", and a problem without a file as "view.png".
    options.proposedName = (base + QStringLiteral(".png")).toStdString();
    return options;
}

void TForm1::SaveAs1Click() {
    const std::optional<std::string> chosen = ChooseSaveFile ? ChooseSaveFile() : std::nullopt;
    // Cancelling changes neither the name nor the saved state, so MaySetProblemAside finds the
    // problem still modified and stops the command that asked.
    if (!chosen)
        return;
    ProblemFileName = *chosen;
    saveTo(ProblemFileName);
}

// ---- recent files

std::vector<std::string> TForm1::RecentFiles() const {
    // The list is read from its file at every call and is not kept in memory. The newest file
    // comes first; empty lines are skipped, and lines beyond the limit are ignored.
    std::vector<std::string> files;
    for (const std::string& line : splitLines(readFileText(WorkDirectory + "/" + kRecentFilesName)))
        if (!line.empty() && files.size() < static_cast<size_t>(kMaxRecentFiles))
            files.push_back(line);
    return files;
}

void TForm1::rememberRecent(const std::string& path) {
    // Made absolute before comparing, or the same file could be entered twice, once with a
    // relative path and once with a full one.
    const std::string absolute = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
    std::vector<std::string> files{absolute};
    // The path moves to the front without a duplicate: remembering C in the list A, B, C gives C,
    // A, B. When the list is full, a new path pushes out the oldest.
    for (const std::string& f : RecentFiles())
        if (f != absolute && files.size() < static_cast<size_t>(kMaxRecentFiles))
            files.push_back(f);
    std::string text;
    for (const std::string& f : files)
        text += f + "\n";
    (void)replaceFileText(WorkDirectory + "/" + kRecentFilesName, text);   // a list that cannot be kept is no loss
    fillRecentMenu();
}

void TForm1::fillRecentMenu() {
    // Rebuilt from nothing each time, since the order and the numbers change with every file
    // remembered.
    RecentFiles1->clear();
    int n = 0;
    for (const std::string& file : RecentFiles()) {
        ++n;
        // The digit after & is the key of the entry. refreshMnemonics leaves this submenu's
        // entries out, because addMnemonics would replace the digits by letters.
        QAction* a = RecentFiles1->addAction(QStringLiteral("&%1 %2").arg(n).arg(QString::fromStdString(file)));
        // The path is captured by value: the list it comes from is a temporary that is gone when
        // the menu entry is chosen.
        connect(a, &QAction::triggered, this, [this, file] { OpenProblemFile(file); });
    }
    RecentFiles1->setEnabled(n > 0);
}

// ---- closing and dropping

void TForm1::closeEvent(QCloseEvent* e) {
    // A run is ended before the question about saving, so it is stopped even if the user then
    // decides to keep the window open.
    if (run_)
        abandonRun();
    if (MaySetProblemAside())
        e->accept();
    else
        e->ignore();
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
    // Uses the same test as dropEvent, so the pointer shows a drop as possible just where the drop
    // would be taken.
    if (!droppedProblemFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
    const QString file = droppedProblemFile(e->mimeData());
    if (file.isEmpty())
        return;
    e->acceptProposedAction();
    OpenProblemFile(file.toStdString());
}

// ---- list editing

void TForm1::runListCommand(platform::TListBox* list, std::string& clipboard, listKey command) {
    // Common path of the buttons, keys and shortcuts. The command changes a copy of the list, and
    // the result is written back as one undoable edit.
    editList edited = toEditList(list);
    switch (command) {
    case listKey::remove: deleteSelected(edited); break;
    case listKey::cut: cutSelected(edited, clipboard); break;
    // Copying changes the clipboard and not the list, so it returns before anything is written
    // back or recorded.
    case listKey::copy: copySelected(edited, clipboard); return;
    case listKey::paste: pasteClipboard(edited, clipboard); break;
    // Enter is handled by the key handlers, which open a dialog; a character without a command has
    // nothing to do here.
    case listKey::edit:
    case listKey::none: return;
    }
    // If the command found no selection, or an empty clipboard to paste, the lists are unchanged
    // and recordEdit adds no step.
    recordEdit([&] { fromEditList(list, edited); });
}

// Returns true when the key was a list command and false for other keys, which leaves them to the
// list.
bool TForm1::listShortcut(platform::TListBox* list, std::string& clipboard, const QKeyEvent& key) {
    listKey command = listKey::none;
    // The second test takes the plain Delete key. With a modifier it may mean something else:
    // Shift+Delete is a Cut key on some platforms and is matched below.
    if (key.matches(QKeySequence::Delete) || (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier))
        command = listKey::remove;
    else if (key.matches(QKeySequence::Copy))
        command = listKey::copy;
    else if (key.matches(QKeySequence::Cut))
        command = listKey::cut;
    else if (key.matches(QKeySequence::Paste))
        command = listKey::paste;
    if (command == listKey::none)
        return false;
    runListCommand(list, clipboard, command);
    return true;
}

// Adding an output opens the same dialog as adding a variable, with the output list as its target.
void TForm1::SpeedButtonAddOutClick() { openVariableDialog(problemList::outputs); }
void TForm1::SpeedButtonDelOutClick() { runListCommand(ListBoxOutputs, OutputClipboard, listKey::remove); }
void TForm1::SpeedButtonCutOutClick() { runListCommand(ListBoxOutputs, OutputClipboard, listKey::cut); }
void TForm1::SpeedButtonCopyOutClick() { runListCommand(ListBoxOutputs, OutputClipboard, listKey::copy); }
void TForm1::SpeedButtonPasteOutClick() { runListCommand(ListBoxOutputs, OutputClipboard, listKey::paste); }

// Each list has a clipboard of its own, so a cut constraint cannot be pasted among the variables,
// and cutting in one list does not lose the line kept for another.
void TForm1::SpeedButtonDelVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::remove); }
void TForm1::SpeedButtonCutVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::cut); }
void TForm1::SpeedButtonCopyVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::copy); }
void TForm1::SpeedButtonPasteVarClick() { runListCommand(ListBoxVariables, VariableClipboard, listKey::paste); }
void TForm1::SpeedButtonDelCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::remove); }
void TForm1::SpeedButtonCutCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::cut); }
void TForm1::SpeedButtonCopyCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::copy); }
void TForm1::SpeedButtonPasteCtrClick() { runListCommand(ListBoxConstraints, ConstraintClipboard, listKey::paste); }

// Editing a line also copies it to the clipboard. Without a selection the clipboard keeps its old
// line, and the dialog opens all the same.
void TForm1::ListBoxVariablesDblClick() {
    if (ListBoxVariables->ItemIndex() >= 0)
        VariableClipboard = ListBoxVariables->Item(ListBoxVariables->ItemIndex()).toStdString();
    // The tag marks an edit, as opposed to the entry of new lines. The dialog is modal, so the tag
    // is set exactly as long as it is open; it must go back to 0, or the next entry would look
    // like an edit.
    ListBoxVariables->Tag = EDITING_TAG;
    openVariableDialog(problemList::variables);
    ListBoxVariables->Tag = 0;
}

void TForm1::ListBoxOutputsDblClick() {
    if (ListBoxOutputs->ItemIndex() >= 0)
        OutputClipboard = ListBoxOutputs->Item(ListBoxOutputs->ItemIndex()).toStdString();
    ListBoxOutputs->Tag = EDITING_TAG;
    openVariableDialog(problemList::outputs);
    ListBoxOutputs->Tag = 0;
}

void TForm1::ListBoxOutputsKeyPress(QChar key) {
    // Enter starts the same editing as a double click; the other characters go to runListCommand,
    // which ignores those without a command.
    const listKey command = listKeyFor(key.unicode());
    if (command == listKey::edit)
        ListBoxOutputsDblClick();
    else
        runListCommand(ListBoxOutputs, OutputClipboard, command);
}

// Same steps as for the variables, with the constraint's own clipboard and dialog.
void TForm1::ListBoxConstraintsDblClick() {
    if (ListBoxConstraints->ItemIndex() >= 0)
        ConstraintClipboard = ListBoxConstraints->Item(ListBoxConstraints->ItemIndex()).toStdString();
    ListBoxConstraints->Tag = EDITING_TAG;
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

void TForm1::openVariableDialog(problemList target) {
    TFormSaisieVar dialog(*this, target);
    // recordEdit surrounds the whole dialog, so several lines entered in one go are taken back by
    // a single undo.
    recordEdit([&] { dialog.ShowModal(); });
}

void TForm1::openConstraintDialog() {
    TFormSaisieCtr dialog(*this);
    recordEdit([&] { dialog.ShowModal(); });
}

void TForm1::BitBtnSaisieVarClick() { openVariableDialog(problemList::variables); }
void TForm1::BitBtnSaisieCtrClick() { openConstraintDialog(); }

// ---- fonts

void TForm1::applyFontPoints(int points) {
    // All these controls get the same point size. Their different design sizes (15, 14, 13 and 11
    // pixels) are therefore evened out by the first change of font.
    for (QWidget* w : {static_cast<QWidget*>(LabelY), static_cast<QWidget*>(LabelX),
                       static_cast<QWidget*>(BitBtnRetourSaisie), static_cast<QWidget*>(ListBoxVariables),
                       static_cast<QWidget*>(ListBoxConstraints), static_cast<QWidget*>(MessageMemo),
                       static_cast<QWidget*>(ListBoxOutputs), static_cast<QWidget*>(LabelOutputs),
                       static_cast<QWidget*>(LabelVisualisation), static_cast<QWidget*>(LabelVariables),
                       static_cast<QWidget*>(LabelContraintes), static_cast<QWidget*>(LabelResults),
                       static_cast<QWidget*>(BitBtnRun), static_cast<QWidget*>(BitBtnSaisieCtr),
                       static_cast<QWidget*>(BitBtnSaisieVar)})
        platform::setFontPoints(w, points);
}

void TForm1::ChangeFont1Click() {
    // LabelVariables stands for all of them, since applyFontPoints sets it along with the others.
    // Steps are 2 points: 9 still goes down to 7, while 8 or less stays, so the result is not
    // below 7.
    const int points = platform::fontPoints(LabelVariables);
    if (points < 9)
        return;
    applyFontPoints(points - 2);
}

void TForm1::FontSize1Click() {
    const int points = platform::fontPoints(LabelVariables);
    // The upper end: 13 still goes up to 15, while 14 or more stays as it is.
    if (points > 13)
        return;
    applyFontPoints(points + 2);
}

// ---- modes and view

// Both mode items stay in the menu, the current one checked.
void TForm1::ExpertModeClick() {
    logoption1->setVisible(true);
    UseEditorNotepad1->setVisible(true);
    // The entry in the menu bar belongs to the menu's action, so that action is what has to be
    // shown or hidden, not the popup itself.
    View1->menuAction()->setVisible(true);
    ExpertMode->setChecked(true);
}

void TForm1::SimpleUserModeClick() {
    // Hiding the items does not reset what was chosen with them: the view mode, the log option and
    // the editor mode stay in force.
    logoption1->setVisible(false);
    UseEditorNotepad1->setVisible(false);
    View1->menuAction()->setVisible(false);
    // A click would check the item by itself, but FormCreate calls this function directly.
    SimpleUserMode->setChecked(true);
}

void TForm1::nx1D1Click() {
    // The display must be left before ViewMode changes, because BitBtnRetourSaisieClick uses the
    // old mode to decide what to take down. The other two view commands keep the same order.
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    ViewMode = VIEW_1D;
    nx1D1->setChecked(true);
}

void TForm1::N1x2D1Click() {
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    ViewMode = VIEW_2D;
    N1x2D1->setChecked(true);
    // The mode and its check mark are set before the dialog opens, so they hold however the dialog
    // is closed.
    TFormAffichage dialog(*this);
    dialog.ShowModal();
}

void TForm1::DontView1Click() {
    if (DisplayStateShowing())
        BitBtnRetourSaisieClick();
    ViewMode = VIEW_NONE;
    DontView1->setChecked(true);
}

// Leads from a display back to the entry controls. It is the common way out for the button, a
// click on the picture, a change of view and the loading of another problem.
void TForm1::BitBtnRetourSaisieClick() {
    // A run that still works is stopped first; what it reached is reported.
    if (run_)
        abandonRun();
    ++drawingId_;
    // From here on DisplayStateShowing is false.
    BitBtnRetourSaisie->hide();
    if (platform::visible(Image2D)) {
        LabelY->hide();
        LabelX->hide();
        Image2D->hide();
        SliderPasses->hide();
    }
    // The 1-D view hides the entry controls, so they are flipped back and its strips are removed.
    if (ViewMode == VIEW_1D) {
        ToggleEditControls();
        BitBtnRun->show();
        ClearProjectionImages();
    }
    // Covers the other displays that hid the entry controls. After the 1-D branch the run button
    // is visible again, which keeps the controls from being flipped a second time and hidden.
    if (!platform::visible(BitBtnRun)) {
        ToggleEditControls();
        BitBtnRun->show();
    }
}

void TForm1::Image2DClick() { BitBtnRetourSaisieClick(); }

void TForm1::BitBtnRunClick() { Run2Click(); }

void TForm1::Quit1Click() {
    // close() goes through closeEvent and returns false when the user cancels the question about
    // saving; the program then goes on.
    if (close())
        QCoreApplication::quit();
}

void TForm1::About1Click() {
    TFormVersion dialog(this);
    dialog.ShowModal();
}

void TForm1::ToggleEditControls() {
    // Inverts each control's visibility and does not set it, so calls must come in pairs: a second
    // call without the matching first would hide the controls. A new entry control has to be added
    // here, or it stays visible over a display.
    for (QWidget* w : {static_cast<QWidget*>(LabelVisualisation), static_cast<QWidget*>(LabelVariables),
                       static_cast<QWidget*>(LabelContraintes), static_cast<QWidget*>(LabelResults),
                       static_cast<QWidget*>(ListBoxVariables), static_cast<QWidget*>(ListBoxConstraints),
                       static_cast<QWidget*>(ListBoxOutputs), static_cast<QWidget*>(LabelOutputs),
                       static_cast<QWidget*>(SpeedButtonAddOut), static_cast<QWidget*>(SpeedButtonDelOut),
                       static_cast<QWidget*>(SpeedButtonCutOut), static_cast<QWidget*>(SpeedButtonCopyOut),
                       static_cast<QWidget*>(SpeedButtonPasteOut),
                       static_cast<QWidget*>(SpeedButtonOpen), static_cast<QWidget*>(SpeedButtonHelp),
                       static_cast<QWidget*>(SpeedButtonSave), static_cast<QWidget*>(SpeedButtonDelVar),
                       static_cast<QWidget*>(SpeedButtonCutVar), static_cast<QWidget*>(SpeedButtonCopyVar),
                       static_cast<QWidget*>(SpeedButtonPasteVar), static_cast<QWidget*>(SpeedButtonDelCtr),
                       static_cast<QWidget*>(SpeedButtonCutCtr), static_cast<QWidget*>(SpeedButtonCopyCtr),
                       static_cast<QWidget*>(SpeedButtonPasteCtr), static_cast<QWidget*>(SpeedButtonFontPlus),
                       static_cast<QWidget*>(SpeedButtonFontMoins), static_cast<QWidget*>(BitBtnSaisieVar),
                       static_cast<QWidget*>(BitBtnSaisieCtr), static_cast<QWidget*>(Bevel1)})
        flip(w);
    // Menu items that act on the controls above disappear together with them.
    flip(ChangeFont1);
    flip(FontSize1);
    flip(AddOutput1);
}

// ---- layout

void TForm1::LayoutResults() {
    // Allows a call before the results table has been created.
    if (Results == nullptr)
        return;
    // The memo's width as the resize gives it (the results frame's less 25), shared with the
    // table while there are results.
    const int memoWidth = Bevel3->width() - 25;
    if (!Results->HasResults()) {
        MessageMemo->resize(memoWidth, MessageMemo->height());
        return;
    }
    // The memo and the table together take the place that the memo has alone; the vertical
    // position and the height stay those of the memo.
    const resultsSplit split = splitResults(MessageMemo->x(), memoWidth);
    MessageMemo->resize(split.memoWidth, MessageMemo->height());
    Results->setGeometry(split.tableLeft, MessageMemo->y(), split.tableWidth, MessageMemo->height());
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TForm1::FormResize() {
    const int w = client_->width();
    // Works from the new client width and from values that this function does not change: two left
    // edges and the width of the run button. Repeated resizing therefore adds up no error.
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
    ListBoxConstraints->setGeometry(l.constraintsLeft, ListBoxConstraints->y(), l.constraintsWidth, ListBoxConstraints->height());
    LabelContraintes->move(l.constraintsLeft, LabelContraintes->y());
    BitBtnRun->move(l.runLeft, BitBtnRun->y());

    // Heights: the lists and the memo take what the window has beyond its design height.
    const heightLayout h = layoutForHeight(client_->height());
    // Heights and tops are computed from the design values in createControls (249 here, 192, 392,
    // 400, 432 and 456 below), not from the present position, or each resize would shift the
    // controls further. A change there must be repeated here.
    Bevel1->resize(Bevel1->width(), 249 + h.listsGrow);
    ListBoxVariables->setGeometry(ListBoxVariables->x(), 192, l.variablesWidth, h.variablesHeight);
    LabelOutputs->move(LabelOutputs->x(), h.outputsLabelTop);
    ListBoxOutputs->setGeometry(ListBoxOutputs->x(), h.outputsTop, l.variablesWidth, h.outputsHeight);
    // Places the buttons from right to left, ending at the list's right edge. With a 180 wide list
    // at 61 this starts at 241 and gives 220, 199, 178, 157 and 136, the design's positions.
    int left = ListBoxVariables->x() + l.variablesWidth;
    for (QToolButton* b : {SpeedButtonPasteOut, SpeedButtonCopyOut, SpeedButtonCutOut, SpeedButtonDelOut,
                           SpeedButtonAddOut}) {
        left -= b->width();
        // The 2 pixels keep the design's offset between the label (292) and the buttons (290).
        b->move(left, h.outputsLabelTop - 2);
    }
    ListBoxConstraints->resize(ListBoxConstraints->width(), h.constraintsHeight);
    // resultsTop is a shift from the design position, added alike to the frame, both buttons, the
    // label and the memo, so the lower part moves as one block.
    Bevel3->setGeometry(Bevel3->x(), 392 + h.resultsTop, Bevel3->width(), h.resultsFrameHeight);
    BitBtnRun->move(BitBtnRun->x(), 400 + h.resultsTop);
    BitBtnRetourSaisie->move(BitBtnRetourSaisie->x(), 400 + h.resultsTop);
    LabelResults->move(LabelResults->x(), 432 + h.resultsTop);
    MessageMemo->setGeometry(MessageMemo->x(), 456 + h.resultsTop, MessageMemo->width(), h.memoHeight);
    // Comes after the memo has its new top and height, which the table copies. It also replaces
    // the memo width set above when there are results to share it with.
    LayoutResults();
    // The 1-D view's strip scrolls within the window above the results.
    if (ProjectionArea != nullptr) ProjectionArea->resize(w, std::max(1, Bevel3->y() - 2));
    FitViewsToWindow();
}

// ---- language

void TForm1::setLanguageTexts(language lang) {
    const mainTexts& t = mainTextsFor(lang);
    // The paving commands and the results table are tested for null, so texts can be set before
    // they exist.
    if (Paving != nullptr) Paving->setLanguage(lang);
    SetViewTexts(lang);
    if (Results != nullptr) Results->setLanguage(lang);
    platform::setCaption(LabelVisualisation, u8(t.labelVisualisation));
    platform::setCaption(LabelVariables, u8(t.labelVariables));
    platform::setCaption(LabelContraintes, u8(t.labelContraintes));
    platform::setCaption(LabelResults, u8(t.labelResults));
    platform::setCaption(LabelOutputs, u8(t.labelOutputs));
    BitBtnRun->setText(u8(t.bitBtnRun));
    BitBtnSaisieVar->setText(u8(t.bitBtnSaisieVar));
    BitBtnSaisieCtr->setText(u8(t.bitBtnSaisieCtr));
    BitBtnRetourSaisie->setText(u8(t.bitBtnRetourSaisie));
    File1->setTitle(u8(t.menuFile));
    New1->setText(u8(t.newFile));
    RecentFiles1->setTitle(u8(t.recentFiles));
    Open1->setText(u8(t.open));
    Examples1->setText(u8(fileCommandTextsFor(lang).examples));
    Reload1->setText(u8(t.reload));
    Save1->setText(u8(t.save));
    SaveAs1->setText(u8(t.saveAs));
    ExportView1->setText(u8(exportViewCaption(lang)));
    Quit1->setText(u8(t.quit));
    Edit1->setTitle(u8(t.menuEdit));
    Undo1->setText(u8(t.undo));
    Redo1->setText(u8(t.redo));
    AddOutput1->setText(u8(t.addOutput));
    // This caption depends on the editor mode as well as on the language, so a switch of language
    // must not fall back to the "off" text.
    UseEditorNotepad1->setText(u8(UseNotepad ? t.editorOn : t.editorOff));
    ChangeFont1->setText(u8(t.fontDown));
    FontSize1->setText(u8(t.fontUp));
    Run1->setTitle(u8(t.menuRun));
    Run2->setText(u8(t.startContraction));
    // Entry k of the menu belongs to row k of schedules(), as createMenus added them.
    for (std::size_t k = 0; k < ScheduleItems.size(); ++k) {
        const scheduleRow& row = schedules()[k];
        ScheduleItems[k]->setText(u8(lang == language::french ? row.captionFrench : row.captionEnglish));
    }
    Explain1->setText(u8(explainCaption(lang)));
    ExplainBar2->setText(u8(explainCaption(lang)));
    StopRun1->setText(u8(t.stopRun));
    ButtonStop->setText(u8(t.stopRun));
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
    SpeedButtonAddOut->setToolTip(u8(t.hintAddOut));
    SpeedButtonDelOut->setToolTip(u8(t.hintDelOut));
    SpeedButtonCutOut->setToolTip(u8(t.hintCutOut));
    SpeedButtonCopyOut->setToolTip(u8(t.hintCopyOut));
    SpeedButtonPasteOut->setToolTip(u8(t.hintPasteOut));
    // Translates the status line only if it still shows what ShowStatus put there. A message
    // written directly to the label since then is left alone.
    if (statusText_ && StatusProgress->text() == statusShown_) {
        statusShown_ = statusText_(lang);
        StatusProgress->setText(statusShown_);
    }
    // An open help window turns to the help of the new language.
    if (auto* help = findChild<platform::HelpBrowser*>(QString(), Qt::FindDirectChildrenOnly); help && help->isVisible())
        showHelpDocument(this, WorkDirectory, lang);
    // The start-up's status line, while it is shown, in the new language.
    if (!restoredNotice_.isEmpty() && StatusProgress->text() == restoredNotice_) {
        restoredNotice_ = restoredText(lang);
        StatusProgress->setText(restoredNotice_);
    }
    // Must follow all the captions above: setText replaced the marked captions by plain ones.
    // Hence also a new search for free letters in the new language.
    refreshMnemonics();
    // The names for an untitled or restored problem are translated texts too.
    updateCaption();
    // Qt's own dialogs (file dialogs, message box buttons) speak the same language.
    platform::useQtTranslations(lang == language::french);
}

void TForm1::ShowStatus(std::function<QString(language)> text) {
    // Keeps the function and not just its text, so that setLanguageTexts can ask for the same
    // message in the other language. An empty function clears the line.
    statusText_ = std::move(text);
    // Remembered to tell later whether the label still shows this message.
    statusShown_ = statusText_ ? statusText_(CurrentLanguage()) : QString();
    StatusProgress->setText(statusShown_);
}

void TForm1::refreshMnemonics() {
    // The bar and each menu are treated apart, since a mnemonic has to be unique only within the
    // menu that is open.
    addMnemonics(menuBar()->actions());
    for (QMenu* m : {File1, Edit1, Run1, View1, Help1})
        addMnemonics(m->actions());
}

void TForm1::SpeedButtonVersionFrancaiseClick() {
    // The flags change before the texts, because updateCaption, called at the end of
    // setLanguageTexts, asks CurrentLanguage.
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
    // Changed after the caption was chosen from the old value: if the mode was off, it is now on
    // and the caption is the "on" text.
    UseNotepad = !UseNotepad;
    // These are flips like those of ToggleEditControls, so each change of mode must run this block
    // exactly once. The lower frame and the file items are flipped here, as ToggleEditControls
    // leaves them out.
    flip(Reload1);
    flip(Save1);
    flip(SaveAs1);
    flip(Bevel3);
    ToggleEditControls();
    // The new caption of the editor item has no mnemonic yet.
    refreshMnemonics();
}

void TForm1::Howto1Click() {
    // In editor mode the help goes to the editor with the problem; otherwise (or without an
    // editor) the program shows it as a document, with its contents and a find field.
    if (UseNotepad && OpenInEditor(helpFilePath(WorkDirectory, CurrentLanguage()))) return;
    showHelpDocument(this, WorkDirectory, CurrentLanguage());
}

void TForm1::ScheduleItemClick() {
    QAction* checked = Schedules->checkedAction();
    // The group allows unchecking, so a click on the checked schedule leaves none; the first entry
    // then takes over. setChecked emits no triggered signal, so this function is not entered
    // again.
    if (checked == nullptr) {
        checked = ScheduleItems.front();
        checked->setChecked(true);
    }
    // The position among the menu items is the row number in schedules(): with the third item
    // checked, k is 2 and the third row's kind is used.
    const auto k = static_cast<std::size_t>(std::find(ScheduleItems.begin(), ScheduleItems.end(), checked) -
                                            ScheduleItems.begin());
    RunSchedule = schedules()[k].kind;
    // Records that the schedule was set from the menu, which also holds when the choice fell back
    // to the first entry.
    ScheduleChosen = true;
}

void TForm1::logoption1Click() {
    LogOption = !LogOption;
    logoption1->setText(u8(LogOption ? kLogOptionOn : kLogOptionOff));
    // Setting the caption dropped its mnemonic, so the letters are given out again.
    refreshMnemonics();
}

bool TForm1::OpenInEditor(const std::string& file) {
    // False without a launcher or when the launcher reports failure. Howto1Click relies on this to
    // show the help in the program's own window instead.
    return EditorLauncher && EditorLauncher(file);
}
