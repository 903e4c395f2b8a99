#pragma once

#include "db/sqlquery.h"

#include <QDateTime>
#include <QString>

using namespace Qt::StringLiterals;

// Small fixtures of the handover and business query tests: settled bills with chosen tenders.
namespace ShiftData {

struct Bill {
    QString no;
    QString type = u"现金"_s;
    QString due = u"0"_s;
    QString cash = {}, stored = {}, voucher = {}, credit = {}, oneCard = {}, writeOff = {};
    QDateTime at = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    QString room = u"101"_s;
    QString name = u"张伟"_s;
    QString card = {};
    QString flag = u"否"_s;
};

inline Money m(const QString& text) {
    return Money::parseOrZero(text);
}

inline void bill(const DbSession& db, const Bill& b, int lines = 1) {
    static qint64 total = 1000;
    SqlQuery(
        db,
        u"insert into 消费主表 (流水号,总流水号,类型,手牌号,会员姓名,会员卡号,应收,实收,消费金额,现金收取,"
        "会员卡收取,代金卷收取,信用卡收取,一卡通支付,抹零,时间,开单时间,交班完毕) values (:no,:total,:type,"
        ":room,:name,:card,:due,:paid,:due,:cash,:stored,:voucher,:credit,:one,:wo,:at,:at,:flag)"_s)
        .bind(u"no"_s, b.no)
        .bind(u"total"_s, ++total)
        .bind(u"type"_s, b.type)
        .bind(u"room"_s, b.room)
        .bind(u"name"_s, b.name)
        .bind(u"card"_s, b.card)
        .bind(u"due"_s, m(b.due))
        // a hung bill has received nothing yet (no deposit here)
        .bind(u"paid"_s, b.type == u"挂单"_s ? Money() : m(b.due))
        .bind(u"cash"_s, m(b.cash))
        .bind(u"stored"_s, m(b.stored))
        .bind(u"voucher"_s, m(b.voucher))
        .bind(u"credit"_s, m(b.credit))
        .bind(u"one"_s, m(b.oneCard))
        .bind(u"wo"_s, m(b.writeOff))
        .bind(u"at"_s, b.at)
        .bind(u"flag"_s, b.flag)
        .exec();
    for (int i = 0; i < lines; ++i)
        SqlQuery(
            db,
            u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,消费日期,交班完毕) "
            "values (:no,:total,:room,:item,:p,:q,:p,:at,:flag)"_s)
            .bind(u"no"_s, b.no)
            .bind(u"total"_s, total)
            .bind(u"room"_s, b.room)
            .bind(u"item"_s, i == 0 ? u"房费"_s : u"矿泉水"_s)
            .bind(u"p"_s, i == 0 ? m(u"168"_s) : m(u"3"_s))
            .bind(u"q"_s, Money::fromInt(1))
            .bind(u"at"_s, b.at)
            .bind(u"flag"_s, b.flag)
            .exec();
}

} // namespace ShiftData
