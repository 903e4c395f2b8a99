/*
 * Reads and writes 会员卡表 for the customer window. Every write first requires kMemberIssue. Typed
 * input then passes check (name and telephone) and fromInput (trimming, and the rate checked by
 * MemberCards::checkedRate) before anything is written. add, edit and remove each run in one
 * Transaction that ends with an OperationsLog line built by describe, so the data change and its
 * trail line are committed together. Rows are turned into Customer values by read. The birthday
 * columns are derived from the birth date: 生日2 holds the month and day, and 生日3 holds the current
 * year followed by the separator and 生日2.
 */
#include "customers.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "members/membercards.h"

using namespace Qt::StringLiterals;

namespace {

// Formats a customer's fields for the trail; an invalid birth date is logged as empty text.
QString describe(const Customers::Customer& c) {
    return OperationsLog::fields(
        {{u"卡号"_s, c.number},
         {u"姓名"_s, c.name},
         {u"性别"_s, c.sex},
         {u"联系电话"_s, c.phone},
         {u"联系地址"_s, c.address},
         {u"身份证号"_s, c.idNumber},
         {u"客户单位"_s, c.unit},
         {u"出生日期"_s, c.birth.isValid() ? DateText::storageDate(c.birth) : QString()},
         {u"会员卡类型"_s, c.type},
         {u"折扣率"_s, c.rate},
         {u"办卡人"_s, c.staff}});
}

// Trims the typed texts except the sex, and turns a blank rate into "10" before checkedRate
// validates it. The stored value is left for add to parse.
Customers::Customer fromInput(const Customers::Input& in) {
    Customers::Customer c;
    c.number = in.number.trimmed();
    c.name = in.name.trimmed();
    c.sex = in.sex;
    c.phone = in.phone.trimmed();
    c.address = in.address.trimmed();
    c.idNumber = in.idNumber.trimmed();
    c.unit = in.unit.trimmed();
    c.type = in.type.trimmed();
    c.rate = MemberCards::checkedRate(in.rate.trimmed().isEmpty() ? u"10"_s : in.rate);
    c.staff = in.staff.trimmed();
    c.birth = in.birth;
    return c;
}

} // namespace

Customers::Customers(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

// With separator '-', a birth of May 17 gives "05-17"; an invalid date gives an empty string.
QString Customers::monthDay(const QDate& birth, QChar separator) {
    if (!birth.isValid())
        return QString();
    return birth.toString(u"MM"_s) + separator + birth.toString(u"dd"_s);
}

Customers::Customer Customers::read(SqlQuery& q) {
    Customer c;
    c.id = q.integer(u"id"_s);
    c.number = q.text(u"卡号"_s);
    c.name = q.text(u"姓名"_s);
    c.sex = q.text(u"性别"_s);
    c.phone = q.text(u"联系电话"_s);
    c.address = q.text(u"联系地址"_s);
    c.idNumber = q.text(u"身份证号"_s);
    c.unit = q.text(u"客户单位"_s);
    c.type = q.text(u"会员卡类型"_s);
    c.rate = q.text(u"折扣率"_s);
    c.staff = q.text(u"办卡人"_s);
    c.region = q.text(u"客户地区"_s);
    const QDateTime birth = q.dateTime(u"出生日期"_s);
    // The birth date is stored as a date-time; an invalid value reads back as a null QDate.
    c.birth = birth.isValid() ? birth.date() : QDate();
    c.balance = q.money(u"储值金额"_s);
    c.points = q.money(u"当前积分"_s);
    return c;
}

void Customers::refreshBirthdays() const {
    // With separator '-' and 生日2 "05-17", 生日3 becomes the current year followed by "-05-17". Rows
    // with a null or empty 生日2 keep their 生日3.
    const QString prefix = QString::number(m_clock.now().date().year()) + m_settings.dateSeparator;
    Transaction tx(m_db);
    SqlQuery(m_db, u"update 会员卡表 set 生日3=:年份 || 生日2 where 生日2 is not null and 生日2<>''"_s)
        .bind(u"年份"_s, prefix)
        .exec();
    tx.commit();
}

QList<Customers::Customer> Customers::list(const QString& name, const QString& phone,
                                           const QString& number) const {
    // Empty columns match an empty box, so a customer without a telephone or card is still listed.
    SqlQuery q(m_db, u"select * from 会员卡表 where coalesce(姓名,'') like :姓名 and coalesce(联系电话,'') "
                     "like :联系电话 and coalesce(卡号,'') like :卡号 order by id"_s);
    q.bind(u"姓名"_s, u'%' + name.trimmed() + u'%')
        .bind(u"联系电话"_s, u'%' + phone.trimmed() + u'%')
        .bind(u"卡号"_s, u'%' + number.trimmed() + u'%')
        .exec();
    QList<Customer> out;
    while (q.next())
        out << read(q);
    return out;
}

QList<Customers::Customer> Customers::byCardPart(const QString& number) const {
    // Without a coalesce, a null card number never matches the LIKE, so customers without cards
    // are never found here.
    SqlQuery q(m_db, u"select * from 会员卡表 where 卡号 like :卡号 order by id"_s);
    q.bind(u"卡号"_s, u'%' + number.trimmed() + u'%').exec();
    QList<Customer> out;
    while (q.next())
        out << read(q);
    return out;
}

Customers::Customer Customers::byId(qint64 id) const {
    SqlQuery q(m_db, u"select * from 会员卡表 where id=:id"_s);
    q.bind(u"id"_s, id).exec();
    // A missing id is an error rather than an empty Customer; add and edit rely on this inside
    // their transactions.
    if (!q.next())
        throw HotelError(u"没有找到该客户信息！！"_s);
    return read(q);
}

// Returns the first column of each row as text, in the order the query gives.
QStringList Customers::column(const QString& sql) const {
    SqlQuery q(m_db, sql);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

QStringList Customers::names() const {
    return column(u"select 姓名 from 会员卡表 order by id"_s);
}

QStringList Customers::phones() const {
    return column(u"select 联系电话 from 会员卡表 order by id"_s);
}

QStringList Customers::cardTypes() const {
    return column(u"select 会员卡类型 from 会员卡类型"_s);
}

QStringList Customers::staff() const {
    return column(u"select 姓名 from 服务员列表"_s);
}

QString Customers::rateOfType(const QString& type) const {
    SqlQuery q(m_db, u"select 折扣率 from 会员卡类型 where 会员卡类型=:会员卡类型"_s);
    q.bind(u"会员卡类型"_s, type).exec();
    // An unknown type or a blank stored rate both give "10".
    if (!q.next() || q.text(0).trimmed().isEmpty())
        return u"10"_s;
    Money r;
    // A rate that parses as Money is normalised through Money::toString; any other text is
    // returned as stored.
    return Money::tryParse(q.text(0), &r) ? r.toString() : q.text(0);
}

void Customers::check(const Input& in) const {
    if (in.name.trimmed().isEmpty())
        throw HotelError(u"请填写客户姓名！！"_s);
    if (in.phone.trimmed().isEmpty())
        throw HotelError(u"请填写电话号码！！"_s);
}

qint64 Customers::add(const Input& in) const {
    Rights::require(m_settings, Rights::kMemberIssue);
    check(in);
    Customer c = fromInput(in);
    // Everything typed is checked before anything is written.
    c.balance = in.balance.trimmed().isEmpty() ? Money() : Money::parse(in.balance);
    if (c.balance.isNegative() || c.balance > BoundedAdd::kMaxEntry)
        throw HotelError(u"储值金额必须在0到"_s + BoundedAdd::kMaxEntry.toString() + u"之间！！"_s);
    const QDateTime now = m_clock.now();
    const QString md = monthDay(c.birth, m_settings.dateSeparator);
    Transaction tx(m_db);
    // One customer per card number: the server's table lock keeps two stations apart.
    if (m_db.isPostgres())
        m_db.exec(u"lock table 会员卡表 in share row exclusive mode"_s);
    // The coalesce makes an empty card number count too, so only one customer without a card
    // number can exist.
    SqlQuery dup(m_db, u"select count(*) from 会员卡表 where coalesce(卡号,'')=:卡号"_s);
    dup.bind(u"卡号"_s, c.number).exec();
    if (dup.next() && dup.value(0).toLongLong() > 0)
        throw HotelError(u"该客户已经存在！！"_s);
    SqlQuery ins(m_db, u"insert into 会员卡表 (卡号,姓名,性别,联系电话,联系地址,身份证号,客户单位,出生日期,"
                       "生日2,生日3,会员卡类型,折扣率,储值金额,当前积分,办卡人) values (:卡号,:姓名,:性别,"
                       ":联系电话,:联系地址,:身份证号,:客户单位,:出生日期,:生日2,:生日3,:会员卡类型,"
                       ":折扣率,:储值金额,:当前积分,:办卡人)"_s);
    ins.bind(u"卡号"_s, c.number)
        .bind(u"姓名"_s, c.name)
        .bind(u"性别"_s, c.sex)
        .bind(u"联系电话"_s, c.phone)
        .bind(u"联系地址"_s, c.address)
        .bind(u"身份证号"_s, c.idNumber)
        .bind(u"客户单位"_s, c.unit);
    // Without a valid birth date, the column is written as null rather than as an invalid
    // date-time.
    if (c.birth.isValid())
        ins.bind(u"出生日期"_s, QDateTime(c.birth, QTime(0, 0)));
    else
        ins.bindNull(u"出生日期"_s);
    ins.bind(u"生日2"_s, md)
        .bind(u"生日3"_s,
              md.isEmpty() ? QString() : QString::number(now.date().year()) + m_settings.dateSeparator + md)
        .bind(u"会员卡类型"_s, c.type)
        .bind(u"折扣率"_s, c.rate)
        .bind(u"储值金额"_s, c.balance)
        .bind(u"当前积分"_s, Money())
        .bind(u"办卡人"_s, c.staff)
        .exec();
    // A card issue record in 会员卡明细表 is written only for a customer with a card number.
    if (!c.number.isEmpty()) {
        SqlQuery rec(m_db, u"insert into 会员卡明细表 (姓名,性别,联系电话,出生日期,卡号,储值金额,会员卡类型,"
                           "折扣率,年份,月份,办卡人,办卡时间) values (:姓名,:性别,:联系电话,:出生日期,:卡号,"
                           ":储值金额,:会员卡类型,:折扣率,:年份,:月份,:办卡人,:办卡时间)"_s);
        rec.bind(u"姓名"_s, c.name).bind(u"性别"_s, c.sex).bind(u"联系电话"_s, c.phone);
        if (c.birth.isValid())
            rec.bind(u"出生日期"_s, QDateTime(c.birth, QTime(0, 0)));
        else
            rec.bindNull(u"出生日期"_s);
        rec.bind(u"卡号"_s, c.number)
            .bind(u"储值金额"_s, c.balance)
            .bind(u"会员卡类型"_s, c.type)
            .bind(u"折扣率"_s, c.rate)
            .bind(u"年份"_s, now.date().year())
            .bind(u"月份"_s, now.date().month())
            .bind(u"办卡人"_s, c.staff)
            .bind(u"办卡时间"_s, now)
            .exec();
    }
    // Because the duplicate check allowed no other row with this card number, the largest id with
    // it is the row just inserted.
    SqlQuery idq(m_db, u"select max(id) from 会员卡表 where coalesce(卡号,'')=:卡号"_s);
    idq.bind(u"卡号"_s, c.number).exec();
    // If the lookup returns no row, id 0 is logged and returned.
    const qint64 id = idq.next() ? idq.value(0).toLongLong() : 0;
    OperationsLog::write(m_db, m_settings, now, OperationsLog::kCustomerAdd, QString::number(id), QString(),
                         describe(c) + u"；储值金额="_s + c.balance.toString());
    tx.commit();
    return id;
}

void Customers::edit(qint64 id, const Input& in) const {
    Rights::require(m_settings, Rights::kMemberIssue);
    check(in);
    Customer c = fromInput(in);
    const QString md = monthDay(c.birth, m_settings.dateSeparator);
    Transaction tx(m_db);
    if (m_db.isPostgres())
        m_db.exec(u"lock table 会员卡表 in share row exclusive mode"_s);
    // Reading the row inside the transaction, after the lock, refuses an id that is gone and gives
    // the "before" picture for the trail.
    const Customer before = byId(id);
    // The duplicate check runs only when the card number changes, and it excludes the customer's
    // own row.
    if (c.number != before.number) {
        SqlQuery dup(m_db, u"select count(*) from 会员卡表 where coalesce(卡号,'')=:卡号 and id<>:id"_s);
        dup.bind(u"卡号"_s, c.number).bind(u"id"_s, id).exec();
        if (dup.next() && dup.value(0).toLongLong() > 0)
            throw HotelError(u"该客户已经存在！！"_s);
    }
    // The stored value and points are not in the update, so an edit never changes them.
    SqlQuery up(m_db,
                u"update 会员卡表 set 卡号=:卡号,姓名=:姓名,性别=:性别,联系电话=:联系电话,联系地址=:联系地址,"
                "身份证号=:身份证号,客户单位=:客户单位,出生日期=:出生日期,生日2=:生日2,生日3=:生日3,"
                "会员卡类型=:会员卡类型,折扣率=:折扣率,办卡人=:办卡人 where id=:id"_s);
    up.bind(u"卡号"_s, c.number)
        .bind(u"姓名"_s, c.name)
        .bind(u"性别"_s, c.sex)
        .bind(u"联系电话"_s, c.phone)
        .bind(u"联系地址"_s, c.address)
        .bind(u"身份证号"_s, c.idNumber)
        .bind(u"客户单位"_s, c.unit);
    if (c.birth.isValid())
        up.bind(u"出生日期"_s, QDateTime(c.birth, QTime(0, 0)));
    else
        up.bindNull(u"出生日期"_s);
    up.bind(u"生日2"_s, md)
        .bind(u"生日3"_s, md.isEmpty()
                              ? QString()
                              : QString::number(m_clock.now().date().year()) + m_settings.dateSeparator + md)
        .bind(u"会员卡类型"_s, c.type)
        .bind(u"折扣率"_s, c.rate)
        .bind(u"办卡人"_s, c.staff)
        .bind(u"id"_s, id)
        .exec();
    // The trail keeps both the old and the new fields.
    OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kCustomerEdit, QString::number(id),
                         describe(before), describe(c));
    tx.commit();
}

void Customers::remove(qint64 id) const {
    Rights::require(m_settings, Rights::kMemberIssue);
    Transaction tx(m_db);
    const Customer before = byId(id);
    // Prepaid money is the guest's: a card still holding some is not thrown away with its row.
    if (!before.balance.isZero())
        throw HotelError(u"该客户的会员卡还有储值金额"_s + before.balance.toString() + u"元，不能删除！！"_s);
    SqlQuery(m_db, u"delete from 会员卡表 where id=:id"_s).bind(u"id"_s, id).exec();
    OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kCustomerDelete, QString::number(id),
                         describe(before) + u"；储值金额="_s + before.balance.toString() + u"；当前积分="_s +
                             before.points.toString(),
                         QString());
    tx.commit();
}
