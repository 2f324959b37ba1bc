// The help window: a Markdown document with a contents list of its headings and a find field.
#pragma once
#include <string>

#include <QDialog>
#include <QString>
#include <QTextDocument>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace platform {

// The help window's own texts, in the program's language.
struct helpTexts {
    QString title;       // the window's caption
    QString contents;    // over the list of headings
    QString find;        // before the find field
    QString next;        // the find buttons
    QString previous;
    QString notFound;    // beside the field when the text does not occur
};

// A non-modal window that shows a help document written in Markdown (GitHub's dialect:
// headings, tables, lists, code blocks). Paragraphs, and the last column of a table, wrap to
// the window; code blocks and the other columns keep their lines, and scroll sideways when
// they do not fit.
class HelpBrowser : public QDialog {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent);

    QListWidget* Contents = nullptr;   // one row per heading, indented by its level
    QTextBrowser* Text = nullptr;
    QLineEdit* FindField = nullptr;
    QLabel* FindStatus = nullptr;

    void setTexts(const helpTexts& texts);
    void setMarkdown(const QString& markdown);   // replaces the document and its contents list
    QStringList headings() const;                // the contents list's rows, without indent
    void showHeading(int row);                   // scrolls so that heading `row` is at the top
    // Selects the next occurrence of the find field's text after the selection (before it when
    // backward), going round the document's end; false, and says so, when there is none.
    bool findNext(bool backward = false);

private:
    QLabel* contentsLabel_ = nullptr;
    QLabel* findLabel_ = nullptr;
    class QPushButton* nextButton_ = nullptr;
    class QPushButton* previousButton_ = nullptr;
    QString notFound_;
    QList<int> headingPositions_;   // where each heading's block starts in the document
};

// Shows the Markdown file at path in the parent's help window, making it when there is none
// and raising it otherwise. False when the file cannot be read.
bool showHelpFile(QWidget* parent, const helpTexts& texts, const std::string& path);

} // namespace platform
