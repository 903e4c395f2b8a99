/*
 * Holds the room board's table of items and the functions that open their windows. build() makes
 * each entry with one helper per place (menu, room menu, tool bar, key); all() builds the list
 * once and keeps it for the program's life; find() looks an entry up by object name. Every opener
 * has the Open signature. Most either construct a dialog on the stack and run it modally, or show
 * the one shared instance per window type that single() keeps. Room openers hand the selected
 * room, and sometimes its main room, to the window before it runs.
 */
#include "boarditems.h"

#include "TFchakan_kongfang.h"
#include "Tmain.h"
#include "Tshengri_tixing.h"
#include "Ttixing_shezhi.h"
#include "Tweixiaofei_tx.h"
#include "access/ui/TFcaozuo_rizhi.h"
#include "barsales/ui/TFxiaoshou_caipin_chaxun.h"
#include "barsales/ui/TFxiaoshou_fukuan.h"
#include "barsales/ui/TFxiaoshou_huizong.h"
#include "basedata/ui/Tfuwuyuan_list.h"
#include "basedata/ui/Tjichu_ziliao.h"
#include "billing/ui/TFkuaisu_jiezhang.h"
#include "billing/ui/TFxianzou_bujiezhang.h"
#include "billing/ui/Tguadan_chaxun.h"
#include "billing/ui/Tjiezhang.h"
#include "core/appsettings.h"
#include "db/tdm.h"
#include "devices/ui/TFzhizuo_menka.h"
#include "frontdesk/ui/TFgenghuan_cantai.h"
#include "frontdesk/ui/TFkaidan2.h"
#include "frontdesk/ui/TFtuicai_chaxun.h"
#include "frontdesk/ui/TFxujiao_yajin.h"
#include "frontdesk/ui/TFyuyue_xinxi_chaxun.h"
#include "frontdesk/ui/Tkaidan.h"
#include "frontdesk/ui/Txiaofei.h"
#include "frontdesk/ui/Tyuding.h"
#include "frontdesk/ui/Tzhangdan_chaifen.h"
#include "frontdesk/ui/Tzhangdan_hebin.h"
#include "inventory/ui/TFgonghuoshang_xinxi.h"
#include "inventory/ui/TFkucun_zongbiao.h"
#include "inventory/ui/TFwanglai_zhangwu.h"
#include "inventory/ui/Tkufang_guanli.h"
#include "inventory/ui/goodsdocumentform.h"
#include "maintenance/ui/TFdenglu_rizhi.h"
#include "maintenance/ui/TFshujv_chushihua.h"
#include "maintenance/ui/TFzidong_beifen.h"
#include "maintenance/ui/Tshujv_guanli.h"
#include "members/ui/TFhuifang_chaxun.h"
#include "members/ui/TFjifen_duihuan.h"
#include "members/ui/TFjifen_duihuan_chaxun.h"
#include "members/ui/TFkehu_huifang.h"
#include "members/ui/Thuiyuanka_banli.h"
#include "members/ui/Thuiyuanka_chaxun.h"
#include "members/ui/Tkehu_list.h"
#include "shift/ui/TFjiaoban_guanli.h"
#include "shift/ui/TFjingying_fenxi.h"
#include "shift/ui/Tdangri_yewu.h"
#include "widgets/ui/uiprompt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace BoardItems {

namespace {

// A single-instance window created on first use and shown again and again.
template <typename Window> Window* single(TDM& dm, QWidget* parent) {
    // Each instantiated Window type gets its own pointer, since the static lives in each template
    // instance; QPointer turns null when the window is deleted, so the next call makes a new one
    // instead of using a dangling pointer.
    static QPointer<Window> w; // cleared when the board that owns it goes
    if (!w)
        w = new Window(dm, parent);
    return w;
}

// Room and main room are ignored: the window is built on the stack, run modally, and destroyed
// when runModal returns.
template <typename Window> void modal(TDM& dm, Tmain& board, const QString&, const QString&) {
    Window w(dm, &board);
    UiPrompt::runModal(&w);
}

// A non-modal single-instance window brought to the front.
template <typename Window> void front(TDM& dm, Tmain& board, const QString&, const QString&) {
    // Showing, raising and activating together bring a hidden or buried instance back in front of
    // the board.
    auto* w = single<Window>(dm, &board);
    w->show();
    w->raise();
    w->activateWindow();
}

void checkIn(TDM& dm, Tmain& board, const QString& room, const QString&) {
    Tkaidan w(dm, &board);
    // The same window as amendCheckIn; only the second argument of setRoom differs (新开 here, 修改
    // there).
    w.setRoom(room, u"新开"_s);
    UiPrompt::runModal(&w);
}

void amendCheckIn(TDM& dm, Tmain& board, const QString& room, const QString&) {
    Tkaidan w(dm, &board);
    w.setRoom(room, u"修改"_s);
    UiPrompt::runModal(&w);
}

void quickCheckIn(TDM& dm, Tmain& board, const QString&, const QString&) {
    // The lambda captures dm and board by reference, which holds because the quick window lives
    // only until runModal returns; the room it picks goes through the ordinary checkIn.
    TFkaidan2 w(
        dm, [&dm, &board](const QString& room) { checkIn(dm, board, room, QString()); }, &board);
    UiPrompt::runModal(&w);
}

// Check-out is created for each use; the caller asks for the "顾客支付" caption.
void checkOut(TDM& dm, Tmain& board, const QString& room, const QString& mainRoom) {
    Tjiezhang w(dm, &board);
    w.setRoom(room, mainRoom);
    w.setPayCaption(u"顾客支付"_s);
    UiPrompt::runModal(&w);
}

void quickCheckOut(TDM& dm, Tmain& board, const QString& selected, const QString&) {
    // The chosen room and main room go on to checkOut, so quick check-out ends in the same
    // check-out window with the same caption.
    TFkuaisu_jiezhang w(
        dm,
        [&dm, &board](const QString& room, const QString& mainRoom) { checkOut(dm, board, room, mainRoom); },
        &board);
    // Preselects the room passed in as selected.
    w.setRoom(selected);
    UiPrompt::runModal(&w);
}

void reserve(TDM& dm, Tmain& board, const QString& room, const QString&) {
    Tyuding w(dm, &board);
    w.setRoom(room);
    UiPrompt::runModal(&w);
}

void consume(TDM& dm, Tmain& board, const QString& room, const QString& mainRoom) {
    Txiaofei w(dm, &board);
    w.setRoom(room, mainRoom);
    UiPrompt::runModal(&w);
}

void deposit(TDM& dm, Tmain& board, const QString& room, const QString&) {
    TFxujiao_yajin w(dm, &board);
    w.setRoom(room);
    UiPrompt::runModal(&w);
}

void reservations(TDM& dm, Tmain& board, const QString& room, const QString&) {
    TFyuyue_xinxi_chaxun w(dm, &board);
    // An empty room shows the query unfiltered; only a given room is passed to showRoom.
    if (!room.isEmpty())
        w.showRoom(room);
    UiPrompt::runModal(&w);
}

void changeRoom(TDM& dm, Tmain& board, const QString& room, const QString&) {
    TFgenghuan_cantai w(dm, &board);
    w.setRoom(room);
    UiPrompt::runModal(&w);
}

// A new merge window each time.
void mergeBills(TDM& dm, Tmain& board, const QString&, const QString&) {
    // Heap-allocated and parented to the board; WA_DeleteOnClose frees each one on close, so
    // several can be open together.
    auto* w = new Tzhangdan_hebin(dm, &board);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

// One split window, listed afresh each time it is shown.
void splitBills(TDM& dm, Tmain& board, const QString&, const QString&) {
    // Shares single()'s instance; the hide below applies only when it is already on screen.
    auto* w = single<Tzhangdan_chaifen>(dm, &board);
    if (w->isVisible())
        w->hide(); // shown again: the groups as they are now
    w->show();
    w->raise();
    w->activateWindow();
}

void walkOut(TDM& dm, Tmain& board, const QString& room, const QString&) {
    TFxianzou_bujiezhang w(dm, &board);
    w.setRoom(room);
    UiPrompt::runModal(&w);
}

// The handover ends with the next operator's login.
void handover(TDM& dm, Tmain& board, const QString&, const QString&) {
    TFjiaoban_guanli w(dm, &board);
    // Only an accepted handover logs the board out; a cancelled one leaves the current operator in
    // place.
    if (UiPrompt::runModal(&w) == QDialog::Accepted)
        board.logOut();
}

void customers(TDM& dm, Tmain& board, const QString&, const QString&) {
    // The instance is reused between openings, so mode and search text are set back to empty each
    // time rather than kept from the last use.
    auto* w = single<Tkehu_list>(dm, &board);
    w->setMode(QString());
    w->setSearchText(QString());
    w->show();
    w->raise();
    w->activateWindow();
}

void backup(TDM& dm, Tmain& board, const QString&, const QString&) {
    Tshujv_guanli w(dm, &board);
    // Backup and restore share this window; setModes gets (true, false) here and (false, true) in
    // restore.
    w.setModes(true, false);
    UiPrompt::runModal(&w);
}

void restore(TDM& dm, Tmain& board, const QString&, const QString&) {
    Tshujv_guanli w(dm, &board);
    w.setModes(false, true);
    UiPrompt::runModal(&w);
}

void doorCard(TDM& dm, Tmain& board, const QString& room, const QString&) {
    TFzhizuo_menka w(dm, &board);
    w.setRoom(room);
    UiPrompt::runModal(&w);
}

// ---- the board's own windows ----

void rights(TDM&, Tmain& board, const QString&, const QString&) {
    // These openers only call into the board, so dm goes unused.
    board.openRightsWindow();
}

void roomState(TDM&, Tmain& board, const QString& room, const QString&) {
    // The state passed along is the one the board reports as selected for its menu list.
    board.openStateWindow(room, board.selectedState(board.menuList()));
}

void vacantRooms(TDM&, Tmain& board, const QString&, const QString&) {
    // The vacant-rooms window belongs to the board and is reused, so it is reloaded before each
    // modal run to list the rooms as they are now.
    board.vacantWindow()->reload();
    UiPrompt::runModal(board.vacantWindow());
}

void quit(TDM&, Tmain& board, const QString&, const QString&) {
    // close() sends the board its close event rather than ending the application directly.
    board.close();
}

void help(TDM& dm, Tmain&, const QString&, const QString&) {
    // The manual is a local file found through dm.path and opened by the desktop's default handler
    // for it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(dm.path(u"Qelvar酒店客房管理系统使用说明书.doc"_s)));
}

void about(TDM&, Tmain& board, const QString&, const QString&) {
    const AppSettings& s = AppSettings::instance();
    // The text is assembled from the AppSettings fields in a fixed order: product name, supplier
    // company, then phone, QQ, email and website.
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, u"关于"_s,
                        s.productName + u"酒店客房管理系统\n版本 2012.05.03.00.00\n\n"_s + s.supplierCompany +
                            u"\n电话："_s + s.supplierPhone + u"\nQQ："_s + s.supplierQQ + u"\nEMAIL："_s +
                            s.supplierEmail + u"\n网站："_s + s.supplierWebsite,
                        QMessageBox::Ok, &board);
    // WA_DeleteOnClose and a non-modal show let the box free itself when closed without blocking
    // the board.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// A menu-bar item under the given menu; check, through, icon and separator keep their defaults.
Item menu(const QString& menu, const QString& name, const QString& caption, std::optional<Rights::Need> right,
          Open open) {
    return {
        .name = name, .caption = caption, .place = Place::Menu, .menu = menu, .right = right, .open = open};
}

// Marks an item as one whose opener the board registers itself from the start.
Item own(Item item) {
    item.boardOwned = true;
    return item;
}

// A room-menu item: check is a Tmain member run on a click, and separatorBefore puts a separator
// above the item.
Item room(const QString& name, const QString& caption, std::optional<Rights::Need> right, Open open,
          Check check, bool separatorBefore = false) {
    return {.name = name,
            .caption = caption,
            .place = Place::RoomMenu,
            .right = right,
            .open = open,
            .check = check,
            .separatorBefore = separatorBefore};
}

// A tool-bar item; with a null opener, through names the menu item whose action the button uses,
// as ToolHuiyuanka does with N17.
Item tool(const QString& name, const QString& caption, QStyle::StandardPixmap icon,
          std::optional<Rights::Need> right, Open open, const QString& through = QString()) {
    return {.name = name,
            .caption = caption,
            .place = Place::ToolBar,
            .right = right,
            .open = open,
            .through = through,
            .icon = icon};
}

// Takes a Rights::Need rather than an optional one, so every key item needs a right.
Item key(const QString& name, const QString& caption, Rights::Need right, Open open) {
    return {.name = name, .caption = caption, .place = Place::Key, .right = right, .open = open};
}

QList<Item> build() {
    using namespace Rights;
    // anyone is the empty right: items given it are open to every operator.
    const std::nullopt_t anyone = std::nullopt;
    // Captions of the menu-bar menus; each menu() entry is grouped under the caption passed to it.
    const QString basic = u"基础资料"_s, reminders = u"提醒管理"_s, stock = u"库存管理"_s,
                  members = u"客户会员管理"_s, points = u"积分管理"_s, visits = u"回访管理"_s,
                  hang = u"挂单管理"_s, queries = u"业务查询"_s, system = u"系统设置"_s, helpMenu = u"帮助"_s;
    // Order matters, because all() returns this list as the menu order. Several items share a
    // right: N8, N54 and quickCheckIn all need kCheckIn.
    return {
        menu(basic, u"N4"_s, u"基础资料设置"_s, kBasicData, &front<Tjichu_ziliao>),
        menu(basic, u"N5"_s, u"服务员设置"_s, kWaiters, &modal<Tfuwuyuan_list>),
        menu(basic, u"N44"_s, u"供货商管理"_s, kSuppliers, &modal<TFgonghuoshang_xinxi>),
        menu(basic, u"N45"_s, u"库房名称"_s, kWarehouses, &modal<Tkufang_guanli>),
        own(menu(reminders, u"actTixingShezhi"_s, u"提醒设置"_s, anyone, &modal<Ttixing_shezhi>)),
        own(menu(reminders, u"actShengriTixing"_s, u"生日提醒"_s, anyone, &modal<Tshengri_tixing>)),
        own(menu(reminders, u"actWeixiaofei"_s, u"购买物品提醒"_s, anyone, &modal<Tweixiaofei_tx>)),
        menu(stock, u"N39"_s, u"商品采购"_s, kPurchase, &modal<TFcaigou_jinhuo>),
        menu(stock, u"N40"_s, u"采购退货"_s, kPurchaseReturn, &modal<TFcaigou_tuihuo>),
        menu(stock, u"N41"_s, u"库存查询"_s, kStockQuery, &modal<TFkucun_zongbiao>),
        menu(stock, u"N42"_s, u"商品报损"_s, kLossReport, &modal<TFbaoshun>),
        menu(stock, u"N43"_s, u"往来帐务"_s, kSupplierAccounts, &modal<TFwanglai_zhangwu>),
        menu(members, u"N31"_s, u"会员卡办理"_s, kMemberIssue, &customers),
        menu(members, u"N17"_s, u"会员卡续费"_s, kMemberTopUp, &modal<Thuiyuanka_banli>),
        menu(members, u"N19"_s, u"会员卡查询"_s, kMemberQuery, &modal<Thuiyuanka_chaxun>),
        menu(points, u"N18"_s, u"积分兑换"_s, kPointsRedeem, &modal<TFjifen_duihuan>),
        menu(points, u"N32"_s, u"积分兑换查询"_s, kPointsQuery, &modal<TFjifen_duihuan_chaxun>),
        menu(visits, u"N34"_s, u"回访信息录入"_s, kVisitEntry, &modal<TFkehu_huifang>),
        menu(visits, u"N35"_s, u"回访信息查询"_s, kVisitQuery, &modal<TFhuifang_chaxun>),
        menu(hang, u"N22"_s, u"挂单管理"_s, kHangBills, &modal<Tguadan_chaxun>),
        menu(queries, u"N1"_s, u"业务查询"_s, kBusinessQuery, &front<Tdangri_yewu>),
        menu(queries, u"actJingyingFenxi"_s, u"经营分析"_s, kBusinessQuery, &front<TFjingying_fenxi>),
        menu(queries, u"actXiaoshouHuizong"_s, u"商品销售汇总"_s, anyone, &modal<TFxiaoshou_huizong>),
        menu(queries, u"N47"_s, u"销售产品查询"_s, kSalesQuery, &modal<TFxiaoshou_caipin_chaxun>),
        menu(queries, u"actTuicaiChaxun"_s, u"退菜查询"_s, anyone, &modal<TFtuicai_chaxun>),
        menu(queries, u"N14"_s, u"预约信息查询"_s, kReservationQuery, &reservations),
        menu(queries, u"actDengluRizhi"_s, u"系统登陆日志"_s, anyone, &modal<TFdenglu_rizhi>),
        own(menu(system, u"N7"_s, u"权限管理"_s, kOperators, &rights)),
        own(menu(system, u"actCaozuoRizhi"_s, u"操作日志"_s, kOperators, &modal<TFcaozuo_rizhi>)),
        menu(system, u"N13"_s, u"数据初始化"_s, kDataInit, &modal<TFshujv_chushihua>),
        menu(system, u"N50"_s, u"手工数据备份"_s, kBackup, &backup),
        menu(system, u"actZidongBeifen"_s, u"自动数据备份"_s, anyone, &modal<TFzidong_beifen>),
        menu(system, u"actShujuHuifu"_s, u"数据恢复"_s, kBackup, &restore),
        own(menu(helpMenu, u"N26"_s, u"帮助"_s, kHelpFile, &help)),
        own(menu(helpMenu, u"N25"_s, u"关于"_s, kAbout, &about)),

        room(u"N8"_s, u"开单(&K)"_s, kCheckIn, &checkIn, &Tmain::N8Click),
        room(u"N10"_s, u"结帐(&J)"_s, kCheckOut, &checkOut, &Tmain::N10Click),
        room(u"actYuding"_s, u"宾客预定(&B)"_s, anyone, &reserve, &Tmain::reserveClick),
        room(u"N11"_s, u"增加消费(&Z)"_s, kConsumption, &consume, &Tmain::N11Click, true),
        room(u"N36"_s, u"更换房间(&G)"_s, kRoomChange, &changeRoom, &Tmain::N36Click),
        room(u"N48"_s, u"续交押金(&X)"_s, kDeposit, &deposit, &Tmain::N48Click),
        own(room(u"N37"_s, u"房间状态(&F)"_s, kRoomState, &roomState, &Tmain::N37Click)),
        room(u"N54"_s, u"修改登记(&D)"_s, kCheckIn, &amendCheckIn, &Tmain::N54Click),
        room(u"N15"_s, u"合并帐单(&H)"_s, kSplitMerge, &mergeBills, &Tmain::N15Click, true),
        room(u"N16"_s, u"拆分帐单(&C)"_s, kSplitMerge, &splitBills, &Tmain::N16Click),
        room(u"N46"_s, u"先走不结帐(&W)"_s, kCheckOut, &walkOut, &Tmain::N46Click),
        room(u"actMenka"_s, u"制作门卡(&M)"_s, anyone, &doorCard, &Tmain::doorCardClick, true),

        own(tool(u"ToolKongfang"_s, u"所有空房"_s, QStyle::SP_FileDialogContentsView, anyone, &vacantRooms)),
        tool(u"ToolHuiyuanka"_s, u"办会员卡"_s, QStyle::SP_FileDialogNewFolder, anyone, nullptr, u"N17"_s),
        tool(u"ToolYingye"_s, u"营业查询"_s, QStyle::SP_FileDialogDetailedView, anyone, nullptr, u"N1"_s),
        tool(u"ToolBatai"_s, u"吧台销售"_s, QStyle::SP_DialogApplyButton, anyone, &modal<TFxiaoshou_fukuan>),
        tool(u"ToolFuwuyuan"_s, u"服务员设置"_s, QStyle::SP_DirHomeIcon, anyone, &modal<Tfuwuyuan_list>),
        tool(u"ToolHuiyuanChaxun"_s, u"会员卡查询"_s, QStyle::SP_FileDialogInfoView, anyone,
             &modal<Thuiyuanka_chaxun>),
        tool(u"ToolGuadan"_s, u"挂单管理"_s, QStyle::SP_FileIcon, kHangBills, &modal<Tguadan_chaxun>),
        tool(u"ToolJiaoban"_s, u"交班管理"_s, QStyle::SP_BrowserReload, anyone, &handover),
        own(tool(u"ToolTuichu"_s, u"退出系统"_s, QStyle::SP_DialogCloseButton, anyone, &quit)),

        key(u"quickCheckIn"_s, u"快速开单"_s, kCheckIn, &quickCheckIn),
        key(u"quickCheckOut"_s, u"快速结帐"_s, kCheckOut, &quickCheckOut),
    };
}

} // namespace

const QList<Item>& all() {
    // Built on the first call only, under C++ static initialisation, and kept for the program's
    // life, so the references and the pointers that find() returns stay valid.
    static const QList<Item> items = build();
    return items;
}

// A linear scan in list order: with a duplicated name the first item wins, and an unknown name
// gives nullptr.
const Item* find(const QString& name) {
    for (const Item& i : all()) {
        if (i.name == name)
            return &i;
    }
    return nullptr;
}

} // namespace BoardItems
