#include "importlog.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryFile>

namespace {

QByteArray logBytes(QStringEncoder& gbk, const QString& text)
{
    return gbk.isValid() ? QByteArray(gbk.encode(text)) : text.toUtf8();
}

} // namespace

struct ImportLog::Spill {
    QTemporaryFile file;
    QStringEncoder gbk{"GBK"};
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
    spill_->file.write(logBytes(spill_->gbk, line + QStringLiteral("\r\n")));
}

void ImportLog::finish(int imported, int refused)
{
    add(QString());
    add(QStringLiteral("      导入成功：  %1").arg(imported));
    add(QStringLiteral("      导入失败：  %1").arg(refused));
}

QByteArray ImportLog::heldBytes() const
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    QStringEncoder gbk("GBK");
    return logBytes(gbk, text);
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
