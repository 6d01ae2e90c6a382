#pragma once
// One list of festivals, keyed by code.

#include "festival.h"

#include <QList>

class FestivalList {
public:
    void clear() { rows_.clear(); }
    // Adds a row; a row with the same code is replaced.
    void add(const QString& code, const QString& name, quint32 color);
    const QList<Festival>& rows() const { return rows_; }
    const Festival* find(const QString& code) const;

private:
    QList<Festival> rows_;
};
