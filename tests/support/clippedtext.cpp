#include "clippedtext.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

namespace {

QString describe(const QWidget* w, const QString& text)
{
    QString path;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            path = p->objectName();
            break;
        }
    return QStringLiteral("%1 [%2 in %3, %4x%5]")
        .arg(text, QString::fromLatin1(w->metaObject()->className()), path)
        .arg(w->width())
        .arg(w->height());
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

void checkLabel(QLabel* l, QStringList* out)
{
    QString text = l->text();
    if (text.isEmpty() || !l->pixmap().isNull())
        return;
    if (Qt::mightBeRichText(text) || l->textFormat() == Qt::RichText) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    text.remove(QLatin1Char('&'));
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm = l->fontMetrics();
    if (l->wordWrap()) {
        const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
        if (need.height() > room.height() + 1)
            *out << describe(l, text + QStringLiteral(" (height)"));
        return;
    }
    const int indent = l->indent() > 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    if (widest(fm, text) > room.width() - indent + 1 || fm.height() > room.height() + 1)
        *out << describe(l, text);
}

void checkHeader(QHeaderView* h, QStringList* out)
{
    if (!h->model() || h->orientation() != Qt::Horizontal)
        return;
    const QFontMetrics fm(h->font());
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int s = 0; s < h->count(); ++s) {
        if (h->isSectionHidden(s) || h->sectionSize(s) == 0)
            continue;
        const QString text = h->model()->headerData(s, Qt::Horizontal).toString();
        if (text.isEmpty())
            continue;
        int need = fm.horizontalAdvance(text) + 2 * margin;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == s)
            need += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
        if (need > h->sectionSize(s) + 1)
            *out << describe(h, text + QStringLiteral(" (title)"));
    }
}

void checkCells(QTableView* v, QStringList* out)
{
    if (!v->model() || v->model()->rowCount() == 0)
        return;
    // A grid too short to show even its first row whole.
    if (v->viewport()->height() + 1 < v->rowHeight(0))
        *out << describe(v, QStringLiteral("(row height %1 in %2)").arg(v->rowHeight(0)).arg(v->viewport()->height()));
    const QVariantList elided = v->property("elidedColumns").toList();
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const int rows = std::min(v->model()->rowCount(), 60);
    for (int c = 0; c < v->model()->columnCount(); ++c) {
        if (v->isColumnHidden(c) || elided.contains(c))
            continue;
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = v->model()->index(r, c);
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QFont f = v->font();
            if (const QVariant fv = i.data(Qt::FontRole); fv.isValid())
                f = fv.value<QFont>().resolve(f);
            const int need = QFontMetrics(f).horizontalAdvance(text) + 2 * margin;
            if (need > v->columnWidth(c) + 1) {
                *out << describe(v, text + QStringLiteral(" (cell)"));
                break;
            }
        }
    }
}

void checkCombo(QComboBox* cb, QStringList* out)
{
    // A file dialog's folder list shortens the middle of a long path on purpose.
    if (cb->currentText().isEmpty() || cb->isEditable() || cb->objectName() == QLatin1String("lookInCombo"))
        return;
    QStyleOptionComboBox o;
    o.initFrom(cb);
    o.editable = false;
    const QRect field = cb->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, cb);
    if (cb->fontMetrics().horizontalAdvance(cb->currentText()) > field.width() + 1)
        *out << describe(cb, cb->currentText());
}

// Part of the widget lies outside an ancestor (a panel too narrow for its
// grid): what is in a scroll area's viewport scrolls, and a panel closed
// down to nothing hides all of it on purpose, so neither counts.
bool cutByAncestor(const QWidget* w)
{
    QPoint at(0, 0);
    const QWidget* child = w;
    for (const QWidget* a = w->parentWidget(); a; child = a, a = a->parentWidget()) {
        at += child->pos();
        if (qobject_cast<const QAbstractScrollArea*>(a) || (a->parentWidget() && qobject_cast<const QAbstractScrollArea*>(a->parentWidget())))
            return false;
        const QRect shown = a->rect().intersected(QRect(at, w->size()));
        if (shown.isEmpty())
            return false;
        if (shown.width() < w->width() - 1)
            return true;
        if (a->isWindow())
            break;
    }
    return false;
}

// Charts shorten an axis label or a title that has no room with "...".
void checkScene(QGraphicsView* v, QStringList* out)
{
    if (!v->scene())
        return;
    for (QGraphicsItem* item : v->scene()->items()) {
        if (!item->isVisible())
            continue;
        QString text;
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item))
            text = t->toPlainText();
        else if (auto* st = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            text = st->text();
        if (text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026)))
            *out << describe(v, text + QStringLiteral(" (chart)"));
    }
}

} // namespace

QStringList clippedTexts(QWidget* root)
{
    QStringList out;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        if ((qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTableView*>(w)
             || qobject_cast<QComboBox*>(w))
            && cutByAncestor(w))
            out << describe(w, QStringLiteral("(cut by its panel)"));
        if (auto* l = qobject_cast<QLabel*>(w)) {
            checkLabel(l, &out);
        } else if (auto* tb = qobject_cast<QToolButton*>(w)) {
            if (tb->toolButtonStyle() != Qt::ToolButtonIconOnly && !tb->text().isEmpty()
                && (tb->sizeHint().width() > tb->width() + 1 || tb->sizeHint().height() > tb->height() + 1))
                out << describe(tb, tb->text());
        } else if (auto* pb = qobject_cast<QPushButton*>(w)) {
            // The caption and the style's margins (not the style's smallest
            // button width, which a designed button may go below).
            QString text = pb->text();
            text.remove(QLatin1Char('&'));
            const int margin = pb->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, pb)
                               + 2 * pb->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pb);
            const int icon = pb->icon().isNull() ? 0 : pb->iconSize().width() + 4;
            if (!text.isEmpty() && pb->fontMetrics().horizontalAdvance(text) + icon + margin > pb->width() + 1)
                out << describe(pb, pb->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->text().isEmpty() && b->sizeHint().width() > b->width() + 1)
                out << describe(b, b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty() && g->fontMetrics().horizontalAdvance(g->title()) > g->width())
                out << describe(g, g->title());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
            // Tabs on the left or right stand on end: their text runs along their height.
            const bool upright = t->shape() == QTabBar::RoundedWest || t->shape() == QTabBar::RoundedEast
                                 || t->shape() == QTabBar::TriangularWest || t->shape() == QTabBar::TriangularEast;
            for (int i = 0; i < t->count(); ++i) {
                const QRect r = t->tabRect(i);
                if (t->isTabVisible(i) && t->fontMetrics().horizontalAdvance(t->tabText(i)) + space / 2 > (upright ? r.height() : r.width()))
                    out << describe(t, t->tabText(i));
            }
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            checkHeader(h, &out);
        } else if (auto* v = qobject_cast<QTableView*>(w)) {
            checkCells(v, &out);
        } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
            checkCombo(cb, &out);
        } else if (auto* gv = qobject_cast<QGraphicsView*>(w)) {
            checkScene(gv, &out);
        }
    }
    return out;
}
