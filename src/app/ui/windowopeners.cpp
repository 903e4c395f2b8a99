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
#include "frontdesk/ui/TFkaidan2.h"
#include "frontdesk/ui/TFtuicai_chaxun.h"
#include "frontdesk/ui/TFxujiao_yajin.h"
#include "frontdesk/ui/TFyuyue_xinxi_chaxun.h"
#include "frontdesk/ui/Tkaidan.h"
#include "frontdesk/ui/Txiaofei.h"
#include "frontdesk/ui/Tyuding.h"
#include "inventory/ui/TFkucun_zongbiao.h"
#include "inventory/ui/Tkufang_guanli.h"
#include "members/ui/Thuiyuanka_banli.h"
#include "members/ui/Thuiyuanka_chaxun.h"
#include "shift/ui/TFjiaoban_guanli.h"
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
    for (const QString& name : {u"N19"_s, u"ToolHuiyuanChaxun"_s})
        board.setOpener(
            name, [&dm, parent](const QString&, const QString&) { modal<Thuiyuanka_chaxun>(dm, parent); });
    // Bar counter: the sale window (created afresh, so 免单 starts unticked) and the sales queries.
    board.setOpener(u"ToolBatai"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFxiaoshou_fukuan>(dm, parent); });
    board.setOpener(u"actXiaoshouHuizong"_s,
                    [&dm, parent](const QString&, const QString&) { modal<TFxiaoshou_huizong>(dm, parent); });
    board.setOpener(u"N47"_s, [&dm, parent](const QString&, const QString&) {
        modal<TFxiaoshou_caipin_chaxun>(dm, parent);
    });
}
