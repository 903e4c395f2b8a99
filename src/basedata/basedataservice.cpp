#include "basedataservice.h"

#include "app/operationslog.h"
#include "app/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "inventory/stockmovements.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"类型"_s;

QString required(const QString& value, const QString& message) {
    const QString v = value.trimmed();
    if (v.isEmpty())
        throw HotelError(message);
    return v;
}

// An hour of the day as typed, checked before it is written.
QString hourText(const QString& text, const QString& what) {
    bool ok = false;
    const int h = text.trimmed().toInt(&ok);
    if (!ok || h < 0 || h > 23)
        throw HotelError(u"%1必须是0到23之间的整数！！"_s.arg(what));
    return QString::number(h);
}

QString wholeNumber(const QString& text, const QString& what, int minimum) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < minimum)
        throw HotelError(u"%1必须是不小于%2的整数！！"_s.arg(what).arg(minimum));
    return QString::number(n);
}

Money moneyField(const QString& text, const QString& what) {
    if (text.trimmed().isEmpty())
        return Money();
    Money m;
    if (!Money::tryParse(text, &m))
        throw HotelError(u"%1“%2”不是有效的数字！！"_s.arg(what, text.trimmed()));
    return m;
}

} // namespace

BaseDataService::BaseDataService(const DbSession& db, AppSettings& settings)
    : m_db(db), m_settings(settings) {}

bool BaseDataService::roomExists(const QString& room) const {
    SqlQuery q(m_db, u"select 1 from 酒店手牌表 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next();
}

bool BaseDataService::roomHasOpenLines(const QString& room) const {
    SqlQuery q(m_db, u"select 1 from 店内消费记录 where 手牌号=:手牌号"_s);
    q.bind(u"手牌号"_s, room).exec();
    return q.next();
}

// A basic data change in the trail, inside the caller's transaction.
static void trail(const DbSession& db, const AppSettings& s, const QString& subject, const QString& before,
                  const QString& after) {
    OperationsLog::write(db, s, Clock::instance().now(), OperationsLog::kBaseData, subject, before, after);
}

BaseDataService::BatchResult BaseDataService::createRoomBatch(const QString& fromText, const QString& toText,
                                                              const QString& prefix,
                                                              const QString& roomType) const {
    Rights::require(m_settings, Rights::kBasicData);
    if (fromText.trimmed().isEmpty() || toText.trimmed().isEmpty())
        throw HotelError(u"手牌范围填写错误！！"_s);
    if (roomType.trimmed().isEmpty())
        throw HotelError(u"包房类型填写错误！！"_s);
    bool okFrom = false, okTo = false;
    const qint64 from = fromText.trimmed().toLongLong(&okFrom);
    const qint64 to = toText.trimmed().toLongLong(&okTo);
    if (!okFrom || !okTo || from < 0 || to < 0)
        throw HotelError(u"手牌范围填写错误！！手牌范围必须是整数。"_s);
    if (to - from >= 1000)
        throw HotelError(u"手牌范围填写错误！！一次最多增加1000个房间。"_s);

    BatchResult r;
    for (qint64 n = from; n <= to; ++n)
        r.created << prefix.trimmed() + QString::number(n);
    Transaction tx(m_db);
    for (const QString& room : r.created) {
        if (roomExists(room))
            throw HotelError(u"房间 %1 已经存在，没有增加任何房间！！"_s.arg(room));
    }
    SqlQuery ins(m_db, u"insert into 酒店手牌表 (手牌号,包房类型) values (:手牌号,:包房类型)"_s);
    for (const QString& room : r.created)
        ins.bind(u"手牌号"_s, room).bind(u"包房类型"_s, roomType).exec();
    trail(m_db, m_settings, u"房间"_s, QString(),
          u"新增="_s + r.created.join(u',') + u"；包房类型="_s + roomType);
    tx.commit();
    return r;
}

void BaseDataService::addRoom(const QString& roomText, const QString& roomType) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString room = required(roomText, u"请输入手牌号！！"_s);
    Transaction tx(m_db);
    if (roomExists(room))
        throw HotelError(u"房间 %1 已经存在！！"_s.arg(room));
    SqlQuery(m_db, u"insert into 酒店手牌表 (手牌号,包房类型) values (:手牌号,:包房类型)"_s)
        .bind(u"手牌号"_s, room)
        .bind(u"包房类型"_s, roomType)
        .exec();
    trail(m_db, m_settings, room, QString(), u"包房类型="_s + roomType);
    tx.commit();
}

void BaseDataService::updateRoom(const QString& room, const QString& newNumberText,
                                 const QString& roomType) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString newNumber = required(newNumberText, u"请输入手牌号！！"_s);
    Transaction tx(m_db);
    if (roomHasOpenLines(room))
        throw HotelError(u"此房间正在消费，不能修改"_s);
    if (newNumber != room && roomExists(newNumber))
        throw HotelError(u"房间 %1 已经存在！！"_s.arg(newNumber));
    SqlQuery(m_db, u"update 酒店手牌表 set 手牌号=:新号, 包房类型=:包房类型 where 手牌号=:手牌号"_s)
        .bind(u"新号"_s, newNumber)
        .bind(u"包房类型"_s, roomType)
        .bind(u"手牌号"_s, room)
        .exec();
    trail(m_db, m_settings, room, u"手牌号="_s + room,
          u"手牌号="_s + newNumber + u"；包房类型="_s + roomType);
    tx.commit();
}

void BaseDataService::deleteRoom(const QString& room) const {
    Rights::require(m_settings, Rights::kBasicData);
    Transaction tx(m_db);
    if (roomHasOpenLines(room))
        throw HotelError(u"此房间正在消费，不能删除"_s);
    SqlQuery(m_db, u"delete from 酒店手牌表 where 手牌号=:手牌号"_s).bind(u"手牌号"_s, room).exec();
    trail(m_db, m_settings, room, u"手牌号="_s + room, QString());
    tx.commit();
}

void BaseDataService::saveRoomType(const QString& oldName, const QString& nameText, Money dayPrice,
                                   Money hourPrice) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString name = required(nameText, u"请输入包房类型！！"_s);
    Transaction tx(m_db);
    SqlQuery dup(m_db, u"select 1 from 酒店包房类型 where 包房类型=:包房类型"_s);
    dup.bind(u"包房类型"_s, name).exec();
    if (name != oldName && dup.next())
        throw HotelError(u"包房类型 %1 已经存在！！"_s.arg(name));
    if (oldName.isEmpty()) {
        SqlQuery(m_db,
                 u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:包房类型,:单价,:钟点房价)"_s)
            .bind(u"包房类型"_s, name)
            .bind(u"单价"_s, dayPrice)
            .bind(u"钟点房价"_s, hourPrice)
            .exec();
    } else {
        SqlQuery(m_db, u"update 酒店包房类型 set 包房类型=:包房类型, 单价=:单价, "
                       "钟点房价=:钟点房价 where 包房类型=:原类型"_s)
            .bind(u"包房类型"_s, name)
            .bind(u"单价"_s, dayPrice)
            .bind(u"钟点房价"_s, hourPrice)
            .bind(u"原类型"_s, oldName)
            .exec();
    }
    trail(m_db, m_settings, name, oldName,
          OperationsLog::fields({{u"包房类型"_s, name},
                                 {u"单价"_s, dayPrice.toString()},
                                 {u"钟点房价"_s, hourPrice.toString()}}));
    tx.commit();
}

void BaseDataService::deleteRoomType(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    // Rooms of the type stay as they are.
    SqlQuery(m_db, u"delete from 酒店包房类型 where 包房类型=:包房类型"_s).bind(u"包房类型"_s, name).exec();
}

void BaseDataService::saveCategory(const QString& oldName, const QString& nameText,
                                   const QString& needsWaiter, const QString& discountable) const {
    Rights::require(m_settings, Rights::kBasicData);
    if (needsWaiter.trimmed().isEmpty())
        throw HotelError(u"请选择是否需要服务生！！"_s);
    const QString name = required(nameText, u"请输入类别！！"_s);
    Transaction tx(m_db);
    if (oldName.isEmpty()) {
        SqlQuery(
            m_db,
            u"insert into 酒店美容类别 (类别,是否需要服务生,是否参与打折) values (:类别,:服务生,:打折)"_s)
            .bind(u"类别"_s, name)
            .bind(u"服务生"_s, needsWaiter)
            .bind(u"打折"_s, discountable)
            .exec();
    } else {
        SqlQuery(m_db, u"update 酒店美容类别 set 类别=:类别, 是否需要服务生=:服务生, "
                       "是否参与打折=:打折 where 类别=:原类别"_s)
            .bind(u"类别"_s, name)
            .bind(u"服务生"_s, needsWaiter)
            .bind(u"打折"_s, discountable)
            .bind(u"原类别"_s, oldName)
            .exec();
    }
    trail(m_db, m_settings, name, oldName,
          OperationsLog::fields(
              {{u"类别"_s, name}, {u"是否需要服务生"_s, needsWaiter}, {u"是否参与打折"_s, discountable}}));
    tx.commit();
}

void BaseDataService::deleteCategory(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    SqlQuery(m_db, u"delete from 酒店美容类别 where 类别=:类别"_s).bind(u"类别"_s, name).exec();
}

void BaseDataService::saveItem(const QString& oldName, const Item& item) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString name = required(item.name, u"请输入项目名称！！"_s);
    const Money price = moneyField(item.price, u"销售价格"_s);
    const Money cost = moneyField(item.cost, u"成本"_s);
    const Money commission = moneyField(item.commission, u"项目提成"_s);
    const QString stockFlag = item.stockKept ? u"是"_s : u"否"_s;
    Transaction tx(m_db);
    SqlQuery dup(m_db, u"select 1 from 酒店服务项目 where 项目名称=:项目名称"_s);
    dup.bind(u"项目名称"_s, name).exec();
    if (name != oldName && dup.next())
        throw HotelError(u"服务项目 %1 已经存在！！"_s.arg(name));
    const QString sql =
        oldName.isEmpty()
            ? u"insert into 酒店服务项目 "
              "(项目编号,项目名称,项目拼音,项目类别,项目价格,成本,提成,项目描述,参与库存计算) "
              "values "
              "(:项目编号,:项目名称,:项目拼音,:项目类别,:项目价格,:成本,:提成,:项目描述,:参与库存计算)"_s
            : u"update 酒店服务项目 set 项目编号=:项目编号, 项目名称=:项目名称, 项目拼音=:项目拼音, "
              "项目类别=:项目类别, 项目价格=:项目价格, 成本=:成本, 提成=:提成, 项目描述=:项目描述, "
              "参与库存计算=:参与库存计算 where 项目名称=:原名称"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"项目编号"_s, item.code.trimmed())
        .bind(u"项目名称"_s, name)
        .bind(u"项目拼音"_s, item.pinyin.left(20))
        .bind(u"项目类别"_s, item.category)
        .bind(u"项目价格"_s, price)
        .bind(u"成本"_s, cost)
        .bind(u"提成"_s, commission.toDouble())
        .bind(u"项目描述"_s, item.description)
        .bind(u"参与库存计算"_s, stockFlag);
    if (!oldName.isEmpty())
        q.bind(u"原名称"_s, oldName);
    q.exec();
    // Only a new stock-kept item opens its stock row; editing never touches stock.
    if (oldName.isEmpty() && item.stockKept) {
        const std::optional<Money> stockCost =
            item.cost.trimmed().isEmpty() ? std::nullopt : std::optional<Money>(cost);
        StockMovements(m_db, m_settings.defaultWarehouse).openRow(name, stockCost);
    }
    trail(m_db, m_settings, name, oldName,
          OperationsLog::fields(
              {{u"项目名称"_s, name}, {u"项目价格"_s, price.toString()}, {u"成本"_s, cost.toString()}}));
    tx.commit();
}

void BaseDataService::deleteItem(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    SqlQuery(m_db, u"delete from 酒店服务项目 where 项目名称=:项目名称"_s).bind(u"项目名称"_s, name).exec();
}

void BaseDataService::saveCardType(const QString& oldName, const QString& nameText, const QString& rateText,
                                   const QString& commissionText, const QString& description) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString name = required(nameText, u"请输入卡类型！！"_s);
    const Money rate = moneyField(rateText, u"折扣率"_s);
    if (rate.isNegative() || rate > Money::fromInt(10))
        throw HotelError(u"折扣率必须在0到10之间（10为不打折）！！"_s);
    const Money commission = moneyField(commissionText, u"办卡提成"_s);
    const QString sql =
        oldName.isEmpty()
            ? u"insert into 会员卡类型 (会员卡类型,折扣率,提成,描述) values (:类型,:折扣率,:提成,:描述)"_s
            : u"update 会员卡类型 set 会员卡类型=:类型, 折扣率=:折扣率, 提成=:提成, 描述=:描述 "
              "where 会员卡类型=:原类型"_s;
    Transaction tx(m_db);
    SqlQuery q(m_db, sql);
    q.bind(u"类型"_s, name)
        .bind(u"折扣率"_s, rate.toDouble())
        .bind(u"提成"_s, commission.toDouble())
        .bind(u"描述"_s, description);
    if (!oldName.isEmpty())
        q.bind(u"原类型"_s, oldName);
    q.exec();
    trail(m_db, m_settings, name, oldName,
          OperationsLog::fields(
              {{u"会员卡类型"_s, name}, {u"折扣率"_s, rate.toString()}, {u"提成"_s, commission.toString()}}));
    tx.commit();
}

void BaseDataService::deleteCardType(const QString& name) const {
    Rights::require(m_settings, Rights::kBasicData);
    SqlQuery(m_db, u"delete from 会员卡类型 where 会员卡类型=:类型"_s).bind(u"类型"_s, name).exec();
}

void BaseDataService::setDirtyRoomRule(IniFile& sz, const QString& mode, const QString& minutesText) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString minutes = wholeNumber(minutesText, u"脏台变空闲时间"_s, 1);
    const QString m = mode == u"自动"_s ? mode : u"手工"_s;
    sz.write(u"脏台变空闲"_s, kKey, m);
    sz.write(u"脏台变空闲时间"_s, kKey, minutes);
    m_settings.dirtyToIdle = m;
    m_settings.dirtyToIdleMinutes = minutes;
}

void BaseDataService::setRoomChargeRule(IniFile& sz, bool automatic, bool halfDayMinimum) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString mode = automatic ? u"自动计算"_s : u"不自动计算"_s;
    const QString days = halfDayMinimum ? u"0.5"_s : u"1"_s;
    sz.write(u"房费自动计算"_s, kKey, mode);
    sz.write(u"起始天数"_s, kKey, days);
    m_settings.roomChargeMode = mode;
    m_settings.minimumDays = days;
}

void BaseDataService::setSurchargeHours(IniFile& sz, const QString& halfDay, const QString& fullDay) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString half = hourText(halfDay, u"追加半天时间"_s);
    const QString full = hourText(fullDay, u"追加一天时间"_s);
    sz.write(u"追加半天时间"_s, kKey, half);
    sz.write(u"追加一天时间"_s, kKey, full);
    m_settings.halfDayHour = half;
    m_settings.fullDayHour = full;
}

void BaseDataService::setPrecision(IniFile& sz, const QString& precision, const QString& process) const {
    Rights::require(m_settings, Rights::kBasicData);
    // No precision chosen (a stored word that matched none of the four): only the process is written.
    if (!precision.isEmpty()) {
        sz.write(u"计算精度"_s, kKey, precision);
        m_settings.roundingRule = precision;
    }
    sz.write(u"计算过程"_s, kKey, process);
    m_settings.discountRule = process;
}

void BaseDataService::setHourlyRule(IniFile& sz, const QString& minimumText, const QString& toDayText) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString minimum = wholeNumber(minimumText, u"钟点房最短时间"_s, 1);
    const QString toDay = wholeNumber(toDayText, u"钟点房转全天房的小时数"_s, 1);
    sz.write(u"钟点房最短时间"_s, kKey, minimum);
    sz.write(u"钟点房几小时转全天房"_s, kKey, toDay);
    m_settings.hourlyMinimumHours = minimum;
    m_settings.hourlyToDayHours = toDay;
}

void BaseDataService::setBillStyle(IniFile& sz, const QString& style) const {
    Rights::require(m_settings, Rights::kBasicData);
    sz.write(u"默认自定义打印报表样式"_s, kKey, style);
    m_settings.billPrintStyle = style;
}

void BaseDataService::setHotelInfo(const QString& name, const QString& phone, const QString& address) const {
    Rights::require(m_settings, Rights::kBasicData);
    SqlQuery(m_db, u"update 酒店设置 set 酒店名称=:名称, 酒店电话=:电话, 酒店地址=:地址"_s)
        .bind(u"名称"_s, name)
        .bind(u"电话"_s, phone)
        .bind(u"地址"_s, address)
        .exec();
    m_settings.hotelName = name;
    m_settings.hotelPhone = phone;
    m_settings.hotelAddress = address;
}

void BaseDataService::setPointsRule(bool onlyRoomCharges) const {
    Rights::require(m_settings, Rights::kBasicData);
    const QString v = onlyRoomCharges ? u"是"_s : u"否"_s;
    SqlQuery(m_db, u"update 酒店设置 set 只有房费计入积分=:只有房费计入积分"_s)
        .bind(u"只有房费计入积分"_s, v)
        .exec();
    m_settings.onlyRoomChargesEarnPoints = v;
}

void BaseDataService::setDoorLock(const QString& hotelId, const QString& password, const QString& model,
                                  const QString& port) const {
    Rights::require(m_settings, Rights::kBasicData);
    SqlQuery(m_db, u"update 门锁设置 set 酒店标识=:标识, 酒店密码=:密码, 门锁型号=:型号, 通讯端口=:端口"_s)
        .bind(u"标识"_s, hotelId.trimmed())
        .bind(u"密码"_s, password)
        .bind(u"型号"_s, model)
        .bind(u"端口"_s, port)
        .exec();
}

QList<BaseDataService::RoomRow> BaseDataService::rooms() const {
    SqlQuery q(m_db, u"select 手牌号,包房类型,使用状态 from 酒店手牌表"_s);
    q.exec();
    QList<RoomRow> out;
    while (q.next())
        out << RoomRow{q.text(0), q.text(1), q.text(2)};
    // Sorted here rather than by the server's collation, so both engines list alike.
    std::sort(out.begin(), out.end(), [](const RoomRow& a, const RoomRow& b) { return a.room < b.room; });
    return out;
}

QList<BaseDataService::Item> BaseDataService::items() const {
    SqlQuery q(m_db, u"select 项目编号,项目名称,项目类别,项目价格,成本,提成,参与库存计算,项目拼音,"
                     "项目描述 from 酒店服务项目"_s);
    q.exec();
    QList<Item> out;
    while (q.next()) {
        Item i;
        i.code = q.text(0);
        i.name = q.text(1);
        i.category = q.text(2);
        i.price = q.money(3).toString();
        i.cost = q.money(4).toString();
        i.commission = q.value(5).isNull() ? u"0"_s : Money::fromDouble(q.number(u"提成"_s)).toString();
        i.stockKept = q.text(6) == u"是"_s;
        i.pinyin = q.text(7);
        i.description = q.text(8);
        out << i;
    }
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) {
        return a.code != b.code ? a.code < b.code : a.name < b.name;
    });
    return out;
}
