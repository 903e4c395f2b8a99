#pragma once

#include <QString>
#include <QStringList>

class TDM;
class Clock;
struct AppSettings;

// Data initialisation: empties chosen groups of tables so that a hotel can start afresh.
// Operators, settings, the login log and the operations trail are never emptied.
class DataInitService {
public:
    static inline const QString kWrongPassword = QStringLiteral("初始化密码错误");
    static inline const QString kDone = QStringLiteral("数据初始化完毕！！");

    // "客房信息", "业务数据", "服务项目", "库存及出入库数据", in the order they run.
    static const QStringList& groups();

    DataInitService(TDM& dm, const AppSettings& settings, const Clock& clock);

    // Whether `password` is the signed-in operator's own (it stands for the access code).
    bool passwordMatches(const QString& password) const;

    // Needs 数据初始化 and the signed-in operator's own password. Takes an automatic backup into
    // `backupFolder` first, then runs the chosen groups in their fixed order in one transaction
    // (all or nothing) with one trail line. Returns the backup's path (empty when nothing was chosen).
    QString run(const QStringList& chosen, const QString& password, const QString& backupFolder) const;

private:
    TDM& m_dm;
    const AppSettings& m_settings;
    const Clock& m_clock;
};
