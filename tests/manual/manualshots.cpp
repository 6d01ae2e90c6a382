// The pictures of the manual (resources/Manual/*.png), made from a family's
// ordinary data written through the program's own services: the 张 family
// (张伟, 李娜 and their daughter 张小雨) with two and a half months of entries.
// Not a test; built on request and run offscreen at a fixed date:
//   cmake --build build --target manual-shots
//   QT_QPA_PLATFORM=offscreen faketime "2026-06-15 12:00:00" build/tests/manual-shots resources/Manual
// and the phone page's picture (tests/manual/phonepage_shot.py, which runs it
// with --phone-server). With --menus it prints the main window's menus instead (one "菜单 → 命令" a line).
#include "accountdetailsdialog.h"
#include "addcategorydialog.h"
#include "billfixtures.h"
#include "billimport.h"
#include "billmemory.h"
#include "billpreviewdialog.h"
#include "billreader.h"
#include "budgetplan.h"
#include "calendarwidget.h"
#include "catalogue.h"
#include "clock.h"
#include "duetoday.h"
#include "duetodaydialog.h"
#include "fakes.h"
#include "ledger.h"
#include "mainwindow.h"
#include "notebook.h"
#include "optionsdialog.h"
#include "phoneservice.h"
#include "phonestore.h"
#include "phonewindow.h"
#include "recurringtemplates.h"
#include "registry.h"
#include "reminderbook.h"
#include "schemaversion.h"
#include "shots.h"
#include "signindialog.h"
#include "statementfixtures.h"
#include "statementimport.h"
#include "statementmappingdialog.h"
#include "recurringtemplatedialog.h"
#include "testdb.h"
#include "treecatalogue.h"
#include "useradmindialog.h"
#include "newuserwizard.h"
#include "userstore.h"
#include "interestcalculator.h"
#include "taxcalculator.h"
#include "wagetaxpage.h"
#include "amountedit.h"
#include "wholewindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QTreeWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>

#include <cstdio>
#include <unistd.h>

namespace {

QString g_out;

void save(QWidget* w, const QString& name)
{
    settle();
    w->grab().save(g_out + QLatin1Char('/') + name);
}

void shoot(QWidget* w, const QString& name)
{
    w->show();
    save(w, name);
    w->hide();
}

Money yuan(double v) { return Money::fromDouble(v); }

// The family's catalogue codes, as the services gave them.
struct Codes {
    QString cash = QStringLiteral("101"), bank, alipay, credit, wechat;
    QString salary = QStringLiteral("301"), bonus = QStringLiteral("303"), opening = QStringLiteral("305");
    QString mortgage, utilities, groceries, dining, clothes = QStringLiteral("201"), fares = QStringLiteral("204"),
                                                     phone = QStringLiteral("205"), gifts = QStringLiteral("207");
};

int createMember(DataModule& dm, const QString& name, const QString& description)
{
    int id = 0;
    UserStore::createUser(dm, name, QString(), description, QDate(2026, 3, 28), &id);
    return id;
}

void signInAs(DataModule& dm, int id)
{
    dm.currentUser = QString::number(id);
    dm.bindToCurrentUser();
}

Codes buildCatalogue(DataModule& dm)
{
    Codes c;
    Catalogue cat(&dm);
    // The seed's 工资卡 is the family's salary card.
    cat.rename(QStringLiteral("102"), QStringLiteral("招商银行储蓄卡"), false);
    c.bank = QStringLiteral("102");
    c.alipay = cat.create(QStringLiteral("支付宝"), QStringLiteral("1"), false);
    c.credit = cat.create(QStringLiteral("信用卡"), QStringLiteral("1"), false);
    c.wechat = cat.create(QStringLiteral("微信零钱"), QStringLiteral("1"), false);
    c.mortgage = cat.create(QStringLiteral("房贷"), QStringLiteral("2"), true);
    c.utilities = cat.create(QStringLiteral("水电燃气"), QStringLiteral("2"), true);
    c.groceries = cat.create(QStringLiteral("超市购物"), QStringLiteral("2"), true);
    c.dining = cat.create(QStringLiteral("外出就餐"), QStringLiteral("2"), true);
    // Accounts of the seed the family has no use for.
    for (const char* unused : {"103", "104", "106", "107", "108", "109"})
        cat.retire(QString::fromLatin1(unused));
    return c;
}

void post(Ledger& ledger, const QDate& date, const QString& account, const QString& category, double amount,
          const QString& note, const QString& counterpart = QString())
{
    Entry e = ledger.proposal();
    e.date = date;
    e.account = account;
    e = ledger.withCategory(e, category, counterpart);
    e.counterpart = counterpart;
    if (Entry::isExpense(category))
        e.out = yuan(amount);
    else
        e.in = yuan(amount);
    e.note = note;
    const WriteResult r = ledger.post(e);
    if (!r)
        std::fprintf(stderr, "not posted: %s %s\n", qPrintable(note), qPrintable(r.message));
}

// Two and a half months of 张伟's entries.
void husbandsEntries(DataModule& dm, const Codes& c)
{
    Ledger l(dm);
    const QDate start(2026, 4, 1);
    post(l, start, c.bank, c.opening, 48600, QStringLiteral("期初余额"));
    post(l, start, c.cash, c.opening, 860, QStringLiteral("期初余额"));
    post(l, start, c.alipay, c.opening, 2350, QStringLiteral("期初余额"));
    post(l, start, QStringLiteral("105"), c.opening, 36500, QStringLiteral("期初余额"));
    post(l, start, c.wechat, c.opening, 300, QStringLiteral("期初余额"));
    for (int m = 4; m <= 6; ++m) {
        const auto d = [m](int day) { return QDate(2026, m, day); };
        post(l, d(10), c.bank, c.salary, 18500, QStringLiteral("%1月工资").arg(m));
        if (m == 6)
            continue;
        post(l, d(15), c.bank, c.mortgage, 6230.45, QStringLiteral("房贷月供"));
        post(l, d(5), c.alipay, c.utilities, m == 4 ? 386.20 : 312.75, QStringLiteral("电费、水费、燃气费"));
        post(l, d(6), c.credit, c.groceries, m == 4 ? 426.80 : 518.30, QStringLiteral("盒马鲜生 周末采购"));
        post(l, d(13), c.alipay, c.groceries, 89.90, QStringLiteral("楼下超市 牛奶水果"));
        post(l, d(18), c.cash, c.dining, 168, QStringLiteral("一家三口 火锅"));
        post(l, d(21), c.credit, c.groceries, 263.50, QStringLiteral("永辉超市"));
        post(l, d(24), c.alipay, c.dining, 46.50, QStringLiteral("午饭 外卖"));
        post(l, d(25), c.bank, Entry::kTransferOut, m == 4 ? 690.30 : 1480.80, QStringLiteral("还信用卡"), c.credit);
        post(l, d(27), c.alipay, c.fares, 58, QStringLiteral("地铁充值"));
        post(l, d(28), c.bank, c.phone, 128, QStringLiteral("全家手机话费"));
    }
    post(l, QDate(2026, 4, 3), c.bank, Entry::kTransferOut, 1000, QStringLiteral("取现"), c.cash);
    post(l, QDate(2026, 5, 2), c.credit, c.clothes, 699, QStringLiteral("小雨的夏装"));
    post(l, QDate(2026, 5, 20), c.alipay, c.gifts, 520, QStringLiteral("给妈妈的生日礼物"));
    post(l, QDate(2026, 5, 30), c.bank, c.bonus, 6000, QStringLiteral("季度奖金"));
    post(l, QDate(2026, 6, 2), c.alipay, c.utilities, 298.40, QStringLiteral("电费、水费、燃气费"));
    post(l, QDate(2026, 6, 6), c.credit, c.groceries, 472.60, QStringLiteral("盒马鲜生 周末采购"));
    post(l, QDate(2026, 6, 8), c.cash, c.dining, 236, QStringLiteral("端午 家庭聚餐"));
    post(l, QDate(2026, 6, 11), c.alipay, c.groceries, 75.80, QStringLiteral("楼下超市 牛奶水果"));
}

void wifesEntries(DataModule& dm)
{
    Catalogue cat(&dm);
    cat.rename(QStringLiteral("102"), QStringLiteral("工商银行储蓄卡"), false);
    const QString wechat = cat.create(QStringLiteral("微信零钱"), QStringLiteral("1"), false);
    Ledger l(dm);
    post(l, QDate(2026, 4, 1), QStringLiteral("102"), QStringLiteral("305"), 26800, QStringLiteral("期初余额"));
    post(l, QDate(2026, 4, 1), wechat, QStringLiteral("305"), 620, QStringLiteral("期初余额"));
    for (int m = 4; m <= 6; ++m) {
        post(l, QDate(2026, m, 8), QStringLiteral("102"), QStringLiteral("301"), 12800, QStringLiteral("%1月工资").arg(m));
        post(l, QDate(2026, m, 9), wechat, QStringLiteral("202"), 132, QStringLiteral("和同事聚餐"));
        if (m < 6)
            post(l, QDate(2026, m, 16), QStringLiteral("102"), QStringLiteral("206"), 1200,
                 QStringLiteral("小雨的钢琴课"));
    }
}

void remindersAndTemplates(DataModule& dm, const Codes& c)
{
    ReminderBook book(dm);
    auto remind = [&](const QDate& due, const QString& text, Repetition rep, const QDate& since) {
        Reminder r = book.proposal();
        r.due = due;
        r.text = text;
        r.repetition = rep;
        r.since = since;
        book.add(r);
    };
    remind(QDate(2026, 6, 25), QStringLiteral("信用卡还款日"), Repetition(Repetition::Months, 1), QDate(2026, 1, 25));
    remind(QDate(2026, 6, 20), QStringLiteral("交物业费"), Repetition(Repetition::Months, 3), QDate(2026, 3, 20));
    remind(QDate(2026, 7, 22), QStringLiteral("李娜生日"), Repetition(Repetition::Years, 1), QDate(1988, 7, 22));
    remind(QDate(2026, 9, 1), QStringLiteral("小雨开学，交学杂费"), Repetition(Repetition::Years, 1), QDate(2025, 9, 1));

    RecurringTemplates templates(dm);
    RecurringTemplate loan;
    loan.first = QDate(2026, 6, 15);
    loan.account = c.bank;
    loan.category = c.mortgage;
    loan.out = yuan(6230.45);
    loan.mark = QStringLiteral("房贷月供");
    loan.autoPost = true;
    templates.add(loan);
    RecurringTemplate phone;
    phone.first = QDate(2026, 6, 28);
    phone.account = c.bank;
    phone.category = c.phone;
    phone.out = yuan(128);
    phone.mark = QStringLiteral("全家手机话费");
    templates.add(phone);
}

void plan(DataModule& dm)
{
    BudgetPlan p(dm);
    dm.query(QStringLiteral("SELECT * FROM AC_Plan WHERE UserID = ? AND ID = 1"), {dm.currentUser});
    const QueryResult r = dm.lastResult();
    PlanRow stored;
    stored.number = PlanRow::kTarget;
    stored.type = r.text(0, PlanRow::fType);
    stored.description = r.text(0, PlanRow::fDescription);
    stored.amount = r.money(0, PlanRow::fAmount);
    stored.start = QDate::fromString(r.text(0, PlanRow::fStart), Qt::ISODate);
    stored.months = int(r.integer(0, PlanRow::fMonths));
    stored.total = r.money(0, PlanRow::fTotal);
    PlanRow target = stored;
    target.description = QStringLiteral("两年后换一辆车");
    target.amount = yuan(8000);
    target.start = QDate(2026, 5, 1);
    target.months = 24;
    const WriteResult w = p.change(stored, target);
    if (!w)
        std::fprintf(stderr, "plan target: %s\n", qPrintable(w.message));
    auto row = [&](const QString& type, const QString& text, double amount) {
        PlanRow x = p.proposal();
        x.type = type;
        x.description = text;
        x.amount = yuan(amount);
        p.add(x);
    };
    row(PlanRow::kFixedIn, QStringLiteral("张伟工资"), 18500);
    row(PlanRow::kFixedOut, QStringLiteral("房贷月供"), 6230.45);
    row(PlanRow::kFixedOut, QStringLiteral("日常开销"), 4500);
    row(PlanRow::kOnceIn, QStringLiteral("年终奖"), 30000);
    row(PlanRow::kOnceOut, QStringLiteral("暑假带小雨旅行"), 8000);
}

void notebook(DataModule& dm)
{
    Notebook book(dm);
    NotePage a;
    a.date = QDate(2026, 6, 7);
    a.title = QStringLiteral("暑假旅行计划");
    a.content = QStringLiteral("<p><b>青岛 5 天</b>：7 月 20 日出发</p><ul><li>高铁票 3 人约 1,500 元</li>"
                               "<li>酒店 4 晚约 2,400 元</li><li>给小雨买泳衣、防晒霜</li></ul>");
    book.add(a);
    NotePage b;
    b.date = QDate(2026, 5, 12);
    b.title = QStringLiteral("家电保修");
    b.content = QStringLiteral("<p>冰箱 2024-11 购于苏宁，保修 3 年，发票在书房抽屉。</p>");
    book.add(b);
}

void dialogs(DataModule& dm, IMessageBox& messages, MainWindow& w, const Codes& codes, const QDate& today)
{
    dm.settings().setLastUserId(dm.currentUser.toInt());
    {
        SignInDialog d(&dm, &messages);
        shoot(&d, QStringLiteral("signin.png"));
    }
    {
        UserAdminDialog admin(&dm, &messages);
        admin.userList->setCurrentItem(admin.entryOf(QStringLiteral("张伟")));
        shoot(&admin, QStringLiteral("users.png"));
        NewUserWizard wizard(&dm, &messages, admin.userList);
        wizard.firstEdit->setText(QStringLiteral("张小雨"));
        wizard.secondEdit->setText(QStringLiteral("女儿，上小学"));
        shoot(&wizard, QStringLiteral("wizard.png"));
    }
    {
        AddCategoryDialog d(&dm, AddCategoryDialog::Add, QStringLiteral("2"), &w);
        if (auto* name = d.findChild<QLineEdit*>())
            name->setText(QStringLiteral("孩子教育"));
        shoot(&d, QStringLiteral("add-category.png"));
    }
    {
        AccountDetailsDialog d(&dm, nullptr, AccountDetailsDialog::View, codes.bank, &w);
        shoot(&d, QStringLiteral("account-details.png"));
    }
    {
        OptionsDialog d(&dm, &messages, &w);
        shoot(&d, QStringLiteral("options.png"));
    }
    {
        RecurringTemplate t;
        t.first = QDate(2026, 7, 5);
        t.account = codes.alipay;
        t.category = codes.utilities;
        t.out = yuan(298.40);
        t.mark = QStringLiteral("电费、水费、燃气费");
        RecurringTemplateDialog d(&dm, &messages, t, &w);
        shoot(&d, QStringLiteral("recurring.png"));
    }
    {
        const DueToday::Due due = DueToday::find(dm, dm.currentUser.toInt(), QDate(2026, 6, 20), 7);
        DueTodayDialog d(w.ledgerRules(), due, QDate(2026, 6, 20), &w);
        shoot(&d, QStringLiteral("due-today.png"));
    }
    Q_UNUSED(today);
}

// The WeChat bill of June and the salary card's statement, both as their
// services and the bank export them.
void bankAndBills(DataModule& dm, TestFolder& folder, const Codes& codes)
{
    dm.exec(QStringLiteral("INSERT INTO AC_BillAccount VALUES (?, '招商银行储蓄卡(6688)', ?)"),
            {dm.currentUser, codes.bank});
    dm.exec(QStringLiteral("INSERT INTO AC_BillAccount VALUES (?, '零钱', ?)"), {dm.currentUser, codes.wechat});
    const QList<QStringList> rows = {
        {"2026-06-13 08:05:12", "商户消费", "瑞幸咖啡", "生椰拿铁", "支出", "15.90", "招商银行储蓄卡(6688)", "支付成功",
         "4200002601", "M2601"},
        {"2026-06-13 12:20:40", "商户消费", "美团", "美团订单-外卖", "支出", "38.50", "零钱", "支付成功", "4200002602",
         "M2602"},
        {"2026-06-14 17:46:03", "商户消费", "盒马鲜生", "生鲜水果", "支出", "156.80", "招商银行储蓄卡(6688)", "支付成功",
         "4200002603", "M2603"},
        {"2026-06-14 20:10:00", "转账", "李娜", "/", "收入", "200.00", "/", "已收钱", "1000052604", ""},
        {"2026-06-15 09:30:00", "扫二维码付款", "小区便利店", "收款方备注:二维码收款", "支出", "12.00", "零钱",
         "支付成功", "4200002605", ""},
        {"2026-06-15 19:02:00", "商户消费", "滴滴出行", "快车行程", "支出", "26.40", "零钱", "已全额退款",
         "4200002606", "M2606"},
    };
    {
        Bill bill;
        QString error;
        BillReader::read(BillFixtures::weChatBill(rows, true, true), &bill, &error);
        BillMemory memory(dm);
        memory.load();
        BillPreviewDialog d(dm, folder.messages, BillImport::plan(dm, bill, memory), memory,
                            folder.path(QStringLiteral("Data/Import.log")));
        d.resize(1000, 600);
        shoot(&d, QStringLiteral("bill-preview.png"));
    }
    using StatementFixtures::Row;
    const QList<Row> statement = {
        {QDate(2026, 6, 1), QStringLiteral("代发工资"), QStringLiteral("北京某某科技有限公司"), 1850000},
        {QDate(2026, 6, 3), QStringLiteral("快捷支付"), QStringLiteral("支付宝-国网北京电力"), -29840},
        {QDate(2026, 6, 8), QStringLiteral("ATM取款"), QString(), -100000},
        {QDate(2026, 6, 15), QStringLiteral("个人贷款还款"), QStringLiteral("个人住房贷款"), -623045},
        {QDate(2026, 6, 25), QStringLiteral("信用卡还款"), QStringLiteral("招商银行信用卡"), -320000},
    };
    const QByteArray file = StatementFixtures::cmbDebit(statement, QStringLiteral("6214********6688"));
    const StatementTable table = StatementFile::parseText(file);
    StatementLayout::Found found = StatementLayout::find(table);
    found.mapping.name = QStringLiteral("招商银行储蓄卡");
    found.mapping.account = codes.bank;
    StatementMappingDialog d(dm, folder.messages, table, found, QStringLiteral("招商银行交易明细.csv"));
    d.resize(d.sizeHint().expandedTo(QSize(d.fontMetrics().horizontalAdvance(QChar(0x4E2D)) * 52,
                                           d.fontMetrics().height() * 30)));
    shoot(&d, QStringLiteral("statement-mapping.png"));
}

void phone(DataModule& dm, IMessageBox& messages, int husband, int wife)
{
    PhoneService service(dm);
    PhoneService::Options o;
    o.loopbackOnly = true;
    QString error;
    service.start(o, &error);
    PhoneStore::ensureTables(dm);
    const QDateTime when(QDate(2026, 6, 12), QTime(8, 30));
    PhoneStore::addDevice(dm, husband, QStringLiteral("张伟的手机"), PhoneStore::newToken(), when);
    PhoneStore::addDevice(dm, wife, QStringLiteral("李娜的手机"), PhoneStore::newToken(), when.addDays(-1));
    {
        PhoneWindow w(dm, service, messages);
        shoot(&w, QStringLiteral("phone-window.png"));
    }
    service.stop();
}

// The calculators with a family's figures: a three-year deposit, the
// mortgage (commercial and housing-fund parts) and 张伟's wages.
void calculators(DataModule& dm, IMessageBox& messages)
{
    FakeDesktop desktop;
    {
        InterestCalculator c(dm, messages, desktop);
        c.show();
        c.depositPrincipalEdit->setText(QStringLiteral("50000"));
        c.depositKindCombo->setCurrentIndex(1);
        c.startDateEdit->setText(QStringLiteral("2026-01-05"));
        c.termCombo->setCurrentIndex(c.termCombo->findText(QStringLiteral("三年")));
        c.endDateEdit->setText(QStringLiteral("2029-01-05"));
        c.calculateDeposit();
        save(&c, QStringLiteral("deposit.png"));
        c.tabs->setCurrentIndex(1);
        c.loanPrincipalEdit->setText(QStringLiteral("1200000"));
        c.loanYearsEdit->setText(QStringLiteral("30"));
        c.combinedLoanCheck->setChecked(true);
        c.fundPrincipalEdit->setText(QStringLiteral("600000"));
        c.calculateLoan();
        save(&c, QStringLiteral("loan.png"));
    }
    {
        TaxCalculator c(dm, messages, desktop);
        c.show();
        QTest::keyClicks(c.wagePage->salaryEdit, QStringLiteral("18500"));
        QTest::keyClicks(c.wagePage->socialEdit, QStringLiteral("3200"));
        c.wagePage->childrenSpin->setValue(1);
        c.wagePage->housingCombo->setCurrentIndex(1);
        QTest::keyClicks(c.wagePage->bonusEdit, QStringLiteral("30000"));
        save(&c, QStringLiteral("tax.png"));
    }
}

// The phone page's service over the family's data, for the page's picture
// taken in a browser (phonepage_shot.py): prints "url code spki-hash" and
// serves until its input closes.
int servePhonePage(QApplication& app, DataModule& dm)
{
    UserStore::setPassword(dm, dm.currentUser.toInt(), QStringLiteral("zhang2026"));
    PhoneService service(dm);
    PhoneService::Options options;
    options.loopbackOnly = true;
    QString error;
    if (!service.start(options, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    const QByteArray spki = QCryptographicHash::hash(service.certificate().certificate().publicKey().toDer(),
                                                     QCryptographicHash::Sha256)
                                .toBase64();
    std::printf("%s %s %s\n", qPrintable(service.pageUrl()), qPrintable(service.gate().newCode()), spki.constData());
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin))
            app.quit();
    });
    return app.exec();
}

// A new data file: the sign-in window before the first family member.
void firstStart()
{
    TestFolder fresh;
    auto dm = fresh.makeDataModule();
    SignInDialog d(dm.get(), &fresh.messages);
    shoot(&d, QStringLiteral("signin-first.png"));
}

void printMenus(MainWindow& w)
{
    QTextStream out(stdout);
    for (QAction* top : w.menuBar()->actions()) {
        if (!top->menu() || !top->isVisible())
            continue;
        for (QAction* a : top->menu()->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            out << top->text() << " → " << a->text() << " [" << a->shortcut().toString() << "]\n";
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    out << top->text() << " → " << a->text() << " → " << b->text() << "\n";
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    QApplication app(argc, argv);
    useCjkFont();
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
    const bool menusOnly = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--menus");
    const bool phoneServer = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--phone-server");
    g_out = argc > 1 && !menusOnly && !phoneServer ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots/manual");
    QDir().mkpath(g_out);

    const QDate today(2026, 6, 12);
    Clock::setToday(today);
    CalendarWidget::fixedToday = today;

    TestFolder folder;
    auto dm = folder.makeDataModule();
    SchemaVersion::check(*dm);
    const int husband = createMember(*dm, QStringLiteral("张伟"), QStringLiteral("爸爸，管家里的帐"));
    const int wife = createMember(*dm, QStringLiteral("李娜"), QStringLiteral("妈妈"));
    signInAs(*dm, wife);
    wifesEntries(*dm);
    signInAs(*dm, husband);
    const Codes codes = buildCatalogue(*dm);
    husbandsEntries(*dm, codes);
    remindersAndTemplates(*dm, codes);
    plan(*dm);
    notebook(*dm);
    if (phoneServer)
        return servePhonePage(app, *dm);
    TreeCatalogue::AccountDetails details;
    details.actName = QStringLiteral("张伟");
    details.cardNo = QStringLiteral("6214 **** **** 6688");
    details.rate = QStringLiteral("0.05%");
    details.address = QStringLiteral("招商银行 望京支行");
    details.phone = QStringLiteral("95555");
    details.url = QStringLiteral("https://www.cmbchina.com");
    details.openDate = QDate(2016, 9, 1);
    TreeCatalogue::insertDetails(*dm, codes.bank, details);
    dm->settings().setToolbarShown(true);
    dm->settings().setSplashSkipped(true);
    dm->settings().setBackupInterval(0);
    dm->settings().setLedgerRange(6);
    dm->settings().setIncomeExpenseUnit(2);
    dm->settings().setSurplusUnit(2);

    // The tree and balances a little wider than at first, as a family leaves them.
    Registry::open()->setValue(QStringLiteral("Panel1"), QStringLiteral("215"));
    FakeFileDialog files;
    FakeDesktop desktop;
    MainWindow::splashScreen = [](DataModule&) {};
    MainWindow w(dm.get(), &folder.messages, &files, &desktop);
    w.execDialog = [](QDialog*) { return int(QDialog::Rejected); };
    installWholeProgram(w, *dm, folder.messages, files, desktop);
    if (menusOnly) {
        printMenus(w);
        return 0;
    }
    w.start();
    w.showNormal();
    w.resize(1024, 768);
    settle();

    w.selectNode(codes.bank);
    save(&w, QStringLiteral("main.png"));
    QTabWidget* tabs = w.statisticsTabs();
    const struct { int index; const char* file; } charts[] = {
        {1, "chart-categories.png"}, {4, "chart-balance.png"}};
    w.selectNode(QStringLiteral("2"));
    for (const auto& c : charts) {
        if (c.index == 4)
            w.selectNode(codes.bank);
        tabs->setCurrentIndex(c.index);
        save(&w, QString::fromUtf8(c.file));
    }
    tabs->setCurrentIndex(0);
    w.selectNode(QStringLiteral("4"));
    save(&w, QStringLiteral("plan.png"));
    w.selectNode(QStringLiteral("9"));
    save(&w, QStringLiteral("calendar.png"));
    w.selectNode(QStringLiteral("8"));
    save(&w, QStringLiteral("notebook.png"));
    w.selectNode(QStringLiteral("7"));
    save(&w, QStringLiteral("members.png"));
    w.selectNode(codes.bank);
    settle();

    dialogs(*dm, folder.messages, w, codes, today);
    bankAndBills(*dm, folder, codes);
    phone(*dm, folder.messages, husband, wife);
    calculators(*dm, folder.messages);
    firstStart();
    return 0;
}
