// Controls placed at design positions: list box, memo, image, and small helpers for the rest.
#pragma once
#include <functional>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

class QKeyEvent;
class QMenu;

namespace platform {

// Places a control at its design position and size, relative to its parent's client area.
void setBounds(QWidget* w, int left, int top, int width, int height);

// A control's own visibility flag, whether or not its parent is on screen.
inline bool visible(const QWidget* w) { return !w->isHidden(); }

// A list of text lines with one selected line at most, a Tag mark and the two events the window
// uses. ItemIndex is -1 when no line is selected.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    static constexpr int kItemHeight = 13;     // row height at the design font
    int Tag = 0;                               // free mark for the owner (8 while being edited)
    std::function<void()> OnDblClick;          // after a double-click has selected its line
    std::function<void(QChar)> OnKeyPress;     // a typed character, before the list's own keys
    // Any key, before OnKeyPress; true when the owner took it (the list then ignores it).
    std::function<bool(const QKeyEvent&)> OnKeyDown;

    int Count() const { return count(); }
    QString Item(int i) const;                 // "" outside 0..Count()-1
    QStringList Items() const;
    void SetItems(const QStringList& lines);   // replaces every line; nothing selected
    void Add(const QString& line);
    void Insert(int i, const QString& line);   // before line i; appends when i is past the end
    void Delete(int i);                        // ignored outside 0..Count()-1
    void Replace(int i, const QString& line);  // ignored outside 0..Count()-1
    void Clear();

    int ItemIndex() const;
    void SetItemIndex(int i);                  // -1 (or out of range) removes the selection
    int TopIndex() const;                      // first visible line
    void SetTopIndex(int i);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The multi-line text of messages and results.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
    void Clear() { clear(); }
    void AddLine(const QString& line);         // appends one line after the existing ones
    QStringList Lines() const;                 // the text cut at its line ends
};

// A control that shows an image it owns; the image follows the control's client size, keeping
// what was drawn. Draw on Picture() then call repaintNow() (or let the next paint show it).
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    QImage& Picture() { return picture_; }
    const QImage& Picture() const { return picture_; }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void repaintNow();                         // paints at once, even inside a long command

    std::function<void()> OnClick;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(int x, int y)> OnMouseUp;   // any button
    void SetPopupMenu(QMenu* menu) { popup_ = menu; }
    QMenu* PopupMenu() const { return popup_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QImage picture_;
    QMenu* popup_ = nullptr;
    bool pressed_ = false;
};

// A label that follows its text and font sizes, as the form library's auto-sized labels do.
void setCaption(QWidget* labelOrButton, const QString& text);

// A fixed-size modal dialog with a client area of the given size, created and freed per use.
class TDialogForm : public QDialog {
    Q_OBJECT
public:
    TDialogForm(QWidget* parent, int clientWidth, int clientHeight);
    int ShowModal() { return exec(); }
};

} // namespace platform
