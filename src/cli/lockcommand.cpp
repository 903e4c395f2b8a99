/*
 * Runs the `lock` command, which writes or reads a door card through DoorLockEncoder and
 * DoorCardService. A write first checks through RoomStatusService that the room exists and is not
 * 空闲. The encoder is opened twice: a probe with port 0 serves only to load the Setup, whose
 * params.port then opens the encoder used for the card. A nonzero device code becomes an error
 * carrying the encoder's text for that code.
 */
#include "app/roomstatusservice.h"
#include "clicommand.h"
#include "clitable.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "devices/doorcardservice.h"
#include "frontdeskargs.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUsage =
    u"用法：hotelctl lock write ROOM --card N --until \"yyyy-MM-dd HH:mm\" [--sub-card N] | "
    "lock read"_s;

// 制卡 and 读卡 of the door-card window, on the encoder the hotel's settings name.
int run(CliContext& ctx) {
    const FrontDeskArgs a = FrontDeskArgs::parse(ctx.args, {u"card"_s, u"until"_s, u"sub-card"_s}, {});
    const QStringList& p = a.positional;
    const QString action = p.value(0);
    // A write needs exactly one room plus --card and --until; a read takes nothing more.
    const bool write = action == u"write"_s && p.size() == 2 && a.has(u"card"_s) && a.has(u"until"_s);
    const bool read = action == u"read"_s && p.size() == 1;
    if (!write && !read)
        throw HotelError(kUsage);
    TDM& dm = ctx.openHotel();
    a.applyOperator();
    // A read passes an empty room to setup.
    const QString room = write ? p[1] : QString();
    if (write) {
        const QString state =
            RoomStatusService(dm.main(), AppSettings::instance(), Clock::instance()).state(room);
        // An empty state means no room by that name.
        if (state.isEmpty())
            throw HotelError(u"房间 %1 不存在！！"_s.arg(room));
        if (state == u"空闲"_s)
            throw HotelError(u"该手牌目前状态为："_s + state + u"，无法制卡"_s);
    }
    // Port 0 is used only to obtain the Setup; the card is handled by the second encoder.
    auto probe = DoorLockEncoder::forHotel(dm.home(), 0);
    const DoorCardService::Setup s =
        DoorCardService(dm.main(), AppSettings::instance(), Clock::instance(), *probe).setup(room);
    auto encoder = DoorLockEncoder::forHotel(dm.home(), s.params.port);
    const DoorCardService svc(dm.main(), AppSettings::instance(), Clock::instance(), *encoder);
    if (write) {
        // The date is checked only after the hotel, room and encoder are resolved, so a bad
        // --until fails late.
        const QDateTime until = QDateTime::fromString(a.value(u"until"_s), u"yyyy-MM-dd HH:mm"_s);
        if (!until.isValid())
            throw HotelError(u"有效日期应为 yyyy-MM-dd HH:mm：%1"_s.arg(a.value(u"until"_s)));
        // The first two fields are fixed at "0", and the sub-card number defaults to "0".
        const DoorCardService::CardFields f{u"0"_s, u"0"_s, a.value(u"card"_s),
                                            a.value(u"sub-card"_s, u"0"_s),
                                            DoorCardService::validityText(until)};
        const int code = svc.write(s, f);
        const QString text = encoder->writeResult(code);
        if (code != 0)
            throw HotelError(text);
        CliTable t({u"手牌号"_s, u"锁号"_s, u"门卡号"_s, u"有效期"_s, u"结果"_s});
        // The card number is printed trimmed, while the untrimmed value went into the fields
        // passed to write.
        t.addRow({room, s.lockNumber, a.value(u"card"_s).trimmed(), f.validity, text});
        t.print(ctx.out);
        return 0;
    }
    DoorLockEncoder::GuestCard card;
    const int code = svc.read(s, &card);
    const QString text = encoder->readResult(code);
    if (code != 0)
        throw HotelError(text);
    CliTable t({u"锁号"_s, u"门卡号"_s, u"子卡号"_s, u"可开子房"_s, u"至"_s, u"有效期"_s, u"结果"_s});
    t.addRow({QString::number(card.lockNumber), QString::number(card.cardNumber),
              QString::number(card.subCardNumber), QString::number(card.firstSubRoom),
              QString::number(card.lastSubRoom), QString::fromLatin1(card.validity), text});
    t.print(ctx.out);
    return 0;
}

const CliCommand::Registrar
    reg(u"lock"_s, u"lock       write ROOM --card N --until \"yyyy-MM-dd HH:mm\" | read  制作、读取门卡"_s,
        run);

} // namespace
