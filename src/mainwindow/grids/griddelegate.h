#pragma once
// The cells of a list grid: lookup and pick-list boxes, the masked date
// editor, a centred check box, and Enter storing the text and moving on.

#include <QStyledItemDelegate>

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    void setEditorData(QWidget* editor, const QModelIndex& i) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* m, const QStyleOptionViewItem& o, const QModelIndex& i) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const;
};
