#include "importer.h"

#include "branch.h"
#include "catalogue.h"
#include "datamodule.h"
#include "dates.h"
#include "ledger.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kRefusedEnd = QStringLiteral("]！");
const QString kNoteEnd = QStringLiteral("]!");
const int kMostMonths = 99999;

QString created(int n, const QString& what, const QString& name)
{
    return QStringLiteral("第%1行，%2\"%3\"不存在，已自动生成。").arg(n).arg(what, name);
}

QString cell(const QStringList& row, int i) { return i < row.size() ? row.at(i).trimmed() : QString(); }

// A value as the log shows it: an over-long one is cut (the row is refused).
QString shown(const QString& value)
{
    const int most = 250;
    return value.size() > most ? value.left(most) + QStringLiteral("…") : value;
}

// Links the grids open: web addresses only. A javascript: or file: address
// from a file would run a script or start a local program on a click.
bool isWebAddress(const QString& text)
{
    if (text.isEmpty())
        return true;
    const QString scheme = QUrl::fromUserInput(text).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp");
}

} // namespace

// ---------------------------------------------------------------------------------
// Kinds and recognition

QStringList Importer::titles(ImportKind k)
{
    switch (k) {
    case ImportKind::Ledger:
        return {QStringLiteral("日期"), QStringLiteral("收支类型"), QStringLiteral("收支说明"), QStringLiteral("收入金额"),
                QStringLiteral("支出金额"), QStringLiteral("交易帐户"), QStringLiteral("帐户余额"), QStringLiteral("对应帐户")};
    case ImportKind::Plan:
        return {QStringLiteral("类别"), QStringLiteral("说明"), QStringLiteral("每月金额"), QStringLiteral("起始日期"),
                QStringLiteral("月数"), QStringLiteral("小计")};
    case ImportKind::Address:
        return {QStringLiteral("姓名"), QStringLiteral("类别"), QStringLiteral("电话"), QStringLiteral("QQ"),
                QStringLiteral("Email"), QStringLiteral("主页"), QStringLiteral("生日"), QStringLiteral("通信地址"),
                QStringLiteral("公司名称"), QStringLiteral("职位"), QStringLiteral("备注")};
    case ImportKind::Memo:
        return {QStringLiteral("名称"), QStringLiteral("类别"), QStringLiteral("网址"), QStringLiteral("说明")};
    case ImportKind::None:
        break;
    }
    return {};
}

QString Importer::formatError(ImportKind k)
{
    switch (k) {
    case ImportKind::Ledger: return QStringLiteral("数据格式错误，请检查导入文件是否收支记录！");
    case ImportKind::Plan: return QStringLiteral("数据格式错误，请检查导入文件是否理财计划！");
    case ImportKind::Address: return QStringLiteral("数据格式错误，请检查导入文件是否通讯录！");
    case ImportKind::Memo: return QStringLiteral("数据格式错误，请检查导入文件是否收藏夹！");
    case ImportKind::None: break;
    }
    return QString();
}

bool Importer::recognise(ImportKind k, TableFile::Rows* rows)
{
    if (k == ImportKind::None || rows->isEmpty())
        return false;
    if (rows->size() > 1 && isTotalsRow(k, rows->last()))
        rows->removeLast();
    if (!isTitleRow(k, rows->first()))
        return false;
    rows->removeFirst();
    return true;
}

bool Importer::isTitleRow(ImportKind k, const QStringList& row)
{
    const QStringList want = titles(k);
    if (want.isEmpty())
        return false;
    for (int i = 0; i < want.size(); ++i)
        if (cell(row, i) != want.at(i))
            return false;
    return true;
}

bool Importer::isTotalsRow(ImportKind k, const QStringList& row)
{
    return k == ImportKind::Ledger && cell(row, 0) == QStringLiteral("合计");
}

bool Importer::amountOf(const QString& text, Money* out)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = Money();
        return true;
    }
    t.remove(QLatin1Char(','));
    // No more than an amount typed into the grids may hold, so that sums
    // of entries and balances stay exact.
    const qint64 most = qint64(99999999) * Money::kScale;
    if (t.isEmpty() || !Money::parse(t, out) || out->raw() > most || out->raw() < -most)
        return false;
    // Kept as the grids show it, two decimals rounded half away from zero:
    // 10.125 stored as such would show and export as 10.13, and importing
    // that export would not find it as a duplicate.
    const qint64 cent = Money::kScale / 100;
    const qint64 raw = out->raw();
    const qint64 cents = (raw < 0 ? -raw : raw) + cent / 2;
    *out = Money::fromRaw((raw < 0 ? -1 : 1) * (cents - cents % cent));
    return true;
}

int Importer::columnLength(const QString& table, const QString& column)
{
    const QString key = table + QLatin1Char('.') + column;
    const auto known = columnLengths_.constFind(key);
    if (known != columnLengths_.constEnd())
        return known.value();
    // The declared length of the schema ("VARCHAR(250)"); 0 for none.
    int length = 0;
    // table is a fixed name of this file, never user text.
    if (dm_.query(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        const QueryResult& info = dm_.lastResult();
        static const QRegularExpression declared(QStringLiteral("\\((\\d+)\\)"));
        for (int i = 0; i < info.size(); ++i) {
            if (info.text(i, QStringLiteral("name")).compare(column, Qt::CaseInsensitive) != 0)
                continue;
            const QRegularExpressionMatch m = declared.match(info.text(i, QStringLiteral("type")));
            if (m.hasMatch())
                length = m.captured(1).toInt();
        }
    }
    columnLengths_.insert(key, length);
    return length;
}

QString Importer::overLong(const QList<Bound>& fields)
{
    for (const Bound& f : fields) {
        const int most = columnLength(f.table, f.column);
        if (most > 0 && f.text.size() > most)
            return QStringLiteral("%1超过%2个字符").arg(f.title).arg(most);
        // Refused as the windows refuse it: no export would give it back.
        for (QChar c : f.text)
            if (c.category() == QChar::Other_Control)
                return QStringLiteral("%1中有换行符、制表符等控制字符").arg(f.title);
    }
    return QString();
}

// ---------------------------------------------------------------------------------
// Shared steps

void Importer::advance(const Step& step)
{
    if (step && !step())
        stopped_ = true;
}

bool Importer::failed() const { return const_cast<DataModule&>(dm_).db().transactionFailed(); }

QString Importer::lookupType(const QString& name, const QString& flag, bool withShared, const QString& preferFlag)
{
    // A file names the same few accounts and categories on every row.
    const QString key = name + QChar(0x1f) + flag + QChar(0x1f) + (withShared ? QLatin1Char('1') : QLatin1Char('0'))
                        + QChar(0x1f) + preferFlag;
    const auto known = typeCodes_.constFind(key);
    if (known != typeCodes_.constEnd())
        return known.value();
    const QString code = findType(name, flag, withShared, preferFlag);
    if (!code.isEmpty())
        typeCodes_.insert(key, code);
    return code;
}

QString Importer::findType(const QString& name, const QString& flag, bool withShared, const QString& preferFlag)
{
    const int user = dm_.currentUserId();
    bool ok;
    if (flag.isEmpty()) // a category: expense or income, the side's class first
        ok = dm_.query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE (UserID = 0 OR UserID = ?) "
                                      "AND trim(TypeName) = ? COLLATE NOCASE AND (TypeFlag = ? OR TypeFlag = ?) "
                                      "AND UseFlag <> '0' ORDER BY (TypeFlag = ?) DESC, TypeID"),
                       {user, name, classCode(Branch::Income), classCode(Branch::Expense), preferFlag});
    else if (withShared)
        ok = dm_.query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE (UserID = 0 OR UserID = ?) "
                                      "AND trim(TypeName) = ? COLLATE NOCASE AND TypeFlag = ? AND UseFlag <> '0' "
                                      "ORDER BY TypeID"),
                       {user, name, flag});
    else
        ok = dm_.query(QStringLiteral("SELECT TypeID FROM AC_Type WHERE UserID = ? "
                                      "AND trim(TypeName) = ? COLLATE NOCASE AND TypeFlag = ? AND UseFlag <> '0' "
                                      "ORDER BY TypeID"),
                       {user, name, flag});
    if (!ok || dm_.lastResult().isEmpty())
        return QString();
    return dm_.lastResult().text(0, QStringLiteral("TypeID"));
}

QString Importer::createType(const QString& name, const QString& flag, bool counted, Outcome& o)
{
    // Nothing frees a code during the import: a full class stays full.
    if (fullClasses_.contains(flag))
        return QString();
    Catalogue::Refusal refusal = Catalogue::Refusal::None;
    const QString code = Catalogue(&dm_).createQuietly(name, flag, counted, &refusal);
    if (refusal == Catalogue::Refusal::Full)
        fullClasses_.insert(flag);
    const QString message = Catalogue::messageOf(refusal);
    if (!message.isEmpty() && !toldRefusals_.contains(message)) {
        toldRefusals_.insert(message);
        dm_.messages()->info(message);
    }
    if (!code.isEmpty())
        o.createdTypes << code;
    return code;
}

qint64 Importer::storedTwin(const QString& table, const QString& condition, const QVariantList& params)
{
    // Asked before the import's first row of the table is written.
    if (!firstIds_.contains(table))
        firstIds_.insert(table, nextId(table, QStringLiteral("ID")));
    if (!dm_.query(QStringLiteral("SELECT ID FROM %1 WHERE %2 AND ID < ? ORDER BY ID").arg(table, condition),
                   QVariantList(params) << firstIds_.value(table)))
        return -1;
    const QueryResult& r = dm_.lastResult();
    for (int i = 0; i < r.size(); ++i) {
        const qint64 id = r.integer(i, QStringLiteral("ID"));
        const QString key = table + QLatin1Char('/') + QString::number(id);
        if (!twinsTaken_.contains(key)) {
            twinsTaken_.insert(key);
            return id;
        }
    }
    return 0;
}

qint64 Importer::nextId(const QString& table, const QString& column)
{
    // table and column are fixed names of this file, never user text.
    if (!dm_.query(QStringLiteral("SELECT max(%1) AS ID FROM %2 WHERE UserID = ?").arg(column, table),
                   {dm_.currentUserId()})
        || dm_.lastResult().isEmpty() || dm_.lastResult().value(0, 0).isNull())
        return 1;
    return dm_.lastResult().integer(0, QStringLiteral("ID")) + 1;
}

// What a ledger import carries from one part of the file to the next.
struct Importer::LedgerRun {
    LedgerRun(DataModule& dm, int user) : user(user), ledger(dm, user), batch(ledger.batch()) {}
    int user;
    Ledger ledger;
    bool transfersCounted = true;
    QString outName, inName;          // the transfer categories' names
    QHash<QString, bool> includedOf;  // category -> its FundFlag
    qint64 actId = 1;
    // The first number of this import: only entries below it were in the
    // database before, and only they make a row a duplicate.
    qint64 firstActId = 1;
    // The other halves of the transfers posted so far whose line has not
    // come yet, by what pairs them (their count, for identical transfers).
    QHash<QString, int> awaitedHalves;
    // The entries already found as a row's duplicate (number, account): each
    // stands for one row only, so three equal rows against two equal entries
    // give one new entry.
    QSet<QPair<qint64, QString>> matched;
    EntryBatch batch;
};

Importer::Importer(DataModule& dm) : dm_(dm) {}

Importer::~Importer() = default;

Importer::Outcome Importer::run(ImportKind k, const TableFile::Rows& rows, ImportLog& log, const Step& step)
{
    begin(k, log);
    feed(rows, step);
    return finish();
}

void Importer::begin(ImportKind k, ImportLog& log)
{
    kind_ = k;
    log_ = &log;
    o_ = Outcome();
    typeCodes_.clear();
    fullClasses_.clear();
    toldRefusals_.clear();
    firstIds_.clear();
    twinsTaken_.clear();
    stopped_ = false;
    rowsBefore_ = 0;
    firstLine_ = log.lines.size();
    ledger_.reset();
    work_.emplace(dm_);
}

bool Importer::feed(const TableFile::Rows& rows, const Step& step)
{
    if (!work_)
        return false;
    if (failed() || stopped_) {
        rowsBefore_ += rows.size(); // refused with the rest when the import is undone
        return false;
    }
    if (kind_ == ImportKind::Ledger)
        ledgerRows(rows, *log_, o_, step);
    else if (kind_ == ImportKind::Plan)
        planRows(rows, *log_, o_, step);
    else if (kind_ == ImportKind::Address || kind_ == ImportKind::Memo)
        sideRows(kind_ == ImportKind::Address, rows, *log_, o_, step);
    rowsBefore_ += rows.size();
    return !failed() && !stopped_;
}

Importer::Outcome Importer::finish()
{
    Outcome o = o_;
    if (!work_)
        return o;
    if (ledger_ && !failed() && !stopped_)
        ledger_->batch.finish();
    ledger_.reset();
    // Stopped by the user: the unit of work is dropped unfinished.
    o.cancelled = stopped_;
    if (!o.cancelled)
        o.rolledBack = !work_->commit();
    work_.reset();
    ImportLog& log = *log_;
    if (o.cancelled) {
        log.lines.insert(firstLine_, QStringLiteral("导入已取消，数据未作任何改动。"));
        o.refused = 0;
        o.skipped = 0;
        o.imported = 0;
        o.summary = ImportSummary();
        o.createdTypes.clear();
        return o;
    }
    if (o.rolledBack) {
        // Nothing was kept: the findings above describe a run that was undone.
        log.lines.insert(firstLine_, QStringLiteral("导入过程中出错，此次导入已全部撤消，数据未作任何改动。"));
        o.refused = rowsBefore_;
        o.skipped = 0;
        o.imported = 0;
        o.summary = ImportSummary();
        o.summary.refuse(QStringLiteral("导入过程中出错，已全部撤消"), rowsBefore_);
        o.createdTypes.clear();
    }
    o.summary.booked = o.imported;
    return o;
}

void Importer::tally(Outcome& o, const QString& finding, bool duplicate)
{
    // The finding without its frame: "行，日期为空[日期：" -> "日期为空".
    QString reason = finding;
    if (reason.startsWith(QStringLiteral("行，")))
        reason = reason.mid(2);
    for (const QString& end : {QStringLiteral("[日期："), QStringLiteral("日期："), QStringLiteral("[")}) {
        const int at = reason.indexOf(end);
        if (at > 0) {
            reason = reason.left(at);
            break;
        }
    }
    // The summary counts rows by kind; which stored entry a duplicate matches
    // ("重复记录，与帐本中已有的第3号记录相同") is the log's detail.
    reason = reason.section(QStringLiteral("，"), 0, 0);
    if (duplicate) {
        ++o.skipped;
        o.summary.skip(reason);
    } else {
        ++o.refused;
        o.summary.refuse(reason);
    }
}

// ---------------------------------------------------------------------------------
// Ledger entries

void Importer::ledgerRows(const QList<QStringList>& rows, ImportLog& log, Outcome& o, const Step& step)
{
    if (!ledger_) {
        ledger_ = std::make_unique<LedgerRun>(dm_, dm_.currentUserId());
        ledger_->transfersCounted = dm_.settings().transfersCounted();
        auto nameOf = [this](const QString& code) {
            if (!dm_.query(QStringLiteral("SELECT TypeName FROM AC_Type WHERE UserID = 0 AND TypeID = ?"), {code})
                || dm_.lastResult().isEmpty())
                return QString();
            return dm_.lastResult().text(0, QStringLiteral("TypeName")).trimmed();
        };
        ledger_->outName = nameOf(CategoryCodes::transferOut);
        ledger_->inName = nameOf(CategoryCodes::transferIn);
        ledger_->actId = nextId(QStringLiteral("AC_List"), QStringLiteral("ActID"));
        ledger_->firstActId = ledger_->actId;
    }
    LedgerRun& run = *ledger_;
    const int user = run.user;
    const bool transfersCounted = run.transfersCounted;
    const QString& outName = run.outName;
    const QString& inName = run.inName;
    QHash<QString, bool>& includedOf = run.includedOf;
    qint64& actId = run.actId;
    EntryBatch& batch = run.batch;
    // What pairs the halves of a transfer: date, category, note, account,
    // counter-account and the two amounts (compared as amounts, so "0.00"
    // and an empty cell are alike).
    auto pairKey = [](const QString& date, const QString& cat, const QString& note, const QString& acct,
                      const QString& rel, Money in, Money out) {
        const QChar sep(0x1f);
        return date + sep + cat + sep + note + sep + acct + sep + rel + sep + QString::number(in.raw()) + sep
               + QString::number(out.raw());
    };

    for (int i = 0; i < rows.size() && !failed() && !stopped_; ++i) {
        const QStringList& r = rows.at(i);
        const int n = rowsBefore_ + i + 1;
        const QString dateText = cell(r, 0), catName = cell(r, 1), note = cell(r, 2), inText = cell(r, 3),
                      outText = cell(r, 4), acctName = cell(r, 5), relName = cell(r, 7);
        const QString fields = shown(dateText) + QStringLiteral("，收支类型：") + shown(catName)
                               + QStringLiteral("，收入金额：") + shown(inText) + QStringLiteral("，支出金额：") + shown(outText)
                               + QStringLiteral("，交易帐户：") + shown(acctName) + QStringLiteral("，说明：") + shown(note);
        auto refuse = [&](const QString& x, const QString& end = kRefusedEnd) {
            log.add(QStringLiteral("第%1").arg(n) + x + fields + end);
            tally(o, x, end == kNoteEnd);
        };
        auto done = [&] { advance(step); };

        if ((catName == outName || catName == inName) && !run.awaitedHalves.isEmpty()) {
            // The second half of a transfer made by its first half.
            Money halfIn, halfOut;
            if (amountOf(inText, &halfIn) && amountOf(outText, &halfOut)) {
                const auto awaited = run.awaitedHalves.find(
                    pairKey(dateText, catName, note, acctName, relName, halfIn, halfOut));
                if (awaited != run.awaitedHalves.end()) {
                    if (--awaited.value() == 0)
                        run.awaitedHalves.erase(awaited);
                    ++o.imported;
                    done();
                    continue;
                }
            }
        }
        const QString tooLong = overLong({{QStringLiteral("收支类型"), QStringLiteral("AC_Type"), QStringLiteral("TypeName"), catName},
                                          {QStringLiteral("收支说明"), QStringLiteral("AC_List"), QStringLiteral("Mark"), note},
                                          {QStringLiteral("交易帐户"), QStringLiteral("AC_Type"), QStringLiteral("TypeName"), acctName},
                                          {QStringLiteral("对应帐户"), QStringLiteral("AC_Type"), QStringLiteral("TypeName"), relName}});
        if (!tooLong.isEmpty()) { refuse(QStringLiteral("行，") + tooLong + QStringLiteral("[日期：")); done(); continue; }
        if (dateText.isEmpty()) { refuse(QStringLiteral("行，日期为空[日期：")); done(); continue; }
        const QDate date = Dates::parse(dateText);
        if (!date.isValid()) { refuse(QStringLiteral("行，日期格式错误[日期：")); done(); continue; }
        Money in, out;
        if (!amountOf(inText, &in) || !amountOf(outText, &out)) {
            refuse(QStringLiteral("行，金额格式错误[日期："));
            done();
            continue;
        }
        const Money cent = Money::fromRaw(Money::kScale / 100);
        // A negative amount is no entry of either side.
        if ((in < cent && out < cent) || in < Money() || out < Money()) {
            refuse(QStringLiteral("行，交易金额为0或负[日期："));
            done();
            continue;
        }
        if (in > cent && out > cent) { refuse(QStringLiteral("行，收入/支出金额都有值[日期：")); done(); continue; }

        if (acctName.isEmpty()) { refuse(QStringLiteral("行，交易帐户名为空[日期：")); done(); continue; }
        QString account = lookupType(acctName, classCode(Branch::Funds), false);
        if (account.isEmpty() && !failed()) {
            account = createType(acctName, classCode(Branch::Funds), false, o);
            if (account.isEmpty()) { refuse(QStringLiteral("行，交易帐户无法自动生成[日期：")); done(); continue; }
            log.add(created(n, QStringLiteral("帐户"), acctName));
        }
        if (catName.isEmpty()) { refuse(QStringLiteral("行，收支类型为空[日期：")); done(); continue; }
        const QString side = classCode(out < cent ? Branch::Income : Branch::Expense);
        QString category = lookupType(catName, QString(), true, side);
        if (category.isEmpty() && !failed()) {
            category = createType(catName, side, true, o);
            if (category.isEmpty()) { refuse(QStringLiteral("行，收支类型无法自动生成[日期：")); done(); continue; }
            log.add(created(n, QStringLiteral("收支类型"), catName));
        }
        if (category == CategoryCodes::separator) { refuse(QStringLiteral("行，不是有效的收支类型[日期：")); done(); continue; }

        const bool transfer = CategoryCodes::isTransfer(category);
        bool included = true;
        QString relate;
        if (!transfer) {
            const auto known = includedOf.constFind(category);
            if (known != includedOf.constEnd()) {
                included = known.value();
            } else {
                included = dm_.query(QStringLiteral("SELECT FundFlag FROM AC_Type WHERE UserID = ? AND TypeID = ?"),
                                     {user, category})
                           && !dm_.lastResult().isEmpty() && dm_.lastResult().boolean(0, QStringLiteral("FundFlag"));
                includedOf.insert(category, included);
            }
        } else {
            included = transfersCounted;
            if (relName.isEmpty()) { refuse(QStringLiteral("行，对应帐户为空[日期：")); done(); continue; }
            relate = lookupType(relName, classCode(Branch::Funds), false);
            if (relate.isEmpty() && !failed()) {
                relate = createType(relName, classCode(Branch::Funds), false, o);
                if (relate.isEmpty()) { refuse(QStringLiteral("行，对应帐户无法自动生成[日期：")); done(); continue; }
                log.add(created(n, QStringLiteral("帐户"), relName));
            }
            if (relate == account) {
                refuse(QStringLiteral("行，转入/转出交易时,交易帐户和对应帐户为同一帐户日期："));
                done();
                continue;
            }
        }
        if (failed())
            break;

        // Duplicate test, against the entries that were there before this
        // import only: two equal rows of one file are two entries (two bus
        // fares of a day). A counter-account stored as NULL counts as empty.
        if (!dm_.query(QStringLiteral("SELECT ActID FROM AC_List WHERE UserID = ? AND ActDate = ? AND TypeID2 = ? "
                                      "AND InAmount = ? AND OutAmount = ? AND TypeID = ? "
                                      "AND coalesce(RelateTypeID, '') = ? AND coalesce(trim(Mark), '') = ? "
                                      "AND ActID < ? ORDER BY ActID"),
                       {user, date, category, in.raw(), out.raw(), account, relate, note, run.firstActId}))
            break;
        qint64 same = 0;
        for (int k = 0; k < dm_.lastResult().size() && !same; ++k) {
            const qint64 id = dm_.lastResult().integer(k, Entry::fNumber);
            if (!run.matched.contains({id, account})) {
                run.matched.insert({id, account});
                same = id;
            }
        }
        if (same) {
            refuse(QStringLiteral("行，重复记录，与帐本中已有的第%1号记录相同[日期：").arg(same), kNoteEnd);
            done();
            continue;
        }

        const WriteResult written = batch.add(Entry{actId, date, in, out, account, category, note, relate, included});
        if (written.outcome == WriteResult::Failed)
            break;
        if (!written) {
            refuse(QStringLiteral("行，") + written.message + QStringLiteral("[日期："));
            done();
            continue;
        }
        log.add(QStringLiteral("第%1行，新记录[日期：").arg(n) + fields + kNoteEnd);

        if (transfer) {
            // The file's line of the other half, wherever it comes.
            const QString partnerName = Entry::partnerCategory(category) == CategoryCodes::transferOut ? outName : inName;
            ++run.awaitedHalves[pairKey(dateText, partnerName, note, relName, acctName, out, in)];
        }
        ++actId;
        ++o.imported;
        done();
    }
}

// ---------------------------------------------------------------------------------
// Plan rows

void Importer::planRows(const QList<QStringList>& rows, ImportLog& log, Outcome& o, const Step& step)
{
    const int user = dm_.currentUserId();
    const QString target = QStringLiteral("预计目标"), funds = QStringLiteral("现有资金");
    const QStringList fixed = {QStringLiteral("固定收入"), QStringLiteral("固定支出")};
    const QStringList single = {QStringLiteral("单项收入"), QStringLiteral("单项支出")};
    for (int i = 0; i < rows.size() && !failed() && !stopped_; ++i) {
        const QStringList& r = rows.at(i);
        const int n = rowsBefore_ + i + 1;
        const QString type = cell(r, 0), desc = cell(r, 1), amountText = cell(r, 2), startText = cell(r, 3),
                      monthsText = cell(r, 4);
        const QString fields = QStringLiteral("[类别：") + shown(type) + QStringLiteral("，说明：") + shown(desc)
                               + QStringLiteral("，每月金额：") + shown(amountText);
        auto line = [&](const QString& finding, const QString& end) {
            log.add(QStringLiteral("第%1行，").arg(n) + finding + fields + end);
        };
        auto refuse = [&](const QString& finding, const QString& end = kRefusedEnd) {
            line(finding, end);
            tally(o, finding, end == kNoteEnd);
            advance(step);
        };
        Money amount;
        const QString tooLong = overLong({{QStringLiteral("说明"), QStringLiteral("AC_Plan"), QStringLiteral("Description"), desc}});
        if (!tooLong.isEmpty()) { refuse(tooLong); continue; }
        if (!amountOf(amountText, &amount)) { refuse(QStringLiteral("金额格式错误")); continue; }
        // The plan grid takes no negative amount either.
        if (amount < Money()) { refuse(QStringLiteral("金额不能为负")); continue; }
        if (type.isEmpty()) { refuse(QStringLiteral("类别名为空")); continue; }
        int months = 1;
        Money total = amount;
        QDate start;
        if (type == target) {
            if (startText.isEmpty()) { refuse(QStringLiteral("起始日期为空")); continue; }
            start = Dates::parse(startText);
            if (!start.isValid()) { refuse(QStringLiteral("起始日期格式错误")); continue; }
            bool ok = false;
            months = monthsText.toInt(&ok);
            // The target's months multiply every fixed row's amount: a count
            // past any real plan would overflow their subtotals.
            if (!ok || months > kMostMonths) { refuse(QStringLiteral("月数格式错误")); continue; }
            if (months < 1) { refuse(QStringLiteral("月数小于1")); continue; }
        } else if (fixed.contains(type)) {
            months = 0;
            if (dm_.query(QStringLiteral("SELECT Months FROM AC_Plan WHERE UserID = ? AND ID = 1"), {user})
                && !dm_.lastResult().isEmpty())
                months = int(dm_.lastResult().integer(0, QStringLiteral("Months")));
            total = Money::fromRaw(amount.raw() * months);
        } else if (!single.contains(type) && type != funds) {
            refuse(QStringLiteral("类别不在指定范围内"));
            continue;
        }

        if (type == target) {
            if (!dm_.exec(QStringLiteral("UPDATE AC_Plan SET Description = ?, Amount = ?, StartDate = ?, Months = ?, "
                                         "Total = ? WHERE UserID = ? AND Type = ?"),
                          {desc, amount.raw(), start, months, amount.raw(), user, type})
                || !dm_.exec(QStringLiteral("UPDATE AC_Plan SET Months = ?, Total = Amount * ? WHERE UserID = ? "
                                            "AND (Type = '固定收入' OR Type = '固定支出')"),
                             {months, months, user}))
                break;
        } else if (type == funds) {
            if (!dm_.exec(QStringLiteral("UPDATE AC_Plan SET Description = ?, Amount = ?, Months = 1, Total = ? "
                                         "WHERE UserID = ? AND Type = ?"),
                          {desc, amount.raw(), amount.raw(), user, type}))
                break;
        } else {
            const qint64 twin = storedTwin(QStringLiteral("AC_Plan"),
                                           QStringLiteral("UserID = ? AND trim(Type) = ? AND Amount = ? "
                                                          "AND coalesce(trim(Description), '') = ?"),
                                           {user, type, amount.raw(), desc});
            if (twin < 0)
                break;
            if (twin > 0) {
                refuse(QStringLiteral("重复记录，与理财计划中已有的第%1号记录相同").arg(twin), kNoteEnd);
                continue;
            }
            const qint64 id = nextId(QStringLiteral("AC_Plan"), QStringLiteral("ID"));
            if (!dm_.exec(QStringLiteral("INSERT INTO AC_Plan VALUES (?, ?, ?, ?, NULL, ?, ?, ?)"),
                          {id, type, desc, amount.raw(), months, total.raw(), user}))
                break;
            line(QStringLiteral("新记录"), kNoteEnd);
        }
        ++o.imported;
        advance(step);
    }
}

// ---------------------------------------------------------------------------------
// Address-book and favourites rows

void Importer::sideRows(bool address, const QList<QStringList>& rows, ImportLog& log, Outcome& o,
                        const Step& step)
{
    const int user = dm_.currentUserId();
    const QString table = address ? QStringLiteral("AC_Address") : QStringLiteral("AC_Memo");
    const QString flag = classCode(address ? Branch::AddressBook : Branch::Favourites);
    const QStringList titles = Importer::titles(address ? ImportKind::Address : ImportKind::Memo);
    // File columns after name and group, and the table columns they fill.
    const QStringList columns = address ? QStringList{QStringLiteral("Phone"), QStringLiteral("QQ"), QStringLiteral("Email"),
                                                      QStringLiteral("Homepage"), QStringLiteral("Birthday"),
                                                      QStringLiteral("Address"), QStringLiteral("Company"),
                                                      QStringLiteral("Title"), QStringLiteral("Misc")}
                                        : QStringList{QStringLiteral("URL"), QStringLiteral("Description")};
    for (int i = 0; i < rows.size() && !failed() && !stopped_; ++i) {
        const QStringList& r = rows.at(i);
        const int n = rowsBefore_ + i + 1;
        const QString name = cell(r, 0), group = cell(r, 1);
        QStringList rest;
        for (int c = 0; c < columns.size(); ++c)
            rest << cell(r, 2 + c);
        const QString fields = address ? QStringLiteral("[姓名：") + shown(name) + QStringLiteral("，类别：") + shown(group)
                                             + QStringLiteral("，电话：") + shown(rest.at(0)) + QStringLiteral("，QQ：")
                                             + shown(rest.at(1))
                                       : QStringLiteral("[名称：") + shown(name) + QStringLiteral("，类别：") + shown(group)
                                             + QStringLiteral("，网址：") + shown(rest.at(0)) + QStringLiteral("，说明：")
                                             + shown(rest.at(1));
        auto refuse = [&](const QString& finding, const QString& end = kRefusedEnd) {
            log.add(QStringLiteral("第%1行，").arg(n) + finding + fields + end);
            tally(o, finding, end == kNoteEnd);
            advance(step);
        };
        QList<Bound> bounds{{titles.at(0), table, QStringLiteral("Name"), name},
                            {titles.at(1), QStringLiteral("AC_Type"), QStringLiteral("TypeName"), group}};
        for (int c = 0; c < columns.size(); ++c)
            bounds << Bound{titles.at(2 + c), table, columns.at(c), rest.at(c)};
        const QString tooLong = overLong(bounds);
        if (!tooLong.isEmpty()) { refuse(tooLong); continue; }
        const QString link = rest.at(address ? 3 : 0);
        if (!isWebAddress(link)) { refuse(QStringLiteral("%1不是网页地址").arg(titles.at(address ? 5 : 2))); continue; }
        if (address && name.isEmpty()) { refuse(QStringLiteral("姓名为空")); continue; }
        if (group.isEmpty()) { refuse(QStringLiteral("类别名为空")); continue; }
        QString code = lookupType(group, flag, false);
        if (code.isEmpty() && !failed()) {
            code = createType(group, flag, false, o);
            if (code.isEmpty()) { refuse(QStringLiteral("类别无法自动生成")); continue; }
            log.add(created(n, QStringLiteral("类别"), group));
        }
        if (failed())
            break;

        // Duplicate test over every column; an empty value also matches NULL.
        QString condition = QStringLiteral("UserID = ? AND TypeID = ? AND coalesce(trim(Name), '') = ?");
        QVariantList params{user, code, name};
        for (int c = 0; c < columns.size(); ++c) {
            condition += QStringLiteral(" AND coalesce(trim(%1), '') = ?").arg(columns.at(c));
            params << rest.at(c);
        }
        const qint64 twin = storedTwin(table, condition, params);
        if (twin < 0)
            break;
        if (twin > 0) {
            refuse(QStringLiteral("重复记录，与%1中已有的第%2号记录相同").arg(address ? QStringLiteral("通讯录") : QStringLiteral("收藏夹")).arg(twin),
                   kNoteEnd);
            continue;
        }

        if (!name.isEmpty()) {
            // A stored record of that name; the file's own rows are no originals.
            if (!dm_.query(QStringLiteral("SELECT ID FROM %1 WHERE UserID = ? AND trim(Name) = ? AND ID < ? LIMIT 1")
                               .arg(table),
                           {user, name, firstIds_.value(table)}))
                break;
            if (!dm_.lastResult().isEmpty())
                log.add(QStringLiteral("第%1行，存在同名记录，新记录").arg(n) + fields
                        + QStringLiteral("]将被导入，请手工检查原同名记录是否为同一条记录!"));
        }
        const qint64 id = nextId(table, QStringLiteral("ID"));
        QVariantList values{id, name, code};
        values += QVariantList(rest.begin(), rest.end());
        values << user;
        QStringList marks;
        for (int c = 0; c < values.size(); ++c)
            marks << QStringLiteral("?");
        if (!dm_.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QStringLiteral(", "))), values))
            break;
        log.add(QStringLiteral("第%1行，新记录").arg(n) + fields + kNoteEnd);
        ++o.imported;
        advance(step);
    }
}
