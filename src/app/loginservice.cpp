/*
 * Runs the login steps of a front-desk workstation. It reads the device choices from the scratch
 * database and keeps the last operator in station.ini. After the password check passes, it starts
 * and finishes the session. startSession and finishSession write into the shared AppSettings and
 * the main database. finishSession takes the DeviceChoices that deviceChoices produced, possibly
 * edited, stores them, then reloads the oem, sz and hotel settings.
 */
#include "loginservice.h"

#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "billing/roomcharges.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/privatefile.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

LoginService::LoginService(const TDM& dm, AppSettings& settings, const Clock& clock)
    : m_dm(dm), m_settings(settings), m_clock(clock) {}

LoginService::DeviceChoices LoginService::deviceChoices() const {
    DeviceChoices c;
    const DbSession& temp = m_dm.scratch();
    SqlQuery port(temp, u"select * from 串口编号"_s);
    port.exec();
    // Only the first row of each device table is read. A missing row reads as "0", which, like an
    // empty number, means caller ID is off; the line count is then not read and lines stays empty.
    const QString no = port.next() ? port.text(u"编号"_s) : u"0"_s;
    if (no != u"0"_s && !no.isEmpty()) {
        c.callerId = true;
        c.port = no;
        SqlQuery lines(temp, u"select * from 来电路数"_s);
        lines.exec();
        c.lines = lines.next() ? lines.text(u"路数"_s) : QString();
    }
    SqlQuery rec(temp, u"select * from 录音设备"_s);
    rec.exec();
    // Recording is on when the first row holds any non-empty text; no row means off.
    c.recording = rec.next() && !rec.text(u"录音设备"_s).isEmpty();
    return c;
}

namespace {

const QString kStationFile = u"station.ini"_s;
const QString kLastUser = u"上次登陆用户"_s;

} // namespace

QString LoginService::lastUser() const {
    // Each station has its own section, so several desks can share one station.ini; an absent key
    // yields the empty default.
    return IniFile(m_dm.path(kStationFile)).setting(OperationsLog::station(), kLastUser, QString());
}

void LoginService::rememberUser(const QString& user) const {
    const QString path = m_dm.path(kStationFile);
    // The file is made private before writing; if that fails, nothing is written and the caller
    // gets a HotelError naming the path.
    if (!PrivateFile::ensure(path))
        throw HotelError(u"无法写入"_s + path);
    IniFile(path).write(OperationsLog::station(), kLastUser, user);
}

bool LoginService::checkPassword(const QString& user, const QString& password) const {
    return OperatorService(m_dm.main()).checkPassword(user, password);
}

void LoginService::startSession(const QString& user) const {
    // The operator name is set first, so anything that reads AppSettings during the steps below
    // sees the new operator.
    m_settings.operatorName = user;
    SqlQuery(m_dm.main(), u"insert into 登陆日志 (类型,用户名,时间) values (:类型,:用户名,:时间)"_s)
        .bind(u"类型"_s, u"登陆"_s)
        .bind(u"用户名"_s, user)
        .bind(u"时间"_s, m_clock.now())
        .exec();
    // right1 … right9 of the first matching row go into slots 1 … 9; with no row for the user,
    // setRight is not called at all.
    SqlQuery r(m_dm.main(), u"select * from 登陆 where 用户=:nm"_s);
    r.bind(u"nm"_s, user).exec();
    if (r.next()) {
        for (int i = 1; i <= 9; ++i)
            m_settings.setRight(i, r.text(u"right%1"_s.arg(i)));
    }
}

LoginService::Outcome LoginService::finishSession(const DeviceChoices& c) const {
    Outcome out;
    const DbSession& temp = m_dm.scratch();
    const DbSession& db = m_dm.main();

    // Caller-ID choices of this workstation.
    if (c.callerId) {
        m_settings.callerIdMode = u"来电登陆"_s;
        m_settings.callerIdLines = c.lines;
        // A port text that is not a number gives 0.
        m_settings.callerIdPort = c.port.toInt();
        SqlQuery(temp, u"update 串口编号 set 编号=:编号"_s).bind(u"编号"_s, c.port).exec();
        SqlQuery(temp, u"update 来电路数 set 路数=:路数"_s).bind(u"路数"_s, c.lines).exec();
    } else {
        // With caller ID off, only the port is reset to "0"; the stored line count is left as it
        // was.
        m_settings.callerIdMode.clear();
        SqlQuery(temp, u"update 串口编号 set 编号=:编号"_s).bind(u"编号"_s, u"0"_s).exec();
    }
    // Checked after caller ID, so when both are chosen the mode ends as 录音登陆.
    if (c.recording) {
        m_settings.callerIdMode = u"录音登陆"_s;
        SqlQuery(temp, u"update 录音设备 set 录音设备=:录音设备"_s).bind(u"录音设备"_s, u"是"_s).exec();
    } else {
        SqlQuery(temp, u"update 录音设备 set 录音设备=:录音设备"_s).bind(u"录音设备"_s, QString()).exec();
    }

    // Both files are read before the room charges are recalculated, and the recalculation is
    // handed the same AppSettings.
    m_settings.loadOem(IniFile(m_dm.path(u"oem.ini"_s)));
    m_settings.loadSz(IniFile(m_dm.path(u"sz.ini"_s)));

    // Neither a reported error nor a thrown HotelError stops the login: both end up in recalcError
    // for the caller.
    try {
        const RoomCharges::Result r =
            RoomCharges(db, m_settings, m_clock).recalc(RoomCharges::CallSite::Login);
        out.recalcError = r.error;
    } catch (const HotelError& e) {
        out.recalcError = u"房费数据含有不自动计算的数据1,错误提示："_s + e.message();
    }

    // Both an empty and a null 参与打折 become 是; two statements are needed because an equality test
    // never matches null.
    SqlQuery(db, u"update 店内消费记录 set 参与打折=:参与打折 where 参与打折=:参与打折w"_s)
        .bind(u"参与打折"_s, u"是"_s)
        .bind(u"参与打折w"_s, QString())
        .exec();
    SqlQuery(db, u"update 店内消费记录 set 参与打折=:参与打折 where 参与打折 is null"_s)
        .bind(u"参与打折"_s, u"是"_s)
        .exec();
    // Null due and taken unit prices are filled with a default Money() value.
    SqlQuery(db, u"update 酒店手牌表 set 应收房费单价=:应收房费单价 where 应收房费单价 is null"_s)
        .bind(u"应收房费单价"_s, Money())
        .exec();
    SqlQuery(db, u"update 酒店手牌表 set 实收房费单价=:实收房费单价 where 实收房费单价 is null"_s)
        .bind(u"实收房费单价"_s, Money())
        .exec();

    // Hotel settings, and with them the reminder settings and the default warehouse.
    m_dm.loadSettings();
    return out;
}
