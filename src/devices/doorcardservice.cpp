#include "doorcardservice.h"

#include "access/operationslog.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {

qint32 toInt(const QString& text) {
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok);
    if (!ok)
        throw HotelError(u"“%1”不是有效的整数"_s.arg(text));
    return v;
}

} // namespace

int DoorCardService::portNumber(const QString& port) {
    static const QStringList ports{u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s};
    return int(ports.indexOf(port.trimmed().toUpper())) + 1;
}

QString DoorCardService::validityText(const QDateTime& at) {
    return at.toString(u"yyMMddHHmm"_s);
}

DoorCardService::Setup DoorCardService::setup(const QString& room) const {
    Setup s;
    s.room = room;
    SqlQuery r(m_db, u"select 包房类型,门锁码 from 酒店手牌表 where 手牌号=:手牌号"_s);
    r.bind(u"手牌号"_s, room).exec();
    if (r.next()) {
        s.roomType = r.text(0);
        s.lockNumber = r.text(1);
    }
    SqlQuery q(m_db, u"select 酒店标识,酒店密码,通讯端口 from 门锁设置"_s);
    q.exec();
    if (q.next()) {
        s.hotelId = q.text(0);
        s.password = q.text(1);
        s.port = q.text(2);
    }
    if (s.hotelId.isEmpty())
        s.refusal = u"未设置门锁酒店标识，不能进行制卡"_s;
    else if (s.port.isEmpty())
        s.refusal = u"未设置门锁通讯端口，不能进行制卡"_s;
    // A value the library would cut is refused rather than written to a card the locks reject.
    else if (s.hotelId.toLocal8Bit().size() > 8 || s.password.toLocal8Bit().size() > 8)
        s.refusal = u"门锁酒店标识和酒店密码不能超过8个字符，请在基础资料的门锁设置中修改"_s;
    s.params.port = quint8(portNumber(s.port));
    return s;
}

int DoorCardService::write(const Setup& s, const CardFields& f) const {
    if (!s.refusal.isEmpty())
        throw HotelError(s.refusal);
    if (f.cardNumber.trimmed().isEmpty())
        throw HotelError(u"请输入门卡号"_s);
    SqlQuery lock(m_db, u"select 门锁码 from 酒店手牌表 where 手牌号=:手牌号"_s);
    lock.bind(u"手牌号"_s, s.room).exec();
    if (!lock.next())
        throw HotelError(u"房间 %1 不存在！！"_s.arg(s.room));
    const QString lockNumber = lock.text(0);
    lock.raw().finish();
    if (lockNumber.trimmed().isEmpty())
        throw HotelError(u"房间 %1 没有设置门锁码，不能制卡"_s.arg(s.room));
    DoorLockEncoder::GuestCard card;
    card.lockNumber = toInt(lockNumber);
    card.firstSubRoom = toInt(f.firstSubRoom) & 0xff;
    card.lastSubRoom = toInt(f.lastSubRoom) & 0xff;
    card.cardNumber = toInt(f.cardNumber);
    card.subCardNumber = toInt(f.subCardNumber);
    card.validity = f.validity.toLatin1();
    const int code =
        m_encoder.writeGuestCard(s.params, s.hotelId.toLocal8Bit(), s.password.toLocal8Bit(), card);
    if (code != 0)
        return code;
    Transaction tx(m_db);
    SqlQuery before(m_db, u"select 门卡号 from 酒店手牌表 where 手牌号=:手牌号"_s);
    before.bind(u"手牌号"_s, s.room).exec();
    const QString old = before.next() ? before.text(0) : QString();
    SqlQuery(m_db, u"update 酒店手牌表 set 门卡号=:门卡号 where 手牌号=:手牌号"_s)
        .bind(u"门卡号"_s, f.cardNumber.trimmed())
        .bind(u"手牌号"_s, s.room)
        .exec();
    OperationsLog::write(m_db, m_settings, m_clock.now(), OperationsLog::kDoorCard, s.room,
                         u"门卡号="_s + old, u"门卡号="_s + f.cardNumber.trimmed());
    tx.commit();
    return 0;
}

int DoorCardService::read(const Setup& s, DoorLockEncoder::GuestCard* card) const {
    return m_encoder.readGuestCard(s.params, s.password.toLocal8Bit(), card);
}
