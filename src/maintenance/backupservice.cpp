#include "backupservice.h"

#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/partialfiles.h"
#include "core/privatefile.h"
#include "db/dbsession.h"
#include "db/patchupgrade.h"
#include "db/schema.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Tables every hotel database holds; a file without them is not one.
const QStringList& hotelTables() {
    static const QStringList t = {u"登陆"_s, u"酒店手牌表"_s, u"酒店包房类型"_s, u"消费主表"_s,
                                  u"消费详细"_s};
    return t;
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// ---- SQLite files through the library itself ----

struct SqliteFile {
    sqlite3* db = nullptr;
    SqliteFile() = default;
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;
    ~SqliteFile() {
        if (db)
            sqlite3_close_v2(db);
    }
    QString error() const { return db ? QString::fromUtf8(sqlite3_errmsg(db)) : u"out of memory"_s; }

    // Opens read-write without creating; another station may be writing the file meanwhile.
    void open(const QString& path, bool create = false, bool readOnly = false) {
        const int flags =
            readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
            throw HotelError(error());
        sqlite3_busy_timeout(db, 10000);
    }
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            const QString text = msg ? QString::fromUtf8(msg) : error();
            sqlite3_free(msg);
            throw HotelError(text);
        }
    }
    // The first column of every row; throws on a file that is not a database.
    QStringList column(const char* sql, const QString& param = QString()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            throw HotelError(error());
        if (sqlite3_bind_parameter_count(st) > 0) {
            const QByteArray p = param.toUtf8();
            sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
        }
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw HotelError(error());
        return out;
    }
};

// Copies every page of `from` into `to` in one step, so the copy is one snapshot of `from`
// however busy it is. Another writer holding the lock is waited for, up to ten seconds.
void copyPages(SqliteFile& from, SqliteFile& to) {
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b)
        throw HotelError(to.error());
    int rc;
    for (int waited = 0;; waited += 50) {
        rc = sqlite3_backup_step(b, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= 10000)
            break;
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw HotelError(rc == SQLITE_BUSY || rc == SQLITE_LOCKED
                             ? u"数据库正忙：其他工作站正在保存，等候超时。请稍后再试。"_s
                             : QString::fromUtf8(sqlite3_errstr(rc)) + u"（"_s + to.error() + u"）"_s);
}

// What a database to restore holds, enough to judge whether this program can work on it.
struct Contents {
    QHash<QString, QStringList> columns; // table → its columns
    int operators = 0;                   // rows of 登陆 with a user name
    QString version;                     // 版本号, dots removed; empty when none is stored
};

const QString kNotHotel = u"所选文件不是酒店数据库的备份，没有恢复。"_s;

// Empty when the program can open the database (upgrading it at most) and someone can sign in
// afterwards; otherwise why not. `liveVersion`: the structure version the program runs on now.
QString unusable(const Contents& c, const QString& liveVersion) {
    for (const Schema::Table& t : Schema::tables(Schema::Database::Main)) {
        if (!c.columns.contains(t.name))
            return kNotHotel + u"（缺少表 %1）"_s.arg(t.name);
        const QStringList& have = c.columns[t.name];
        for (const Schema::Column& col : t.columns)
            if (!have.contains(col.name, Qt::CaseInsensitive))
                return kNotHotel + u"（表 %1 缺少列 %2）"_s.arg(t.name, col.name);
    }
    const QString live = liveVersion.isEmpty() ? PatchUpgrade::kBaseVersion : liveVersion;
    if (!c.version.isEmpty() && (c.version.size() != live.size() || c.version > live))
        return u"所选备份来自较新版本的程序（结构版本 %1，本程序为 %2），本程序无法打开，没有恢复。"_s.arg(
            c.version, live);
    if (c.operators == 0)
        return u"所选备份中没有任何操作员，恢复后将无人能够登录，没有恢复。"_s;
    return {};
}

QString liveVersion(const DbSession& main) {
    try {
        SqlQuery q(main, u"select 版本号 from 版本号"_s);
        q.exec();
        const QString v = q.next() ? PatchUpgrade::normalise(q.text(0)) : QString();
        q.raw().finish();
        return v;
    } catch (const HotelError&) {
        return {};
    }
}

// What a SQLite file holds, by content.
enum class Content { Hotel, Patch, Other };

Content sqliteContent(const QString& path, const QString& live, QString* why) {
    SqliteFile f;
    try {
        f.open(path);
        const QStringList check = f.column("PRAGMA integrity_check");
        if (check != QStringList{u"ok"_s}) {
            *why = u"所选文件没有通过完整性检查（已损坏），没有恢复。"_s;
            return Content::Other;
        }
        const QStringList tables = f.column("select name from sqlite_master where type='table'");
        if (tables.contains(u"命令表"_s) && !tables.contains(u"登陆"_s))
            return Content::Patch;
        Contents c;
        for (const QString& t : tables)
            c.columns.insert(t, f.column("select name from pragma_table_info(?)", t));
        if (c.columns.value(u"登陆"_s).contains(u"用户"_s))
            c.operators =
                f.column("select count(*) from 登陆 where trim(coalesce(用户,''))<>''").value(0).toInt();
        if (c.columns.value(u"版本号"_s).contains(u"版本号"_s))
            c.version = PatchUpgrade::normalise(f.column("select 版本号 from 版本号").value(0));
        *why = unusable(c, live);
        return why->isEmpty() ? Content::Hotel : Content::Other;
    } catch (const HotelError&) {
        // not a database at all
    }
    *why = kNotHotel;
    return Content::Other;
}

bool isSqliteFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A backup must hold every table of the hotel.
void requireHotelTables(const QStringList& tables) {
    for (const QString& t : hotelTables())
        if (!tables.contains(t))
            throw HotelError(u"备份文件中没有表 %1"_s.arg(t));
}

// Throws unless `path` is a whole SQLite database of a hotel: the integrity check over every
// page, then every table read. Returns what it found.
QString verifySqlite(const QString& path) {
    SqliteFile f;
    QStringList check;
    try {
        f.open(path, false, true);
        check = f.column("PRAGMA integrity_check");
    } catch (const HotelError& e) {
        check = {e.message()};
    }
    if (check != QStringList{u"ok"_s})
        throw HotelError(u"没有通过完整性检查：%1"_s.arg(check.mid(0, 3).join(u"; "_s)));
    const QStringList tables =
        f.column("select name from sqlite_master where type='table' and name not like 'sqlite_%'");
    requireHotelTables(tables);
    qint64 rows = 0;
    for (QString t : tables) {
        const QByteArray sql = "select count(*) from \"" + t.replace(u'"', u"\"\""_s).toUtf8() + '"';
        rows += f.column(sql.constData()).value(0).toLongLong();
    }
    return u"SQLite 数据库，完整性检查通过，%1 张表共 %2 行"_s.arg(tables.size()).arg(rows);
}

// ---- the server's own tools ----

struct PgTool {
    const DbSession::ServerParams& p;
    QString program;
    QStringList args;
    QStringList connectionArgs() const {
        QStringList a{u"-h"_s, p.host, u"-U"_s, p.user};
        if (p.port > 0)
            a << u"-p"_s << QString::number(p.port);
        return a;
    }
    // Runs the tool; each line of its verbose output naming a table is one step of `total`.
    // Returns standard output; throws with its messages when it fails.
    QByteArray run(const std::function<void(int, int)>& progress, int total) const {
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PGPASSWORD"_s, p.password);
        env.insert(u"PGCONNECT_TIMEOUT"_s, u"5"_s);
        // A station holding a table open must not stall the restore for ever.
        env.insert(u"PGOPTIONS"_s, u"-c lock_timeout=10000"_s);
        proc.setProcessEnvironment(env);
        proc.start(program, args);
        if (!proc.waitForStarted(10000))
            throw HotelError(u"无法运行 %1（请安装 PostgreSQL 客户端程序）"_s.arg(program));
        QByteArray out, err, pending;
        int done = 0;
        static const QRegularExpression step(u"(dumping contents of table|processing data for table)"_s);
        while (proc.state() != QProcess::NotRunning) {
            proc.waitForReadyRead(100);
            out += proc.readAllStandardOutput();
            pending += proc.readAllStandardError();
            int nl;
            while ((nl = int(pending.indexOf('\n'))) >= 0) {
                const QString line = QString::fromUtf8(pending.left(nl));
                pending.remove(0, nl + 1);
                if (step.match(line).hasMatch()) {
                    if (progress)
                        progress(qMin(++done, total), total);
                } else {
                    err += line.toUtf8() + '\n';
                }
            }
        }
        proc.waitForFinished(-1);
        out += proc.readAllStandardOutput();
        err += pending + proc.readAllStandardError();
        if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
            QStringList lines;
            for (const QString& l : QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts))
                if (!l.contains(u": processing"_s) && !l.contains(u": creating"_s) &&
                    !l.contains(u": dropping"_s) && !l.contains(u": executing"_s))
                    lines << l;
            throw HotelError(lines.mid(qMax(0, int(lines.size()) - 3)).join(u'\n'));
        }
        return out;
    }
};

int serverTableCount(const DbSession& db) {
    QSqlQuery q(db.database());
    if (q.exec(u"select count(*) from information_schema.tables where table_schema=current_schema()"_s) &&
        q.next())
        return qMax(1, q.value(0).toInt());
    return 1;
}

// The tables an archive holds, from its table of contents; throws when it is not an archive.
QStringList archiveTables(const DbSession::ServerParams& p, const QString& file) {
    const QByteArray toc = PgTool{p, u"pg_restore"_s, {u"-l"_s, file}}.run({}, 1);
    QStringList tables;
    static const QRegularExpression entry(u"^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+) "_s);
    for (const QString& line : QString::fromUtf8(toc).split(u'\n')) {
        const auto m = entry.match(line);
        if (m.hasMatch())
            tables << m.captured(1);
    }
    return tables;
}

QString unquoted(const QString& name) {
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(u"\"\""_s, u"\""_s);
    return name;
}

// `public."登陆"` → 登陆
QString tableName(const QString& qualified) {
    static const QRegularExpression last(u"(?:^|\\.)(\"(?:[^\"]|\"\")*\"|[^.\"]+)$"_s);
    const QRegularExpressionMatch m = last.match(qualified);
    return unquoted(m.hasMatch() ? m.captured(1) : qualified);
}

// One table's rows from an archive, as their texts by column (null is "\\N").
QList<QHash<QString, QString>> archiveRows(const DbSession::ServerParams& p, const QString& file,
                                           const QString& table) {
    const QString data = QString::fromUtf8(
        PgTool{p, u"pg_restore"_s, {u"-a"_s, u"-t"_s, table, u"-f"_s, u"-"_s, file}}.run({}, 1));
    static const QRegularExpression copy(u"^COPY (\\S+) \\((.*)\\) FROM stdin;$"_s);
    QList<QHash<QString, QString>> rows;
    QStringList columns;
    bool inData = false;
    for (const QString& line : data.split(u'\n')) {
        if (inData) {
            if (line == u"\\."_s) {
                inData = false;
                continue;
            }
            const QStringList values = line.split(u'\t');
            QHash<QString, QString> row;
            for (int i = 0; i < columns.size(); ++i)
                row.insert(columns[i], values.value(i));
            rows << row;
            continue;
        }
        const QRegularExpressionMatch m = copy.match(line);
        if (m.hasMatch() && tableName(m.captured(1)) == table) {
            columns.clear();
            for (const QString& c : m.captured(2).split(u", "_s))
                columns << unquoted(c.trimmed());
            inData = true;
        }
    }
    return rows;
}

// An archive's tables and columns from its schema; its operators and version from its data.
Contents archiveContents(const DbSession::ServerParams& p, const QString& file) {
    Contents c;
    const QString schema =
        QString::fromUtf8(PgTool{p, u"pg_restore"_s, {u"-s"_s, u"-f"_s, u"-"_s, file}}.run({}, 1));
    static const QRegularExpression create(u"^CREATE TABLE (\\S+) \\($"_s);
    static const QRegularExpression column(u"^\\s+(\"(?:[^\"]|\"\")*\"|\\S+)"_s);
    QString table;
    for (const QString& line : schema.split(u'\n')) {
        if (table.isEmpty()) {
            const QRegularExpressionMatch m = create.match(line);
            if (m.hasMatch()) {
                table = tableName(m.captured(1));
                c.columns[table];
            }
            continue;
        }
        if (line.startsWith(u')')) {
            table.clear();
            continue;
        }
        const QRegularExpressionMatch m = column.match(line);
        if (m.hasMatch() && m.captured(1).compare(u"CONSTRAINT"_s, Qt::CaseInsensitive) != 0)
            c.columns[table] << unquoted(m.captured(1));
    }
    if (c.columns.contains(u"登陆"_s))
        for (const QHash<QString, QString>& row : archiveRows(p, file, u"登陆"_s)) {
            const QString user = row.value(u"用户"_s).trimmed();
            if (!user.isEmpty() && user != u"\\N"_s)
                ++c.operators;
        }
    if (c.columns.contains(u"版本号"_s)) {
        const auto rows = archiveRows(p, file, u"版本号"_s);
        const QString v = rows.isEmpty() ? QString() : rows.first().value(u"版本号"_s);
        c.version = v == u"\\N"_s ? QString() : PatchUpgrade::normalise(v);
    }
    return c;
}

void writeTrail(const DbSession& db, const AppSettings& s, const Clock& clock, const QString& action,
                const QString& subject, const QString& before) {
    Transaction t(db);
    OperationsLog::write(db, s, clock.now(), action, subject, before, QString());
    t.commit();
}

QString stamp(const QDateTime& at) {
    return at.toString(u"yyyy-MM-dd HH-mm-ss"_s);
}

} // namespace

BackupService::BackupService(TDM& dm, const AppSettings& settings, const Clock& clock)
    : m_dm(dm), m_settings(settings), m_clock(clock) {}

QString BackupService::extension() const {
    return m_dm.main().isPostgres() ? u".dump"_s : u".db"_s;
}

QString BackupService::withExtension(const QString& path, const QString& extension) {
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

QString BackupService::autoBackupFolder() const {
    return m_settings.autoBackupPath.trimmed().isEmpty() ? m_dm.path(u"备份"_s)
                                                         : m_settings.autoBackupPath.trimmed();
}

QString BackupService::backup(const QString& target, const Progress& progress) const {
    Rights::require(m_settings, Rights::kBackup);
    if (target.trimmed().isEmpty())
        throw HotelError(kBackupFailed + u"\n没有给出备份文件名。"_s);
    const QFileInfo file(withExtension(QFileInfo(target).absoluteFilePath(), extension()));
    // Replacing a database in use by its own copy would pull it from under every connection.
    for (const QString& live : {u"mr.db"_s, u"buding.db"_s, u"temp.db"_s}) {
        const QFileInfo liveFile(m_dm.path(live));
        const bool sameFolder = file.absoluteDir().canonicalPath() == liveFile.absoluteDir().canonicalPath();
        if (sameFolder && (file.fileName() == live || file.fileName().startsWith(live + u'-')))
            throw HotelError(kBackupFailed + u"\n不能备份到正在使用的数据库文件 %1，请换一个文件名。"_s.arg(
                                                 native(file.filePath())));
    }
    const QString path = backupInto(file.filePath(), true, progress);
    writeTrail(m_dm.main(), m_settings, m_clock, OperationsLog::kBackup, path, QString());
    return path;
}

QString BackupService::autoBackup(const QString& folder, const Progress& progress) const {
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        throw HotelError(kBackupFailed + u"\n备份目录 %1 不存在。"_s.arg(native(folder)));
    return backupInto(QDir(folder).filePath(u"客房"_s + stamp(m_clock.now()) + extension()), false, progress);
}

QString BackupService::backupInto(const QString& target, bool replace, const Progress& progress) const {
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        throw HotelError(kBackupFailed + u"\n目录 %1 不存在。"_s.arg(native(info.absolutePath())));
    // What a killed backup left in this folder goes before a new one grows beside it.
    PartialFiles::removeStale(info.absolutePath());
    // The copy grows beside its final name and takes that name only when whole and checked.
    QTemporaryFile tmp(PartialFiles::templateIn(info.absolutePath(), u"备份"_s));
    if (!tmp.open())
        throw HotelError(kBackupFailed +
                         u"\n无法在 %1 中写入文件：%2"_s.arg(native(info.absolutePath()), tmp.errorString()));
    tmp.close();
    // It holds guests and password hashes: its owner's alone (a temporary file is created so),
    // or as a file it replaces was deliberately shared with the hotel's group.
    tmp.setPermissions(PrivateFile::permissionsFor(target));
    const QString work = tmp.fileName();
    try {
        if (m_dm.main().isPostgres()) {
            const DbSession::ServerParams p = m_dm.serverParams();
            const int total = serverTableCount(m_dm.main());
            PgTool{p, u"pg_dump"_s,
                   PgTool{p, {}, {}}.connectionArgs() +
                       QStringList{u"-Fc"_s, u"-v"_s, u"-f"_s, work, p.database}}
                .run(progress, total);
            const QStringList tables = archiveTables(p, work);
            requireHotelTables(tables);
            if (progress)
                progress(total, total);
        } else {
            if (progress)
                progress(0, 1);
            {
                SqliteFile from, to;
                from.open(m_dm.path(u"mr.db"_s));
                to.open(work);
                copyPages(from, to);
                // A backup is one self-contained file, whatever journal the live file uses.
                to.exec("PRAGMA journal_mode=DELETE");
            }
            verifySqlite(work);
            if (progress)
                progress(1, 1);
        }
    } catch (const HotelError& e) {
        throw HotelError(kBackupFailed + u'\n' + e.message());
    }

    if (replace) {
        // rename(2) replaces the old file in one step: it is either the old or the new backup.
        if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0)
            throw HotelError(kBackupFailed + u"\n无法写入 %1"_s.arg(native(target)));
        tmp.setAutoRemove(false);
        return target;
    }
    const QString base = target.left(target.size() - int(extension().size()));
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? target : base + u"(%1)"_s.arg(n) + extension();
        // QFile::rename never replaces an existing file.
        if (tmp.rename(name)) {
            tmp.setAutoRemove(false);
            return name;
        }
        if (!QFileInfo::exists(name))
            throw HotelError(kBackupFailed + u"\n无法写入 %1：%2"_s.arg(native(name), tmp.errorString()));
    }
    throw HotelError(kBackupFailed + u"\n同名备份文件太多：%1"_s.arg(native(target)));
}

QString BackupService::verify(const QString& file) {
    const QFileInfo info(file);
    if (!info.isFile())
        throw HotelError(u"备份文件 %1 不存在。"_s.arg(native(file)));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw HotelError(u"无法读取备份文件 %1：%2"_s.arg(native(file), f.errorString()));
    const QByteArray head = f.read(16);
    f.close();
    const QString bad = u"备份文件 %1 没有通过检查：%2"_s;
    try {
        if (head == QByteArray("SQLite format 3\0", 16))
            return verifySqlite(file);
        if (head.startsWith("PGDMP")) {
            // Reading the table of contents needs no server.
            static const DbSession::ServerParams none;
            const QStringList tables = archiveTables(none, file);
            requireHotelTables(tables);
            // The table of contents comes first: a copy cut short or damaged further on shows
            // only when every entry is read.
            PgTool{none, u"pg_restore"_s, {u"-f"_s, u"/dev/null"_s, file}}.run({}, 1);
            return u"PostgreSQL 备份，目录和全部内容可读，%1 张表"_s.arg(tables.size());
        }
    } catch (const HotelError& e) {
        throw HotelError(bad.arg(native(file), e.message()));
    }
    throw HotelError(bad.arg(native(file), head.isEmpty() ? u"文件是空的"_s : u"不是酒店数据库的备份"_s));
}

void BackupService::checkRestorable(const QString& file) const {
    const QFileInfo info(file);
    if (!info.isFile())
        throw HotelError(u"备份文件 %1 不存在。"_s.arg(native(file)));
    QString why;
    // The patch database is refused wherever it lies, by what it holds.
    if (info.canonicalFilePath() == QFileInfo(m_dm.path(u"buding.db"_s)).canonicalFilePath())
        throw HotelError(kPatchRefused);
    const QString live = liveVersion(m_dm.main());
    if (isSqliteFile(file) || info.size() == 0 || !m_dm.main().isPostgres()) {
        const Content c = sqliteContent(file, live, &why);
        if (c == Content::Patch)
            throw HotelError(kPatchRefused);
        if (c != Content::Hotel)
            throw HotelError(why);
        if (m_dm.main().isPostgres())
            throw HotelError(u"网络版的数据在数据库服务器上：请选择服务器数据库的备份文件（*.dump）。"_s);
        return;
    }
    const DbSession::ServerParams p = m_dm.serverParams();
    Contents c;
    try {
        archiveTables(p, file);
        // Reading every entry proves the archive is whole, not only its table of contents.
        PgTool{p, u"pg_restore"_s, {u"-f"_s, u"/dev/null"_s, file}}.run({}, 1);
        c = archiveContents(p, file);
    } catch (const HotelError&) {
        throw HotelError(u"所选文件不是酒店数据库的备份，或已损坏，没有恢复。"_s);
    }
    why = unusable(c, live);
    if (!why.isEmpty())
        throw HotelError(why);
}

QString BackupService::restore(const QString& file, const Progress& progress) {
    Rights::require(m_settings, Rights::kBackup);
    const QString source = QFileInfo(file).absoluteFilePath();
    if (!QFileInfo(source).isFile())
        throw HotelError(u"备份文件 %1 不存在。"_s.arg(native(source)));
    if (m_dm.main().isSqlite()) {
        // Checked and restored from a private copy, so that the file cannot change in between.
        QTemporaryFile copy(PartialFiles::templateIn(m_dm.home(), u"恢复"_s));
        QFile in(source);
        if (!copy.open() || !in.open(QIODevice::ReadOnly))
            throw HotelError(u"无法读取备份文件 %1"_s.arg(native(source)));
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
                throw HotelError(u"无法复制备份文件 %1"_s.arg(native(source)));
        }
        copy.close();
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(m_dm.path(u"buding.db"_s)).canonicalFilePath())
            throw HotelError(kPatchRefused);
        checkRestorable(copy.fileName());

        QDir().mkpath(m_dm.path(u"恢复前备份"_s));
        const QString kept = backupInto(
            QDir(m_dm.path(u"恢复前备份"_s)).filePath(u"恢复前"_s + stamp(m_clock.now()) + extension()),
            false, {});
        if (progress)
            progress(0, 1);
        try {
            // The restore's own line travels with the data it restores: no moment exists at
            // which the hotel holds the restored data without it.
            {
                DbSession restored =
                    DbSession::openSqlite(copy.fileName(), m_dm.main().connectionName() + u"_restore"_s);
                try {
                    writeTrail(restored, m_settings, m_clock, OperationsLog::kRestore, source, kept);
                } catch (...) {
                    restored.close();
                    throw;
                }
                restored.close();
            }
            SqliteFile from, to;
            from.open(copy.fileName());
            to.open(m_dm.path(u"mr.db"_s));
            // The pages go into the live file under its write lock: stations that stay see
            // either the old or the restored database, never a mixture.
            copyPages(from, to);
        } catch (const HotelError& e) {
            throw HotelError(u"数据文件恢复失败！\n"_s + e.message());
        }
        m_dm.reopenMain();
        if (progress)
            progress(1, 1);
        return kept;
    }

    checkRestorable(source);
    const DbSession::ServerParams p = m_dm.serverParams();
    QDir().mkpath(m_dm.path(u"恢复前备份"_s));
    const QString kept = backupInto(
        QDir(m_dm.path(u"恢复前备份"_s)).filePath(u"恢复前"_s + stamp(m_clock.now()) + extension()), false,
        {});
    if (progress)
        progress(0, 1);
    // The archive as a script, ended by the restore's own line: psql runs it as one transaction,
    // so the server holds either the old database or the restored one with that line.
    QTemporaryFile script(PartialFiles::templateIn(m_dm.home(), u"恢复"_s));
    if (!script.open())
        throw HotelError(u"数据文件恢复失败，数据库没有改变。\n无法在 %1 中写入文件：%2"_s.arg(
            native(m_dm.home()), script.errorString()));
    script.close();
    try {
        PgTool{p,
               u"pg_restore"_s,
               {u"--clean"_s, u"--if-exists"_s, u"--no-owner"_s, u"--no-privileges"_s, u"-f"_s,
                script.fileName(), source}}
            .run({}, 1);
        // The views on the money tables would stop the archive's DROP TABLE; an older archive
        // does not drop them itself, and the structure check makes them again after the restore.
        QFile restore(script.fileName());
        if (!restore.open(QIODevice::ReadOnly))
            throw HotelError(restore.errorString());
        QByteArray text;
        for (const Schema::Table& t : Schema::tables(Schema::Database::Main))
            if (const QString view = Schema::moneyView(t.name); !view.isEmpty())
                text += "DROP VIEW IF EXISTS " + view.toUtf8() + ";\n";
        text += restore.readAll();
        restore.close();
        if (!restore.open(QIODevice::WriteOnly | QIODevice::Truncate) || restore.write(text) != text.size())
            throw HotelError(restore.errorString());
        restore.close();
        QFile end(script.fileName());
        if (!end.open(QIODevice::Append | QIODevice::WriteOnly))
            throw HotelError(end.errorString());
        // The values go in as psql variables, quoted by psql itself.
        end.write("\nRESET search_path;\n"
                  "INSERT INTO 操作日志 (时间,工作站,操作员,操作,对象,修改前,修改后) VALUES "
                  "(:'at'::timestamp, :'station', :'operator', :'action', :'subject', :'before', '');\n");
        end.close();
        const QStringList vars{u"at="_s + m_clock.now().toString(u"yyyy-MM-dd HH:mm:ss"_s),
                               u"station="_s + OperationsLog::station(),
                               u"operator="_s + m_settings.operatorName,
                               u"action="_s + OperationsLog::kRestore,
                               u"subject="_s + source,
                               u"before="_s + kept};
        QStringList args = PgTool{p, {}, {}}.connectionArgs();
        args << u"-X"_s << u"-q"_s << u"-v"_s << u"ON_ERROR_STOP=1"_s << u"--single-transaction"_s;
        for (const QString& v : vars)
            args << u"-v"_s << v;
        args << u"-d"_s << p.database << u"-f"_s << script.fileName();
        PgTool{p, u"psql"_s, args}.run({}, 1);
    } catch (const HotelError& e) {
        throw HotelError(u"数据文件恢复失败，数据库没有改变。\n"_s + e.message());
    }
    m_dm.reopenMain();
    if (progress)
        progress(1, 1);
    return kept;
}
