#include "importlog.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

struct ImportLog::Spill {
    QTemporaryFile file;
};

ImportLog::ImportLog() = default;

ImportLog::~ImportLog() = default;

void ImportLog::start()
{
    lines.clear();
    spill_.reset();
    lines << QStringLiteral("检查数据合法性 ... ") << QString();
}

void ImportLog::add(const QString& line)
{
    if (!spill_ && lines.size() < kHeldLines) {
        lines << line;
        return;
    }
    if (!spill_) {
        spill_ = std::make_shared<Spill>();
        if (!spill_->file.open()) {
            spill_.reset();
            lines << line; // no temporary file: held like the others
            return;
        }
    }
    spill_->file.write((line + QLatin1Char('\n')).toUtf8());
}

void ImportLog::finish(int imported, int skipped, int refused)
{
    add(QString());
    add(QStringLiteral("      导入成功：  %1").arg(imported));
    if (skipped > 0)
        add(QStringLiteral("      跳过：  %1").arg(skipped));
    add(QStringLiteral("      导入失败：  %1").arg(refused));
}

QByteArray ImportLog::heldBytes() const
{
    QString text;
    for (const QString& l : lines)
        text += l + QLatin1Char('\n');
    return text.toUtf8();
}

bool ImportLog::openSpilled(QFile* file) const
{
    spill_->file.flush();
    file->setFileName(spill_->file.fileName());
    return file->open(QIODevice::ReadOnly);
}

QByteArray ImportLog::bytes() const
{
    QByteArray out = heldBytes();
    QFile spilled;
    if (spill_ && openSpilled(&spilled))
        out += spilled.readAll();
    return out;
}

bool ImportLog::save(const QString& path) const
{
    QSaveFile f(path);
    const QByteArray held = heldBytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(held) != held.size())
        return false;
    if (spill_) {
        // The spilled lines are copied a block at a time.
        QFile spilled;
        if (!openSpilled(&spilled))
            return false;
        while (!spilled.atEnd()) {
            const QByteArray block = spilled.read(1 << 20);
            if (block.isEmpty() || f.write(block) != block.size())
                return false;
        }
    }
    return f.commit();
}
