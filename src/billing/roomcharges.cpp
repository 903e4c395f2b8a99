#include "roomcharges.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kDayItem = u"房费"_s;
const QString kHourlyItem = u"钟点房费"_s;

// A moment as the wall clock shows it. The rules count calendar dates and clock hours, and taking the
// parts once per row keeps time-zone look-ups out of the per-row work.
struct WallTime {
    QDate date;
    QTime time;
    bool isValid() const { return date.isValid() && time.isValid(); }
};

WallTime wallTime(const QDateTime& t) {
    return {t.date(), t.time()};
}

// The storage text "yyyy-MM-dd HH:mm:ss" is read directly; anything else goes through the general parser.
WallTime wallTime(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return wallTime(v.toDateTime());
    WallTime w;
    if (DateText::readStorage(v.toString(), &w.date, &w.time))
        return w;
    return wallTime(SqlQuery::dateTimeFromVariant(v));
}

struct OpenLine {
    qint64 id = 0;
    QString room;
    Money price;
    WallTime start;
    QString unreadable; // why the row cannot be worked out, empty when it can
};

// Reads the whole selection first, so that the rows are not written under an open cursor. A row
// whose price or start cannot be read is kept with the reason, to be reported and skipped. The
// frozen charge of a room that walked out is never read again.
QList<OpenLine> readLines(const DbSession& db, const QString& item, const QString& mainRoom = QString()) {
    QString sql = u"select ID,手牌号,单价,消费时间 from 店内消费记录 where 消费项目=:消费项目 and "
                  "coalesce(状态,'')<>:状态"_s;
    if (!mainRoom.isNull())
        sql += u" and 主牌=:主牌"_s;
    SqlQuery q(db, sql + u" order by ID"_s);
    q.bind(u"消费项目"_s, item).bind(u"状态"_s, RoomCharges::kWalkedOut);
    if (!mainRoom.isNull())
        q.bind(u"主牌"_s, mainRoom);
    q.exec();
    QList<OpenLine> out;
    while (q.next()) {
        OpenLine l;
        l.id = q.value(0).toLongLong();
        l.room = q.text(1);
        try {
            l.price = q.money(2);
        } catch (const HotelError& e) {
            l.unreadable = u"单价："_s + e.message();
        }
        const QVariant start = q.value(3);
        l.start = wallTime(start);
        if (l.unreadable.isEmpty() && !l.start.isValid())
            l.unreadable = u"消费时间“%1”不是有效的日期时间"_s.arg(SqlQuery::textFromVariant(start));
        out.append(std::move(l));
    }
    return out;
}

// The settings are texts; each use converts them afresh, and a text that is no integer stops the line.
int settingInt(const QString& name, const QString& value) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        throw HotelError(u"%1“%2”不是有效的整数"_s.arg(name, value));
    return v;
}

Money dayRule(const QDate& start, const WallTime& now, const AppSettings& settings) {
    const int halfDayHour = settingInt(u"追加半天时间"_s, settings.halfDayHour);
    const int fullDayHour = settingInt(u"追加一天时间"_s, settings.fullDayHour);
    const bool wholeDayMinimum = settings.minimumDays == u"1"_s;
    const Money half = Money::fromRaw(Money::Scale / 2);
    const Money one = Money::fromInt(1);
    const Money least = wholeDayMinimum ? one : half;
    const int hour = now.time.hour();
    const qint64 days = DateText::calendarDays(start, now.date);

    Money q;
    if (hour < fullDayHour && hour >= halfDayHour)
        q = Money::fromInt(days) + half;
    else if (hour >= fullDayHour)
        q = Money::fromInt(days + 1);
    else if (days == 0)
        q = least;
    else
        q = Money::fromInt(days);
    // A start later than the clock (a station with a wrong date) still pays the starting quantity.
    return q < least ? least : q;
}

// Wall-clock difference, as the hotel's clock on the wall shows the hours.
qint64 hoursStarted(const WallTime& start, const WallTime& now) {
    const qint64 seconds = start.date.daysTo(now.date) * 86400 + start.time.secsTo(now.time);
    return seconds / 3600 + 1;
}

// One line worked out at `now`; HotelError with the reason when it cannot be. `listPrice` gives the
// room type's day price for an hourly line that ran too long.
template <typename ListPrice>
RoomCharges::ChangedLine compute(const OpenLine& l, bool hourly, const WallTime& now, const AppSettings& s,
                                 ListPrice&& listPrice) {
    if (!l.unreadable.isEmpty())
        throw HotelError(l.unreadable);
    RoomCharges::ChangedLine c{l.id, l.room, hourly ? kHourlyItem : kDayItem, l.price, {}, {}, false};
    if (!hourly) {
        c.quantity = dayRule(l.start.date, now, s);
    } else {
        const qint64 minimum = settingInt(u"钟点房最短时间"_s, s.hourlyMinimumHours);
        const qint64 toDay = settingInt(u"钟点房几小时转全天房"_s, s.hourlyToDayHours);
        const qint64 h = hoursStarted(l.start, now);
        if (h <= minimum || h < toDay) {
            c.quantity = Money::fromInt(h <= minimum ? minimum : h);
        } else {
            // Ran too long: a day line from the same start, at the room type's list price (not the
            // discounted price of the check-in).
            c.quantity = dayRule(l.start.date, now, s);
            c.item = kDayItem;
            c.converted = true;
            c.price = listPrice(l.room);
        }
    }
    c.amount = c.price * c.quantity;
    return c;
}

// The run's statements, prepared once before anything is written and re-bound for every row.
class Writer {
public:
    explicit Writer(const DbSession& db)
        : m_update(db, u"update 店内消费记录 set 消费数量=:消费数量,金额=:金额 where ID=:ID"_s),
          m_convert(db,
                    u"update 店内消费记录 set 消费项目=:消费项目,单价=:单价,消费数量=:消费数量,金额=:金额 "
                    "where ID=:ID"_s),
          m_price(db, u"select 单价 from 酒店包房类型 where 包房类型=(select 包房类型 from 酒店手牌表 where "
                      "手牌号=:手牌号)"_s),
          // Only a room still hourly turns "占用": one settled meanwhile keeps its state.
          m_roomState(
              db, u"update 酒店手牌表 set 使用状态=:使用状态 where 手牌号=:手牌号 and 使用状态=:钟点房"_s) {}

    // The room type's list price of `room`; 0 when the room or its type has no row.
    Money listPrice(const QString& room) {
        m_price.bind(u"手牌号"_s, room).exec();
        return m_price.next() ? m_price.money(0) : Money();
    }

    // Writes one line; a converted line also takes its new item and price, and its room becomes "占用".
    void write(const RoomCharges::ChangedLine& line) {
        if (!line.converted) {
            m_update.bind(u"消费数量"_s, line.quantity)
                .bind(u"金额"_s, line.amount)
                .bind(u"ID"_s, line.id)
                .exec();
            return;
        }
        m_convert.bind(u"消费项目"_s, line.item)
            .bind(u"单价"_s, line.price)
            .bind(u"消费数量"_s, line.quantity)
            .bind(u"金额"_s, line.amount)
            .bind(u"ID"_s, line.id)
            .exec();
        m_roomState.bind(u"使用状态"_s, u"占用"_s)
            .bind(u"手牌号"_s, line.room)
            .bind(u"钟点房"_s, u"钟点房"_s)
            .exec();
    }

private:
    SqlQuery m_update, m_convert, m_price, m_roomState;
};

// Runs `work` inside a savepoint: when it fails only its own writes are undone and the transaction
// goes on (the server would otherwise refuse every later statement).
template <typename F> QString guarded(const DbSession& db, F&& work) {
    db.exec(u"SAVEPOINT recalc_line"_s);
    try {
        work();
    } catch (const HotelError& e) {
        db.exec(u"ROLLBACK TO SAVEPOINT recalc_line"_s);
        db.exec(u"RELEASE SAVEPOINT recalc_line"_s);
        return e.message().isEmpty() ? u"未知错误"_s : e.message();
    }
    db.exec(u"RELEASE SAVEPOINT recalc_line"_s);
    return {};
}

} // namespace

RoomCharges::RoomCharges(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

QString RoomCharges::errorPrefix(CallSite site) {
    return site == CallSite::Login ? u"房费数据含有不自动计算的数据1,错误提示："_s
                                   : u"房费数据含有不自动计算的数据2,错误提示："_s;
}

RoomCharges::Result RoomCharges::recalc(CallSite site) const {
    Result result;
    if (!m_settings.roomChargesAutomatic())
        return result;

    QStringList reports;
    auto skip = [&](qint64 id, const QString& room, const QString& reason) {
        result.skipped.append({id, room, reason});
        reports << u"房间%1（第%2行）：%3"_s.arg(room).arg(id).arg(reason);
    };
    try {
        // Declared first so that it goes last: a server frees its statements only once the transaction is
        // over.
        std::optional<Writer> writer;
        Transaction tx(m_db);
        writer.emplace(m_db);
        // Every line is worked out first; only those that can be are written.
        QList<ChangedLine> work;
        for (const bool hourly : {false, true}) {
            QList<OpenLine> lines;
            const QString failed =
                guarded(m_db, [&] { lines = readLines(m_db, hourly ? kHourlyItem : kDayItem); });
            if (!failed.isEmpty()) {
                reports << failed;
                continue;
            }
            for (const OpenLine& l : std::as_const(lines)) {
                // The clock is read afresh for every row.
                const WallTime now = wallTime(m_clock.now());
                try {
                    work.append(compute(l, hourly, now, m_settings, [&](const QString& room) {
                        // A read the server refuses would end the transaction: it gets a savepoint.
                        Money price;
                        const QString why = guarded(m_db, [&] { price = writer->listPrice(room); });
                        if (!why.isEmpty())
                            throw HotelError(why);
                        return price;
                    }));
                } catch (const HotelError& e) {
                    skip(l.id, l.room, e.message().isEmpty() ? u"未知错误"_s : e.message());
                }
            }
        }
        // The writes run under one savepoint. A line the database refuses undoes the run back to it;
        // that line is skipped and the others are written again.
        QList<bool> refused(work.size(), false);
        for (bool again = true; again;) {
            again = false;
            m_db.exec(u"SAVEPOINT recalc_lines"_s);
            for (qsizetype i = 0; i < work.size(); ++i) {
                if (refused[i])
                    continue;
                try {
                    writer->write(work[i]);
                } catch (const HotelError& e) {
                    m_db.exec(u"ROLLBACK TO SAVEPOINT recalc_lines"_s);
                    refused[i] = true;
                    skip(work[i].id, work[i].room, e.message().isEmpty() ? u"未知错误"_s : e.message());
                    again = true;
                    break;
                }
            }
            m_db.exec(u"RELEASE SAVEPOINT recalc_lines"_s);
        }
        for (qsizetype i = 0; i < work.size(); ++i) {
            if (refused[i])
                continue;
            ChangedLine& c = work[i];
            if (c.converted && !result.convertedRooms.contains(c.room))
                result.convertedRooms << c.room;
            result.changed.append(std::move(c));
        }
        tx.commit();
    } catch (const HotelError& e) {
        // The run as a whole failed (the transaction could not start or end): nothing of it is kept.
        result.changed.clear();
        result.convertedRooms.clear();
        reports << e.message();
    }
    if (!reports.isEmpty())
        result.error = errorPrefix(site) + reports.join(u'；');
    return result;
}

void RoomCharges::checkGroup(const QString& mainRoom) const {
    if (!m_settings.roomChargesAutomatic())
        return;
    const WallTime now = wallTime(m_clock.now());
    std::optional<SqlQuery> price;
    auto listPrice = [&](const QString& room) {
        if (!price)
            price.emplace(m_db,
                          u"select 单价 from 酒店包房类型 where 包房类型=(select 包房类型 from 酒店手牌表 "
                          "where 手牌号=:手牌号)"_s);
        price->bind(u"手牌号"_s, room).exec();
        return price->next() ? price->money(0) : Money();
    };
    for (const bool hourly : {false, true}) {
        for (const OpenLine& l : readLines(m_db, hourly ? kHourlyItem : kDayItem, mainRoom)) {
            try {
                compute(l, hourly, now, m_settings, listPrice);
            } catch (const HotelError& e) {
                throw HotelError(u"房间%1的房费无法计算，不能结帐：%2"_s.arg(l.room, e.message()));
            }
        }
    }
}

Money RoomCharges::dayQuantity(const QDateTime& start, const QDateTime& now, const AppSettings& settings) {
    return dayRule(start.date(), wallTime(now), settings);
}

qint64 RoomCharges::startedHours(const QDateTime& start, const QDateTime& now) {
    return hoursStarted(wallTime(start), wallTime(now));
}

QString RoomCharges::roundAmountDue(Money amount, const AppSettings& settings) {
    const Money::YuanRounding mode = settings.yuanRounding();
    if (mode == Money::YuanRounding::Keep)
        return amount.toString();
    return amount.roundYuan(mode).toFixed(0);
}

Money RoomCharges::discountedValueOf(const QList<PricedLine>& discountable, Money rateTenths,
                                     const AppSettings& settings) {
    Money total;
    if (settings.discountRule == u"单价折扣处理"_s) {
        // Each discounted unit price goes to whole yuan (half away from zero, as the servers' round()
        // does for money) before it is multiplied by the line's quantity.
        for (const PricedLine& l : discountable)
            total += l.quantity * l.price.mulDiv(rateTenths, 10).roundToYuanAway();
        return total;
    }
    // "金额折扣处理" (and any other value): the discountable sum at the rate, rounded once to four places.
    for (const PricedLine& l : discountable)
        total += l.amount;
    return total.mulDiv(rateTenths, 10);
}

Money RoomCharges::discountedValue(const QString& mainRoom, Money rateTenths) const {
    SqlQuery q(m_db, u"select 单价,消费数量,金额 from 店内消费记录 where 主牌=:主牌 and 参与打折=:参与打折 "
                     "order by ID"_s);
    q.bind(u"主牌"_s, mainRoom).bind(u"参与打折"_s, u"是"_s).exec();
    QList<PricedLine> lines;
    while (q.next())
        lines << PricedLine{q.money(0), q.money(1), q.money(2)};
    return discountedValueOf(lines, rateTenths, m_settings);
}
