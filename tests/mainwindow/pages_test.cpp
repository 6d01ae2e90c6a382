// The pages a new family meets: the notebook saving as it is typed, the
// welcome over the empty ledger, the toolbar shown from the first start, and
// the manual saying why it cannot be opened.

#include "clock.h"
#include "mainfixture.h"
#include "notebookpage.h"
#include "welcomepanel.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>

// Typed as an input method hands it over: one key event carrying the text.
void typeText(QWidget* w, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

class Pages : public MainFixture {
protected:
    QStringList storedTitles()
    {
        QStringList out;
        dm->query(QStringLiteral("SELECT Title FROM AC_Diary WHERE UserID = 1 ORDER BY ID"));
        for (int r = 0; r < dm->lastResult().size(); ++r)
            out << dm->lastResult().text(r, QStringLiteral("Title"));
        return out;
    }
    QString storedContent(qint64 id)
    {
        dm->query(QStringLiteral("SELECT Content FROM AC_Diary WHERE UserID = 1 AND ID = ?"), {id});
        return dm->lastResult().isEmpty() ? QString() : dm->lastResult().text(0, QStringLiteral("Content"));
    }
};

TEST_F(Pages, TheNotebookSavesWhatIsTypedAfterAPauseAndWhenThePageIsLeft)
{
    Clock::setToday(QDate(2026, 5, 4));
    seedCatalogue();
    MainWindow* w = open();
    w->show();
    select(QStringLiteral("8"));
    auto* page = w->findChild<NotebookPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(w->currentPage(), w->page(MainWindow::Page::Notebook));
    EXPECT_EQ(page->pageList->count(), 0);

    // Typing into an empty notebook makes its first page, once the typing pauses.
    page->editor->setFocus();
    QTest::keyClicks(page->editor, QStringLiteral("abc"));
    EXPECT_TRUE(page->saveTimer->isActive());
    EXPECT_TRUE(storedTitles().isEmpty()); // not a write per key
    QTest::qWait(page->saveTimer->interval() + 200);
    ASSERT_EQ(storedTitles().size(), 1);
    EXPECT_TRUE(Notebook::plainText(storedContent(page->currentId())).contains(QStringLiteral("abc")));
    EXPECT_EQ(page->statusLabel->text(), QStringLiteral("已保存"));
    EXPECT_EQ(page->pageList->count(), 1);
    EXPECT_TRUE(page->pageList->item(0)->text().startsWith(QStringLiteral("2026-5-4")));

    // Bold from the toolbar is kept in the page's text.
    page->boldAction->trigger();
    QTest::keyClicks(page->editor, QStringLiteral("XYZ"));
    // Leaving for another page saves at once, without waiting for the pause.
    typeText(page->titleEdit, QStringLiteral("五一"));
    select(QStringLiteral("101"));
    EXPECT_EQ(storedTitles(), QStringList{"五一"});
    const QString html = storedContent(page->currentId());
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight")) || html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(Notebook::plainText(html).contains(QStringLiteral("abcXYZ")));

    // A second page, then the search narrows the list; choosing a page shows it.
    select(QStringLiteral("8"));
    page->newPageAction->trigger();
    typeText(page->titleEdit, QStringLiteral("药费 100%"));
    typeText(page->editor, QStringLiteral("挂号"));
    ASSERT_TRUE(page->saveNow());
    EXPECT_EQ(page->pageList->count(), 2);
    page->searchEdit->setText(QStringLiteral("100%"));
    ASSERT_EQ(page->pageList->count(), 1);
    page->searchEdit->setText(QStringLiteral("XYZ"));
    ASSERT_EQ(page->pageList->count(), 1);
    page->pageList->setCurrentRow(0);
    EXPECT_EQ(page->titleEdit->text(), QStringLiteral("五一"));
    EXPECT_TRUE(page->editor->toPlainText().contains(QStringLiteral("abcXYZ")));

    // Deleting asks first; declined, the page stays.
    folder.messages.answers << MsgAnswer::Cancel << MsgAnswer::Ok;
    page->deletePageAction->trigger();
    EXPECT_EQ(storedTitles().size(), 2);
    page->deletePageAction->trigger();
    EXPECT_EQ(storedTitles(), QStringList{"药费 100%"});
    ASSERT_EQ(folder.messages.shown.size(), 2);
    EXPECT_EQ(folder.messages.shown[1].icon, MsgIcon::Question);
    EXPECT_TRUE(folder.messages.shown[1].text.contains(QStringLiteral("五一")));
    Clock::setToday(QDate());
}

TEST_F(Pages, TheWelcomeShowsOnTheEmptyLedgerUntilThereAreEntries)
{
    seedCatalogue();
    MainWindow* w = open();
    w->show();
    select(QStringLiteral("1"));
    auto* welcome = w->findChild<WelcomePanel*>();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    // Only on the ledger page.
    select(QStringLiteral("4"));
    EXPECT_FALSE(welcome->isVisible());
    // Its first step opens the new-account dialog under the funds root.
    select(QStringLiteral("101"));
    QString asked;
    w->execDialog = [&](QDialog* d) {
        asked = d->windowTitle();
        return int(QDialog::Rejected);
    };
    select(QStringLiteral("1"));
    welcome->addAccountButton->click();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_EQ(w->currentTypeId(), QStringLiteral("1"));
    // Gone as soon as there is an entry.
    addEntry(1, QStringLiteral("101"), QStringLiteral("201"), QStringLiteral("早饭"), QString(), 0, 50000);
    w->listRefresh();
    EXPECT_FALSE(welcome->isVisible());
}

TEST_F(Pages, ANewFamilySeesTheToolbar)
{
    MainWindow* w = open();
    EXPECT_FALSE(w->findChild<QToolBar*>(QStringLiteral("toolBar"))->isHidden());
    EXPECT_TRUE(MainWindow::isTicked(w->action(QStringLiteral("toolbar"))));
}

TEST_F(Pages, TheManualSaysWhyItCannotBeOpened)
{
    MainWindow* w = open();
    struct Case {
        bool present;
        bool viewer;
        const char* says; // null: opened, nothing said
    } cases[] = {
        {false, true, "不存在"},
        {true, false, "没有设置打开这类文件的默认程序"},
        {true, true, nullptr},
    };
    for (const Case& c : cases) {
        folder.messages.shown.clear();
        desktop.opened.clear();
        desktop.succeeds = c.viewer;
        const QString manual = folder.path(QStringLiteral("account.html"));
        QFile::remove(manual);
        if (c.present) {
            QFile f(manual);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<html></html>");
        }
        w->action(QStringLiteral("help"))->trigger();
        if (!c.says) {
            EXPECT_TRUE(folder.messages.shown.isEmpty());
            EXPECT_EQ(desktop.opened.size(), 1);
            continue;
        }
        ASSERT_EQ(folder.messages.shown.size(), 1) << c.says;
        EXPECT_EQ(folder.messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_TRUE(folder.messages.shown[0].text.contains(QString::fromUtf8(c.says)));
        EXPECT_TRUE(folder.messages.shown[0].text.contains(QStringLiteral("account.html")));
    }
}

TEST_F(Pages, ANotebookPageThatCannotBeSavedStaysOnScreenWhenAnotherIsChosen)
{
    Clock::setToday(QDate(2026, 5, 4));
    seedCatalogue();
    MainWindow* w = open();
    w->show();
    select(QStringLiteral("8"));
    auto* page = w->findChild<NotebookPage*>();
    ASSERT_NE(page, nullptr);
    typeText(page->titleEdit, QStringLiteral("第一页"));
    ASSERT_TRUE(page->saveNow());
    page->newPageAction->trigger();
    typeText(page->titleEdit, QStringLiteral("第二页"));
    ASSERT_TRUE(page->saveNow());
    ASSERT_EQ(page->pageList->count(), 2);
    const qint64 second = page->currentId();

    // More text than a page holds: choosing the other page keeps this one
    // on screen with the reason, and nothing typed is lost.
    page->editor->setPlainText(QStringLiteral("一行文字\n").repeated(15000));
    ASSERT_GT(page->editor->toHtml().size(), NotePage::kContentLength);
    const int other = page->pageList->item(0)->data(Qt::UserRole).toLongLong() == second ? 1 : 0;
    page->pageList->setCurrentRow(other);
    EXPECT_EQ(page->currentId(), second);
    EXPECT_EQ(page->titleEdit->text(), QStringLiteral("第二页"));
    EXPECT_TRUE(page->editor->toPlainText().startsWith(QStringLiteral("一行文字")));
    EXPECT_TRUE(page->statusLabel->text().startsWith(QStringLiteral("正文不能超过1000000个字符")))
        << page->statusLabel->text().toStdString();
    // Shortened, it is saved and the other page opens.
    page->editor->setPlainText(QStringLiteral("一行文字"));
    page->pageList->setCurrentRow(other);
    EXPECT_NE(page->currentId(), second);
    EXPECT_EQ(page->titleEdit->text(), QStringLiteral("第一页"));
    EXPECT_EQ(Notebook::plainText(storedContent(second)), QStringLiteral("一行文字"));
    Clock::setToday(QDate());
}
