#include "basedata/hotelsetup.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/hotelerror.h"
#include "db/tdm.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Installed templates first, then the source tree's (a build that was never installed).
QStringList templateSources() {
    QStringList dirs;
    dirs << QDir(QCoreApplication::applicationDirPath()).filePath(u"../share/hotel/reports"_s);
#ifdef HOTEL_SOURCE_DIR
    dirs << QDir(QString::fromUtf8(HOTEL_SOURCE_DIR)).filePath(u"reports"_s);
#endif
    return dirs;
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
        r = HotelSetup(ctx.home).create(options);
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
