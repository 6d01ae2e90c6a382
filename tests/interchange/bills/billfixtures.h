#pragma once
// Bills as the services export them, made here with their real layouts:
// the preamble, the marker line, the title row, padded cells, order numbers
// ending in a tab, rows ending in a comma, GBK for Alipay, UTF-8 (with or
// without BOM) for WeChat.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

namespace BillFixtures {

inline QByteArray gbk(const QString& text)
{
    QStringEncoder e("GB18030");
    return e.encode(text);
}

// Alipay app export. Each row: time, class, payee, product, direction,
// amount, method, status, order number.
inline QString alipayText(const QList<QStringList>& rows, int notes = 9)
{
    QString t;
    t += QStringLiteral("------------------------------------------------------------------------------------\n");
    t += QStringLiteral("导出信息：\n姓名：张三\n支付宝账户：zhangsan@example.com\n");
    t += QStringLiteral("起始时间：[2025-03-01 00:00:00]    终止时间：[2025-03-31 23:59:59]\n");
    t += QStringLiteral("导出交易类型：[全部]\n导出时间：[2025-04-01 09:12:33]\n");
    t += QStringLiteral("共%1笔记录\n收入：1笔 5000.00元\n支出：5笔 173.40元\n不计收支：3笔 2100.00元\n\n").arg(rows.size());
    t += QStringLiteral("特别提示：\n");
    for (int i = 1; i <= notes; ++i)
        t += QStringLiteral("%1.本回单内容可表明支付宝受理了相应支付交易申请，第%1条说明；\n").arg(i);
    t += QStringLiteral("\n------------------------支付宝（中国）网络技术有限公司  电子客户回单------------------------\n");
    t += QStringLiteral("交易时间,交易分类,交易对方,对方账号,商品说明,收/支,金额,收/付款方式,交易状态,交易订单号,商家订单号,备注,\n");
    for (const QStringList& r : rows) {
        t += r.value(0) + QStringLiteral(",") + r.value(1) + QStringLiteral(",") + r.value(2)
             + QStringLiteral("   ,acc***@163.com,") + r.value(3) + QStringLiteral(",") + r.value(4) + QStringLiteral(",")
             + r.value(5) + QStringLiteral(",") + r.value(6) + QStringLiteral(",") + r.value(7) + QStringLiteral(",")
             + r.value(8) + QStringLiteral("\t,M") + r.value(8) + QStringLiteral("\t,") + r.value(9)
             + QStringLiteral(",\n");
    }
    return t;
}

inline QList<QStringList> alipayRows()
{
    return {
        {"2025-03-02 12:01:15", "餐饮美食", "兰州拉面馆", "牛肉面", "支出", "28.00", "招商银行储蓄卡(9876)", "交易成功",
         "2025030222001400001"},
        {"2025-03-03 08:30:00", "交通出行", "滴滴出行", "快车行程", "支出", "35.50", "花呗", "交易成功",
         "2025030322001400002"},
        {"2025-03-04 19:45:10", "日用百货", "华联超市", "日用品", "支出", "120.00", "余额宝", "交易成功",
         "2025030422001400003"},
        {"2025-03-05 10:00:00", "日用百货", "某网店", "保温杯", "支出", "59.90", "花呗", "交易关闭",
         "2025030522001400004"},
        {"2025-03-06 11:00:00", "服饰装扮", "某服装店", "衬衫", "支出", "199.00", "招商银行储蓄卡(9876)", "交易成功",
         "2025030622001400005"},
        {"2025-03-07 11:00:00", "退款", "某服装店", "退款-衬衫", "不计收支", "199.00", "招商银行储蓄卡(9876)", "退款成功",
         "2025030622001400005_R1"},
        {"2025-03-08 14:00:00", "数码电器", "某数码店", "耳机", "支出", "300.00", "余额宝", "交易成功",
         "2025030822001400006"},
        {"2025-03-09 14:00:00", "退款", "某数码店", "退款-耳机", "不计收支", "50.00", "余额宝", "退款成功",
         "2025030822001400006_R1"},
        {"2025-03-10 09:00:00", "收入", "某公司", "报销款", "收入", "5000.00", "", "交易成功", "2025031022001400007"},
        {"2025-03-11 09:00:00", "信用借还", "花呗", "花呗主动还款-2025年03月账单", "不计收支", "35.50",
         "招商银行储蓄卡(9876)", "还款成功", "2025031122001400008"},
        {"2025-03-12 09:00:00", "新奇分类", "某平台", "神秘交易", "待定", "8.00", "余额", "交易成功",
         "2025031222001400009"},
    };
}

inline QByteArray alipayBill(const QList<QStringList>& rows = alipayRows(), int notes = 9)
{
    return gbk(alipayText(rows, notes));
}

// Alipay's older web export.
inline QByteArray alipayWebBill()
{
    QString t;
    t += QStringLiteral("支付宝交易记录明细查询\n账号:[20880000000000000156]\n起始日期:[2014-10-01 00:00:00]    终止日期:[2014-11-01 00:00:00]\n");
    t += QStringLiteral("---------------------------------交易记录明细列表------------------------------------\n");
    t += QStringLiteral("交易号                  ,商家订单号               ,交易创建时间              ,付款时间                ,最近修改时间              ,交易来源地     ,类型              ,交易对方            ,商品名称                ,金额（元）   ,收/支     ,交易状态    ,服务费（元）   ,成功退款（元）  ,备注                  ,资金状态     ,\n");
    t += QStringLiteral("2014100321001004550000001\t,T200P1        ,2014-10-03 12:00:01 ,2014-10-03 12:00:05 ,2014-10-03 12:00:05 ,其他（包括阿里巴巴和外部商家）,即时到账交易          ,某书店              ,图书                ,45.00   ,支出      ,交易成功    ,0.00     ,0.00     ,                    ,已支出      ,\n");
    t += QStringLiteral("2014100521001004550000002\t,T200P2        ,2014-10-05 09:10:00 ,2014-10-05 09:10:05 ,2014-10-06 10:00:00 ,淘宝          ,支付宝担保交易        ,某网店              ,外套                ,300.00  ,支出      ,交易成功    ,0.00     ,100.00   ,                    ,已支出      ,\n");
    t += QStringLiteral("2014100721001004550000003\t,T200P3        ,2014-10-07 09:10:00 ,                    ,2014-10-07 10:00:00 ,淘宝          ,支付宝担保交易        ,某网店              ,袜子                ,20.00   ,支出      ,交易关闭    ,0.00     ,0.00     ,                    ,            ,\n");
    t += QStringLiteral("2014100921001004550000004\t,              ,2014-10-09 18:00:00 ,2014-10-09 18:00:00 ,2014-10-09 18:00:00 ,其他          ,转账                ,李四                ,还钱                ,500.00  ,收入      ,交易成功    ,0.00     ,0.00     ,                    ,已收入      ,\n");
    t += QStringLiteral("\n------------------------------------------------------------------------------------\n共4条记录\n已收入:1笔,500.00元\n待收入:0笔,0.00元\n已支出:2笔,345.00元\n导出时间:[2014-11-01 10:00:00]\n");
    return gbk(t);
}

// WeChat Pay CSV. modern=true: the 2026 preamble (one more note line, bare amounts).
inline QString weChatText(const QList<QStringList>& rows, bool modern = false)
{
    QString t;
    t += QStringLiteral("微信支付账单明细,,,,,,,,\n微信昵称：[小张],,,,,,,,\n起始时间：[2025-03-01 00:00:00] 终止时间：[2025-03-31 23:59:59],,,,,,,,\n");
    t += QStringLiteral("导出类型：[全部],,,,,,,,\n导出时间：[2025-04-01 10:00:00],,,,,,,,\n,,,,,,,,\n");
    t += QStringLiteral("共%1笔记录,,,,,,,,\n收入：1笔 200.00元,,,,,,,,\n支出：4笔 93.16元,,,,,,,,\n中性交易：2笔 300.00元,,,,,,,,\n").arg(rows.size());
    t += QStringLiteral("注：,,,,,,,,\n1. 充值/提现/理财通购买/零钱通存取/信用卡还款等交易，将计入中性交易,,,,,,,,\n");
    t += QStringLiteral("2. 本明细仅展示当前账单中的交易，不包括已删除的记录,,,,,,,,\n3. 本明细仅供个人对账使用,,,,,,,,\n");
    if (modern)
        t += QStringLiteral("4. 金额单位为人民币元,,,,,,,,\n");
    t += QStringLiteral(",,,,,,,,\n----------------------微信支付账单明细列表--------------------,,,,,,,,\n");
    t += QStringLiteral("交易时间,交易类型,交易对方,商品,收/支,金额(元),支付方式,当前状态,交易单号,商户单号,备注\n");
    for (const QStringList& r : rows) {
        QString amount = r.value(5);
        if (!modern)
            amount = QStringLiteral("¥") + amount;
        t += r.value(0) + QStringLiteral(",") + r.value(1) + QStringLiteral(",\"") + r.value(2) + QStringLiteral("\",\"")
             + r.value(3) + QStringLiteral("\",") + r.value(4) + QStringLiteral(",") + amount + QStringLiteral(",")
             + r.value(6) + QStringLiteral(",") + r.value(7) + QStringLiteral(",") + r.value(8)
             + QStringLiteral("\t,") + (r.value(9).isEmpty() ? QStringLiteral("/") : r.value(9))
             + QStringLiteral("\t,") + (r.value(10).isEmpty() ? QStringLiteral("/") : r.value(10)) + QStringLiteral("\n");
    }
    return t;
}

inline QList<QStringList> weChatRows()
{
    return {
        {"2025-03-02 08:01:00", "商户消费", "瑞幸咖啡", "生椰拿铁", "支出", "28.16", "零钱", "支付成功", "4200001001", "M1"},
        {"2025-03-03 12:00:00", "商户消费", "美团", "美团订单-外卖", "支出", "45.00", "招商银行储蓄卡(9876)",
         "已退款(￥5.00)", "4200001002", "M2"},
        {"2025-03-03 18:00:00", "美团-退款", "美团", "/", "收入", "5.00", "招商银行储蓄卡(9876)", "已退款", "5000001002", "R2"},
        {"2025-03-04 10:00:00", "扫二维码付款", "某水果店", "收款方备注:二维码收款", "支出", "20.00", "零钱", "已全额退款",
         "4200001003", ""},
        {"2025-03-05 10:00:00", "转账", "李四", "/", "收入", "200.00", "/", "已收钱", "1000050001", ""},
        {"2025-03-06 10:00:00", "零钱充值", "招商银行(9876)", "/", "/", "100.00", "招商银行储蓄卡(9876)", "充值完成",
         "4200001005", ""},
        {"2025-03-07 10:00:00", "零钱提现", "招商银行(9876)", "/", "/", "200.00", "零钱", "提现已到账", "4200001006", "",
         "服务费¥0.20"},
        {"2025-03-08 10:00:00", "微信红包", "王五", "/", "支出", "0.00", "零钱", "支付失败", "4200001007", ""},
    };
}

inline QByteArray weChatBill(const QList<QStringList>& rows = weChatRows(), bool bom = true, bool modern = false)
{
    QByteArray b = weChatText(rows, modern).toUtf8();
    return bom ? QByteArrayLiteral("\xEF\xBB\xBF") + b : b;
}

} // namespace BillFixtures
