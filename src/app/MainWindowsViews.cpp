// The recorded views of the main window: File > Export view, and the replay of a 2-D run's
// passes with a slider (Left, Right, Home and End when it has the focus).
#include <cmath>

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include "app/MainWindows.h"
#include "display/Projbox.h"
#include "display/axes.h"
#include "display/svg.h"
#include "platform/FileDialogs.h"
#include "platform/QtCanvas.h"
#include "platform/SceneImage.h"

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
    if (!ChooseExportFile) {
        ChooseExportFile = [this] {
            return platform::promptSaveFile(this, ExportDialogOptions());
        };
    }
}

void TForm1::ShowReplay()
{
    const int last = static_cast<int>(Scene2D.lastStep());
    const QSignalBlocker quiet(SliderPasses);
    SliderPasses->setRange(0, last);
    SliderPasses->setValue(last);
    SliderPasses->setPageStep(std::max(1, last / 10));
    SliderPasses->setToolTip(QStringLiteral("%1 / %2").arg(last).arg(last));
    // Under the image, as wide as it.
    platform::setBounds(SliderPasses, Image2D->x(), Image2D->y() + Image2D->height() + 2, Image2D->width(), 20);
    SliderPasses->show();
    SliderPasses->raise();
    SliderPasses->setFocus();
}

void TForm1::ShowPass(int pass)
{
    if (pass < 0 || Scene2D.shapes.empty()) return;
    const std::size_t step = static_cast<std::size_t>(pass);
    platform::QtCanvas screen(*Image2D);
    screen.showScene(Scene2D, Scene2D.shapesAt(step));
    SliderPasses->setToolTip(QStringLiteral("%1 / %2").arg(pass).arg(Scene2D.lastStep()));
}

void TForm1::ShowProjectionArea()
{
    // Above the results area, as wide as the window.
    const int height = Bevel3->y() - 2;
    platform::setBounds(ProjectionArea, 0, 0, centralWidget()->width(), height);
    ProjectionStrip->resize(std::max(Projections.Picture.width, 1), std::max(Projections.Picture.height, 1));
    platform::QtCanvas strip(*ProjectionStrip);
    strip.showScene(Projections.Picture, Projections.Picture.shapes.size());
    ProjectionArea->horizontalScrollBar()->setValue(0);
    ProjectionArea->show();
    ProjectionArea->lower();
}

void TForm1::keepAxisLabelsWhole()
{
    const int right = centralWidget()->width() - 2;
    // From their design places each time, so that a short name after a long one goes back.
    LabelY->move(648, 176);
    LabelX->move(312, 368);
    for (QLabel* label : {LabelY, LabelX}) label->adjustSize();
    // A vertical name too long for the strip right of the view goes above the view's right end.
    if (LabelY->x() + LabelY->width() > right) {
        LabelY->move(std::max(0, Image2D->x() + Image2D->width() - LabelY->width()),
                     std::max(0, Image2D->y() - LabelY->height() - 1));
        LabelY->raise();
    }
    if (LabelX->x() + LabelX->width() > right) LabelX->move(std::max(0, right - LabelX->width()), LabelX->y());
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
    return Projections.VariableNames[static_cast<std::size_t>(k)] + " = " + text;
}

// The recording of the view on the screen, as far as its replay has gone.
bool TForm1::ExportView(const std::string& path)
{
    scene shown;
    if (platform::visible(Image2D) && !Scene2D.shapes.empty()) {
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
