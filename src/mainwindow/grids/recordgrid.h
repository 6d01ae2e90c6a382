#pragma once
// The list grid of the main window: a QTableView over a record set with the
// program's columns (titles, widths, colours, lookups, pick lists, check box,
// masked date editor), a footer row kept aligned with the header sections,
// title-click sort markers, the two modes (browsing: whole-row selection;
// editing: cell editing), Enter to the next cell with read-only columns
// skipped, refusals when leaving a column, and the pending-edit post when the
// focus leaves the grid.

#include "gridmodel.h"

#include <QColor>
#include <QHash>
#include <QTableView>
#include <functional>

class GridFooter;

class RecordGrid : public QTableView {
    Q_OBJECT
public:
    RecordGrid(RecordSet* rs, const QString& name, QWidget* parent = nullptr);
    ~RecordGrid() override;

    RecordSet* recordSet() const { return rs_; }
    GridModel* gridModel() const { return model_; }
    void setColumns(const QVector<GridColumn>& c);
    int columnOf(const QString& name) const { return model_->columnOf(name); }
    GridColumn& column(int c) { return model_->column(c); }

    // --- modes -------------------------------------------------------------
    void setEditingMode(bool editing);
    bool isEditingMode() const { return editing_; }
    // Focuses the column (by column name or field) on the current row.
    void focusColumn(const QString& name);

    // --- footers -----------------------------------------------------------
    void setFooterVisible(bool on);
    bool footerVisible() const { return footerOn_; }
    void setFooter(const QString& columnName, const QString& text, const QColor& color = QColor(),
                   bool bold = false, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    QString footerText(const QString& columnName) const;
    GridFooter* footerWidget() const { return footer_; }

    // --- sort markers --------------------------------------------------------
    enum Marker { NoMarker, Ascending, Descending };
    Marker marker(int column) const { return markers_.value(column, NoMarker); }
    void setMarker(int column, Marker m);
    // Takes the marker the header shows (a restored column layout) as the grid's own.
    void adoptHeaderMarker();
    bool anyDescending() const;
    int markedColumn() const;
    // A click on a column title: toggles its marker and sorts by it (the order from sortOrder).
    void toggleSort(int column);
    // Re-applies the current marker without toggling (after a re-query).
    void reapplySort();
    // Builds the order by column name and direction; set by the page.
    std::function<QString(const QString& columnName, const QString& dir)> sortOrder;
    bool sortEnabled = true; // false: the plan keeps "ID ASC"

    // --- hooks ---------------------------------------------------------------
    // Leaving a column while editing; false refuses the move (the hook shows the message).
    std::function<bool(int column)> onColumnExit;
    // Space on a column while editing; true when handled.
    std::function<bool(int column)> onSpace;
    // Double click while browsing (the edit command).
    std::function<void()> onEditRequest;
    // Click on a cell while browsing.
    std::function<void(int row, int column)> onCellClick;
    // Pending-edit post when the focus leaves the grid.
    void pendingPost();
    // Closes an open cell editor without taking its text.
    void discardEditor();
    // Steps a lookup column to the next value of its list.
    bool stepLookup(int column);
    int layoutRows() const;

    void sizeHintsFromColumns();
    // Widens the columns that are too narrow for their title, footer or values.
    void fitColumns();
    // Keeps the first column in place when the grid scrolls sideways.
    void setFrozenFirstColumn(bool on);
    QTableView* frozenView() const { return frozen_; }

signals:
    void footersNeeded();
    // Cell editing switched on (true) or back to row selection (false).
    void editingModeChanged(bool editing);

public:
    // Never so short that a row is cut: the titles, one whole row, the
    // footer and the scroll bar at the current font.
    QSize minimumSizeHint() const override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void resizeEvent(QResizeEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void syncFromRecordSet();
    void selectCurrent(const QModelIndex& i);
    void moveToNextCell();
    int nextEditableColumn(int from) const; // -1 when none
    bool focusInsideGrid() const;
    void rememberEditedRow();
    void returnToKeptRow();

    RecordSet* rs_;
    GridModel* model_;
    GridFooter* footer_;
    void placeFrozen();
    QTableView* frozen_ = nullptr;
    bool footerOn_ = false;
    bool editing_ = false;
    bool guard_ = false;
    // The column a refusing rule asked for while a row was being stored (-1: none).
    int requestedColumn_ = -1;
    QHash<int, Marker> markers_;
    // The key of the row last typed in, until the lists have been read again.
    QVariantList keptKey_;
    friend class GridFooter;
};
