// The About dialog: product name, authors, version, and the contact and home-page links.
#pragma once
#include <functional>
#include <string>

#include "platform/Controls.h"

class QLabel;
class QPushButton;

inline constexpr const char* kContactAddress = "contact@quarvane.org";
inline constexpr const char* kHomePage = "https://quarvane.org";

class TFormVersion : public platform::TDialogForm {
    Q_OBJECT
public:
    explicit TFormVersion(QWidget* owner);
    ~TFormVersion() override;

    QLabel* Label1 = nullptr;   // product name
    QLabel* Label3 = nullptr;   // authors
    QLabel* Label4 = nullptr;
    QLabel* Label2 = nullptr;   // version
    QLabel* Label5 = nullptr;   // e-mail link
    QLabel* Label6 = nullptr;   // web link
    QLabel* Label7 = nullptr;   // postal address (none is given)
    QPushButton* BitBtn1 = nullptr;

    // Opens a link through the desktop; tests replace it to see what would be opened.
    std::function<void(const std::string& url)> LinkOpener;

    void Label5Click();   // writes a mail to the contact address
    void Label6Click();   // opens the home page

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The About dialog while it exists.
extern TFormVersion* FormVersion;
