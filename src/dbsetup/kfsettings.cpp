#include "kfsettings.h"

#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/privatefile.h"
#include "core/sixbit.h"
#include "db/dbsession.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {
const QString kKey = u"值"_s;
}

QString KfSettings::filePath(const QString& home) {
    return QDir(home).filePath(u"kf.ini"_s);
}

KfSettings KfSettings::load(const QString& home) {
    const IniFile kf(filePath(home));
    KfSettings s;
    s.mode = kf.setting(u"运行模式"_s, kKey, u"单机版"_s);
    if (s.mode != u"网络版"_s)
        s.mode = u"单机版"_s;
    s.server = kf.setting(u"服务器"_s, kKey, QString());
    s.user = kf.setting(u"用户名"_s, kKey, QString());
    s.password = SixBit::decodeText(kf.setting(u"密码"_s, kKey, QString()));
    s.database = kf.setting(u"数据库名"_s, kKey, QString());
    return s;
}

void KfSettings::save(const QString& home) const {
    if (!QDir().mkpath(home))
        throw HotelError(u"无法创建酒店数据目录 %1"_s.arg(home));
    // The password is only six-bit encoded: the file is its owner's alone. Rewrites keep the mode
    // of the file they replace.
    if (!PrivateFile::ensure(filePath(home)))
        throw HotelError(u"无法写入设置文件 %1"_s.arg(filePath(home)));
    IniFile kf(filePath(home));
    kf.write(u"运行模式"_s, kKey, mode);
    kf.write(u"服务器"_s, kKey, server);
    kf.write(u"用户名"_s, kKey, user);
    kf.write(u"密码"_s, kKey, SixBit::encodeText(password));
    kf.write(u"数据库名"_s, kKey, database);
}

QStringList KfSettings::describe() const {
    return {u"运行模式\t"_s + mode, u"服务器\t"_s + server, u"用户名\t"_s + user,
            u"密码\t"_s + QString(password.size(), u'*'), u"数据库名\t"_s + database};
}

QString KfSettings::testConnection() const {
    DbSession::ServerParams p = DbSession::parseServer(server);
    p.user = user;
    p.password = password;
    p.database = database;
    try {
        DbSession s = DbSession::openPostgres(p, u"dbsetup_test"_s);
        s.close();
    } catch (const HotelError& e) {
        return e.message().isEmpty() ? u"连接失败"_s : e.message();
    }
    return QString();
}
