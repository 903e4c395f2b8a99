/*
 * Opens one hotel's data directory and keeps its three database sessions: the main database (a
 * local SQLite file mr.db, or a PostgreSQL server when kf.ini says network mode), the patch file
 * buding.db and the scratch file temp.db. The constructor works in a fixed order: it reads the run
 * mode into AppSettings first, because openMain picks the engine from it, then opens the three
 * sessions, brings each up to its expected structure with Schema::ensure, and only then runs the
 * patch upgrade. loadSettings later fills AppSettings from sz.ini, oem.ini and the main database.
 * The first instance constructed is the one instance() returns until it is destroyed.
 */
#include "tdm.h"

#include "cannotopen.h"
#include "core/appsettings.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/partialfiles.h"
#include "core/sixbit.h"
#include "schema.h"
#include "sqlquery.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {
TDM* g_instance = nullptr;
// When set before construction, openMain refuses a main database that is missing, empty or lacks
// the 登陆 table, and throws CannotOpenHotel instead of opening it.
bool g_existingOnly = false;

QString noDatabase(const QString& home) {
    return u"酒店数据目录 %1 中没有酒店数据库（mr.db 不存在或是空的）。\n"
           "请确认目录是否正确（--home），或从备份恢复；新酒店请用 hotelctl init 建立。"_s.arg(
               QDir::toNativeSeparators(home));
}
} // namespace

void TDM::setExistingOnly(bool on) {
    g_existingOnly = on;
}

// Tries the program folder, then a dbsetup subfolder, then a sibling dbsetup folder. The first
// regular executable found wins and its canonical path is returned; an empty text means none was
// found.
QString TDM::dbsetupProgram(const QString& programDir) {
    const QDir dir(programDir);
    for (const QString& candidate : {u"dbsetup"_s, u"dbsetup/dbsetup"_s, u"../dbsetup/dbsetup"_s}) {
        const QFileInfo f(dir.filePath(candidate));
        if (f.isFile() && f.isExecutable())
            return f.canonicalFilePath();
    }
    return {};
}

bool TDM::startDbsetup(const QString& programDir, const QString& home) {
    const QString program = dbsetupProgram(programDir);
    // The tool runs detached with the hotel directory as its working directory. Returns false when
    // no program is found or it fails to start.
    return !program.isEmpty() && QProcess::startDetached(program, dbsetupArguments(home), home);
}

TDM* TDM::instance() {
    return g_instance;
}

QString TDM::runMode(const IniFile& kf) {
    // Only a missing file or key (or "default") is standalone: a value that reads as anything
    // else must not send the station to its local file while the others use the server.
    const QString mode = kf.setting(u"运行模式"_s, u"值"_s, u"单机版"_s);
    if (mode.isEmpty() || mode == u"单机版"_s)
        return u"单机版"_s;
    if (mode == u"网络版"_s)
        return mode;
    throw ConnectFailed{u"kf.ini 中的运行模式“%1”既不是单机版也不是网络版"_s.arg(mode)};
}

// The home path is made absolute so that every path built by path() stays the same if the working
// directory changes later.
TDM::TDM(const QString& home, const QString& prefix) : m_home(QDir(home).absolutePath()), m_prefix(prefix) {
    if (!QFileInfo(m_home).isDir())
        throw CannotOpenHotel(
            u"酒店数据目录 %1 不存在。请确认目录是否正确（--home）；新酒店请用 hotelctl init 建立。"_s.arg(
                QDir::toNativeSeparators(m_home)),
            true);

    DbSession::setErrorLog(path(u"bug.txt"_s));
    AppSettings& settings = AppSettings::instance();
    // This must come before openMain, which decides between server and file through
    // AppSettings::isNetworkMode.
    settings.runMode = runMode(IniFile(path(u"kf.ini"_s)));

    try {
        openMain();
        m_patch = DbSession::openSqlite(path(u"buding.db"_s), prefix + u"_patch"_s);
        m_scratch = DbSession::openSqlite(path(u"temp.db"_s), prefix + u"_temp"_s);

        Schema::ensure(m_main, Schema::Database::Main);
        Schema::ensure(m_patch, Schema::Database::Patch);
        Schema::ensure(m_scratch, Schema::Database::Scratch);
        // The upgrade is given both the main and the patch sessions, so both must already be open
        // and ensured.
        m_upgrade = PatchUpgrade::run(m_main, m_patch);
    } catch (const CannotOpenHotel&) {
        // Rethrown unchanged so that its message and flag survive. Any other HotelError is wrapped
        // in a CannotOpenHotel carrying only the message.
        throw;
    } catch (const HotelError& e) {
        // An unreadable file, a full disk, a database of something else.
        throw CannotOpenHotel(e.message());
    }
    settings.dateSeparator = DateText::systemDateSeparator();
    // Whole copies a killed backup or restore left in the hotel's own folders (a backup elsewhere
    // clears its folder when the next one is made there).
    for (const QString& folder : {m_home, path(u"恢复前备份"_s), path(u"备份"_s)})
        PartialFiles::removeStale(folder);
    // Only the first TDM registers itself; a later one leaves instance() pointing at the first.
    if (!g_instance)
        g_instance = this;
}

DbSession::ServerParams TDM::serverParams() const {
    const IniFile kf(path(u"kf.ini"_s));
    const QString key = u"值"_s;
    // Each kf.ini entry sits in its own section under the key 值. The password is stored encoded
    // and is decoded with SixBit.
    DbSession::ServerParams p = DbSession::parseServer(kf.setting(u"服务器"_s, key, QString()));
    p.user = kf.setting(u"用户名"_s, key, QString());
    p.password = SixBit::decodeText(kf.setting(u"密码"_s, key, QString()));
    p.database = kf.setting(u"数据库名"_s, key, QString());
    return p;
}

void TDM::openMain() {
    const QString prefix = m_prefix;
    if (AppSettings::instance().isNetworkMode()) {
        const DbSession::ServerParams p = serverParams();
        // libpq would fall back to a local default server and database: never guess them.
        if (p.host.isEmpty() || p.database.isEmpty())
            throw ConnectFailed{u"kf.ini 中没有服务器或数据库名"_s};
        try {
            m_main = DbSession::openPostgres(p, prefix + u"_main"_s);
        } catch (const HotelError& e) {
            throw ConnectFailed{e.message()};
        }
    } else {
        const QFileInfo file(path(u"mr.db"_s));
        if (g_existingOnly && (!file.isFile() || file.size() == 0))
            throw CannotOpenHotel(noDatabase(m_home), true);
        m_main = DbSession::openSqlite(file.filePath(), prefix + u"_main"_s);
    }
    // A database without its operators' table was never made by init (or was emptied).
    if (g_existingOnly && !m_main.tableExists(u"登陆"_s)) {
        const bool server = m_main.isPostgres();
        m_main.close();
        if (server)
            throw CannotOpenHotel(
                u"服务器上的数据库还没有酒店数据。请确认数据库设置是否正确；新酒店请用 hotelctl init 建立。"_s,
                true);
        throw CannotOpenHotel(noDatabase(m_home), true);
    }
}

// Follows the same rules as the constructor on the fresh connection: open, ensure, then upgrade.
void TDM::reopenMain() {
    m_main.close();
    openMain();
    Schema::ensure(m_main, Schema::Database::Main);
    m_upgrade = PatchUpgrade::run(m_main, m_patch);
}

TDM::~TDM() {
    // The global is cleared only when it points at this instance.
    if (g_instance == this)
        g_instance = nullptr;
    m_main.close();
    m_patch.close();
    m_scratch.close();
}

QString TDM::path(const QString& file) const {
    return QDir(m_home).filePath(file);
}

void TDM::loadSettings() const {
    AppSettings& s = AppSettings::instance();
    s.loadSz(IniFile(path(u"sz.ini"_s)));
    s.loadOem(IniFile(path(u"oem.ini"_s)));

    SqlQuery hotel(m_main, u"select * from 酒店设置"_s);
    hotel.exec();
    // Only the first row is read. If the table has no rows, the fields keep whatever values they
    // already held.
    if (hotel.next()) {
        s.hotelName = hotel.text(u"酒店名称"_s);
        s.hotelPhone = hotel.text(u"酒店电话"_s);
        s.hotelAddress = hotel.text(u"酒店地址"_s);
        s.onlyRoomChargesEarnPoints = hotel.text(u"只有房费计入积分"_s);
    }
    // An empty or missing value falls back to 否.
    if (s.onlyRoomChargesEarnPoints.isEmpty())
        s.onlyRoomChargesEarnPoints = u"否"_s;

    SqlQuery remind(m_main, u"select * from 提醒设置"_s);
    remind.exec();
    if (remind.next()) {
        const QString yes = u"是"_s;
        s.dailyReminder = remind.text(u"每日提醒"_s) == yes;
        const QDateTime t = remind.dateTime(u"每日提醒时间"_s);
        // Only the time of day is kept, as HH:mm:ss; a null or unparsable value gives an empty
        // text.
        s.dailyReminderTime = t.isValid() ? t.time().toString(u"HH:mm:ss"_s) : QString();
        s.hourlyRoomReminder = remind.text(u"钟点房提醒"_s) == yes;
        s.hourlyRoomReminderMinutes = int(remind.integer(u"钟点房提醒提前分钟"_s));
        s.birthdayReminder = remind.text(u"生日提醒"_s) == yes;
        s.birthdayReminderDays = int(remind.integer(u"生日提醒天数"_s));
        s.idleCustomerReminder = remind.text(u"未消费提醒"_s) == yes;
        s.idleCustomerReminderDays = int(remind.integer(u"未消费提醒天数"_s));
    }

    SqlQuery wh(m_main, u"select 库房名称 from 本机默认库房"_s);
    wh.exec();
    // Gives an empty text when the table has no row.
    s.defaultWarehouse = wh.next() ? wh.text(0) : QString();
}
