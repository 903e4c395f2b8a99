/*
 * Issues, checks and ends the login tokens of hotelctl in 登陆令牌. start makes a random token, stores
 * only its SHA-256 digest together with a credentials stamp, and writes a login trail line, all in
 * one transaction. resume finds the row by the token's digest and rejects it when it is expired or
 * when the stamp no longer matches the operator's current row. end deletes the row and writes a
 * logout line. Every lookup hashes the token through digest first, so callers pass the plain
 * token.
 */
#include "operatorsessions.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "operationslog.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

const QString kStamp = u"yyyy-MM-dd HH:mm:ss"_s;

// Eight 32-bit words from the system generator make 32 random bytes, which toHex turns into 64 hex
// digits.
QString newToken() {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

} // namespace

// Returns the SHA-256 of the UTF-8 text as 64 lowercase hex digits; it is used both for tokens and
// for the credentials stamp.
QString OperatorSessions::digest(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// What a session was given under: a new password (even the same one, hashed with a new salt) or
// any changed right makes it differ.
QString OperatorSessions::credentials(const QString& user) const {
    SqlQuery q(m_db, u"select * from 登陆 where 用户=:用户"_s);
    q.bind(u"用户"_s, user).exec();
    // When the user has no row, the stamp is empty, and start treats that as no right to log in.
    if (!q.next())
        return {};
    QStringList parts{q.text(u"用户"_s), q.text(u"密码"_s)};
    for (int i = 1; i <= 9; ++i)
        parts << q.text(u"right%1"_s.arg(i));
    // Joining the user, the stored password column and all nine rights strings means that a change
    // to any of them yields a different digest.
    return digest(parts.join(u'\n'));
}

OperatorSessions::Started OperatorSessions::start(const QDateTime& now, qint64 seconds) const {
    const QString user = m_settings.operatorName;
    Started s;
    s.token = newToken();
    s.expires = now.addSecs(seconds);
    Transaction tx(m_db);
    const QString stamp = credentials(user);
    if (stamp.isEmpty())
        throw HotelError(u"您无权登陆本系统！！"_s);
    SqlQuery(m_db, u"delete from 登陆令牌 where 到期时间<=:现在"_s).bind(u"现在"_s, now).exec();
    SqlQuery(m_db, u"insert into 登陆令牌 (用户,令牌,凭据,登录时间,到期时间,工作站) "
                   "values (:用户,:令牌,:凭据,:登录时间,:到期时间,:工作站)"_s)
        .bind(u"用户"_s, user)
        .bind(u"令牌"_s, digest(s.token))
        .bind(u"凭据"_s, stamp)
        .bind(u"登录时间"_s, now)
        .bind(u"到期时间"_s, s.expires)
        .bind(u"工作站"_s, OperationsLog::station())
        .exec();
    OperationsLog::write(m_db, m_settings, now, OperationsLog::kLogin, user, QString(),
                         u"到期时间="_s + s.expires.toString(kStamp));
    tx.commit();
    return s;
}

OperatorService::Operator OperatorSessions::resume(const QString& token, const QDateTime& now) const {
    SqlQuery q(m_db, u"select 用户,凭据,到期时间 from 登陆令牌 where 令牌=:令牌"_s);
    q.bind(u"令牌"_s, digest(token)).exec();
    if (!q.next())
        throw HotelError(u"登录令牌无效（已退出登录或不是本酒店的令牌），请重新运行 hotelctl login"_s);
    const QString user = q.text(0);
    const QString stamp = q.text(1);
    const QDateTime expires = q.dateTime(u"到期时间"_s);
    // Releases the open select before credentials and byUser run their own queries.
    q.raw().finish();
    // A row that expires exactly at now counts as expired.
    if (!expires.isValid() || expires <= now)
        throw HotelError(u"登录已于 %1 过期，请重新运行 hotelctl login"_s.arg(expires.toString(kStamp)));
    if (stamp != credentials(user))
        throw HotelError(u"操作员 %1 的密码或权限已修改，登录已失效，请重新运行 hotelctl login"_s.arg(user));
    OperatorService::Operator op = OperatorService(m_db).byUser(user);
    if (!op.found)
        throw HotelError(u"您无权登陆本系统！！"_s);
    return op;
}

bool OperatorSessions::end(const QString& token, const QDateTime& now) const {
    Transaction tx(m_db);
    SqlQuery q(m_db, u"select 用户 from 登陆令牌 where 令牌=:令牌"_s);
    q.bind(u"令牌"_s, digest(token)).exec();
    if (!q.next())
        return false;
    const QString user = q.text(0);
    q.raw().finish();
    SqlQuery(m_db, u"delete from 登陆令牌 where 令牌=:令牌"_s).bind(u"令牌"_s, digest(token)).exec();
    AppSettings as = m_settings;
    as.operatorName = user;
    OperationsLog::write(m_db, as, now, OperationsLog::kLogout, user, QString(), QString());
    tx.commit();
    return true;
}
