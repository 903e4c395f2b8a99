#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <utility>

class DbSession;

// The reminder settings row (提醒设置) and the lists the reminder timers show; the
// dirty-room sweep.
class ReminderService {
public:
    struct Settings {
        bool birthday = false;
        int birthdayDays = 0;
        bool idleCustomers = false;
        int idleCustomerDays = 0;
        bool daily = false;
        QTime dailyTime;
        bool hourly = false;
        int hourlyMinutes = 0;
    };
    struct DueRoom {
        QString room;
        QString checkInTime;
    };
    // One member card row as the reminder lists show it.
    struct Member {
        QString name, sex, cardType, cardNo, phone, birthDate, balance, discount, idNumber, company, address;
    };

    explicit ReminderService(const DbSession& db) : m_db(db) {}

    Settings load() const;
    // Writes every value, whether or not its flag is on.
    void save(const Settings& s) const;

    // Daily rooms (占用) checked in before 06:00 of `now`'s day.
    QList<DueRoom> dailyCheckoutRooms(const QDateTime& now) const;
    // Hourly rooms checked in exactly 3 hours minus `minutesAhead` before `now`.
    QList<DueRoom> hourlyDueRooms(const QDateTime& now, int minutesAhead) const;
    // Members whose birthday (month and day of the birth date, whatever year and date separator
    // the stored texts carry) falls between the two days, soonest first.
    QList<Member> birthdays(const QDate& from, const QDate& to) const;
    // The date separator no longer matters; kept for the windows that pass it.
    QList<Member> birthdays(const QDate& from, const QDate& to, QChar) const { return birthdays(from, to); }
    // Month and day of a member's birthday: from 出生日期, else from the texts 生日 ("yyyy-MM-dd"),
    // 生日3 (a year, then month and day) or 生日2 ("MM-dd"), any separator.
    static std::optional<std::pair<int, int>> birthMonthDay(const QDateTime& born, const QString& birthday,
                                                            const QString& monthDay, const QString& thisYear);
    // Members without consumption since `before` (or never).
    QList<Member> idleMembers(const QDate& before) const;

    // 脏台 rooms dirty for at least `minutes` (since check-out, or since set dirty by hand when that
    // was later) become 空闲; returns the number changed.
    int sweepDirtyRooms(const QDateTime& now, int minutes) const;

    // The time-only value is stored on the database's zero day.
    static QDateTime timeValue(const QTime& t);

private:
    const DbSession& m_db;
};
