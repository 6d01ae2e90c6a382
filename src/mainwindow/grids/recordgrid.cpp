/*
 * Shows a RecordSet in a QTableView through a GridModel and keeps the view's current cell and the
 * record set's current row in step in both directions. When the user leaves a row, or leaves the
 * grid for another widget of the same window, any pending edit is posted, or cancelled if it is an
 * untouched insert. Columns are widened to fit their titles, footers and visible values. A footer
 * strip is drawn in a bottom viewport margin, and an optional overlay repeats the first column
 * while the list is scrolled sideways. The guard_ flag is set around every current-index change
 * the grid makes itself, so that currentChanged and the focus handler react only to the user's own
 * moves. keptKey_ holds the key of the row being edited.
 */
#include "recordgrid.h"

#include "griddelegate.h"
#include "gridfooter.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

// --- grid ------------------------------------------------------------------------

RecordGrid::RecordGrid(RecordSet* rs, const QString& name, QWidget* parent)
    : QTableView(parent), rs_(rs), model_(new GridModel(rs, this)), footer_(new GridFooter(this))
{
    // The grid starts in row-selection browsing mode with header sorting routed to toggleSort, and
    // every record-set signal is wired before anything is shown.
    setObjectName(name);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    footer_->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Row height comes from the font plus a few pixels of padding, and the row header is a fixed
    // 14 px strip.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    setEditingMode(false);
    // Header clicks go to toggleSort, which sorts through the record set; the view itself never
    // sorts.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { toggleSort(c); });
    // The footer paints per column in header order and offset, so it repaints whenever a section
    // is resized or moved, or the list scrolls sideways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    connect(rs, &RecordSet::currentChanged, this, [this] { syncFromRecordSet(); });
    connect(rs, &RecordSet::rowInserted, this, [this] { syncFromRecordSet(); });
    connect(rs, &RecordSet::rowRemoved, this, [this] { syncFromRecordSet(); });
    // The row being typed is remembered by its key, so that the lists read
    // again after it is stored (in a new order) keep the cursor on it.
    connect(rs, &RecordSet::stateChanged, this, [this](RecordSet::State s) {
        // The key is cleared only on the next event-loop turn, and only if no new edit has begun
        // by then. A reset emitted later in the same post can therefore still use keptKey_ to find
        // the stored row.
        if (s == RecordSet::Edit || s == RecordSet::Insert)
            rememberEditedRow();
        else if (!keptKey_.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (!rs_->isEditing())
                    keptKey_.clear();
            });
    });
    // Typing may change a key field such as a date, so the kept key is refreshed on each change to
    // the edited row.
    connect(rs, &RecordSet::rowChanged, this, [this](int row) {
        if (rs_->isEditing() && row == rs_->currentRow())
            rememberEditedRow();
    });
    connect(rs, &RecordSet::reset, this, [this] {
        // Rows read again: back to row selection unless a row is being edited.
        if (!rs_->isEditing() && editing_)
            setEditingMode(false);
        // After a re-read the stored row may have a new position; returnToKeptRow moves the record
        // set back to it by key.
        if (!rs_->isEditing() && !keptKey_.isEmpty())
            returnToKeptRow();
        fitColumns();
        syncFromRecordSet();
        // The re-read rows change counts and sums, so the owner is asked for new footers.
        emit footersNeeded();
    });
    // Scrolling brings unmeasured rows into view, and fitColumns only measures the rows near the
    // top of the viewport.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (model_)
            fitColumns();
    });
    // Focus leaving the grid for another widget of the same window posts the edit. A move to
    // another top-level window, such as a message box, leaves the edit open, and guard_ skips
    // focus changes the grid causes while closing an editor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!old || !now || guard_)
            return;
        const bool wasInside = old == this || isAncestorOf(old);
        const bool isInside = now == this || isAncestorOf(now);
        if (wasInside && !isInside && now->window() == window())
            pendingPost();
    });
}

RecordGrid::~RecordGrid() = default;

void RecordGrid::rememberEditedRow()
{
    // keptKey_ holds one value per key field, in the order keyFields() gives them.
    keptKey_.clear();
    for (const QString& f : rs_->keyFields())
        keptKey_ << rs_->value(f);
}

void RecordGrid::returnToKeptRow()
{
    // Linear search for the first row whose key values all equal keptKey_. With no match the
    // current row stays. keptKey_ is indexed in step with keyFields(), so the key fields must be
    // the ones in force when it was remembered.
    const QStringList& fields = rs_->keyFields();
    for (int row = 0; row < rs_->recordCount(); ++row) {
        bool same = true;
        for (int k = 0; k < fields.size() && same; ++k)
            same = rs_->value(row, fields.at(k)) == keptKey_.at(k);
        if (same) {
            if (row != rs_->currentRow())
                rs_->setRecNo(row + 1);
            return;
        }
    }
}

void RecordGrid::setColumns(const QVector<GridColumn>& c)
{
    // New columns drop any sort marker, since its column index would refer to the old set.
    model_->setColumns(c);
    markers_.clear();
    QVariantList elided;
    for (int i = 0; i < c.size(); ++i) {
        setColumnWidth(i, c[i].width);
        if (c[i].elide)
            elided << i;
    }
    // The indexes of columns that shorten their text are kept as a dynamic property on the grid.
    setProperty("elidedColumns", elided);
    fitColumns();
    footer_->update();
}

QSize RecordGrid::minimumSizeHint() const
{
    // Tall enough for one row, the frame, the horizontal scroll bar, the header when shown and the
    // footer when on; Qt's own hint wins if it is taller.
    const QSize s = QTableView::minimumSizeHint();
    int h = 2 * frameWidth() + verticalHeader()->defaultSectionSize() + horizontalScrollBar()->sizeHint().height();
    if (!horizontalHeader()->isHidden())
        h += horizontalHeader()->sizeHint().height();
    if (footerOn_)
        h += footer_->sizeHint().height();
    return {s.width(), std::max(s.height(), h)};
}

void RecordGrid::sizeHintsFromColumns()
{
    // Resets every column to its designed width, then lets fitColumns widen them again, since
    // fitColumns alone never narrows.
    for (int i = 0; i < model_->columns().size(); ++i)
        setColumnWidth(i, model_->columns()[i].width);
    fitColumns();
}

void RecordGrid::fitColumns()
{
    // The designed widths are for 9 pt; a larger font widens them in step,
    // and a column is never narrower than its title, its footer and (unless
    // it shortens its text on purpose) the values it shows.
    const QFontMetrics fm(font());
    QFont nine = font();
    nine.setPointSize(9);
    // The scale is never below 1. For example, if the grid font is 16 px tall and 9 pt is 12 px,
    // then scale is 1.33 and a column designed at 90 px needs 120 px.
    const double scale = std::max(1.0, double(fm.height()) / QFontMetrics(nine).height());
    QFont boldFont = font();
    boldFont.setBold(true);
    const QFontMetrics bold(boldFont);
    const QFontMetrics title(horizontalHeader()->font());
    QStyle* st = style();
    // cellPad allows for the focus frame margin on both sides plus a little slack; titlePad allows
    // for header margins and the sort arrow.
    const int cellPad = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const int titlePad = 2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader())
        + st->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, horizontalHeader()) + 4;
    // Widths only grow, so the rows in view and a screenful below them are
    // measured (again when the list scrolls), not a long list after every read.
    const int firstRow = std::max(0, rowAt(0));
    // For example, a 300 px viewport with a 12 px font gives 300 / 16 + 1 = 19 rows per screen, so
    // 38 rows are measured starting at the first visible one. rowAt(0) is -1 on an empty list,
    // hence the max with 0.
    const int screenful = viewport()->height() / std::max(1, fm.height() + 4) + 1;
    const int endRow = std::min(model_->rowCount(), firstRow + 2 * screenful);
    // Rows are at least as tall as the font (a taller stored height stays).
    verticalHeader()->setMinimumSectionSize(fm.height() + 4);
    if (verticalHeader()->defaultSectionSize() < fm.height() + 6)
        verticalHeader()->setDefaultSectionSize(fm.height() + 6);
    for (int i = 0; i < model_->columns().size(); ++i) {
        const GridColumn& c = model_->columns().at(i);
        // The header's own hint covers what a skin adds (padding, borders).
        int need = std::max({int(c.width * scale), title.horizontalAdvance(c.title) + titlePad,
                             horizontalHeader()->sectionSizeHint(i)});
        // Bold columns are measured with the bold metrics, because bold text is wider.
        const QFontMetrics& m = c.bold ? bold : fm;
        if (!c.footer.isEmpty())
            need = std::max(need, (c.footerBold ? bold : fm).horizontalAdvance(c.footer) + cellPad);
        if (!c.elide && !c.checkBox) {
            // A date column reserves the width of a full sample date even before such a value is
            // in view.
            if (c.date)
                need = std::max(need, m.horizontalAdvance(QStringLiteral("2026-12-31")) + cellPad);
            for (int r = firstRow; r < endRow; ++r)
                need = std::max(need, m.horizontalAdvance(model_->displayText(r, i)) + cellPad);
        }
        // Widths only grow, so a user's wider column and widths measured earlier are kept.
        if (columnWidth(i) < need)
            setColumnWidth(i, need);
    }
}

void RecordGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    // A new font changes both the scale and the text widths.
    if (e->type() == QEvent::FontChange && model_)
        fitColumns();
}

void RecordGrid::setEditingMode(bool editing)
{
    editing_ = editing;
    if (editing) {
        // Editing selects single cells and opens editors on typing, F2, a click on the selected
        // cell or a double click; browsing selects whole rows and never edits.
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                        | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    } else {
        if (state() == QAbstractItemView::EditingState)
            if (QWidget* ed = indexWidget(currentIndex()))
                Q_UNUSED(ed);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The current cell is selected again in the new selection style. guard_ keeps that from being
    // taken as a user move in currentChanged.
    const QModelIndex cur = currentIndex();
    if (cur.isValid()) {
        const bool g = guard_;
        guard_ = true;
        selectCurrent(cur);
        guard_ = g;
    }
    viewport()->update();
    emit editingModeChanged(editing);
}

void RecordGrid::selectCurrent(const QModelIndex& i)
{
    // Browsing selects the whole row, editing the cell.
    QItemSelectionModel::SelectionFlags f = QItemSelectionModel::ClearAndSelect;
    // Without the Rows flag only the cell is selected, which is what editing mode shows.
    if (!editing_)
        f |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(i, f);
}

void RecordGrid::focusColumn(const QString& name)
{
    // Does nothing for an unknown column or when the record set has no current row.
    const int c = columnOf(name);
    if (c < 0)
        return;
    const int row = rs_->currentRow();
    if (row < 0)
        return;
    // requestedColumn_ tells currentChanged which column to return to when a rule refuses a post
    // and calls this during it.
    requestedColumn_ = c;
    guard_ = true;
    setCurrentIndex(model_->index(row, c));
    guard_ = false;
    if (isVisible())
        setFocus();
}

void RecordGrid::syncFromRecordSet()
{
    const int row = rs_->currentRow();
    // A row the model does not have yet, such as one during a reset, is left for the next sync.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row) {
        // Same row: only the row selection is restored in browsing mode, where a click may have
        // selected just a cell.
        if (!editing_ && !selectionModel()->isRowSelected(row, {}))
            selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    guard_ = true;
    // With no current cell, the first editable column in visual order is used, or column 0 when
    // nextEditableColumn finds none.
    const int col = cur.isValid() ? cur.column() : std::max(0, nextEditableColumn(-1));
    selectCurrent(model_->index(row, col));
    scrollTo(model_->index(row, col));
    guard_ = false;
}

void RecordGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moves made by the grid itself, and changes while the model is inserting or removing rows,
    // are not user moves.
    if (guard_ || model_->rowsChanging > 0 || !current.isValid())
        return;
    if (previous.isValid() && previous.row() != current.row()) {
        if (current.row() != rs_->currentRow()) {
            // Moving to another row posts a pending edit (refused: stay).
            const bool wasInsert = rs_->state() == RecordSet::Insert;
            const int before = rs_->recordCount();
            int target = current.row();
            if (rs_->isEditing()) {
                // An inserted row that was never typed into is cancelled, not posted. When the
                // cancel removed a row above the clicked one, the clicked row moves up: inserted
                // at row 3, clicked row 5, so row 4 after the cancel.
                if (!rs_->isModified() && wasInsert) {
                    rs_->cancel();
                    if (rs_->recordCount() < before && target > previous.row())
                        --target;
                } else {
                    // Storing the row may re-read and re-order the list (a new
                    // date moves the entry): find the clicked row again by its key.
                    QVariantList key;
                    // The key of the clicked row is taken before post, because post may re-read
                    // and reorder the rows.
                    for (const QString& f : rs_->keyFields())
                        key << rs_->value(target, f);
                    // Reset so that only a focusColumn call made during this post can set it.
                    requestedColumn_ = -1;
                    if (!rs_->post()) {
                        // Stay on the refused row, in the column the rule named.
                        const int column = requestedColumn_ >= 0 ? requestedColumn_ : previous.column();
                        guard_ = true;
                        setCurrentIndex(model_->index(rs_->currentRow(), column));
                        guard_ = false;
                        // The click that moved here selects its own cell once this
                        // returns: select the refused row's cell again after it.
                        QTimer::singleShot(0, this, [this, column] {
                            if (rs_->currentRow() < 0)
                                return;
                            guard_ = true;
                            selectCurrent(model_->index(rs_->currentRow(), column));
                            guard_ = false;
                        });
                        return;
                    }
                    // With no key fields the clicked row number is used as it stands.
                    if (!key.isEmpty()) {
                        auto matches = [this, &key](int row) {
                            for (int k = 0; k < key.size(); ++k)
                                if (rs_->value(row, rs_->keyFields().at(k)) != key.at(k))
                                    return false;
                            return true;
                        };
                        // The search runs only when the clicked position no longer holds the same
                        // key, or lies past the end after the re-read.
                        if (target >= rs_->recordCount() || !matches(target))
                            for (int row = 0; row < rs_->recordCount(); ++row)
                                if (matches(row)) {
                                    target = row;
                                    break;
                                }
                    }
                }
            }
            rs_->setRecNo(target + 1);
            guard_ = true;
            // The view follows the record set's row, which differs from the clicked one when the
            // list was re-read, and keeps the clicked column.
            setCurrentIndex(model_->index(rs_->currentRow(), current.column()));
            guard_ = false;
        }
        return;
    }
    if (previous.isValid() && previous.column() != current.column() && rs_->isEditing()) {
        // onColumnExit can refuse the move out of a column, for example on an invalid value; the
        // cursor then goes back to that cell.
        if (onColumnExit && !onColumnExit(previous.column())) {
            guard_ = true;
            setCurrentIndex(previous);
            guard_ = false;
            return;
        }
        // While editing, a read-only column is passed over to the next editable one to its right
        // in visual order.
        if (model_->isColumnReadOnly(current.column())) {
            const int next = nextEditableColumn(current.column());
            if (next >= 0 && next != current.column()) {
                guard_ = true;
                setCurrentIndex(model_->index(current.row(), next));
                guard_ = false;
            }
        }
    }
}

int RecordGrid::nextEditableColumn(int from) const
{
    QHeaderView* h = horizontalHeader();
    const int n = model_->columnCount();
    if (n == 0)
        return -1;
    // Walks visual positions so that moved columns are visited in the order shown, wrapping round.
    // For example, with 4 columns and from at visual position 3, visual position 0 is tried next;
    // from < 0 starts at visual position 0.
    int v = from < 0 ? -1 : h->visualIndex(from);
    for (int step = 0; step < n; ++step) {
        v = (v + 1) % n;
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        // Outside editing, any visible column qualifies. Returns -1 when every column is hidden
        // or, while editing, read-only.
        if (!rs_->isEditing() || !model_->isColumnReadOnly(logical))
            return logical;
    }
    return -1;
}

void RecordGrid::moveToNextCell()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    const int next = nextEditableColumn(cur.column());
    if (next < 0)
        return;
    setCurrentIndex(model_->index(cur.row(), next));
}

void RecordGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab from an open editor uses the grid's own next-cell rule, so hidden and read-only columns
    // are skipped.
    if (hint == QAbstractItemDelegate::EditNextItem) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        moveToNextCell();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool RecordGrid::stepLookup(int column)
{
    // Returns false when the column cannot be changed now; the callers then fall back to their
    // other handling.
    if (column < 0 || column >= model_->columnCount() || !rs_->isEditing() || model_->isColumnReadOnly(column))
        return false;
    const GridColumn& c = model_->columns().at(column);
    if (c.isLookup()) {
        const RecordSet* src = c.lookup.data();
        const int n = src->recordCount();
        if (n == 0)
            return true;
        const QString now = rs_->value(c.field).toString();
        int at = -1;
        for (int r = 0; r < n; ++r)
            if (src->value(r, c.lookupKey).toString() == now) {
                at = r;
                break;
            }
        // Steps to the next source row and wraps to the first row after the last one or when the
        // current value is not found. An empty lookup source returns true and changes nothing.
        const int next = (at < 0 || at + 1 >= n) ? 0 : at + 1;
        rs_->setValue(c.field, src->value(next, c.lookupKey).toString());
        return true;
    }
    if (!c.pickList.isEmpty()) {
        const int at = c.pickList.indexOf(rs_->value(c.field).toString());
        // Same cycle over the pick list: with {A, B, C}, the value C gives A and an unknown value
        // gives A.
        const int next = (at < 0 || at + 1 >= c.pickList.size()) ? 0 : at + 1;
        rs_->setValue(c.field, c.pickList.at(next));
        return true;
    }
    return false;
}

void RecordGrid::keyPressEvent(QKeyEvent* e)
{
    // Up or Down past the first or last row while a row is being entered
    // stores it, as moving to another row would.
    if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_Up) && e->modifiers() == Qt::NoModifier
        && rs_->isEditing()) {
        const int row = currentIndex().row();
        // Down on the last row or Up on the first row while editing posts the row, because no
        // other row exists to move to.
        const bool atEdge = e->key() == Qt::Key_Down ? row >= model()->rowCount() - 1 : row <= 0;
        if (atEdge) {
            pendingPost();
            e->accept();
            return;
        }
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Return and Enter advance to the next editable cell instead of the view's default
        // handling.
        moveToNextCell();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        const int c = currentIndex().column();
        // Space first goes to the owner's onSpace hook, then steps a lookup or pick list, then
        // flips a check box.
        if (onSpace && onSpace(c)) {
            e->accept();
            return;
        }
        if (rs_->isEditing() && c >= 0) {
            const GridColumn& col = model_->columns().at(c);
            if (col.isLookup() || !col.pickList.isEmpty()) {
                stepLookup(c);
                e->accept();
                return;
            }
        }
        if (c >= 0 && model_->columns().at(c).checkBox && rs_->isEditing() && !model_->isColumnReadOnly(c)) {
            rs_->setValue(model_->columns().at(c).field, !rs_->value(model_->columns().at(c).field).toBool());
            e->accept();
            return;
        }
    }
    if (!editing_ && e->key() != Qt::Key_Up && e->key() != Qt::Key_Down && e->key() != Qt::Key_PageUp
        && e->key() != Qt::Key_PageDown && e->key() != Qt::Key_Home && e->key() != Qt::Key_End
        && e->key() != Qt::Key_Left && e->key() != Qt::Key_Right && e->key() != Qt::Key_Tab
        && e->key() != Qt::Key_Backtab) {
        // In browsing mode, keys other than navigation skip QAbstractItemView's handling, so typed
        // characters neither open an editor nor jump by keyboard search.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    QTableView::keyPressEvent(e);
}

void RecordGrid::inputMethodEvent(QInputMethodEvent* e)
{
    // Chinese typed on a cell opens its editor and goes into it, as a key does.
    const QModelIndex cur = currentIndex();
    // Only committed input-method text starts an edit, and only on an editable cell in editing
    // mode with no editor open yet.
    if (editing_ && state() != QAbstractItemView::EditingState && cur.isValid() && !e->commitString().isEmpty()
        && (model_->flags(cur) & Qt::ItemIsEditable)) {
        edit(cur);
        // The new editor is the cell's index widget or, failing that, the focus widget. The same
        // event is forwarded so its text lands in the editor.
        if (QWidget* ed = indexWidget(cur) ? indexWidget(cur) : QApplication::focusWidget(); ed && ed != this) {
            QApplication::sendEvent(ed, e);
            return;
        }
    }
    QTableView::inputMethodEvent(e);
}

void RecordGrid::focusOutEvent(QFocusEvent* e) { QTableView::focusOutEvent(e); }

void RecordGrid::pendingPost()
{
    // The open editor's text is committed to the record set before posting, or it would be lost.
    if (state() == QAbstractItemView::EditingState) {
        // Take what is typed in an open editor first.
        if (QWidget* ed = QApplication::focusWidget(); ed && isAncestorOf(ed) && ed != viewport())
            commitData(ed);
        // Closing the editor moves focus; guard_ stops the focus handler from starting a second
        // post.
        guard_ = true;
        if (QWidget* ed = QApplication::focusWidget(); ed && isAncestorOf(ed) && ed != viewport())
            QTableView::closeEditor(ed, QAbstractItemDelegate::NoHint);
        guard_ = false;
    }
    if (!rs_->isEditing())
        return;
    // An inserted row never typed into is dropped rather than posted as an empty record.
    if (rs_->state() == RecordSet::Insert && !rs_->isModified())
        rs_->cancel();
    else
        rs_->post();
}

void RecordGrid::discardEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* ed = QApplication::focusWidget();
    if (ed && isAncestorOf(ed) && ed != viewport()) {
        guard_ = true;
        // RevertModelCache closes the editor without writing its text to the model.
        QTableView::closeEditor(ed, QAbstractItemDelegate::RevertModelCache);
        guard_ = false;
    }
}

void RecordGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex i = indexAt(e->pos());
    if (!rs_->isEditing()) {
        if (i.isValid() && onEditRequest) {
            // onEditRequest decides whether editing starts. If it does and the clicked cell is
            // editable on the current row, the cursor moves there and its editor opens.
            onEditRequest();
            // Editing starts on the cell the user clicked, not on the column
            // the rules focus first, when that cell can be edited.
            if (rs_->isEditing() && editing_ && i.row() == rs_->currentRow() && !model_->isColumnReadOnly(i.column())) {
                guard_ = true;
                setCurrentIndex(model_->index(i.row(), i.column()));
                guard_ = false;
                edit(currentIndex());
            }
        }
        return;
    }
    if (i.isValid() && i.row() == rs_->currentRow()) {
        const GridColumn& c = model_->columns().at(i.column());
        // While editing, a double click on a lookup cell of the current row steps its value
        // instead of opening an editor.
        if (c.isLookup() && !model_->isColumnReadOnly(i.column())) {
            stepLookup(i.column());
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(e);
}

void RecordGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    const QModelIndex i = indexAt(e->pos());
    // Cell clicks reach the owner only in browsing mode and only for the left button.
    if (i.isValid() && !rs_->isEditing() && !editing_ && onCellClick && e->button() == Qt::LeftButton)
        onCellClick(i.row(), i.column());
}

// --- frozen first column -------------------------------------------------------------

namespace {

// Clicks on the frozen column act on the grid beneath it.
class FrozenClicks : public QObject {
public:
    // Parented to the frozen view, so it is deleted together with it.
    FrozenClicks(RecordGrid* grid, QTableView* frozen) : QObject(frozen), grid_(grid), frozen_(frozen) {}
    // Presses and double clicks on the overlay are consumed. A hit moves the grid's current row
    // and keeps its column, so the row change goes through currentChanged; a miss is simply
    // swallowed.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(e);
        const QModelIndex i = frozen_->indexAt(me->pos());
        if (!i.isValid())
            return true;
        grid_->setFocus();
        const QModelIndex cur = grid_->currentIndex();
        grid_->setCurrentIndex(grid_->model()->index(i.row(), cur.isValid() ? cur.column() : 0));
        if (e->type() == QEvent::MouseButtonDblClick && !grid_->recordSet()->isEditing() && grid_->onEditRequest)
            grid_->onEditRequest();
        return true;
    }

private:
    RecordGrid* grid_;
    QTableView* frozen_;
};

} // namespace

void RecordGrid::setFrozenFirstColumn(bool on)
{
    if (!on) {
        // Deleting the overlay also deletes its FrozenClicks filter and the connections whose
        // receiver is the overlay.
        delete frozen_;
        frozen_ = nullptr;
        return;
    }
    if (frozen_)
        return;
    frozen_ = new QTableView(this);
    frozen_->setObjectName(objectName() + QStringLiteral("Frozen"));
    // The overlay shares the model, selection model and delegate, so its cells look and select
    // exactly like column 0 of the grid.
    frozen_->setModel(model_);
    frozen_->setSelectionModel(selectionModel());
    frozen_->setItemDelegate(itemDelegate());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->verticalHeader()->hide();
    frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollMode(verticalScrollMode());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->setWordWrap(false);
    frozen_->setFrameShape(QFrame::NoFrame);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    frozen_->viewport()->installEventFilter(new FrozenClicks(this, frozen_));
    frozen_->horizontalHeader()->setSectionsClickable(true);
    frozen_->horizontalHeader()->setSortIndicatorShown(true);
    // The overlay's header click is re-emitted as the grid header's signal, so it goes through
    // toggleSort.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        emit horizontalHeader()->sectionClicked(c);
    });
    // Only column 0 stays visible in the overlay, and this is redone after each model reset
    // because the column count may change.
    auto hideOthers = [this] {
        for (int c = 1; c < model_->columnCount(); ++c)
            frozen_->setColumnHidden(c, true);
        frozen_->setColumnWidth(0, columnWidth(0));
    };
    hideOthers();
    connect(model_, &QAbstractItemModel::modelReset, frozen_, hideOthers);
    connect(horizontalHeader(), &QHeaderView::sectionResized, frozen_, [this](int logical, int, int size) {
        if (logical == 0) {
            frozen_->setColumnWidth(0, size);
            placeFrozen();
        }
    });
    // The overlay has no scroll bars of its own; it follows the grid's vertical scroll value.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
    connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this] { placeFrozen(); });
    placeFrozen();
}

void RecordGrid::placeFrozen()
{
    if (!frozen_)
        return;
    // Shown only while the first column would scroll out of sight.
    const bool scrolled = horizontalScrollBar()->value() > 0 && horizontalHeader()->visualIndex(0) == 0;
    frozen_->setVisible(scrolled);
    if (!scrolled)
        return;
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    // Placed just right of the frame and row header, covering header and viewport height, with 1
    // px extra for its right border line.
    frozen_->setGeometry(left, frameWidth(), columnWidth(0) + 1, viewport()->height() + horizontalHeader()->height());
    frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
    // Mirrors the grid's sort arrow, because the overlay's header hides the grid's first section.
    frozen_->horizontalHeader()->setSortIndicator(horizontalHeader()->sortIndicatorSection(),
                                                  horizontalHeader()->sortIndicatorOrder());
    frozen_->raise();
}

// --- footers -------------------------------------------------------------------------

void RecordGrid::setFooterVisible(bool on)
{
    // updateGeometries reserves or places the bottom margin the footer is drawn in.
    footerOn_ = on;
    footer_->setVisible(on);
    updateGeometries();
}

void RecordGrid::setFooter(const QString& columnName, const QString& text, const QColor& color, bool bold,
                       Qt::Alignment align)
{
    const int c = columnOf(columnName);
    if (c < 0)
        return;
    GridColumn& col = model_->column(c);
    col.footer = text;
    // An invalid colour keeps the column's previous footer colour.
    if (color.isValid())
        col.footerColor = color;
    col.footerBold = bold;
    col.footerAlign = align;
    // The width is estimated as the text width, plus 10% when bold, plus 12 px; for 80 px of bold
    // text this gives 88 + 12 = 100.
    const int need = QFontMetrics(font()).horizontalAdvance(text) * (bold ? 11 : 10) / 10 + 12;
    if (columnWidth(c) < need)
        setColumnWidth(c, need);
    footer_->update();
}

QString RecordGrid::footerText(const QString& columnName) const
{
    const int c = model_->columnOf(columnName);
    // Empty for an unknown column name.
    return c < 0 ? QString() : model_->columns().at(c).footer;
}

void RecordGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (!footerOn_)
        return;
    // The viewport is shrunk from below by the footer's height and the footer is put in that gap.
    const int h = footer_->sizeHint().height();
    const QMargins m = viewportMargins();
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    const QRect vp = viewport()->geometry();
    // The footer starts under the row header (the left margin), so its columns line up with the
    // grid's.
    footer_->setGeometry(vp.left() - m.left(), vp.bottom() + 1, vp.width() + m.left(), h);
    footer_->update();
}

void RecordGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    updateGeometries();
    // A resize can change the horizontal scroll range, and with it whether the overlay is needed.
    placeFrozen();
}

bool RecordGrid::viewportEvent(QEvent* e) { return QTableView::viewportEvent(e); }

int RecordGrid::layoutRows() const { return model_->rowCount(); }

// --- sort markers -------------------------------------------------------------------------

void RecordGrid::setMarker(int column, Marker m)
{
    // At most one column carries a marker, so markers_ is cleared first; NoMarker removes the
    // header arrow.
    markers_.clear();
    if (m != NoMarker)
        markers_.insert(column, m);
    horizontalHeader()->setSortIndicator(m == NoMarker ? -1 : column,
                                         m == Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    placeFrozen();
}

void RecordGrid::adoptHeaderMarker()
{
    // Takes over the arrow restored with a stored header layout when it points at a sortable
    // column, and re-sorts if the data is open.
    const int column = horizontalHeader()->sortIndicatorSection();
    const bool sortable = column >= 0 && column < model_->columnCount() && model_->columns().at(column).sortable
        && !model_->columns().at(column).field.isEmpty();
    if (!sortable) {
        // A stored layout from another column set: keep the grid's own marker.
        const int m = markedColumn();
        horizontalHeader()->setSortIndicator(m, marker(m) == Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
    setMarker(column, horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder ? Descending : Ascending);
    if (rs_->isOpen())
        reapplySort();
}

bool RecordGrid::anyDescending() const
{
    // Looks through markers_, which setMarker keeps to at most one entry.
    for (auto it = markers_.begin(); it != markers_.end(); ++it)
        if (it.value() == Descending)
            return true;
    return false;
}

int RecordGrid::markedColumn() const
{
    // Returns -1 when no column is marked.
    for (auto it = markers_.begin(); it != markers_.end(); ++it)
        if (it.value() != NoMarker)
            return it.key();
    return -1;
}

void RecordGrid::toggleSort(int column)
{
    if (column < 0 || column >= model_->columnCount())
        return;
    const GridColumn& c = model_->columns().at(column);
    // An unsortable column clicked: Qt has already moved the arrow, so it is put back on the
    // marked column.
    if (!c.sortable || c.field.isEmpty()) {
        // keep the marker where it was
        const int m = markedColumn();
        horizontalHeader()->setSortIndicator(m, marker(m) == Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
    // A first click sorts ascending; later clicks alternate between ascending and descending.
    setMarker(column, marker(column) == Ascending ? Descending : Ascending);
    // The sort reaches the record set only when enabled and when a sortOrder callback builds the
    // order text from the column name and direction.
    if (sortEnabled && sortOrder)
        rs_->setSort(sortOrder(c.columnName(), marker(column) == Descending ? QStringLiteral(" DESC")
                                                                            : QStringLiteral(" ASC")));
}

void RecordGrid::reapplySort()
{
    const int column = markedColumn();
    if (column < 0) {
        // Without a marked column only the header arrow is cleared; the record set's sort stays as
        // it is.
        horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    const GridColumn& c = model_->columns().at(column);
    horizontalHeader()->setSortIndicator(column, marker(column) == Descending ? Qt::DescendingOrder
                                                                               : Qt::AscendingOrder);
    if (!sortEnabled || !sortOrder)
        return;
    const QString order =
        sortOrder(c.columnName(), marker(column) == Descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    // A re-query keeps the record set's sort: sorting again would only cost time.
    if (order != rs_->sort())
        rs_->setSort(order);
}

bool RecordGrid::focusInsideGrid() const
{
    // True when the grid, its viewport or an open editor inside it has keyboard focus.
    QWidget* f = QApplication::focusWidget();
    return f && (f == this || isAncestorOf(f));
}
