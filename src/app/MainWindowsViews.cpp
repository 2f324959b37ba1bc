// The recorded views of the main window: File > Export view, and the replay of a 2-D run's
// passes with a slider (Left, Right, Home and End when it has the focus).
#include <QSlider>

#include "app/MainWindows.h"
#include "display/svg.h"
#include "platform/FileDialogs.h"
#include "platform/QtCanvas.h"
#include "platform/SceneImage.h"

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

void TForm1::createReplaySlider()
{
    SliderPasses = new QSlider(Qt::Horizontal, Image2D->parentWidget());
    SliderPasses->setObjectName(QStringLiteral("SliderPasses"));
    SliderPasses->setFocusPolicy(Qt::StrongFocus);
    SliderPasses->setTickPosition(QSlider::TicksBelow);
    SliderPasses->hide();
    connect(SliderPasses, &QSlider::valueChanged, this, &TForm1::ShowPass);
    if (!ChooseExportFile) {
        ChooseExportFile = [this] {
            return platform::promptSaveFile(
                this, {".png", "PNG image (*.png)|*.png|SVG image (*.svg)|*.svg", WorkDirectory});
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

bool TForm1::ExportView(const std::string& path)
{
    if (!platform::visible(Image2D) || Scene2D.shapes.empty()) return false;
    const int pass = platform::visible(SliderPasses) ? SliderPasses->value() : static_cast<int>(Scene2D.lastStep());
    const scene shown = shownPart(Scene2D, Scene2D.shapesAt(static_cast<std::size_t>(std::max(0, pass))));
    if (endsWith(path, ".svg")) return writeSvg(shown, path);
    if (endsWith(path, ".png")) return platform::writePng(shown, path);
    return false;
}

void TForm1::ExportView1Click()
{
    const bool english = CurrentLanguage() == language::english;
    if (!platform::visible(Image2D) || Scene2D.shapes.empty()) {
        MessageMemo->AddLine(QString::fromUtf8(english ? "No view to export: run a contraction in the 2-D view first"
                                                       : "Aucune vue à exporter : lancer d'abord une contraction en vue 2D"));
        return;
    }
    const std::optional<std::string> chosen = ChooseExportFile ? ChooseExportFile() : std::nullopt;
    if (!chosen) return;
    if (!ExportView(*chosen))
        MessageMemo->AddLine(QString::fromUtf8((english ? "Could not write " : "Impossible d'écrire ") + *chosen
                                               + (english ? " (a .png or .svg file)" : " (fichier .png ou .svg)")));
}
