#include "schema.h"

#include "core/hotelerror.h"
#include "dbsession.h"
#include "sqlquery.h"

#include <QCryptographicHash>

using namespace Qt::StringLiterals;

namespace Schema {

namespace {

Column T(const char16_t* n, int width = 50) {
    return {QString::fromUtf16(n), Kind::Text, width, {}, false};
}
Column Memo(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::Memo, 0, {}, false};
}
Column M(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::Money, 0, {}, false};
}
Column N(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::Number, 0, {}, false};
}
Column I(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::Integer, 0, {}, false};
}
Column A(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::AutoId, 0, {}, false};
}
Column DT(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::DateTime, 0, {}, false};
}
Column Flag(const char16_t* n, const char16_t* def) {
    return {QString::fromUtf16(n), Kind::Text, 50, QString::fromUtf16(def), false};
}
Column Today(const char16_t* n) {
    return {QString::fromUtf16(n), Kind::Date, 0, {}, true};
}

Index Ix(const char* name, std::initializer_list<const char16_t*> cols, bool unique = false) {
    Index ix{QString::fromLatin1(name), {}, unique};
    for (const char16_t* c : cols)
        ix.columns << QString::fromUtf16(c);
    return ix;
}

Table Tb(const char16_t* name, QList<Column> cols, QList<Index> ix = {}) {
    return {QString::fromUtf16(name), std::move(cols), std::move(ix)};
}

QList<Table> mainTables() {
    QList<Table> t;
    // rooms and occupancy
    t << Tb(u"酒店手牌表",
            {T(u"手牌号"),       T(u"包房类型"), T(u"使用状态"), T(u"主牌"),     DT(u"开单时间"),
             DT(u"结账时间"),    T(u"开单员"),   T(u"主客姓名"), T(u"主客性别"), T(u"宾客人数"),
             T(u"证件类型"),     T(u"证件号码"), T(u"公司名称"), T(u"联系电话"), T(u"联系地址"),
             T(u"备注", 255),    T(u"会员卡号"), M(u"押金"),     N(u"房费打折"), M(u"应收房费单价"),
             M(u"实收房费单价"), T(u"门卡号"),   T(u"门锁码"),   DT(u"脏台时间")}, // when the room was last
                                                                                   // set dirty by hand
            {Ix("ix_room_no", {u"手牌号"}, true), Ix("ix_room_main", {u"主牌"}),
             Ix("ix_room_state", {u"使用状态"})});
    t << Tb(u"酒店包房类型", {A(u"id"), T(u"包房类型"), M(u"单价"), M(u"钟点房价")},
            {Ix("ix_roomtype_name", {u"包房类型"})});
    t << Tb(u"预定信息",
            {A(u"id"), T(u"手牌号"), T(u"宾客姓名"), T(u"宾客电话"), T(u"人数"), DT(u"预抵时间"),
             DT(u"保留时间"), T(u"备注", 255), T(u"作废")},
            {Ix("ix_reserve_room", {u"手牌号"})});
    t << Tb(u"门锁设置", {T(u"酒店标识"), T(u"酒店密码"), T(u"门锁型号"), T(u"通讯端口")});

    // open and settled bills
    t << Tb(
        u"店内消费记录",
        {A(u"ID"), T(u"手牌号"), T(u"主牌"), T(u"消费项目"), T(u"项目编号"), M(u"单价"), M(u"消费数量"),
         M(u"金额"), T(u"技师"), DT(u"消费时间"), T(u"操作员"), T(u"参与打折"), T(u"退菜"), T(u"退菜原因"),
         T(u"状态"), T(u"新老", 5), T(u"口味"), T(u"打印机"), T(u"赠单")},
        {Ix("ix_open_main", {u"主牌"}), Ix("ix_open_room", {u"手牌号"}), Ix("ix_open_item", {u"消费项目"})});
    // A return line names the line it takes back.
    t.last().columns << I(u"原消费ID");
    t << Tb(u"消费主表", {T(u"流水号"),        I(u"总流水号"),
                          T(u"类型"),          T(u"手牌号"),
                          DT(u"开单时间"),     DT(u"时间"),
                          DT(u"结帐日期"),     I(u"年份"),
                          I(u"月份"),          I(u"挂单年份"),
                          I(u"挂单月份"),      M(u"应收"),
                          M(u"实收"),          M(u"消费金额"),
                          M(u"发票金额"),      T(u"打折比率"),
                          M(u"优惠"),          M(u"抹零"),
                          M(u"找零"),          M(u"收现金"),
                          M(u"现金收取"),      M(u"会员卡收取"),
                          M(u"代金卷收取"),    M(u"信用卡收取"),
                          M(u"一卡通支付"),    T(u"信用卡号"),
                          M(u"押金"),          T(u"会员卡号"),
                          T(u"会员姓名"),      T(u"会员级别"),
                          T(u"客户单位"),      T(u"证件号码"),
                          T(u"结账备注", 255), Flag(u"交班完毕", u"否"),
                          I(u"交班编号")},
            {Ix("ux_bill_no", {u"流水号"}, true), Ix("ux_bill_total_no", {u"总流水号"}, true),
             Ix("ix_bill_date", {u"结帐日期"}), Ix("ix_bill_time", {u"时间"}),
             Ix("ix_bill_shift", {u"交班完毕"}), Ix("ix_bill_room", {u"手牌号"}),
             Ix("ix_bill_shift_no", {u"交班编号"}), Ix("ix_bill_kind", {u"类型", u"会员卡号"})});
    // A repaid hang bill: the cash that the handover which took it hung already counted.
    t.last().columns << M(u"已交班现金");
    t << Tb(u"消费详细", {A(u"ID"),        T(u"流水号"),    I(u"总流水号"),   T(u"手牌号"),
                          T(u"消费项目"),  M(u"单价"),      M(u"消费数量"),   M(u"金额"),
                          M(u"应收"),      M(u"实收"),      T(u"技师"),       M(u"提成"),
                          DT(u"消费日期"), DT(u"消费时间"), I(u"年份"),       I(u"月份"),
                          T(u"退菜"),      T(u"退菜原因"),  T(u"参与打折"),   T(u"操作员"),
                          T(u"会员卡号"),  T(u"会员姓名"),  T(u"非会员姓名"), Flag(u"交班完毕", u"否"),
                          I(u"交班编号")},
            {Ix("ix_line_bill", {u"流水号"}), Ix("ix_line_date", {u"消费日期"}),
             Ix("ix_line_shift", {u"交班完毕"})});
    t << Tb(u"费用登记表",
            {T(u"资金名称"), T(u"金额"), T(u"经手人"), T(u"时间"), T(u"资金类型"), T(u"录入类型"),
             T(u"单据编号")},
            {Ix("ix_cash_doc", {u"单据编号"})});

    // catalogue and staff
    t << Tb(u"酒店服务项目",
            {T(u"项目编号"), T(u"项目名称"), T(u"项目拼音", 20), T(u"项目类别"), M(u"项目价格"), M(u"成本"),
             N(u"提成"), Memo(u"项目描述"), T(u"参与库存计算")},
            {Ix("ix_item_name", {u"项目名称"}), Ix("ix_item_code", {u"项目编号"}),
             Ix("ix_item_pinyin", {u"项目拼音"})});
    t << Tb(u"酒店美容类别", {T(u"类别"), T(u"是否需要服务生"), T(u"是否参与打折")});
    t << Tb(u"退菜原因", {T(u"退菜原因")});
    t << Tb(u"服务员列表", {T(u"姓名"), T(u"性别"), T(u"生日"), T(u"职务"), T(u"职称")});
    t << Tb(u"技师提成设置", {T(u"技师称号")});

    // members and customers
    t << Tb(u"会员卡表",
            {A(u"id"),       T(u"卡号"),          T(u"姓名"),       T(u"性别"),     DT(u"出生日期"),
             T(u"生日"),     T(u"生日2"),         T(u"生日3"),      T(u"联系电话"), T(u"联系地址"),
             T(u"身份证号"), T(u"客户单位"),      T(u"客户姓名"),   T(u"客户类型"), T(u"客户地区"),
             T(u"小区域"),   T(u"手工编码"),      T(u"会员卡类型"), T(u"折扣率"),   M(u"储值金额"),
             M(u"当前积分"), DT(u"最后消费时间"), T(u"办卡人")},
            {Ix("ix_card_no", {u"卡号"}), Ix("ix_card_phone", {u"联系电话"})});
    t << Tb(u"会员卡明细表", {A(u"id"), T(u"卡号"), T(u"姓名"), T(u"性别"), T(u"联系电话"), DT(u"出生日期"),
                              M(u"储值金额"), T(u"会员卡类型"), T(u"折扣率"), I(u"年份"), I(u"月份"),
                              T(u"办卡人"), DT(u"办卡时间"), M(u"提成金额")});
    t << Tb(u"会员卡类型", {T(u"会员卡类型"), N(u"折扣率"), Memo(u"描述"), N(u"提成")});
    t << Tb(u"积分兑换记录", {T(u"客户编号"), T(u"客户姓名"), T(u"兑换日期"), T(u"兑换礼品"), M(u"兑换积分"),
                              T(u"备注", 255)});
    t << Tb(u"回访记录",
            {A(u"id"), T(u"回访日期"), T(u"回访时间"), T(u"回访人员"), T(u"成功失败"), T(u"客户满意度"),
             Memo(u"回访备注"), T(u"失败原因", 255), T(u"客户编号"), T(u"客户姓名")});
    t << Tb(u"身份证码", {T(u"号码"), T(u"地区")}, {Ix("ix_idregion_no", {u"号码"})});

    // inventory
    t << Tb(u"库存总表", {T(u"项目名称"), T(u"库房名称"), M(u"当前库存"), M(u"单位成本"), M(u"库存总额")},
            {Ix("ux_stock_item", {u"项目名称", u"库房名称"}, true)});
    t << Tb(u"库房名称", {T(u"库房名称")});
    t << Tb(u"本机默认库房", {T(u"库房名称")});
    t << Tb(u"采购进货主表",
            {T(u"货单编号"), I(u"货单辅助编号"), T(u"单据类型"), T(u"填表日期"), T(u"供货商"), T(u"经手员工"),
             T(u"采购备注", 255), M(u"应付货款"), M(u"实付货款"), M(u"应收帐款"), M(u"实收帐款")},
            {Ix("ux_purchase_no", {u"货单编号"}, true)});
    for (const char16_t* lines : {u"采购进货明细表", u"采购退货明细表", u"报损明细表"})
        t << Tb(lines,
                {T(u"货单编号"), T(u"项目名称"), M(u"单位成本"), M(u"数量"), M(u"金额"), T(u"填表日期")});
    t << Tb(u"报损主表",
            {T(u"货单编号"), I(u"货单辅助编号"), T(u"填表日期"), M(u"报损金额"), T(u"经手员工"),
             T(u"报损备注", 255)},
            {Ix("ux_loss_no", {u"货单编号"}, true)});
    t << Tb(u"供货商信息", {T(u"编号"), T(u"单位编号"), T(u"单位全称"), T(u"联系人"), T(u"联系电话"),
                            T(u"联系地址"), T(u"备注", 255)});

    // operators, shifts and system
    t << Tb(u"登陆",
            {A(u"id"), T(u"用户"), T(u"密码", 255), T(u"姓名"), T(u"权限"), T(u"right1"), T(u"right2"),
             T(u"right3"), T(u"right4"), T(u"right5"), T(u"right6"), T(u"right7"), T(u"right8"),
             T(u"right9")},
            {Ix("ix_operator_user", {u"用户"})});
    t << Tb(u"登陆日志", {T(u"类型"), T(u"用户名"), DT(u"时间")});
    // hotelctl's signed-in terminal sessions: the digest of each token (never the token), the
    // digest of the operator's password and rights it was given under, and when it ends.
    t << Tb(u"登陆令牌",
            {A(u"id"), T(u"用户"), T(u"令牌", 64), T(u"凭据", 64), DT(u"登录时间"), DT(u"到期时间"),
             T(u"工作站")},
            {Ix("ux_session_token", {u"令牌"}, true)});
    t << Tb(u"操作日志",
            {A(u"id"), DT(u"时间"), T(u"工作站"), T(u"操作员"), T(u"操作"), T(u"对象"), Memo(u"修改前"),
             Memo(u"修改后")},
            {Ix("ix_oplog_time", {u"时间"}), Ix("ix_oplog_operator", {u"操作员"}),
             Ix("ix_oplog_action", {u"操作"})});
    // What each station changed, for the others' boards; trimmed to the last days.
    t << Tb(u"变更通知",
            {A(u"id"), DT(u"时间"), T(u"工作站"), T(u"操作员"), T(u"类型"), T(u"房间", 255), T(u"流水号"),
             T(u"来源")},
            {Ix("ix_change_time", {u"时间"})});
    t << Tb(u"交班管理", {A(u"编号"), T(u"当班时间"), T(u"交班时间"), T(u"交班日期"), M(u"前班结余"),
                          M(u"现金收入"), M(u"挂帐金额"), M(u"储值卡收入"), M(u"代金卷收入"),
                          M(u"信用卡收入"), M(u"一卡通收入"), M(u"营业款总额"), M(u"上交营业款"),
                          M(u"下放营业款"), M(u"交接金额"), T(u"交接员工"), T(u"接班人")});
    t << Tb(u"提醒设置", {T(u"每日提醒"), DT(u"每日提醒时间"), T(u"钟点房提醒"), I(u"钟点房提醒提前分钟"),
                          T(u"生日提醒"), I(u"生日提醒天数"), T(u"未消费提醒"), I(u"未消费提醒天数")});
    t << Tb(u"酒店设置", {T(u"酒店名称"), T(u"酒店电话"), T(u"酒店地址", 255), T(u"只有房费计入积分")});
    t << Tb(u"产品销售开票", {T(u"客户编号"), T(u"单据编号"), T(u"购物日期"), T(u"产品名称"), M(u"数量"),
                              M(u"单价"), M(u"实付货款"), T(u"配送工"), T(u"时间"), T(u"收款方式"),
                              T(u"送餐日期"), T(u"送餐时间"), T(u"发货备注", 255), T(u"口味")});
    t << Tb(u"来电历史记录表",
            {A(u"id"), T(u"电话号码"), DT(u"来电时间"), Today(u"来电日期"), T(u"客户名称"), T(u"客户编号"),
             T(u"联系地址"), T(u"处理结果"), T(u"录音文件")},
            {Ix("ix_call_time", {u"来电时间"})});
    t << Tb(u"版本号", {T(u"版本号")});

    // 经营分析's figures of the bills settled on one day, kept so that a year reads in
    // milliseconds. A row is valid only while present: every write to the bills removes the
    // row of the bill's day (triggers, see statsTriggers), and the service computes what is
    // missing. 整日钟点 is the full-day hour the nights were counted with.
    t << Tb(u"经营日汇总",
            {T(u"日期", 10), I(u"整日钟点"), M(u"现金"), M(u"会员卡"), M(u"代金卷"), M(u"信用卡"),
             M(u"一卡通"), M(u"挂帐"), M(u"免单"), M(u"抹零"), M(u"客房"), M(u"吧台"), M(u"日租房费"),
             M(u"钟点房费"), I(u"钟点房数")},
            {Ix("ux_stats_day", {u"日期"}, true)});
    t << Tb(u"经营房型汇总", {T(u"日期", 10), T(u"房型"), M(u"金额")}, {Ix("ix_stats_type_day", {u"日期"})});
    // The nights that the stays settled on 日期 covered, per night.
    t << Tb(u"经营间夜汇总", {T(u"日期", 10), T(u"夜", 10), I(u"间夜")},
            {Ix("ix_stats_night_day", {u"日期"}), Ix("ix_stats_night", {u"夜"})});
    return t;
}

QList<Table> scratchTables() {
    QList<Table> t;
    t << Tb(u"串口编号", {T(u"编号")});
    t << Tb(u"来电路数", {T(u"路数")});
    t << Tb(u"录音设备", {T(u"录音设备")});
    // 工作组: the check-in (one program or hotelctl run) whose group the row belongs to.
    t << Tb(u"客房开单临时表",
            {T(u"手牌号"), T(u"房间类型"), M(u"原房价"), M(u"折扣率"), M(u"现房价"), T(u"工作组", 100)},
            {Ix("ix_group_scratch", {u"工作组"})});
    t << Tb(u"销售临时表", {T(u"条形码"), T(u"品名"), M(u"销售价"), M(u"数量"), M(u"金额合计"), T(u"时间"),
                            M(u"打折"), M(u"进货价")});
    for (const char16_t* name : {u"采购进货临时表", u"采购退货临时表"})
        t << Tb(name, {A(u"编号"), T(u"货单编号"), T(u"项目编码"), T(u"项目名称"), M(u"单位成本"), M(u"数量"),
                       M(u"金额")});
    t << Tb(u"报损临时表",
            {A(u"编号"), T(u"货单编号"), T(u"项目名称"), M(u"单位成本"), M(u"数量"), M(u"金额")});
    return t;
}

QList<Table> patchTables() {
    return {Tb(u"命令表", {T(u"版本号"), T(u"数据库"), Memo(u"sql语句")})};
}

} // namespace

const Column* Table::column(const QString& n) const {
    for (const Column& c : columns) {
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

const QList<Table>& tables(Database which) {
    static const QList<Table> main = mainTables();
    static const QList<Table> scratch = scratchTables();
    static const QList<Table> patch = patchTables();
    switch (which) {
    case Database::Main:
        return main;
    case Database::Scratch:
        return scratch;
    case Database::Patch:
        break;
    }
    return patch;
}

QString moneyView(const QString& table) {
    const Table* t = find(Database::Main, table);
    if (!t)
        return {};
    for (const Column& c : t->columns) {
        if (c.kind == Kind::Money)
            return table + u"_元"_s;
    }
    return {};
}

const Table* find(Database which, const QString& table) {
    for (const Table& t : tables(which)) {
        if (t.name == table)
            return &t;
    }
    return nullptr;
}

QString sqlType(const DbSession& session, const Column& c) {
    const bool pg = session.isPostgres();
    QString type;
    switch (c.kind) {
    case Kind::Text:
    case Kind::Memo:
        type = u"text"_s;
        break;
    case Kind::Money:
        type = pg ? u"bigint"_s : u"INTEGER"_s;
        break;
    case Kind::Number:
        type = pg ? u"double precision"_s : u"REAL"_s;
        break;
    case Kind::Integer:
        type = pg ? u"bigint"_s : u"INTEGER"_s;
        break;
    case Kind::AutoId:
        return pg ? u"integer generated by default as identity primary key"_s
                  : u"INTEGER PRIMARY KEY AUTOINCREMENT"_s;
    case Kind::DateTime:
        type = pg ? u"timestamp(0)"_s : u"TEXT"_s;
        break;
    case Kind::Date:
        type = pg ? u"date"_s : u"TEXT"_s;
        break;
    }
    if (!c.defaultText.isEmpty())
        type += u" DEFAULT '"_s + QString(c.defaultText).replace(u'\'', u"''"_s) + u'\'';
    else if (c.defaultToday)
        type += pg ? u" DEFAULT CURRENT_DATE"_s : u" DEFAULT (date('now','localtime'))"_s;
    return type;
}

QString createTableSql(const DbSession& session, const Table& table) {
    QStringList cols;
    for (const Column& c : table.columns)
        cols << c.name + u' ' + sqlType(session, c);
    return u"CREATE TABLE IF NOT EXISTS "_s + table.name + u" ("_s + cols.join(u", "_s) + u')';
}

namespace {

void ensureRow(const DbSession& session, const QString& table, const QString& insert) {
    SqlQuery count(session, u"select count(*) as n from "_s + table);
    count.exec();
    if (count.next() && count.integer(u"n"_s) == 0)
        session.exec(insert);
}

struct TypedColumn {
    const char16_t* table;
    const char16_t* column;
};

// Columns whose server type older databases may hold otherwise, in the order they are checked.
constexpr TypedColumn kTypedColumns[] = {
    {u"酒店手牌表", u"开单时间"}, {u"店内消费记录", u"消费时间"}, {u"酒店手牌表", u"实收房费单价"},
    {u"消费主表", u"时间"},       {u"消费主表", u"结帐日期"},     {u"消费主表", u"开单时间"},
    {u"消费详细", u"消费日期"},
};

} // namespace

QString fingerprint(Database which) {
    QString text;
    for (const Table& t : tables(which)) {
        text += t.name + u'(';
        for (const Column& c : t.columns)
            text += u"%1 %2 %3 %4 %5,"_s.arg(c.name)
                        .arg(int(c.kind))
                        .arg(c.width)
                        .arg(c.defaultText)
                        .arg(c.defaultToday);
        for (const Index& ix : t.indexes)
            text += u"%1 %2 %3,"_s.arg(ix.name, ix.columns.join(u'+')).arg(ix.unique);
        text += u')';
    }
    // The typed columns are part of what a database must match: a change reaches every database.
    if (which == Database::Main)
        text += u"numbers 总流水号计数 流水号日计数,"_s;
    if (which == Database::Main)
        text += u"views 元 numeric(19,4) read-only,"_s;
    if (which == Database::Main)
        text += u"stats triggers per statement,"_s;
    if (which == Database::Main)
        for (const TypedColumn& tc : kTypedColumns)
            text += u"type %1.%2,"_s.arg(QString::fromUtf16(tc.table), QString::fromUtf16(tc.column));
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

namespace {

QString serverType(const DbSession& db, const QString& table, const QString& column) {
    SqlQuery q(db, u"select data_type from information_schema.columns where "
                   "table_schema=current_schema() and table_name=:t and column_name=:c"_s);
    q.bind(u"t"_s, table).bind(u"c"_s, column).exec();
    return q.next() ? q.text(0).toLower() : QString();
}

} // namespace

QStringList ensureColumnTypes(const DbSession& db) {
    // SQLite stores each value with its own type; the declared type only guides affinity, and our
    // columns are created with it.
    if (!db.isPostgres())
        return {};
    QStringList converted;
    for (const TypedColumn& tc : kTypedColumns) {
        const QString table = QString::fromUtf16(tc.table);
        const QString column = QString::fromUtf16(tc.column);
        const Table* t = find(Database::Main, table);
        const Column* c = t ? t->column(column) : nullptr;
        if (!c)
            continue;
        const QString have = serverType(db, table, column);
        const bool money = c->kind == Kind::Money;
        const QString want = money ? u"bigint"_s : u"timestamp without time zone"_s;
        if (have == want || have.isEmpty())
            continue;
        const QString type = money ? u"bigint"_s : u"timestamp(0)"_s;
        // Money is kept as ten-thousandths: a decimal column is scaled, never truncated.
        const bool decimal =
            have == u"numeric"_s || have == u"money"_s || have == u"double precision"_s || have == u"real"_s;
        const QString cast =
            money && decimal ? u"round("_s + column + u"::numeric*10000)::bigint"_s : column + u"::"_s + type;
        // A view on the column would refuse the change; build() makes it again.
        if (const QString view = moneyView(table); !view.isEmpty())
            db.exec(u"DROP VIEW IF EXISTS "_s + view);
        // Table and column names come from the fixed list above.
        db.exec(u"ALTER TABLE "_s + table + u" ALTER COLUMN "_s + column + u" TYPE "_s + type + u" USING "_s +
                cast);
        converted << table + u'.' + column;
    }
    return converted;
}

namespace {

const QString kVersionTable = u"结构版本"_s;

// Inside a transaction the table is looked up first: a failed statement would abort it on the server.
QString storedFingerprint(const DbSession& session, bool inTransaction) {
    if (inTransaction && !session.tableExists(kVersionTable))
        return {};
    try {
        SqlQuery q(session, u"select 结构版本 from 结构版本"_s);
        q.exec();
        const QString v = q.next() ? q.text(0) : QString();
        q.raw().finish();
        return v;
    } catch (const HotelError&) {
        if (inTransaction)
            throw;
        return {}; // a new database: no table yet
    }
}

bool hasDuplicates(const DbSession& session, const QString& table, const QString& cols) {
    SqlQuery q(session, u"select 1 from "_s + table + u" group by "_s + cols + u" having count(*) > 1"_s);
    q.exec();
    const bool found = q.next();
    q.raw().finish();
    return found;
}

// Outside tools (psql, reporting) read yuan from these views instead of dividing by 10000. The WITH
// makes the server treat a view as not updatable, so nothing can write through it.
void createMoneyViews(const DbSession& session) {
    for (const Table& t : tables(Database::Main)) {
        const QString view = moneyView(t.name);
        if (view.isEmpty())
            continue;
        QStringList cols;
        for (const Column& c : t.columns)
            cols << (c.kind == Kind::Money ? u"(%1::numeric / 10000)::numeric(19,4) as %1"_s.arg(c.name)
                                           : c.name);
        // Dropped first: a column added to the table changes the view's columns.
        session.exec(u"DROP VIEW IF EXISTS "_s + view);
        session.exec(u"CREATE VIEW "_s + view + u" AS WITH 行 AS (SELECT * FROM "_s + t.name +
                     u") SELECT "_s + cols.join(u", "_s) + u" FROM 行"_s);
    }
}

// Keeps 经营日汇总 honest whatever writes the bills: a change to a bill or its lines removes the
// row of the bill's settlement day (before and after the change), a change to the rooms' numbers
// or types removes every row (the figures by room type read them). On the server the bill
// triggers run once per statement over its rows, so that emptying the tables stays one pass. The
// cast keeps them working on an older server database whose 时间 is still text until its type is mended.
void statsTriggers(const DbSession& session) {
    const QString billDay = u"日期 IN (SELECT to_char(时间::timestamp,'YYYY-MM-DD') FROM %1)"_s;
    const QString lineDay =
        u"日期 IN (SELECT to_char(b.时间::timestamp,'YYYY-MM-DD') FROM 消费主表 b JOIN %1 r ON "
        "b.流水号=r.流水号)"_s;
    struct Event {
        const char* name;
        const char16_t* table;
        const char* when; // INSERT, DELETE or UPDATE
    };
    constexpr Event kEvents[] = {
        {"stats_bill_ins", u"消费主表", "INSERT"},   {"stats_bill_del", u"消费主表", "DELETE"},
        {"stats_bill_upd", u"消费主表", "UPDATE"},   {"stats_line_ins", u"消费详细", "INSERT"},
        {"stats_line_del", u"消费详细", "DELETE"},   {"stats_line_upd", u"消费详细", "UPDATE"},
        {"stats_room_ins", u"酒店手牌表", "INSERT"}, {"stats_room_del", u"酒店手牌表", "DELETE"},
        {"stats_room_upd", u"酒店手牌表", "UPDATE"},
    };
    for (const Event& e : kEvents) {
        const QString name = QString::fromLatin1(e.name), table = QString::fromUtf16(e.table),
                      when = QString::fromLatin1(e.when);
        const bool room = table == u"酒店手牌表"_s, line = table == u"消费详细"_s;
        const bool ins = when == u"INSERT"_s, del = when == u"DELETE"_s;
        if (session.isPostgres()) {
            QString body;
            if (room) {
                body = u"DELETE FROM 经营日汇总;"_s;
            } else {
                const QString day = line ? lineDay : billDay;
                QStringList days;
                if (!ins)
                    days << day.arg(u"旧行"_s);
                if (!del)
                    days << day.arg(u"新行"_s);
                body = u"DELETE FROM 经营日汇总 WHERE "_s + days.join(u" OR "_s) + u';';
            }
            session.exec(u"CREATE OR REPLACE FUNCTION "_s + name +
                         u"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "_s + body +
                         u" RETURN NULL; END $$"_s);
            session.exec(u"DROP TRIGGER IF EXISTS "_s + name + u" ON "_s + table);
            QString how;
            if (room && !ins && !del) {
                how = u"AFTER UPDATE ON 酒店手牌表 FOR EACH ROW WHEN (old.手牌号 IS DISTINCT FROM new.手牌号 "
                      u"OR "
                      "old.包房类型 IS DISTINCT FROM new.包房类型)"_s;
            } else {
                how = u"AFTER "_s + when + u" ON "_s + table;
                if (!room)
                    how += u" REFERENCING"_s + (ins ? QString() : u" OLD TABLE AS 旧行"_s) +
                           (del ? QString() : u" NEW TABLE AS 新行"_s);
                how += u" FOR EACH STATEMENT"_s;
            }
            session.exec(u"CREATE TRIGGER "_s + name + u' ' + how + u" EXECUTE FUNCTION "_s + name + u"()"_s);
            continue;
        }
        QString body;
        if (room) {
            body = u"DELETE FROM 经营日汇总;"_s;
        } else {
            for (const QString& row : {u"old"_s, u"new"_s}) {
                if ((row == u"old"_s && ins) || (row == u"new"_s && del))
                    continue;
                body += line
                            ? u"DELETE FROM 经营日汇总 WHERE 日期 IN (SELECT substr(时间,1,10) FROM 消费主表 "
                              "WHERE 流水号=%1.流水号);"_s.arg(row)
                            : u"DELETE FROM 经营日汇总 WHERE 日期=substr(%1.时间,1,10);"_s.arg(row);
            }
        }
        QString how = u"AFTER "_s + when + u" ON "_s + table;
        if (room && !ins && !del)
            how = u"AFTER UPDATE OF 手牌号,包房类型 ON 酒店手牌表 FOR EACH ROW WHEN old.手牌号 IS NOT "
                  u"new.手牌号 OR "
                  "old.包房类型 IS NOT new.包房类型"_s;
        session.exec(u"DROP TRIGGER IF EXISTS "_s + name);
        session.exec(u"CREATE TRIGGER "_s + name + u' ' + how + u" BEGIN "_s + body + u" END"_s);
    }
    // Rows kept before the triggers were (re)made may be stale.
    session.exec(u"DELETE FROM 经营日汇总"_s);
}

void build(const DbSession& session, Database which) {
    for (const Table& t : tables(which)) {
        if (!session.tableExists(t.name)) {
            session.exec(createTableSql(session, t));
        } else {
            // An older database: add the columns it lacks.
            const QStringList have = session.columns(t.name);
            for (const Column& c : t.columns) {
                bool found = false;
                for (const QString& h : have)
                    found = found || h.compare(c.name, Qt::CaseInsensitive) == 0;
                if (!found && c.kind != Kind::AutoId)
                    session.exec(u"ALTER TABLE "_s + t.name + u" ADD COLUMN "_s + c.name + u' ' +
                                 sqlType(session, c));
            }
        }
        for (const Index& ix : t.indexes) {
            const QString cols = ix.columns.join(u", "_s);
            bool unique = ix.unique;
            QString name = ix.name;
            if (unique && hasDuplicates(session, t.name, cols)) {
                // Rows an older program saved twice cannot take a unique index; the hotel must
                // still start, so they get a plain one and the log says which numbers clash.
                DbSession::logError(u"%1 的 %2 有重复的值，未建唯一索引 %3"_s.arg(t.name, cols, ix.name));
                unique = false;
                name += u"_dup"_s;
            }
            session.exec(u"CREATE "_s + (unique ? u"UNIQUE "_s : QString()) + u"INDEX IF NOT EXISTS "_s +
                         name + u" ON "_s + t.name + u" ("_s + cols + u')');
        }
    }
    if (which == Database::Scratch) {
        ensureRow(session, u"串口编号"_s, u"insert into 串口编号 (编号) values ('0')"_s);
        ensureRow(session, u"来电路数"_s, u"insert into 来电路数 (路数) values ('一路')"_s);
        ensureRow(session, u"录音设备"_s, u"insert into 录音设备 (录音设备) values ('')"_s);
    }
    if (which == Database::Main) {
        ensureColumnTypes(session);
        ensureRow(
            session, u"酒店设置"_s,
            u"insert into 酒店设置 (酒店名称,酒店电话,酒店地址,只有房费计入积分) values ('','','','否')"_s);
        ensureRow(session, u"提醒设置"_s,
                  u"insert into 提醒设置 (每日提醒,钟点房提醒,钟点房提醒提前分钟,生日提醒,生日提醒天数,"
                  "未消费提醒,未消费提醒天数) values ('否','否',10,'否',3,'否',30)"_s);
        ensureRow(session, u"门锁设置"_s,
                  u"insert into 门锁设置 (酒店标识,酒店密码,门锁型号,通讯端口) values ('','','','COM1')"_s);
    }
    if (which == Database::Main && session.isPostgres())
        createMoneyViews(session);
    if (which == Database::Main && session.isPostgres()) {
        // Bill numbers on the server (see BillNumbers): counter rows that the settling transaction
        // holds until it commits, starting at the largest number stored. They replace the sequence
        // and day bases of older databases, which left holes when a settlement failed.
        session.exec(
            u"CREATE TABLE IF NOT EXISTS 总流水号计数 (编号 integer primary key, 序号 bigint not null)"_s);
        session.exec(
            u"CREATE TABLE IF NOT EXISTS 流水号日计数 (日期 varchar(8) primary key, 序号 bigint not null)"_s);
        session.exec(u"insert into 总流水号计数 (编号,序号) select 1,coalesce(max(总流水号),0) from 消费主表 "
                     "on conflict (编号) do nothing"_s);
        session.exec(u"DROP TABLE IF EXISTS 流水号日基数"_s);
        session.exec(u"DROP SEQUENCE IF EXISTS 总流水号序列"_s);
    }
    if (which == Database::Main)
        statsTriggers(session);
    session.exec(u"CREATE TABLE IF NOT EXISTS 结构版本 (结构版本 text)"_s);
    session.exec(u"delete from 结构版本"_s);
    SqlQuery(session, u"insert into 结构版本 (结构版本) values (:结构版本)"_s)
        .bind(u"结构版本"_s, fingerprint(which))
        .exec();
}

} // namespace

bool ensure(const DbSession& session, Database which) {
    const QString wanted = fingerprint(which);
    if (storedFingerprint(session, false) == wanted)
        return false;
    Transaction tx(session);
    // One station changes the structure; the others wait here, then find it done.
    if (session.isPostgres())
        session.exec(u"select pg_advisory_xact_lock(7355608)"_s);
    if (storedFingerprint(session, true) == wanted) {
        tx.commit();
        return false;
    }
    build(session, which);
    tx.commit();
    return true;
}

} // namespace Schema
