// Kills one hotelctl operation at each write-type system call it makes (strace's fault injection)
// and checks what a receptionist would find at the next start: the hotel opens, the database is
// sound, and it holds either the state before the operation or the state after one clean run of
// it, never a mixture; no stray file is left behind.
//
//   crashrun --hotelctl PATH [--sample K | --all] [--only NAME,...] [--keep DIR]
//
// --sample K tries every sync and rename of an operation and K more kill points spread over the
// rest (the test suite's quick run); --all tries every one. Exit 0 when every point held, 1 when one did not,
// 2 on bad usage.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The one stream all reports go to. Each line ends with Qt::endl, which flushes, so progress shows
// during long runs.
QTextStream out(stdout);

// Everything that changes a file: a kill just before any of these is a point where a real power
// cut or crash could stop the program.
const QStringList kWriteCalls = {u"write"_s,     u"pwrite64"_s,  u"writev"_s, u"pwritev"_s,  u"fsync"_s,
                                 u"fdatasync"_s, u"ftruncate"_s, u"rename"_s, u"renameat"_s, u"renameat2"_s,
                                 u"unlink"_s,    u"unlinkat"_s,  u"link"_s,   u"linkat"_s};

// Setup and preparation run at kBefore. The recalculation, the traced runs and every restart run
// at kAt, so each run of one operation sees the same clock and their states can be compared.
const QString kBefore = u"2026-12-13 10:00:00"_s;
const QString kAt = u"2026-12-14 11:00:00"_s;

struct Operation {
    QString name;
    QList<QStringList> setup; // hotelctl commands run once on the prepared hotel, before the operation
    // {home} is the working copy's folder, {base} the set-up hotel's, {sql:…} a value read after setup.
    QStringList command;
    // Check-out and walk-out bring the room charges up to now in a transaction of their own first,
    // as the check-out window does on opening: "before, recalculated" is then a whole state too.
    bool recalcFirst = false;
};

// Each entry is {name, setup, command, recalcFirst}. The setup commands run in order on a copy of
// the prepared demo hotel, and the command is the operation being killed.
QList<Operation> operations() {
    const QStringList stay = {u"checkin"_s, u"101"_s, u"--guest"_s, u"张三"_s};
    const QStringList stayDeposit = stay + QStringList{u"--deposit"_s, u"300"_s};
    const QStringList water = {u"add"_s, u"101"_s, u"矿泉水"_s, u"2"_s};
    // Resolved after setup against the base copy's mr.db, this gives the ID of room 101's newest
    // consumption line, so the return commands act on the line the setup just added.
    const QString lastLine = u"{sql:select max(ID) from 店内消费记录 where 手牌号='101'}"_s;
    return {
        {u"checkin"_s, {}, {u"checkin"_s, u"102"_s, u"--deposit"_s, u"200"_s, u"--guest"_s, u"李四"_s}},
        {u"checkin-group"_s,
         {},
         {u"checkin"_s, u"103"_s, u"--group"_s, u"104,105"_s, u"--deposit"_s, u"500"_s, u"--guest"_s,
          u"王五"_s}},
        {u"consumption"_s, {stay}, water},
        {u"return-old-line"_s,
         {stay, water, {u"lines"_s, u"101"_s, u"--close"_s}},
         {u"return"_s, u"101"_s, lastLine, u"1"_s, u"--reason"_s, u"客人不要"_s}},
        {u"delete-new-line"_s, {stay, water}, {u"return"_s, u"101"_s, lastLine, u"--delete"_s}},
        {u"deposit"_s, {stay}, {u"deposit"_s, u"101"_s, u"150"_s}},
        {u"checkout-cash"_s, {stayDeposit, water}, {u"checkout"_s, u"101"_s, u"--cash"_s, u"500"_s}, true},
        {u"checkout-card-part"_s,
         {stay, water},
         {u"checkout"_s, u"101"_s, u"--card"_s, u"80010003"_s, u"--tender"_s, u"会员卡=100,现金=74"_s},
         true},
        {u"checkout-mixed"_s,
         {stay, water},
         {u"checkout"_s, u"101"_s, u"--tender"_s, u"现金=74,信用卡=100"_s},
         true},
        {u"checkout-hang"_s, {stay, water}, {u"checkout"_s, u"101"_s, u"--hang"_s, u"张三"_s}, true},
        {u"checkout-waive"_s, {stayDeposit, water}, {u"checkout"_s, u"101"_s, u"--waive"_s}, true},
        {u"walkout"_s,
         {{u"checkin"_s, u"101"_s, u"--group"_s, u"102"_s, u"--deposit"_s, u"300"_s}, water},
         {u"walkout"_s, u"101"_s, u"102"_s},
         true},
        {u"bar-sale"_s, {}, {u"sell"_s, u"可口可乐=2"_s, u"红牛=1"_s, u"--cash"_s, u"50"_s}},
        {u"purchase"_s,
         {},
         {u"purchase"_s, u"--supplier"_s, u"杭州百润食品饮料批发有限公司"_s, u"矿泉水=24@1.1"_s,
          u"红牛=12@4.2"_s, u"--paid"_s, u"50"_s}},
        {u"purchase-delete"_s,
         {{u"purchase"_s, u"--supplier"_s, u"杭州百润食品饮料批发有限公司"_s, u"矿泉水=24@1.1"_s}},
         {u"document"_s, u"delete"_s, u"{sql:select max(货单编号) from 采购进货主表}"_s}},
        {u"room-change"_s, {stayDeposit, water}, {u"move"_s, u"101"_s, u"102"_s}},
        {u"merge"_s,
         {stayDeposit, water, {u"checkin"_s, u"102"_s, u"--guest"_s, u"李四"_s, u"--deposit"_s, u"100"_s}},
         {u"merge"_s, u"101"_s, u"102"_s}},
        {u"split"_s,
         {{u"checkin"_s, u"101"_s, u"--group"_s, u"102,103"_s, u"--deposit"_s, u"300"_s}},
         {u"split"_s, u"103"_s}},
        {u"points-redeem"_s,
         {},
         {u"points"_s, u"redeem"_s, u"80010001"_s, u"--goods"_s, u"雨伞"_s, u"--points"_s, u"200"_s}},
        {u"card-topup"_s, {}, {u"card"_s, u"topup"_s, u"80010002"_s, u"500"_s}},
        {u"handover"_s,
         {{u"sell"_s, u"可口可乐=2"_s, u"--cash"_s, u"10"_s}},
         {u"handover"_s, u"--handed-in"_s, u"10"_s, u"--float"_s, u"0"_s}},
        {u"backup"_s, {stay}, {u"backup"_s, u"{home}/手工备份.db"_s}},
        {u"restore"_s,
         {{u"backup"_s, u"{base}/../恢复源.db"_s}, stay},
         {u"restore"_s, u"{base}/../恢复源.db"_s, u"--yes"_s}},
        {u"data-initialisation"_s,
         {stayDeposit, water, {u"sell"_s, u"可口可乐=2"_s, u"--cash"_s, u"10"_s}},
         {u"init-data"_s, u"--groups"_s, u"业务数据"_s}},
    };
}

// rc stays -1 when the program timed out or ended by a signal. killed is derived from rc, and err
// holds the program's stderr.
struct Run {
    int rc = -1;
    bool killed = false;
    QString err;
};

// Supplies the operator and password through the environment, fixes the program's clock at now and
// runs Qt offscreen. TZ is set only when the caller has none, so times derived from now match
// across machines unless TZ is chosen on purpose.
QProcessEnvironment hotelEnv(const QString& now) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"HOTEL_OPERATOR"_s, u"admin"_s);
    e.insert(u"HOTEL_PASSWORD"_s, u"admin"_s);
    e.insert(u"HOTEL_NOW"_s, now);
    e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    if (!e.contains(u"TZ"_s))
        e.insert(u"TZ"_s, u"Asia/Shanghai"_s);
    return e;
}

// Stdin comes from the null device, so a prompt cannot wait for input. On timeout the process is
// killed and the Run comes back with rc -1, killed false and a timeout message.
Run runProgram(const QString& program, const QStringList& args, const QString& now) {
    QProcess p;
    p.setProcessEnvironment(hotelEnv(now));
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        r.err = u"did not finish in 120 s"_s;
        return r;
    }
    r.err = QString::fromUtf8(p.readAllStandardError());
    // strace passes the tracee's death by a signal on as its own (128 + signal).
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // 137 is 128 + SIGKILL as passed on by strace, and -1 covers a program that itself ended by a
    // signal.
    r.killed = r.rc == 128 + 9 || r.rc == -1;
    return r;
}

// Recreates folders and copies files along with their permissions. It stops with false at the
// first file that fails to copy. QFile::copy does not overwrite an existing target, so callers
// clear the destination first.
bool copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else if (!QFile::copy(path, target)) {
            return false;
        } else {
            QFile::setPermissions(target, it.fileInfo().permissions());
        }
    }
    return true;
}

// Files a receptionist would see in the folder; the engine's journals belong to the database.
QStringList fileList(const QString& home) {
    static const QRegularExpression journal(u"(-wal|-shm|-journal)$"_s);
    QStringList files;
    QDirIterator it(home, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(home).relativeFilePath(it.next());
        if (!journal.match(rel).hasMatch() && !rel.startsWith(u"bug.txt"_s))
            files << rel;
    }
    files.sort();
    return files;
}

using TableDump = std::map<QString, QStringList>;

// Columns that differ between two clean runs by design: the change feed's writer id, which lets a
// program pass over its own changes.
bool perRun(const QString& table, const QString& column) {
    return table == u"变更通知"_s && column == u"来源"_s;
}

// Every table's rows as text, sorted, so two states compare whatever order the engine returns.
TableDump dumpDatabase(const QString& file, const QString& home, QString* integrity) {
    TableDump dump;
    const QString name = u"dump-%1"_s.arg(reinterpret_cast<quintptr>(&dump));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            *integrity = db.lastError().text();
            QSqlDatabase::removeDatabase(name);
            return dump;
        }
        QSqlQuery q(db);
        q.exec(u"pragma integrity_check"_s);
        *integrity = q.next() ? q.value(0).toString() : q.lastError().text();
        QStringList tables;
        // Every row of type 'table' is dumped, SQLite's own tables such as sqlite_sequence
        // included.
        q.exec(u"select name from sqlite_master where type='table' order by name"_s);
        while (q.next())
            tables << q.value(0).toString();
        for (const QString& t : tables) {
            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            rows.exec(u"select * from \"%1\""_s.arg(t));
            QStringList& lines = dump[t];
            while (rows.next()) {
                QStringList cells;
                const QSqlRecord rec = rows.record();
                for (int i = 0; i < rec.count(); ++i) {
                    const QVariant v = rows.value(i);
                    if (perRun(t, rec.fieldName(i)))
                        cells << u"·"_s;
                    else // the trail names files by the folder, which differs per copy
                        cells << (v.isNull() ? u"∅"_s : v.toString().replace(home, u"{home}"_s));
                }
                lines << cells.join(u'\t');
            }
            // Sorting each table's lines makes the comparison independent of the order the engine
            // returns rows in.
            lines.sort();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return dump;
}

// main is mr.db and extra is buding.db; integrity describes mr.db only.
struct State {
    TableDump main, extra;
    QStringList files;
    QString integrity;
};

State stateOf(const QString& home) {
    State s;
    QString ignored;
    s.main = dumpDatabase(home + u"/mr.db"_s, home, &s.integrity);
    // buding.db's integrity text is discarded. If the file is missing it dumps as empty, which
    // matches only whole states where it was empty too.
    s.extra = dumpDatabase(home + u"/buding.db"_s, home, &ignored);
    s.files = fileList(home);
    return s;
}

// Names the tables whose sorted rows differ, or that exist in only one dump; used only to explain
// a failure.
QStringList differingTables(const TableDump& a, const TableDump& b) {
    QStringList names;
    for (const auto& [t, rows] : a) {
        auto it = b.find(t);
        if (it == b.end() || it->second != rows)
            names << t;
    }
    for (const auto& [t, rows] : b)
        if (!a.count(t))
            names << t;
    return names;
}

// Returns an empty string when the database does not open, the query fails or no row comes back.
// The fixed connection name can be reused because it is removed before returning.
QString sqlValue(const QString& dbFile, const QString& sql) {
    QString value;
    const QString name = u"placeholder"_s;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(dbFile);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// An argument that is wholly {sql:…} is first replaced by its value from valuesFrom's mr.db; then
// {home} and {base} are replaced anywhere in the argument. check passes "{home}" as home, which
// leaves that placeholder in place for traced to fill with each copy's own folder.
QStringList resolve(const QStringList& args, const QString& home, const QString& valuesFrom) {
    static const QRegularExpression sql(u"^\\{sql:(.*)\\}$"_s);
    QStringList resolved;
    for (QString a : args) {
        const auto m = sql.match(a);
        if (m.hasMatch())
            a = sqlValue(valuesFrom + u"/mr.db"_s, m.captured(1));
        a.replace(u"{home}"_s, home);
        a.replace(u"{base}"_s, valuesFrom);
        resolved << a;
    }
    return resolved;
}

// call is the system call's name and nth the occurrence at which strace injects the kill.
struct KillPoint {
    QString call;
    int nth;
};

// How many times the clean run makes each write-type call, per thread: strace counts its
// `when=` per call and per thread.
QList<KillPoint> killPoints(const QString& traceFile) {
    QFile f(traceFile);
    f.open(QIODevice::ReadOnly);
    std::map<std::pair<QString, QString>, int> perThread;
    static const QRegularExpression line(u"^(\\d+)\\s+(\\w+)\\("_s);
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const auto m = line.match(QString::fromUtf8(raw));
        if (m.hasMatch())
            ++perThread[{m.captured(2), m.captured(1)}];
    }
    std::map<QString, int> most;
    for (const auto& [key, n] : perThread)
        most[key.first] = std::max(most[key.first], n);
    QList<KillPoint> points;
    for (const auto& [call, n] : most)
        for (int i = 1; i <= n; ++i)
            points.append({call, i});
    return points;
}

// Every sync and rename (where a commit or a file swap becomes durable or visible: a commit split
// in two shows between its first sync and the next), and k more spread over the rest.
QList<KillPoint> sample(const QList<KillPoint>& all, int k) {
    if (k <= 0 || all.size() <= k)
        return all;
    static const QStringList boundaries = {u"fsync"_s, u"fdatasync"_s, u"rename"_s, u"renameat"_s,
                                           u"renameat2"_s};
    QList<KillPoint> picked, rest;
    for (const KillPoint& p : all)
        (boundaries.contains(p.call) ? picked : rest).append(p);
    for (int i = 0; i < k && !rest.isEmpty(); ++i)
        picked << rest[qsizetype(i * (rest.size() - 1) / std::max(1, k - 1))];
    return picked;
}

// prepare must succeed before check, because every check copies the demo hotel it builds. Each
// operation works under m_work/name in base, recalc, clean and kill copies plus trace.txt, and
// check removes that folder when done.
class Harness {
public:
    Harness(QString hotelctl, QString work) : m_hotelctl(std::move(hotelctl)), m_work(std::move(work)) {}

    bool prepare() {
        m_prepared = m_work + u"/prepared"_s;
        const Run r = runProgram(m_hotelctl, {u"--home"_s, m_prepared, u"init"_s, u"--demo"_s}, kBefore);
        if (r.rc != 0)
            out << "init --demo failed: " << r.err << Qt::endl;
        return r.rc == 0;
    }

    // Returns the number of failed kill points; -1 when the operation could not be set up.
    int check(const Operation& op, int sampleSize, int* pointsTried) {
        const QString base = m_work + u"/"_s + op.name + u"/base/hotel"_s;
        // Clearing the operation's folder first lets copyTree, which does not overwrite, start
        // from nothing.
        QDir(m_work + u"/"_s + op.name).removeRecursively();
        if (!copyTree(m_prepared, base))
            return fail(op, u"cannot copy the prepared hotel"_s);
        for (const QStringList& step : op.setup) {
            const Run r = hotelctl(base, resolve(step, base, base), kBefore);
            if (r.rc != 0)
                return fail(op, u"setup %1: %2"_s.arg(step.join(u' '), r.err.trimmed()));
        }
        // The {sql:…} values are read now, after setup and before the operation changes anything.
        // {base} is filled in, while {home} is left for each run's own copy.
        const QStringList command = resolve(op.command, u"{home}"_s, base);
        // before is measured after a restart on the base copy, so it includes whatever opening the
        // hotel tidies, the same way every killed copy is measured.
        const State before = settled(base);
        // Without recalcFirst, recalculated equals before and the list of whole states simply
        // repeats it.
        State recalculated = before;
        if (op.recalcFirst) {
            const QString home = m_work + u"/"_s + op.name + u"/recalc/hotel"_s;
            copyTree(base, home);
            const Run rc = hotelctl(home, {u"recalc"_s}, kAt);
            if (rc.rc != 0)
                return fail(op, u"recalc: %1"_s.arg(rc.err.trimmed()));
            recalculated = settled(home);
        }

        const QString clean = m_work + u"/"_s + op.name + u"/clean/hotel"_s;
        copyTree(base, clean);
        const QString trace = m_work + u"/"_s + op.name + u"/trace.txt"_s;
        // -f follows every thread and child. The clean run records each write-type call, and those
        // counts become the kill points.
        QStringList straceArgs = {u"-f"_s, u"-qq"_s, u"-e"_s, u"trace="_s + kWriteCalls.join(u','),
                                  u"-o"_s, trace};
        Run r = traced(straceArgs, clean, command);
        if (r.rc != 0)
            return fail(op, u"clean run: %1"_s.arg(r.err.trimmed()));
        const State after = settled(clean);
        // If the operation leaves mr.db unchanged, every kill point would match before and pass,
        // so this counts as a setup failure.
        if (after.main == before.main)
            return fail(op, u"the clean run changed nothing"_s);

        const QList<KillPoint> all = killPoints(trace);
        const QList<KillPoint> tried = sample(all, sampleSize);
        *pointsTried += int(tried.size());
        int failures = 0;
        QElapsedTimer timer;
        timer.start();
        for (const KillPoint& p : tried) {
            // Each kill point starts from a fresh copy of base, so one crash's leftovers never
            // reach the next.
            const QString home = m_work + u"/"_s + op.name + u"/kill/hotel"_s;
            QDir(home).removeRecursively();
            copyTree(base, home);
            // Only p.call is traced, and strace sends SIGKILL at its p.nth occurrence. The trace
            // itself is discarded.
            const Run k = traced({u"-f"_s, u"-qq"_s, u"-e"_s, u"trace="_s + p.call, u"-e"_s,
                                  u"inject=%1:signal=KILL:when=%2"_s.arg(p.call).arg(p.nth), u"-o"_s,
                                  QProcess::nullDevice()},
                                 home, command);
            QString why;
            // A run that never reaches the nth call finishes with 0. That is not a failure by
            // itself, because its state must then match one of the whole states.
            if (!k.killed && k.rc != 0)
                why = u"the run ended with %1 instead of being killed: %2"_s.arg(k.rc).arg(k.err.trimmed());
            // The restart runs only when the run ended as expected. If the hotel then fails to
            // open, why is set and the state is not judged.
            const State s = why.isEmpty() ? settled(home, &why) : State{};
            if (why.isEmpty())
                why = verdict(s, {before, recalculated, after});
            if (!why.isEmpty()) {
                ++failures;
                out << "  FAIL " << op.name << " killed at " << p.call << " #" << p.nth << ": " << why
                    << Qt::endl;
                if (!m_keep.isEmpty())
                    copyTree(home, m_keep + u"/%1-%2-%3"_s.arg(op.name, p.call).arg(p.nth));
            }
        }
        out << (failures ? "FAIL " : "ok   ") << op.name << ": " << tried.size() << " of " << all.size()
            << " kill points, " << failures << " failed (" << timer.elapsed() / 1000.0 << " s)" << Qt::endl;
        // The operation's copies are removed before the next operation, so disk use does not grow
        // with the number of operations.
        QDir(m_work + u"/"_s + op.name).removeRecursively();
        return failures;
    }

    void keepFailuresIn(const QString& dir) { m_keep = dir; }

private:
    Run hotelctl(const QString& home, const QStringList& args, const QString& now) {
        return runProgram(m_hotelctl, QStringList{u"--home"_s, home} + args, now);
    }

    Run traced(const QStringList& straceArgs, const QString& home, const QStringList& command) {
        const QStringList args = resolve(command, home, home);
        return runProgram(u"strace"_s, straceArgs + QStringList{m_hotelctl, u"--home"_s, home} + args, kAt);
    }

    // The next start after the crash: the program opens the hotel (and tidies what a killed run
    // left), then the state is read.
    State settled(const QString& home, QString* why = nullptr) {
        const Run r = hotelctl(home, {u"rooms"_s}, kAt);
        if (r.rc != 0 && why)
            *why = u"the hotel does not open after the crash: %1"_s.arg(r.err.trimmed());
        return stateOf(home);
    }

    // The state must be one of the whole states, database and files each.
    static QString verdict(const State& s, const QList<State>& whole) {
        if (s.integrity != u"ok"_s)
            return u"integrity_check: %1"_s.arg(s.integrity);
        auto any = [&](auto same) { return std::any_of(whole.begin(), whole.end(), same); };
        if (!any([&](const State& w) { return w.main == s.main; }))
            return u"mr.db is neither before nor after; tables differing from after: %1; from before: %2"_s
                .arg(differingTables(s.main, whole.last().main).join(u", "_s),
                     differingTables(s.main, whole.first().main).join(u", "_s));
        if (!any([&](const State& w) { return w.extra == s.extra; }))
            return u"buding.db is neither before nor after"_s;
        if (!any([&](const State& w) { return w.files == s.files; }))
            return u"files left: %1"_s.arg(s.files.join(u", "_s));
        return {};
    }

    // -1 marks an operation that could not be checked; main counts it as a single failure.
    int fail(const Operation& op, const QString& why) {
        out << "FAIL " << op.name << ": " << why << Qt::endl;
        return -1;
    }

    QString m_hotelctl, m_work, m_prepared, m_keep;
};

} // namespace

// --list prints the operations and exits 0 without needing --hotelctl. With --all, k is 0, which
// sample treats as every point. A bad --sample value or a missing --hotelctl prints the help and
// exits 2.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Kills hotelctl operations at their write calls and checks the hotel."_s);
    parser.addHelpOption();
    parser.addOption({u"hotelctl"_s, u"the hotelctl program"_s, u"PATH"_s});
    parser.addOption({u"sample"_s, u"kill points per operation besides syncs and renames (default 16)"_s,
                      u"K"_s, u"16"_s});
    parser.addOption({u"all"_s, u"every kill point"_s});
    parser.addOption({u"only"_s, u"operations to run, comma-separated"_s, u"NAMES"_s});
    parser.addOption({u"keep"_s, u"copy each failing hotel into DIR"_s, u"DIR"_s});
    parser.addOption({u"list"_s, u"list the operations"_s});
    parser.process(app);

    QList<Operation> ops = operations();
    if (parser.isSet(u"list"_s)) {
        for (const Operation& op : ops)
            out << op.name << '\t' << op.command.join(u' ') << Qt::endl;
        return 0;
    }
    const QString hotelctl = parser.value(u"hotelctl"_s);
    bool ok = false;
    // With --all, ok stays false, but the test below checks ok only when --all is absent.
    const int k = parser.isSet(u"all"_s) ? 0 : parser.value(u"sample"_s).toInt(&ok);
    if (hotelctl.isEmpty() || (!parser.isSet(u"all"_s) && (!ok || k < 1))) {
        out << parser.helpText();
        return 2;
    }
    if (parser.isSet(u"only"_s)) {
        // Any name that matches no operation leaves fewer operations than names, and so does a
        // repeated name: "checkin,checkin" keeps one operation for two names and is refused.
        const QStringList names = parser.value(u"only"_s).split(u',');
        ops.removeIf([&](const Operation& op) { return !names.contains(op.name); });
        if (ops.size() != names.size()) {
            out << "unknown operation in --only" << Qt::endl;
            return 2;
        }
    }

    // The work folder is removed when main returns; only copies made with --keep outlive the run.
    QTemporaryDir work;
    Harness h(QFileInfo(hotelctl).absoluteFilePath(), work.path());
    if (parser.isSet(u"keep"_s))
        h.keepFailuresIn(parser.value(u"keep"_s));
    if (!h.prepare())
        return 1;
    int failed = 0, points = 0;
    for (const Operation& op : ops) {
        const int f = h.check(op, k, &points);
        // A failed kill point counts one each, and an operation that could not be set up (-1)
        // counts as one.
        failed += f < 0 ? 1 : f;
    }
    out << points << " kill points over " << ops.size() << " operations, " << failed << " failed" << Qt::endl;
    return failed ? 1 : 0;
}
