#include "callerlookup.h"

#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

QList<CallerLookup::Customer> CallerLookup::customers(const QString& phone) const {
    QList<Customer> out;
    if (phone.trimmed().isEmpty())
        return out;
    SqlQuery q(m_db, u"select id,姓名,客户姓名,客户地区,联系地址,联系电话 from 会员卡表 "
                     "where 联系电话 like :联系电话 order by id"_s);
    q.bind(u"联系电话"_s, u"%"_s + phone.trimmed() + u"%"_s).exec();
    while (q.next())
        out << Customer{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5)};
    return out;
}

QStringList CallerLookup::purchaseColumns() {
    return {u"单据编号"_s, u"购物日期"_s, u"产品名称"_s, u"数量"_s,     u"单价"_s,
            u"实付货款"_s, u"配送工"_s,   u"时间"_s,     u"收款方式"_s, u"送餐日期"_s,
            u"送餐时间"_s, u"发货备注"_s, u"口味"_s};
}

QList<QStringList> CallerLookup::purchases(const QString& customerId) const {
    QList<QStringList> out;
    SqlQuery q(m_db, u"select 单据编号,购物日期,产品名称,数量,单价,实付货款,配送工,时间,收款方式,送餐日期,"
                     "送餐时间,发货备注,口味 from 产品销售开票 where 客户编号=:bh order by 单据编号"_s);
    q.bind(u"bh"_s, customerId).exec();
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 13; ++i)
            row << (i >= 3 && i <= 5 ? q.money(i).toString() : q.text(i));
        out << row;
    }
    return out;
}

QStringList CallerLookup::callColumns() {
    return {u"来电时间"_s, u"电话号码"_s, u"客户名称"_s, u"处理结果"_s, u"录音文件"_s};
}

QList<QStringList> CallerLookup::calls(const QString& phone, const QString& customerId, int limit) const {
    QList<QStringList> out;
    QStringList where;
    if (!phone.trimmed().isEmpty())
        where << u"电话号码=:电话号码"_s;
    // The customer may have called from another telephone before.
    if (!customerId.trimmed().isEmpty())
        where << u"客户编号=:客户编号"_s;
    if (where.isEmpty() || limit <= 0)
        return out;
    SqlQuery q(m_db, u"select 来电时间,电话号码,客户名称,处理结果,录音文件 from 来电历史记录表 where "_s +
                         where.join(u" or "_s) + u" order by 来电时间 desc, id desc limit %1"_s.arg(limit));
    if (!phone.trimmed().isEmpty())
        q.bind(u"电话号码"_s, phone.trimmed());
    if (!customerId.trimmed().isEmpty())
        q.bind(u"客户编号"_s, customerId.trimmed());
    q.exec();
    while (q.next())
        out << QStringList{q.dateTime(u"来电时间"_s).toString(u"yyyy-MM-dd HH:mm:ss"_s), q.text(1), q.text(2),
                           q.text(3), q.text(4)};
    return out;
}

QStringList CallerLookup::stayColumns() {
    return {u"状态"_s,     u"手牌号"_s, u"入住时间"_s, u"结账时间"_s, u"宾客姓名"_s,
            u"结账方式"_s, u"应收"_s,   u"实收"_s,     u"流水号"_s};
}

QList<QStringList> CallerLookup::stays(const QString& customerId, const QString& phone, int limit) const {
    QList<QStringList> out;
    if (limit <= 0)
        return out;
    QString card, idNumber;
    bool numeric = false;
    const qint64 id = customerId.trimmed().toLongLong(&numeric);
    if (numeric) {
        SqlQuery c(m_db, u"select 卡号,身份证号 from 会员卡表 where id=:id"_s);
        c.bind(u"id"_s, id).exec();
        if (c.next()) {
            card = c.text(0).trimmed();
            idNumber = c.text(1).trimmed();
        }
    }
    const QString number = phone.trimmed();
    const auto fmt = [](const QDateTime& t) {
        return t.isValid() ? t.toString(u"yyyy-MM-dd HH:mm"_s) : QString();
    };

    // An empty card or ID number identifies nobody: it is left out rather than matched.
    QStringList open;
    if (!card.isEmpty())
        open << u"会员卡号=:卡号"_s;
    if (!idNumber.isEmpty())
        open << u"证件号码=:证件号码"_s;
    if (!number.isEmpty())
        open << u"联系电话=:电话"_s;
    if (!open.isEmpty()) {
        SqlQuery q(m_db,
                   u"select 手牌号,开单时间,主客姓名 from 酒店手牌表 where 开单时间 is not null and ("_s +
                       open.join(u" or "_s) + u") order by 开单时间 desc, 手牌号 limit %1"_s.arg(limit));
        if (!card.isEmpty())
            q.bind(u"卡号"_s, card);
        if (!idNumber.isEmpty())
            q.bind(u"证件号码"_s, idNumber);
        if (!number.isEmpty())
            q.bind(u"电话"_s, number);
        q.exec();
        while (q.next())
            out << QStringList{u"在住"_s, q.text(0), fmt(q.dateTime(u"开单时间"_s)),
                               QString(), q.text(2), QString(),
                               QString(), QString(), QString()};
    }

    // The telephone is not kept on a settled bill: only the card and ID numbers lead to it.
    QStringList settled;
    if (!card.isEmpty())
        settled << u"会员卡号=:卡号"_s;
    if (!idNumber.isEmpty())
        settled << u"证件号码=:证件号码"_s;
    if (!settled.isEmpty() && out.size() < limit) {
        SqlQuery q(m_db, u"select 手牌号,开单时间,时间,会员姓名,类型,应收,实收,流水号 from 消费主表 "
                         "where coalesce(手牌号,'')<>'' and ("_s +
                             settled.join(u" or "_s) +
                             u") order by 时间 desc, 流水号 desc limit %1"_s.arg(limit - out.size()));
        if (!card.isEmpty())
            q.bind(u"卡号"_s, card);
        if (!idNumber.isEmpty())
            q.bind(u"证件号码"_s, idNumber);
        q.exec();
        while (q.next())
            out << QStringList{
                u"已结账"_s, q.text(0), fmt(q.dateTime(u"开单时间"_s)), fmt(q.dateTime(u"时间"_s)),
                q.text(3),   q.text(4), q.money(5).toFixed(2),          q.money(6).toFixed(2),
                q.text(7)};
    }
    return out;
}
