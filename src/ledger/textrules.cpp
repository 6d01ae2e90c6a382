#include "textrules.h"

#include "schema.h"

namespace TextRules {

QString lengthProblem(const QString& text, const QString& caption, int most)
{
    if (most > 0 && text.size() > most)
        return QStringLiteral("%1不能超过%2个字符（现有%3个），请删减后再保存！").arg(caption).arg(most).arg(text.size());
    return QString();
}

QString problem(const QString& text, const QString& caption, int most)
{
    const QString tooLong = lengthProblem(text, caption, most);
    if (!tooLong.isEmpty())
        return tooLong;
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("%1中不能有换行符、制表符等控制字符，请删除后再保存！").arg(caption);
    if (text != text.trimmed())
        return QStringLiteral("%1的开头和结尾不能是空格，请删除后再保存！").arg(caption);
    return QString();
}

WriteResult check(const QString& table, const QList<Field>& fields)
{
    for (const Field& f : fields) {
        if (f.stored && *f.stored == f.text)
            continue;
        const QString why = problem(f.text, f.caption, Schema::declaredLength(table, f.column));
        if (!why.isEmpty())
            return WriteResult::refused(why, f.column);
    }
    return WriteResult::done();
}

} // namespace TextRules
