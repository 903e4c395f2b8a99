/*
 * Tests the dbsetup program and its dialog, which write the hotel folder's kf.ini: mode, server,
 * user, a six-bit encoded password and the database. KfSettings loads that file and TDM connects
 * with it. Most tests run the built program with --cli through dbsetupCli, feeding it standard
 * input and sometimes removing environment variables, then read kf.ini back through IniFile or
 * KfSettings; one test runs it on a pseudo-terminal to check the password prompt. Others drive
 * DbSetupDialog through its child object names, check file permissions after each save and, when a
 * test server cluster is configured, check that the written settings really connect.
 */
#include "core/appsettings.h"
#include "core/inifile.h"
#include "core/sixbit.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "dbsetupdialog.h"
#include "kfsettings.h"
#include "support/ptyrun.h"
#include "support/testhotel.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Result of one dbsetup run; rc stays -1 when the process timed out or did not exit normally.
struct Run {
    int rc = -1;
    QString out, err;
};

// `input` goes to its standard input, which then ends.
Run dbsetupCli(const QStringList& args, const QByteArray& input = {}, const QStringList& unset = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Variables named in unset are removed from a copy of this process's environment, so the child
    // runs as if they had never been set.
    for (const QString& name : unset)
        env.remove(name);
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(DBSETUP_PATH), QStringList{u"--cli"_s} + args);
    // The input is written whole and the channel closed, so a program that reads standard input to
    // its end sees end of file instead of waiting.
    p.write(input);
    p.closeWriteChannel();
    // After sixty seconds without an exit the run counts as failed, with the default rc of -1 and
    // empty output.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The test cluster as a kf.ini server text: "<socket folder>:<port>".
QString clusterServer() {
    // Joins the two test-cluster variables with a colon; when both are unset the result is just
    // ':'.
    return qEnvironmentVariable("HOTEL_TEST_PGHOST") + u':' + qEnvironmentVariable("HOTEL_TEST_PGPORT");
}

// Reads the key 值 of the given section of the folder's kf.ini, which is where each setting is
// stored.
QString kfValue(const QString& home, const QString& section) {
    return IniFile(QDir(home).filePath(u"kf.ini"_s)).read(section, u"值"_s);
}

} // namespace

// Slots are declared here and defined below, one of them after QTEST_MAIN.
class TstDbsetup : public QObject {
    Q_OBJECT
private slots:
    void cliWritesKf_data();
    void cliWritesKf();
    void cliKeepsWhatIsNotGiven();
    void kfIsPrivate_data();
    void kfIsPrivate();
    void cliRefusesUnknownMode();
    void cliReadsThePasswordFromStandardInput_data();
    void cliReadsThePasswordFromStandardInput();
    void cliAsksForThePasswordOnATerminal_data();
    void cliAsksForThePasswordOnATerminal();
    void cliUsageErrors_data();
    void cliUsageErrors();
    void cliSettingsReachTheServer();
    void badServerFailsToConnect();
    void dialogLoadsAndSaves();
    void programStartsDbsetupBesideIt();
    void dialogTestsTheConnection();
};

void TstDbsetup::cliWritesKf_data() {
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << u"s3cret!"_s;
    QTest::newRow("chinese") << u"密码abc123"_s;
    QTest::newRow("empty") << QString();
}

void TstDbsetup::cliWritesKf() {
    QFETCH(QString, password);
    QTemporaryDir dir;
    const Run r = dbsetupCli({u"--home"_s, dir.path(), u"--server"_s, u"db.hotel.lan:5432"_s, u"--user"_s,
                              u"front"_s, u"--password"_s, password, u"--database"_s, u"hotel"_s});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QVERIFY(r.out.startsWith(u"名称\t值\n"_s));
    // The printed table masks the password with one asterisk per UTF-16 unit, so 密码abc123 shows as
    // eight asterisks, and the password itself must never appear.
    QVERIFY(r.out.contains(u"密码\t"_s + QString(password.size(), u'*') + u'\n'));
    if (!password.isEmpty())
        QVERIFY(!r.out.contains(password));
    // No mode given and no file before: standalone stays the mode.
    QCOMPARE(kfValue(dir.path(), u"运行模式"_s), u"单机版"_s);
    QCOMPARE(kfValue(dir.path(), u"服务器"_s), u"db.hotel.lan:5432"_s);
    // The stored value is exactly SixBit::encodeText of the password, and decoding gives the
    // password back, including the empty one.
    QCOMPARE(kfValue(dir.path(), u"密码"_s), SixBit::encodeText(password));
    QCOMPARE(SixBit::decodeText(kfValue(dir.path(), u"密码"_s)), password);
    const KfSettings back = KfSettings::load(dir.path());
    QCOMPARE(back.password, password);
    QCOMPARE(back.user, u"front"_s);
    QCOMPARE(back.database, u"hotel"_s);
}

// The second run gives only a password; every other value from the first run must survive in the
// file.
void TstDbsetup::cliKeepsWhatIsNotGiven() {
    QTemporaryDir dir;
    QCOMPARE(dbsetupCli({u"--home"_s, dir.path(), u"--mode"_s, u"网络版"_s, u"--server"_s, u"srv"_s,
                         u"--user"_s, u"u1"_s, u"--password"_s, u"p1"_s, u"--database"_s, u"d1"_s})
                 .rc,
             0);
    const Run r = dbsetupCli({u"--home"_s, dir.path(), u"--password"_s, u"p2"_s});
    QCOMPARE(r.rc, 0);
    const KfSettings s = KfSettings::load(dir.path());
    QCOMPARE(s.mode, u"网络版"_s);
    QCOMPARE(s.server, u"srv"_s);
    QCOMPARE(s.user, u"u1"_s);
    QCOMPARE(s.password, u"p2"_s);
    QCOMPARE(s.database, u"d1"_s);
}

void TstDbsetup::kfIsPrivate_data() {
    QTest::addColumn<int>("before"); // the file's mode before, -1: no file
    QTest::addColumn<int>("after");
    QTest::newRow("new file") << -1 << 0600;
    QTest::newRow("readable by everyone") << 0644 << 0600;
    QTest::newRow("readable and writable by the group") << 0660 << 0640;
    QTest::newRow("the hotel's group reads it") << 0640 << 0640;
}

// kf.ini carries the server's password, only six-bit encoded: its owner's alone (or the hotel's
// group's to read), on every write.
void TstDbsetup::kfIsPrivate() {
    QFETCH(int, before);
    QFETCH(int, after);
    QTemporaryDir dir;
    const QString kf = QDir(dir.path()).filePath(u"kf.ini"_s);
    if (before >= 0) {
        QFile f(kf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[运行模式]\n值=单机版\n");
        f.close();
        // chmod sets the starting permissions exactly, whatever the umask is.
        QCOMPARE(::chmod(QFile::encodeName(kf).constData(), mode_t(before)), 0);
    }
    KfSettings s;
    s.mode = u"网络版"_s;
    s.password = u"secret"_s;
    // The file is saved twice, so the mode is checked on a rewrite as well as a first write;
    // st_mode & 0777 keeps only the permission bits. The rows expect write access for anyone but
    // the owner, and all access for others, to be removed, with group read kept only if it was
    // there: 0660 becomes 0640, and 0644 becomes 0600.
    for (const QString& server : {u"a"_s, u"b"_s}) {
        s.server = server;
        s.save(dir.path());
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(kf).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), after);
    }
    QCOMPARE(KfSettings::load(dir.path()).server, u"b"_s);
    // The dbsetup program writes it the same way.
    QVERIFY(QFile::remove(kf));
    // A file that dbsetup creates from nothing gets 0600 too.
    QCOMPARE(dbsetupCli({u"--home"_s, dir.path(), u"--password"_s, u"p"_s}).rc, 0);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(kf).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
}

void TstDbsetup::cliRefusesUnknownMode() {
    QTemporaryDir dir;
    // 联网 is not an accepted mode, so the run must exit with 1, name the 运行模式 setting in its error,
    // and create no file.
    const Run r = dbsetupCli({u"--home"_s, dir.path(), u"--mode"_s, u"联网"_s});
    QCOMPARE(r.rc, 1);
    QVERIFY(r.err.contains(u"运行模式"_s));
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(u"kf.ini"_s)));
}

void TstDbsetup::cliReadsThePasswordFromStandardInput_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("password");
    // Only the first line is taken: a trailing CR LF is removed, surrounding spaces are kept when
    // there is no line end, and empty input gives an empty password.
    QTest::newRow("line") << QByteArray("s3cret!\nsecond line\n") << u"s3cret!"_s;
    QTest::newRow("windows line") << QByteArray("密码abc\r\n") << u"密码abc"_s;
    QTest::newRow("no line end") << QByteArray("  spaced  ") << u"  spaced  "_s;
    QTest::newRow("nothing") << QByteArray() << QString();
}

// Not in the process list: the password comes through a pipe. Run without a session, dbsetup says
// nothing but its table.
void TstDbsetup::cliReadsThePasswordFromStandardInput() {
    QFETCH(QByteArray, input);
    QFETCH(QString, password);
    QTemporaryDir dir;
    // An earlier run stores 'old', so the empty row shows the password being replaced by an empty
    // one rather than left alone.
    QCOMPARE(dbsetupCli({u"--home"_s, dir.path(), u"--password"_s, u"old"_s}).rc, 0);
    // With XDG_RUNTIME_DIR removed, standard error must be completely empty, not merely free of
    // errors.
    const Run r = dbsetupCli({u"--home"_s, dir.path(), u"--user"_s, u"front"_s, u"--password-stdin"_s}, input,
                             {u"XDG_RUNTIME_DIR"_s});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(r.err, QString());
    const KfSettings s = KfSettings::load(dir.path());
    QCOMPARE(s.password, password);
    QCOMPARE(s.user, u"front"_s);
    QVERIFY(r.out.contains(u"密码\t"_s + QString(password.size(), u'*') + u'\n'));
}

void TstDbsetup::cliAsksForThePasswordOnATerminal_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("stored");
    QTest::newRow("typed") << QByteArray("geheim密码\n") << 0 << u"geheim密码"_s;
    // The 0x03 byte is Ctrl-C on a terminal; this row expects exit code -1 and the earlier
    // password still stored.
    QTest::newRow("Ctrl-C") << QByteArray("\x03") << -1 << u"old"_s;
}

// On a terminal it asks, without echo; an interrupted prompt gives the echo back and keeps the file.
void TstDbsetup::cliAsksForThePasswordOnATerminal() {
    QFETCH(QByteArray, typed);
    QFETCH(int, rc);
    QFETCH(QString, stored);
    QTemporaryDir dir;
    QCOMPARE(dbsetupCli({u"--home"_s, dir.path(), u"--password"_s, u"old"_s}).rc, 0);
    // runOnPty starts dbsetup on a pseudo-terminal with the offscreen platform, waits for the
    // prompt 数据库密码：, then types the row's bytes. It reports whether echo was off at the prompt and
    // back on afterwards.
    const PtyRun r = runOnPty(
        QString::fromUtf8(DBSETUP_PATH), {u"--cli"_s, u"--home"_s, dir.path(), u"--password-stdin"_s},
        {{u"QT_QPA_PLATFORM"_s, u"offscreen"_s}}, {}, QByteArray("数据库密码："), typed);
    QVERIFY2(r.sawPrompt, r.output.constData());
    QVERIFY(r.echoOffAtPrompt);
    QCOMPARE(r.exitCode, rc);
    QVERIFY(r.echoOnAfter);
    // The typed text must not show up anywhere in the terminal's output.
    QVERIFY2(!r.output.contains("geheim"), r.output.constData());
    QCOMPARE(KfSettings::load(dir.path()).password, stored);
}

void TstDbsetup::cliUsageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Each row pairs a bad command line with a word the error text must contain; --password=a
    // given together with --password-stdin is one such clash.
    QTest::newRow("unknown option") << QStringList{u"--colour"_s, u"red"_s} << u"colour"_s;
    QTest::newRow("value missing") << QStringList{u"--server"_s} << u"server"_s;
    QTest::newRow("stray word") << QStringList{u"hotel"_s} << u"hotel"_s;
    QTest::newRow("two passwords") << QStringList{u"--password=a"_s, u"--password-stdin"_s}
                                   << u"--password-stdin"_s;
}

// Mistakes in the command line exit 2 and write nothing.
void TstDbsetup::cliUsageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const Run r = dbsetupCli(QStringList{u"--home"_s, dir.path()} + args);
    QCOMPARE(r.rc, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(u"kf.ini"_s)));
    // Both option forms are one.
    QCOMPARE(dbsetupCli({u"--home="_s + dir.path(), u"--server=db:5432"_s}).rc, 0);
    QCOMPARE(KfSettings::load(dir.path()).server, u"db:5432"_s);
}

void TstDbsetup::cliSettingsReachTheServer() {
    HOTEL_REQUIRE_ENGINE();
    if (!TestHotel::usePostgres())
        QSKIP("network mode needs the server run");
    TestHotel th; // a fresh server database with the schema
    // The database name comes from the kf.ini TestHotel wrote, so dbsetup points at the same
    // server database.
    const QString database = KfSettings::load(th.home()).database;
    QTemporaryDir dir;
    const Run r =
        dbsetupCli({u"--home"_s, dir.path(), u"--mode"_s, u"网络版"_s, u"--server"_s, clusterServer(),
                    u"--user"_s, u"postgres"_s, u"--password"_s, u"anything"_s, u"--database"_s, database});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    // TDM reads the new folder's kf.ini; afterwards the AppSettings singleton reports network mode
    // and the main session is on the server, and no local mr.db is created.
    TDM dm(dir.path(), u"viadbsetup"_s);
    QVERIFY(AppSettings::instance().isNetworkMode());
    QVERIFY(dm.main().isPostgres());
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(u"mr.db"_s)));
    // The same database TestHotel made: a row written there is seen here.
    th.db().exec(u"insert into 退菜原因 (退菜原因) values ('经由dbsetup')"_s);
    SqlQuery q(dm.main(), u"select count(*) as n from 退菜原因 where 退菜原因=:r"_s);
    q.bind(u"r"_s, u"经由dbsetup").exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(u"n"_s), 1);
}

void TstDbsetup::badServerFailsToConnect() {
    QTemporaryDir dir;
    const QString missing = QDir(dir.path()).filePath(u"no-socket-here"_s);
    // The server is a socket folder that does not exist, with port 1, so no connection can be
    // made; dbsetup still exits 0 because it only writes settings.
    QCOMPARE(dbsetupCli({u"--home"_s, dir.path(), u"--mode"_s, u"网络版"_s, u"--server"_s, missing + u":1"_s,
                         u"--user"_s, u"postgres"_s, u"--password"_s, u"x"_s, u"--database"_s, u"nothing"_s})
                 .rc,
             0);
    bool failed = false;
    try {
        // Opening the hotel must throw TDM::ConnectFailed, carrying the database's own error text.
        TDM dm(dir.path(), u"badserver"_s);
    } catch (const TDM::ConnectFailed& e) {
        failed = true;
        QVERIFY(!e.databaseText.isEmpty());
    }
    QVERIFY(failed);
}

void TstDbsetup::dialogLoadsAndSaves() {
    QTemporaryDir dir;
    KfSettings before;
    before.mode = u"网络版"_s;
    before.server = u"10.0.0.5"_s;
    before.user = u"sa"_s;
    before.password = u"旧密码"_s;
    before.database = u"hotel"_s;
    before.save(dir.path());

    DbSetupDialog dlg(dir.path());
    auto* mode = dlg.findChild<QComboBox*>(u"cbMode"_s);
    auto* server = dlg.findChild<QLineEdit*>(u"edServer"_s);
    auto* password = dlg.findChild<QLineEdit*>(u"edPassword"_s);
    // Widgets are found by object name; if any is missing this check fails before anything
    // dereferences it.
    QVERIFY(mode && server && password);
    QCOMPARE(mode->currentText(), u"网络版"_s);
    QCOMPARE(server->text(), u"10.0.0.5"_s);
    QCOMPARE(password->text(), u"旧密码"_s);
    QCOMPARE(password->echoMode(), QLineEdit::Password);

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // A picture of the shown dialog is saved to the temporary folder.
    dlg.grab().save(QDir::temp().filePath(u"dbsetup-dialog.png"_s));
    mode->setCurrentIndex(mode->findText(u"单机版"_s));
    server->setText(u"db2:5433"_s);
    password->setText(u"new-pw"_s);
    // Save accepts the dialog and writes the edited fields, keeping the user that was not touched;
    // in the file the password is six-bit encoded.
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"btnSave"_s), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const KfSettings after = KfSettings::load(dir.path());
    QCOMPARE(after.mode, u"单机版"_s);
    QCOMPARE(after.server, u"db2:5433"_s);
    QCOMPARE(after.password, u"new-pw"_s);
    QCOMPARE(after.user, u"sa"_s);
    QCOMPARE(kfValue(dir.path(), u"密码"_s), SixBit::encodeText(u"new-pw"_s));

    // 取消 writes nothing.
    DbSetupDialog again(dir.path());
    again.findChild<QLineEdit*>(u"edUser"_s)->setText(u"other"_s);
    QTest::mouseClick(again.findChild<QPushButton*>(u"btnCancel"_s), Qt::LeftButton);
    QCOMPARE(again.result(), int(QDialog::Rejected));
    QCOMPARE(KfSettings::load(dir.path()).user, u"sa"_s);
}

void TstDbsetup::dialogTestsTheConnection() {
    QTemporaryDir dir;
    DbSetupDialog dlg(dir.path());
    // The mode box is set to index 1, and the server points at a socket that does not exist.
    dlg.findChild<QComboBox*>(u"cbMode"_s)->setCurrentIndex(1);
    dlg.findChild<QLineEdit*>(u"edServer"_s)->setText(QDir(dir.path()).filePath(u"none"_s) + u":1"_s);
    dlg.findChild<QLineEdit*>(u"edUser"_s)->setText(u"postgres"_s);
    dlg.findChild<QLineEdit*>(u"edDatabase"_s)->setText(u"postgres"_s);
    // Clicking Test puts the failure text in lbStatus, and that text must mention 无法连接数据库服务器.
    QTest::mouseClick(dlg.findChild<QPushButton*>(u"btnTest"_s), Qt::LeftButton);
    const QString failure = dlg.findChild<QLabel*>(u"lbStatus"_s)->text();
    QVERIFY(!failure.isEmpty());
    QVERIFY2(failure.contains(u"无法连接数据库服务器"_s), qPrintable(failure));
    QVERIFY(!QFileInfo::exists(QDir(dir.path()).filePath(u"kf.ini"_s))); // testing saves nothing

    // The successful case runs only against a configured test cluster; testConnection returns the
    // same text the label shows.
    if (!TestHotel::usePostgres() || qEnvironmentVariable("HOTEL_TEST_PGHOST").isEmpty())
        return;
    dlg.findChild<QLineEdit*>(u"edServer"_s)->setText(clusterServer());
    QCOMPARE(dlg.testConnection(), u"连接成功"_s);
    QCOMPARE(dlg.findChild<QLabel*>(u"lbStatus"_s)->text(), u"连接成功"_s);
}

// QTEST_MAIN creates the application object the dialogs need; the slot defined after it still
// runs, because it is declared in the class.
QTEST_MAIN(TstDbsetup)
#include "tst_dbsetup.moc"

// After "连接失败，请您先进行数据库设置！！" the program starts the dbsetup built or installed beside
// it, for its own hotel folder.
void TstDbsetup::programStartsDbsetupBesideIt() {
    const QFileInfo dbsetup(QString::fromUtf8(DBSETUP_PATH));
    const QString buildTree = dbsetup.dir().absoluteFilePath(u".."_s); // where the hotel program is built
    // dbsetupProgram finds the program from the folder above dbsetup's own, where the hotel
    // program is built, and from dbsetup's own folder, returning its canonical path; in an
    // unrelated folder it returns empty and startDbsetup returns false.
    QCOMPARE(TDM::dbsetupProgram(buildTree), dbsetup.canonicalFilePath());
    QCOMPARE(TDM::dbsetupProgram(dbsetup.absolutePath()), dbsetup.canonicalFilePath()); // installed beside
    QTemporaryDir elsewhere;
    QVERIFY(TDM::dbsetupProgram(elsewhere.path()).isEmpty());
    QVERIFY(!TDM::startDbsetup(elsewhere.path(), elsewhere.path()));

    // Its arguments name the hotel: given them, dbsetup writes that folder's kf.ini.
    QTemporaryDir home;
    QProcess p;
    // dbsetupArguments names the hotel folder, and the extra --cli options make dbsetup write
    // network mode into that folder's kf.ini.
    p.start(TDM::dbsetupProgram(buildTree),
            TDM::dbsetupArguments(home.path()) + QStringList{u"--cli"_s, u"--mode"_s, u"网络版"_s});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(kfValue(home.path(), u"运行模式"_s), u"网络版"_s);
}
