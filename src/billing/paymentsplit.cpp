/*
 * Splits a bill's due amount over tenders: ticking one fills it with what is still open, and while
 * cash is ticked, entered amounts above the due become change.
 */
#include "paymentsplit.h"

Money PaymentSplit::total() const {
    Money s;
    for (const Money& m : m_amounts)
        s += m;
    return s;
}

Money PaymentSplit::open() const {
    return m_due - total();
}

void PaymentSplit::setTicked(Tender t, bool ticked) {
    m_ticked[t] = ticked;
    if (ticked) {
        const Money o = open();
        // Never negative: with due 100 and 120 already entered, open is −20, so the newly ticked
        // tender gets 0.
        m_amounts[t] = o > Money() ? o : Money();
        m_change = Money();
    } else {
        m_amounts[t] = Money();
        // Only cash gives change: none is left over once cash is unticked.
        if (t == Cash)
            m_change = Money();
    }
}

void PaymentSplit::setAmount(Tender t, Money amount) {
    m_amounts[t] = amount;
    if (m_ticked[Cash]) {
        const Money sum = total();
        m_change = sum > m_due ? sum - m_due : Money();
    }
}
