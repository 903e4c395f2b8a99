#include "roomchangeservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/boundedadd.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "openlines.h"

using namespace Qt::StringLiterals;

namespace {

const QString kIdle = u"空闲"_s;
const QString kOccupied = u"占用"_s;
const QString kHourly = u"钟点房"_s;

// A refusal raised inside the transaction: shown as it is, not as a failed write.
class Refusal : public HotelError {
public:
    using HotelError::HotelError;
};

// Everything of a stay that lives on the room's row and goes with the guest.
struct Stay {
    QString state, mainRoom, type;
    QString name, sex, guests, idType, idNumber, company, phone, address, remark, cardNo, clerk;
    Money deposit, listPrice, paidPrice;
    double ratio = 1;
    QDateTime checkInTime;
};

const QString kStayColumns = u"使用状态,主牌,包房类型,主客姓名,主客性别,宾客人数,证件类型,证件号码,公司名称,"
                             "联系电话,联系地址,备注,会员卡号,开单员,押金,应收房费单价,实收房费单价,房费打折,"
                             "开单时间"_s;

Stay stayOf(const SqlQuery& q) {
    Stay s;
    s.state = q.text(u"使用状态"_s);
    s.mainRoom = q.text(u"主牌"_s);
    s.type = q.text(u"包房类型"_s);
    s.name = q.text(u"主客姓名"_s);
    s.sex = q.text(u"主客性别"_s);
    s.guests = q.text(u"宾客人数"_s);
    s.idType = q.text(u"证件类型"_s);
    s.idNumber = q.text(u"证件号码"_s);
    s.company = q.text(u"公司名称"_s);
    s.phone = q.text(u"联系电话"_s);
    s.address = q.text(u"联系地址"_s);
    s.remark = q.text(u"备注"_s);
    s.cardNo = q.text(u"会员卡号"_s);
    s.clerk = q.text(u"开单员"_s);
    s.deposit = q.money(u"押金"_s);
    s.listPrice = q.money(u"应收房费单价"_s);
    s.paidPrice = q.money(u"实收房费单价"_s);
    s.ratio = q.isNull(u"房费打折"_s) ? 1.0 : q.number(u"房费打折"_s);
    s.checkInTime = q.dateTime(u"开单时间"_s);
    return s;
}

// The type's day price, or its hourly price for an hourly stay.
Money typePrice(const DbSession& db, const QString& type, const QString& state) {
    SqlQuery t(db, u"select 单价,钟点房价 from 酒店包房类型 where 包房类型=:包房类型"_s);
    t.bind(u"包房类型"_s, type).exec();
    if (!t.next())
        return Money();
    return state == kHourly ? t.money(u"钟点房价"_s) : t.money(u"单价"_s);
}

QString roomType(const DbSession& db, const QString& room) {
    SqlQuery q(db, u"select 包房类型 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    if (!q.next())
        throw HotelError(u"对不起，没有找到该房间号："_s + room);
    return q.text(0);
}

QString trailOf(const QString& room, const Stay& s) {
    return OperationsLog::fields({{u"手牌"_s, room},
                                  {u"主牌"_s, s.mainRoom},
                                  {u"包房类型"_s, s.type},
                                  {u"主客姓名"_s, s.name},
                                  {u"押金"_s, s.deposit.toString()},
                                  {u"实收房费单价"_s, s.paidPrice.toString()}});
}

} // namespace

RoomChangeService::RoomChangeService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

QStringList RoomChangeService::targets(const QString& source) const {
    SqlQuery q(m_db, u"select 手牌号 from 酒店手牌表 where 手牌号<>:手牌号 and 使用状态=:使用状态 "
                     "order by 手牌号"_s);
    q.bind(u"手牌号"_s, source).bind(u"使用状态"_s, kIdle).exec();
    QStringList out;
    while (q.next())
        out << q.text(0);
    return out;
}

RoomChangeService::Source RoomChangeService::source(const QString& room) const {
    SqlQuery q(m_db, u"select "_s + kStayColumns + u" from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    if (!q.next())
        throw HotelError(u"对不起，没有找到该房间号"_s);
    const Stay s = stayOf(q);
    return {room, s.state, s.mainRoom, s.type, s.cardNo, s.name, s.deposit, s.checkInTime};
}

RoomChangeService::Target RoomChangeService::target(const QString& sourceRoom, const QString& room) const {
    const Source s = source(sourceRoom);
    Target t;
    t.room = room;
    t.type = roomType(m_db, room);
    t.otherType = t.type != s.type;
    t.price = typePrice(m_db, t.type, s.state);
    return t;
}

Money RoomChangeService::startDays() const {
    Money v;
    if (!Money::tryParse(m_settings.minimumDays, &v) || v.isNegative())
        throw HotelError(u"起始天数设置不正确："_s + m_settings.minimumDays);
    return v;
}

RoomChangeService::Result RoomChangeService::change(const Input& in) const {
    Rights::require(m_settings, Rights::kRoomChange);
    // Refused before anything is written: a change without a target would address no room.
    if (in.target.trimmed().isEmpty())
        throw HotelError(u"请选择要更换的房间！！"_s);
    if (in.target == in.source)
        throw HotelError(u"目标房间不能是原房间！！"_s);
    const Target t = target(in.source, in.target);
    Money price = t.price;
    if (in.price) {
        // A price typed for a move within the type is not used (the guest keeps theirs), but one
        // typed wrong is refused rather than passed over.
        Money typed;
        const QString text = in.price->trimmed();
        if (!Money::tryParse(text, &typed) || typed.isNegative() || typed > BoundedAdd::kMaxEntry)
            throw HotelError(u"新房价填写错误"_s);
        if (t.otherType)
            price = typed;
    }
    // The fee steps apply whether charges accrue automatically or are entered by hand: either way
    // the old room's charge is kept or dropped and the new room's first charge starts now.
    const Money days = t.otherType ? startDays() : Money();
    // The fee the guest keeps stops at the change: bring it up to date first.
    if (t.otherType && in.keepFee && m_settings.roomChargesAutomatic())
        RoomCharges(m_db, m_settings, m_clock).recalc(RoomCharges::CallSite::CheckOut);

    Result r;
    r.source = in.source;
    r.target = in.target;
    r.otherType = t.otherType;
    r.at = m_clock.now();
    try {
        Transaction tx(m_db);
        // The source as stored now, under its row lock: another station may have settled it.
        QString read = u"select "_s + kStayColumns + u" from 酒店手牌表 where 手牌号=:手牌号"_s;
        if (m_db.isPostgres())
            read += u" for update"_s;
        SqlQuery sq(m_db, read);
        sq.bind(u"手牌号"_s, in.source).exec();
        if (!sq.next())
            throw Refusal(u"对不起，没有找到该房间号"_s);
        const Stay src = stayOf(sq);
        if (src.state != kOccupied && src.state != kHourly)
            throw Refusal(u"该餐台目前状态为："_s + src.state + u"，无法更换餐台"_s);
        if (src.mainRoom.isEmpty())
            throw Refusal(u"房间"_s + in.source + u"没有帐单，无法更换餐台"_s);
        if ((roomType(m_db, in.target) != src.type) != t.otherType)
            throw Refusal(u"房间类型已在其他地点修改，请重新选择！！"_s);
        const bool isMain = src.mainRoom == in.source;
        r.mainRoom = isMain ? in.target : src.mainRoom;
        r.state = src.state;

        // The guest moves whole: on a change of type the target is priced by its own type.
        Stay moved = src;
        moved.mainRoom = r.mainRoom;
        if (t.otherType) {
            moved.listPrice = typePrice(m_db, t.type, src.state);
            moved.paidPrice = price;
            moved.ratio = moved.listPrice.isZero() ? 1.0 : (price / moved.listPrice).toDouble();
        }
        // Taken only while still idle: a guest checked in there meanwhile stops the change.
        SqlQuery tq(
            m_db,
            u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:主牌,押金=:押金,开单时间=:开单时间,"
            "会员卡号=:会员卡号,主客姓名=:主客姓名,主客性别=:主客性别,宾客人数=:宾客人数,证件类型=:证件类型,"
            "证件号码=:证件号码,公司名称=:公司名称,联系电话=:联系电话,联系地址=:联系地址,备注=:备注,"
            "开单员=:开单员,房费打折=:房费打折,应收房费单价=:应收房费单价,实收房费单价=:实收房费单价 "
            "where 手牌号=:手牌号 and 使用状态=:空闲"_s);
        tq.bind(u"使用状态"_s, moved.state)
            .bind(u"主牌"_s, moved.mainRoom)
            .bind(u"押金"_s, moved.deposit)
            .bind(u"开单时间"_s, moved.checkInTime)
            .bind(u"会员卡号"_s, moved.cardNo)
            .bind(u"主客姓名"_s, moved.name)
            .bind(u"主客性别"_s, moved.sex)
            .bind(u"宾客人数"_s, moved.guests)
            .bind(u"证件类型"_s, moved.idType)
            .bind(u"证件号码"_s, moved.idNumber)
            .bind(u"公司名称"_s, moved.company)
            .bind(u"联系电话"_s, moved.phone)
            .bind(u"联系地址"_s, moved.address)
            .bind(u"备注"_s, moved.remark)
            .bind(u"开单员"_s, moved.clerk)
            .bind(u"房费打折"_s, moved.ratio)
            .bind(u"应收房费单价"_s, moved.listPrice)
            .bind(u"实收房费单价"_s, moved.paidPrice)
            .bind(u"手牌号"_s, in.target)
            .bind(u"空闲"_s, kIdle)
            .exec();
        if (tq.rowsAffected() != 1) {
            SqlQuery s(m_db, u"select 使用状态 from 酒店手牌表 where 手牌号=:手牌号"_s);
            s.bind(u"手牌号"_s, in.target).exec();
            const QString now = s.next() ? s.text(0) : QString();
            throw Refusal(u"房间"_s + in.target + u"目前状态为："_s + now +
                          u"，已不是空闲房，请重新选择！！"_s);
        }
        // The rest of a main room's group follows it.
        if (isMain) {
            SqlQuery g(
                m_db,
                u"select 手牌号 from 酒店手牌表 where 主牌=:主牌 and 手牌号<>:手牌号 order by 手牌号"_s);
            g.bind(u"主牌"_s, in.source).bind(u"手牌号"_s, in.source).exec();
            while (g.next())
                r.regrouped << g.text(0);
        }
        if (isMain)
            SqlQuery(m_db, u"update 酒店手牌表 set 主牌=:主牌1 where 主牌=:主牌2 and 手牌号<>:手牌号"_s)
                .bind(u"主牌1"_s, in.target)
                .bind(u"主牌2"_s, in.source)
                .bind(u"手牌号"_s, in.source)
                .exec();
        // The source is idle at once and keeps nothing of the guest.
        SqlQuery(m_db,
                 u"update 酒店手牌表 set 使用状态=:使用状态,主牌=:空,押金=:押金,开单时间=null,会员卡号=:空,"
                 "主客姓名=:空,主客性别=:空,宾客人数=:空,证件类型=:空,证件号码=:空,公司名称=:空,联系电话=:空,"
                 "联系地址=:空,备注=:空,开单员=:空,房费打折=:房费打折,应收房费单价=:押金,实收房费单价=:押金 "
                 "where 手牌号=:手牌号"_s)
            .bind(u"使用状态"_s, kIdle)
            .bind(u"空"_s, QString())
            .bind(u"押金"_s, Money())
            .bind(u"房费打折"_s, 1.0)
            .bind(u"手牌号"_s, in.source)
            .exec();

        // The source's lines of this stay. A room charge frozen by a walk-out stays where it is: it
        // belongs to the stay that walked out, not to this guest.
        const QString ownLines = u" where 手牌号=:手牌号 and 主牌=:主牌 and coalesce(状态,'')<>:先走"_s;
        const QString fee = src.state == kHourly ? u"钟点房费"_s : u"房费"_s;
        if (t.otherType) {
            const QString kept = src.state == kHourly ? kKeptHourlyFee : kKeptDayFee;
            SqlQuery q(m_db, in.keepFee
                                 ? u"update 店内消费记录 set 消费项目=:原项目"_s + ownLines +
                                       u" and 消费项目=:消费项目"_s
                                 : u"delete from 店内消费记录"_s + ownLines + u" and 消费项目=:消费项目"_s);
            if (in.keepFee)
                q.bind(u"原项目"_s, kept);
            q.bind(u"手牌号"_s, in.source)
                .bind(u"主牌"_s, src.mainRoom)
                .bind(u"先走"_s, RoomCharges::kWalkedOut)
                .bind(u"消费项目"_s, fee)
                .exec();
        }
        SqlQuery(m_db, u"update 店内消费记录 set 手牌号=:新手牌"_s + ownLines)
            .bind(u"新手牌"_s, in.target)
            .bind(u"手牌号"_s, in.source)
            .bind(u"主牌"_s, src.mainRoom)
            .bind(u"先走"_s, RoomCharges::kWalkedOut)
            .exec();
        if (isMain)
            SqlQuery(m_db, u"update 店内消费记录 set 主牌=:主牌1 where 主牌=:主牌2"_s)
                .bind(u"主牌1"_s, in.target)
                .bind(u"主牌2"_s, in.source)
                .exec();
        if (t.otherType) {
            OpenLines::Line l;
            l.room = in.target;
            l.mainRoom = r.mainRoom;
            l.item = fee;
            l.price = price;
            l.quantity = days;
            l.amount = price * days;
            l.time = r.at;
            l.operatorName = m_settings.operatorName;
            r.feeLineId = OpenLines(m_db).insert(l);
        }
        OperationsLog::write(
            m_db, m_settings, r.at, OperationsLog::kRoomChange, in.source, trailOf(in.source, src),
            trailOf(in.target, moved) +
                (t.otherType ? (in.keepFee ? u"；原房费=保留"_s : u"；原房费=不保留"_s) : QString()));
        ChangeFeed::record(m_db, m_settings, r.at, OperationsLog::kRoomChange,
                           QStringList{in.source, in.target} + r.regrouped, r.mainRoom);
        tx.commit();
    } catch (const Refusal&) {
        throw;
    } catch (const HotelError& e) {
        throw HotelError(u"更换失败："_s + e.message());
    }
    return r;
}
