/*
 * Builds a throwaway hotel for one test: a temporary home folder, application settings reset with
 * every right granted, and a TDM data module opened on that folder. With HOTEL_TEST_ENGINE=pg, it
 * first creates a uniquely named database on the test cluster and writes a kf.ini pointing to it
 * in network mode. The destructor closes the module and then drops that database.
 */
#include "testhotel.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/sixbit.h"
#include "db/sqlquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// Counts up across every TestHotel in the process, keeping database names and connection names
// distinct.
int g_counter = 0;

DbSession::ServerParams serverParams(const QString& database) {
    DbSession::ServerParams p;
    p.host = qEnvironmentVariable("HOTEL_TEST_PGHOST");
    p.port = qEnvironmentVariableIntValue("HOTEL_TEST_PGPORT");
    p.user = qEnvironmentVariable("HOTEL_TEST_PGUSER", u"postgres"_s);
    p.database = database;
    return p;
}

// CREATE and DROP DATABASE go through the cluster's postgres database under a fixed connection
// name; the inner scope ends the session before the function returns.
void adminExec(const QString& sql) {
    const QString name = u"test_admin"_s;
    {
        DbSession admin = DbSession::openPostgres(serverParams(u"postgres"_s), name);
        admin.exec(sql);
        admin.close();
    }
}

} // namespace

bool TestHotel::usePostgres() {
    return qEnvironmentVariable("HOTEL_TEST_ENGINE") == u"pg"_s;
}

void TestHotel::grantAllRights(AppSettings& settings) {
    for (int i = 1; i <= 9; ++i)
        settings.setRight(i, QString(47, u'1'));
}

bool TestHotel::available(QString* why) {
    if (!usePostgres())
        return true;
    if (qEnvironmentVariable("HOTEL_TEST_PGHOST").isEmpty()) {
        *why = u"no PostgreSQL test cluster: run scripts/test (HOTEL_TEST_PGHOST is not set)"_s;
        return false;
    }
    return true;
}

TestHotel::TestHotel() {
    if (!m_dir.isValid())
        throw HotelError(u"cannot create a temporary folder"_s);
    m_home = m_dir.path();
    // Resets the settings singleton so nothing from an earlier test carries over.
    AppSettings::instance() = AppSettings();
    grantAllRights(AppSettings::instance());
    if (usePostgres()) {
        // Combines the process id, the counter and a random number below 100000 (for example
        // hotel_t4242_3_51730), so parallel runs on one cluster do not collide.
        m_pgDatabase = u"hotel_t%1_%2_%3"_s.arg(QCoreApplication::applicationPid())
                           .arg(++g_counter)
                           .arg(QRandomGenerator::global()->bounded(100000));
        adminExec(u"CREATE DATABASE "_s + m_pgDatabase + u" ENCODING 'UTF8' TEMPLATE template0"_s);
        IniFile kf(QDir(m_home).filePath(u"kf.ini"_s));
        const DbSession::ServerParams p = serverParams(m_pgDatabase);
        QString server = p.host;
        // qEnvironmentVariableIntValue gives 0 for an unset port, in which case the host is
        // written alone.
        if (p.port > 0)
            server += u':' + QString::number(p.port);
        kf.write(u"运行模式"_s, u"值"_s, u"网络版"_s);
        kf.write(u"服务器"_s, u"值"_s, server);
        kf.write(u"用户名"_s, u"值"_s, p.user);
        kf.write(u"密码"_s, u"值"_s, SixBit::encodeText(QString()));
        kf.write(u"数据库名"_s, u"值"_s, m_pgDatabase);
    }
    m_dm = std::make_unique<TDM>(m_home, u"test%1"_s.arg(++g_counter));
}

TestHotel::~TestHotel() {
    // The module's connection is closed before the database is dropped.
    m_dm.reset();
    if (!m_pgDatabase.isEmpty()) {
        try {
            adminExec(u"DROP DATABASE IF EXISTS "_s + m_pgDatabase + u" WITH (FORCE)"_s);
        } catch (const HotelError&) {
            // A database left behind goes with the test cluster.
        }
    }
}

void TestHotel::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(QDir(m_home).filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw HotelError(u"cannot write "_s + name);
}

// Reopens the same home under a new connection name.
void TestHotel::reopen() {
    m_dm.reset();
    m_dm = std::make_unique<TDM>(m_home, u"test%1"_s.arg(++g_counter));
}

QString TestHotel::scalar(const QString& sql) const {
    SqlQuery q(db(), sql);
    q.exec();
    // Returns the first column of the first row, or an empty string when the query returns no
    // rows.
    return q.next() ? q.text(0) : QString();
}
