#include "calendarpage.h"
#include "calendarwidget.h"
#include "lunar.h"

#include "dates.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QLabel* caption(const QString& text, int pixelSize, bool bold, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}
} // namespace

CalendarPage::CalendarPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CalendarPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("CalendarHeader"));
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(0xfb, 0xf3, 0xea));
    header->setPalette(hp);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(8, 2, 8, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);

    yearBox = new QComboBox(header);
    yearBox->setObjectName(QStringLiteral("yearBox"));
    for (int y = Lunar::kFirstYear; y <= Lunar::kLastYear; ++y)
        yearBox->addItem(QString::number(y));
    yearBox->setMaxVisibleItems(20);
    monthBox = new QComboBox(header);
    monthBox->setObjectName(QStringLiteral("monthBox"));
    for (int m = 1; m <= 12; ++m)
        monthBox->addItem(QString::number(m));
    monthBox->setMaxVisibleItems(12);
    todayButton = new QPushButton(QStringLiteral("返回今天"), header);
    todayButton->setObjectName(QStringLiteral("todayButton"));

    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(4);
    dateRow->addWidget(yearBox);
    dateRow->addWidget(caption(QStringLiteral("年"), 24, true, header));
    dateRow->addSpacing(6);
    dateRow->addWidget(monthBox);
    dateRow->addWidget(caption(QStringLiteral("月"), 24, true, header));
    dateRow->addSpacing(10);
    dateRow->addWidget(todayButton);
    grid->addLayout(dateRow, 0, 0, 3, 1, Qt::AlignVCenter);
    grid->addItem(new QSpacerItem(16, 1), 0, 1, 3, 1);

    const QColor textColor(0x8b, 0x1a, 0x1a);
    auto styled = [&](QLabel* l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, textColor);
        l->setPalette(p);
        return l;
    };
    lunarLabel = styled(caption(QString(), 0, true, header));
    lunarLabel->setObjectName(QStringLiteral("lunarLabel"));
    solarLabel = styled(caption(QString(), 0, true, header));
    solarLabel->setObjectName(QStringLiteral("solarLabel"));
    stemBranchLabel = styled(caption(QString(), 0, true, header));
    stemBranchLabel->setObjectName(QStringLiteral("stemBranchLabel"));

    auto* line1 = new QHBoxLayout;
    line1->addWidget(caption(QStringLiteral("农历："), 0, false, header));
    line1->addWidget(lunarLabel);
    line1->addStretch();
    auto* line2 = new QHBoxLayout;
    line2->addWidget(caption(QStringLiteral("公历："), 0, false, header));
    line2->addWidget(solarLabel);
    line2->addStretch();
    // The stems and branches on a line of their own: at a large font the
    // three lines side by side would not fit a 1024-pixel screen.
    auto* line3 = new QHBoxLayout;
    line3->addWidget(caption(QStringLiteral("干支："), 0, false, header));
    line3->addWidget(stemBranchLabel);
    line3->addStretch();
    grid->addLayout(line1, 0, 2);
    grid->addLayout(line2, 1, 2);
    grid->addLayout(line3, 2, 2);
    grid->setColumnStretch(2, 1);
    outer->addWidget(header);

    monthCalendar = new CalendarWidget(this);
    outer->addWidget(monthCalendar, 1);

    // Start: today, the boxes on its year and month, the festival table.
    Festivals::fillDefault(monthCalendar->festivals());
    monthCalendar->setDate(CalendarWidget::today());
    calendarChanged();

    connect(monthCalendar, &CalendarWidget::dateChanged, this, &CalendarPage::calendarChanged);
    connect(yearBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            monthCalendar->setYear(yearBox->itemText(i).toInt());
    });
    connect(monthBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            monthCalendar->setMonth(monthBox->itemText(i).toInt());
    });
    connect(todayButton, &QPushButton::clicked, this, &CalendarPage::backToToday);
}

void CalendarPage::backToToday()
{
    monthCalendar->setDate(CalendarWidget::today());
    calendarChanged();
}

void CalendarPage::calendarChanged()
{
    const QDate d = monthCalendar->date();
    solarLabel->setText(solarText(d));
    lunarLabel->setText(lunarText(d));
    stemBranchLabel->setText(stemBranchText(d));
    const QSignalBlocker by(yearBox);
    const QSignalBlocker bm(monthBox);
    yearBox->setCurrentIndex(yearBox->findText(QString::number(d.year())));
    monthBox->setCurrentIndex(monthBox->findText(QString::number(d.month())));
}

QString CalendarPage::solarText(const QDate& d) { return Dates::longText(d) + Lunar::starSign(d); }

QString CalendarPage::lunarText(const QDate& d)
{
    const Lunar::LunarDate l = Lunar::fromSolar(d);
    if (!l.isValid())
        return QString();
    return Lunar::yearText(l.year) + Lunar::monthName(l.month, l.leap) + Lunar::dayName(l.day) + QStringLiteral("    ");
}

QString CalendarPage::stemBranchText(const QDate& d)
{
    const Lunar::LunarDate l = Lunar::fromSolar(d);
    if (!l.isValid())
        return QString();
    return Lunar::stemBranchName(Lunar::yearCycle(l.year)) + QLatin1Char('(') + Lunar::elementOfYear(l.year)
        + Lunar::animalOfYear(l.year) + QStringLiteral(")年") + Lunar::stemBranchName(Lunar::monthCycle(d))
        + QStringLiteral("月") + Lunar::stemBranchName(Lunar::dayCycle(d)) + QStringLiteral("日    ");
}
