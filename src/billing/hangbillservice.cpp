#include "hangbillservice.h"

#include "access/changefeed.h"
#include "access/operationslog.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/dbsession.h"
#include "db/sqlquery.h"
#include "members/membercards.h"

using namespace Qt::StringLiterals;

namespace {
const QString kHang = u"挂单"_s;
}

QList<HangBillService::Bill> HangBillService::list(SqlQuery& q) const {
    QList<Bill> out;
    const QStringList cols = q.columnNames();
    while (q.next()) {
        Bill b;
        b.billNo = q.text(u"流水号"_s);
        b.due = q.money(u"应收"_s);
        b.paid = q.money(u"实收"_s);
        if (cols.contains(u"时间"_s))
            b.time = q.text(u"时间"_s);
        if (cols.contains(u"会员卡号"_s))
            b.cardNo = q.text(u"会员卡号"_s);
        if (cols.contains(u"会员姓名"_s))
            b.name = q.text(u"会员姓名"_s);
        out << b;
    }
    return out;
}

QList<HangBillService::Bill> HangBillService::byCard(const QString& cardNo) const {
    SqlQuery q(m_db,
               u"select 流水号,应收,实收,时间,会员卡号,会员姓名 from 消费主表 where 会员卡号=:会员卡号 and "
               "类型=:类型 order by 流水号"_s);
    q.bind(u"会员卡号"_s, cardNo).bind(u"类型"_s, kHang).exec();
    return list(q);
}

QList<HangBillService::Bill> HangBillService::byName(const QString& name) const {
    // The check-out writes hang bills with an empty card number; older rows may hold null.
    SqlQuery q(m_db, u"select 流水号,应收,实收,时间,会员姓名 from 消费主表 where 会员姓名 like :会员姓名 and "
                     "coalesce(会员卡号,'')=:会员卡号 and 类型=:类型 order by 流水号"_s);
    q.bind(u"会员姓名"_s, u'%' + name + u'%').bind(u"会员卡号"_s, QString()).bind(u"类型"_s, kHang).exec();
    return list(q);
}

QList<HangBillService::Bill> HangBillService::inPeriod(const QDate& from, const QDate& to) const {
    SqlQuery q(m_db, u"select 流水号,应收,实收,会员卡号,会员姓名,时间 from 消费主表 where 类型=:类型 and "
                     "时间>=:sj1 and 时间<:sj2 order by 流水号"_s);
    // A half-open range of date-times: the midnight after `to` belongs to the next day on both engines.
    q.bind(u"类型"_s, kHang)
        .bind(u"sj1"_s, QDateTime(from, QTime(0, 0)))
        .bind(u"sj2"_s, QDateTime(to.addDays(1), QTime(0, 0)))
        .exec();
    return list(q);
}

HangBillService::Repaid HangBillService::repay(const QStringList& billNos, bool member, const QString& cardNo,
                                               const QString& paidText,
                                               std::optional<Money> cardAmount) const {
    Rights::require(AppSettings::instance(), Rights::kHangBills);
    if (billNos.isEmpty())
        throw HotelError(u"您没有选择任何挂单项目！！"_s);
    const QDate today = m_clock.now().date();
    struct Owed {
        QString billNo, cardNo;
        Money due, owed, cash, card;
    };
    // A run that meets another station's lock is undone and run again: it starts from nothing.
    return Transaction::run(m_db, [&](Transaction&) {
        QList<Owed> bills;
        Repaid r;
        for (const QString& no : billNos) {
            SqlQuery q(
                m_db, u"select 应收,实收,会员卡号,现金收取,会员卡收取 from 消费主表 where 流水号=:流水号 and "
                      "类型=:类型"_s);
            q.bind(u"流水号"_s, no).bind(u"类型"_s, kHang).exec();
            if (!q.next())
                throw HotelError(u"挂单“%1”已经归还或不存在"_s.arg(no));
            Owed b{no, q.text(2), q.money(0), q.money(0) - q.money(1), q.money(3), q.money(4)};
            r.due += b.owed;
            bills << b;
        }
        Money cardBalance;
        const QString card = cardNo.trimmed();
        if (member && !card.isEmpty()) {
            SqlQuery c(m_db, u"select 储值金额 from 会员卡表 where 卡号=:卡号"_s);
            c.bind(u"卡号"_s, card).exec();
            if (c.next())
                cardBalance = c.money(0);
        }
        if (member && !cardBalance.isZero()) {
            r.card = cardAmount ? *cardAmount : std::min(cardBalance, r.due);
            if (r.card.isNegative() || r.card > r.due)
                throw HotelError(u"储值支付金额不正确！！"_s);
            if (r.card > cardBalance)
                throw HotelError(u"会员卡余额不足！！"_s);
        } else if (cardAmount && !cardAmount->isZero()) {
            throw HotelError(u"没有找到这个卡号！！"_s);
        }
        r.fromCard = !r.card.isZero();
        if (r.fromCard)
            for (const Owed& b : std::as_const(bills))
                if (!b.cardNo.isEmpty() && b.cardNo != card)
                    throw HotelError(u"挂单“%1”不是这张会员卡的挂单"_s.arg(b.billNo));
        r.cash = r.due - r.card;
        if (!r.cash.isZero()) {
            Money paid;
            if (paidText.trimmed().isEmpty() || !Money::tryParse(paidText, &paid) || paid < r.cash)
                throw HotelError(u"请输入正确的付款金额！！"_s);
            r.change = paid - r.cash;
        }
        if (r.fromCard)
            MemberCards::debit(m_db, card, r.card);
        // The card's part goes to the bills in order; each bill records what it got from the card and
        // in cash on top of what its deposit paid, so that its takings add up to 应收. When a handover
        // already took the hung bill, it counted the deposit's share: that share is kept apart so that
        // the next handover counts only the repayment (every set value is read from the old row).
        Money cardLeft = r.card;
        for (const Owed& b : std::as_const(bills)) {
            const Money fromCard = std::min(cardLeft, b.owed);
            cardLeft -= fromCard;
            SqlQuery up(m_db,
                        u"update 消费主表 set 类型=:类型,实收=应收,年份=:年份,月份=:月份,交班完毕=:交班完毕,"
                        "交班编号=null,现金收取=:现金收取,会员卡收取=:会员卡收取,会员卡号=:会员卡号,"
                        "已交班现金=case when 交班完毕=:已交班 then 现金收取 else 0 end where "
                        "流水号=:流水号 and 类型=:原类型"_s);
            up.bind(u"类型"_s, member ? u"会员卡"_s : u"现金"_s)
                .bind(u"年份"_s, today.year())
                .bind(u"月份"_s, today.month())
                .bind(u"交班完毕"_s, u"否"_s)
                .bind(u"现金收取"_s, b.cash + b.owed - fromCard)
                .bind(u"会员卡收取"_s, b.card + fromCard)
                .bind(u"会员卡号"_s, fromCard.isZero() ? b.cardNo : card)
                .bind(u"流水号"_s, b.billNo)
                .bind(u"原类型"_s, kHang)
                .bind(u"已交班"_s, u"是"_s)
                .exec();
            // Another station may have repaid it since it was read: nothing of this repayment stays.
            if (up.rowsAffected() != 1)
                throw HotelError(u"挂单“%1”已经归还或不存在"_s.arg(b.billNo));
            SqlQuery(m_db, u"update 消费详细 set 交班完毕=:交班完毕 where 流水号=:流水号"_s)
                .bind(u"交班完毕"_s, u"否"_s)
                .bind(u"流水号"_s, b.billNo)
                .exec();
            OperationsLog::write(m_db, AppSettings::instance(), m_clock.now(), OperationsLog::kRepay,
                                 b.billNo, u"类型="_s + kHang,
                                 u"类型="_s + (fromCard.isZero() ? u"现金"_s : u"会员卡"_s) + u"，现金="_s +
                                     (b.owed - fromCard).toString() + u"，会员卡="_s + fromCard.toString());
            ChangeFeed::record(m_db, AppSettings::instance(), m_clock.now(), OperationsLog::kRepay, {},
                               b.billNo);
        }
        return r;
    });
}
