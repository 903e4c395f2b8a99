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
    Figures f;
    f.rate = field(rateText, u"折扣率"_s);
    f.discount = f.rate.mulDiv(base, 100);
    f.due = base - f.discount;
    return f;
}

DiscountCalc::Figures DiscountCalc::fromDiscount(Money base, const QString& discountText) {
    Figures f;
    f.discount = field(discountText, u"折扣金额"_s);
    if (base.isZero())
        throw HotelError(u"金额为0，无法计算折扣率"_s);
    // One rounding: discount × 100 ÷ base.
    f.rate = f.discount.mulInt(100) / base;
    f.due = base - f.discount;
    return f;
}
