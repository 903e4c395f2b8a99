/*
 * Builds a dialog that sums quantity and amount per item from the main database, over all time or,
 * with the date tick on, the days between the two pickers, and previews a printable report.
 * summaryClick stores both the rows and the range they were queried with, so printClick reports
 * exactly what the grid shows even if the tick or pickers change afterwards. Before any summary,
 * print passes an empty row list and no range. The preview step is a replaceable function held in
 * a function-local static.
 */
#include "TFxiaoshou_huizong.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/ui/reportpreview.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

TFxiaoshou_huizong::Preview& preview() {
    static TFxiaoshou_huizong::Preview p = [](QWidget* parent, const QString& home, const ReportData& data) {
        // This default is built on first use; setPreview replaces it for every later print in the
        // process.
        ReportPreview::preview(parent, home, u"商品销售汇总.html"_s, data);
    };
    return p;
}

} // namespace

void TFxiaoshou_huizong::setPreview(Preview p) {
    preview() = std::move(p);
}

TFxiaoshou_huizong::TFxiaoshou_huizong(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFxiaoshou_huizong"_s);
    setWindowTitle(u"销售汇总查询"_s);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_byDate = new QCheckBox(u"开始日期"_s, this);
    m_byDate->setObjectName(u"CheckBox1"_s);
    m_from = FormFields::dateEdit(this, "DateTimePicker1");
    m_to = FormFields::dateEdit(this, "DateTimePicker2");
    auto* summary = FormFields::button(this, u"汇总"_s, "Button1");
    auto* print = FormFields::button(this, u"打印"_s, "Button2");
    row->addWidget(m_byDate);
    row->addWidget(m_from);
    row->addWidget(new QLabel(u"到"_s, this));
    row->addWidget(m_to);
    row->addSpacing(16);
    row->addWidget(summary);
    row->addWidget(print);
    row->addStretch();
    root->addLayout(row);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_grid->model()->setColumns({u"消费项目"_s, u"总数量"_s, u"总金额"_s});
    m_grid->model()->setMoneyColumns({u"总数量"_s, u"总金额"_s});
    m_grid->setFooterSums({u"总数量"_s, u"总金额"_s});
    root->addWidget(m_grid, 1);
    connect(summary, &QPushButton::clicked, this, &TFxiaoshou_huizong::summaryClick);
    connect(print, &QPushButton::clicked, this, &TFxiaoshou_huizong::printClick);
    resize(620, 520);
}

void TFxiaoshou_huizong::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only an explicit show resets both dates to today; a window-system show keeps the user's
    // choice.
    if (e->spontaneous())
        return;
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
}

std::optional<SalesQueries::Range> TFxiaoshou_huizong::range() const {
    // The unticked state passes nullopt, ignoring both pickers.
    if (!m_byDate->isChecked())
        return std::nullopt;
    return SalesQueries::Range{m_from->date(), m_to->date()};
}

void TFxiaoshou_huizong::summaryClick() {
    try {
        const auto r = range();
        m_rows = SalesQueries(m_dm.main()).summary(r);
        // Rows and range are updated together only after the query succeeds, so a failure leaves
        // the previous pair, and printClick stays consistent with the grid.
        m_shownRange = r;
    } catch (const HotelError& e) {
        UiPrompt::info(this, e.message());
        return;
    }
    QList<QVariantList> rows;
    for (const auto& r : m_rows)
        rows << QVariantList{r.item, QVariant::fromValue(r.quantity.raw()),
                             QVariant::fromValue(r.amount.raw())};
    m_grid->model()->setRows(rows);
    m_grid->refreshFooter();
}

void TFxiaoshou_huizong::printClick() {
    // The report is built at print time with the clock's current time, but from the stored rows
    // and range rather than the current widgets.
    preview()(
        this, m_dm.home(),
        SalesQueries::summaryReport(m_rows, m_shownRange, AppSettings::instance(), Clock::instance().now()));
}
