#include "notebook.h"

#include "branch.h"
#include "datamodule.h"
#include "dates.h"
#include "keyedrow.h"
#include "textrules.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kTable = QStringLiteral("AC_Diary");

KeyedRow keyed(int user, const NotePage& p)
{
    KeyedRow k(kTable, user, p.id);
    k.set(QStringLiteral("Date"), p.date)
        .set(QStringLiteral("Title"), p.title.isNull() ? QStringLiteral("") : p.title)
        .set(QStringLiteral("Content"), p.content.isNull() ? QStringLiteral("") : p.content)
        .set(QStringLiteral("TypeID"), classCode(Branch::Notebook));
    return k;
}

} // namespace

Notebook::Notebook(DataModule& dm, int user, QObject* parent) : QObject(parent), dm_(dm), user_(user) {}

int Notebook::user() const { return user_ ? user_ : dm_.currentUserId(); }

QString Notebook::plainText(const QString& html)
{
    QString t = html;
    // What the reader never sees: the head with its style sheet, then every tag.
    static const QRegularExpression head(QStringLiteral("<head>.*</head>"),
                                         QRegularExpression::DotMatchesEverythingOption
                                             | QRegularExpression::CaseInsensitiveOption);
    // A paragraph or a line ends a word; a bold or coloured stretch inside a
    // word does not ("abc<b>XYZ</b>" reads "abcXYZ").
    static const QRegularExpression block(
        QStringLiteral("</?(p|br|li|div|tr|td|th|h[1-6]|ul|ol|table|body)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    t.remove(head);
    t.replace(block, QStringLiteral(" "));
    t.remove(tag);
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t.simplified();
}

QVector<NotePage> Notebook::pages(const QString& search)
{
    QVector<NotePage> out;
    if (!dm_.query(QStringLiteral("SELECT ID, Date, Title, Content FROM AC_Diary WHERE UserID = ? "
                                  "ORDER BY Date DESC, ID DESC"),
                   {user()}))
        return out;
    const QueryResult rows = dm_.lastResult();
    const QString wanted = search.trimmed();
    for (int r = 0; r < rows.size(); ++r) {
        NotePage p;
        p.id = rows.integer(r, QStringLiteral("ID"));
        p.date = rows.date(r, QStringLiteral("Date"));
        p.title = rows.text(r, QStringLiteral("Title"));
        p.content = rows.text(r, QStringLiteral("Content"));
        if (!wanted.isEmpty() && !p.title.contains(wanted, Qt::CaseInsensitive)
            && !plainText(p.content).contains(wanted, Qt::CaseInsensitive))
            continue;
        out << p;
    }
    return out;
}

NotePage Notebook::page(qint64 id)
{
    NotePage p;
    if (dm_.query(QStringLiteral("SELECT ID, Date, Title, Content FROM AC_Diary WHERE UserID = ? AND ID = ?"),
                  {user(), id})
        && !dm_.lastResult().isEmpty()) {
        const QueryResult& rows = dm_.lastResult();
        p.id = rows.integer(0, QStringLiteral("ID"));
        p.date = rows.date(0, QStringLiteral("Date"));
        p.title = rows.text(0, QStringLiteral("Title"));
        p.content = rows.text(0, QStringLiteral("Content"));
    }
    return p;
}

WriteResult Notebook::check(const NotePage& page, const NotePage* stored) const
{
    if (!page.date.isValid())
        return WriteResult::refused(QStringLiteral("请输入这一页的日期。"), QStringLiteral("Date"));
    // Only the lengths: the pages go to no table file, and they are saved
    // while being typed, when a title may well end in a space for a moment.
    // The text is markup, where line breaks and spaces are the page's own.
    const struct {
        const char* column;
        const char* caption;
        const QString& text;
        const QString* stored;
        int most;
    } fields[] = {
        {"Title", "标题", page.title, stored ? &stored->title : nullptr, NotePage::kTitleLength},
        {"Content", "正文", page.content, stored ? &stored->content : nullptr, NotePage::kContentLength},
    };
    for (const auto& f : fields) {
        if (f.stored && *f.stored == f.text)
            continue;
        const QString tooLong = TextRules::lengthProblem(f.text, QString::fromUtf8(f.caption), f.most);
        if (!tooLong.isEmpty())
            return WriteResult::refused(tooLong, QString::fromLatin1(f.column));
    }
    return WriteResult::done();
}

WriteResult Notebook::add(NotePage& page)
{
    const WriteResult ok = check(page, nullptr);
    if (!ok)
        return ok;
    DataModule::Work work(dm_);
    NotePage stored = page;
    stored.id = KeyedRow::nextId(dm_, kTable, user());
    const WriteResult r = keyed(user(), stored).save(dm_, work, nullptr);
    if (r) {
        page.id = stored.id;
        emit changed();
    }
    return r;
}

WriteResult Notebook::save(const NotePage& stored, const NotePage& page)
{
    const WriteResult ok = check(page, &stored);
    if (!ok)
        return ok;
    DataModule::Work work(dm_);
    NotePage next = page;
    next.id = stored.id;
    const KeyedRow asRead = keyed(user(), stored);
    const WriteResult r = keyed(user(), next).save(dm_, work, &asRead);
    if (r)
        emit changed();
    return r;
}

WriteResult Notebook::remove(const NotePage& stored)
{
    DataModule::Work work(dm_);
    WriteResult r = keyed(user(), stored).remove(dm_);
    if (r && !work.commit())
        r = WriteResult::failed();
    if (r)
        emit changed();
    return r;
}
