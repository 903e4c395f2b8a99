/*
 * Builds a dialog that lists sold lines from the main database, for today or a range of dates,
 * optionally narrowed to one category and item, and exports the grid. The constructor lays out the
 * condition bar and the grid and connects the widgets. Each non-spontaneous show resets both dates
 * to the clock's today and refills the category list, which then refills the item list through
 * categoryChanged. queryClick builds a SalesQueries range and filters from the widgets, turns each
 * returned line into a grid row and refreshes the footer sums, while exportClick hands that same
 * model to GridExport.
 */
#include "TFxiaoshou_caipin_chaxun.h"

#include "barsales/salesqueries.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/ui/gridexport.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFxiaoshou_caipin_chaxun::TFxiaoshou_caipin_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFxiaoshou_caipin_chaxun"_s);
    setWindowTitle(u"销售菜品查询"_s);
    auto* root = new QVBoxLayout(this);
    auto* cond = new QGroupBox(u"查询条件"_s, this);
    auto* cl = new QHBoxLayout(cond);
    m_today = new QRadioButton(u"当日"_s, cond);
    m_today->setObjectName(u"RadioButton1"_s);
    m_today->setChecked(true);
    m_period = new QRadioButton(u"任意时间段"_s, cond);
    m_period->setObjectName(u"RadioButton2"_s);
    m_from = FormFields::dateEdit(cond, "DateTimePicker1");
    m_to = FormFields::dateEdit(cond, "DateTimePicker2");
    m_toLabel = new QLabel(u"到"_s, cond);
    m_byCategory = new QCheckBox(u"分类"_s, cond);
    m_byCategory->setObjectName(u"CheckBox1"_s);
    m_category = new QComboBox(cond);
    m_category->setObjectName(u"ComboBox1"_s);
    m_category->setMinimumWidth(110);
    m_item = new QComboBox(cond);
    m_item->setObjectName(u"ComboBox2"_s);
    m_item->setMinimumWidth(130);
    auto* query = FormFields::button(cond, u"查询"_s, "Button1");
    auto* exportButton = FormFields::button(cond, u"导出到EXCEL"_s, "Button2");
    for (QWidget* w : std::initializer_list<QWidget*>{m_today, m_period, m_from, m_toLabel, m_to,
                                                      m_byCategory, m_category, m_item, query, exportButton})
        cl->addWidget(w);
    cl->addStretch();
    root->addWidget(cond);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_grid->model()->setColumns(
        {u"总流水号"_s, u"流水号"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s},
        {u"总流水号"_s, u"当日流水号"_s, u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s});
    // queryClick stores the raw() value of price, quantity and amount, so all three columns,
    // quantity included, are listed here.
    m_grid->model()->setMoneyColumns({u"单价"_s, u"消费数量"_s, u"金额"_s});
    // Footer totals cover quantity and amount; queryClick calls refreshFooter after every setRows
    // so they match the new rows.
    m_grid->setFooterSums({u"消费数量"_s, u"金额"_s});
    root->addWidget(m_grid, 1);

    connect(m_today, &QRadioButton::toggled, this, &TFxiaoshou_caipin_chaxun::modeChanged);
    connect(m_category, &QComboBox::currentTextChanged, this, &TFxiaoshou_caipin_chaxun::categoryChanged);
    connect(query, &QPushButton::clicked, this, &TFxiaoshou_caipin_chaxun::queryClick);
    connect(exportButton, &QPushButton::clicked, this, &TFxiaoshou_caipin_chaxun::exportClick);
    // toggled fires only on a change, so this first call hides the date pickers to match the
    // initially checked 当日 button.
    modeChanged();
    resize(980, 560);
}

void TFxiaoshou_caipin_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show by the window system, such as a restore, keeps the user's dates and selection; only
    // an explicit show resets them.
    if (e->spontaneous())
        return;
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    try {
        // The previous category is restored after the refill when it still exists; the explicit
        // categoryChanged below also covers a refill that emitted no text change, such as an empty
        // category list.
        const QString was = m_category->currentText();
        m_category->clear();
        m_category->addItems(SalesQueries(m_dm.main()).categories());
        if (!was.isEmpty())
            m_category->setCurrentText(was);
        categoryChanged();
    } catch (const HotelError& e) {
        UiPrompt::info(this, e.message());
    }
}

void TFxiaoshou_caipin_chaxun::modeChanged() {
    const bool period = m_period->isChecked();
    m_from->setVisible(period);
    m_toLabel->setVisible(period);
    m_to->setVisible(period);
}

// The item list is emptied first, so an empty category or a failed query leaves no stale items
// behind.
void TFxiaoshou_caipin_chaxun::categoryChanged() {
    m_item->clear();
    if (m_category->currentText().isEmpty())
        return;
    try {
        m_item->addItems(SalesQueries(m_dm.main()).items(m_category->currentText()));
    } catch (const HotelError& e) {
        UiPrompt::info(this, e.message());
    }
}

void TFxiaoshou_caipin_chaxun::queryClick() {
    SalesQueries::Range r;
    if (m_today->isChecked()) {
        // Today mode reads the clock at query time rather than the hidden pickers, so a dialog
        // left open past midnight queries the new day.
        r.from = r.to = Clock::instance().now().date();
    } else {
        r.from = m_from->date();
        r.to = m_to->date();
    }
    const bool byCategory = m_byCategory->isChecked();
    QList<SalesQueries::LineRow> lines;
    try {
        // With the tick off, empty QStrings are passed for both filters, whatever the combo boxes
        // show.
        lines = SalesQueries(m_dm.main())
                    .lines(r, byCategory ? m_category->currentText() : QString(),
                           byCategory ? m_item->currentText() : QString());
    } catch (const HotelError& e) {
        UiPrompt::info(this, e.message());
        // On failure the grid keeps the rows of the previous query.
        return;
    }
    QList<QVariantList> rows;
    for (const auto& l : lines)
        rows << QVariantList{l.totalNo,
                             l.billNo,
                             l.item,
                             QVariant::fromValue(l.price.raw()),
                             QVariant::fromValue(l.quantity.raw()),
                             QVariant::fromValue(l.amount.raw()),
                             l.technician};
    m_grid->model()->setRows(rows);
    m_grid->refreshFooter();
}

void TFxiaoshou_caipin_chaxun::exportClick() {
    GridExport::exportGrid(this, m_grid->model(), windowTitle());
}
