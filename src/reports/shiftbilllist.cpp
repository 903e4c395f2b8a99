/*
 * Builds the shift-handover bill list in code. The template is landscape A4, and its table header,
 * repeated detail band and totals row are all generated from one column list. data returns an
 * empty ReportData carrying the two header variables and those columns, for the caller to add rows
 * to.
 */
#include "shiftbilllist.h"

using namespace Qt::StringLiterals;

const QString& ShiftBillList::title() {
    static const QString t = u"交班帐单明细"_s;
    return t;
}

QStringList ShiftBillList::columns() {
    return QStringList{u"消费类型"_s, u"总流水号"_s, u"姓名"_s} + summedColumns();
}

QStringList ShiftBillList::summedColumns() {
    return {u"消费金额"_s, u"优惠金额"_s,   u"抹零金额"_s,   u"应收"_s,
            u"现金收取"_s, u"代金卷收取"_s, u"储值卡收取"_s, u"信用卡收取"_s};
}

ReportTemplate ShiftBillList::layout() {
    QString head, band, sums;
    for (const QString& c : columns())
        head += u"<th>%1</th>"_s.arg(c);
    for (const QString& c : columns()) {
        // Only the eight summed columns are right-aligned in the band.
        const bool number = summedColumns().contains(c);
        band += u"<td%1>[%2]</td>"_s.arg(number ? u" align=\"right\""_s : QString(), c);
    }
    // The caption spans the three text columns, so the eight sum cells line up under the amount
    // columns: 3 + 8 = 11 cells, matching the header.
    sums = u"<td colspan=\"3\"><b>合计：</b></td>"_s;
    for (const QString& c : summedColumns())
        sums += u"<td align=\"right\"><b>[合计:%1]</b></td>"_s.arg(c);
    const QString html =
        u"<html><head><meta name=\"纸张\" content=\"A4\"><meta name=\"方向\" content=\"横向\">"
        "<meta name=\"边距\" content=\"12\"></head>"
        "<body style=\"font-family:'WenQuanYi Zen Hei','Noto Sans CJK SC'; font-size:9pt;\">"
        "<p align=\"center\" style=\"font-size:16pt; font-weight:bold;\">%1</p>"
        "<p>交接员工：[交接员工]　　当班时间：[当班时间]</p>"
        "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
        "style=\"border-collapse:collapse; border-color:#444;\">"
        "<thead><tr style=\"background-color:#e6e6e6;\">%2</tr></thead>"
        "<!--明细--><tr>%3</tr><!--/明细-->"
        "<tr style=\"background-color:#f3f3f3;\">%4</tr>"
        "</table>"
        "<p align=\"right\">共 [行数] 张帐单</p>"
        "</body></html>"_s.arg(title(), head, band, sums);
    return ReportTemplate(title(), html);
}

ReportData ShiftBillList::data(const QString& operatorName, const QString& shiftPeriod) {
    ReportData d;
    d.setVariable(u"交接员工"_s, operatorName);
    d.setVariable(u"当班时间"_s, shiftPeriod);
    d.setColumns(columns());
    return d;
}
