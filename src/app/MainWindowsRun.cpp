// The contraction run of the main window and its 1-D images: the window's side of the run's
// view interface, the images' hints and their popup.
#include <memory>

#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariant>

#include "app/MainWindows.h"
#include "display/Projbox.h"
#include "platform/Controls.h"
#include "platform/QtCanvas.h"
#include "runs/contractionrun.h"

namespace {

QString fromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The decimal separator of the user's locale, as one character of the number format.
char localeDecimalSeparator()
{
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 128) return static_cast<char>(point[0].unicode());
    return '.';
}

// The window keeps its 1-D images as a list of controls and the names and boxes beside them;
// the display code works on one projectionView whose canvases own the images. These two move the
// state from one form to the other and back.
projectionView takeProjections(TForm1& form)
{
    projectionView view;
    view.VariableNames = std::move(form.VariableNames);
    view.DisplayedBox = form.DisplayedBox;
    view.ReferenceBox = form.ReferenceBox;
    view.Picture = std::move(form.Scene1D);
    for (platform::TImage* image : form.ProjectionImages)
        view.ProjectionImages.push_back(std::make_unique<platform::QtCanvas>(*image, true));
    form.ProjectionImages.clear();
    form.VariableNames.clear();
    return view;
}

void giveBackProjections(TForm1& form, projectionView& view)
{
    form.VariableNames = std::move(view.VariableNames);
    form.DisplayedBox = view.DisplayedBox;
    form.ReferenceBox = view.ReferenceBox;
    form.Scene1D = std::move(view.Picture);
    form.ProjectionImages.clear();
    for (auto& image : view.ProjectionImages)
        form.ProjectionImages.push_back(static_cast<platform::QtCanvas&>(*image).release());
    view.ProjectionImages.clear();
    view.VariableNames.clear();
}

// The run's view of the main window.
class windowRunView : public runView {
public:
    explicit windowRunView(TForm1& form) : form_(form), image2D_(*form.Image2D) {}
    ~windowRunView() override { giveBack(); }
    windowRunView(const windowRunView&) = delete;
    windowRunView& operator=(const windowRunView&) = delete;

    bool useNotepad() const override { return form_.UseNotepad; }
    std::string problemFileName() const override { return form_.ProblemFileName; }
    std::string workDirectory() const override { return form_.WorkDirectory; }
    std::string saveProblemLists(const std::string& path) override { return form_.ButtonSaveClick(path); }
    std::string copyProblemFile(const std::string& source, const std::string& target) override
    {
        return form_.CopyProblemFile(source, target);
    }
    void openInEditor(const std::string& path) override { form_.OpenInEditor(path); }

    int viewMode() const override { return form_.ViewMode; }
    std::string axisVariableY() const override { return form_.AxisVariableY; }
    std::string axisVariableX() const override { return form_.AxisVariableX; }
    bool logOption() const override { return form_.LogOption; }
    scheduleKind schedule() const override
    {
        return form_.UseWorklist ? scheduleKind::worklist : scheduleKind::sweep;
    }
    bool englishInterface() const override { return form_.CurrentLanguage() == language::english; }
    char decimalSeparator() const override { return localeDecimalSeparator(); }

    void setMemoText(const std::string& text) override
    {
        form_.MessageMemo->SetText(fromUtf8(text));
        form_.MessageMemo->repaint();   // the run blocks the event loop; show the text now
    }
    void clearMemo() override { form_.MessageMemo->Clear(); }
    void addMemoLine(const std::string& line) override { form_.MessageMemo->AddLine(fromUtf8(line)); }

    bool displayStateShowing() const override { return form_.DisplayStateShowing(); }
    void backToEdit() override
    {
        giveBack();
        form_.BitBtnRetourSaisieClick();
    }
    void enterDisplayState() override
    {
        form_.ToggleEditControls();
        form_.BitBtnRun->hide();
        form_.BitBtnRetourSaisie->show();
    }

    canvas& image2D() override { return image2D_; }
    controlBounds variableButtonBounds() const override
    {
        const QPushButton* b = form_.BitBtnSaisieVar;
        return {b->x(), b->y(), b->width(), b->height()};
    }
    void placeImage2D(const controlBounds& bounds) override
    {
        platform::setBounds(form_.Image2D, bounds.left, bounds.top, bounds.width, bounds.height);
    }
    void showImage2D() override
    {
        form_.Image2D->show();
        form_.Image2D->raise();
    }
    void showAxisLabels(const std::string& captionY, const std::string& captionX) override
    {
        platform::setCaption(form_.LabelY, fromUtf8(captionY));
        platform::setCaption(form_.LabelX, fromUtf8(captionX));
        form_.keepAxisLabelsWhole();
        form_.LabelY->show();
        form_.LabelX->show();
    }

    void keepScene2D(const scene& picture) override
    {
        form_.Scene2D = picture;
        form_.ShowReplay();
    }

    projectionView& projections() override
    {
        if (!taken_) {
            bars_ = takeProjections(form_);
            taken_ = true;
        }
        return bars_;
    }
    void buildProjectionImages() override
    {
        // The run has just set the names and the displayed box; the window builds from its own.
        giveBack();
        form_.BuildProjectionImages();
        projections();   // the run goes on drawing on the new images
    }

    long clockMilliseconds() override { return processClockMilliseconds(); }

private:
    void giveBack()
    {
        if (!taken_) return;
        giveBackProjections(form_, bars_);
        taken_ = false;
    }

    TForm1& form_;
    platform::QtCanvas image2D_;
    projectionView bars_;
    bool taken_ = false;
};

} // namespace

void TForm1::Run2Click()
{
    LastExplanation.reset();
    windowRunView view(*this);
    runContraction(view);
}

void TForm1::BuildProjectionImages()
{
    projectionView view = takeProjections(*this);
    int k = 0;
    auto make = [this, &k](int left, int top, int width, int height) -> std::unique_ptr<canvas> {
        const int index = ++k;
        auto* image = new platform::TImage(ProjectionStrip);
        image->setObjectName(QStringLiteral("ProjectionImage%1").arg(index));
        platform::setBounds(image, left, top, width, height);
        image->OnMouseMove = [this, index](int x, int y) { ProjectionImageMouseMove(index, x, y); };
        image->OnMouseUp = [this, index](int x, int y) { ProjectionImageMouseUp(index, x, y); };
        image->SetPopupMenu(PopupMenu1);
        image->show();
        image->raise();
        return std::make_unique<platform::QtCanvas>(*image, true);
    };
    ::BuildProjectionImages(view, make);
    giveBackProjections(*this, view);
    ShowProjectionArea();
}

void TForm1::ClearProjectionImages()
{
    projectionView view = takeProjections(*this);
    ClearProjections(view.ProjectionImages, view.DisplayedBox);
    giveBackProjections(*this, view);
    ProjectionArea->hide();
}

namespace {

std::string hintOf(const TForm1& form, int k)
{
    projectionView names;
    names.VariableNames = form.VariableNames;
    names.DisplayedBox = form.DisplayedBox;
    return projectionHint(names, k, localeDecimalSeparator());
}

} // namespace

void TForm1::ProjectionImageMouseMove(int k, int, int y)
{
    if (k < 1 || k > static_cast<int>(ProjectionImages.size())) return;
    std::string hint = hintOf(*this, k);
    const std::string causes = hint.empty() ? std::string() : ExplainedBar(k);
    if (!causes.empty()) hint += "\n" + causes;
    ProjectionImages[static_cast<std::size_t>(k - 1)]->setToolTip(fromUtf8(hint));
    // "Give Value" reports the image and the row the pointer was last over.
    PopupMenu1->setProperty("projectionImage", k);
    PopupMenu1->setProperty("projectionRow", y);
}

void TForm1::ProjectionImageMouseUp(int k, int x, int y)
{
    if (k < 1 || k > static_cast<int>(ProjectionImages.size())) return;
    const platform::TImage* image = ProjectionImages[static_cast<std::size_t>(k - 1)];
    PopupMenu1->setProperty("projectionImage", k);
    PopupMenu1->setProperty("projectionRow", y);
    // The image's place in the client area, less how far the bars are scrolled.
    const QPoint place = image->pos() - QPoint(ProjectionArea->horizontalScrollBar()->value(), ProjectionArea->verticalScrollBar()->value());
    PopupMenu1->popup(QPoint(this->x() + place.x() + x + 10, this->y() + place.y() + y + 10));
}

void TForm1::GiveValue2Click()
{
    const int k = PopupMenu1->property("projectionImage").toInt();
    const std::string hint = hintOf(*this, k);
    if (hint.empty()) return;
    const std::string value = projectionValueText(k, PopupMenu1->property("projectionRow").toInt(),
                                                  localeDecimalSeparator());
    MessageMemo->AddLine(fromUtf8(value.empty() ? hint : value + "   " + hint));
}
