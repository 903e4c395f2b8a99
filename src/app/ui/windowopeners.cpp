#include "windowopeners.h"

#include "TFchakan_kongfang.h"
#include "Tmain.h"
#include "boarditems.h"
#include "devices/ui/calldesk.h"
#include "frontdesk/ui/Txiaofei.h"

using namespace Qt::StringLiterals;

namespace {

// The opener of a board item, for the windows that open another one themselves.
std::function<void(const QString&, const QString&)> opener(TDM& dm, Tmain& board, const QString& name) {
    const BoardItems::Item* item = BoardItems::find(name);
    Q_ASSERT(item && item->open);
    return [&dm, &board, open = item->open](const QString& room, const QString& mainRoom) {
        open(dm, board, room, mainRoom);
    };
}

} // namespace

void registerWindowOpeners(Tmain& board, TDM& dm) {
    for (const BoardItems::Item& item : BoardItems::all()) {
        if (item.open && !item.boardOwned)
            board.setOpener(item.name, opener(dm, board, item.name));
    }
    // 所有空房 offers check-in, a booking and quick check-in for the room picked there.
    const auto checkIn = opener(dm, board, u"N8"_s);
    const auto reserve = opener(dm, board, u"actYuding"_s);
    const auto quickCheckIn = opener(dm, board, u"quickCheckIn"_s);
    board.vacantWindow()->setRoomActions([checkIn](const QString& room) { checkIn(room, QString()); },
                                         [reserve](const QString& room) { reserve(room, QString()); },
                                         [quickCheckIn] { quickCheckIn(QString(), QString()); });
    // 增加消费 goes on to check-out.
    Txiaofei::setCheckOutOpener(opener(dm, board, u"N10"_s));
    // Devices: the caller-ID boxes and their call windows (来电预定).
    (new CallDesk(dm, &board))->attach(&board);
}
