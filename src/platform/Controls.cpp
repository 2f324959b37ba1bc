// List box, memo, image control and the dialog base of the platform layer.
#include "platform/Controls.h"

#include <algorithm>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>

namespace platform {

void setBounds(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
}

void setCaption(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
        label->adjustSize();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
    } else {
        w->setWindowTitle(text);
    }
}

// ---- TListBox

namespace {

// Rows as high as the design's item height, or as the font needs when it is larger.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    ItemHeightDelegate(int itemHeight, QObject* parent) : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(itemHeight_, option.fontMetrics.height()));
        return size;
    }

private:
    int itemHeight_;
};

} // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ItemHeightDelegate(kItemHeight, this));
    // A two-pixel sunken border, so that the rows a list shows are those of the design.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(true);
}

QString TListBox::Item(int i) const {
    if (i < 0 || i >= count())
        return QString();
    return item(i)->text();
}

QStringList TListBox::Items() const {
    QStringList lines;
    lines.reserve(count());
    for (int i = 0; i < count(); ++i)
        lines << item(i)->text();
    return lines;
}

void TListBox::SetItems(const QStringList& lines) {
    clear();
    addItems(lines);
}

void TListBox::Add(const QString& line) { addItem(line); }

void TListBox::Insert(int i, const QString& line) {
    if (i < 0 || i > count())
        i = count();
    insertItem(i, line);
}

void TListBox::Delete(int i) {
    if (i >= 0 && i < count())
        delete takeItem(i);
}

void TListBox::Replace(int i, const QString& line) {
    if (i >= 0 && i < count())
        item(i)->setText(line);
}

void TListBox::Clear() { clear(); }

int TListBox::ItemIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return -1;
    return row(selected.first());
}

void TListBox::SetItemIndex(int i) {
    if (i < 0 || i >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
}

int TListBox::TopIndex() const {
    if (count() == 0)
        return 0;
    return verticalScrollBar()->value();
}

void TListBox::SetTopIndex(int i) {
    if (i < 0 || i >= count())
        return;
    // Lay the items out now so that the scroll range already covers line i.
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(i);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    QListWidget::mouseDoubleClickEvent(e);
    if (OnDblClick)
        OnDblClick();
}

void TListBox::keyPressEvent(QKeyEvent* e) {
    if (OnKeyDown && OnKeyDown(*e)) {
        e->accept();
        return;
    }
    // A character typed with Ctrl, Alt or Meta is not a plain character.
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (OnKeyPress && !(e->modifiers() & chord) && e->text().size() == 1)
        OnKeyPress(e->text().at(0));
    QListWidget::keyPressEvent(e);
}

// ---- TMemo

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo shows what the program says: it can be read, selected and copied, not typed
    // into, and Tab moves on to the next control.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
}

void TMemo::AddLine(const QString& line) {
    // Appends at the end of the document, so that long results do not lay out the text again.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The last block is empty exactly when the text is empty or ends with a line end.
    if (!document()->lastBlock().text().isEmpty())
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(line + QLatin1Char('\n'));
    setTextCursor(cursor);
}

QStringList TMemo::Lines() const {
    QStringList lines = toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// ---- TImage

TImage::TImage(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_ = QImage(1, 1, QImage::Format_RGB32);
    picture_.fill(Qt::white);
}

void TImage::repaintNow() { repaint(); }

void TImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, picture_);
}

void TImage::resizeEvent(QResizeEvent* e) {
    const QSize size = e->size().expandedTo(QSize(1, 1));
    if (size == picture_.size())
        return;
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, picture_);
    p.end();
    picture_ = grown;
}

void TImage::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove)
        OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
    QWidget::mouseMoveEvent(e);
}

void TImage::mousePressEvent(QMouseEvent* e) {
    pressed_ = true;
    QWidget::mousePressEvent(e);
}

void TImage::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(at);
    pressed_ = false;
    if (OnMouseUp)
        OnMouseUp(at.x(), at.y());
    if (click && OnClick)
        OnClick();
}

void TImage::contextMenuEvent(QContextMenuEvent* e) {
    if (popup_)
        popup_->popup(e->globalPos());
    else
        QWidget::contextMenuEvent(e);
}

// ---- TDialogForm

TDialogForm::TDialogForm(QWidget* parent, int clientWidth, int clientHeight) : QDialog(parent) {
    setModal(true);
    setFixedSize(clientWidth, clientHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

} // namespace platform
