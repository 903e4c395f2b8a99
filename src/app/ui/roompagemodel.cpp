#include "roompagemodel.h"

#include "core/clock.h"
#include "roomicons.h"

using namespace Qt::StringLiterals;

namespace {

QString shortName(const QString& name) {
    return name.size() > 5 ? name.left(4) + u'…' : name;
}

void apply(QStandardItem* it, const RoomBoardService::RoomTile& t, const QDateTime& now) {
    it->setText(RoomPageModel::caption(t, now));
    it->setData(t.room, RoomPageModel::RoomRole);
    it->setData(t.state, RoomPageModel::StateRole);
    it->setData(t.mainRoom, RoomPageModel::MainRoomRole);
    QString tip = t.room + u"  "_s + t.state;
    if (!t.guest.isEmpty())
        tip += u"  "_s + t.guest;
    if (t.groupSize > 1)
        tip += u"\n同组主房："_s + t.mainRoom;
    if (t.since.isValid())
        tip += u"\n入住时间："_s + t.since.toString(u"yyyy-MM-dd HH:mm"_s);
    if (!t.phone.isEmpty())
        tip += u"\n联系电话："_s + t.phone;
    if (t.arrival.isValid())
        tip += u"\n预抵时间："_s + t.arrival.toString(u"yyyy-MM-dd HH:mm"_s);
    it->setToolTip(tip);
    // What a screen reader says of the tile: the icon alone tells the state only to the eye.
    QString spoken = u"房间 "_s + t.room + u' ' + t.state;
    if (!t.guest.isEmpty())
        spoken += u" 宾客 "_s + t.guest;
    if (t.groupSize > 1)
        spoken += u" 同组主房 "_s + t.mainRoom;
    it->setData(spoken, Qt::AccessibleTextRole);
}

} // namespace

QString RoomPageModel::caption(const RoomBoardService::RoomTile& t, const QDateTime& now) {
    // Two lines at most, so that every tile of a page lines up: the room with the mark of its
    // group (▣ and the group's main room), then who is in it or when they come.
    QString first = t.room;
    if (t.groupSize > 1)
        first += u" ▣"_s + t.mainRoom;
    QString second;
    if (t.state == u"钟点房"_s && t.since.isValid()) {
        // Time used so far, as the receptionist counts it for an hourly room.
        const qint64 minutes = std::max<qint64>(0, t.since.secsTo(now) / 60);
        second = u"%1时%2分"_s.arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0'));
    } else if (t.state == u"预定"_s) {
        // Who comes and when; a named guest leaves room for the day only when not today (the
        // hour is in the tooltip and the room's details).
        const bool today = t.arrival.date() == now.date();
        if (t.arrival.isValid() && !t.guest.isEmpty())
            second = shortName(t.guest) + u' ' + t.arrival.toString(today ? u"HH:mm"_s : u"MM-dd"_s);
        else if (t.arrival.isValid())
            second = u"预抵 "_s + t.arrival.toString(today ? u"HH:mm"_s : u"MM-dd HH:mm"_s);
        else
            second = shortName(t.guest);
    } else if (!t.guest.isEmpty()) {
        second = shortName(t.guest);
    }
    return second.isEmpty() ? first : first + u'\n' + second;
}

void RoomPageModel::fill(const QList<RoomBoardService::RoomTile>& rooms) {
    fill(rooms, Clock::instance().now());
}

void RoomPageModel::fill(const QList<RoomBoardService::RoomTile>& rooms, const QDateTime& now) {
    clear();
    QList<QStandardItem*> items;
    items.reserve(rooms.size());
    m_rows.reserve(rooms.size());
    for (const RoomBoardService::RoomTile& t : rooms) {
        auto* it = new QStandardItem(RoomIcons::icon(t.state), QString());
        it->setEditable(false);
        apply(it, t, now);
        m_rows[t.room].append(int(items.size()));
        ++m_stateCounts[t.state];
        items << it;
    }
    // One column: appendColumn inserts every row in one go.
    if (!items.isEmpty())
        appendColumn(items);
}

void RoomPageModel::clear() {
    QStandardItemModel::clear();
    m_rows.clear();
    m_stateCounts.clear();
}

int RoomPageModel::refresh(const RoomBoardService::RoomTile& tile) {
    return refresh(tile, Clock::instance().now());
}

int RoomPageModel::refresh(const RoomBoardService::RoomTile& tile, const QDateTime& now) {
    const auto found = m_rows.constFind(tile.room);
    if (found == m_rows.constEnd())
        return -1;
    for (const int r : found.value()) {
        QStandardItem* it = item(r);
        const QString old = it->data(StateRole).toString();
        if (--m_stateCounts[old] <= 0)
            m_stateCounts.remove(old);
        apply(it, tile, now);
        ++m_stateCounts[tile.state];
        if (RoomIcons::isKnown(tile.state))
            it->setIcon(RoomIcons::icon(tile.state));
    }
    return found.value().first();
}

int RoomPageModel::rowOf(const QString& room) const {
    const auto found = m_rows.constFind(room);
    return found == m_rows.constEnd() ? -1 : found.value().first();
}

QString RoomPageModel::roomAt(int row) const {
    return row >= 0 && row < rowCount() ? item(row)->data(RoomRole).toString() : QString();
}
QString RoomPageModel::stateAt(int row) const {
    return row >= 0 && row < rowCount() ? item(row)->data(StateRole).toString() : QString();
}
QString RoomPageModel::mainRoomAt(int row) const {
    return row >= 0 && row < rowCount() ? item(row)->data(MainRoomRole).toString() : QString();
}
