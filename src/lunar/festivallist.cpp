#include "festivallist.h"

void FestivalList::add(const QString& code, const QString& name, quint32 color)
{
    for (Festival& f : rows_)
        if (f.code == code) {
            f.name = name;
            f.color = color;
            return;
        }
    rows_.append({code, name, color});
}

const Festival* FestivalList::find(const QString& code) const
{
    for (const Festival& f : rows_)
        if (f.code == code)
            return &f;
    return nullptr;
}
