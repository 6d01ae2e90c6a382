/*
 * Reads and writes the main window's saved layout through QSettings: the window geometry, six side
 * panels (each a size and a collapsed flag), the statistics tab, the tree state and the font
 * settings. Values are written as text. read clamps each panel to the room the geometry leaves.
 * font, setFont, styleText and color convert between the stored fields and Qt objects.
 */
#include "layoutstore.h"

namespace {

// Values are kept as strings, so each one is trimmed and then parsed; a missing key, or text such
// as "abc", gives def.
int readInt(QSettings& s, const QString& name, int def)
{
    if (!s.contains(name))
        return def;
    bool ok = false;
    const int v = s.value(name).toString().trimmed().toInt(&ok);
    return ok ? v : def;
}

QString readText(QSettings& s, const QString& name, const QString& def)
{
    return s.contains(name) ? s.value(name).toString() : def;
}

// The lower bound is applied first, then the upper one. A high of 0 or less means there is no
// upper bound, and when high is below low the upper bound wins. Example: with low 15 and high 800,
// a stored 5 gives 15 and a stored 900 gives 800. The collapsed flag is on only for the text "1".
void readPanel(QSettings& s, const QString& name, SidePanelState& p, int low, int high)
{
    p.size = readInt(s, name, p.size);
    if (p.size < low)
        p.size = low;
    if (high > 0 && p.size > high)
        p.size = high;
    p.collapsed = readText(s, name + QStringLiteral("Stat"), QStringLiteral("0")) == QLatin1String("1");
}

void writePanel(QSettings& s, const QString& name, const SidePanelState& p)
{
    s.setValue(name + QStringLiteral("Stat"), p.collapsed ? QStringLiteral("1") : QStringLiteral("0"));
    s.setValue(name, QString::number(p.size));
}

} // namespace

void WindowLayout::read(QSettings& s, const QRect& workArea, int chrome)
{
    // Each missing or unreadable key takes the matching edge or size of the work area.
    geometry = QRect(readInt(s, QStringLiteral("MainLeft"), workArea.left()),
                     readInt(s, QStringLiteral("MainTop"), workArea.top()),
                     readInt(s, QStringLiteral("MainWidth"), workArea.width()),
                     readInt(s, QStringLiteral("MainHeight"), workArea.height()));
    const int width = geometry.width();
    const int height = geometry.height();
    const int clientHeight = height - chrome;
    // Sizes of 14 or less (9 or less for the inner panels) are lifted to the
    // smallest usable size; sizes beyond the room they live in are cut down.
    readPanel(s, QStringLiteral("Panel1"), leftPanel, 15, width);
    readPanel(s, QStringLiteral("Panel3"), balancePanel, 10, clientHeight - 50);
    // Panel1 must be read before this line: with a width of 1000 and a left panel of 200, this
    // panel may be at most 800.
    readPanel(s, QStringLiteral("Panel14"), fulfilmentPanel, 10, width - leftPanel.size);
    readPanel(s, QStringLiteral("Panel15"), alertsPanel, 10, height - 50);
    readPanel(s, QStringLiteral("Panel16"), calendarSidePanel, 10, width - leftPanel.size);
    readPanel(s, QStringLiteral("Panel19"), statisticsPanel, 10, clientHeight - 50);
    statisticsTab = readInt(s, QStringLiteral("PageControl1"), statisticsTab);
    alertsGroupHeight = readInt(s, QStringLiteral("GroupBox4"), alertsGroupHeight);
    treeStat = readText(s, QStringLiteral("TreeStat"), treeStat);
    fontCharset = readInt(s, QStringLiteral("FontCharset"), fontCharset);
    fontColor = readInt(s, QStringLiteral("FontColor"), fontColor);
    fontHeight = readInt(s, QStringLiteral("FontHeight"), fontHeight);
    fontName = readText(s, QStringLiteral("FontName"), fontName);
    fontSize = readInt(s, QStringLiteral("FontSize"), fontSize);
    // setPointSize needs a positive size, so a zero or negative stored size becomes 9.
    if (fontSize <= 0)
        fontSize = 9;
    fontStyle = readText(s, QStringLiteral("FontStyle"), fontStyle);
}

void WindowLayout::write(QSettings& s) const
{
    writePanel(s, QStringLiteral("Panel1"), leftPanel);
    writePanel(s, QStringLiteral("Panel3"), balancePanel);
    writePanel(s, QStringLiteral("Panel14"), fulfilmentPanel);
    writePanel(s, QStringLiteral("Panel15"), alertsPanel);
    writePanel(s, QStringLiteral("Panel16"), calendarSidePanel);
    writePanel(s, QStringLiteral("Panel19"), statisticsPanel);
    s.setValue(QStringLiteral("PageControl1"), QString::number(statisticsTab));
    s.setValue(QStringLiteral("TreeStat"), treeStat);
    s.setValue(QStringLiteral("FontCharset"), QString::number(fontCharset));
    s.setValue(QStringLiteral("FontColor"), QString::number(fontColor));
    s.setValue(QStringLiteral("FontHeight"), QString::number(fontHeight));
    s.setValue(QStringLiteral("FontName"), fontName);
    s.setValue(QStringLiteral("FontSize"), QString::number(fontSize));
    s.setValue(QStringLiteral("FontStyle"), fontStyle);
}

QFont WindowLayout::font() const
{
    QFont f;
    // A face that is not installed (such as 宋体) falls back to the system's
    // CJK face through the font database's substitutes.
    f.setFamilies({fontName, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(fontSize);
    // The style string holds one flag per character: bold, italic, underline, strike-out. A
    // shorter string gives empty pieces, so the missing flags are off; for example, "1010" is bold
    // and underlined.
    f.setBold(fontStyle.mid(0, 1) == QLatin1String("1"));
    f.setItalic(fontStyle.mid(1, 1) == QLatin1String("1"));
    f.setUnderline(fontStyle.mid(2, 1) == QLatin1String("1"));
    f.setStrikeOut(fontStyle.mid(3, 1) == QLatin1String("1"));
    return f;
}

QString WindowLayout::styleText(const QFont& f)
{
    QString t;
    t += f.bold() ? QLatin1Char('1') : QLatin1Char('0');
    t += f.italic() ? QLatin1Char('1') : QLatin1Char('0');
    t += f.underline() ? QLatin1Char('1') : QLatin1Char('0');
    t += f.strikeOut() ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

void WindowLayout::setFont(const QFont& f)
{
    // This takes the first listed family, or family() when the list is empty.
    fontName = f.families().value(0, f.family());
    // pointSize is -1 for a font sized in pixels; the stored size and height are then left as they
    // were.
    if (f.pointSize() > 0) {
        fontSize = f.pointSize();
        fontHeight = fontSize; // the stored height goes with the size (9 with 9)
    }
    fontStyle = styleText(f);
}

QColor WindowLayout::color() const
{
    if (fontColor < 0)
        return QColor(); // a system colour
    // Stored as 0x00BBGGRR.
    return QColor(fontColor & 0xff, (fontColor >> 8) & 0xff, (fontColor >> 16) & 0xff);
}
