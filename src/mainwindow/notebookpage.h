#pragma once
// The 记事本 page: the member's dated pages listed on the left (newest first,
// narrowed by the search box), the chosen page on the right with its date,
// title and rich text under a toolbar of the usual text commands. What is
// typed is saved a moment after the typing stops, and at once when another
// page is chosen or the page is left.

#include "notebook.h"

#include <QWidget>

class DataModule;
class IMessageBox;
class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;
class QTimer;
class QToolBar;

class NotebookPage : public QWidget {
    Q_OBJECT
public:
    NotebookPage(DataModule* dm, IMessageBox* messages, QWidget* parent = nullptr);

    Notebook notebook;

    QLineEdit* searchEdit;
    QListWidget* pageList;
    QToolBar* toolBar;
    QDateEdit* dateEdit;
    QLineEdit* titleEdit;
    QTextEdit* editor;
    QLabel* statusLabel; // "已保存", or why the page could not be saved
    QTimer* saveTimer;   // the pause after typing before the page is saved

    QAction *newPageAction, *deletePageAction;
    QAction *boldAction, *italicAction, *underlineAction, *colourAction;
    QAction *alignLeftAction, *alignCentreAction, *alignRightAction, *bulletAction;
    QAction *undoAction, *redoAction;

    // The page shown (0: none yet; typing makes one).
    qint64 currentId() const { return stored_.id; }
    // Saves what is typed now; false when it was refused (the reason is in statusLabel).
    bool saveNow();
    // Lists the pages again, keeping the one shown.
    void reload();
    void newPage();
    void deletePage();
    void openPage(qint64 id);

protected:
    void hideEvent(QHideEvent* e) override;
    // Shown again: the pages as they are now, the first one open when none is.
    void showEvent(QShowEvent* e) override;

private:
    void edited();
    void showPage(const NotePage& p);
    void updateFormatActions();
    NotePage typed() const;

    DataModule* dm_;
    IMessageBox* messages_;
    NotePage stored_;   // the page as last read or written
    bool dirty_ = false;
    bool loading_ = false;
};
