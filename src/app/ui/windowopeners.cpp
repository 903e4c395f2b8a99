#include "windowopeners.h"

#include "TFchakan_kongfang.h"
#include "Tmain.h"
#include "barsales/ui/TFxiaoshou_caipin_chaxun.h"
#include "barsales/ui/TFxiaoshou_fukuan.h"
#include "barsales/ui/TFxiaoshou_huizong.h"
#include "basedata/ui/Tfuwuyuan_list.h"
#include "basedata/ui/Tjichu_ziliao.h"
#include "billing/ui/TFkuaisu_jiezhang.h"
#include "billing/ui/TFxianzou_bujiezhang.h"
#include "billing/ui/Tguadan_chaxun.h"
#include "billing/ui/Tjiezhang.h"
#include "devices/ui/TFzhizuo_menka.h"
#include "devices/ui/calldesk.h"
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

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// A single-instance window created on first use and shown again and again.
template <typename Window> Window* single(TDM& dm, QWidget* parent) {
    static QPointer<Window> w; // cleared when the board that owns it goes
    if (!w)
        w = new Window(dm, parent);
    return w;
}

template <typename Window> void modal(TDM& dm, QWidget* parent) {
    Window w(dm, parent);
    UiPrompt::runModal(&w);
}

void checkIn(TDM& dm, QWidget* parent, const QString& room, const QString& mode) {
    Tkaidan w(dm, parent);
    w.setRoom(room, mode);
    UiPrompt::runModal(&w);
}

void reserve(TDM& dm, QWidget* parent, const QString& room) {
    Tyuding w(dm, parent);
    w.setRoom(room);
    UiPrompt::runModal(&w);
}

void quickCheckIn(TDM& dm, QWidget* parent) {
    TFkaidan2 w(
        dm, [&dm, parent](const QString& room) { checkIn(dm, parent, room, u"新开"_s); }, parent);
    UiPrompt::runModal(&w);
}

// Check-out is created for each use; the caller asks for the "顾客支付" caption.
void checkOut(TDM& dm, QWidget* parent, const QString& room, const QString& mainRoom) {
    Tjiezhang w(dm, parent);
    w.setRoom(room, mainRoom);
    w.setPayCaption(u"顾客支付"_s);
    UiPrompt::runModal(&w);
}

} // namespace

void registerWindowOpeners(Tmain& board, TDM& dm) {
    QWidget* parent = &board;
    board.setOpener(u"N4"_s, [&dm, parent](const QString&, const QString&) {
        auto* w = single<Tjichu_ziliao>(dm, parent);
        w->show();
        w->raise();
        w->activateWindow();
    });
    for (const QString& name : {u"N5"_s, u"ToolFuwuyuan"_s})
        board.setOpener(name,
                        [&dm, parent](const QString&, const QString&) { modal<Tfuwuyuan_list>(dm, parent); });
    board.setOpener(u"N45"_s,
                    [&dm, parent](const QString&, const QString&) { modal<Tkufang_guanli>(dm, parent); });
    board.setOpener(u"N41"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFkucun_zongbiao>(dm, parent); });

    // Goods documents and suppliers: TFgonghuoshang_xinxi, TFcaigou_jinhuo, TFcaigou_tuihuo, TFbaoshun,
    // TFwanglai_zhangwu.
    board.setOpener(
        u"N44"_s, [&dm, parent](const QString&, const QString&) { modal<TFgonghuoshang_xinxi>(dm, parent); });
    board.setOpener(u"N39"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFcaigou_jinhuo>(dm, parent); });
    board.setOpener(u"N40"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFcaigou_tuihuo>(dm, parent); });
    board.setOpener(u"N42"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFbaoshun>(dm, parent); });
    board.setOpener(u"N43"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFwanglai_zhangwu>(dm, parent); });

    // A stay: check-in, consumption, deposit, reservations.
    board.setOpener(u"N8"_s, [&dm, parent](const QString& room, const QString&) {
        checkIn(dm, parent, room, u"新开"_s);
    });
    board.setOpener(u"N54"_s, [&dm, parent](const QString& room, const QString&) {
        checkIn(dm, parent, room, u"修改"_s);
    });
    board.setOpener(u"quickCheckIn"_s,
                    [&dm, parent](const QString&, const QString&) { quickCheckIn(dm, parent); });
    board.setOpener(u"N11"_s, [&dm, parent](const QString& room, const QString& mainRoom) {
        Txiaofei w(dm, parent);
        w.setRoom(room, mainRoom);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"N48"_s, [&dm, parent](const QString& room, const QString&) {
        TFxujiao_yajin w(dm, parent);
        w.setRoom(room);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"actYuding"_s,
                    [&dm, parent](const QString& room, const QString&) { reserve(dm, parent, room); });
    board.setOpener(u"N14"_s, [&dm, parent](const QString& room, const QString&) {
        TFyuyue_xinxi_chaxun w(dm, parent);
        if (!room.isEmpty())
            w.showRoom(room);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"actTuicaiChaxun"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFtuicai_chaxun>(dm, parent); });
    board.vacantWindow()->setRoomActions(
        [&dm, parent](const QString& room) { checkIn(dm, parent, room, u"新开"_s); },
        [&dm, parent](const QString& room) { reserve(dm, parent, room); },
        [&dm, parent] { quickCheckIn(dm, parent); });

    // Regrouping a stay: room change (TFgenghuan_cantai), bill merge (Tzhangdan_hebin, a new
    // window each time) and bill split (Tzhangdan_chaifen, one window listed afresh each time).
    board.setOpener(u"N36"_s, [&dm, parent](const QString& room, const QString&) {
        TFgenghuan_cantai w(dm, parent);
        w.setRoom(room);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"N15"_s, [&dm, parent](const QString&, const QString&) {
        auto* w = new Tzhangdan_hebin(dm, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    });
    board.setOpener(u"N16"_s, [&dm, parent](const QString&, const QString&) {
        auto* w = single<Tzhangdan_chaifen>(dm, parent);
        if (w->isVisible())
            w->hide(); // shown again: the groups as they are now
        w->show();
        w->raise();
        w->activateWindow();
    });

    // Settlement: check-out, quick check-out, walk-outs, hang bills; member cards.
    board.setOpener(u"N10"_s, [&dm, parent](const QString& room, const QString& mainRoom) {
        checkOut(dm, parent, room, mainRoom);
    });
    Txiaofei::setCheckOutOpener([&dm, parent](const QString& room, const QString& mainRoom) {
        checkOut(dm, parent, room, mainRoom);
    });
    board.setOpener(u"quickCheckOut"_s, [&dm, parent](const QString& selected, const QString&) {
        TFkuaisu_jiezhang w(
            dm,
            [&dm, parent](const QString& room, const QString& mainRoom) {
                checkOut(dm, parent, room, mainRoom);
            },
            parent);
        w.setRoom(selected);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"N46"_s, [&dm, parent](const QString& room, const QString&) {
        TFxianzou_bujiezhang w(dm, parent);
        w.setRoom(room);
        UiPrompt::runModal(&w);
    });
    for (const QString& name : {u"N22"_s, u"ToolGuadan"_s})
        board.setOpener(name,
                        [&dm, parent](const QString&, const QString&) { modal<Tguadan_chaxun>(dm, parent); });
    board.setOpener(u"N17"_s,
                    [&dm, parent](const QString&, const QString&) { modal<Thuiyuanka_banli>(dm, parent); });
    // Shift handover (then the next operator logs in) and the business query.
    board.setOpener(u"ToolJiaoban"_s, [&dm, &board](const QString&, const QString&) {
        TFjiaoban_guanli w(dm, &board);
        if (UiPrompt::runModal(&w) == QDialog::Accepted)
            board.logOut();
    });
    board.setOpener(u"N1"_s, [&dm, parent](const QString&, const QString&) {
        auto* w = single<Tdangri_yewu>(dm, parent);
        w->show();
        w->raise();
        w->activateWindow();
    });
    board.setOpener(u"actJingyingFenxi"_s, [&dm, parent](const QString&, const QString&) {
        auto* w = single<TFjingying_fenxi>(dm, parent);
        w->show();
        w->raise();
        w->activateWindow();
    });
    for (const QString& name : {u"N19"_s, u"ToolHuiyuanChaxun"_s})
        board.setOpener(
            name, [&dm, parent](const QString&, const QString&) { modal<Thuiyuanka_chaxun>(dm, parent); });

    // Customers (客户资料, non-modal), points redemption (积分兑换, 积分兑换查询) and follow-up
    // visits (客户回访, 回访查询).
    board.setOpener(u"N31"_s, [&dm, parent](const QString&, const QString&) {
        auto* w = single<Tkehu_list>(dm, parent);
        w->setMode(QString());
        w->setSearchText(QString());
        w->show();
        w->raise();
        w->activateWindow();
    });
    board.setOpener(u"N18"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFjifen_duihuan>(dm, parent); });
    board.setOpener(u"N32"_s, [&dm, parent](const QString&, const QString&) {
        modal<TFjifen_duihuan_chaxun>(dm, parent);
    });
    board.setOpener(u"N34"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFkehu_huifang>(dm, parent); });
    board.setOpener(u"N35"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFhuifang_chaxun>(dm, parent); });
    // Data maintenance: Tshujv_guanli (backup, restore), TFzidong_beifen, TFshujv_chushihua, TFdenglu_rizhi.
    board.setOpener(u"N50"_s, [&dm, parent](const QString&, const QString&) {
        Tshujv_guanli w(dm, parent);
        w.setModes(true, false);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"actShujuHuifu"_s, [&dm, parent](const QString&, const QString&) {
        Tshujv_guanli w(dm, parent);
        w.setModes(false, true);
        UiPrompt::runModal(&w);
    });
    board.setOpener(u"actZidongBeifen"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFzidong_beifen>(dm, parent); });
    board.setOpener(u"N13"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFshujv_chushihua>(dm, parent); });
    board.setOpener(u"actDengluRizhi"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFdenglu_rizhi>(dm, parent); });
    // Devices: the door-card window (制作门卡); the caller-ID boxes and their call windows (来电预定).
    (new CallDesk(dm, parent))->attach(parent);
    board.setOpener(u"actMenka"_s, [&dm, parent](const QString& room, const QString&) {
        TFzhizuo_menka w(dm, parent);
        w.setRoom(room);
        UiPrompt::runModal(&w);
    });
    // Bar counter: the sale window (created afresh, so 免单 starts unticked) and the sales queries.
    board.setOpener(u"ToolBatai"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFxiaoshou_fukuan>(dm, parent); });
    board.setOpener(u"actXiaoshouHuizong"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFxiaoshou_huizong>(dm, parent); });
    board.setOpener(u"N47"_s, [&dm, parent](const QString&, const QString&) {
        modal<TFxiaoshou_caipin_chaxun>(dm, parent);
    });
}
