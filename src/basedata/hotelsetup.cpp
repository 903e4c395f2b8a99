/*
 * Builds a new hotel's data directory and its first database. `create` is the only entry point
 * that runs the full sequence. It writes whichever of `kf.ini`, `sz.ini` and `oem.ini` are
 * missing, then opens the main session through `TDM` and refuses to go on if `登陆` already holds
 * operators. Next it inserts the administrator, the basic settings and, for a demo, the sample
 * data from the tables below, all before one commit. It then copies report templates and counts
 * rows for the `Result`. If anything throws while the session is SQLite and no existing operators
 * were found, the catch removes `mr.db` and its `-wal`/`-shm` files.
 */
#include "hotelsetup.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "core/money.h"
#include "core/passwordhash.h"
#include "core/privatefile.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Wraps a UTF-16 literal from the seed tables in a `QString`.
QString s(const char16_t* text) {
    return QString::fromUtf16(text);
}
// The seed tables keep amounts as decimal text, and this parses them into `Money`. For example
// "1.2" becomes the water's unit cost.
Money m(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// Inserts one text value into a one-column row. Only the value is bound; the table and column
// names are spliced into the SQL by `arg`, so callers pass fixed names only. For example,
// `insertText(db, "退菜原因", "退菜原因", reason)` runs `insert into 退菜原因 (退菜原因) values (:值)`.
void insertText(const DbSession& db, const QString& table, const QString& column, const QString& value) {
    SqlQuery q(db, u"insert into %1 (%2) values (:值)"_s.arg(table, column));
    q.bind(u"值"_s, value).exec();
}

// A room type with its day price and hourly price as decimal text, parsed with `m` when inserted
// into `酒店包房类型`.
struct RoomType {
    const char16_t* name;
    const char* day;
    const char* hour;
};
const RoomType kRoomTypes[] = {{u"标准间", "168", "30"},
                               {u"大床房", "198", "35"},
                               {u"商务套房", "388", "60"},
                               {u"豪华套房", "588", "80"}};

// A service category whose two flags go into the table as the words themselves: `需要`/`不需要` for the
// waiter column and `是`/`否` for the discount column.
struct Category {
    const char16_t* name;
    const char16_t* waiter;
    const char16_t* discount;
};
const Category kCategories[] = {{u"客房服务", u"需要", u"是"},
                                {u"酒水饮料", u"不需要", u"是"},
                                {u"食品", u"不需要", u"是"},
                                {u"日用品", u"不需要", u"否"},
                                {u"洗衣", u"需要", u"否"}};

// A demo service item. Each `category` names an entry of `kCategories`, and the prices are decimal
// text for `m`.
struct Item {
    const char* code;
    const char16_t* name;
    const char* pinyin;
    const char16_t* category;
    const char* price;
    const char* cost;
    double commission;
    const char* stock; // nullptr: no stock kept
};
// Codes are grouped by category through their leading digit: 1xxx drinks, 2xxx food, 3xxx daily
// goods, 4xxx room service, 5xxx laundry. Items with a null stock, such as the services, get `否`
// for stock counting and no `库存总表` row.
const Item kItems[] = {
    {"1001", u"矿泉水", "kqs", u"酒水饮料", "3", "1.2", 0, "120"},
    {"1002", u"可口可乐", "kkkl", u"酒水饮料", "5", "2.3", 0, "96"},
    {"1003", u"雪碧", "xb", u"酒水饮料", "5", "2.3", 0, "72"},
    {"1004", u"红牛", "hn", u"酒水饮料", "8", "4.5", 0, "48"},
    {"1005", u"青岛啤酒", "qdpj", u"酒水饮料", "10", "4.8", 0, "60"},
    {"1006", u"王老吉", "wlj", u"酒水饮料", "6", "3", 0, "48"},
    {"1007", u"冰红茶", "bhc", u"酒水饮料", "4", "1.75", 0, "60"},
    {"1008", u"长城干红", "ccgh", u"酒水饮料", "128", "65.5", 0, "12"},
    {"2001", u"方便面", "fbm", u"食品", "6", "2.5", 0, "40"},
    {"2002", u"火腿肠", "htc", u"食品", "3", "1.1", 0, "50"},
    {"2003", u"薯片", "sp", u"食品", "8", "3.6", 0, "30"},
    {"2004", u"牛肉干", "nrg", u"食品", "25", "13.5", 0, "20"},
    {"2005", u"早餐券", "zcq", u"食品", "20", "0", 0, nullptr},
    {"2006", u"水果拼盘", "sgpp", u"食品", "38", "15", 0, nullptr},
    {"3001", u"牙具套装", "yjtz", u"日用品", "5", "1.5", 0, "100"},
    {"3002", u"一次性拖鞋", "ycxtx", u"日用品", "4", "1.2", 0, "80"},
    {"3003", u"剃须刀", "txd", u"日用品", "10", "3.5", 0, "30"},
    {"3004", u"雨伞", "ys", u"日用品", "35", "18", 0, "10"},
    {"3005", u"中华香烟", "zhxy", u"日用品", "65", "52", 0, "20"},
    {"4001", u"加床", "jc", u"客房服务", "80", "0", 0, nullptr},
    {"4002", u"送餐服务", "scfw", u"客房服务", "10", "0", 5, nullptr},
    {"4003", u"房间清洁", "fjqj", u"客房服务", "30", "0", 5, nullptr},
    {"4004", u"按摩", "am", u"客房服务", "168", "0", 10, nullptr},
    {"4005", u"足疗", "zl", u"客房服务", "128", "0", 10, nullptr},
    {"5001", u"洗衬衫", "xcs", u"洗衣", "15", "3", 0, nullptr},
    {"5002", u"洗西装", "xxz", u"洗衣", "40", "8", 0, nullptr},
    {"5003", u"熨烫", "yt", u"洗衣", "10", "2", 0, nullptr},
};

// A demo staff row. The birthday is ISO text stored as a string, and staff who are not technicians
// have an empty title.
struct Waiter {
    const char16_t* name;
    const char16_t* sex;
    const char* birthday;
    const char16_t* post;
    const char16_t* title;
};
// The three titles used here are the same three that `seedDemo` inserts into `技师提成设置`.
const Waiter kWaiters[] = {
    {u"张丽", u"女", "1992-03-12", u"服务员", u"初级技师"},
    {u"王芳", u"女", "1988-07-25", u"领班", u"中级技师"},
    {u"赵敏", u"女", "1990-11-02", u"技师", u"高级技师"},
    {u"李强", u"男", "1995-01-18", u"保洁员", u""},
    {u"刘洋", u"男", "1997-09-30", u"行李员", u""},
};

// A membership card type. `rate` is stored as a plain number in `折扣率`; the card described as
// undiscounted has 10, and the one described as 八折 has 8.
struct CardType {
    const char16_t* name;
    double rate;
    double commission;
    const char16_t* description;
};
const CardType kCardTypes[] = {
    {u"普通卡", 10, 5, u"积分卡，不打折"},
    {u"银卡", 9.5, 10, u"储值满1000元办理，九五折"},
    {u"金卡", 8.8, 20, u"储值满3000元办理，八八折"},
    {u"钻石卡", 8, 30, u"储值满10000元办理，八折"},
};

// A demo member. `rate` repeats the card type's rate as text, and `balance` and `points` are
// parsed as `Money`.
struct Member {
    const char* card;
    const char16_t* name;
    const char16_t* sex;
    const char* born;
    const char* phone;
    const char16_t* address;
    const char* idNumber;
    const char16_t* company;
    const char16_t* type;
    const char* rate;
    const char* balance;
    const char* points;
};
// Each member's type and rate pair matches its entry in `kCardTypes`, and each ID number starts
// with a code listed in `kRegions`.
const Member kMembers[] = {
    {"80010001", u"陈建国", u"男", "1975-06-18", "13905710001", u"杭州市西湖区文一路12号",
     "330106197506180013", u"杭州远航贸易有限公司", u"钻石卡", "8", "8650", "3260"},
    {"80010002", u"林晓燕", u"女", "1986-02-09", "13857120002", u"杭州市拱墅区湖墅南路88号",
     "330105198602090024", u"", u"金卡", "8.8", "2380.5", "1185"},
    {"80010003", u"周海涛", u"男", "1982-10-27", "13600570003", u"上海市黄浦区南京东路300号",
     "310101198210270035", u"上海新亚电子有限公司", u"银卡", "9.5", "760", "420"},
    {"80010004", u"吴婷", u"女", "1993-04-15", "18868120004", u"南京市玄武区中山路6号", "320102199304150045",
     u"", u"普通卡", "10", "0", "96"},
    {"80010005", u"郑志明", u"男", "1979-12-01", "13958010005", u"广州市荔湾区中山八路21号",
     "440103197912010059", u"广州志明实业", u"金卡", "8.8", "4120", "2010"},
};

// A six-digit region code with its name, inserted into `身份证码`.
struct Region {
    const char* code;
    const char16_t* name;
};
const Region kRegions[] = {
    {"110101", u"北京市东城区"},       {"310101", u"上海市黄浦区"},       {"320102", u"江苏省南京市玄武区"},
    {"330102", u"浙江省杭州市上城区"}, {"330105", u"浙江省杭州市拱墅区"}, {"330106", u"浙江省杭州市西湖区"},
    {"420102", u"湖北省武汉市江岸区"}, {"440103", u"广东省广州市荔湾区"}, {"440304", u"广东省深圳市福田区"},
    {"510104", u"四川省成都市锦江区"},
};

// Four floors of ten rooms; the type of each room by its position on the floor.
QString roomTypeOf(int floor, int n) {
    // Floors 1 and 2 use positions 1–6, 7–9 and 10; floor 3 uses 1–4, 5–8 and 9–10; every higher
    // floor takes the last branch. For example, room 208 is floor 2, position 8, so it is `大床房`,
    // and room 410 is `豪华套房`.
    if (floor <= 2)
        return s(n <= 6 ? u"标准间" : n <= 9 ? u"大床房" : u"商务套房");
    if (floor == 3)
        return s(n <= 4 ? u"标准间" : n <= 8 ? u"大床房" : u"商务套房");
    return s(n <= 4 ? u"大床房" : n <= 7 ? u"商务套房" : u"豪华套房");
}

} // namespace

// The home path is made absolute once, against the current directory at construction, so later
// changes of directory don't move it.
HotelSetup::HotelSetup(QString home) : m_home(QDir(home).absolutePath()) {}

// Writes only the settings files that don't exist yet and returns the names it wrote. An existing
// file is never touched.
QStringList HotelSetup::writeDefaultSettingsFiles() const {
    QStringList written;
    const QDir dir(m_home);
    // Checks whether the file exists and records its name in one step. The name goes into the
    // result before the file's contents are written.
    auto fresh = [&](const QString& name) {
        if (QFileInfo::exists(dir.filePath(name)))
            return false;
        written << name;
        return true;
    };
    if (fresh(u"kf.ini"_s)) {
        // It will hold the server's password: its owner's alone from the start.
        PrivateFile::ensure(dir.filePath(u"kf.ini"_s));
        // The run mode starts as `单机版`, and the four connection sections are written with empty
        // values under the same key `值`.
        IniFile kf(dir.filePath(u"kf.ini"_s));
        const QString key = u"值"_s;
        kf.write(u"运行模式"_s, key, u"单机版"_s);
        for (const QString& section : {u"服务器"_s, u"用户名"_s, u"密码"_s, u"数据库名"_s})
            kf.write(section, key, QString());
    }
    if (fresh(u"sz.ini"_s)) {
        IniFile sz(dir.filePath(u"sz.ini"_s));
        // Each entry of `kSzSettings` becomes its own section holding its default under the key
        // `类型`.
        for (const SzSetting& setting : kSzSettings)
            sz.write(s(setting.section), u"类型"_s, s(setting.defaultValue));
    }
    if (fresh(u"oem.ini"_s)) {
        IniFile oem(dir.filePath(u"oem.ini"_s));
        // A default-constructed `AppSettings` supplies the supplier defaults, not the running
        // `instance()`.
        const AppSettings d;
        const QString key = u"类型"_s;
        oem.write(u"程序简称"_s, key, d.productName);
        oem.write(u"QQ"_s, key, d.supplierQQ);
        oem.write(u"EMAIL"_s, key, d.supplierEmail);
        oem.write(u"网站"_s, key, d.supplierWebsite);
        oem.write(u"电话"_s, key, d.supplierPhone);
        oem.write(u"公司全称"_s, key, d.supplierCompany);
    }
    return written;
}

// Copies every plain file from `from` into the home directory in name order and returns the names
// copied. An empty or missing source copies nothing. A failed copy throws, and the files copied
// before it stay in place.
QStringList HotelSetup::copyTemplates(const QString& from) const {
    QStringList copied;
    const QDir src(from);
    if (from.isEmpty() || !src.exists())
        return copied;
    const QDir dst(m_home);
    for (const QString& name : src.entryList(QDir::Files, QDir::Name)) {
        const QString target = dst.filePath(name);
        if (QFileInfo::exists(target))
            continue; // the hotel's own edited template wins
        if (!QFile::copy(src.filePath(name), target))
            throw HotelError(u"无法复制报表模板 %1"_s.arg(name));
        // Adds owner write to whatever permissions the copy has, so the hotel can edit a template
        // that came from a read-only source.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        copied << name;
    }
    return copied;
}

// Adds the single administrator login, with the password stored only as its hash.
void HotelSetup::addAdministrator(const DbSession& db) {
    SqlQuery q(db, u"insert into 登陆 (用户,密码,姓名,权限,right1,right2,right3,right4,right5,right6,"
                   "right7,right8,right9) values (:用户,:密码,:姓名,:权限,:r,:r,:r,:r,:r,:r,:r,:r,:r)"_s);
    // The one `:r` placeholder is bound once and fills all nine right columns with `allRights()`.
    q.bind(u"用户"_s, kAdminUser)
        .bind(u"密码"_s, PasswordHash::hash(kAdminPassword))
        .bind(u"姓名"_s, u"系统管理员")
        .bind(u"权限"_s, u"管理员")
        .bind(u"r"_s, allRights())
        .exec();
}

// Sets the hotel name on the settings row, inserting the row if there is none. It then resets both
// warehouse tables so each holds only `kDefaultWarehouse`.
void HotelSetup::writeBasics(const DbSession& db, const QString& hotelName) {
    SqlQuery hotel(db, u"update 酒店设置 set 酒店名称=:酒店名称"_s);
    hotel.bind(u"酒店名称"_s, hotelName).exec();
    // No affected rows means `酒店设置` was empty, so a row is inserted with empty phone and address.
    if (hotel.rowsAffected() == 0) {
        SqlQuery ins(db, u"insert into 酒店设置 (酒店名称,酒店电话,酒店地址,只有房费计入积分) "
                         "values (:酒店名称,'','','否')"_s);
        ins.bind(u"酒店名称"_s, hotelName).exec();
    }
    db.exec(u"delete from 库房名称"_s);
    db.exec(u"delete from 本机默认库房"_s);
    insertText(db, u"库房名称"_s, u"库房名称"_s, kDefaultWarehouse);
    insertText(db, u"本机默认库房"_s, u"库房名称"_s, kDefaultWarehouse);
}

// Fills the demo hotel. The three settings updates change whichever rows those tables already
// hold; everything after them is inserted.
void HotelSetup::seedDemo(const DbSession& db, const QDateTime& now) {
    SqlQuery hotel(db, u"update 酒店设置 set 酒店名称=:酒店名称,酒店电话=:酒店电话,酒店地址=:酒店地址,"
                       "只有房费计入积分=:只有房费计入积分"_s);
    hotel.bind(u"酒店名称"_s, kDemoHotelName)
        .bind(u"酒店电话"_s, u"电话：0571-88886666")
        .bind(u"酒店地址"_s, u"地址：杭州市西湖区文三路188号")
        .bind(u"只有房费计入积分"_s, u"否")
        .exec();

    SqlQuery remind(db, u"update 提醒设置 set 每日提醒=:每日提醒,每日提醒时间=:每日提醒时间,"
                        "钟点房提醒=:钟点房提醒,钟点房提醒提前分钟=:分钟,生日提醒=:生日提醒,"
                        "生日提醒天数=:生日天数,未消费提醒=:未消费提醒,未消费提醒天数=:未消费天数"_s);
    remind.bind(u"每日提醒"_s, u"否")
        .bind(u"每日提醒时间"_s, QDateTime(now.date(), QTime(8, 0)))
        .bind(u"钟点房提醒"_s, u"是")
        .bind(u"分钟"_s, 10)
        .bind(u"生日提醒"_s, u"是")
        .bind(u"生日天数"_s, 3)
        .bind(u"未消费提醒"_s, u"否")
        .bind(u"未消费天数"_s, 30)
        .exec();

    SqlQuery lock(db, u"update 门锁设置 set 门锁型号=:门锁型号,通讯端口=:通讯端口"_s);
    lock.bind(u"门锁型号"_s, u"必达门锁").bind(u"通讯端口"_s, u"COM1").exec();

    for (const RoomType& t : kRoomTypes) {
        SqlQuery q(db,
                   u"insert into 酒店包房类型 (包房类型,单价,钟点房价) values (:包房类型,:单价,:钟点房价)"_s);
        q.bind(u"包房类型"_s, s(t.name)).bind(u"单价"_s, m(t.day)).bind(u"钟点房价"_s, m(t.hour)).exec();
    }

    // A dirty room checked out a quarter of an hour ago and one room under repair.
    const QString dirtyRoom = u"208"_s;
    const QString closedRoom = u"310"_s;
    // Forty rooms numbered `floor*100+n`, from 101–110 up to 401–410. Only rooms 208 and 310
    // differ from the free state.
    for (int floor = 1; floor <= 4; ++floor) {
        for (int n = 1; n <= 10; ++n) {
            const QString room = QString::number(floor * 100 + n);
            QString state = u"空闲"_s;
            if (room == dirtyRoom)
                state = u"脏台"_s;
            else if (room == closedRoom)
                state = u"停用"_s;
            SqlQuery q(db, u"insert into 酒店手牌表 (手牌号,包房类型,使用状态,主牌,结账时间,押金,房费打折,"
                           "应收房费单价,实收房费单价,门锁码,备注) values (:手牌号,:包房类型,:使用状态,"
                           "'',:结账时间,:零,:打折,:零,:零,:门锁码,:备注)"_s);
            // `:零` is bound once and fills the deposit and both unit-price columns with a default
            // `Money`, while the discount is bound as 1.0.
            q.bind(u"手牌号"_s, room)
                .bind(u"包房类型"_s, roomTypeOf(floor, n))
                .bind(u"使用状态"_s, state)
                .bind(u"零"_s, Money())
                .bind(u"打折"_s, 1.0)
                .bind(u"门锁码"_s, u"%1"_s.arg(floor * 100 + n, 4, 10, QLatin1Char('0')))
                .bind(u"备注"_s, room == closedRoom ? s(u"空调维修") : QString());
            // Only the dirty room has a checkout time, 15 minutes before `now`; every other room
            // stores NULL.
            if (room == dirtyRoom)
                q.bind(u"结账时间"_s, now.addSecs(-15 * 60));
            else
                q.bindNull(u"结账时间"_s);
            q.exec();
        }
    }

    for (const Category& c : kCategories) {
        SqlQuery q(
            db,
            u"insert into 酒店美容类别 (类别,是否需要服务生,是否参与打折) values (:类别,:服务生,:打折)"_s);
        q.bind(u"类别"_s, s(c.name)).bind(u"服务生"_s, s(c.waiter)).bind(u"打折"_s, s(c.discount)).exec();
    }

    for (const Item& it : kItems) {
        const Money price = m(it.price);
        const Money cost = m(it.cost);
        SqlQuery q(db, u"insert into 酒店服务项目 (项目编号,项目名称,项目拼音,项目类别,项目价格,成本,提成,"
                       "项目描述,参与库存计算) values (:项目编号,:项目名称,:项目拼音,:项目类别,:项目价格,"
                       ":成本,:提成,'',:参与库存计算)"_s);
        q.bind(u"项目编号"_s, QString::fromLatin1(it.code))
            .bind(u"项目名称"_s, s(it.name))
            .bind(u"项目拼音"_s, QString::fromLatin1(it.pinyin))
            .bind(u"项目类别"_s, s(it.category))
            .bind(u"项目价格"_s, price)
            .bind(u"成本"_s, cost)
            .bind(u"提成"_s, it.commission)
            .bind(u"参与库存计算"_s, it.stock ? s(u"是") : s(u"否"))
            .exec();
        // Items without stock keep only their item row.
        if (!it.stock)
            continue;
        // The quantity is parsed as `Money` so it can be multiplied by cost. For example, water's
        // 120 × 1.2 gives a stock total of 144.
        const Money quantity = m(it.stock);
        SqlQuery st(db, u"insert into 库存总表 (项目名称,库房名称,当前库存,单位成本,库存总额) "
                        "values (:项目名称,:库房名称,:当前库存,:单位成本,:库存总额)"_s);
        st.bind(u"项目名称"_s, s(it.name))
            .bind(u"库房名称"_s, kDefaultWarehouse)
            .bind(u"当前库存"_s, quantity)
            .bind(u"单位成本"_s, cost)
            .bind(u"库存总额"_s, quantity * cost)
            .exec();
    }
    // A second warehouse is added, but every stock row above went into `kDefaultWarehouse`.
    insertText(db, u"库房名称"_s, u"库房名称"_s, u"吧台库房"_s);

    for (const char16_t* reason : {u"点错项目", u"客人取消", u"商品质量问题", u"服务不满意", u"重复录入"})
        insertText(db, u"退菜原因"_s, u"退菜原因"_s, s(reason));
    for (const char16_t* title : {u"初级技师", u"中级技师", u"高级技师"})
        insertText(db, u"技师提成设置"_s, u"技师称号"_s, s(title));
    for (const Waiter& w : kWaiters) {
        SqlQuery q(
            db,
            u"insert into 服务员列表 (姓名,性别,生日,职务,职称) values (:姓名,:性别,:生日,:职务,:职称)"_s);
        q.bind(u"姓名"_s, s(w.name))
            .bind(u"性别"_s, s(w.sex))
            .bind(u"生日"_s, QString::fromLatin1(w.birthday))
            .bind(u"职务"_s, s(w.post))
            .bind(u"职称"_s, s(w.title))
            .exec();
    }

    for (const CardType& c : kCardTypes) {
        SqlQuery q(
            db, u"insert into 会员卡类型 (会员卡类型,折扣率,描述,提成) values (:类型,:折扣率,:描述,:提成)"_s);
        q.bind(u"类型"_s, s(c.name))
            .bind(u"折扣率"_s, c.rate)
            .bind(u"描述"_s, s(c.description))
            .bind(u"提成"_s, c.commission)
            .exec();
    }

    // The card issuer is one of the staff seeded from `kWaiters` above.
    const QString issuer = s(u"王芳");
    int issued = 0;
    for (const Member& mb : kMembers) {
        const QDate born = QDate::fromString(QString::fromLatin1(mb.born), Qt::ISODate);
        // For a birth date of 1975-06-18, `生日2` becomes "06-18", and `生日3` becomes the current
        // year followed by "-06-18".
        const QString monthDay = born.toString(u"MM-dd"_s);
        // `issued` is incremented after use, so the five cards are issued 200, 170, 140, 110 and
        // 80 days ago at 10:30.
        const QDateTime issuedAt = QDateTime(now.date().addDays(-200 + 30 * issued++), QTime(10, 30));
        // `:姓名` appears twice in the values and fills both `姓名` and `客户姓名`.
        SqlQuery q(
            db, u"insert into 会员卡表 (卡号,姓名,性别,出生日期,生日,生日2,生日3,联系电话,联系地址,身份证号,"
                "客户单位,客户姓名,客户类型,客户地区,会员卡类型,折扣率,储值金额,当前积分,最后消费时间) "
                "values "
                "(:卡号,:姓名,:性别,:出生日期,:生日,:生日2,:生日3,:联系电话,:联系地址,:身份证号,:客户单位,"
                ":姓名,:客户类型,:客户地区,:会员卡类型,:折扣率,:储值金额,:当前积分,:最后消费时间)"_s);
        q.bind(u"卡号"_s, QString::fromLatin1(mb.card))
            .bind(u"姓名"_s, s(mb.name))
            .bind(u"性别"_s, s(mb.sex))
            .bind(u"出生日期"_s, QDateTime(born, QTime(0, 0)))
            .bind(u"生日"_s, QString::fromLatin1(mb.born))
            .bind(u"生日2"_s, monthDay)
            .bind(u"生日3"_s, QString::number(now.date().year()) + u'-' + monthDay)
            .bind(u"联系电话"_s, QString::fromLatin1(mb.phone))
            .bind(u"联系地址"_s, s(mb.address))
            .bind(u"身份证号"_s, QString::fromLatin1(mb.idNumber))
            .bind(u"客户单位"_s, s(mb.company))
            .bind(u"客户类型"_s, s(mb.company).isEmpty() ? s(u"散客") : s(u"协议单位"))
            .bind(u"客户地区"_s, s(mb.address).left(3))
            .bind(u"会员卡类型"_s, s(mb.type))
            .bind(u"折扣率"_s, QString::fromLatin1(mb.rate))
            .bind(u"储值金额"_s, m(mb.balance))
            .bind(u"当前积分"_s, m(mb.points))
            .bind(u"最后消费时间"_s, QDateTime(now.date().addDays(-7 * issued), QTime(0, 0)))
            .exec();
        // Each member also gets one card history row, whose year and month come from the issue
        // time.
        SqlQuery h(db, u"insert into 会员卡明细表 (卡号,姓名,性别,联系电话,出生日期,储值金额,会员卡类型,"
                       "折扣率,年份,月份,办卡人,办卡时间) values (:卡号,:姓名,:性别,:联系电话,"
                       ":出生日期,:储值金额,:会员卡类型,:折扣率,:年份,:月份,:办卡人,:办卡时间)"_s);
        h.bind(u"卡号"_s, QString::fromLatin1(mb.card))
            .bind(u"姓名"_s, s(mb.name))
            .bind(u"性别"_s, s(mb.sex))
            .bind(u"联系电话"_s, QString::fromLatin1(mb.phone))
            .bind(u"出生日期"_s, QDateTime(born, QTime(0, 0)))
            .bind(u"储值金额"_s, m(mb.balance))
            .bind(u"会员卡类型"_s, s(mb.type))
            .bind(u"折扣率"_s, QString::fromLatin1(mb.rate))
            .bind(u"年份"_s, issuedAt.date().year())
            .bind(u"月份"_s, issuedAt.date().month())
            .bind(u"办卡人"_s, issuer)
            .bind(u"办卡时间"_s, issuedAt)
            .exec();
    }

    for (const Region& r : kRegions) {
        SqlQuery q(db, u"insert into 身份证码 (号码,地区) values (:号码,:地区)"_s);
        q.bind(u"号码"_s, QString::fromLatin1(r.code)).bind(u"地区"_s, s(r.name)).exec();
    }

    // Two demo supplier rows, each inserted with its own query and fixed values.
    SqlQuery sup(db, u"insert into 供货商信息 (编号,单位编号,单位全称,联系人,联系电话,联系地址,备注) "
                     "values (:编号,:单位编号,:单位全称,:联系人,:联系电话,:联系地址,'')"_s);
    sup.bind(u"编号"_s, u"001")
        .bind(u"单位编号"_s, u"GYS001")
        .bind(u"单位全称"_s, u"杭州百润食品饮料批发有限公司")
        .bind(u"联系人"_s, u"孙经理")
        .bind(u"联系电话"_s, u"0571-85550101")
        .bind(u"联系地址"_s, u"杭州市江干区九堡农副产品市场8号")
        .exec();
    SqlQuery sup2(db, u"insert into 供货商信息 (编号,单位编号,单位全称,联系人,联系电话,联系地址,备注) "
                      "values (:编号,:单位编号,:单位全称,:联系人,:联系电话,:联系地址,'')"_s);
    sup2.bind(u"编号"_s, u"002")
        .bind(u"单位编号"_s, u"GYS002")
        .bind(u"单位全称"_s, u"浙江洁雅酒店用品有限公司")
        .bind(u"联系人"_s, u"钱小姐")
        .bind(u"联系电话"_s, u"0571-86660202")
        .bind(u"联系地址"_s, u"杭州市余杭区临平工业园12号")
        .exec();
}

// Initialises the home directory and returns what was written and counted. It throws `HotelError`
// when the directory can't be made, when `mr.db` already exists, or when the server already has
// operators.
HotelSetup::Result HotelSetup::create(const Options& options) const {
    const QDir dir(m_home);
    if (!QDir().mkpath(m_home))
        throw HotelError(u"无法创建酒店数据目录 %1"_s.arg(m_home));
    const QString mainFile = dir.filePath(u"mr.db"_s);
    // The check is on the file alone, so a directory that once held a database is never
    // initialised again.
    if (QFileInfo::exists(mainFile))
        throw HotelError(u"%1 已经有数据库 mr.db，不能再次初始化"_s.arg(m_home));

    Result result;
    bool createdMainFile = false;
    std::unique_ptr<TDM> dm;
    try {
        // The settings files are written before any database work, and the catch below does not
        // remove them.
        result.writtenIniFiles = writeDefaultSettingsFiles();
        // The demo hotel shows room charges accruing by themselves, as most hotels run.
        if (options.demo && result.writtenIniFiles.contains(u"sz.ini"_s))
            IniFile(QDir(m_home).filePath(u"sz.ini"_s)).write(u"房费自动计算"_s, u"类型"_s, u"自动计算"_s);
        dm = std::make_unique<TDM>(m_home, u"hotelsetup"_s);
        // Only a SQLite main session counts as a file created here, which is what the catch may
        // delete.
        createdMainFile = dm->main().isSqlite();
        result.runMode = AppSettings::instance().runMode;
        const DbSession& db = dm->main();
        {
            // The braces end this query before the transaction is opened.
            SqlQuery ops(db, u"select count(*) as n from 登陆"_s);
            ops.exec();
            if (ops.next() && ops.integer(u"n"_s) > 0) {
                // Clearing the flag keeps the catch from deleting a database that already held
                // operators.
                createdMainFile = false; // not ours: it already held operators
                throw HotelError(u"服务器数据库已经初始化（已有操作员），不能再次初始化"_s);
            }
        }
        // The administrator, the basics and the demo data are committed together, only after all
        // three steps succeed.
        Transaction tx(db);
        addAdministrator(db);
        writeBasics(db, options.demo ? kDemoHotelName : u"我的酒店"_s);
        if (options.demo)
            seedDemo(db, Clock::instance().now());
        tx.commit();

        // Only the first non-empty source directory that exists is used; the remaining sources are
        // ignored. Templates are copied after the commit, so a copy failure still reaches the
        // catch below.
        for (const QString& from : options.templateSources) {
            if (!from.isEmpty() && QDir(from).exists()) {
                result.templateSource = QDir(from).absolutePath();
                result.copiedTemplates = copyTemplates(from);
                break;
            }
        }
        // Returns 0 when the count query gives no row.
        auto count = [&db](const QString& table) {
            SqlQuery q(db, u"select count(*) as n from "_s + table);
            q.exec();
            return q.next() ? int(q.integer(u"n"_s)) : 0;
        };
        result.rooms = count(u"酒店手牌表"_s);
        result.items = count(u"酒店服务项目"_s);
        result.members = count(u"会员卡表"_s);
    } catch (...) {
        // `TDM` is destroyed before the files are removed.
        dm.reset();
        if (createdMainFile) {
            // The empty suffix removes `mr.db` itself, and the other two remove its SQLite
            // companion files.
            for (const QString& suffix : {QString(), u"-wal"_s, u"-shm"_s})
                QFile::remove(mainFile + suffix);
        }
        // The original exception is rethrown after cleanup, so callers see the real failure.
        throw;
    }
    return result;
}
