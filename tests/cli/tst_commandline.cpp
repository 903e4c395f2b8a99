/*
 * Runs the hotel, hotelctl and dbsetup programs as processes and checks their command-line
 * behaviour. initTestCase creates one demo hotel with `init --demo`, which exitCodes and
 * optionsTakeBothForms share; the help tests need no hotel at all. exitCodes counts the rows of
 * 操作日志 before and after each run to show that the command wrote no log entry. The password-prompt
 * test runs hotelctl on a pseudo-terminal, so it can watch the terminal's echo setting while the
 * prompt is shown and after the program ends.
 */
#include "support/processrun.h"
#include "support/ptyrun.h"
#include "support/testhotel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

// How the three programs answer on the command line: help and version on standard output, also
// without a display; every hotelctl command's help; both option forms; the exit codes; the
// password prompt on a terminal.
namespace {

using Run = ProcessRun;

// Fixed clock for every hotelctl run that uses ctlIn.
const QString kNow = u"2025-03-10 14:00:00"_s;
// Variables removed from the environment so the programs start with no display.
const QStringList kNoDisplay{u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s};

QString program(const QString& name) {
    if (name == u"hotel"_s)
        return QString::fromUtf8(HOTEL_PROGRAM_PATH);
    if (name == u"dbsetup"_s)
        return QString::fromUtf8(DBSETUP_PATH);
    // Any name other than hotel or dbsetup gives hotelctl.
    return QString::fromUtf8(HOTELCTL_PATH);
}

// hotelctl as the administrator of the test hotels (from the environment), arguments as given.
Run ctl(const QStringList& args) {
    // The credentials arrive through the environment, so args never need --operator or --password.
    return runProcess(program(u"hotelctl"_s), args,
                      {{u"HOTEL_OPERATOR"_s, u"admin"_s}, {u"HOTEL_PASSWORD"_s, u"admin"_s}});
}

Run ctlIn(const QString& home, const QStringList& args) {
    return ctl(QStringList{u"--home"_s, home, u"--now"_s, kNow} + args);
}

// The command names that `hotelctl --help` lists under "commands:".
QStringList listedCommands(const QString& help) {
    QStringList names;
    const qsizetype at = help.indexOf(u"\ncommands:\n"_s);
    if (at < 0)
        return names;
    // at + 11 skips the 11 characters of "\ncommands:\n" (a newline, the nine letters, another
    // newline). Each non-empty line after it gives its first word, so every line below the heading
    // counts as a command.
    for (const QString& line : help.mid(at + 11).split(u'\n', Qt::SkipEmptyParts))
        names << line.trimmed().section(u' ', 0, 0);
    return names;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// A folder ready for `init`: on SQLite an empty folder, on the server the test cluster's new
// database named by the kf.ini that TestHotel writes (it holds no mr.db).
class NewHotel {
public:
    NewHotel() {
        // On SQLite no TestHotel is made, and home() is the empty temporary folder.
        if (TestHotel::usePostgres())
            m_hotel = std::make_unique<TestHotel>();
    }
    QString home() const { return m_hotel ? m_hotel->home() : m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestHotel> m_hotel;
};

class TstCommandLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void helpAndVersionOnStandardOutput_data();
    void helpAndVersionOnStandardOutput();
    void everyCommandExplainsItself();
    void exitCodes_data();
    void exitCodes();
    void optionsTakeBothForms();
    void passwordPromptGivesTheTerminalBack_data();
    void passwordPromptGivesTheTerminalBack();

private:
    std::unique_ptr<NewHotel> m_demo; // for the refusals, which write nothing
};

void TstCommandLine::initTestCase() {
    HOTEL_REQUIRE_ENGINE();
    m_demo = std::make_unique<NewHotel>();
    // `init --demo` runs as the admin named in the environment and fills the hotel that the later
    // tests use.
    const Run init = ctlIn(m_demo->home(), {u"init"_s, u"--demo"_s});
    QVERIFY2(init.rc == 0, qPrintable(init.err));
}

void TstCommandLine::helpAndVersionOnStandardOutput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // a pattern the whole output matches
    // The program's name, a space, three dot-separated numbers and a newline, e.g. "hotelctl
    // 1.2.3\n".
    const QString version = u"%1 \\d+\\.\\d+\\.\\d+\\n"_s;
    for (const QString& p : {u"hotel"_s, u"hotelctl"_s, u"dbsetup"_s}) {
        QTest::addRow("%s --version", qPrintable(p)) << p << QStringList{u"--version"_s} << version.arg(p);
        QTest::addRow("%s --help", qPrintable(p))
            << p << QStringList{u"--help"_s} << u"(?s)(usage|Usage): \\S*%1 .*--home.*"_s.arg(p);
    }
    QTest::newRow("hotelctl -h") << u"hotelctl"_s << QStringList{u"-h"_s} << u"(?s)usage: hotelctl .*"_s;
    QTest::newRow("hotelctl help") << u"hotelctl"_s << QStringList{u"help"_s}
                                   << u"(?s)usage: hotelctl .*exit codes: 0 .*\\n  checkin .*"_s;
    QTest::newRow("dbsetup --help names the password options")
        << u"dbsetup"_s << QStringList{u"--help"_s} << u"(?s).*--password-stdin.*"_s;
}

// Without a display and without a session, as from a console or ssh: standard output carries the
// text, nothing else is said, and the programs end normally.
void TstCommandLine::helpAndVersionOnStandardOutput() {
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    // No variables are added; the display variables and XDG_RUNTIME_DIR are removed.
    const Run r = runProcess(program(name), args, {}, kNoDisplay + QStringList{u"XDG_RUNTIME_DIR"_s});
    QCOMPARE(r.rc, 0);
    // \A and \z make the pattern cover the whole output, not just part of it.
    QVERIFY2(QRegularExpression(u"\\A"_s + expected + u"\\z"_s).match(r.out).hasMatch(), qPrintable(r.out));
    QCOMPARE(r.err, QString());
}

void TstCommandLine::everyCommandExplainsItself() {
    const Run all = ctl({u"--help"_s});
    const QStringList names = listedCommands(all.out);
    for (const char* known : {"checkin", "checkout", "init", "render", "sql", "log", "backup", "restore"})
        QVERIFY2(names.contains(QString::fromLatin1(known)), known);
    // The list must hold these known commands and at least 40 names in all.
    QVERIFY(names.size() >= 40);
    for (const QString& name : names) {
        // Neither asks for a hotel or an operator.
        const Run help = runProcess(program(u"hotelctl"_s), {u"--home"_s, u"/nonexistent"_s, u"help"_s, name},
                                    {}, {u"HOTEL_OPERATOR"_s, u"HOTEL_PASSWORD"_s});
        QVERIFY2(help.rc == 0, qPrintable(name + help.err));
        const QString start = u"usage: hotelctl [global options] "_s + name;
        // The usage line must end the name with a space or a newline, so the help of a longer
        // command whose name starts with this one cannot pass.
        QVERIFY2(help.out.startsWith(start + u' ') || help.out.startsWith(start + u'\n'),
                 qPrintable(help.out));
        QVERIFY2(help.out.contains(u"exit codes:"_s), qPrintable(name));
        QCOMPARE(help.err, QString());
        const Run own =
            runProcess(program(u"hotelctl"_s), {u"--home"_s, u"/nonexistent"_s, name, u"--help"_s}, {},
                       {u"HOTEL_OPERATOR"_s, u"HOTEL_PASSWORD"_s});
        QCOMPARE(own.rc, 0);
        // `name --help` must print exactly what `help name` printed.
        QCOMPARE(own.out, help.out);
    }
    // The longer explanation a command has comes with its help.
    const Run sql = ctl({u"help"_s, u"sql"_s});
    // The sql help must also carry that command's longer explanation.
    QVERIFY2(sql.out.contains(u"10000.0"_s) && sql.out.contains(u"万分之一"_s), qPrintable(sql.out));
}

void TstCommandLine::exitCodes_data() {
    QTest::addColumn<QString>("place"); // demo, empty, missing, unreachable
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("message");
    const QString demo = u"demo"_s;
    auto row = [](const char* tag, const QString& place, const QStringList& args, int rc,
                  const QString& msg) { QTest::newRow(tag) << place << args << rc << msg; };
    row("done", demo, {u"rooms"_s}, 0, QString());
    // An empty message checks only the exit code and the empty stdout.
    row("refused by a rule", demo, {u"checkin"_s, u"999"_s, u"--guest"_s, u"张三"_s}, 1, QString());
    row("wrong password", demo, {u"--password"_s, u"nope"_s, u"rooms"_s}, 1, u"您无权登陆本系统！！"_s);
    row("no command", demo, {}, 2, u"usage: hotelctl"_s);
    row("unknown command", demo, {u"frobnicate"_s}, 2, u"未知命令 frobnicate"_s);
    row("empty command name", demo, {u""_s, u"rooms"_s}, 2, u"未知命令（命令名是空的）"_s);
    row("unknown global option", demo, {u"--colour"_s, u"rooms"_s}, 2, u"未知选项 --colour"_s);
    row("global option without value", demo, {u"--now"_s}, 2, u"--now 需要一个值"_s);
    row("time that is none", demo, {u"--now"_s, u"yesterday"_s, u"rooms"_s}, 2, u"yesterday"_s);
    row("credential without value", demo, {u"rooms"_s, u"--operator"_s}, 2, u"--operator 需要一个值"_s);
    row("unknown command option", demo, {u"checkin"_s, u"101"_s, u"--colour"_s, u"red"_s}, 2,
        u"未知选项 --colour"_s);
    row("option value missing", demo, {u"checkin"_s, u"101"_s, u"--guest"_s}, 2, u"--guest 需要一个值"_s);
    row("flag given a value", demo, {u"backup"_s, u"--auto=yes"_s}, 2, u"--auto 不带值"_s);
    row("arguments missing", demo, {u"checkin"_s}, 2, u"用法：hotelctl checkin"_s);
    row("arguments left over", demo, {u"rooms"_s, u"101"_s}, 2, u"用法：hotelctl rooms"_s);
    row("help of no command", demo, {u"help"_s, u"frobnicate"_s}, 2, u"frobnicate"_s);
    // Code 3 covers a folder with no hotel, a missing folder and a server that does not answer.
    row("folder without a hotel", u"empty"_s, {u"rooms"_s}, 3, u"hotelctl init"_s);
    row("no such folder", u"missing"_s, {u"rooms"_s}, 3, u"不存在"_s);
    row("server that does not answer", u"unreachable"_s, {u"rooms"_s}, 3, u"连接失败"_s);
    // init fails with the same code 3 when the server cannot be reached.
    row("server that does not answer, no operator asked", u"unreachable"_s, {u"init"_s}, 3, u"连接失败"_s);
}

void TstCommandLine::exitCodes() {
    QFETCH(QString, place);
    QFETCH(QStringList, args);
    QFETCH(int, rc);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QString home = m_demo->home();
    if (place == u"empty"_s) {
        home = dir.path();
    } else if (place == u"missing"_s) {
        // A subfolder that is never created.
        home = dir.filePath(u"没有"_s);
    } else if (place == u"unreachable"_s) {
        home = dir.path();
        // Nothing listens on port 1.
        QVERIFY(
            writeFile(dir.filePath(u"kf.ini"_s),
                      u"[运行模式]\n值=网络版\n[服务器]\n值=127.0.0.1:1\n[数据库名]\n值=hotel\n"_s.toUtf8()));
    }
    // Counted in the demo hotel, so any log row written by a demo row's command would change the
    // count.
    const QString before = ctlIn(m_demo->home(), {u"sql"_s, u"select count(*) from 操作日志"_s}).out;
    const Run r = ctlIn(home, args);
    QVERIFY2(r.rc == rc, qPrintable(u"%1: %2"_s.arg(r.rc).arg(r.err)));
    if (rc != 0) {
        // Every failing command prints nothing on stdout and gives its message on stderr.
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }
    // A command's own usage text is the help; other mistakes point to it.
    if (rc == 2 && !r.err.startsWith(u"用法："_s))
        QVERIFY2(r.err.contains(u"--help"_s) || r.err.contains(u"hotelctl help"_s), qPrintable(r.err));
    QCOMPARE(ctlIn(m_demo->home(), {u"sql"_s, u"select count(*) from 操作日志"_s}).out, before);
}

// "--name value" and "--name=value" mean the same, for the program's own options, the operator's
// credentials and a command's options.
void TstCommandLine::optionsTakeBothForms() {
    const QString home = m_demo->home();
    // Picks two idle 标准间 rooms of the demo hotel; mid(1) drops the header line of the sql output.
    const QStringList idle =
        ctlIn(home, {u"sql"_s, u"select 手牌号 from 酒店手牌表 where 使用状态='空闲' and 包房类型='标准间' "
                               "order by 手牌号 limit 2"_s})
            .lines()
            .mid(1);
    QCOMPARE(idle.size(), 2);
    const QString a = idle[0], b = idle[1];
    // The environment's credentials are removed, so the options alone sign in.
    const Run spaced = runProcess(program(u"hotelctl"_s),
                                  {u"--home"_s, home, u"--now"_s, kNow, u"--operator"_s, u"admin"_s,
                                   u"--password"_s, u"admin"_s, u"checkin"_s, a, u"--guest"_s, u"张伟"_s,
                                   u"--deposit"_s, u"200"_s, u"--price"_s, u"150"_s},
                                  {}, {u"HOTEL_OPERATOR"_s, u"HOTEL_PASSWORD"_s});
    QVERIFY2(spaced.rc == 0, qPrintable(spaced.err));
    const Run joined =
        runProcess(program(u"hotelctl"_s),
                   {u"--home="_s + home, u"--now="_s + kNow, u"--operator=admin"_s, u"--password=admin"_s,
                    u"checkin"_s, b, u"--guest=李=娜"_s, u"--deposit=200"_s, u"--price=150"_s},
                   {}, {u"HOTEL_OPERATOR"_s, u"HOTEL_PASSWORD"_s});
    QVERIFY2(joined.rc == 0, qPrintable(joined.err));
    // Both forms must print the same output, apart from the room number.
    QCOMPARE(joined.out, QString(spaced.out).replace(a, b));
    const Run rooms =
        ctlIn(home, {u"sql"_s, u"select 手牌号, 使用状态, 押金, 实收房费单价 from 酒店手牌表 where 手牌号 "
                               "in ('%1','%2') order by 手牌号"_s.arg(a, b)});
    // Both rooms are stored with the same state, deposit and price.
    QCOMPARE(rooms.lines().mid(1), (QStringList{a + u"\t占用\t200\t150"_s, b + u"\t占用\t200\t150"_s}));
    // Only the first "=" splits: the rest belongs to the value.
    const Run guest = ctlIn(home, {u"sql"_s, u"select 主客姓名 from 酒店手牌表 where 手牌号='%1'"_s.arg(b)});
    QVERIFY2(guest.out.contains(u"李=娜"_s), qPrintable(guest.out + guest.err));
}

void TstCommandLine::passwordPromptGivesTheTerminalBack_data() {
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("rc");
    QTest::addColumn<int>("signal");
    // After the password is read, hotelctl exits 3 because the home folder does not exist.
    QTest::newRow("password typed") << QByteArray("geheim\n") << 3 << 0; // then the folder is missing
    // A signal kill is reported as exit code -1 together with the signal number.
    QTest::newRow("Ctrl-C") << QByteArray("\x03") << -1 << int(SIGINT);
    QTest::newRow("Ctrl-\\") << QByteArray("\x1c") << -1 << int(SIGQUIT);
}

// The prompt turns the terminal's echo off; however it ends, the shell gets its echo back.
void TstCommandLine::passwordPromptGivesTheTerminalBack() {
    QFETCH(QByteArray, typed);
    QFETCH(int, rc);
    QFETCH(int, signal);
    QTemporaryDir dir;
    const PtyRun r =
        runOnPty(program(u"hotelctl"_s), {u"--home"_s, dir.filePath(u"没有"_s), u"rooms"_s},
                 {{u"HOTEL_OPERATOR"_s, u"admin"_s}}, {u"HOTEL_PASSWORD"_s}, QByteArray("密码："), typed);
    QVERIFY(r.started);
    QVERIFY2(r.sawPrompt, r.output.constData());
    QVERIFY(r.echoOffAtPrompt);
    QCOMPARE(r.exitCode, rc);
    QCOMPARE(r.signal, signal);
    QVERIFY(r.echoOnAfter);
    // The typed password must never be echoed into the terminal output.
    QVERIFY2(!r.output.contains("geheim"), r.output.constData());
}

QTEST_MAIN(TstCommandLine)
#include "tst_commandline.moc"
