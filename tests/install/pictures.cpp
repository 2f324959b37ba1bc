// quarvane-pictures FOLDER EXAMPLES: the README's pictures of the window, taken by the window
// itself on the examples: a paving in the 2-D view (ring2), the 1-D bars (broyden_banded_10)
// and the explanation of a result (robot_arm), as FOLDER/window-paving.png, window-bars.png
// and window-explain.png. Runs on the offscreen platform unless another is named.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QPixmap>
#include <QThread>

#include "app/MainWindows.h"
#include "app/PavingRun.h"
#include "runs/viewmode.h"

namespace {

// A window of its own in a fresh current folder, which holds its working folder.
struct windowInFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path folder;
    windowInFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvane_pictures_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        folder = pattern;
        std::filesystem::current_path(folder);
    }
    ~windowInFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    windowInFolder(const windowInFolder&) = delete;
    windowInFolder& operator=(const windowInFolder&) = delete;
};

// Lets the window handle its events for a while, so that what it draws reaches the screen.
void settle(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

bool save(TForm1& form, const std::filesystem::path& file)
{
    settle(300);
    const QPixmap picture = form.grab();
    if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) {
        std::fprintf(stderr, "quarvane-pictures: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

// The window at the size of a small laptop screen's share, with a problem opened in expert
// mode (the View menu shown).
std::unique_ptr<TForm1> windowWith(const std::filesystem::path& problem)
{
    auto form = std::make_unique<TForm1>();
    form->EditorLauncher = [](const std::string&) { return false; };
    form->resize(980, 640);
    form->show();
    form->OpenProblemFile(problem.string());
    form->ExpertModeClick();
    return form;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quarvane-pictures FOLDER EXAMPLES\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    const std::filesystem::path examples = std::filesystem::absolute(argv[2]);
    std::error_code made;
    std::filesystem::create_directories(out, made);
    QApplication app(argc, argv);
    bool ok = true;
    {
        windowInFolder here;
        auto form = windowWith(examples / "ring2.csp");
        form->AxisVariableX = "x";
        form->AxisVariableY = "y";
        form->ViewMode = quarvane::VIEW_2D;
        form->N1x2D1->setChecked(true);
        form->Paving->Pave1->trigger();
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (form->Paving->Running() && std::chrono::steady_clock::now() < until) settle(20);
        ok = save(*form, out / "window-paving.png") && ok;
    }
    {
        windowInFolder here;
        auto form = windowWith(examples / "broyden_banded_10.csp");
        form->nx1D1Click();
        form->Run2Click();
        form->WaitForRun();
        ok = save(*form, out / "window-bars.png") && ok;
    }
    {
        windowInFolder here;
        auto form = windowWith(examples / "robot_arm.csp");
        form->Run2Click();
        form->WaitForRun();
        form->Explain1->trigger();
        ok = save(*form, out / "window-explain.png") && ok;
    }
    return ok ? 0 : 1;
}
