// The recorded views of the main window: File > Export view, and the replay of a 2-D run's
// passes with a slider (Left, Right, Home and End when it has the focus).
#include <cmath>

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include "app/FormLayout.h"
#include "app/MainWindows.h"
#include "display/Repere.h"
#include "display/Projbox.h"
#include "display/axes.h"
#include "display/svg.h"
#include "platform/FileDialogs.h"
#include "platform/QtCanvas.h"
#include "platform/SceneImage.h"
#include "runs/contractionrun.h"

using namespace quarvane;

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = text[text.size() - tail.size() + i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != tail[i]) return false;
    }
    return true;
}

// The part of a recording the screen shows at the slider's position.
scene shownPart(const scene& s, std::size_t count)
{
    scene part = s;
    if (count < part.shapes.size()) part.shapes.resize(count);
    part.steps.clear();
    return part;
}

// The texts of the view items, the legend and the replay's caption, in one language.
struct viewTexts {
    const char* equalScales;
    const char* fitResult;
    const char* wholeFrame;
    const char* marks;
    const char* wideBars;
    const char* removed;
    const char* reached;
    const char* noSolution;
    const char* boundary;
    const char* inner;
    const char* unexplored;
    const char* solution;
    const char* pass;
    const char* step;
    const char* pointer;
    const char* valueAt;
    const char* domain;
};

const viewTexts& viewTextsFor(language lang)
{
    static const viewTexts english{"Equal scales for comparable axes", "Fit to result", "Whole frame",
                                   "Legend and result marker", "Wide bars", "removed by the passes",
                                   "box reached", "no solution", "boundary", "inner", "unexplored", "proven solution",
                                   "pass", "step",
                                   "pointer at ", "Position under the pointer (not a result): ", "domain "};
    static const viewTexts french{"Échelles égales pour des axes comparables", "Cadrer sur le résultat",
                                  "Cadre entier", "Légende et repère du résultat", "Barres larges",
                                  "retiré par les passes", "boîte atteinte", "sans solution", "frontière", "intérieur",
                                  "inexploré", "solution prouvée", "passe", "étape", "pointeur en ",
                                  "Position sous le pointeur (pas un résultat) : ", "domaine "};
    return lang == language::english ? english : french;
}

// The inner boxes of a paving are drawn in this green, its proven solutions in magenta.
constexpr colour PAVING_INNER{0, 200, 0};
constexpr colour PAVING_SOLUTION{255, 0, 255};

// Equal scales, when the item asks for them, for axes whose ranges are comparable.
bool equalScales(const scene& s, bool asked)
{
    return asked && s.plot.present && comparableRanges(interval(s.plot.x0, s.plot.x1), interval(s.plot.y0, s.plot.y1));
}

bool brushUsed(const scene& s, colour c)
{
    for (const shape& d : s.shapes)
        if (d.inPlot && d.kind == shapeKind::rectangle && d.brush == c) return true;
    return false;
}

// A paving's picture has inner, unexplored or solution boxes; a contraction's only blue and yellow.
bool isPaving(const scene& s)
{
    return brushUsed(s, PAVING_INNER) || brushUsed(s, colours::aqua) || brushUsed(s, PAVING_SOLUTION);
}

std::vector<legendEntry> legendOf(const scene& s, language lang)
{
    const viewTexts& t = viewTextsFor(lang);
    std::vector<legendEntry> legend;
    if (!isPaving(s)) {
        legend.push_back({colours::blue, t.removed});
        legend.push_back({colours::yellow, t.reached});
        return legend;
    }
    const legendEntry all[] = {{colours::blue, t.noSolution}, {colours::yellow, t.boundary},
                               {PAVING_INNER, t.inner}, {colours::aqua, t.unexplored},
                               {PAVING_SOLUTION, t.solution}};
    for (const legendEntry& e : all)
        if (brushUsed(s, e.fill)) legend.push_back(e);
    return legend;
}

// The window's 2-D view back to its whole frame, on equal scales where they apply.
void homeView(TForm1& form)
{
    homeRanges(form.Scene2D, form.Image2D->width(), form.Image2D->height(),
               equalScales(form.Scene2D, form.EqualScales1->isChecked()), form.ShownX, form.ShownY);
}

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

const char* exportViewCaption(language lang)
{
    return lang == language::english ? "Export view as PNG or SVG..." : "Exporter la vue en PNG ou SVG...";
}

void TForm1::createViewControls()
{
    // The 1-D view: bars and their texts on one strip, at the bars' own places when it is not
    // scrolled, behind every other control.
    ProjectionArea = new QScrollArea(Image2D->parentWidget());
    ProjectionArea->setObjectName(QStringLiteral("ProjectionArea"));
    ProjectionArea->setFrameStyle(QFrame::NoFrame);
    ProjectionArea->setLineWidth(0);
    ProjectionArea->setContentsMargins(0, 0, 0, 0);
    ProjectionArea->setWidgetResizable(false);
    ProjectionStrip = new platform::TImage;
    ProjectionStrip->setObjectName(QStringLiteral("ProjectionStrip"));
    ProjectionArea->setWidget(ProjectionStrip);
    ProjectionArea->hide();

    SliderPasses = new QSlider(Qt::Horizontal, Image2D->parentWidget());
    SliderPasses->setObjectName(QStringLiteral("SliderPasses"));
    SliderPasses->setFocusPolicy(Qt::StrongFocus);
    SliderPasses->setTickPosition(QSlider::TicksBelow);
    SliderPasses->hide();
    connect(SliderPasses, &QSlider::valueChanged, this, &TForm1::ShowPass);
    Image2D->installEventFilter(this);
    if (!ChooseExportFile) {
        ChooseExportFile = [this] {
            return platform::promptSaveFile(this, ExportDialogOptions());
        };
    }
}

void TForm1::ShowReplay()
{
    live2D_ = false;
    const int last = static_cast<int>(Scene2D.lastStep());
    {
        const QSignalBlocker quiet(SliderPasses);
        SliderPasses->setRange(0, last);
        SliderPasses->setValue(last);
        SliderPasses->setPageStep(std::max(1, last / 10));
        SliderPasses->setToolTip(QStringLiteral("%1 / %2").arg(last).arg(last));
    }
    // A view that was not zoomed during its run starts from its frame, equal scales as chosen
    // for its axes.
    if (!zoomed2D_) {
        homeView(*this);
    }
    // Under the image, as wide as it.
    platform::setBounds(SliderPasses, Image2D->x(), Image2D->y() + Image2D->height() + 2, Image2D->width(), 20);
    SliderPasses->show();
    SliderPasses->raise();
    SliderPasses->setFocus();
    Render2D();
}

void TForm1::ShowPass(int pass)
{
    if (pass < 0 || Scene2D.shapes.empty()) return;
    SliderPasses->setToolTip(QStringLiteral("%1 / %2").arg(pass).arg(Scene2D.lastStep()));
    Render2D();
}

void TForm1::Render2D()
{
    render2DPending_ = false;
    if (Scene2D.shapes.empty() || !Scene2D.plot.present) return;
    const language lang = CurrentLanguage();
    const viewTexts& t = viewTextsFor(lang);
    const bool marks = ViewMarks1->isChecked();
    repereRendering how;
    how.horizontal = ShownX;
    how.vertical = ShownY;
    if (marks) how.legend = legendOf(Scene2D, lang);
    std::size_t count = Scene2D.shapes.size();
    StatusPass->clear();
    if (!live2D_ && platform::visible(SliderPasses)) {
        const int pass = SliderPasses->value();
        count = Scene2D.shapesAt(static_cast<std::size_t>(std::max(0, pass)));
        StatusPass->setText(QString::fromUtf8(isPaving(Scene2D) ? t.step : t.pass)
                            + QStringLiteral(" %1 / %2").arg(pass).arg(Scene2D.lastStep()));
    }
    // While a run works its last box is not its result yet.
    how.markResult = marks && !live2D_ && !isPaving(Scene2D);
    const bool asRecorded = ShownX.lo == Scene2D.plot.x0 && ShownX.hi == Scene2D.plot.x1
                            && ShownY.lo == Scene2D.plot.y0 && ShownY.hi == Scene2D.plot.y1
                            && Image2D->width() == Scene2D.width && Image2D->height() == Scene2D.height;
    // Nothing to add to the recording: the screen shows it as it was drawn, pixel for pixel.
    if (asRecorded && !marks) Shown2D = shownPart(Scene2D, count);
    else Shown2D = renderRepere(Scene2D, count, std::max(1, Image2D->width()), std::max(1, Image2D->height()), how);
    platform::QtCanvas screen(*Image2D);
    screen.showScene(Shown2D, Shown2D.shapes.size());
}

void TForm1::BeginLive2D()
{
    live2D_ = true;
    zoomed2D_ = false;
    Scene2D = scene();
    Shown2D = scene();
}

void TForm1::Add2DShapes(const std::vector<shape>& shapes)
{
    if (!live2D_) {
        // Not a run's view (a paving draws on its own): as before, straight onto the image.
        platform::QtCanvas image2D(*Image2D);
        for (const shape& s : shapes) image2D.draw(s);
        Image2D->update();
        return;
    }
    if (!Scene2D.plot.present) {
        // The run's first shapes: its size, and its frame from the initial box and the captions.
        Scene2D.width = Image2D->width();
        Scene2D.height = Image2D->height();
        for (const shape& s : shapes) {
            if (!s.inPlot || s.kind != shapeKind::rectangle) continue;
            const std::string y = LabelY->text().toStdString(), x = LabelX->text().toStdString();
            Scene2D.plot = {true, s.px0, s.px1, s.py0, s.py1, x.size() > 4 ? x.substr(4) : x,
                            y.size() > 4 ? y.substr(4) : y};
            homeView(*this);
            break;
        }
    }
    Scene2D.shapes.insert(Scene2D.shapes.end(), shapes.begin(), shapes.end());
    const bool asRecorded = ShownX.lo == Scene2D.plot.x0 && ShownX.hi == Scene2D.plot.x1
                            && ShownY.lo == Scene2D.plot.y0 && ShownY.hi == Scene2D.plot.y1;
    if (asRecorded && Image2D->width() == Scene2D.width && Image2D->height() == Scene2D.height) {
        // The image as the run draws it: its shapes go on as they are.
        platform::QtCanvas image2D(*Image2D);
        for (const shape& s : shapes) image2D.draw(s);
        Image2D->update();
        return;
    }
    // Resized or zoomed: drawn again whole, at most every few tens of milliseconds.
    if (render2DPending_) return;
    render2DPending_ = true;
    QTimer::singleShot(40, this, [this] {
        if (render2DPending_) Render2D();
    });
}

QRect TForm1::Image2DBounds() const
{
    // Over the editing area: the add-variable button's place, twice its width and 3.5 times its
    // height, and what the window has grown by.
    const QPushButton* button = BitBtnSaisieVar;
    return QRect(button->x(), button->y(), 2 * button->width(),
                 static_cast<int>(IMAGE_HEIGHT_FACTOR * button->height()) + layoutForHeight(client_->height()).listsGrow);
}

void TForm1::FitViewsToWindow()
{
    if (Image2D == nullptr || SliderPasses == nullptr) return;
    if (platform::visible(Image2D)) {
        const QRect bounds = Image2DBounds();
        if (bounds != Image2D->geometry()) {
            platform::setBounds(Image2D, bounds.x(), bounds.y(), bounds.width(), bounds.height());
            if (!zoomed2D_ && Scene2D.plot.present)
                homeView(*this);
            else if (equalScales(Scene2D, EqualScales1->isChecked()))
                equalScaleRanges(ShownX, ShownY, Image2D->width(), Image2D->height());
            keepAxisLabelsWhole();
            if (platform::visible(SliderPasses))
                platform::setBounds(SliderPasses, Image2D->x(), Image2D->y() + Image2D->height() + 2, Image2D->width(), 20);
            Render2D();
        }
    }
    if (ProjectionArea != nullptr && platform::visible(ProjectionArea)) {
        const QRect room = ProjectionRoom();
        platform::setBounds(ProjectionArea, room.x(), room.y(), room.width(), room.height());
    }
}

void TForm1::CreateViewItems()
{
    View1->addSeparator();
    auto item = [this](const char* name, QKeySequence keys, void (TForm1::*slot)()) {
        QAction* a = View1->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    EqualScales1 = item("EqualScales1", QKeySequence(), &TForm1::EqualScales1Click);
    EqualScales1->setCheckable(true);
    EqualScales1->setChecked(true);
    FitResult1 = item("FitResult1", QKeySequence(Qt::Key_F), &TForm1::FitResult1Click);
    WholeFrame1 = item("WholeFrame1", QKeySequence(Qt::CTRL | Qt::Key_0), &TForm1::WholeFrame1Click);
    // Single keys would be taken from the lists: they work only while the 2-D view shows.
    FitResult1->setEnabled(false);
    WholeFrame1->setEnabled(false);
    ViewMarks1 = item("ViewMarks1", QKeySequence(), &TForm1::EqualScales1Click);
    WideBars1 = item("WideBars1", QKeySequence(), &TForm1::EqualScales1Click);
    for (QAction* a : {ViewMarks1, WideBars1}) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    StatusPointer = new QLabel(this);
    StatusPointer->setObjectName(QStringLiteral("StatusPointer"));
    StatusPass = new QLabel(this);
    StatusPass->setObjectName(QStringLiteral("StatusPass"));
    statusBar()->addPermanentWidget(StatusPass);
    statusBar()->addPermanentWidget(StatusPointer);
}

void TForm1::SetViewTexts(language lang)
{
    if (EqualScales1 == nullptr) return;
    const viewTexts& t = viewTextsFor(lang);
    EqualScales1->setText(QString::fromUtf8(t.equalScales));
    FitResult1->setText(QString::fromUtf8(t.fitResult));
    WholeFrame1->setText(QString::fromUtf8(t.wholeFrame));
    ViewMarks1->setText(QString::fromUtf8(t.marks));
    WideBars1->setText(QString::fromUtf8(t.wideBars));
    StatusPointer->clear();
    if (platform::visible(Image2D)) Render2D();
}

void TForm1::EqualScales1Click()
{
    if (!Scene2D.plot.present) return;
    if (!zoomed2D_) {
        homeView(*this);
    } else if (equalScales(Scene2D, EqualScales1->isChecked())) {
        equalScaleRanges(ShownX, ShownY, Image2D->width(), Image2D->height());
    }
    if (platform::visible(Image2D)) Render2D();
}

void TForm1::FitResult1Click()
{
    if (!platform::visible(Image2D)) return;
    interval x, y;
    const std::size_t count = platform::visible(SliderPasses)
                                  ? Scene2D.shapesAt(static_cast<std::size_t>(std::max(0, SliderPasses->value())))
                                  : Scene2D.shapes.size();
    if (!lastResult(Scene2D, count, x, y)) return;
    fitRanges(x, y, Image2D->width(), Image2D->height(), equalScales(Scene2D, EqualScales1->isChecked()), ShownX,
              ShownY);
    zoomed2D_ = true;
    Render2D();
}

void TForm1::WholeFrame1Click()
{
    if (!platform::visible(Image2D) || !Scene2D.plot.present) return;
    zoomed2D_ = false;
    homeView(*this);
    Render2D();
}

// Once the window's own destructor has run, the events of its closing controls reach
// QMainWindow's filter instead.
bool TForm1::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Image2D && Image2D != nullptr) return Image2DEvent(e);
    return QMainWindow::eventFilter(watched, e);
}

bool TForm1::Image2DEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Show:
    case QEvent::Hide: {
        const bool shown = e->type() == QEvent::Show;
        FitResult1->setEnabled(shown);
        WholeFrame1->setEnabled(shown);
        if (!shown) {
            StatusPointer->clear();
            StatusPass->clear();
        }
        return false;
    }
    case QEvent::Wheel: {
        if (!Scene2D.plot.present) return false;
        const auto* wheel = static_cast<QWheelEvent*>(e);
        const QPoint at = wheel->position().toPoint();
        const double notches = wheel->angleDelta().y() / 120.0;
        if (notches == 0) return true;
        zoomRanges(ShownX, ShownY, Image2D->width(), Image2D->height(), at.x(), at.y(), std::pow(0.8, notches));
        zoomed2D_ = true;
        Render2D();
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() != Qt::LeftButton) return false;
        dragging_ = true;
        dragged_ = false;
        dragFrom_ = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        const QPoint at = mouse->position().toPoint();
        if (dragging_ && (mouse->buttons() & Qt::LeftButton) && Scene2D.plot.present) {
            const QPoint by = at - dragFrom_;
            if (dragged_ || by.manhattanLength() > 3) {
                dragged_ = true;
                panRanges(ShownX, ShownY, Image2D->width(), Image2D->height(), by.x(), by.y());
                dragFrom_ = at;
                zoomed2D_ = true;
                Render2D();
            }
        }
        double x = 0, y = 0;
        if (!Scene2D.plot.present
            || !plotPointAt(Image2D->width(), Image2D->height(), ShownX, ShownY, at.x(), at.y(), x, y)) {
            StatusPointer->clear();
            return false;
        }
        // As many digits as one pixel tells apart.
        const plotArea area = repereLayout(Image2D->width(), Image2D->height(), ShownY, interval());
        const double stepX = (ShownX.hi - ShownX.lo) / std::max(1, area.width);
        const double stepY = (ShownY.hi - ShownY.lo) / std::max(1, area.height);
        const std::string text = viewTextsFor(CurrentLanguage()).pointer + Scene2D.plot.nameX + " = "
                                 + tickText(x, stepX) + ", " + Scene2D.plot.nameY + " = " + tickText(y, stepY);
        StatusPointer->setText(fromUtf8(text));
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const bool wasDrag = dragging_ && dragged_;
        dragging_ = false;
        dragged_ = false;
        // A drag is not a click: the view stays.
        return wasDrag;
    }
    case QEvent::Leave:
        StatusPointer->clear();
        return false;
    default:
        return false;
    }
}

void TForm1::ShowProjectionArea()
{
    // Above the results area, as wide as the window, under the buttons that stay in sight.
    const QRect room = ProjectionRoom();
    platform::setBounds(ProjectionArea, room.x(), room.y(), room.width(), room.height());
    ProjectionStrip->resize(std::max(Projections.Picture.width, 1), std::max(Projections.Picture.height, 1));
    platform::QtCanvas strip(*ProjectionStrip);
    strip.showScene(Projections.Picture, Projections.Picture.shapes.size());
    ProjectionArea->horizontalScrollBar()->setValue(0);
    ProjectionArea->show();
    ProjectionArea->lower();
}

QRect TForm1::BarsRoom() const
{
    if (WideBars1 == nullptr || !WideBars1->isChecked()) return QRect();
    // Room for the strip's scroll bar below, so that bars that fit need none.
    const QRect room = ProjectionRoom();
    return QRect(room.x(), room.y(), room.width(), std::max(1, room.height() - 20));
}

QRect TForm1::ProjectionRoom() const
{
    int top = 0;
    for (const QWidget* w : {static_cast<const QWidget*>(SpeedButtonEnglishVersion),
                             static_cast<const QWidget*>(SpeedButtonVersionFrancaise)})
        top = std::max(top, w->y() + w->height() + 2);
    return QRect(0, top, centralWidget()->width(), std::max(1, Bevel3->y() - 2 - top));
}

void TForm1::keepAxisLabelsWhole()
{
    const int right = centralWidget()->width() - 2;
    // From their design places each time, so that a short name after a long one goes back.
    LabelY->move(648, 176);
    LabelX->move(312, 368);
    for (QLabel* label : {LabelY, LabelX}) label->adjustSize();
    // A vertical name too long for the strip right of the view, or a view grown over it, goes
    // above the view's right end; a horizontal name under a grown view goes below it.
    if (LabelY->x() + LabelY->width() > right || LabelY->geometry().intersects(Image2D->geometry())) {
        LabelY->move(std::max(0, Image2D->x() + Image2D->width() - LabelY->width()),
                     std::max(0, Image2D->y() - LabelY->height() - 1));
        LabelY->raise();
    }
    if (LabelX->x() + LabelX->width() > right) LabelX->move(std::max(0, right - LabelX->width()), LabelX->y());
    if (LabelX->geometry().intersects(Image2D->geometry()))
        LabelX->move(LabelX->x(), Image2D->y() + Image2D->height() + 24);
}

std::string TForm1::projectionValueText(int k, int y, char decimalSeparator) const
{
    projectionView scale;
    scale.ReferenceBox = Projections.ReferenceBox;
    const platform::TImage* image = ProjectionImage(k);
    if (k < 1 || k >= static_cast<int>(Projections.VariableNames.size()) || image == nullptr) return {};
    const double value = projectionValueAt(scale, k, y, image->height());
    if (std::isnan(value)) return {};
    // As many digits as one row of the bar tells apart.
    const interval& r = scale.ReferenceBox.item(k);
    std::string text = tickText(value, (r.hi - r.lo) / std::max(1, image->height()));
    for (char& c : text)
        if (c == '.') c = decimalSeparator;
    return viewTextsFor(CurrentLanguage()).valueAt + Projections.VariableNames[static_cast<std::size_t>(k)] + " = "
           + text + ";";
}

std::string TForm1::projectionDomainWord() const { return viewTextsFor(CurrentLanguage()).domain; }

// The recording of the view on the screen, as far as its replay has gone.
bool TForm1::ExportView(const std::string& path)
{
    scene shown;
    if (platform::visible(Image2D) && !Shown2D.shapes.empty()) {
        shown = shownPart(Shown2D, Shown2D.shapes.size());
    } else if (platform::visible(Image2D) && !Scene2D.shapes.empty()) {
        const int pass = platform::visible(SliderPasses) ? SliderPasses->value() : static_cast<int>(Scene2D.lastStep());
        shown = shownPart(Scene2D, Scene2D.shapesAt(static_cast<std::size_t>(std::max(0, pass))));
    } else if (platform::visible(ProjectionArea) && !Projections.Picture.shapes.empty()) {
        shown = Projections.Picture;
    } else {
        return false;
    }
    if (endsWith(path, ".svg")) return writeSvg(shown, path);
    if (endsWith(path, ".png")) return platform::writePng(shown, path);
    return false;
}

void TForm1::ExportView1Click()
{
    const bool english = CurrentLanguage() == language::english;
    const bool shown = (platform::visible(Image2D) && !Scene2D.shapes.empty())
                       || (platform::visible(ProjectionArea) && !Projections.Picture.shapes.empty());
    if (!shown) {
        MessageMemo->AddLine(QString::fromUtf8(english ? "No view to export: run a contraction in the 1-D or 2-D view first"
                                                       : "Aucune vue à exporter : lancer d'abord une contraction en vue 1D ou 2D"));
        return;
    }
    const std::optional<std::string> chosen = ChooseExportFile ? ChooseExportFile() : std::nullopt;
    if (!chosen) return;
    if (!ExportView(*chosen))
        MessageMemo->AddLine(QString::fromUtf8((english ? "Could not write " : "Impossible d'écrire ") + *chosen
                                               + (english ? " (a .png or .svg file)" : " (fichier .png ou .svg)")));
}
