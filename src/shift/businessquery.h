#pragma once

#include "core/money.h"
#include "queryrows.h"
#include "reports/reportdata.h"

#include <QDate>
#include <QString>
#include <QStringList>

class DbSession;
struct AppSettings;

// 业务查询: the settled bills of a day or a period, optionally of one room or a name, their lines,
// and the reprint of one bill with the hotel's bill template.
class BusinessQuery {
public:
    struct Filter {
        QDate from, to;    // both days included, whole days
        QString room = {}; // empty: every room
        QString name = {}; // empty: every name; otherwise 会员姓名 contains it
        bool byRoom = false;
        bool byName = false;
    };

    explicit BusinessQuery(const DbSession& db) : m_db(db) {}

    // Bills settled from `from` 00:00 up to, not including, the day after `to`.
    QueryRows bills(const Filter& f) const;
    QueryRows lines(const QString& billNo) const;

    // The bill's variables and lines for the bill template. A member's bill gets the card's
    // balance and points of now as 会员卡当前余额 / 会员卡当前积分; the figures the bill never
    // stored (会员余额, 会员卡上次余额, 消费后积分) stay empty. HotelError for an unknown bill.
    ReportData reprint(const QString& billNo, const AppSettings& settings) const;
    // The bill template for the hotel's 默认自定义打印报表样式 (结帐报表.frf for any other value).
    static QString reprintTemplate(const AppSettings& settings);

    static QStringList billFields();
    static QStringList billTitles();
    static QStringList billMoneyFields();
    static QStringList sumFields();
    static QStringList lineFields();
    static QStringList lineMoneyFields();

    // The bills as an .xlsx workbook (titles, then every value as text); HotelError naming the file.
    static void exportXlsx(const QueryRows& bills, const QString& path);

private:
    const DbSession& m_db;
};
