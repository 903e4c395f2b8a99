#include "discountcalc.h"

#include "core/hotelerror.h"

using namespace Qt::StringLiterals;

Money DiscountCalc::field(const QString& text, const QString& name) {
    Money v;
    if (!Money::tryParse(text, &v))
        throw HotelError(name + u"必须是数字："_s + text.trimmed());
    if (v.isNegative())
        throw HotelError(name + u"不能为负数"_s);
    return v;
}

DiscountCalc::Figures DiscountCalc::fromRate(Money base, const QString& rateText) {
    return ofRate(base, field(rateText, u"折扣率"_s));
}

DiscountCalc::Figures DiscountCalc::ofRate(Money base, Money rate) {
    Figures f;
    f.rate = rate;
    // The line's amount is worked out the same way from the same rate.
    f.due = rate.mulDiv(base, 100);
    f.discount = base - f.due;
    return f;
}

DiscountCalc::Figures DiscountCalc::fromDiscount(Money base, const QString& discountText) {
    const Money off = field(discountText, u"折扣金额"_s);
    if (base.isZero())
        throw HotelError(u"金额为0，无法计算折扣率"_s);
    if (off > base)
        throw HotelError(u"折扣金额不能大于原金额"_s + base.toString());
    // One rounding: (base − amount off) × 100 ÷ base. The due and the amount off then follow from
    // that rate, as the line will be charged (they may move by the last place from what was typed).
    return ofRate(base, (base - off).mulInt(100) / base);
}
