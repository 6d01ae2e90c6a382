#include "gridprint.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QSizeF printableArea(const QPagedPaintDevice* device, int dpi)
{
    return device->pageLayout().paintRect(QPageLayout::Inch).size() * dpi;
}

// The fonts, column widths and spacing of a table on a page of one width and
// resolution; cheap to work out, so both passes do.
struct PageMeasures {
    PageMeasures(const PrintTable& t, double pageWidth, int dpi)
        : scale(dpi / 96.0), titleFont(t.font.family().isEmpty() ? QStringLiteral("宋体") : t.font.family()),
          columns(int(t.headers.size()))
    {
        titleFont.setBold(true);
        titleFont.setPixelSize(qMax(1, int(21 * scale)));
        body = titleFont;
        body.setBold(false);
        body.setPixelSize(qMax(1, int(12 * scale)));
        head = body;
        head.setBold(true);
        double total = 0;
        for (int c = 0; c < columns; ++c)
            total += qMax(1, t.widths.value(c, 80));
        for (int c = 0; c < columns; ++c)
            widths << pageWidth * qMax(1, t.widths.value(c, 80)) / (total > 0 ? total : 1);
        pad = 2 * scale;
        titleHeight = QFontMetricsF(titleFont).height() * 2; // the title and an empty line
        footHeight = QFontMetricsF(body).height() * 2;
    }
    double rowHeight(const QStringList& row, const QFontMetricsF& fm) const
    {
        double h = fm.height();
        for (int c = 0; c < columns; ++c) {
            const QRectF r = fm.boundingRect(QRectF(0, 0, qMax(1.0, widths.at(c) - 2 * pad), 1e6), Qt::TextWordWrap,
                                             row.value(c));
            h = qMax(h, r.height());
        }
        return h + 2 * pad;
    }

    double scale;
    QFont titleFont, body, head;
    int columns;
    QList<double> widths;
    double pad, titleHeight, footHeight;
};

} // namespace

bool PrintLayout::fits(const QPagedPaintDevice* device, int resolution) const
{
    const QSizeF area = printableArea(device, resolution);
    return dpi == resolution && !firstRow.isEmpty() && qAbs(area.width() - page.width()) < 0.5
           && qAbs(area.height() - page.height()) < 0.5;
}

namespace GridPrint {

QString pageText(int page, int pages) { return QStringLiteral("第%1页/共%2页").arg(page).arg(pages); }

bool layOut(const PrintTable& t, const QPagedPaintDevice* device, int dpi, PrintLayout* layout, const Step& step)
{
    PrintLayout l;
    l.page = printableArea(device, dpi);
    l.dpi = dpi;
    const PageMeasures m(t, l.page.width(), dpi);
    const QFontMetricsF hm(m.head);
    l.headerHeight = m.rowHeight(t.headers, hm);
    const double room = l.page.height() - m.titleHeight - m.footHeight - l.headerHeight;

    l.firstRow << 0;
    l.heights.reserve(t.rows.size());
    double used = 0;
    for (int r = 0; r < t.rows.size(); ++r) {
        if (step && !step())
            return false;
        const double h = m.rowHeight(t.rows.at(r), hm); // room for a bold cell
        l.heights << h;
        if (used + h > room && used > 0) {
            l.firstRow << r;
            used = 0;
        }
        used += h;
    }
    *layout = l;
    return true;
}

bool paint(const PrintTable& t, const PrintLayout& layout, QPagedPaintDevice* device, QPainter* p, const Step& step)
{
    if (layout.heights.size() != t.rows.size() || layout.firstRow.isEmpty())
        return false; // laid out for another table
    const PageMeasures m(t, layout.page.width(), layout.dpi);
    const QRectF page(QPointF(0, 0), layout.page);
    const int columns = m.columns;
    const double pad = m.pad;
    const QFontMetricsF tm(m.titleFont);
    QPen pen(Qt::black);
    pen.setWidthF(qMax(1.0, m.scale * 0.5));
    QFont bodyBold(m.body);
    bodyBold.setBold(true);
    // `look` is the row's index in t.looks, -1 for the title row.
    auto drawRow = [&](const QStringList& row, double y, double h, int look) {
        const bool isHeader = look < 0;
        double x = 0;
        for (int c = 0; c < columns; ++c) {
            const QRectF cellRect(x, y, m.widths.at(c), h);
            const CellLook cell = isHeader ? CellLook() : t.looks.value(look).value(c);
            if (isHeader)
                p->fillRect(cellRect, QColor(0xE8, 0xE8, 0xE8));
            else if (cell.background.isValid())
                p->fillRect(cellRect, cell.background);
            p->setPen(pen);
            p->drawRect(cellRect);
            if (!isHeader) {
                p->setFont(cell.bold ? bodyBold : m.body);
                p->setPen(cell.text.isValid() ? cell.text : QColor(Qt::black));
            }
            const Qt::Alignment a = (!isHeader && t.rightAligned.value(c)) ? Qt::AlignRight : Qt::AlignLeft;
            p->drawText(cellRect.adjusted(pad, pad, -pad, -pad), int(a | Qt::AlignVCenter | Qt::TextWordWrap),
                        row.value(c));
            x += m.widths.at(c);
        }
        p->setPen(pen);
    };
    const int pages = layout.pages();
    for (int pg = 0; pg < pages; ++pg) {
        if (pg > 0)
            device->newPage();
        p->setPen(pen);
        p->setFont(m.titleFont);
        p->drawText(QRectF(0, 0, page.width(), tm.height()), Qt::AlignHCenter | Qt::AlignVCenter, t.title);
        double y = m.titleHeight;
        p->setFont(m.head);
        drawRow(t.headers, y, layout.headerHeight, -1);
        y += layout.headerHeight;
        p->setFont(m.body);
        const int end = pg + 1 < pages ? layout.firstRow.at(pg + 1) : int(t.rows.size());
        for (int r = layout.firstRow.at(pg); r < end; ++r) {
            if (step && !step())
                return false;
            drawRow(t.rows.at(r), y, layout.heights.at(r), r);
            y += layout.heights.at(r);
        }
        p->setFont(m.body);
        p->drawText(QRectF(0, page.height() - m.footHeight, page.width(), m.footHeight),
                    Qt::AlignHCenter | Qt::AlignBottom, pageText(pg + 1, pages));
    }
    return true;
}

int paint(const PrintTable& t, QPagedPaintDevice* device, QPainter* p, int dpi)
{
    PrintLayout layout;
    layOut(t, device, dpi, &layout);
    if (p)
        paint(t, layout, device, p);
    return layout.pages();
}

} // namespace GridPrint
