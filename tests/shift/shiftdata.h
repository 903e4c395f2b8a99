/*
 * Seeds settled bills for the shift and business-query tests. A Bill holds one bill's header
 * values as text, with defaults for anything a test leaves out. bill() writes that bill as one row
 * of 消费主表 and a chosen number of rows of 消费详细, which share one 总流水号. Amounts stay text in Bill and
 * become Money through m() only when they are bound.
 */
#pragma once

#include "db/sqlquery.h"

#include <QDateTime>
#include <QString>

// Small fixtures of the handover and business query tests: settled bills with chosen tenders.
namespace ShiftData {

// The defaults describe a cash bill for room 101 at 10:00 on 15 March with a flag of 否. Tender
// fields left empty are passed to m() like any other amount.
struct Bill {
    QString no;
    QString type = QStringLiteral("现金");
    QString due = QStringLiteral("0");
    QString cash = {}, stored = {}, voucher = {}, credit = {}, oneCard = {}, writeOff = {};
    QDateTime at = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    QString room = QStringLiteral("101");
    QString name = QStringLiteral("张伟");
    QString card = {};
    QString flag = QStringLiteral("否");
};

// Lets tests write amounts as text such as "0.5" instead of building Money values by hand.
inline Money m(const QString& text) {
    return Money::parseOrZero(text);
}

inline void bill(const DbSession& db, const Bill& b, int lines = 1) {
    // Static, so the counter is shared by every call in the process and is never reset between
    // test functions. Each header gets the next number, starting at 1001.
    static qint64 total = 1000;
    // 应收 and 消费金额 both take :due, and 时间 and 开单时间 both take :at.
    SqlQuery(
        db,
        QStringLiteral(
            "insert into 消费主表 (流水号,总流水号,类型,手牌号,会员姓名,会员卡号,应收,实收,消费金额,现金收取,"
            "会员卡收取,代金卷收取,信用卡收取,一卡通支付,抹零,时间,开单时间,交班完毕) values "
            "(:no,:total,:type,"
            ":room,:name,:card,:due,:paid,:due,:cash,:stored,:voucher,:credit,:one,:wo,:at,:at,:flag)"))
        .bind(QStringLiteral("no"), b.no)
        .bind(QStringLiteral("total"), ++total)
        .bind(QStringLiteral("type"), b.type)
        .bind(QStringLiteral("room"), b.room)
        .bind(QStringLiteral("name"), b.name)
        .bind(QStringLiteral("card"), b.card)
        .bind(QStringLiteral("due"), m(b.due))
        // a hung bill has received nothing yet (no deposit here)
        .bind(QStringLiteral("paid"), b.type == QStringLiteral("挂单") ? Money() : m(b.due))
        .bind(QStringLiteral("cash"), m(b.cash))
        .bind(QStringLiteral("stored"), m(b.stored))
        .bind(QStringLiteral("voucher"), m(b.voucher))
        .bind(QStringLiteral("credit"), m(b.credit))
        .bind(QStringLiteral("one"), m(b.oneCard))
        .bind(QStringLiteral("wo"), m(b.writeOff))
        .bind(QStringLiteral("at"), b.at)
        .bind(QStringLiteral("flag"), b.flag)
        .exec();
    for (int i = 0; i < lines; ++i)
        SqlQuery(
            db,
            QStringLiteral(
                "insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,交班完毕) "
                "values (:no,:total,:room,:item,:p,:q,:p,:at,:flag)"))
            .bind(QStringLiteral("no"), b.no)
            .bind(QStringLiteral("total"), total)
            .bind(QStringLiteral("room"), b.room)
            .bind(QStringLiteral("item"), i == 0 ? QStringLiteral("房费") : QStringLiteral("矿泉水"))
            .bind(QStringLiteral("p"), i == 0 ? m(QStringLiteral("168")) : m(QStringLiteral("3")))
            .bind(QStringLiteral("q"), Money::fromInt(1))
            .bind(QStringLiteral("at"), b.at)
            .bind(QStringLiteral("flag"), b.flag)
            .exec();
}

} // namespace ShiftData
