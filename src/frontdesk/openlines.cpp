/*
 * Reads and writes rows of 店内消费记录 as Line values. insert writes every field except ID and returns
 * the new ID in the way each backend supports. Every lookup goes through select, which filters on
 * a single column and maps each row back to a Line in ID order. No method opens a transaction, so
 * writes join whatever the caller has open.
 */
#include "openlines.h"

#include "db/dbsession.h"
#include "db/sqlquery.h"

using namespace Qt::StringLiterals;

namespace {

// The columns select reads and maps by name into a Line.
const QString kColumns =
    u"ID,手牌号,主牌,消费项目,项目编号,单价,消费数量,金额,技师,口味,赠单,退菜,状态,参与打折,退菜原因,"
    "消费时间,新老,操作员,原消费ID"_s;

} // namespace

qint64 OpenLines::insert(const Line& l) const {
    QString sql =
        u"insert into 店内消费记录 "
        u"(手牌号,主牌,消费项目,项目编号,单价,消费数量,金额,技师,口味,赠单,退菜,状态,"
        "参与打折,退菜原因,消费时间,新老,操作员,原消费ID) values (:手牌号,:主牌,:消费项目,:项目编号,:单价,"
        ":消费数量,:金额,:技师,:口味,:赠单,:退菜,:状态,:参与打折,:退菜原因,:消费时间,:新老,:操作员,:原消费ID)"_s;
    // PostgreSQL hands the new ID back through returning and a fetched row; other backends give it
    // through lastInsertId.
    if (m_db.isPostgres())
        sql += u" returning ID"_s;
    SqlQuery q(m_db, sql);
    q.bind(u"手牌号"_s, l.room)
        .bind(u"主牌"_s, l.mainRoom)
        .bind(u"消费项目"_s, l.item)
        .bind(u"项目编号"_s, l.itemCode)
        .bind(u"单价"_s, l.price)
        .bind(u"消费数量"_s, l.quantity)
        .bind(u"金额"_s, l.amount)
        .bind(u"技师"_s, l.technician)
        .bind(u"口味"_s, l.taste)
        .bind(u"赠单"_s, l.giveAway)
        .bind(u"退菜"_s, l.returned)
        .bind(u"状态"_s, l.state)
        .bind(u"参与打折"_s, l.discount)
        .bind(u"退菜原因"_s, l.returnReason)
        .bind(u"消费时间"_s, l.time)
        .bind(u"新老"_s, l.newOld)
        .bind(u"操作员"_s, l.operatorName);
    // A returnOf of 0 or below is stored as NULL, and select maps NULL back to 0.
    if (l.returnOf > 0)
        q.bind(u"原消费ID"_s, l.returnOf);
    else
        q.bindNull(u"原消费ID"_s);
    q.exec();
    if (m_db.isPostgres()) {
        q.next();
        return q.value(0).toLongLong();
    }
    return q.lastInsertId().toLongLong();
}

// Exact, case-sensitive comparison against the four names.
bool OpenLines::isRoomCharge(const QString& item) {
    return item == u"房费"_s || item == u"钟点房费"_s || item == u"原房费"_s || item == u"原钟点房费"_s;
}

std::optional<OpenLines::Line> OpenLines::find(qint64 id) const {
    const QList<Line> found = select(u"ID=:ID"_s, u"ID"_s, QString::number(id));
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QList<OpenLines::Line> OpenLines::ofRoom(const QString& room) const {
    return select(u"手牌号=:手牌号"_s, u"手牌号"_s, room);
}

QList<OpenLines::Line> OpenLines::ofGroup(const QString& mainRoom) const {
    return select(u"主牌=:主牌"_s, u"主牌"_s, mainRoom);
}

QList<OpenLines::Line> OpenLines::returnsOf(qint64 id) const {
    return select(u"原消费ID=:原消费ID"_s, u"原消费ID"_s, QString::number(id));
}

QList<OpenLines::Line> OpenLines::select(const QString& where, const QString& name,
                                         const QString& value) const {
    SqlQuery q(m_db, u"select "_s + kColumns + u" from 店内消费记录 where "_s + where + u" order by ID"_s);
    // ID and 原消费ID are bound as integers through toLongLong, so a value that is not a number
    // becomes 0.
    if (name == u"ID"_s || name == u"原消费ID"_s)
        q.bind(name, value.toLongLong());
    else
        q.bind(name, value);
    q.exec();
    QList<Line> out;
    while (q.next()) {
        Line l;
        l.id = q.integer(u"ID"_s);
        l.room = q.text(u"手牌号"_s);
        l.mainRoom = q.text(u"主牌"_s);
        l.item = q.text(u"消费项目"_s);
        l.itemCode = q.text(u"项目编号"_s);
        l.price = q.money(u"单价"_s);
        l.quantity = q.money(u"消费数量"_s);
        l.amount = q.money(u"金额"_s);
        l.technician = q.text(u"技师"_s);
        l.taste = q.text(u"口味"_s);
        l.giveAway = q.text(u"赠单"_s);
        l.returned = q.text(u"退菜"_s);
        l.state = q.text(u"状态"_s);
        l.discount = q.text(u"参与打折"_s);
        l.returnReason = q.text(u"退菜原因"_s);
        l.time = q.dateTime(u"消费时间"_s);
        l.newOld = q.text(u"新老"_s);
        l.operatorName = q.text(u"操作员"_s);
        l.returnOf = q.isNull(u"原消费ID"_s) ? 0 : q.integer(u"原消费ID"_s);
        out << l;
    }
    return out;
}
