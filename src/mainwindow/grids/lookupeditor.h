#pragma once
// The cell editor of a lookup column (category, account, group): the name is
// typed and the list below shows what matches it, by the start of the name,
// by the initials of its pinyin ("xs" finds 享受美食) or anywhere in it, the
// recently used first. Enter or a click takes the highlighted name; Alt+Down
// or F4 shows the whole list. Separator rows of the list ("-----") are drawn
// as a line and can never be picked.

#include <QLineEdit>
#include <QStringList>
#include <QVector>

class QCompleter;
class QStandardItemModel;

class LookupEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit LookupEditor(QWidget* parent = nullptr);

    // One row of the list: its name and the key stored for it.
    void addChoice(const QString& name, const QString& key);
    // Keys in the order they were last used, the most recent first.
    void setRecent(const QStringList& keys) { recent_ = keys; }

    // The key of the current value (shown by its name).
    void setKey(const QString& key);
    // The key to store: the picked row, else the best match of the typed
    // text; empty when nothing matches (the value is then left as it was).
    QString key() const;
    bool hasChoice() const;

    // Shows the rows that match the typed text (all rows for empty text).
    void showMatches();
    void showAll();
    bool listVisible() const;
    // The names the list shows, in order (for the tests and the accessibility tree).
    QStringList shownNames() const;

    static bool isSeparator(const QString& name);

signals:
    // A row was taken from the list (Enter or a click): the cell is done.
    void picked();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void fill(const QString& typed);
    void take(int row);

    struct Choice {
        QString name, key;
    };
    QVector<Choice> choices_;
    QStringList recent_;
    QString key_;
    bool chosen_ = false;
    QCompleter* completer_;
    QStandardItemModel* shown_;
};
