#pragma once
// The toolbar's buttons. They stand in two rows with their captions under
// 32-pixel icons while a caption line is no taller than three quarters of the
// icon; at larger fonts two such rows would take too much of a 768-pixel
// screen, so the buttons stand in one row and those that do not fit the
// window's width are offered by the "更多" button at its end, never cut.

#include <QWidget>

class QMenu;
class QToolButton;

class ToolbarBox : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarBox(QWidget* parent = nullptr);

    // In order: buttons and separators of the first row, endRow(), the second row
    // (a later endRow() changes nothing: there are two rows).
    void addItem(QWidget* item);
    void endRow();
    // Sizes the buttons to their captions at the current font and picks the rows.
    void fitToFont();

    bool oneRow() const { return oneRow_; }
    QToolButton* moreButton() const { return more_; }
    // The menu behind "更多", filled with the buttons that do not fit.
    QMenu* moreMenu() const { return menu_; }
    // The buttons that do not fit the width (empty with two rows).
    QList<QToolButton*> hiddenButtons() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange();
    void fitWidth();
    void fillMenu();

    QList<QWidget*> items_;
    int secondRow_ = -1;
    bool oneRow_ = false;
    bool arranged_ = false;
    QToolButton* more_;
    QMenu* menu_;
};
