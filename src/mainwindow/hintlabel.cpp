/*
 * Keeps a word-wrapped label within kMaxLines. fit measures the stored hint against the usable
 * width and, when it overflows, shows a shortened form with the full text as the tooltip; it runs
 * again when the width or the font changes.
 */
#include "hintlabel.h"

#include <QEvent>
#include <QResizeEvent>

HintLabel::HintLabel(QWidget* parent) : QLabel(parent) { setWordWrap(true); }

void HintLabel::setHint(const QString& text)
{
    hint_ = text;
    fit();
}

bool HintLabel::fits(const QString& text, int width) const
{
    const QFontMetrics fm = fontMetrics();
    const QRect need = fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
    // The width test catches an unbreakable run wider than the room, which word wrap cannot split.
    return need.height() <= kMaxLines * fm.lineSpacing() && need.width() <= width;
}

void HintLabel::fit()
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int width = room.width();
    QString shown = hint_;
    // A width of zero or less means there is no layout yet, so the whole hint is shown.
    if (width > 0 && !fits(hint_, width)) {
        shown.clear();
        // Whole sentences first.
        static const QString ends = QStringLiteral("。！？；!?;");
        for (int i = int(hint_.size()) - 1; i > 0 && shown.isEmpty(); --i)
            if (ends.contains(hint_[i]) && fits(hint_.left(i + 1), width))
                shown = hint_.left(i + 1);
        // This finds the longest prefix plus "…" that fits; if not even one character fits,
        // nothing is shown.
        for (int n = int(hint_.size()) - 1; n > 0 && shown.isEmpty(); --n)
            if (fits(hint_.left(n) + QChar(0x2026), width))
                shown = hint_.left(n) + QChar(0x2026);
    }
    setToolTip(shown == hint_ ? QString() : hint_);
    if (text() != shown)
        setText(shown);
}

void HintLabel::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    if (e->size().width() != e->oldSize().width())
        fit();
}

void HintLabel::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fit();
}
