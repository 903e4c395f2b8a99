/*
 * Writes and reads the 操作日志 trail. The station name lives in one process-wide static, filled from
 * the host name whenever it is asked for while empty. The shorter write passes that name to the
 * longer one, which does the insert. query appends a filter and its bind only for an operator or
 * action that is given.
 */
#include "operationslog.h"

#include "core/appsettings.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace {

// A function-local static, built on first use and shared by station and setStation.
QString& stationName() {
    static QString name;
    return name;
}

} // namespace

QStringList OperationsLog::actions() {
    return {kCheckIn,    kModify,           kRoomChange,  kBillMerge,     kBillSplit,      kRoomState,
            kPrice,      kDiscount,         kGiveAway,    kReturn,        kDelete,         kDeposit,
            kCheckOut,   kWriteOff,         kWaive,       kHang,          kRepay,          kWalkOut,
            kCardTopUp,  kCardIssue,        kCustomerAdd, kCustomerEdit,  kCustomerDelete, kVisit,
            kRedeem,     kReprint,          kBaseData,    kStockDocument, kHandover,       kBackup,
            kRestore,    kDataInit,         kDoorCard,    kBarSale,       kAutoBackup,     kAutoBackupFailed,
            kBackupCopy, kBackupCopyFailed, kLogin,       kLogout};
}

QString OperationsLog::station() {
    // Setting an empty name brings back the host name on the next call.
    if (stationName().isEmpty())
        stationName() = QSysInfo::machineHostName();
    return stationName();
}

void OperationsLog::setStation(const QString& name) {
    stationName() = name;
}

void OperationsLog::write(const DbSession& db, const AppSettings& settings, const QDateTime& at,
                          const QString& action, const QString& subject, const QString& before,
                          const QString& after) {
    // Uses the set name or the host name, read again at each write.
    write(db, settings, station(), at, action, subject, before, after);
}

void OperationsLog::write(const DbSession& db, const AppSettings& settings, const QString& station,
                          const QDateTime& at, const QString& action, const QString& subject,
                          const QString& before, const QString& after) {
    SqlQuery(db, u"insert into 操作日志 (时间,工作站,操作员,操作,对象,修改前,修改后) "
                 "values (:时间,:工作站,:操作员,:操作,:对象,:修改前,:修改后)"_s)
        .bind(u"时间"_s, at)
        .bind(u"工作站"_s, station)
        .bind(u"操作员"_s, settings.operatorName)
        .bind(u"操作"_s, action)
        .bind(u"对象"_s, subject)
        .bind(u"修改前"_s, before)
        .bind(u"修改后"_s, after)
        .exec();
}

QString OperationsLog::fields(const QList<QPair<QString, QString>>& pairs) {
    QStringList parts;
    for (const auto& [name, value] : pairs)
        parts << name + u'=' + value;
    // [("房间","101"),("房价","80")] gives "房间=101；房价=80", joined with a full-width semicolon.
    return parts.join(u"；"_s);
}

QList<OperationsLog::Entry> OperationsLog::query(const DbSession& db, const QDate& from, const QDate& to,
                                                 const QString& operatorName, const QString& action) {
    QString sql = u"select * from 操作日志 where 时间>=:从 and 时间<:到"_s;
    if (!operatorName.isEmpty())
        sql += u" and 操作员=:操作员"_s;
    if (!action.isEmpty())
        sql += u" and 操作=:操作"_s;
    // id breaks ties between rows with the same time, so the order is the same on every read.
    sql += u" order by 时间, id"_s;
    SqlQuery q(db, sql);
    q.bind(u"从"_s, QDateTime(from, QTime(0, 0))).bind(u"到"_s, QDateTime(to.addDays(1), QTime(0, 0)));
    // Each bind is added only when its clause was appended above, so names and marks stay paired.
    if (!operatorName.isEmpty())
        q.bind(u"操作员"_s, operatorName);
    if (!action.isEmpty())
        q.bind(u"操作"_s, action);
    q.exec();
    QList<Entry> out;
    while (q.next()) {
        Entry e;
        e.id = q.integer(u"id"_s);
        e.time = q.dateTime(u"时间"_s);
        e.station = q.text(u"工作站"_s);
        e.operatorName = q.text(u"操作员"_s);
        e.action = q.text(u"操作"_s);
        e.subject = q.text(u"对象"_s);
        e.before = q.text(u"修改前"_s);
        e.after = q.text(u"修改后"_s);
        out << e;
    }
    return out;
}

QStringList OperationsLog::operators(const DbSession& db) {
    SqlQuery q(db, u"select distinct 操作员 from 操作日志 order by 操作员"_s);
    q.exec();
    QStringList out;
    // Column 0 is the only one selected, and distinct keeps one row per operator.
    while (q.next())
        out << q.text(0);
    return out;
}
