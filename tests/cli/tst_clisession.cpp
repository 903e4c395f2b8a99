/*
 * Runs the hotelctl program as a separate process against a new TestHotel to check operator
 * sessions. A login writes a 64-character token into a per-terminal folder under XDG_RUNTIME_DIR
 * and a digest row in 登陆令牌. Later commands that share that runtime folder run as that operator
 * without any credentials. Every test builds its own hotel with prepare() and its own
 * QTemporaryDir as the runtime folder, so no state passes between tests. sessionEnds changes one
 * thing between login and a check-in of room 101, then expects either success or a refusal that
 * leaves the room untouched. rehashAtNextGoodSignIn calls OperatorService directly instead of the
 * program.
 */
#include "access/operatorservice.h"
#include "apptestdata.h"
#include "basedata/hotelsetup.h"
#include "core/passwordhash.h"
#include "db/sqlquery.h"
#include "support/processrun.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// `hotelctl login` signs an operator in once for the terminal; later commands use its token until
// it expires, is ended, or the operator's password or rights change. Stored passwords are hashed
// again at the current setting after a good sign-in. The commands read days alike.
namespace {

using Run = ProcessRun;

// Clock of every login unless a row gives another. With the default session length the expiry is
// eight hours later: 08:00:00 + 8h = 16:00:00, the time the login test and the expiry rows expect.
const QString kStart = u"2025-03-10 08:00:00"_s;

// No credentials from the test environment; the token folder is the test's own.
Run hotelctl(const QString& home, const QString& runtime, const QString& now, const QStringList& args) {
    // --home and --now go before the caller's arguments, so every run has a fixed clock.
    // XDG_RUNTIME_DIR is pointed at the given folder, and the last list names the variables kept
    // out of the child's environment.
    return runProcess(QString::fromUtf8(HOTELCTL_PATH),
                      QStringList{u"--home"_s, home, u"--now"_s, now} + args,
                      {{u"XDG_RUNTIME_DIR"_s, runtime}}, {u"HOTEL_OPERATOR"_s, u"HOTEL_PASSWORD"_s});
}

// The only token file of the folder (one terminal, one hotel).
QString tokenFile(const QString& runtime) {
    // hotelctl keeps its tokens in a hotelctl subfolder of the runtime folder.
    const QDir dir(runtime + u"/hotelctl"_s);
    const QStringList files = dir.entryList({u"session-*"_s}, QDir::Files);
    // Zero files and more than one file both give an empty string, so a caller's isEmpty check
    // also catches a stray second token.
    return files.size() == 1 ? dir.filePath(files.first()) : QString();
}

// The administrator signs in as admin/admin throughout, and room 101 is the room every check-in
// uses.
void prepare(TestHotel& h) {
    HotelSetup::addAdministrator(h.db());
    AppTestData::roomType(h.db(), u"标准间"_s);
    AppTestData::room(h.db(), u"101"_s, u"标准间"_s);
}

} // namespace

// Each _data slot fills rows that QTest feeds to the slot of the same name, which reads them with
// QFETCH.
class TstCliSession : public QObject {
    Q_OBJECT
private slots:
    void loginStandsInForThePassword();
    void sessionEnds_data();
    void sessionEnds();
    void passwordsStillWork();
    void rehashAtNextGoodSignIn_data();
    void rehashAtNextGoodSignIn();
    void dateArguments_data();
    void dateArguments();
};

void TstCliSession::loginStandsInForThePassword() {
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    prepare(h);
    QTemporaryDir runtime;
    const Run in = hotelctl(h.home(), runtime.path(), kStart,
                            {u"login"_s, u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s});
    QVERIFY2(in.rc == 0, qPrintable(in.err));
    // The login reports when its session ends: 08:00:00 plus the default eight hours.
    QVERIFY2(in.out.contains(u"2025-03-10 16:00:00"_s), qPrintable(in.out));
    const QString file = tokenFile(runtime.path());
    QVERIFY(!file.isEmpty());
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
    // Only the owner may read the token file (0600) or enter its folder (0700). The "chmod 644"
    // and "chmod dir" rows of sessionEnds show that looser modes are refused.
    QCOMPARE(st.st_mode & 0777, 0600u);
    QCOMPARE(stat(QFile::encodeName(runtime.path() + u"/hotelctl"_s).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0700u);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // trimmed() drops the trailing newline after the token.
    const QString token = QString::fromLatin1(f.readAll()).trimmed();
    QCOMPARE(token.size(), 64);
    // The database holds a digest, never the token.
    QCOMPARE(h.scalar(u"select count(*) from 登陆令牌 where 用户='admin'"_s), u"1"_s);
    // The stored value must differ from the token, so a copy of the table cannot be used as a
    // token.
    QVERIFY(h.scalar(u"select 令牌 from 登陆令牌"_s) != token);
    QCOMPARE(h.scalar(u"select 到期时间 from 登陆令牌"_s), u"2025-03-10 16:00:00"_s);

    // No --operator is given, yet the bill's 开单员 becomes admin: the token alone names the
    // operator.
    const Run checkIn =
        hotelctl(h.home(), runtime.path(), u"2025-03-10 09:00:00"_s, {u"checkin"_s, u"101"_s});
    QVERIFY2(checkIn.rc == 0, qPrintable(checkIn.err));
    QCOMPARE(h.scalar(u"select 开单员 from 酒店手牌表 where 手牌号='101'"_s), u"admin"_s);

    // Logging out removes both the file and the database row.
    const Run out = hotelctl(h.home(), runtime.path(), u"2025-03-10 10:00:00"_s, {u"logout"_s});
    QVERIFY2(out.rc == 0, qPrintable(out.err));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(h.scalar(u"select count(*) from 登陆令牌"_s), u"0"_s);
    // The login is logged at its own clock (kStart) and the logout at the logout's clock.
    QCOMPARE(h.scalar(u"select count(*) from 操作日志 where 操作='登录' and 操作员='admin' and "
                      "对象='admin' and 时间='2025-03-10 08:00:00'"_s),
             u"1"_s);
    QCOMPARE(h.scalar(u"select count(*) from 操作日志 where 操作='退出登录' and 操作员='admin' and "
                      "时间='2025-03-10 10:00:00'"_s),
             u"1"_s);
    // Signed out: the next command needs its credentials again.
    const Run after = hotelctl(h.home(), runtime.path(), u"2025-03-10 10:01:00"_s, {u"rooms"_s});
    // With the token gone, hotelctl falls back to asking for --operator and exits 1.
    QCOMPARE(after.rc, 1);
    QCOMPARE(after.err.trimmed(), u"请用 --operator 指定操作员（或设置 HOTEL_OPERATOR）"_s);
}

void TstCliSession::sessionEnds_data() {
    QTest::addColumn<QString>("loginFor"); // --for, empty: the default
    QTest::addColumn<QString>("change");   // what happens between login and the command
    QTest::addColumn<QString>("at");       // the command's clock
    QTest::addColumn<QString>("refusal");  // start of the message; empty: accepted
    const QString expired = u"登录已于 2025-03-10 16:00:00 过期"_s;
    const QString invalid = u"登录令牌无效"_s;
    const QString changed = u"操作员 小李 的密码或权限已修改"_s;
    // 15:59:59 is accepted while 16:00:00 exactly is refused, so a session is over at its stored
    // expiry time.
    QTest::newRow("a second before the end")
        << QString() << QString() << u"2025-03-10 15:59:59"_s << QString();
    QTest::newRow("eight hours later") << QString() << QString() << u"2025-03-10 16:00:00"_s << expired;
    // --for 30m from 08:00 ends at 08:30, so 08:29 is inside and 08:30 is already past.
    QTest::newRow("--for 30m, 29 minutes") << u"30m"_s << QString() << u"2025-03-10 08:29:00"_s << QString();
    QTest::newRow("--for 30m, 30 minutes")
        << u"30m"_s << QString() << u"2025-03-10 08:30:00"_s << u"登录已于 2025-03-10 08:30:00 过期"_s;
    // --for 2d from 08:00 on the 10th runs to 08:00 on the 12th, so 20:00 on the 11th is still
    // inside.
    QTest::newRow("--for 2d, next day") << u"2d"_s << QString() << u"2025-03-11 20:00:00"_s << QString();
    QTest::newRow("logged out") << QString() << u"logout"_s << u"2025-03-10 09:00:00"_s
                                << u"请用 --operator 指定操作员"_s;
    QTest::newRow("password changed") << QString() << u"password"_s << u"2025-03-10 09:00:00"_s << changed;
    QTest::newRow("rights changed") << QString() << u"rights"_s << u"2025-03-10 09:00:00"_s << changed;
    // Only the leading operator text of the message is checked for a deleted operator.
    QTest::newRow("operator deleted") << QString() << u"delete"_s << u"2025-03-10 09:00:00"_s << u"操作员"_s;
    QTest::newRow("forged token") << QString() << u"forge"_s << u"2025-03-10 09:00:00"_s << invalid;
    // A real token from another hotel's database counts as invalid here.
    QTest::newRow("token of another hotel")
        << QString() << u"other hotel"_s << u"2025-03-10 09:00:00"_s << invalid;
    QTest::newRow("file readable by others")
        << QString() << u"chmod 644"_s << u"2025-03-10 09:00:00"_s << u"登录令牌文件"_s;
    QTest::newRow("folder open to others")
        << QString() << u"chmod dir"_s << u"2025-03-10 09:00:00"_s << u"登录令牌目录"_s;
}

void TstCliSession::sessionEnds() {
    QFETCH(QString, loginFor);
    QFETCH(QString, change);
    QFETCH(QString, at);
    QFETCH(QString, refusal);
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    prepare(h);
    const OperatorService ops(h.db());
    // 小李 signs in with the password "pw".
    ops.add(u"小李"_s, u"pw"_s, u"pw"_s, u"小李"_s);
    // Gives 小李 every rights row from 1 to 9, so the check-in succeeds unless a row takes a right
    // away.
    for (int i = 1; i <= 9; ++i)
        ops.setRight(u"小李"_s, i, QString(47, u'1'));
    QTemporaryDir runtime;
    QStringList login{u"login"_s, u"--operator"_s, u"小李"_s, u"--password"_s, u"pw"_s};
    if (!loginFor.isEmpty())
        login << u"--for"_s << loginFor;
    const Run in = hotelctl(h.home(), runtime.path(), kStart, login);
    QVERIFY2(in.rc == 0, qPrintable(in.err));
    const QString file = tokenFile(runtime.path());
    QVERIFY(!file.isEmpty());

    if (change == u"logout"_s) {
        QCOMPARE(hotelctl(h.home(), runtime.path(), kStart, {u"logout"_s}).rc, 0);
    } else if (change == u"password"_s) {
        // The password is "changed" to the same text, and that still ends the session.
        ops.update(ops.byUser(u"小李"_s).id, u"小李"_s, u"pw"_s, u"pw"_s, u"小李"_s);
    } else if (change == u"rights"_s) {
        // Clearing rights row 2 removes the check-in right, as the retry's refusal later shows.
        ops.setRight(u"小李"_s, 2, QString(47, u'0'));
    } else if (change == u"delete"_s) {
        QVERIFY(ops.remove(u"小李"_s));
    } else if (change == u"forge"_s) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The forged content has a real token's length and trailing newline.
        f.write(QByteArray(64, '7') + '\n');
    } else if (change == u"other hotel"_s) {
        // The token of one hotel copied to the file of another.
        TestHotel other;
        prepare(other);
        QTemporaryDir second;
        QCOMPARE(hotelctl(other.home(), second.path(), kStart,
                          {u"login"_s, u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s})
                     .rc,
                 0);
        QFile::remove(file);
        // QFile::copy does not overwrite an existing file, hence the remove first.
        QVERIFY(QFile::copy(tokenFile(second.path()), file));
    } else if (change == u"chmod 644"_s) {
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
    } else if (change == u"chmod dir"_s) {
        // 0755 lets others enter the token folder.
        QCOMPARE(chmod(QFile::encodeName(runtime.path() + u"/hotelctl"_s).constData(), 0755), 0);
    }

    // Runs at the row's clock, without credentials, so only the session can sign the operator in.
    const Run r = hotelctl(h.home(), runtime.path(), at, {u"checkin"_s, u"101"_s});
    if (refusal.isEmpty()) {
        QVERIFY2(r.rc == 0, qPrintable(r.err));
        QCOMPARE(h.scalar(u"select 开单员 from 酒店手牌表 where 手牌号='101'"_s), u"小李"_s);
        return;
    }
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
    // A refused command prints nothing on stdout and leaves room 101 idle.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(h.scalar(u"select 使用状态 from 酒店手牌表 where 手牌号='101'"_s), u"空闲"_s);
    // A new login takes over from any ended session.
    if (change != u"delete"_s && !change.startsWith(u"chmod"_s)) {
        // Logs in at the command's clock, which for the expiry rows is already past the old
        // session.
        const Run again = hotelctl(h.home(), runtime.path(), at,
                                   {u"login"_s, u"--operator"_s, u"小李"_s, u"--password"_s, u"pw"_s});
        QVERIFY2(again.rc == 0, qPrintable(again.err));
        const Run retry = hotelctl(h.home(), runtime.path(), at, {u"checkin"_s, u"101"_s});
        // The new session carries the rights as they are now.
        if (change == u"rights"_s) {
            QCOMPARE(retry.rc, 1);
            QCOMPARE(retry.err.trimmed(), u"您没有“开单”的权限！！"_s);
        } else {
            QVERIFY2(retry.rc == 0, qPrintable(retry.err));
        }
    }
}

// The options and the environment keep working beside a session; another operator named without a
// password is not signed in by the session.
void TstCliSession::passwordsStillWork() {
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    prepare(h);
    OperatorService(h.db()).add(u"小李"_s, u"pw"_s, u"pw"_s, u"小李"_s);
    QTemporaryDir runtime;
    QCOMPARE(hotelctl(h.home(), runtime.path(), kStart,
                      {u"login"_s, u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s})
                 .rc,
             0);
    // Explicit credentials are still checked while a session exists; a wrong password is refused
    // instead of being covered by the session.
    const Run wrong = hotelctl(h.home(), runtime.path(), kStart,
                               {u"rooms"_s, u"--operator"_s, u"admin"_s, u"--password"_s, u"x"_s});
    QCOMPARE(wrong.rc, 1);
    QCOMPARE(wrong.err.trimmed(), u"您无权登陆本系统！！"_s);
    // Naming a different operator without a password does not borrow admin's session; hotelctl
    // asks for the password.
    const Run other = hotelctl(h.home(), runtime.path(), kStart, {u"rooms"_s, u"--operator"_s, u"小李"_s});
    QCOMPARE(other.rc, 1);
    QCOMPARE(other.err.trimmed(), u"请用 --password 给出操作员的密码（或设置 HOTEL_PASSWORD）"_s);
    // Naming the session's own operator without a password is accepted.
    const Run same = hotelctl(h.home(), runtime.path(), kStart, {u"rooms"_s, u"--operator"_s, u"admin"_s});
    QVERIFY2(same.rc == 0, qPrintable(same.err));
    QVERIFY(same.out.contains(u"101\t标准间\t空闲"_s));
    // A --for length hotelctl does not accept is an argument error, exit code 2.
    const Run bad = hotelctl(h.home(), runtime.path(), kStart, {u"login"_s, u"--for"_s, u"9d"_s});
    QCOMPARE(bad.rc, 2);
    QVERIFY2(bad.err.contains(u"--for 的时长不正确"_s), qPrintable(bad.err));
}

void TstCliSession::rehashAtNextGoodSignIn_data() {
    QTest::addColumn<QString>("stored"); // how the row's password was kept
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("plain text of an older database") << u"plain"_s << true;
    QTest::newRow("argon2id, 19 MiB, 2 passes") << u"19m2t"_s << true;
    QTest::newRow("argon2id, 64 MiB, 3 passes") << u"64m3t"_s << true;
    // Only a hash made with the current setting is left as it is.
    QTest::newRow("the current setting") << u"current"_s << false;
}

void TstCliSession::rehashAtNextGoodSignIn() {
    QFETCH(QString, stored);
    QFETCH(bool, rewritten);
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    prepare(h);
    const QString password = u"前台 pw"_s;
    // The "plain" row stores the password text itself.
    QString value = password;
    if (stored == u"19m2t"_s)
        value = PasswordHash::hash(password, 2, 19ULL << 20);
    else if (stored == u"64m3t"_s)
        value = PasswordHash::hash(password, 3, 64ULL << 20);
    else if (stored == u"current"_s)
        value = PasswordHash::hash(password);
    SqlQuery(h.db(), u"update 登陆 set 密码=:密码 where 用户='admin'"_s).bind(u"密码"_s, value).exec();
    // needsRehash must already agree with the row's expectation before anyone signs in.
    QCOMPARE(PasswordHash::needsRehash(value), rewritten);

    const OperatorService ops(h.db());
    // A wrong password changes nothing.
    QVERIFY(!ops.checkPassword(u"admin"_s, u"前台 pX"_s));
    // After the wrong password the stored value is byte for byte what was written.
    QCOMPARE(h.scalar(u"select 密码 from 登陆 where 用户='admin'"_s), value);
    QVERIFY(ops.checkPassword(u"admin"_s, password));
    const QString now = h.scalar(u"select 密码 from 登陆 where 用户='admin'"_s);
    // The stored value changes exactly when a rehash was expected.
    QCOMPARE(now != value, rewritten);
    QVERIFY(PasswordHash::isHash(now));
    QVERIFY(!PasswordHash::needsRehash(now));
    // m=65536 KiB is 64 MiB with t=2 and p=1, so the "64m3t" row differs from the current setting
    // only in its pass count.
    QVERIFY(now.startsWith(u"$argon2id$v=19$m=65536,t=2,p=1$"_s));
    QVERIFY(PasswordHash::verify(password, now));
    QVERIFY(!PasswordHash::verify(u"前台 pX"_s, now));
}

// Every command that takes days reads them the same way and refuses a range that runs backwards
// with the same text; a range of one day is accepted.
void TstCliSession::dateArguments_data() {
    QTest::addColumn<QStringList>("command"); // "FROM" and "TO" stand for the two days
    const QList<QStringList> commands = {
        {u"log"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"logins"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"bills"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"hang"_s, u"list"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"reserve"_s, u"--list"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"documents"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"points"_s, u"list"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"visit"_s, u"list"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"sales"_s, u"summary"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
        {u"stats"_s, u"--from"_s, u"FROM"_s, u"--to"_s, u"TO"_s},
    };
    // The row tag is the command name plus its second word when that word is not an option, e.g.
    // "hang list" but plain "log".
    for (const QStringList& c : commands)
        QTest::newRow(
            qPrintable(c.first() + (c.value(1).startsWith(u"--"_s) ? QString() : u' ' + c.value(1))))
            << c;
}

void TstCliSession::dateArguments() {
    QFETCH(QStringList, command);
    HOTEL_REQUIRE_ENGINE();
    TestHotel h;
    prepare(h);
    QTemporaryDir runtime;
    // Swaps the FROM and TO placeholders for the given days and puts the admin's credentials
    // first. The runtime folder is empty, so no session is involved.
    auto run = [&](const QString& from, const QString& to) {
        QStringList args{u"--operator"_s, u"admin"_s, u"--password"_s, u"admin"_s};
        for (const QString& w : command)
            args << (w == u"FROM"_s ? from : w == u"TO"_s ? to : w);
        return hotelctl(h.home(), runtime.path(), kStart, args);
    };
    const Run oneDay = run(u"2025-03-10"_s, u"2025-03-10"_s);
    QVERIFY2(oneDay.rc == 0, qPrintable(oneDay.err));
    // Slashes between the parts of a day are read like dashes.
    const Run slashes = run(u"2025/03/01"_s, u"2025-03-10"_s);
    QVERIFY2(slashes.rc == 0, qPrintable(slashes.err));
    const Run backwards = run(u"2025-03-11"_s, u"2025-03-10"_s);
    // A start after the end is refused with exit 1 and no output.
    QCOMPARE(backwards.rc, 1);
    QCOMPARE(backwards.err.trimmed(), u"开始日期不能大于结束日期"_s);
    QVERIFY(backwards.out.isEmpty());
    // 2025-02-30 has the right shape but is no calendar day, and the message names the expected
    // yyyy-MM-dd form.
    const Run notADay = run(u"2025-02-30"_s, u"2025-03-10"_s);
    QCOMPARE(notADay.rc, 1);
    QCOMPARE(notADay.err.trimmed(), u"日期“2025-02-30”无效（应为 yyyy-MM-dd）"_s);
}

QTEST_MAIN(TstCliSession)
#include "tst_clisession.moc"
