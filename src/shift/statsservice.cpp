#include "statsservice.h"

#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// 业务查询's own right: the same figures, summed.
constexpr Rights::Need kBusinessQuery{7, 1};

const QStringList kDayItems = {u"房费"_s, u"原房费"_s, u"房费[退]"_s};
const QStringList kHourItems = {u"钟点房费"_s, u"原钟点房费"_s, u"钟点房费[退]"_s};

QString inList(const QString& prefix, int n) {
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << u":%1%2"_s.arg(prefix).arg(i);
    return u"("_s + names.join(u',') + u')';
}

void bindList(SqlQuery& q, const QString& prefix, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i)
        q.bind(u"%1%2"_s.arg(prefix).arg(i), values[i]);
}

// The settlement day of a bill as "yyyy-MM-dd", on either engine.
QString dayOf(const DbSession& db, const QString& column) {
    return db.isPostgres() ? u"to_char(%1,'YYYY-MM-DD')"_s.arg(column) : u"substr(%1,1,10)"_s.arg(column);
}

QString stateOf(const QString& trailValue) {
    const qsizetype eq = trailValue.indexOf(u'=');
    return eq < 0 ? trailValue : trailValue.mid(eq + 1);
}

// A stored date-time as whole minutes since the Julian day 0, read straight from its digits
// ("yyyy-MM-dd HH:mm:ss", a T for the space on the server, or a date-time value); -1 when none.
// A year's stays are hundreds of thousands of lines: parsing each into a QDateTime costs more
// than the query itself.
qint64 minuteKey(const QVariant& v) {
    if (v.isNull())
        return -1;
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute() : -1;
    }
    const QString text = v.toString();
    if (text.size() < 10)
        return -1;
    const auto num = [&](int at, int n) {
        int x = 0;
        for (int i = at; i < at + n; ++i) {
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            x = x * 10 + (c - u'0');
        }
        return x;
    };
    const QDate d(num(0, 4), num(5, 2), num(8, 2));
    if (!d.isValid())
        return -1;
    const int h = text.size() >= 16 ? num(11, 2) : 0, m = text.size() >= 16 ? num(14, 2) : 0;
    if (h < 0 || m < 0)
        return -1;
    return d.toJulianDay() * 1440 + h * 60 + m;
}

qint64 minuteKey(const QDateTime& t) {
    return t.isValid() ? t.date().toJulianDay() * 1440 + t.time().hour() * 60 + t.time().minute() : -1;
}

// amount / n to the fen, rounded once (ties to even): a hundredth of it to four places, times 100.
Money perUnit(Money amount, qint64 n) {
    return amount.mulDiv(Money::fromRaw(Money::Scale / 100), n).mulInt(100);
}

// A stay is one room of one bill. Each accruing 房费 line in it is a room of its own: a room that
// walked out (先走不结帐) hands its line to its partner, where it keeps accruing. The first of
// them begins at the room's earliest day-rate line, so a room change (原房费 then 房费) stays one
// stay; the others begin at their own lines.
struct Stay {
    qint64 earliest = -1; // of the 原房费 lines
    QList<qint64> accruing;
    bool hourly = false;
    qint64 ended = -1;
};

void addLine(Stay& st, const QString& item, qint64 at) {
    if (item == kDayItems[0])
        st.accruing << at;
    else if (item == kDayItems[1] && (st.earliest < 0 || at < st.earliest))
        st.earliest = at;
    else if (kHourItems.contains(item))
        st.hourly = true;
}

template <typename Cover> void coverStay(Stay& st, qint64 ended, const Cover& cover) {
    if (st.accruing.isEmpty()) {
        cover(st.earliest, ended);
        return;
    }
    std::sort(st.accruing.begin(), st.accruing.end());
    const qint64 first = st.accruing.first();
    cover(st.earliest >= 0 && st.earliest < first ? st.earliest : first, ended);
    for (qsizetype k = 1; k < st.accruing.size(); ++k)
        cover(st.accruing[k], ended);
}

} // namespace

QStringList StatsService::tenders() {
    return {u"现金"_s, u"会员卡"_s, u"代金卷"_s, u"信用卡"_s, u"一卡通"_s, u"挂帐"_s, u"免单"_s, u"抹零"_s};
}

QStringList StatsService::sourceNames() {
    return {u"客房"_s, u"吧台"_s};
}

Money StatsService::Figures::occupancy() const {
    return available > 0 ? Money::fromInt(sold).mulDiv(Money::fromInt(1), available) : Money();
}

Money StatsService::Figures::adr() const {
    return sold > 0 ? perUnit(dayRevenue, sold) : Money();
}

Money StatsService::Figures::revpar() const {
    return available > 0 ? perUnit(dayRevenue, available) : Money();
}

void StatsService::Figures::add(const Figures& o) {
    if (!from.isValid() || (o.from.isValid() && o.from < from))
        from = o.from;
    if (!to.isValid() || o.to > to)
        to = o.to;
    available += o.available;
    sold += o.sold;
    dayRevenue += o.dayRevenue;
    hourlyStays += o.hourlyStays;
    hourlyRevenue += o.hourlyRevenue;
    for (auto it = o.takings.begin(); it != o.takings.end(); ++it)
        takings[it.key()] += it.value();
    for (auto it = o.sources.begin(); it != o.sources.end(); ++it)
        sources[it.key()] += it.value();
    for (auto it = o.roomTypes.begin(); it != o.roomTypes.end(); ++it)
        roomTypes[it.key()] += it.value();
}

QStringList StatsService::Figures::cells(const QStringList& types) const {
    QStringList c = {period,
                     QString::number(available),
                     QString::number(sold),
                     occupancy().toString(),
                     roomRevenue().toString(),
                     adr().toString(),
                     revpar().toString(),
                     QString::number(hourlyStays),
                     hourlyRevenue.toString()};
    for (const QString& k : tenders())
        c << takings.value(k).toString();
    for (const QString& k : sourceNames())
        c << sources.value(k).toString();
    for (const QString& k : types)
        c << roomTypes.value(k).toString();
    return c;
}

StatsService::StatsService(const DbSession& db, const AppSettings& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

struct StatsService::Settled {
    QMap<QString, Money> takings, sources, roomTypes;
    Money dayRevenue, hourlyRevenue;
    qint64 hourlyStays = 0;
    QMap<qint64, qint64> nights; // nights covered by the stays settled that day, by Julian day
};

namespace {

QDate dayFromText(const QString& text) {
    return QDate::fromString(text.left(10), u"yyyy-MM-dd"_s);
}

QString dayText(const QDate& d) {
    return d.toString(u"yyyy-MM-dd"_s);
}

} // namespace

StatsService::SettledDays StatsService::compute(const QDate& from, const QDate& to, int fullDayHour) const {
    SettledDays out;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        Settled& f = out[d.toJulianDay()];
        for (const QString& t : tenders())
            f.takings[t] = Money();
        for (const QString& s : sourceNames())
            f.sources[s] = Money();
    }
    const auto at = [&](const QDate& d) -> Settled* {
        return d.isValid() && d >= from && d <= to ? &out[d.toJulianDay()] : nullptr;
    };
    const QDateTime start(from, QTime(0, 0)), end(to.addDays(1), QTime(0, 0));

    // Takings by tender and by source, per settlement day: the bills' own columns.
    const QString taken = u"coalesce(现金收取,0)+coalesce(会员卡收取,0)+coalesce(代金卷收取,0)+"
                          "coalesce(信用卡收取,0)+coalesce(一卡通支付,0)"_s;
    SqlQuery b(m_db,
               u"select "_s + dayOf(m_db, u"时间"_s) +
                   u" as 日,sum(现金收取) as 现金,sum(会员卡收取) as 会员卡,sum(代金卷收取) as 代金卷,"
                   "sum(信用卡收取) as 信用卡,sum(一卡通支付) as 一卡通,"
                   "sum(case when 类型=:挂单 then coalesce(应收,0)-coalesce(实收,0) else 0 end) as 挂帐,"
                   "sum(case when 类型=:免单 or 类型=:吧台免单 then coalesce(应收,0) else 0 end) as 免单,"
                   "sum(抹零) as 抹零,"
                   "sum(case when 类型=:吧台 or 类型=:吧台免单 then "_s +
                   taken + u" else 0 end) as 吧台,sum(case when 类型=:吧台 or 类型=:吧台免单 then 0 else "_s +
                   taken + u" end) as 客房 from 消费主表 where 时间>=:时间1 and 时间<:时间2 group by 1"_s);
    b.bind(u"挂单"_s, u"挂单"_s)
        .bind(u"免单"_s, u"免单"_s)
        .bind(u"吧台"_s, u"吧台零售"_s)
        .bind(u"吧台免单"_s, u"吧台零售免单"_s)
        .bind(u"时间1"_s, start)
        .bind(u"时间2"_s, end)
        .exec();
    while (b.next()) {
        Settled* f = at(dayFromText(b.text(u"日"_s)));
        if (!f)
            continue;
        for (const QString& t : tenders())
            f->takings[t] += b.money(t);
        for (const QString& s : sourceNames())
            f->sources[s] += b.money(s);
    }

    // Room revenue per settlement day, item and the room's type.
    SqlQuery r(
        m_db, u"select "_s + dayOf(m_db, u"消费主表.时间"_s) +
                  u" as 日,消费详细.消费项目 as 项目,coalesce(酒店手牌表.包房类型,'') as 房型,"
                  "sum(消费详细.金额) as 金额 from 消费详细 join 消费主表 on 消费主表.流水号=消费详细.流水号 "
                  "left join 酒店手牌表 on 酒店手牌表.手牌号=消费详细.手牌号 where 消费主表.时间>=:时间1 "
                  "and 消费主表.时间<:时间2 and 消费详细.消费项目 in "_s +
                  inList(u"项"_s, int(kDayItems.size() + kHourItems.size())) + u" group by 1,2,3"_s);
    bindList(r, u"项"_s, kDayItems + kHourItems);
    r.bind(u"时间1"_s, start).bind(u"时间2"_s, end).exec();
    while (r.next()) {
        Settled* f = at(dayFromText(r.text(u"日"_s)));
        if (!f)
            continue;
        const Money amount = r.money(u"金额"_s);
        (kDayItems.contains(r.text(u"项目"_s)) ? f->dayRevenue : f->hourlyRevenue) += amount;
        QString type = r.text(u"房型"_s);
        if (type.isEmpty())
            type = u"（未知）"_s;
        f->roomTypes[type] += amount;
    }

    // Nights: a day-rate stay covers the night of day d when it began on d or before and was still
    // running at d's full-day hour, the hour from which the room charge counts d as a whole day.
    // They are kept under the day the stay was settled; a stay of more than kMaxDays nights counts
    // its last kMaxDays only, the longest range a query reads.
    const auto cover = [&](qint64 began, qint64 ended) {
        if (began < 0 || ended < 0)
            return;
        Settled* f = at(QDate::fromJulianDay(ended / 1440));
        if (!f)
            return;
        for (qint64 d = std::max(began / 1440, ended / 1440 - kMaxDays); d * 1440 + fullDayHour * 60 <= ended;
             ++d)
            ++f->nights[d];
    };
    SqlQuery s(m_db, u"select 消费详细.流水号 as 单,消费详细.手牌号 as 房,消费主表.时间 as 结帐,"
                     "消费详细.消费项目 as 项目,消费详细.消费日期 as 开始 from 消费详细 join 消费主表 on "
                     "消费主表.流水号=消费详细.流水号 where 消费主表.时间>=:时间1 and 消费主表.时间<:时间2 "
                     "and 消费详细.消费项目 in "_s +
                         inList(u"项"_s, int(kDayItems.size() + kHourItems.size())));
    bindList(s, u"项"_s, kDayItems + kHourItems);
    s.bind(u"时间1"_s, start).bind(u"时间2"_s, end).exec();
    QHash<QString, Stay> settled; // by bill and room
    while (s.next()) {
        Stay& st = settled[s.value(0).toString() + u'\x1f' + s.value(1).toString()];
        st.ended = minuteKey(s.value(2));
        addLine(st, s.value(3).toString(), minuteKey(s.value(4)));
    }
    for (Stay& st : settled) {
        if (!st.accruing.isEmpty() || st.earliest >= 0)
            coverStay(st, st.ended, cover);
        else if (st.hourly && st.ended >= 0)
            if (Settled* f = at(QDate::fromJulianDay(st.ended / 1440)))
                ++f->hourlyStays;
    }
    return out;
}
QList<StatsService::Figures> StatsService::days(const QDate& from, const QDate& to) const {
    Rights::require(m_settings, kBusinessQuery);
    if (!from.isValid() || !to.isValid())
        throw HotelError(u"请选择正确的查询日期！"_s);
    DateText::requireRange(from, to);
    if (from.daysTo(to) + 1 > kMaxDays)
        throw HotelError(u"查询的时间段不能超过%1天！"_s.arg(kMaxDays));
    bool ok = false;
    const int fullDayHour = m_settings.fullDayHour.toInt(&ok);
    if (!ok || fullDayHour < 0 || fullDayHour > 23)
        throw HotelError(u"追加一天时间“%1”不是有效的钟点（0-23）"_s.arg(m_settings.fullDayHour));

    const qsizetype n = from.daysTo(to) + 1;
    QList<Figures> out(n);
    for (qsizetype i = 0; i < n; ++i) {
        Figures& f = out[i];
        f.from = f.to = from.addDays(i);
        f.period = dayText(f.from);
        for (const QString& t : tenders())
            f.takings[t] = Money();
        for (const QString& s : sourceNames())
            f.sources[s] = Money();
    }
    const qint64 firstDay = from.toJulianDay(), lastDay = to.toJulianDay();

    // A stay settled after the range may have covered its nights: the kept days run to the last
    // bill settled.
    QDate last = to;
    {
        SqlQuery q(m_db, u"select max(时间) as 最后 from 消费主表"_s);
        q.exec();
        if (q.next()) {
            const QDate d = q.dateTime(u"最后"_s).date();
            if (d.isValid() && d > last)
                last = d;
        }
        q.raw().finish();
    }

    // The missing days are computed a month at a time, each month one transaction, so a writer
    // waits for one month at most. The reads then run under the same lock as the writers'
    // triggers: no bill changes between the check that a day is kept and its read.
    SettledDays settled;
    QHash<qint64, qint64> nights;
    try {
        for (const auto& span : missing(from, last, fullDayHour, 31)) {
            // Named apart: a lambda may not capture a structured binding on every compiler we build with.
            const QDate a = span.first, b = span.second;
            Transaction::run(m_db, [&](Transaction&) {
                lockKept();
                store(compute(a, b, fullDayHour), a, b, fullDayHour);
            });
        }
        Transaction::run(m_db, [&](Transaction&) {
            lockKept();
            for (const auto& [a, b] : missing(from, last, fullDayHour, kMaxDays))
                store(compute(a, b, fullDayHour), a, b, fullDayHour);
            nights.clear();
            settled = load(from, to, fullDayHour, nights);
        });
    } catch (const HotelError& e) {
        // A database that cannot be written (read-only file, a busy writer): the same figures,
        // computed from the bills without keeping them.
        DbSession::logError(u"经营分析未能保存汇总：%1"_s.arg(e.message()));
        settled = compute(from, last, fullDayHour);
        nights.clear();
        for (auto it = settled.cbegin(); it != settled.cend(); ++it)
            for (auto nt = it->nights.cbegin(); nt != it->nights.cend(); ++nt)
                if (nt.key() >= firstDay && nt.key() <= lastDay)
                    nights[nt.key()] += nt.value();
    }
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        if (it.key() < firstDay || it.key() > lastDay)
            continue;
        Figures& f = out[it.key() - firstDay];
        for (auto t = it->takings.cbegin(); t != it->takings.cend(); ++t)
            f.takings[t.key()] += t.value();
        for (auto t = it->sources.cbegin(); t != it->sources.cend(); ++t)
            f.sources[t.key()] += t.value();
        for (auto t = it->roomTypes.cbegin(); t != it->roomTypes.cend(); ++t)
            f.roomTypes[t.key()] += t.value();
        f.dayRevenue += it->dayRevenue;
        f.hourlyRevenue += it->hourlyRevenue;
        f.hourlyStays += it->hourlyStays;
    }
    for (auto it = nights.cbegin(); it != nights.cend(); ++it)
        if (it.key() >= firstDay && it.key() <= lastDay)
            out[it.key() - firstDay].sold += it.value();

    // Stays still open have run until now; their money counts when their bill is settled.
    const auto cover = [&](qint64 began, qint64 ended) {
        if (began < 0 || ended < 0)
            return;
        for (qint64 d = std::max(began / 1440, firstDay); d <= lastDay; ++d) {
            if (ended < d * 1440 + fullDayHour * 60)
                break;
            ++out[d - firstDay].sold;
        }
    };
    SqlQuery o(
        m_db,
        u"select 手牌号 as 房,消费项目 as 项目,消费时间 as 开始 from 店内消费记录 where 消费项目 in "_s +
            inList(u"日"_s, int(kDayItems.size())) + u" and 消费时间<:时间2"_s);
    bindList(o, u"日"_s, kDayItems);
    o.bind(u"时间2"_s, QDateTime(to.addDays(1), QTime(0, 0))).exec();
    QHash<QString, Stay> open;
    while (o.next())
        addLine(open[o.text(u"房"_s)], o.text(u"项目"_s), minuteKey(o.value(2)));
    const qint64 now = minuteKey(m_clock.now());
    for (Stay& st : open)
        coverStay(st, now, cover);

    // Rooms available: every room but those 停用 at the end of the day. The trail of room-state
    // changes tells each room's state at any moment; a room without one has kept its state.
    QHash<QString, QString> current;
    SqlQuery rooms(m_db, u"select 手牌号,使用状态 from 酒店手牌表"_s);
    rooms.exec();
    while (rooms.next())
        current.insert(rooms.text(u"手牌号"_s), rooms.text(u"使用状态"_s));
    struct Change {
        QDateTime at;
        QString before, after;
    };
    QHash<QString, QList<Change>> changes;
    SqlQuery t(m_db, u"select 对象,时间,修改前,修改后 from 操作日志 where 操作=:操作 order by 时间,id"_s);
    t.bind(u"操作"_s, u"房态修改"_s).exec();
    while (t.next())
        changes[t.text(u"对象"_s)].append(
            {t.dateTime(u"时间"_s), stateOf(t.text(u"修改前"_s)), stateOf(t.text(u"修改后"_s))});
    for (auto it = current.begin(); it != current.end(); ++it) {
        const QList<Change> cs = changes.value(it.key());
        qsizetype next = 0; // the first change after the moment looked at
        for (qsizetype i = 0; i < n; ++i) {
            const QDateTime at(from.addDays(i + 1), QTime(0, 0));
            while (next < cs.size() && cs[next].at < at)
                ++next;
            const QString state = cs.isEmpty() ? it.value() : next > 0 ? cs[next - 1].after : cs[0].before;
            if (state != u"停用"_s)
                ++out[i].available;
        }
    }
    return out;
}

void StatsService::lockKept() const {
    // The bill triggers delete from 经营日汇总 (a row-exclusive lock): this waits for the writers
    // under way and holds new ones back until the kept days are read or written. SQLite's
    // writers are one at a time already (the transaction began IMMEDIATE).
    if (m_db.isPostgres())
        m_db.exec(u"LOCK TABLE 经营日汇总 IN SHARE ROW EXCLUSIVE MODE"_s);
}

QList<std::pair<QDate, QDate>> StatsService::missing(const QDate& from, const QDate& to, int fullDayHour,
                                                     qint64 longest) const {
    QSet<QString> kept;
    SqlQuery q(m_db, u"select 日期 from 经营日汇总 where 日期>=:从 and 日期<=:到 and 整日钟点=:钟点"_s);
    q.bind(u"从"_s, dayText(from)).bind(u"到"_s, dayText(to)).bind(u"钟点"_s, fullDayHour).exec();
    while (q.next())
        kept.insert(q.text(0));
    q.raw().finish();
    QList<std::pair<QDate, QDate>> runs;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        if (kept.contains(dayText(d)))
            continue;
        if (!runs.isEmpty() && runs.last().second == d.addDays(-1) && runs.last().first.daysTo(d) < longest)
            runs.last().second = d;
        else
            runs.append({d, d});
    }
    return runs;
}

void StatsService::store(const SettledDays& days, const QDate& from, const QDate& to, int fullDayHour) const {
    for (const QString& table : {u"经营日汇总"_s, u"经营房型汇总"_s, u"经营间夜汇总"_s})
        SqlQuery(m_db, u"delete from "_s + table + u" where 日期>=:从 and 日期<=:到"_s)
            .bind(u"从"_s, dayText(from))
            .bind(u"到"_s, dayText(to))
            .exec();
    SqlQuery day(m_db,
                 u"insert into 经营日汇总 (日期,整日钟点,现金,会员卡,代金卷,信用卡,一卡通,挂帐,免单,抹零,"
                 "客房,吧台,日租房费,钟点房费,钟点房数) values (:日期,:钟点,:现金,:会员卡,:代金卷,:信用卡,"
                 ":一卡通,:挂帐,:免单,:抹零,:客房,:吧台,:日租,:钟点房费,:钟点房数)"_s);
    SqlQuery type(m_db, u"insert into 经营房型汇总 (日期,房型,金额) values (:日期,:房型,:金额)"_s);
    SqlQuery night(m_db, u"insert into 经营间夜汇总 (日期,夜,间夜) values (:日期,:夜,:间夜)"_s);
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        const QString d = dayText(QDate::fromJulianDay(it.key()));
        day.bind(u"日期"_s, d).bind(u"钟点"_s, fullDayHour);
        for (const QString& t : tenders())
            day.bind(t, it->takings.value(t));
        for (const QString& s : sourceNames())
            day.bind(s, it->sources.value(s));
        day.bind(u"日租"_s, it->dayRevenue)
            .bind(u"钟点房费"_s, it->hourlyRevenue)
            .bind(u"钟点房数"_s, it->hourlyStays)
            .exec();
        for (auto t = it->roomTypes.cbegin(); t != it->roomTypes.cend(); ++t)
            type.bind(u"日期"_s, d).bind(u"房型"_s, t.key()).bind(u"金额"_s, t.value()).exec();
        for (auto nt = it->nights.cbegin(); nt != it->nights.cend(); ++nt)
            night.bind(u"日期"_s, d)
                .bind(u"夜"_s, dayText(QDate::fromJulianDay(nt.key())))
                .bind(u"间夜"_s, nt.value())
                .exec();
    }
}

StatsService::SettledDays StatsService::load(const QDate& from, const QDate& to, int fullDayHour,
                                             QHash<qint64, qint64>& nights) const {
    SettledDays out;
    SqlQuery d(m_db, u"select * from 经营日汇总 where 日期>=:从 and 日期<=:到 and 整日钟点=:钟点"_s);
    d.bind(u"从"_s, dayText(from)).bind(u"到"_s, dayText(to)).bind(u"钟点"_s, fullDayHour).exec();
    while (d.next()) {
        const QDate day = dayFromText(d.text(u"日期"_s));
        if (!day.isValid())
            continue;
        Settled& f = out[day.toJulianDay()];
        for (const QString& t : tenders())
            f.takings[t] = d.money(t);
        for (const QString& s : sourceNames())
            f.sources[s] = d.money(s);
        f.dayRevenue = d.money(u"日租房费"_s);
        f.hourlyRevenue = d.money(u"钟点房费"_s);
        f.hourlyStays = d.integer(u"钟点房数"_s);
    }
    SqlQuery t(m_db,
               u"select t.日期 as 日期,t.房型 as 房型,t.金额 as 金额 from 经营房型汇总 t join 经营日汇总 d "
               "on d.日期=t.日期 where t.日期>=:从 and t.日期<=:到 and d.整日钟点=:钟点"_s);
    t.bind(u"从"_s, dayText(from)).bind(u"到"_s, dayText(to)).bind(u"钟点"_s, fullDayHour).exec();
    while (t.next()) {
        const QDate day = dayFromText(t.text(u"日期"_s));
        if (day.isValid())
            out[day.toJulianDay()].roomTypes[t.text(u"房型"_s)] += t.money(u"金额"_s);
    }
    // Only the nights of days still kept: a day whose bills changed has lost its row.
    SqlQuery nt(
        m_db,
        u"select n.夜 as 夜,sum(n.间夜) as 间夜 from 经营间夜汇总 n join 经营日汇总 d on "
        "d.日期=n.日期 where n.夜>=:从 and n.夜<=:到 and n.日期>=:从 and d.整日钟点=:钟点 group by n.夜"_s);
    nt.bind(u"从"_s, dayText(from)).bind(u"到"_s, dayText(to)).bind(u"钟点"_s, fullDayHour).exec();
    while (nt.next()) {
        const QDate night = dayFromText(nt.text(u"夜"_s));
        if (night.isValid())
            nights[night.toJulianDay()] += nt.integer(u"间夜"_s);
    }
    return out;
}

void StatsService::forget() const {
    Rights::require(m_settings, kBusinessQuery);
    Transaction::run(m_db, [&](Transaction&) {
        lockKept();
        for (const QString& table : {u"经营日汇总"_s, u"经营房型汇总"_s, u"经营间夜汇总"_s})
            m_db.exec(u"delete from "_s + table);
    });
}

QList<StatsService::Figures> StatsService::group(const QList<Figures>& days, By by) {
    if (by == By::Day)
        return days;
    QList<Figures> out;
    for (const Figures& d : days) {
        QString key;
        if (by == By::Week) {
            int year = 0;
            const int week = d.from.weekNumber(&year);
            key = u"%1-W%2"_s.arg(year).arg(week, 2, 10, QChar(u'0'));
        } else if (by == By::Month) {
            key = d.from.toString(u"yyyy-MM"_s);
        } else {
            key = d.from.toString(u"yyyy"_s);
        }
        if (out.isEmpty() || out.last().period != key) {
            Figures f;
            f.period = key;
            out << f;
        }
        out.last().add(d);
    }
    return out;
}

StatsService::Figures StatsService::total(const QList<Figures>& days) {
    Figures f;
    f.period = u"合计"_s;
    for (const Figures& d : days)
        f.add(d);
    return f;
}

QDate StatsService::shifted(const QDate& d, Compare c) {
    if (!d.isValid() || c == Compare::None)
        return d;
    const QDate back = c == Compare::Month ? d.addMonths(-1) : d.addYears(-1);
    return d.day() == d.daysInMonth() ? QDate(back.year(), back.month(), back.daysInMonth()) : back;
}

QList<StatsService::Figures> StatsService::before(const QList<Figures>& periods, Compare c) const {
    QList<Figures> out;
    if (periods.isEmpty() || c == Compare::None)
        return out;
    const QList<Figures> prior = days(shifted(periods.first().from, c), shifted(periods.last().to, c));
    for (const Figures& p : periods) {
        Figures f;
        const QDate from = shifted(p.from, c), to = shifted(p.to, c);
        for (const QString& t : tenders())
            f.takings[t] = Money();
        for (const QString& s : sourceNames())
            f.sources[s] = Money();
        for (const Figures& d : prior)
            if (d.from >= from && d.to <= to)
                f.add(d);
        f.from = from;
        f.to = to;
        f.period = from == to ? from.toString(u"yyyy-MM-dd"_s)
                              : from.toString(u"yyyy-MM-dd"_s) + u'~' + to.toString(u"yyyy-MM-dd"_s);
        out << f;
    }
    return out;
}

QDate StatsService::openedOn() const {
    QDate first;
    for (const QString& table : {u"消费主表"_s, u"操作日志"_s}) {
        SqlQuery q(m_db, u"select min(时间) as 最早 from "_s + table);
        q.exec();
        if (q.next()) {
            const QDate d = q.dateTime(u"最早"_s).date();
            if (d.isValid() && (!first.isValid() || d < first))
                first = d;
        }
    }
    return first;
}
