#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class DbSession;
struct AppSettings;

// The operations trail (操作日志): who did what, where and when, with the values before and
// after. A service writes its row inside its own transaction, so a change and its row are
// committed or rolled back together. The program offers no way to edit or delete rows.
class OperationsLog {
public:
    static inline const QString kCheckIn = QStringLiteral("开单");
    static inline const QString kModify = QStringLiteral("修改登记");
    static inline const QString kRoomChange = QStringLiteral("更换房间");
    static inline const QString kBillMerge = QStringLiteral("合并帐单");
    static inline const QString kBillSplit = QStringLiteral("拆分帐单");
    static inline const QString kRoomState = QStringLiteral("房态修改");
    static inline const QString kPrice = QStringLiteral("改价");
    static inline const QString kDiscount = QStringLiteral("打折");
    static inline const QString kGiveAway = QStringLiteral("赠单");
    static inline const QString kReturn = QStringLiteral("退单");
    static inline const QString kDelete = QStringLiteral("删单");
    static inline const QString kDeposit = QStringLiteral("续交押金");
    static inline const QString kCheckOut = QStringLiteral("结帐");
    static inline const QString kWriteOff = QStringLiteral("抹零");
    static inline const QString kWaive = QStringLiteral("免单");
    static inline const QString kHang = QStringLiteral("挂单");
    static inline const QString kRepay = QStringLiteral("挂单归还");
    static inline const QString kWalkOut = QStringLiteral("先走不结帐");
    static inline const QString kCardTopUp = QStringLiteral("会员卡续费");
    static inline const QString kCardIssue = QStringLiteral("会员卡办理");
    static inline const QString kCustomerAdd = QStringLiteral("新建客户");
    static inline const QString kCustomerEdit = QStringLiteral("修改客户");
    static inline const QString kCustomerDelete = QStringLiteral("删除客户");
    static inline const QString kVisit = QStringLiteral("客户回访");
    static inline const QString kRedeem = QStringLiteral("积分兑换");
    static inline const QString kReprint = QStringLiteral("补打");
    static inline const QString kBaseData = QStringLiteral("基础资料");
    static inline const QString kStockDocument = QStringLiteral("库存单据");
    static inline const QString kHandover = QStringLiteral("交班");
    static inline const QString kBackup = QStringLiteral("数据备份");
    static inline const QString kRestore = QStringLiteral("数据恢复");
    // The scheduled backups: one line per verified backup or off-machine copy, or per failure.
    static inline const QString kAutoBackup = QStringLiteral("自动备份");
    static inline const QString kAutoBackupFailed = QStringLiteral("自动备份失败");
    static inline const QString kBackupCopy = QStringLiteral("异地备份");
    static inline const QString kBackupCopyFailed = QStringLiteral("异地备份失败");
    static inline const QString kDataInit = QStringLiteral("数据初始化");
    static inline const QString kDoorCard = QStringLiteral("制作门卡");
    static inline const QString kBarSale = QStringLiteral("吧台销售");
    // hotelctl's sign-in for a terminal session, and its end.
    static inline const QString kLogin = QStringLiteral("登录");
    static inline const QString kLogout = QStringLiteral("退出登录");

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
