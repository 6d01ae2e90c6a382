#pragma once
// The program's own festival table and the day cells' short names.

#include "festivallists.h"

#include <QString>

namespace Festivals {
constexpr quint32 kRed = 0xFF0000;
constexpr quint32 kMaroon = 0x800000;
constexpr quint32 kGreen = 0x008000;
// Empties the lists and fills them from the program's own table.
void fillDefault(FestivalLists& lists);
// The first name of a row ("元宵节 中国情人节" -> "元宵节"), for a day cell.
QString shortName(const QString& name);
} // namespace Festivals
