#pragma once
// A member's notebook (AC_Diary): dated pages of rich text, the one way its
// rows change. A page keeps its text as the editor's HTML; the search looks
// at the title and the text the reader sees, never at the markup, and takes
// what is typed literally (a % or a quote is just a character).

#include "writeresult.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVector>

class DataModule;

struct NotePage {
    qint64 id = 0;
    QDate date;
    QString title;
    QString content; // HTML

    static constexpr int kTitleLength = 50; // the column's length
    // The page's HTML: far more than a family writes on a page (a few
    // thousand characters of text take some tens of thousands of markup),
    // and still a size every list and search reads at once.
    static constexpr int kContentLength = 1000000;
};

class Notebook : public QObject {
    Q_OBJECT
public:
    // user 0: whoever is signed in at the time of each call.
    explicit Notebook(DataModule& dm, int user = 0, QObject* parent = nullptr);

    int user() const;

    // The member's pages, newest date first (then newest page first); with a
    // search text only those whose title or text contains it, any case.
    QVector<NotePage> pages(const QString& search = QString());
    // One page as stored; id 0 when it is gone.
    NotePage page(qint64 id);

    // A new page; sets page.id.
    WriteResult add(NotePage& page);
    // The stored page, as the caller last read or wrote it, becomes page.
    WriteResult save(const NotePage& stored, const NotePage& page);
    WriteResult remove(const NotePage& stored);

    // The text a reader sees in a page's HTML: tags dropped, entities read.
    static QString plainText(const QString& html);

signals:
    void changed();

private:
    // stored, when given, is the page as read: unchanged texts stay as they are.
    WriteResult check(const NotePage& page, const NotePage* stored) const;

    DataModule& dm_;
    int user_;
};
