#include "lookupeditor.h"

#include "pinyininitials.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kSeparatorRole = Qt::UserRole + 2;

// Separator rows are a thin line across the list.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        if (!i.data(kSeparatorRole).toBool()) {
            QStyledItemDelegate::paint(p, o, i);
            return;
        }
        const int y = o.rect.center().y();
        p->save();
        p->setPen(o.palette.color(QPalette::Mid));
        p->drawLine(o.rect.left() + 2, y, o.rect.right() - 2, y);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(o, i);
        if (i.data(kSeparatorRole).toBool())
            s.setHeight(std::max(3, o.fontMetrics.height() / 2));
        return s;
    }
};

} // namespace

LookupEditor::LookupEditor(QWidget* parent)
    : QLineEdit(parent), completer_(new QCompleter(this)), shown_(new QStandardItemModel(this))
{
    setFrame(false);
    completer_->setModel(shown_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setMaxVisibleItems(12);
    // Not setCompleter(): the line keeps what is typed while a row is highlighted.
    completer_->setWidget(this);
    completer_->popup()->setItemDelegate(new ChoiceDelegate(completer_->popup()));
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& i) { take(i.row()); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        chosen_ = false;
        showMatches();
    });
}

bool LookupEditor::isSeparator(const QString& name)
{
    const QString t = name.trimmed();
    return t.size() >= 3 && std::all_of(t.begin(), t.end(), [](QChar c) { return c == QLatin1Char('-'); });
}

void LookupEditor::addChoice(const QString& name, const QString& key) { choices_.append({name, key}); }

void LookupEditor::setKey(const QString& key)
{
    key_ = key;
    chosen_ = true;
    QString name;
    for (const Choice& c : choices_)
        if (c.key == key)
            name = c.name;
    setText(name);
    selectAll();
}

bool LookupEditor::hasChoice() const { return chosen_ || !key().isEmpty(); }

QString LookupEditor::key() const
{
    if (chosen_)
        return key_;
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        return QString();
    // The name typed in full, else the first row the list offers.
    for (const Choice& c : choices_)
        if (c.name.compare(typed, Qt::CaseInsensitive) == 0)
            return c.key;
    for (int r = 0; r < shown_->rowCount(); ++r)
        if (!shown_->item(r)->data(kSeparatorRole).toBool())
            return shown_->item(r)->data(kKeyRole).toString();
    return QString();
}

void LookupEditor::fill(const QString& typed)
{
    shown_->clear();
    struct Ranked {
        int recent, score, order;
    };
    QVector<int> rows;
    QVector<Ranked> rank(choices_.size());
    for (int i = 0; i < choices_.size(); ++i) {
        const Choice& c = choices_[i];
        const bool sep = isSeparator(c.name);
        if (typed.isEmpty()) {
            rows.append(i);
            continue;
        }
        if (sep)
            continue;
        const int score = PinyinInitials::score(c.name, typed);
        if (score == 0)
            continue;
        const int at = recent_.indexOf(c.key);
        rank[i] = {at < 0 ? int(recent_.size()) : at, score, i};
        rows.append(i);
    }
    if (!typed.isEmpty())
        std::stable_sort(rows.begin(), rows.end(), [&rank](int a, int b) {
            if (rank[a].recent != rank[b].recent)
                return rank[a].recent < rank[b].recent;
            return rank[a].score > rank[b].score;
        });
    for (int i : rows) {
        auto* item = new QStandardItem(choices_[i].name);
        item->setData(choices_[i].key, kKeyRole);
        if (isSeparator(choices_[i].name)) {
            item->setData(true, kSeparatorRole);
            item->setText(QString());
            item->setFlags(Qt::NoItemFlags);
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        shown_->appendRow(item);
    }
}

void LookupEditor::showMatches()
{
    const QString typed = text().trimmed();
    fill(typed);
    if (shown_->rowCount() == 0) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
    // The best match is highlighted, so Enter takes it.
    QAbstractItemView* view = completer_->popup();
    int first = 0;
    while (first < shown_->rowCount() && shown_->item(first)->data(kSeparatorRole).toBool())
        ++first;
    if (!typed.isEmpty() && first < shown_->rowCount())
        view->setCurrentIndex(shown_->index(first, 0));
}

void LookupEditor::showAll()
{
    fill(QString());
    completer_->complete();
    QAbstractItemView* view = completer_->popup();
    for (int r = 0; r < shown_->rowCount(); ++r)
        if (!key_.isEmpty() && shown_->item(r)->data(kKeyRole).toString() == key_) {
            view->setCurrentIndex(shown_->index(r, 0));
            view->scrollTo(shown_->index(r, 0));
        }
}

bool LookupEditor::listVisible() const { return completer_->popup()->isVisible(); }

QStringList LookupEditor::shownNames() const
{
    QStringList out;
    for (int r = 0; r < shown_->rowCount(); ++r)
        out << (shown_->item(r)->data(kSeparatorRole).toBool() ? QStringLiteral("-") : shown_->item(r)->text());
    return out;
}

void LookupEditor::take(int row)
{
    if (row < 0 || row >= shown_->rowCount() || shown_->item(row)->data(kSeparatorRole).toBool())
        return;
    key_ = shown_->item(row)->data(kKeyRole).toString();
    chosen_ = true;
    setText(shown_->item(row)->text());
    completer_->popup()->hide();
    emit picked();
}

void LookupEditor::keyPressEvent(QKeyEvent* e)
{
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if (altDown || e->key() == Qt::Key_F4) {
        showAll();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
