/*
 * Implements the process-wide AppSettings record: one function-local static instance, the numbered
 * rights, the rounding-rule mapping, and loading from sz.ini and oem.ini. The kSzSettings table
 * pairs each sz.ini section with its default and a pointer to the member that holds it. Through
 * that table, loadSz and describe walk the same 19 entries instead of naming each field. describe
 * turns every field into a name-TAB-value line.
 */
#include "appsettings.h"

#include "inifile.h"

using namespace Qt::StringLiterals;

AppSettings& AppSettings::instance() {
    // Constructed on the first call; C++ initialises a function-local static once, even when
    // callers race.
    static AppSettings settings;
    return settings;
}

// Each default here is what loadSz stores when the file has no value or says Default, so after
// loadSz it replaces the member's initializer from the header.
const SzSetting kSzSettings[19] = {
    {u"计算精度", u"四舍五入", &AppSettings::roundingRule},
    {u"计算过程", u"金额折扣处理", &AppSettings::discountRule},
    {u"房费自动计算", u"不自动计算", &AppSettings::roomChargeMode},
    {u"起始天数", u"0.5", &AppSettings::minimumDays},
    {u"追加半天时间", u"14", &AppSettings::halfDayHour},
    {u"追加一天时间", u"18", &AppSettings::fullDayHour},
    {u"钟点房最短时间", u"1", &AppSettings::hourlyMinimumHours},
    {u"钟点房几小时转全天房", u"3", &AppSettings::hourlyToDayHours},
    {u"默认自定义打印报表样式", u"样式一", &AppSettings::billPrintStyle},
    {u"脏台变空闲", u"手工", &AppSettings::dirtyToIdle},
    {u"脏台变空闲时间", u"20", &AppSettings::dirtyToIdleMinutes},
    {u"是否自动备份", u"否", &AppSettings::autoBackup},
    {u"自动备份路径", u"", &AppSettings::autoBackupPath},
    {u"定时备份间隔", u"4", &AppSettings::backupIntervalHours},
    {u"第二备份路径", u"", &AppSettings::backupCopyPath},
    {u"保留日备份", u"7", &AppSettings::backupKeepDaily},
    {u"保留周备份", u"4", &AppSettings::backupKeepWeekly},
    {u"保留月备份", u"12", &AppSettings::backupKeepMonthly},
    {u"备份工作站", u"服务器", &AppSettings::backupStation},
};

namespace {
// Every setting sits under this same key in its own section, so the section name alone identifies
// a setting.
const QString kKey = u"类型"_s;
}

// Numbers outside 1..9 give an empty string instead of indexing past the array: right(0) and
// right(10) are both empty.
QString AppSettings::right(int n) const {
    const QString* rights[] = {&Right1, &Right2, &Right3, &Right4, &Right5,
                               &Right6, &Right7, &Right8, &Right9};
    return (n >= 1 && n <= 9) ? *rights[n - 1] : QString();
}

// An n outside 1..9 is ignored without any error.
void AppSettings::setRight(int n, const QString& value) {
    QString* rights[] = {&Right1, &Right2, &Right3, &Right4, &Right5, &Right6, &Right7, &Right8, &Right9};
    if (n >= 1 && n <= 9)
        *rights[n - 1] = value;
}

// Only the three recognised texts select a rounding; any other text, including an empty one, gives
// Keep.
Money::YuanRounding AppSettings::yuanRounding() const {
    if (roundingRule == u"四舍五入"_s)
        return Money::YuanRounding::NearestEven;
    if (roundingRule == u"取整"_s)
        return Money::YuanRounding::Truncate;
    if (roundingRule == u"取整加一"_s)
        return Money::YuanRounding::UpIfFraction;
    return Money::YuanRounding::Keep;
}

// Assigns through the member pointer; IniFile::setting returns the table default both when the key
// is absent and when its value is the Default marker.
void AppSettings::loadSz(const IniFile& sz) {
    for (const SzSetting& s : kSzSettings)
        this->*(s.field) =
            sz.setting(QString::fromUtf16(s.section), kKey, QString::fromUtf16(s.defaultValue));
}

void AppSettings::loadOem(const IniFile& oem) {
    productName = oem.setting(u"程序简称"_s, kKey, u"Qelvar"_s);
    // A freshly built AppSettings supplies the header initializers as fallbacks, so these oem.ini
    // defaults are written only once; productName's fallback is spelled out above instead.
    const AppSettings defaults;
    supplierQQ = oem.setting(u"QQ"_s, kKey, defaults.supplierQQ);
    supplierEmail = oem.setting(u"EMAIL"_s, kKey, defaults.supplierEmail);
    supplierWebsite = oem.setting(u"网站"_s, kKey, defaults.supplierWebsite);
    supplierPhone = oem.setting(u"电话"_s, kKey, defaults.supplierPhone);
    supplierCompany = oem.setting(u"公司全称"_s, kKey, defaults.supplierCompany);
}

QStringList AppSettings::describe() const {
    QStringList out;
    auto add = [&out](const QString& name, const QString& value) { out << name + u'\t' + value; };
    auto flag = [](bool b) { return b ? u"是"_s : u"否"_s; };
    add(u"运行模式"_s, runMode);
    add(u"操作员"_s, operatorName);
    for (int i = 1; i <= 9; ++i)
        add(u"right%1"_s.arg(i), right(i));
    add(u"来电模式"_s, callerIdMode);
    add(u"来电路数"_s, callerIdLines);
    add(u"串口"_s, QString::number(callerIdPort));
    add(u"日期分隔符"_s, QString(dateSeparator));
    // The sz.ini lines follow table order and are named by their section.
    for (const SzSetting& s : kSzSettings)
        add(QString::fromUtf16(s.section), this->*(s.field));
    add(u"程序简称"_s, productName);
    add(u"QQ"_s, supplierQQ);
    add(u"EMAIL"_s, supplierEmail);
    add(u"网站"_s, supplierWebsite);
    add(u"电话"_s, supplierPhone);
    add(u"公司全称"_s, supplierCompany);
    add(u"酒店名称"_s, hotelName);
    add(u"酒店电话"_s, hotelPhone);
    add(u"酒店地址"_s, hotelAddress);
    add(u"只有房费计入积分"_s, onlyRoomChargesEarnPoints);
    add(u"每日提醒"_s, flag(dailyReminder));
    add(u"每日提醒时间"_s, dailyReminderTime);
    add(u"钟点房提醒"_s, flag(hourlyRoomReminder));
    add(u"钟点房提醒提前分钟"_s, QString::number(hourlyRoomReminderMinutes));
    add(u"生日提醒"_s, flag(birthdayReminder));
    add(u"生日提醒天数"_s, QString::number(birthdayReminderDays));
    add(u"未消费提醒"_s, flag(idleCustomerReminder));
    add(u"未消费提醒天数"_s, QString::number(idleCustomerReminderDays));
    add(u"默认库房"_s, defaultWarehouse);
    return out;
}
