#pragma once
// The footer row under a list grid: each column's footer text, drawn in line
// with the header section above it.

#include <QWidget>

class RecordGrid;

class GridFooter : public QWidget {
public:
    explicit GridFooter(RecordGrid* grid);
    QSize sizeHint() const override { return {100, fontMetrics().height() + 8}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    RecordGrid* grid_;
};
