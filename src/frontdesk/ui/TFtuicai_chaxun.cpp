/*
 * Queries settled returned items over a date span, shows them in a grid whose footer totals the
 * money columns, and exports what the grid shows. The today option uses the clock's current date;
 * the range option uses the two date pickers, which are visible only while it is selected. range()
 * turns either choice into a half-open span of whole days, which queryClick hands to the returns
 * service as midnights. Each showing resets both pickers to today, but the grid keeps its last
 * result until the next query.
 */
#include "TFtuicai_chaxun.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/returnsservice.h"
#include "reports/ui/gridexport.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFtuicai_chaxun::TFtuicai_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFtuicai_chaxun"_s);
    setWindowTitle(u"退菜查询"_s);
    auto* root = new QVBoxLayout(this);
    auto* cond = new QGroupBox(u"查询条件"_s, this);
    auto* cl = new QHBoxLayout(cond);
    m_today = new QRadioButton(u"当日"_s, cond);
    m_today->setObjectName(u"RadioButton1"_s);
    m_today->setChecked(true);
    m_range = new QRadioButton(u"任意时间段"_s, cond);
    m_range->setObjectName(u"RadioButton2"_s);
    m_from = FormFields::dateEdit(cond, "DateTimePicker1");
    m_to = FormFields::dateEdit(cond, "DateTimePicker2");
    m_toLabel = new QLabel(u"到"_s, cond);
    auto* query = new QPushButton(u"查询"_s, cond);
    query->setObjectName(u"Button1"_s);
    auto* exportButton = new QPushButton(u"导出到EXCEL"_s, cond);
    exportButton->setObjectName(u"Button2"_s);
    cl->addWidget(m_today);
    cl->addWidget(m_range);
    cl->addWidget(m_from);
    cl->addWidget(m_toLabel);
    cl->addWidget(m_to);
    cl->addStretch();
    cl->addWidget(query);
    cl->addWidget(exportButton);
    root->addWidget(cond);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    // The two lists name ten columns each and differ only in the last entry; queryClick fills its
    // rows in this same order.
    m_grid->model()->setColumns({u"流水号"_s, u"总流水号"_s, u"手牌号"_s, u"消费项目"_s, u"退菜原因"_s,
                                 u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s, u"消费日期"_s},
                                {u"流水号"_s, u"总流水号"_s, u"手牌号"_s, u"消费项目"_s, u"退菜原因"_s,
                                 u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s, u"退菜时间"_s});
    // These three columns receive raw Money values from queryClick.
    m_grid->model()->setMoneyColumns({u"单价"_s, u"消费数量"_s, u"金额"_s});
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    connect(m_range, &QRadioButton::toggled, this, &TFtuicai_chaxun::showRange);
    connect(query, &QPushButton::clicked, this, &TFtuicai_chaxun::queryClick);
    connect(exportButton, &QPushButton::clicked, this, &TFtuicai_chaxun::exportClick);
    // Called once so the pickers start hidden, matching the checked today button.
    showRange();
    resize(900, 460);
}

void TFtuicai_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
}

void TFtuicai_chaxun::showRange() {
    const bool range = m_range->isChecked();
    m_from->setVisible(range);
    m_toLabel->setVisible(range);
    m_to->setVisible(range);
}

// Example: a range from 3 May to 5 May gives from = 3 May and toExclusive = 6 May, so all of 5 May
// is included; the today option gives today to tomorrow. A to-date earlier than the from-date is
// passed on unchanged.
void TFtuicai_chaxun::range(QDate* from, QDate* toExclusive) const {
    if (m_range->isChecked()) {
        *from = m_from->date();
        *toExclusive = m_to->date().addDays(1);
    } else {
        *from = Clock::instance().now().date();
        *toExclusive = from->addDays(1);
    }
}

void TFtuicai_chaxun::queryClick() {
    QDate from, toExclusive;
    range(&from, &toExclusive);
    try {
        const ReturnsService svc(m_dm.main(), AppSettings::instance(), Clock::instance());
        QList<QVariantList> rows;
        for (const ReturnsService::SettledReturn& r :
             svc.settledReturns(QDateTime(from, QTime(0, 0)), QDateTime(toExclusive, QTime(0, 0))))
            rows << QVariantList{
                r.billNo,      r.totalNo,        r.room,         r.item,       r.reason,
                r.price.raw(), r.quantity.raw(), r.amount.raw(), r.technician, DateText::storage(r.date)};
        m_grid->model()->setRows(rows);
        // The footer is refreshed after the rows are replaced, so the totals follow the new rows.
        m_grid->refreshFooter();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void TFtuicai_chaxun::exportClick() {
    // Exports the view's model as the last query left it, named by the window title.
    GridExport::exportGrid(this, m_grid->view()->model(), windowTitle());
}
