/*
 * Lists points-redemption records matching optional filters: a date range, a customer name and a
 * goods text, each used only while its tick box is checked. The constructor builds the filter row
 * and a grid whose points column is money-formatted and summed in the footer. showEvent resets
 * both dates to the shared clock's date every time the window appears. searchClick then packs the
 * ticked filters into a PointsRedemption::Query and replaces the grid rows with the records it
 * returns.
 */
#include "TFjifen_duihuan_chaxun.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/pointsredemption.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFjifen_duihuan_chaxun::TFjifen_duihuan_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFjifen_duihuan_chaxun"_s);
    setWindowTitle(u"积分兑换查询"_s);
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(u"查询条件"_s, this);
    auto* bl = new QHBoxLayout(box);
    m_byDate = new QCheckBox(u"日期"_s, box);
    m_byDate->setObjectName(u"CheckBox1"_s);
    m_from = FormFields::dateEdit(box, "DateTimePicker1");
    m_to = FormFields::dateEdit(box, "DateTimePicker2");
    m_byName = new QCheckBox(u"客户姓名"_s, box);
    m_byName->setObjectName(u"CheckBox2"_s);
    m_name = edit(box, "Edit1");
    m_byGoods = new QCheckBox(u"兑换商品"_s, box);
    m_byGoods->setObjectName(u"CheckBox3"_s);
    m_goods = edit(box, "Edit2");
    auto* find = button(box, u"查询"_s, "Button1");
    bl->addWidget(m_byDate);
    bl->addWidget(label(box, u"从"_s));
    bl->addWidget(m_from);
    bl->addWidget(label(box, u"到"_s));
    bl->addWidget(m_to);
    bl->addWidget(m_byName);
    bl->addWidget(m_name, 1);
    bl->addWidget(m_byGoods);
    bl->addWidget(m_goods, 1);
    bl->addWidget(find);
    root->addWidget(box);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->model()->setColumns(
        {u"客户编号"_s, u"客户姓名"_s, u"兑换日期"_s, u"兑换礼品"_s, u"兑换积分"_s, u"备注"_s});
    m_grid->model()->setMoneyColumns({u"兑换积分"_s});
    // The footer total covers only the points column; searchClick calls refreshFooter after each
    // row replacement so the total matches the rows shown.
    m_grid->setFooterSums({u"兑换积分"_s});
    root->addWidget(m_grid, 1);
    connect(find, &QPushButton::clicked, this, &TFjifen_duihuan_chaxun::searchClick);
    resize(820, 480);
}

void TFjifen_duihuan_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The date comes from Clock::instance() rather than the system date, and the range is reset on
    // every show, so a range chosen earlier is not kept.
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
}

void TFjifen_duihuan_chaxun::searchClick() {
    PointsRedemption::Query q;
    if (m_byDate->isChecked()) {
        // A reversed range stops the search with a warning before any query runs, so the grid
        // keeps whatever rows it showed before.
        if (!DateText::inOrder(m_from->date(), m_to->date())) {
            UiPrompt::warn(this, DateText::kRangeReversed);
            return;
        }
        // Each query field is set only when its box is ticked; an unticked filter leaves it at its
        // default.
        q.dates = std::pair{m_from->date(), m_to->date()};
    }
    if (m_byName->isChecked())
        q.name = m_name->text().trimmed();
    if (m_byGoods->isChecked())
        q.goods = m_goods->text().trimmed();
    QList<QVariantList> rows;
    try {
        for (const PointsRedemption::Record& r :
             PointsRedemption(m_dm.main(), AppSettings::instance(), Clock::instance()).query(q))
            rows << QVariantList{
                r.customerId, r.customerName, r.date, r.goods, QVariant::fromValue(r.points.raw()), r.remark};
    } catch (const HotelError& e) {
        // On a HotelError the grid is left untouched, so the previous results and total stay
        // visible behind the warning.
        UiPrompt::warn(this, e.message());
        return;
    }
    // setRows replaces every row, and refreshFooter then recomputes the points sum from the new
    // rows.
    m_grid->model()->setRows(rows);
    m_grid->refreshFooter();
}
