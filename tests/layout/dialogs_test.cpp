// The dialogs of the family members, the calculators, the data's upkeep and
// the imports at 9, 12 and 16 pt: each within a 1024x768 screen, every label,
// button, title and cell with its text whole.
#include "layoutfixture.h"

#include "billfixtures.h"
#include "billimportcommand.h"
#include "billpassworddialog.h"
#include "billpreviewdialog.h"
#include "calculatordialog.h"
#include "changepassworddialog.h"
#include "datapassworddialog.h"
#include "datapasswordprompt.h"
#include "interestcalculator.h"
#include "newuserwizard.h"
#include "passwordprompt.h"
#include "progressdialog.h"
#include "qtfiledialog.h"
#include "raterulesdialog.h"
#include "schemaversion.h"
#include "signindialog.h"
#include "statementimportcommand.h"
#include "statementmappingdialog.h"
#include "taxcalculator.h"
#include "toolsdb.h"
#include "useradmindialog.h"
#include "userpropertiesdialog.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>

namespace {

class DialogLayout : public LayoutFixture {
protected:
    void SetUp() override
    {
        LayoutFixture::SetUp();
        SchemaVersion::check(*dm);
        seedCatalogue();
        addUserRow(dm->db(), 2, QStringLiteral("王小明"), QString(), false, QStringLiteral("上大学的儿子"));
    }
    QString writeFile(const QString& name, const QByteArray& bytes) { return folder.writeFile(name, bytes); }
    // Each page of a window with tabs.
    void expectEveryTabFits(QWidget* w, QTabWidget* tabs, const std::string& what)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            expectFitsSmallScreen(w, (what + " " + std::to_string(i)).c_str());
        }
    }
};

TEST_P(DialogLayout, FamilyMembersDialogs)
{
    {
        SignInDialog d(dm.get(), &folder.messages);
        expectFitsSmallScreen(&d, "sign in");
    }
    {
        PasswordPrompt d(dm.get(), &folder.messages);
        expectFitsSmallScreen(&d, "password prompt");
    }
    UserAdminDialog admin(dm.get(), &folder.messages);
    expectFitsSmallScreen(&admin, "user admin");
    {
        ChangePasswordDialog d(dm.get(), &folder.messages, QStringLiteral("王小明"));
        expectFitsSmallScreen(&d, "change password");
    }
    {
        UserPropertiesDialog d(dm.get(), &folder.messages, admin.entryOf(QStringLiteral("王小明")));
        expectFitsSmallScreen(&d, "user properties");
    }
    {
        NewUserWizard d(dm.get(), &folder.messages, admin.userList);
        expectFitsSmallScreen(&d, "new user 1");
        d.firstEdit->setText(QStringLiteral("赵六"));
        QTest::mouseClick(d.nextButton, Qt::LeftButton);
        expectFitsSmallScreen(&d, "new user 2");
    }
    {
        DataPasswordPrompt d(&folder.messages, [](const QString&) { return QString(); });
        expectFitsSmallScreen(&d, "data password prompt");
    }
}

TEST_P(DialogLayout, Calculators)
{
    {
        CalculatorDialog d;
        expectFitsSmallScreen(&d, "calculator");
    }
    {
        InterestCalculator d(*dm, folder.messages, desktop);
        expectEveryTabFits(&d, d.tabs, "interest");
    }
    {
        TaxCalculator d(*dm, folder.messages, desktop);
        expectEveryTabFits(&d, d.tabs, "tax");
    }
    {
        RateRulesDialog d(QStringLiteral("一、工资、薪金所得\n全月应纳税所得额不超过3000元的，税率为3%。"));
        expectFitsSmallScreen(&d, "rate rules");
    }
}

TEST_P(DialogLayout, DataUpkeepDialogs)
{
    {
        DataPasswordDialog d(folder.databasePath(), &folder.messages, nullptr,
                             [](const QString&) { return DataPassword::Outcome{}; });
        expectFitsSmallScreen(&d, "data password");
    }
    {
        ProgressDialog d(dm.get());
        d.setWindowTitle(QStringLiteral("正在修复压缩数据..."));
        expectFitsSmallScreen(&d, "repair progress");
    }
}

// The program's own file dialog (backup, restore, import, export): as large
// as its font needs within the screen, the size, type and date shown whole.
TEST_P(DialogLayout, FileDialogsShowTheirDatesWhole)
{
    writeFile(QStringLiteral("ZelkoAccount20261231.mdb"), QByteArray(40000, 'x'));
    writeFile(QStringLiteral("家庭帐本导出（二零二六年十二月全年明细）.xls"), QByteArray(1000, 'x'));
    // In the program's language, as the program starts it.
    QTranslator qt;
    ASSERT_TRUE(qt.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&qt);
    QtFileDialog files;
    int shown = 0;
    const char* names[] = {"open file", "save file", "choose folder"};
    files.run = [&](QFileDialog& d) {
        ++shown;
        d.show();
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_TRUE(view && view->isVisible());
        if (!view)
            return int(QDialog::Rejected);
        const QModelIndex root = view->rootIndex();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(root) >= 1; }, 3000));
        settle();
        EXPECT_LE(d.width(), 1024);
        EXPECT_LE(d.height(), 768 - 40);
        const QFontMetrics fm(view->font());
        for (int c = 1; c < view->model()->columnCount(root); ++c) {
            if (view->isColumnHidden(c))
                continue;
            const QString title = view->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_GE(view->columnWidth(c), fm.horizontalAdvance(title)) << title.toStdString();
            for (int r = 0; r < view->model()->rowCount(root); ++r) {
                const QString text = view->model()->index(r, c, root).data().toString();
                EXPECT_GE(view->columnWidth(c), fm.horizontalAdvance(text)) << text.toStdString();
                // Sizes, types and dates in Chinese, whatever the desktop's language.
                static const QRegularExpression word(QStringLiteral("[a-z]{2,}"));
                EXPECT_FALSE(text.contains(word)) << text.toStdString();
            }
        }
        expectNothingCut(&d, names[(shown - 1) % 3]);
        return int(QDialog::Rejected);
    };
    FileDialogRequest r;
    r.title = QStringLiteral("打开");
    r.folder = folder.path(QString());
    r.filter = QStringLiteral("所有支持的文件 (*.xls *.mdb);;数据文件 (*.mdb)");
    EXPECT_TRUE(files.openFile(r).isEmpty());
    r.title = QStringLiteral("保存为");
    r.fileName = QStringLiteral("ZelkoAccount20261231.mdb");
    EXPECT_TRUE(files.saveFile(r).isEmpty());
    EXPECT_TRUE(files.chooseFolder(QStringLiteral("选择文件夹"), folder.path(QString())).isEmpty());
    EXPECT_EQ(shown, 3);
    QCoreApplication::removeTranslator(&qt);
}

TEST_P(DialogLayout, ImportWindows)
{
    open();
    win->applyFont(font);
    BillImportCommand* bills = installBillImport(*win, *dm, folder.messages, files, desktop);
    StatementImportCommand* statements = installStatementImport(*win, *dm, folder.messages, files);
    select(QStringLiteral("101"));
    int shown = 0;
    bills->showPreview = [&](BillPreviewDialog* d) {
        ++shown;
        expectFitsSmallScreen(d, "bill preview");
        return int(QDialog::Rejected);
    };
    files.nextPath = writeFile(QStringLiteral("alipay.csv"), BillFixtures::alipayBill());
    win->action(QStringLiteral("importBill"))->trigger();
    statements->showMapping = [&](StatementMappingDialog* d) {
        ++shown;
        expectFitsSmallScreen(d, "statement mapping");
        return int(QDialog::Rejected);
    };
    files.nextPath = writeFile(QStringLiteral("may.csv"),
                               QStringLiteral("账户流水\n时间,内容,变动,结存\n2024-05-03,网购,-12.00,100.00\n").toUtf8());
    win->action(QStringLiteral("importStatement"))->trigger();
    EXPECT_EQ(shown, 2);
    {
        BillPasswordDialog d;
        expectFitsSmallScreen(&d, "bill password");
    }
}

INSTANTIATE_TEST_SUITE_P(FontSizes, DialogLayout, ::testing::Values(9, 12, 16), fontSizeName);

} // namespace
