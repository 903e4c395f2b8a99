/*
 * Empties chosen groups of tables on request. groupTable maps each group name to the tables it
 * deletes, and groups() gives the names in that same order. run checks the 数据初始化 right, the chosen
 * names and the password, then takes an automatic backup. After that it deletes group by group in
 * the fixed order inside one transaction, and writes a single trail line before committing. The
 * backup is taken before the transaction opens, so if it throws, nothing has been deleted yet.
 */
#include "datainitservice.h"

#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "access/rights.h"
#include "backupservice.h"
#include "billing/billnumbers.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

using namespace Qt::StringLiterals;

namespace {

// One selectable group: its name, which is also the exact text a caller passes to run.
struct Group {
    QString name;
    QStringList deletes; // tables emptied, in order
};

// Built once on first call; its order is both the order run executes groups and the order groups()
// lists them.
const QList<Group>& groupTable() {
    static const QList<Group> g = {
        {u"客房信息"_s, {u"酒店包房类型"_s, u"店内消费记录"_s, u"酒店手牌表"_s}},
        {u"业务数据"_s,
         {u"店内消费记录"_s, u"消费详细"_s, u"消费主表"_s, u"预定信息"_s, u"会员卡表"_s, u"回访记录"_s,
          u"积分兑换记录"_s, u"费用登记表"_s, u"交班管理"_s, u"会员卡明细表"_s}},
        {u"服务项目"_s, {u"酒店服务项目"_s}},
        {u"库存及出入库数据"_s,
         {u"采购进货主表"_s, u"采购进货明细表"_s, u"库存总表"_s, u"报损主表"_s, u"报损明细表"_s,
          u"采购退货明细表"_s}},
    };
    return g;
}

} // namespace

const QStringList& DataInitService::groups() {
    // Derived from groupTable once, so the names offered always match the groups run knows.
    static const QStringList names = [] {
        QStringList n;
        for (const Group& g : groupTable())
            n << g.name;
        return n;
    }();
    return names;
}

DataInitService::DataInitService(TDM& dm, const AppSettings& settings, const Clock& clock)
    : m_dm(dm), m_settings(settings), m_clock(clock) {}

// False when nobody is signed in (empty operatorName), without asking OperatorService.
bool DataInitService::passwordMatches(const QString& password) const {
    return !m_settings.operatorName.isEmpty() &&
           OperatorService(m_dm.main()).checkPassword(m_settings.operatorName, password);
}

QString DataInitService::run(const QStringList& chosen, const QString& password,
                             const QString& backupFolder) const {
    // Rights, then every chosen name, then the password: each throws before any backup or
    // deletion.
    Rights::require(m_settings, Rights::kDataInit);
    for (const QString& c : chosen)
        if (!groups().contains(c))
            throw HotelError(u"没有“%1”这一类数据；可选：%2"_s.arg(c, groups().join(u'、')));
    if (!passwordMatches(password))
        throw HotelError(kWrongPassword);
    // An empty choice passes all checks and returns an empty path with no backup and no trail
    // line.
    if (chosen.isEmpty())
        return {};

    const QString backup = BackupService(m_dm, m_settings, m_clock).autoBackup(backupFolder);
    const DbSession& db = m_dm.main();
    // Every update and delete below, and the trail line, belong to this one transaction until
    // commit.
    Transaction t(db);
    for (const Group& g : groupTable()) {
        if (!chosen.contains(g.name))
            continue;
        // Clearing business data resets every hand tag to 空闲 with an empty 主牌, in the same
        // transaction as the deletes.
        if (g.name == u"业务数据"_s)
            SqlQuery(db, u"update 酒店手牌表 set 使用状态=:使用状态 ,主牌=:主牌"_s)
                .bind(u"使用状态"_s, u"空闲"_s)
                .bind(u"主牌"_s, QString())
                .exec();
        for (const QString& table : g.deletes) {
            // Tables of features this hotel's database does not have are skipped.
            if (db.tableExists(table))
                SqlQuery(db, u"delete from "_s + table).exec();
        }
    }
    // Bill numbering restarts only when business data is cleared.
    if (chosen.contains(u"业务数据"_s))
        BillNumbers::restart(db);
    // The trail lists choices in fixed group order whatever order the caller gave, e.g. {"服务项目",
    // "客房信息"} is logged as "客房信息、服务项目".
    QStringList ordered;
    for (const QString& name : groups())
        if (chosen.contains(name))
            ordered << name;
    OperationsLog::write(db, m_settings, m_clock.now(), OperationsLog::kDataInit, ordered.join(u'、'),
                         QString(), u"备份="_s + backup);
    t.commit();
    return backup;
}
