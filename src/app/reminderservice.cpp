/*
 * Reads and writes the single reminder settings row and builds the lists the reminder timers show:
 * daily rooms due out, hourly rooms near their end, members with a birthday in a range, and
 * members who have not consumed lately. It also holds the sweep that frees dirty rooms. Each
 * method runs its own statement on the DbSession given at construction. Flags are stored as 是 or
 * 否, and the daily time goes through timeValue. memberRow turns every member row into the same
 * display struct for both member lists.
 */
#include "reminderservice.h"

#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A flag counts as on only when it is exactly 是; 否, empty or null all read as off.
const QString kYes = u"是"_s;
QString yesNo(bool b) {
    return b ? u"是"_s : u"否"_s;
}

// The birth date is shown as yyyy-MM-dd, or empty when the column holds no valid date; the balance
// is the Money text.
ReminderService::Member memberRow(const SqlQuery& q) {
    const QDateTime born = q.dateTime(u"出生日期"_s);
    return ReminderService::Member{q.text(u"姓名"_s),
                                   q.text(u"性别"_s),
                                   q.text(u"会员卡类型"_s),
                                   q.text(u"卡号"_s),
                                   q.text(u"联系电话"_s),
                                   born.isValid() ? born.date().toString(u"yyyy-MM-dd"_s) : QString(),
                                   q.money(u"储值金额"_s).toString(),
                                   q.text(u"折扣率"_s),
                                   q.text(u"身份证号"_s),
                                   q.text(u"客户单位"_s),
                                   q.text(u"联系地址"_s)};
}

QList<ReminderService::Member> members(SqlQuery& q) {
    QList<ReminderService::Member> out;
    while (q.next())
        out << memberRow(q);
    return out;
}

QList<ReminderService::DueRoom> dueRooms(SqlQuery& q) {
    QList<ReminderService::DueRoom> out;
    while (q.next())
        out << ReminderService::DueRoom{q.text(u"手牌号"_s), q.text(u"开单时间"_s)};
    return out;
}

} // namespace

// For example, 08:30 is stored as 08:30 on that fixed day; load() keeps only the time part again.
QDateTime ReminderService::timeValue(const QTime& t) {
    return QDateTime(QDate(1899, 12, 30), t);
}

ReminderService::Settings ReminderService::load() const {
    Settings s;
    SqlQuery q(m_db, u"select * from 提醒设置"_s);
    q.exec();
    // With no settings row, every reminder stays off with zero counts and an invalid time.
    if (!q.next())
        return s;
    s.birthday = q.text(u"生日提醒"_s) == kYes;
    s.birthdayDays = int(q.integer(u"生日提醒天数"_s));
    s.idleCustomers = q.text(u"未消费提醒"_s) == kYes;
    s.idleCustomerDays = int(q.integer(u"未消费提醒天数"_s));
    s.daily = q.text(u"每日提醒"_s) == kYes;
    const QDateTime t = q.dateTime(u"每日提醒时间"_s);
    s.dailyTime = t.isValid() ? t.time() : QTime();
    s.hourly = q.text(u"钟点房提醒"_s) == kYes;
    s.hourlyMinutes = int(q.integer(u"钟点房提醒提前分钟"_s));
    return s;
}

void ReminderService::save(const Settings& s) const {
    SqlQuery q(m_db, u"update 提醒设置 set 生日提醒=:生日提醒,生日提醒天数=:生日提醒天数,"
                     "未消费提醒=:未消费提醒,未消费提醒天数=:未消费提醒天数,每日提醒=:每日提醒,"
                     "每日提醒时间=:每日提醒时间,钟点房提醒=:钟点房提醒,"
                     "钟点房提醒提前分钟=:钟点房提醒提前分钟"_s);
    // An unset daily time is written as midnight, so the column never receives an invalid value.
    q.bind(u"生日提醒"_s, yesNo(s.birthday))
        .bind(u"生日提醒天数"_s, s.birthdayDays)
        .bind(u"未消费提醒"_s, yesNo(s.idleCustomers))
        .bind(u"未消费提醒天数"_s, s.idleCustomerDays)
        .bind(u"每日提醒"_s, yesNo(s.daily))
        .bind(u"每日提醒时间"_s, timeValue(s.dailyTime.isValid() ? s.dailyTime : QTime(0, 0)))
        .bind(u"钟点房提醒"_s, yesNo(s.hourly))
        .bind(u"钟点房提醒提前分钟"_s, s.hourlyMinutes)
        .exec();
}

QList<ReminderService::DueRoom> ReminderService::dailyCheckoutRooms(const QDateTime& now) const {
    SqlQuery q(m_db, u"select * from 酒店手牌表 where 开单时间<=:开单时间 and 使用状态=:使用状态 "
                     "order by 手牌号"_s);
    // Any 占用 room opened at or before 06:00 today counts, including rooms opened on earlier days;
    // one opened at 07:00 today does not.
    q.bind(u"开单时间"_s, QDateTime(now.date(), QTime(6, 0))).bind(u"使用状态"_s, u"占用"_s).exec();
    return dueRooms(q);
}

QList<ReminderService::DueRoom> ReminderService::hourlyDueRooms(const QDateTime& now,
                                                                int minutesAhead) const {
    SqlQuery q(m_db, u"select * from 酒店手牌表 where 开单时间=:开单时间 and 使用状态=:使用状态 "
                     "order by 手牌号"_s);
    // With now 15:00:00 and minutesAhead 10, the bound value is 12:10:00. Only rooms opened at
    // exactly that moment are listed, and each is then 10 minutes from its three hours.
    q.bind(u"开单时间"_s, now.addSecs(-3 * 3600 + qint64(minutesAhead) * 60))
        .bind(u"使用状态"_s, u"钟点房"_s)
        .exec();
    return dueRooms(q);
}

std::optional<std::pair<int, int>> ReminderService::birthMonthDay(const QDateTime& born,
                                                                  const QString& birthday,
                                                                  const QString& monthDay,
                                                                  const QString& thisYear) {
    // A valid 出生日期 decides alone; the texts are read only when it is empty or unreadable.
    if (born.isValid())
        return std::pair{born.date().month(), born.date().day()};
    // The texts hold the date with whatever separator they were written with; the year, where
    // there is one, does not matter.
    static const QRegularExpression kFull(u"^\\s*\\d{4}\\D(\\d{1,2})\\D(\\d{1,2})"_s);
    // The short form must be only month and day, e.g. "3.7" or " 12/25 "; "3-7 x" does not match.
    static const QRegularExpression kShort(u"^\\s*(\\d{1,2})\\D(\\d{1,2})\\s*$"_s);
    // 生日 is tried before 生日3, each as year, separator, month, separator, day, with anything after
    // ignored. A match counts only if that month and day exist in the leap year 2000, so 2-30 is
    // refused but 2-29 passes.
    for (const QString& text : {birthday, thisYear}) {
        const QRegularExpressionMatch m = kFull.match(text);
        if (m.hasMatch() && QDate(2000, m.captured(1).toInt(), m.captured(2).toInt()).isValid())
            return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
    }
    const QRegularExpressionMatch m = kShort.match(monthDay);
    if (m.hasMatch() && QDate(2000, m.captured(1).toInt(), m.captured(2).toInt()).isValid())
        return std::pair{m.captured(1).toInt(), m.captured(2).toInt()};
    // With no usable source, the member is left out of the birthday list.
    return std::nullopt;
}

QList<ReminderService::Member> ReminderService::birthdays(const QDate& from, const QDate& to) const {
    // The birthday of each day of the range, as month and day; 29 February is kept on the 28th
    // in a year without it. More than a year ahead covers every day.
    QHash<int, QDate> days; // month * 100 + day -> the day of the range it falls on
    // The loop stops at the end of the range or 366 days after from, whichever comes first, so a
    // range of several years still visits at most 367 days; an invalid from adds nothing.
    for (QDate d = from; d.isValid() && d <= to && d <= from.addDays(366); d = d.addDays(1)) {
        days.insert(d.month() * 100 + d.day(), d);
        // In a year without 29 February, members born that day match the 28th: key 229 points at
        // the same date as 228.
        if (d.month() == 2 && d.day() == 28 && !QDate::isLeapYear(d.year()))
            days.insert(229, d);
    }
    // Each found member carries the range day it falls on; the stable sort by that day keeps
    // members of the same day in id order.
    QList<std::pair<QDate, Member>> found;
    SqlQuery q(m_db, u"select * from 会员卡表 order by id"_s);
    q.exec();
    while (q.next()) {
        const auto md = birthMonthDay(q.dateTime(u"出生日期"_s), q.text(u"生日"_s), q.text(u"生日2"_s),
                                      q.text(u"生日3"_s));
        // The key is month*100+day, e.g. 3 July gives 703; a member with no usable birthday or
        // none in the range is skipped.
        const auto day = md ? days.constFind(md->first * 100 + md->second) : days.constEnd();
        if (day != days.constEnd())
            found.append({*day, memberRow(q)});
    }
    // Soonest birthday first.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Member> out;
    for (const auto& f : found)
        out << f.second;
    return out;
}

QList<ReminderService::Member> ReminderService::idleMembers(const QDate& before) const {
    // A null last consumption counts as idle, so members who never consumed are listed.
    SqlQuery q(m_db, u"select * from 会员卡表 where 最后消费时间<:sj or 最后消费时间 is null order by id"_s);
    // The bound is midnight at the start of `before`, so consumption on that day itself keeps a
    // member off the list.
    q.bind(u"sj"_s, QDateTime(before, QTime(0, 0))).exec();
    return members(q);
}

int ReminderService::sweepDirtyRooms(const QDateTime& now, int minutes) const {
    // A room is dirty since the later of its check-out and the moment it was set dirty by hand;
    // one with neither time waits for a person.
    SqlQuery q(m_db, u"update 酒店手牌表 set 使用状态=:使用状态s where 使用状态=:使用状态w and "
                     "(结账时间 is not null or 脏台时间 is not null) and "
                     "(结账时间 is null or 结账时间<=:限时) and (脏台时间 is null or 脏台时间<=:限时)"_s);
    // Example: minutes 30 at 12:00 gives a limit of 11:30. A room checked out at 11:00 but set
    // dirty by hand at 11:45 stays 脏台 until 12:15.
    q.bind(u"使用状态s"_s, u"空闲"_s)
        .bind(u"使用状态w"_s, u"脏台"_s)
        .bind(u"限时"_s, now.addSecs(-qint64(minutes) * 60))
        .exec();
    // The number of rows the update changed, 0 when none were due.
    return q.rowsAffected();
}
