/*
 * Lists the report templates the program knows, each with its file name, title, variables and
 * column names, and builds sample data so a template can be previewed without a real bill. Sample
 * values come from a common set plus three sets of figures, for bills, bar sales and handovers.
 * Each template's set is chosen from the variables it declares, and the money figures are derived
 * with Money so totals agree. The code also maps a bill style word to its file, resolves file
 * names (including .frf) to entries, and copies the built-in templates from the :/reports resource
 * folder into a user folder.
 */
#include "reportcatalog.h"

#include "core/hotelerror.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Shared by all seven bill templates, the six styles and the reprint.
QStringList billVariables() {
    return {u"酒店名称"_s,       u"客房脚注1"_s,  u"客房脚注2"_s,  u"房间号"_s,   u"预设房租单价"_s,
            u"实收房租单价"_s,   u"房租打折"_s,   u"入住时间"_s,   u"退房时间"_s, u"押金"_s,
            u"总计"_s,           u"会员卡号"_s,   u"会员余额"_s,   u"账单号"_s,   u"退款"_s,
            u"实收款"_s,         u"收银员"_s,     u"结账日期"_s,   u"客户姓名"_s, u"性别"_s,
            u"会员卡上次余额"_s, u"储值卡消费"_s, u"消费后积分"_s, u"找零"_s,     u"现金收入"_s,
            u"代金卷收入"_s,     u"信用卡收入"_s, u"一卡通收入"_s, u"消费金额"_s, u"优惠"_s,
            u"抹零"_s,           u"结帐方式"_s,   u"退还押金"_s};
}

// sampleRows recognises bill templates by comparing their whole column list with this one.
QStringList billColumns() {
    return {u"手牌号"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s};
}

QList<ReportCatalog::Entry> buildEntries() {
    QList<ReportCatalog::Entry> list;
    const QStringList styles = {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};
    // i runs from 1 to 6, giving 结帐报表1.html to 结帐报表6.html, each titled with the numeral word at
    // index i − 1.
    for (int i = 1; i <= 6; ++i)
        list << ReportCatalog::Entry{u"结帐报表%1.html"_s.arg(i), u"结帐单（样式%1）"_s.arg(styles.at(i - 1)),
                                     billVariables(), billColumns()};
    list << ReportCatalog::Entry{u"结帐报表.html"_s, u"结帐单（补打）"_s, billVariables(), billColumns()};
    list << ReportCatalog::Entry{u"客房开单小票.html"_s,
                                 u"开单小票 / 押金小票"_s,
                                 {u"酒店名称"_s, u"手牌名称"_s, u"押金金额"_s, u"押金合计"_s, u"开单时间"_s,
                                  u"时间名称"_s, u"证件号码"_s},
                                 {}};
    list << ReportCatalog::Entry{u"会员卡办卡收据.html"_s,
                                 u"会员卡充值收据"_s,
                                 {u"会员卡类型"_s, u"会员卡号"_s, u"支付金额"_s, u"入卡金额"_s, u"客户姓名"_s,
                                  u"联系电话"_s, u"联系地址"_s, u"公司名称"_s, u"办理时间"_s, u"操作员"_s},
                                 {}};
    list << ReportCatalog::Entry{u"吧台报表1.html"_s,
                                 u"吧台销售小票"_s,
                                 {u"小票标题"_s, u"操作员"_s, u"合计金额"_s, u"付款"_s, u"找零"_s,
                                  u"代金卷支付"_s, u"储值卡支付"_s, u"信用卡支付"_s, u"时间"_s, u"小票编号"_s,
                                  u"脚注1"_s, u"脚注2"_s, u"会员卡号"_s, u"会员姓名"_s},
                                 {u"品名"_s, u"销售价"_s, u"数量"_s, u"金额合计"_s}};
    list << ReportCatalog::Entry{u"商品销售汇总.html"_s,
                                 u"商品销售汇总"_s,
                                 {u"汇总日期"_s, u"打印时间"_s, u"操作员"_s},
                                 {u"消费项目"_s, u"总数量"_s, u"总金额"_s}};
    list << ReportCatalog::Entry{u"交接班记录.html"_s,
                                 u"交接班记录"_s,
                                 {u"当班时间"_s, u"前班结余"_s, u"现金收入"_s, u"挂账金额"_s, u"储值卡收入"_s,
                                  u"代金卷收入"_s, u"信用卡收入"_s, u"一卡通收入"_s, u"营业款总额"_s,
                                  u"上交营业款"_s, u"下放营业款"_s, u"交接金额"_s, u"交接员工"_s,
                                  u"总抹零金额"_s},
                                 {}};
    list << ReportCatalog::Entry{u"交班未结账菜品.html"_s,
                                 u"交班未结账菜品"_s,
                                 {},
                                 {u"总流水号"_s, u"流水号"_s, u"手牌号"_s, u"消费项目"_s, u"单价"_s,
                                  u"消费数量"_s, u"金额"_s, u"消费日期"_s}};
    list << ReportCatalog::Entry{
        u"库存报表.html"_s, u"库存报表"_s, {}, {u"项目名称"_s, u"单位成本"_s, u"当前库存"_s, u"库存总额"_s}};
    return list;
}

// The sample stay, sale and shift. The figures that follow from others are computed the way
// checkout, the bar counter and the handover compute them, so a preview never shows a bill
// that does not add up.
struct SampleLine {
    QString item;
    Money price;
    Money quantity;
    // For example, the room line is 144 × 2 = 288.
    Money amount() const { return price * quantity; }
};

const QList<SampleLine>& billLines() {
    // Built once. The three amounts are 288, 10 and 12.5, which total 310.5.
    static const QList<SampleLine> l = {{u"房费"_s, Money::fromInt(144), Money::fromInt(2)},
                                        {u"矿泉水"_s, Money::fromInt(5), Money::fromInt(2)},
                                        {u"洗衣"_s, Money::parse(u"12.5"_s), Money::fromInt(1)}};
    return l;
}

const QList<SampleLine>& saleLines() {
    // The amounts are 10, 16 and 10, which total 36.
    static const QList<SampleLine> l = {{u"可乐"_s, Money::fromInt(5), Money::fromInt(2)},
                                        {u"方便面"_s, Money::fromInt(8), Money::fromInt(2)},
                                        {u"口香糖"_s, Money::fromInt(10), Money::fromInt(1)}};
    return l;
}

Money total(const QList<SampleLine>& lines) {
    // Adds up amount() over the lines. billLines gives 310.5 and saleLines gives 36.
    Money sum;
    for (const SampleLine& l : lines)
        sum += l.amount();
    return sum;
}

using Values = QHash<QString, QString>;

// Values shared by the templates; the bill, the bar receipt and the handover each have their own
// figures, some under the same names (找零, 现金收入 …) with another meaning.
struct Samples {
    // sampleData looks a variable up in the chosen kind's map first and falls back to common.
    Values common, bill, sale, handover;
};

Samples buildSamples() {
    Samples s;
    s.common = {
        {u"公司名称"_s, u"示例商贸有限公司"_s},
        {u"房间号"_s, u"101"_s},
        {u"手牌名称"_s, u"101，其他客房：102;103;"_s},
        {u"房租打折"_s, u"80%"_s},
        {u"入住时间"_s, u"2024-05-01 14:20:00"_s},
        {u"退房时间"_s, u"2024-05-03 11:05:00"_s},
        {u"开单时间"_s, u"2024-05-01 14:20:00"_s},
        {u"时间名称"_s, u"开单时间"_s},
        {u"押金金额"_s, u"200"_s},
        {u"押金合计"_s, u"500"_s},
        {u"会员卡号"_s, u"80010008"_s},
        {u"会员余额"_s, u"500"_s},
        {u"会员卡上次余额"_s, u"500"_s},
        {u"账单号"_s, u"202405030001"_s},
        {u"小票编号"_s, u"202405030002"_s},
        {u"收银员"_s, u"张丽"_s},
        {u"操作员"_s, u"张丽"_s},
        {u"交接员工"_s, u"张丽"_s},
        {u"结账日期"_s, u"2024-05-03"_s},
        {u"客户姓名"_s, u"王建国"_s},
        {u"会员姓名"_s, u"[王建国]"_s},
        {u"性别"_s, u"男"_s},
        {u"结帐方式"_s, u"现金"_s},
        {u"证件号码"_s, u"110101199001010011"_s},
        {u"会员卡类型"_s, u"金卡"_s},
        {u"支付金额"_s, u"1000"_s},
        {u"入卡金额"_s, u"1000"_s},
        {u"联系电话"_s, u"13800000000"_s},
        {u"联系地址"_s, QString()},
        {u"办理时间"_s, u"2024-05-03 09:30:00"_s},
        {u"时间"_s, u"2024-05-03 21:15:00"_s},
        {u"汇总日期"_s, u"2024-05-01-2024-05-31"_s},
        {u"打印时间"_s, u"2024-06-01 08:00:00"_s},
        {u"当班时间"_s, u"2024-05-03 08:00:00 至 2024-05-03 20:00:00"_s},
    };

    // The bill, settled in cash as checkout settles it: 总计 = 消费金额 − 优惠 − 抹零,
    // 实收款 = 总计 − 押金, the change is what was handed over less 实收款, and the deposit's share
    // counts as cash.
    {
        // Worked through: consumption 310.5, less a write-off of 0.5, makes 总计 310. Less the 200
        // deposit, netDue is 110, so 实收款 is 110 and 退还押金 is zero. 120 handed over leaves 找零 10.
        // 实收房租单价 is 180 × 0.8 = 144, matching the room line's price, and 消费后积分 is 1000 + 310.
        auto set = [&s](const QString& name, Money value) { s.bill.insert(name, value.toString()); };
        const Money listPrice = Money::fromInt(180), roomRatio = Money::parse(u"0.8"_s);
        const Money consumption = total(billLines());
        const Money discount, writeOff = Money::parse(u"0.5"_s);
        const Money due = consumption - discount - writeOff;
        const Money deposit = Money::fromInt(200), handed = Money::fromInt(120);
        const Money netDue = due - deposit;
        set(u"预设房租单价"_s, listPrice);
        set(u"实收房租单价"_s, listPrice * roomRatio);
        set(u"消费金额"_s, consumption);
        set(u"优惠"_s, discount);
        set(u"抹零"_s, writeOff);
        set(u"总计"_s, due);
        set(u"押金"_s, deposit);
        set(u"实收款"_s, netDue.isNegative() ? Money() : netDue);
        set(u"退还押金"_s, netDue.isNegative() ? -netDue : Money());
        set(u"找零"_s, handed - netDue);
        set(u"退款"_s, handed - netDue);
        set(u"现金收入"_s, due);
        set(u"储值卡消费"_s, Money());
        set(u"代金卷收入"_s, Money());
        set(u"信用卡收入"_s, Money());
        set(u"一卡通收入"_s, Money());
        set(u"消费后积分"_s, Money::fromInt(1000) + due);
    }

    // The bar sale, paid in cash.
    {
        auto set = [&s](const QString& name, Money value) { s.sale.insert(name, value.toString()); };
        // Worked through: the total is 36, 50 is paid and the change is 14.
        const Money saleTotal = total(saleLines()), paid = Money::fromInt(50);
        set(u"合计金额"_s, saleTotal);
        set(u"付款"_s, paid);
        set(u"找零"_s, paid - saleTotal);
        set(u"代金卷支付"_s, Money());
        set(u"储值卡支付"_s, Money());
        set(u"信用卡支付"_s, Money());
    }

    // The handover: 营业款总额 = cash + vouchers + credit cards + one-card; 交接金额 = 前班结余 +
    // 营业款总额 + 下放营业款 − 上交营业款 (stored-value and hung bills bring no cash to the drawer).
    {
        auto set = [&s](const QString& name, Money value) { s.handover.insert(name, value.toString()); };
        // Worked through: takings are 860 + 50 + 90 + 0 = 1000, and 交接金额 is 100 + 1000 + 200 − 800
        // = 500. The 150 stored-value and 120 hung amounts stay out of both.
        const Money previous = Money::fromInt(100), cash = Money::fromInt(860), voucher = Money::fromInt(50),
                    credit = Money::fromInt(90), oneCard;
        const Money takings = cash + voucher + credit + oneCard;
        const Money handedIn = Money::fromInt(800), floatReceived = Money::fromInt(200);
        set(u"前班结余"_s, previous);
        set(u"现金收入"_s, cash);
        set(u"挂账金额"_s, Money::fromInt(120));
        set(u"储值卡收入"_s, Money::fromInt(150));
        set(u"代金卷收入"_s, voucher);
        set(u"信用卡收入"_s, credit);
        set(u"一卡通收入"_s, oneCard);
        set(u"营业款总额"_s, takings);
        set(u"上交营业款"_s, handedIn);
        set(u"下放营业款"_s, floatReceived);
        set(u"交接金额"_s, previous + takings + floatReceived - handedIn);
        set(u"总抹零金额"_s, Money::fromInt(3));
    }
    return s;
}

const Samples& samples() {
    // Built once on first use and shared by every later preview.
    static const Samples s = buildSamples();
    return s;
}

// The figures of the template's kind: a bill, a bar receipt or a handover.
const Values& figuresFor(const ReportCatalog::Entry& entry) {
    const Samples& s = samples();
    // 交接金额 appears only in the handover entry and 合计金额 only in the bar receipt. Every other
    // template, including those with no variables, gets the bill figures.
    if (entry.variables.contains(u"交接金额"_s))
        return s.handover;
    if (entry.variables.contains(u"合计金额"_s))
        return s.sale;
    return s.bill;
}

QStringList lineRow(const SampleLine& l) {
    // The cells are item, price, quantity and amount, in the order the sale and bill columns list
    // them after any leading hand-card column.
    return {l.item, l.price.toString(), l.quantity.toString(), l.amount().toString()};
}

// Rows are chosen by column layout. The exact bill columns get each bill line after hand card 101,
// and a first column of 品名 gives the sale lines. Any three-column layout (only the sales summary
// here) gets fixed rows, 总流水号 gives one room line and one sale line, 项目名称 gives stock rows, and
// anything else gets none.
QList<QStringList> sampleRows(const QStringList& columns) {
    const QStringList first = columns.mid(0, 1);
    QList<QStringList> rows;
    if (columns == billColumns()) {
        for (const SampleLine& l : billLines())
            rows << QStringList{u"101"_s} + lineRow(l);
        return rows;
    }
    if (first == QStringList{u"品名"_s}) {
        for (const SampleLine& l : saleLines())
            rows << lineRow(l);
        return rows;
    }
    if (columns.size() == 3)
        return {{u"房费"_s, u"12"_s, u"1728"_s},
                {u"矿泉水"_s, u"30"_s, u"150"_s},
                {u"啤酒"_s, u"18"_s, u"144"_s}};
    if (first == QStringList{u"总流水号"_s}) {
        const SampleLine& room = billLines().at(0);
        const SampleLine& cola = saleLines().at(0);
        // The two serial numbers match 账单号 and 小票编号 in the common set, and the times match 退房时间
        // and 时间.
        return {QStringList{u"1021"_s, u"202405030001"_s, u"101"_s} + lineRow(room) +
                    QStringList{u"2024-05-03 11:05:00"_s},
                QStringList{u"1022"_s, u"202405030002"_s, QString()} + lineRow(cola) +
                    QStringList{u"2024-05-03 21:15:00"_s}};
    }
    if (first == QStringList{u"项目名称"_s})
        return {{u"可乐"_s, u"2.5"_s, u"48"_s, u"120"_s}, {u"矿泉水"_s, u"1.2"_s, u"100"_s, u"120"_s}};
    return {};
}

} // namespace

const QList<ReportCatalog::Entry>& ReportCatalog::entries() {
    // Built once, so the entry pointers that find returns stay valid for the program's life.
    static const QList<Entry> list = buildEntries();
    return list;
}

const ReportCatalog::Entry* ReportCatalog::find(const QString& fileName) {
    // Only the part after the last '/' is kept, and a .frf extension in any case becomes .html, so
    // "x/结帐报表1.FRF" finds 结帐报表1.html. The name comparison is case-sensitive.
    QString name = fileName.section(u'/', -1);
    if (name.endsWith(u".frf"_s, Qt::CaseInsensitive))
        name = name.left(name.size() - 4) + u".html"_s;
    for (const Entry& e : entries())
        if (e.fileName == name)
            return &e;
    return nullptr;
}

ReportData ReportCatalog::sampleData(const Entry& entry, const SampleHotel& hotel) {
    const Values& figures = figuresFor(entry);
    const Values& common = samples().common;
    // The hotel's own name, phone and address when it has them; never the name of a real hotel.
    const QString name = hotel.name.trimmed().isEmpty() ? kSampleHotelName : hotel.name.trimmed();
    const QString phone = hotel.phone.trimmed().isEmpty() ? u"电话：010-00000000"_s : hotel.phone.trimmed();
    const QString address =
        hotel.address.trimmed().isEmpty() ? u"地址：示例路1号"_s : hotel.address.trimmed();
    const Values own = {{u"酒店名称"_s, name}, {u"小票标题"_s, name},     {u"客房脚注1"_s, phone},
                        {u"脚注1"_s, phone},   {u"客房脚注2"_s, address}, {u"脚注2"_s, address}};
    ReportData data;
    for (const QString& v : entry.variables)
        data.setVariable(v, own.contains(v) ? own.value(v) : figures.value(v, common.value(v)));
    data.setColumns(entry.columns);
    for (const QStringList& row : sampleRows(entry.columns))
        data.addRow(row);
    return data;
}

QString ReportCatalog::billTemplateForStyle(const QString& style) {
    static const QStringList words = {u"样式一"_s, u"样式二"_s, u"样式三"_s,
                                      u"样式四"_s, u"样式五"_s, u"样式六"_s};
    const int i = words.indexOf(style);
    // 样式一 to 样式六 map to 结帐报表1.html to 结帐报表6.html, and any other word gives an empty name.
    return i < 0 ? QString() : u"结帐报表%1.html"_s.arg(i + 1);
}

QStringList ReportCatalog::defaultTemplateNames() {
    // Gives the *.html files of the resource folder, sorted by name.
    return QDir(u":/reports"_s).entryList({u"*.html"_s}, QDir::Files, QDir::Name);
}

// Creates home if needed, then copies each built-in template, skipping existing files unless
// overwrite is set. The first failure throws HotelError, and files copied before it stay. Returns
// only the names actually written.
QStringList ReportCatalog::installDefaults(const QString& home, bool overwrite) {
    QStringList written;
    if (!QDir().mkpath(home))
        throw HotelError(u"无法创建文件夹“%1”"_s.arg(QDir::toNativeSeparators(home)));
    for (const QString& name : defaultTemplateNames()) {
        const QString target = QDir(home).filePath(name);
        if (!overwrite && QFile::exists(target))
            continue;
        QFile source(u":/reports/"_s + name);
        if (!source.open(QIODevice::ReadOnly))
            throw HotelError(u"缺少内置报表模板“%1”"_s.arg(name));
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // as it was.
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly) || out.write(source.readAll()) < 0 || !out.commit())
            throw HotelError(
                u"无法写入报表模板“%1”：%2"_s.arg(QDir::toNativeSeparators(target), out.errorString()));
        written << name;
    }
    return written;
}
