// The help window over QTextBrowser and Qt's Markdown reader.
#include "platform/HelpBrowser.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QVBoxLayout>

namespace platform {

namespace {

// Keeps whole the lines of code blocks and of every table column but the last, where the
// terms stand: a narrow window then wraps the descriptions inside their cells, and scrolls
// sideways rather than break a term or a line of code.
void keepTermAndCodeLines(QTextDocument& document) {
    // The cursor is moved to each block in turn because the enclosing table can be asked of a
    // cursor, not of a block.
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        bool whole = format.hasProperty(QTextFormat::BlockCodeFence) ||
                     format.hasProperty(QTextFormat::BlockCodeLanguage) || block.charFormat().fontFixedPitch();
        cursor.setPosition(block.position());
        // Inside a table the column alone decides, overriding the code test above: with three
        // columns, 0 and 1 keep their lines and 2 wraps. A table of one column wraps, since its
        // only column is also the last.
        if (const QTextTable* table = cursor.currentTable())
            whole = table->cellAt(block.position()).column() < table->columns() - 1;
        if (!whole)
            continue;
        format.setNonBreakableLines(true);
        cursor.setBlockFormat(format);
    }
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpBrowser"));
    // Closing the window frees it, so showHelpFile finds no child afterwards and builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    contentsLabel_ = new QLabel(left);
    Contents = new QListWidget(left);
    Contents->setObjectName(QStringLiteral("HelpContents"));
    leftLayout->addWidget(contentsLabel_);
    leftLayout->addWidget(Contents);

    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("HelpText"));
    Text->setOpenExternalLinks(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(Text);
    // Only the text pane has a stretch factor, so it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 600});

    findLabel_ = new QLabel(this);
    FindField = new QLineEdit(this);
    FindField->setObjectName(QStringLiteral("HelpFind"));
    FindField->setClearButtonEnabled(true);
    findLabel_->setBuddy(FindField);
    previousButton_ = new QPushButton(this);
    nextButton_ = new QPushButton(this);
    // In a dialog, Enter also presses an auto-default button. Without this, Enter in the find
    // field would run returnPressed's search and a button's search as well.
    for (QPushButton* b : {previousButton_, nextButton_}) b->setAutoDefault(false);
    FindStatus = new QLabel(this);
    FindStatus->setObjectName(QStringLiteral("HelpFindStatus"));
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(findLabel_);
    findRow->addWidget(FindField, 1);
    findRow->addWidget(previousButton_);
    findRow->addWidget(nextButton_);
    findRow->addWidget(FindStatus);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addWidget(splitter, 1);

    connect(Contents, &QListWidget::currentRowChanged, this, &HelpBrowser::showHeading);
    // A click on the heading already chosen takes the view back to it too.
    connect(Contents, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showHeading(Contents->row(item)); });
    connect(FindField, &QLineEdit::returnPressed, this, [this] { findNext(); });
    connect(FindField, &QLineEdit::textChanged, this, [this] {
        // Typing searches from the top again, so that the first occurrence shows; a text that
        // does not occur leaves the view where it was.
        if (FindField->text().isEmpty()) {
            FindStatus->clear();
            return;
        }
        // Taken before the jump to the start, because a failed findNext restores only the position
        // it began from, which here is already the start.
        const QTextCursor before = Text->textCursor();
        Text->moveCursor(QTextCursor::Start);
        if (!findNext()) Text->setTextCursor(before);
    });
    connect(nextButton_, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previousButton_, &QPushButton::clicked, this, [this] { findNext(true); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        FindField->setFocus();
        FindField->selectAll();
    });
    auto* again = new QShortcut(QKeySequence::FindNext, this);
    connect(again, &QShortcut::activated, this, [this] { findNext(); });
    auto* back = new QShortcut(QKeySequence::FindPrevious, this);
    connect(back, &QShortcut::activated, this, [this] { findNext(true); });
    resize(900, 640);
}

// Can be called again while the window is open, to change its language. A status on show can only
// be the not-found message, so it is replaced by the new wording; an empty one stays empty.
void HelpBrowser::setTexts(const helpTexts& texts) {
    setWindowTitle(texts.title);
    contentsLabel_->setText(texts.contents);
    findLabel_->setText(texts.find);
    nextButton_->setText(texts.next);
    previousButton_->setText(texts.previous);
    if (!FindStatus->text().isEmpty()) FindStatus->setText(texts.notFound);
    notFound_ = texts.notFound;
}

// Builds the contents list and headingPositions_ in one pass, so that row i of the list always
// belongs to entry i of the positions. showHeading relies on this match.
void HelpBrowser::setMarkdown(const QString& markdown) {
    Text->document()->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    keepTermAndCodeLines(*Text->document());
    // Clearing the list can change its current row, which would call showHeading and move the view
    // while the rows and positions are being rebuilt.
    const QSignalBlocker quiet(Contents);
    Contents->clear();
    headingPositions_.clear();
    for (QTextBlock block = Text->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0) continue;
        auto* row = new QListWidgetItem(block.text(), Contents);
        // Sub-headings stand in from their section's heading.
        row->setData(Qt::UserRole, level);
        // Two spaces for each level below the first: a level 3 heading gets four. headings() trims
        // them off again.
        row->setText(QString(2 * (level - 1), QLatin1Char(' ')) + block.text());
        headingPositions_.push_back(block.position());
    }
    Text->moveCursor(QTextCursor::Start);
    FindStatus->clear();
}

QStringList HelpBrowser::headings() const {
    QStringList out;
    for (int i = 0; i < Contents->count(); ++i) out << Contents->item(i)->text().trimmed();
    return out;
}

// Also the slot for the list's row changes, which report -1 when no row is current; such a row is
// ignored.
void HelpBrowser::showHeading(int row) {
    if (row < 0 || row >= headingPositions_.size()) return;
    QTextCursor cursor(Text->document());
    cursor.setPosition(headingPositions_[row]);
    // Moving the cursor drops the old selection and makes the next search start from this heading.
    // It scrolls only far enough to show the heading, so the scroll bar is set afterwards.
    Text->setTextCursor(cursor);
    // The heading on the top line, as far as the document's end allows.
    const QRectF where = Text->document()->documentLayout()->blockBoundingRect(cursor.block());
    Text->verticalScrollBar()->setValue(static_cast<int>(where.top()));
}

// Text->find starts from the current selection, and selects the match when there is one. The flags
// ask for no case match, so "Domain" also finds "domain". An empty field returns false and leaves
// the status as it is.
bool HelpBrowser::findNext(bool backward) {
    const QString wanted = FindField->text();
    if (wanted.isEmpty()) return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (!Text->find(wanted, flags)) {
        // Round the end (or the start) of the document once.
        const QTextCursor kept = Text->textCursor();
        // The second search runs from the far end over the whole document, so a text that occurs
        // once is found again at the same place. If this fails too, the saved cursor puts the
        // selection back.
        Text->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
        if (!Text->find(wanted, flags)) {
            Text->setTextCursor(kept);
            FindStatus->setText(notFound_);
            return false;
        }
    }
    FindStatus->clear();
    return true;
}

// The file is opened before a window is looked up or made, so a failure leaves an open help window
// as it was and creates none.
bool showHelpFile(QWidget* parent, const helpTexts& texts, const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the parent's direct children are searched, which is where the constructor puts the
    // window. Without a parent there is nothing to search, and each call makes a window of its
    // own.
    auto* browser = parent != nullptr ? parent->findChild<HelpBrowser*>(QString(), Qt::FindDirectChildrenOnly)
                                      : nullptr;
    if (browser == nullptr)
        browser = new HelpBrowser(parent);
    // The texts go first, so that a new window has its captions and not-found message before it is
    // shown; setMarkdown then clears any status left from an earlier search.
    browser->setTexts(texts);
    browser->setMarkdown(QString::fromUtf8(file.readAll()));
    browser->show();
    browser->raise();
    browser->activateWindow();
    return true;
}

} // namespace platform
