/*
 * A notebook page. On the left is a searchable list of saved notes; on the right are a date, a
 * title and a rich-text editor under a formatting toolbar. Each edit marks the page dirty and
 * restarts a single-shot timer, and saveNow then adds or saves the page through the notebook
 * member and refills the list. stored_ holds the last saved version, and id 0 means no page is
 * stored yet. While loading_ is set, edits and list selection changes are ignored, so filling
 * widgets from code neither marks the page dirty nor reopens a page. Pending text is also saved
 * before a search, a page switch, a new page and on hide.
 */
#include "notebookpage.h"

#include "clock.h"
#include "datamodule.h"
#include "dates.h"
#include "imessagebox.h"

#include <QAction>
#include <QColorDialog>
#include <QDateEdit>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTextList>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Milliseconds after the last change before the page is written; each edit restarts the timer, so
// steady typing keeps postponing the save.
constexpr int kSaveDelayMs = 800;

// The list entry is the short date, two spaces, then the title, or "（无标题）" when the title is empty
// or only whitespace.
QString listText(const NotePage& p)
{
    const QString title = p.title.trimmed().isEmpty() ? QStringLiteral("（无标题）") : p.title;
    return Dates::shortText(p.date) + QStringLiteral("  ") + title;
}

} // namespace

NotebookPage::NotebookPage(DataModule* dm, IMessageBox* messages, QWidget* parent)
    : QWidget(parent), notebook(*dm), dm_(dm), messages_(messages)
{
    setObjectName(QStringLiteral("notebookPageView"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("notebookSplitter"));
    outer->addWidget(split);

    // The list of pages with its search box.
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    searchEdit = new QLineEdit(left);
    searchEdit->setObjectName(QStringLiteral("notebookSearch"));
    searchEdit->setPlaceholderText(QStringLiteral("查找记事"));
    searchEdit->setClearButtonEnabled(true);
    pageList = new QListWidget(left);
    pageList->setObjectName(QStringLiteral("notebookPages"));
    leftLayout->addWidget(searchEdit);
    leftLayout->addWidget(pageList);
    const QFontMetrics fm(font());
    // Sets the left pane's minimum width to a full date plus six wide characters in the page's
    // font.
    left->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("2026-12-31  一二三四五六")));

    // The page itself.
    auto* right = new QWidget(split);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    toolBar = new QToolBar(right);
    toolBar->setObjectName(QStringLiteral("notebookToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action is added to the page as well as the toolbar, so that with
    // WidgetWithChildrenShortcut its key works while focus is anywhere inside the page. Only
    // actions that have a key get the key in their tooltip.
    auto action = [this](const QString& name, const QString& text, const QKeySequence& key, bool checkable) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setCheckable(checkable);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            a->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
        addAction(a);
        toolBar->addAction(a);
        return a;
    };
    newPageAction = action(QStringLiteral("notebookNew"), QStringLiteral("新建一页"), QKeySequence(), false);
    deletePageAction = action(QStringLiteral("notebookDelete"), QStringLiteral("删除此页"), QKeySequence(), false);
    toolBar->addSeparator();
    undoAction = action(QStringLiteral("notebookUndo"), QStringLiteral("撤销"), QKeySequence(), false);
    redoAction = action(QStringLiteral("notebookRedo"), QStringLiteral("重做"), QKeySequence(), false);
    toolBar->addSeparator();
    // Ctrl+B is the program's 数据备份 everywhere in the window: two owners of
    // one key would leave both dead, so bold keeps its button only.
    boldAction = action(QStringLiteral("notebookBold"), QStringLiteral("粗体"), QKeySequence(), true);
    italicAction = action(QStringLiteral("notebookItalic"), QStringLiteral("斜体"), QKeySequence::Italic, true);
    underlineAction = action(QStringLiteral("notebookUnderline"), QStringLiteral("下划线"), QKeySequence::Underline, true);
    colourAction = action(QStringLiteral("notebookColour"), QStringLiteral("颜色..."), QKeySequence(), false);
    toolBar->addSeparator();
    alignLeftAction = action(QStringLiteral("notebookAlignLeft"), QStringLiteral("左对齐"), QKeySequence(), true);
    alignCentreAction = action(QStringLiteral("notebookAlignCentre"), QStringLiteral("居中"), QKeySequence(), true);
    alignRightAction = action(QStringLiteral("notebookAlignRight"), QStringLiteral("右对齐"), QKeySequence(), true);
    bulletAction = action(QStringLiteral("notebookBullets"), QStringLiteral("项目符号"), QKeySequence(), true);
    rightLayout->addWidget(toolBar);

    auto* head = new QHBoxLayout;
    dateEdit = new QDateEdit(right);
    dateEdit->setObjectName(QStringLiteral("notebookDate"));
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDate(Clock::today());
    titleEdit = new QLineEdit(right);
    titleEdit->setObjectName(QStringLiteral("notebookTitle"));
    titleEdit->setPlaceholderText(QStringLiteral("标题"));
    titleEdit->setMaxLength(NotePage::kTitleLength);
    statusLabel = new QLabel(right);
    statusLabel->setObjectName(QStringLiteral("notebookStatus"));
    head->addWidget(new QLabel(QStringLiteral("日期："), right));
    head->addWidget(dateEdit);
    head->addWidget(new QLabel(QStringLiteral("标题："), right));
    head->addWidget(titleEdit, 1);
    head->addWidget(statusLabel);
    rightLayout->addLayout(head);
    editor = new QTextEdit(right);
    editor->setObjectName(QStringLiteral("notebookEdit"));
    editor->setAcceptRichText(true);
    editor->setPlaceholderText(QStringLiteral("在这里写下今天的事，输入的内容会自动保存。"));
    rightLayout->addWidget(editor, 1);
    split->setStretchFactor(1, 1);

    // Single-shot, so a burst of edits produces one save when the timer fires.
    saveTimer = new QTimer(this);
    saveTimer->setSingleShot(true);
    saveTimer->setInterval(kSaveDelayMs);
    connect(saveTimer, &QTimer::timeout, this, [this] { saveNow(); });

    // The editor's textChanged and the date's dateChanged also fire on changes made from code,
    // which is why edited() checks loading_. The title uses textEdited, which fires only on user
    // input.
    connect(editor, &QTextEdit::textChanged, this, &NotebookPage::edited);
    connect(titleEdit, &QLineEdit::textEdited, this, &NotebookPage::edited);
    connect(dateEdit, &QDateEdit::dateChanged, this, &NotebookPage::edited);
    // Pending text is saved before the filter changes, so the refilled list shows the current date
    // and title.
    connect(searchEdit, &QLineEdit::textChanged, this, [this] {
        saveNow();
        reload();
    });
    // Selections that reload() makes while loading_ is set are skipped; a user's pick opens the id
    // held in Qt::UserRole.
    connect(pageList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !loading_)
            openPage(item->data(Qt::UserRole).toLongLong());
    });
    connect(newPageAction, &QAction::triggered, this, &NotebookPage::newPage);
    connect(deletePageAction, &QAction::triggered, this, &NotebookPage::deletePage);
    connect(undoAction, &QAction::triggered, editor, &QTextEdit::undo);
    connect(redoAction, &QAction::triggered, editor, &QTextEdit::redo);
    connect(editor, &QTextEdit::undoAvailable, undoAction, &QAction::setEnabled);
    connect(editor, &QTextEdit::redoAvailable, redoAction, &QAction::setEnabled);
    // Both start disabled because the editor has no history yet; from then on the editor's
    // availability signals drive them.
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    // Merging a format changes only the weight, so other attributes of the selection, or of the
    // text typed next, are kept.
    connect(boldAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        editor->mergeCurrentCharFormat(f);
    });
    connect(italicAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        editor->mergeCurrentCharFormat(f);
    });
    connect(underlineAction, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        editor->mergeCurrentCharFormat(f);
    });
    connect(colourAction, &QAction::triggered, this, [this] {
        const QColor c = QColorDialog::getColor(editor->textColor(), this, QStringLiteral("文字颜色"));
        if (!c.isValid())
            return;
        QTextCharFormat f;
        f.setForeground(c);
        editor->mergeCurrentCharFormat(f);
    });
    // After the alignment is set, the checks are refreshed, because triggering one checkable
    // action does not uncheck the other two.
    auto align = [this](QAction* a, Qt::Alignment al) {
        connect(a, &QAction::triggered, this, [this, al] {
            editor->setAlignment(al);
            updateFormatActions();
        });
    };
    // AlignAbsolute keeps left and right literal, so they are not mirrored in a right-to-left
    // layout.
    align(alignLeftAction, Qt::AlignLeft | Qt::AlignAbsolute);
    align(alignCentreAction, Qt::AlignHCenter);
    align(alignRightAction, Qt::AlignRight | Qt::AlignAbsolute);
    // Unticking takes the current block out of its list and resets its indent, so the paragraph
    // returns to the margin instead of keeping the list indent.
    connect(bulletAction, &QAction::triggered, this, [this](bool on) {
        QTextCursor c = editor->textCursor();
        if (on) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            QTextBlockFormat b = c.blockFormat();
            list->remove(c.block());
            b.setIndent(0);
            c.setBlockFormat(b);
        }
    });
    connect(editor, &QTextEdit::cursorPositionChanged, this, &NotebookPage::updateFormatActions);
    connect(editor, &QTextEdit::currentCharFormatChanged, this, &NotebookPage::updateFormatActions);

    // Fills the list while stored_ is still empty. Choosing row 0 then fires currentItemChanged
    // with loading_ clear, which opens the first page.
    reload();
    if (pageList->count() > 0)
        pageList->setCurrentRow(0);
}

// Copies the cursor's character format, alignment and list membership into the check states. Bold
// counts as checked for any weight at or above Bold.
void NotebookPage::updateFormatActions()
{
    const QTextCharFormat f = editor->currentCharFormat();
    boldAction->setChecked(f.fontWeight() >= QFont::Bold);
    italicAction->setChecked(f.fontItalic());
    underlineAction->setChecked(f.fontUnderline());
    const Qt::Alignment a = editor->alignment();
    alignLeftAction->setChecked(a & Qt::AlignLeft);
    alignCentreAction->setChecked(a & Qt::AlignHCenter);
    alignRightAction->setChecked(a & Qt::AlignRight);
    bulletAction->setChecked(editor->textCursor().currentList() != nullptr);
}

// The page as it is on screen, under the stored id. An empty document gives empty content rather
// than the HTML skeleton that toHtml would return.
NotePage NotebookPage::typed() const
{
    NotePage p;
    p.id = stored_.id;
    p.date = dateEdit->date();
    p.title = titleEdit->text();
    p.content = editor->document()->isEmpty() ? QString() : editor->toHtml();
    return p;
}

// Changes made while a page is being loaded are not edits.
void NotebookPage::edited()
{
    if (loading_)
        return;
    dirty_ = true;
    statusLabel->clear();
    saveTimer->start();
}

// Returns true when there was nothing to save or the write succeeded. The timer is stopped first,
// so a pending timeout cannot save a second time.
bool NotebookPage::saveNow()
{
    saveTimer->stop();
    if (!dirty_)
        return true;
    NotePage p = typed();
    WriteResult r;
    // With no stored page the text is added as a new page; otherwise save receives both the stored
    // version and the typed one.
    if (stored_.id == 0) {
        // Nothing typed yet on an empty notebook: no page to make.
        if (p.title.trimmed().isEmpty() && editor->document()->isEmpty())
            return true;
        r = notebook.add(p);
    } else {
        r = notebook.save(stored_, p);
    }
    if (!r) {
        // What is typed stays on screen; the next change tries again.
        statusLabel->setStyleSheet(QStringLiteral("color: red;"));
        statusLabel->setText(r.message.isEmpty() ? QStringLiteral("未能保存，请稍后再试。") : r.message);
        // dirty_ stays set, but the timer is not restarted, so the retry waits for the next edit
        // or for a page switch.
        if (r.outcome == WriteResult::Stale) {
            // The page was removed elsewhere: keep the text as a new page.
            stored_ = NotePage();
        }
        return false;
    }
    // The typed version becomes the stored one, so a later save compares against what is now
    // saved.
    stored_ = p;
    dirty_ = false;
    statusLabel->setStyleSheet(QString());
    statusLabel->setText(QStringLiteral("已保存"));
    // The list shows the date and title as saved.
    loading_ = true;
    reload();
    loading_ = false;
    return true;
}

// Rebuilds the list from the pages matching the search text and reselects the stored page's item
// if it is still listed. Delete is enabled only while a stored page exists.
void NotebookPage::reload()
{
    const bool wasLoading = loading_;
    loading_ = true;
    pageList->clear();
    for (const NotePage& p : notebook.pages(searchEdit->text())) {
        auto* item = new QListWidgetItem(listText(p), pageList);
        item->setData(Qt::UserRole, p.id);
        item->setToolTip(item->text());
        if (p.id == stored_.id)
            pageList->setCurrentItem(item);
    }
    loading_ = wasLoading;
    deletePageAction->setEnabled(stored_.id != 0);
}

// The widgets are filled under loading_, so their change signals do not mark the page dirty. An
// invalid date falls back to today. Clearing the undo stacks stops undo from bringing back the
// previous page's text.
void NotebookPage::showPage(const NotePage& p)
{
    loading_ = true;
    stored_ = p;
    dirty_ = false;
    dateEdit->setDate(p.date.isValid() ? p.date : Clock::today());
    titleEdit->setText(p.title);
    if (p.content.isEmpty())
        editor->clear();
    else
        editor->setHtml(p.content);
    editor->document()->clearUndoRedoStacks();
    statusLabel->clear();
    loading_ = false;
    deletePageAction->setEnabled(p.id != 0);
    updateFormatActions();
}

// Reopening the current clean page does nothing. If the save fails, the list is reloaded so that
// the current item is selected again. If the id no longer yields a page (id 0), the screen stays
// as it is.
void NotebookPage::openPage(qint64 id)
{
    if (id == stored_.id && !dirty_)
        return;
    if (!saveNow()) {
        // What is typed stays on screen, with the reason it was not saved.
        reload();
        return;
    }
    const NotePage p = notebook.page(id);
    if (p.id == 0) {
        reload();
        return;
    }
    showPage(p);
    reload();
}

// Pending text is saved first. A blank page dated today is then added and shown, and focus moves
// to its title. An add that fails without a message shows nothing.
void NotebookPage::newPage()
{
    dm_->clickSound();
    if (!saveNow())
        return;
    NotePage p;
    p.date = Clock::today();
    const WriteResult r = notebook.add(p);
    if (!r) {
        if (!r.message.isEmpty())
            messages_->error(r.message);
        return;
    }
    showPage(p);
    reload();
    titleEdit->setFocus();
}

// The timer is stopped so no save runs while the confirmation is open; on cancel it is restarted
// if edits are pending. A Stale result means the page is already gone, so it counts as deleted.
void NotebookPage::deletePage()
{
    if (stored_.id == 0)
        return;
    saveTimer->stop();
    const QString title = titleEdit->text().trimmed().isEmpty() ? QStringLiteral("（无标题）") : titleEdit->text();
    if (!messages_->confirm(QStringLiteral("提示"),
                            QStringLiteral("确实要删除记事“") + title + QStringLiteral("”吗？删除后不能恢复。"),
                            MsgIcon::Question)) {
        if (dirty_)
            saveTimer->start();
        return;
    }
    const WriteResult r = notebook.remove(stored_);
    if (!r && r.outcome != WriteResult::Stale) {
        if (!r.message.isEmpty())
            messages_->error(r.message);
        return;
    }
    showPage(NotePage());
    reload();
    if (pageList->count() > 0)
        pageList->setCurrentRow(0);
}

// Spontaneous shows, which come from the window system, are skipped. Otherwise a stored page
// removed meanwhile is cleared, the list is refreshed, and the first page opens if nothing is on
// screen.
void NotebookPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    if (stored_.id != 0 && notebook.page(stored_.id).id == 0)
        showPage(NotePage()); // removed meanwhile
    reload();
    if (stored_.id == 0 && !dirty_ && pageList->count() > 0)
        pageList->setCurrentRow(0);
}

// Saves pending text before the page leaves the view.
void NotebookPage::hideEvent(QHideEvent* e)
{
    saveNow();
    QWidget::hideEvent(e);
}
