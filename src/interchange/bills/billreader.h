#pragma once
// Reads the bill files Alipay and WeChat Pay export: Alipay's app CSV (GBK),
// Alipay's older web CSV (GBK) and WeChat's CSV (UTF-8, with or without BOM).
// The title row is found by its column names, wherever the preamble of the
// service's version ends; cells lose their padding, tabs and trailing commas.
// Rows that cannot be read (no date, no amount) are kept aside with a reason,
// so one damaged line never costs the rest of the bill.

#include "money.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

enum class BillSource { Alipay, AlipayWeb, WeChat };

enum class BillDirection { Out, In, Neutral, Unknown };

struct BillRow {
    int line = 0;              // line of the file, from 1
    QDate date;
    QString time;              // as written, for the preview
    QString kind;              // 交易分类 / 交易类型 / 类型
    QString payee;             // 交易对方
    QString product;           // 商品说明 / 商品 / 商品名称
    BillDirection direction = BillDirection::Unknown;
    QString directionText;     // 收/支 as written
    Money amount;
    QString method;            // 收/付款方式 / 支付方式
    QString status;            // 交易状态 / 当前状态
    QString orderNo;           // 交易订单号 / 交易单号 / 交易号
    QString merchantOrderNo;
    QString remark;            // 备注
    Money fee;                 // 服务费（元） of the web export
    Money refunded;            // 成功退款（元） of the web export
};

struct UnreadableBillRow {
    int line = 0;
    QString text;
    QString reason;
};

struct Bill {
    BillSource source = BillSource::Alipay;
    QList<BillRow> rows;
    QList<UnreadableBillRow> unreadable;
};

namespace BillReader {

// Reads a CSV bill. On failure returns false with a message for the user
// naming what was expected; *bill is then empty.
bool read(const QByteArray& bytes, Bill* bill, QString* error);

// A bill as rows of cells (a workbook's first sheet).
bool readRows(const QList<QStringList>& rows, Bill* bill, QString* error);

// A WeChat bill as .xlsx (since mid-2025): the first sheet's rows.
bool readXlsx(const QByteArray& bytes, Bill* bill, QString* error);

// UTF-8 (BOM or valid text) else GB18030, the superset of GBK.
QString decode(const QByteArray& bytes);

// "¥28.16", "￥1,028.16", "28.16", " 28.16 ": false for anything else.
bool amountOf(const QString& text, Money* out);

// The cells of each record of a separated text (quoted cells may hold the
// separator, doubled quotes and line breaks), with the line each starts on.
QList<QStringList> cells(const QString& text, QChar separator, QList<int>* lines = nullptr);

QString sourceName(BillSource s);

} // namespace BillReader
