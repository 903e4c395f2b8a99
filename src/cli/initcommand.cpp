#include "basedata/hotelsetup.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Installed templates first, then the source tree's (a build that was never installed).
QStringList templateSources() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    QStringList dirs;
    dirs << QDir(exeDir).filePath(QString::fromUtf8(HOTEL_DATA_FROM_BIN) + u"/reports"_s);
#ifdef HOTEL_SOURCE_DIR
    // Only the program still in its build folder: an installed copy (a package built on another
    // machine) must never pick up whatever sits at the build machine's source path.
    if (QFileInfo(exeDir).canonicalFilePath() ==
        QFileInfo(QString::fromUtf8(HOTEL_BUILD_DIR)).canonicalFilePath())
        dirs << QDir(QString::fromUtf8(HOTEL_SOURCE_DIR)).filePath(u"reports"_s);
#endif
    return dirs;
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The hotel is built in a folder of its own inside `home` and moved into place, mr.db last: a run
// killed half-way leaves no mr.db, so the next init starts again instead of refusing.
HotelSetup::Result createInPlace(const QString& home, const HotelSetup::Options& options) {
    if (!QDir().mkpath(home))
        throw HotelError(u"无法创建酒店数据目录 %1"_s.arg(home));
    const QDir dir(home);
    if (QFileInfo::exists(dir.filePath(u"mr.db"_s)))
        throw HotelError(u"%1 已经有数据库 mr.db，不能再次初始化"_s.arg(home));
    // What a killed run left behind.
    for (const QString& stale :
         dir.entryList({u".init-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(stale)).removeRecursively();

    QTemporaryDir work(dir.filePath(u".init-XXXXXX"_s));
    if (!work.isValid())
        throw HotelError(u"无法在 %1 中建立临时目录：%2"_s.arg(home, work.errorString()));
    const QDir tmp(work.path());
    // The settings already there decide the run mode and are kept.
    for (const QString& ini : dir.entryList({u"*.ini"_s}, QDir::Files))
        QFile::copy(dir.filePath(ini), tmp.filePath(ini));

    HotelSetup::Result r = HotelSetup(work.path()).create(options);

    for (const QString& name : tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (name == u"mr.db"_s || name.startsWith(u"mr.db-"_s) || QFileInfo::exists(dir.filePath(name)))
            continue;
        if (!QFile::rename(tmp.filePath(name), dir.filePath(name)))
            throw HotelError(u"无法把 %1 移到 %2"_s.arg(name, home));
    }
    const QString built = tmp.filePath(u"mr.db"_s);
    if (QFileInfo::exists(built)) {
        if (!syncFile(built) || !QFile::rename(built, dir.filePath(u"mr.db"_s)))
            throw HotelError(u"无法把新建的 mr.db 移到 %1"_s.arg(home));
        syncFile(home);
    }
    return r;
}

int run(CliContext& ctx) {
    HotelSetup::Options options;
    for (const QString& a : ctx.args) {
        if (a == u"--demo"_s)
            options.demo = true;
        else
            throw HotelError(u"用法：hotelctl init [--demo]（未知参数 %1）"_s.arg(a));
    }
    options.templateSources = templateSources();
    HotelSetup::Result r;
    try {
        r = createInPlace(ctx.home, options);
    } catch (const TDM::ConnectFailed& e) {
        throw HotelError(TDM::kConnectFailed + u' ' + e.databaseText);
    }
    CliTable t({u"项目"_s, u"值"_s});
    t.addRow({u"酒店目录"_s, QDir::toNativeSeparators(ctx.home)});
    t.addRow({u"运行模式"_s, r.runMode});
    t.addRow({u"设置文件"_s, r.writtenIniFiles.join(u' ')});
    t.addRow({u"报表模板"_s, QString::number(r.copiedTemplates.size())});
    t.addRow({u"操作员"_s, HotelSetup::kAdminUser});
    t.addRow({u"房间"_s, QString::number(r.rooms)});
    t.addRow({u"服务项目"_s, QString::number(r.items)});
    t.addRow({u"会员"_s, QString::number(r.members)});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"init"_s, u"init [--demo]   新建酒店：数据库、设置文件、报表模板、操作员 admin（密码 admin）"_s,
        run);

} // namespace
