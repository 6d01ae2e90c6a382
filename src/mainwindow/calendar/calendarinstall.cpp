#include "calendarinstall.h"
#include "calendarpage.h"

#include "mainwindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The festival settings grid: its columns, row colours and the "合计"
// footer. The festival settings are not kept anywhere yet, so it has no rows.
void setUpFestivalGrid(MainWindow& window)
{
    QTableView* grid = window.alertsGrid();
    auto* model = new QStandardItemModel(0, 5, grid);
    const QStringList titles = {QStringLiteral("启用"), QStringLiteral("日期"), QStringLiteral("说明"),
                                QStringLiteral("间隔"), QStringLiteral("单位")};
    model->setHorizontalHeaderLabels(titles);
    const QStringList fields = {QStringLiteral("AlertDate"), QStringLiteral("DueDate"), QStringLiteral("Description"),
                                QStringLiteral("Span"), QStringLiteral("Type")};
    for (int c = 0; c < fields.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, fields.at(c), Qt::UserRole);
    grid->setModel(model);
    grid->setAlternatingRowColors(true);
    QPalette p = grid->palette();
    p.setColor(QPalette::Base, QColor(255, 245, 232));
    p.setColor(QPalette::AlternateBase, QColor(238, 254, 218));
    grid->setPalette(p);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setColumnWidth(2, 300);

    QWidget* group = window.area(MainWindow::Area::Alerts);
    auto* footer = new QWidget(group);
    footer->setObjectName(QStringLiteral("alertsFooter"));
    auto* fl = new QHBoxLayout(footer);
    fl->setContentsMargins(0, 0, 0, 0);
    auto* total = new QLabel(QStringLiteral("合计"), footer);
    total->setObjectName(QStringLiteral("alertsFooterLabel"));
    total->setFrameShape(QFrame::Panel);
    total->setFrameShadow(QFrame::Sunken);
    total->setAlignment(Qt::AlignCenter);
    fl->addWidget(total);
    fl->addStretch();
    auto keepAligned = [grid, total] {
        total->setFixedWidth(grid->verticalHeader()->width() + grid->columnWidth(0) + grid->frameWidth());
    };
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionResized, footer, keepAligned);
    keepAligned();
    group->layout()->addWidget(footer);
}

} // namespace

void installCalendar(MainWindow& window, DataModule&, IMessageBox&, IFileDialog&, IDesktop&)
{
    QWidget* area = window.area(MainWindow::Area::Calendar);
    auto* page = new CalendarPage(area);
    area->layout()->addWidget(page);
    setUpFestivalGrid(window);
}

CalendarPage* calendarPageOf(MainWindow& window)
{
    return window.area(MainWindow::Area::Calendar)->findChild<CalendarPage*>();
}
