#include "gridfooter.h"

#include "recordgrid.h"

#include <QHeaderView>
#include <QPainter>

GridFooter::GridFooter(RecordGrid* grid) : QWidget(grid), grid_(grid) {}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.button());
    QHeaderView* h = grid_->horizontalHeader();
    const int left = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
    p.setPen(pal.mid().color());
    p.drawLine(0, 0, width(), 0);
    if (left > 0)
        p.drawLine(left - 1, 0, left - 1, height());
    p.setClipRect(left, 0, width() - left, height());
    GridModel* m = grid_->gridModel();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const int x = left + h->sectionViewportPosition(c);
        const int w = h->sectionSize(c);
        if (x + w < left || x > width())
            continue;
        const QRect r(x, 1, w, height() - 1);
        p.setPen(pal.mid().color());
        p.drawLine(r.right(), 0, r.right(), height());
        const GridColumn& col = m->columns().at(c);
        if (col.footer.isEmpty())
            continue;
        QFont f = font();
        f.setBold(col.footerBold);
        p.setFont(f);
        p.setPen(col.footerColor.isValid() ? col.footerColor : pal.buttonText().color());
        p.drawText(r.adjusted(3, 0, -4, 0), int(col.footerAlign), col.footer);
    }
}
