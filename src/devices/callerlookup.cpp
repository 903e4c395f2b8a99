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

QList<QStringList> CallerLookup::calls(const QString& phone) const {
    QList<QStringList> out;
    SqlQuery q(m_db, u"select 来电时间,客户名称,处理结果,录音文件 from 来电历史记录表 "
                     "where 电话号码=:电话号码 order by 来电时间 desc, id desc"_s);
    q.bind(u"电话号码"_s, phone).exec();
    while (q.next())
        out << QStringList{q.dateTime(u"来电时间"_s).toString(u"yyyy-MM-dd HH:mm:ss"_s), q.text(1), q.text(2),
                           q.text(3)};
    return out;
}
