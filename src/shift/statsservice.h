#pragma once

#include "core/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DbSession;
class Clock;
struct AppSettings;

// 经营分析: occupancy, average daily rate, revenue per available room and the takings by tender,
// source and room type, per day of a range and summed per week, month or year. Read-only; the
// money figures are those of the settled bills (消费主表 by their 时间), as the business query
// shows them; the nights are counted from the stays' own times (see README, "Covered nights").
class StatsService {
public:
    enum class By { Day, Week, Month, Year };
    enum class Compare { None, Month, Year }; // the same days a month or a year before

    struct Figures {
        QString period;                 // "2026-03-15", "2026-W11", "2026-03" or "2026"
        QDate from, to;                 // the days summed, both included
        qint64 available = 0;           // room-nights of rooms not 停用
        qint64 sold = 0;                // room-nights covered by day-rate stays
        Money dayRevenue;               // 房费, 原房费 and their returns
        qint64 hourlyStays = 0;         // bills' rooms charged by the hour only
        Money hourlyRevenue;            // 钟点房费, 原钟点房费 and their returns
        QMap<QString, Money> takings;   // by tender(), every key present
        QMap<QString, Money> sources;   // by sourceNames(), every key present
        QMap<QString, Money> roomTypes; // room revenue by the room's type

        Money roomRevenue() const { return dayRevenue + hourlyRevenue; }
        Money occupancy() const; // sold / available, four places; 0 without rooms
        Money adr() const;       // day-rate revenue / sold, to the fen; 0 without nights sold
        Money revpar() const;    // day-rate revenue / available, to the fen
        void add(const Figures& o);
        // The row as listed: period, nights, ratios, hourly stays, tenders, sources, then the room
        // types named, every number as plain text.
        QStringList cells(const QStringList& types) const;
    };

    StatsService(const DbSession& db, const AppSettings& settings, const Clock& clock);

    // One Figures per day from `from` to `to`, both included, a day without business as zeros.
    // Needs the business query's right; a missing, reversed or overlong range is refused with a
    // HotelError saying why.
    QList<Figures> days(const QDate& from, const QDate& to) const;
    // The days summed per week (ISO, Monday first), month or year, each period cut to the days given.
    static QList<Figures> group(const QList<Figures>& days, By by);
    static Figures total(const QList<Figures>& days);

    // The day a month or a year before `d`; the last day of a month stays the last day, so a
    // whole month compares with the whole month before.
    static QDate shifted(const QDate& d, Compare c);
    // For each period, the sums of the same days a month or a year before, labelled with their own
    // dates ("2025-03-09" or "2025-03-09~2025-03-15"); same rights and refusals as days().
    QList<Figures> before(const QList<Figures>& periods, Compare c) const;
    // The first day the hotel recorded anything (a bill or a trail line); invalid for a new hotel.
    QDate openedOn() const;

    static QStringList tenders(); // 现金, 会员卡, 代金卷, 信用卡, 一卡通, 挂帐, 免单, 抹零
    static QStringList sourceNames(); // 客房, 吧台
    static constexpr qint64 kMaxDays = 3700;

    // The figures of settled bills are kept per settlement day (经营日汇总 and its two side
    // tables); days() computes the days that are missing and reads the rest. This empties them,
    // so that the next read computes everything from the bills again.
    void forget() const;

private:
    struct Settled;                            // the figures of the bills settled on one day
    using SettledDays = QMap<qint64, Settled>; // by Julian day
    SettledDays compute(const QDate& from, const QDate& to, int fullDayHour) const;
    void store(const SettledDays& days, const QDate& from, const QDate& to, int fullDayHour) const;
    // The kept days `from`..`to`, and the nights of that range covered by stays kept as settled
    // from `from` on; nights by Julian day.
    SettledDays load(const QDate& from, const QDate& to, int fullDayHour,
                     QHash<qint64, qint64>& nights) const;
    // The days from..to that have no kept figures, as runs of at most `longest` days.
    QList<std::pair<QDate, QDate>> missing(const QDate& from, const QDate& to, int fullDayHour,
                                           qint64 longest) const;
    void lockKept() const;

    const DbSession& m_db;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
