/*
 * Holds the fixed list of permissions and the rule that decides whether a rights string grants
 * one. has and require apply that rule to the current operator's string from AppSettings, and
 * refusal builds the message that require throws.
 */
#include "rights.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"

using namespace Qt::StringLiterals;

namespace Rights {

namespace {

Permission P(int s, int pos, const char16_t* name) {
    return Permission{s, pos, QString::fromUtf16(name)};
}

QList<Permission> build() {
    return {
        P(1, 1, u"基础资料"),   P(1, 2, u"服务员设置"),   P(1, 3, u"供货商设置"), P(1, 4, u"库房管理"),
        P(2, 1, u"挂单管理"),   P(2, 2, u"房态修改"),     P(2, 3, u"开单"),       P(2, 4, u"结账"),
        P(2, 5, u"更换房间"),   P(2, 6, u"拆分合并账单"), P(2, 7, u"增加消费"),   P(2, 8, u"续交押金"),
        P(3, 1, u"商品采购"),   P(3, 2, u"采购退货"),     P(3, 3, u"库存查询"),   P(3, 4, u"商品报损"),
        P(3, 5, u"往来帐务"),   P(4, 1, u"会员管理"),     P(4, 2, u"会员卡续费"), P(4, 3, u"会员明细查询"),
        P(5, 1, u"积分兑换"),   P(5, 2, u"积分兑换查询"), P(6, 1, u"客户回访"),   P(6, 2, u"回访查询"),
        P(7, 1, u"业务查询"),   P(7, 2, u"商品销售查询"), P(7, 3, u"预约查询"),   P(8, 1, u"权限管理"),
        P(8, 2, u"数据初始化"), P(8, 3, u"数据备份"),     P(9, 1, u"帮助文件"),   P(9, 2, u"关于"),
    };
}

} // namespace

const QList<Permission>& table() {
    // Built once on first use and shared by every later call.
    static const QList<Permission> t = build();
    return t;
}

QList<Permission> category(int string) {
    // Keeps table order, so the list follows positions 1, 2, … of the category.
    QList<Permission> out;
    for (const Permission& p : table()) {
        if (p.string == string)
            out << p;
    }
    return out;
}

QStringList categoryCaptions() {
    return {u"1. 基础设置"_s, u"2. 日常业务"_s, u"3. 库存管理"_s, u"4. 会员管理"_s, u"5. 积分管理"_s,
            u"6. 回访管理"_s, u"7. 业务查询"_s, u"8. 系统设置"_s, u"9. 帮助"_s};
}

QString allGranted() {
    return QString(47, u'1');
}
QString noneGranted() {
    return QString(31, u'0');
}

bool granted(const QString& rights, int string, int position) {
    // Example: right2 position 5 (更换房间) in "10" lies past the end of the string, so it is denied.
    // Right1 position 4 in the same string is granted, and a character such as "2" grants outside
    // the strict range.
    const bool strict = string == 2 && position >= 3 && position <= 8;
    if (position < 1 || position > rights.size())
        return !strict;
    const QChar c = rights.at(position - 1);
    return strict ? c == u'1' : c != u'0';
}

QString nameOf(Need need) {
    for (const Permission& p : table()) {
        if (p.string == need.string && p.position == need.position)
            return p.name;
    }
    // A place with no table entry gets a name such as "right2-9" for string 2, position 9.
    return u"right%1-%2"_s.arg(need.string).arg(need.position);
}

bool has(const AppSettings& settings, Need need) {
    return granted(settings.right(need.string), need.string, need.position);
}

QString refusal(Need need) {
    return u"您没有“%1”的权限！！"_s.arg(nameOf(need));
}

void require(const AppSettings& settings, Need need) {
    if (!has(settings, need))
        throw HotelError(refusal(need));
}

} // namespace Rights
