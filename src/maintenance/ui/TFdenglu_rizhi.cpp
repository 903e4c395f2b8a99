/*
 * Dialog listing login log rows in a read-only three-column grid. The checkbox decides whether the
 * two date pickers filter. queryClick checks the order of the dates and passes them to fill, which
 * queries LoginLog and rebuilds the grid. The grid is filled with every row as soon as the dialog
 * is built.
 */
#include "TFdenglu_rizhi.h"

#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "maintenance/loginlog.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Pickers start on the Clock's today, so ticking the box and querying at once shows today's
// logins.
QDateEdit* dateEdit(const char* name) {
    auto* e = FormFields::dateEdit(nullptr, name);
    e->setDate(Clock::instance().now().date());
    return e;
}

} // namespace

TFdenglu_rizhi::TFdenglu_rizhi(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFdenglu_rizhi"_s);
    setWindowTitle(u"登陆日志"_s);
    resize(560, 480);
    m_range = new QCheckBox(u"时间从"_s);
    m_range->setObjectName(u"CheckBox1"_s);
    m_from = dateEdit("DateTimePicker1");
    m_to = dateEdit("DateTimePicker2");
    auto* query = new QPushButton(u"查询"_s);
    query->setObjectName(u"btnQuery"_s);
    auto* close = new QPushButton(u"退出"_s);
    auto* filters = new QHBoxLayout;
    filters->addWidget(m_range);
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(u"到"_s));
    filters->addWidget(m_to);
    filters->addWidget(query);
    filters->addStretch();
    filters->addWidget(close);
    m_grid = new QTableWidget(0, 3);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setHorizontalHeaderLabels({u"用户名"_s, u"类型"_s, u"时间"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    auto* l = new QVBoxLayout(this);
    l->addLayout(filters);
    l->addWidget(m_grid, 1);
    connect(query, &QPushButton::clicked, this, &TFdenglu_rizhi::queryClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Default-constructed dates are invalid, which LoginLog::query takes as no filter.
    fill({}, {});
}

void TFdenglu_rizhi::queryClick() {
    // With the box unticked the dates are ignored and all rows are shown.
    if (!m_range->isChecked()) {
        fill({}, {});
        return;
    }
    // Reversed dates are refused with a prompt, and the grid keeps the rows it already shows.
    if (!DateText::inOrder(m_from->date(), m_to->date())) {
        UiPrompt::info(this, DateText::kRangeReversed);
        return;
    }
    fill(m_from->date(), m_to->date());
}

void TFdenglu_rizhi::fill(const QDate& from, const QDate& to) {
    QList<LoginLog::Entry> rows;
    // On a query error the prompt is shown and the old rows stay, since the grid is only touched
    // after the query succeeds.
    try {
        rows = LoginLog::query(m_dm.main(), from, to);
    } catch (const HotelError& e) {
        UiPrompt::info(this, e.message());
        return;
    }
    // Dropping to zero rows first discards the old items before the new row count is set.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r, 0, new QTableWidgetItem(rows[r].user));
        m_grid->setItem(r, 1, new QTableWidgetItem(rows[r].kind));
        // Times are shown to the second in a fixed format.
        m_grid->setItem(r, 2, new QTableWidgetItem(rows[r].time.toString(u"yyyy-MM-dd HH:mm:ss"_s)));
    }
    m_grid->resizeColumnsToContents();
}
