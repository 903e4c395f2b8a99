#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

class DbSession;
struct AppSettings;

// The operations trail (操作日志): who did what, where and when, with the values before and
// after. A service writes its row inside its own transaction, so a change and its row are
// committed or rolled back together. The program offers no way to edit or delete rows.
class OperationsLog {
public:
    static inline const QString kCheckIn = u"开单"_s;
    static inline const QString kModify = u"修改登记"_s;
    static inline const QString kRoomChange = u"更换房间"_s;
    static inline const QString kBillMerge = u"合并帐单"_s;
    static inline const QString kBillSplit = u"拆分帐单"_s;
    static inline const QString kRoomState = u"房态修改"_s;
    static inline const QString kPrice = u"改价"_s;
    static inline const QString kDiscount = u"打折"_s;
    static inline const QString kGiveAway = u"赠单"_s;
    static inline const QString kReturn = u"退单"_s;
    static inline const QString kDelete = u"删单"_s;
    static inline const QString kDeposit = u"续交押金"_s;
    static inline const QString kCheckOut = u"结帐"_s;
    static inline const QString kWriteOff = u"抹零"_s;
    static inline const QString kWaive = u"免单"_s;
    static inline const QString kHang = u"挂单"_s;
    static inline const QString kRepay = u"挂单归还"_s;
    static inline const QString kWalkOut = u"先走不结帐"_s;
    static inline const QString kCardTopUp = u"会员卡续费"_s;
    static inline const QString kCardIssue = u"会员卡办理"_s;
    static inline const QString kCustomerAdd = u"新建客户"_s;
    static inline const QString kCustomerEdit = u"修改客户"_s;
    static inline const QString kCustomerDelete = u"删除客户"_s;
    static inline const QString kVisit = u"客户回访"_s;
    static inline const QString kRedeem = u"积分兑换"_s;
    static inline const QString kReprint = u"补打"_s;
    static inline const QString kBaseData = u"基础资料"_s;
    static inline const QString kStockDocument = u"库存单据"_s;
    static inline const QString kHandover = u"交班"_s;
    static inline const QString kBackup = u"数据备份"_s;
    static inline const QString kRestore = u"数据恢复"_s;
    // The scheduled backups: one line per verified backup or off-machine copy, or per failure.
    static inline const QString kAutoBackup = u"自动备份"_s;
    static inline const QString kAutoBackupFailed = u"自动备份失败"_s;
    static inline const QString kBackupCopy = u"异地备份"_s;
    static inline const QString kBackupCopyFailed = u"异地备份失败"_s;
    static inline const QString kDataInit = u"数据初始化"_s;
    static inline const QString kDoorCard = u"制作门卡"_s;
    static inline const QString kBarSale = u"吧台销售"_s;
    // hotelctl's sign-in for a terminal session, and its end.
    static inline const QString kLogin = u"登录"_s;
    static inline const QString kLogout = u"退出登录"_s;

    struct Entry {
        qint64 id = 0;
        QDateTime time;
        QString station, operatorName, action, subject, before, after;
    };

    // Every action name, in the order the trail window offers them.
    static QStringList actions();

    // This workstation's name in the trail (the machine name unless set).
    static QString station();
    static void setStation(const QString& name);

    // Writes one row inside the caller's transaction: the operator of `settings`, this station.
    static void write(const DbSession& db, const AppSettings& settings, const QDateTime& at,
                      const QString& action, const QString& subject, const QString& before,
                      const QString& after);
    // The same under another station's name (a front end serving devices that are not this one).
    static void write(const DbSession& db, const AppSettings& settings, const QString& station,
                      const QDateTime& at, const QString& action, const QString& subject,
                      const QString& before, const QString& after);

    // "名字=值；名字=值" of the pairs, for the before and after columns.
    static QString fields(const QList<QPair<QString, QString>>& pairs);

    // Rows from `from` 00:00 up to, not including, the day after `to`; an empty operator or
    // action means any. Oldest first.
    static QList<Entry> query(const DbSession& db, const QDate& from, const QDate& to,
                              const QString& operatorName = QString(), const QString& action = QString());
    // The operators that appear in the trail, by name.
    static QStringList operators(const DbSession& db);
};
