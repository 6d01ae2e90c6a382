#pragma once
// Printing a list: the rows fitted to the page width under a centred bold
// title and an empty line, text wrapped so rows grow in height, the title
// row repeated on every page and "第n页/共m页" centred at the foot.

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

class QPagedPaintDevice;
class QPainter;

// How a cell looks on screen, printed the same way (colour printing).
struct CellLook {
    QColor text;       // invalid: black
    QColor background; // invalid: white
    bool bold = false;
};

struct PrintTable {
    QString title;             // "收 支 明 细"
    QStringList headers;
    QList<QStringList> rows;
    QList<int> widths;         // the grid's column widths, fitted to the page
    QList<bool> rightAligned;
    QFont font;                // family of the body and foot ("宋体" or the window's font)
    QList<QList<CellLook>> looks; // per row and column as the grid shows them (may be empty)
};

// Where the rows of one table fall on pages of one size and resolution.
// Measuring every wrapped cell is the slow half of printing a long list, so
// it is done once and painted from as often as the pages are asked for.
struct PrintLayout {
    QSizeF page;              // the printable area in device pixels
    int dpi = 0;
    double headerHeight = 0;
    QList<double> heights;    // of every row
    QList<int> firstRow;      // of every page
    int pages() const { return int(firstRow.size()); }
    // Laid out for the printable area and resolution of this device.
    bool fits(const QPagedPaintDevice* device, int dpi) const;
};

namespace GridPrint {
// Runs once per row; false stops the work.
using Step = std::function<bool()>;

// Lays the rows out on pages of device. False when step stopped it.
bool layOut(const PrintTable& t, const QPagedPaintDevice* device, int dpi, PrintLayout* layout, const Step& step = {});
// Paints the laid-out pages with painter (begun on device). False when step
// stopped it: the pages painted so far are then incomplete.
bool paint(const PrintTable& t, const PrintLayout& layout, QPagedPaintDevice* device, QPainter* painter,
           const Step& step = {});
// The number of pages; paints them when painter is given (begun on device).
int paint(const PrintTable& t, QPagedPaintDevice* device, QPainter* painter, int dpi);
// "第1页/共3页"
QString pageText(int page, int pages);
}
