/*
 * Shows the operations trail as a read-only grid filtered by date range, operator and action, and
 * exports that grid. Both combos start with 全部, which queryClick turns into an empty filter before
 * it calls OperationsLog::query. Each query refills the grid from the returned entries. The
 * constructor runs one query, so the dialog opens on the entries of the current day.
 */
#include "TFcaozuo_rizhi.h"

#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/ui/gridexport.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kAll = u"全部"_s;

// Both date boxes start on the Clock's current day, so the first query covers that day alone.
QDateEdit* dateEdit(const char* name) {
    auto* e = FormFields::dateEdit(nullptr, name);
    e->setDate(Clock::instance().now().date());
    return e;
}

} // namespace

TFcaozuo_rizhi::TFcaozuo_rizhi(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFcaozuo_rizhi"_s);
    setWindowTitle(u"操作日志"_s);
    resize(960, 560);
    m_from = dateEdit("DateTimePicker1");
    m_to = dateEdit("DateTimePicker2");
    m_operator = new QComboBox;
    m_operator->setObjectName(u"cbOperator"_s);
    m_operator->addItem(kAll);
    // Operators of 登陆 come first, in table order, followed by names found only in the log; empty
    // names and duplicates are skipped.
    QStringList names = OperatorService(dm.main()).users();
    for (const QString& n : OperationsLog::operators(dm.main()))
        if (!n.isEmpty() && !names.contains(n))
            names << n; // an operator deleted since keeps its rows
    m_operator->addItems(names);
    m_action = new QComboBox;
    m_action->setObjectName(u"cbAction"_s);
    m_action->addItem(kAll);
    // The action filter offers 全部 followed by OperationsLog's action names.
    m_action->addItems(OperationsLog::actions());
    auto* query = new QPushButton(u"查询"_s);
    query->setObjectName(u"btnQuery"_s);
    auto* exportButton = new QPushButton(u"导出到EXCEL"_s);
    exportButton->setObjectName(u"btnExport"_s);
    auto* close = new QPushButton(u"退出"_s);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(u"日期："_s));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(u"到"_s));
    filters->addWidget(m_to);
    filters->addWidget(new QLabel(u"操作员："_s));
    filters->addWidget(m_operator);
    filters->addWidget(new QLabel(u"操作："_s));
    filters->addWidget(m_action);
    filters->addWidget(query);
    filters->addStretch();
    filters->addWidget(exportButton);
    filters->addWidget(close);

    m_grid = new QTableWidget(0, 7);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setHorizontalHeaderLabels(
        {u"时间"_s, u"工作站"_s, u"操作员"_s, u"操作"_s, u"对象"_s, u"修改前"_s, u"修改后"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();

    auto* l = new QVBoxLayout(this);
    l->addLayout(filters);
    l->addWidget(m_grid, 1);
    connect(query, &QPushButton::clicked, this, &TFcaozuo_rizhi::queryClick);
    connect(exportButton, &QPushButton::clicked, this, &TFcaozuo_rizhi::exportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the grid before the dialog is first shown.
    queryClick();
}

void TFcaozuo_rizhi::queryClick() {
    // A reversed range is refused with a warning, and the grid keeps its previous rows.
    if (!DateText::inOrder(m_from->date(), m_to->date())) {
        UiPrompt::warn(this, DateText::kRangeReversed);
        return;
    }
    // The 全部 item means no filter, so an empty string is passed instead of the caption.
    const QString op = m_operator->currentText() == kAll ? QString() : m_operator->currentText();
    const QString action = m_action->currentText() == kAll ? QString() : m_action->currentText();
    QList<OperationsLog::Entry> rows;
    try {
        rows = OperationsLog::query(m_dm.main(), m_from->date(), m_to->date(), op, action);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // Setting the count to zero first drops every old item before the new rows are sized.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const OperationsLog::Entry& e = rows[r];
        // The cells follow the seven header columns in order, and the time is shown to the second.
        const QStringList cells{e.time.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                e.station,
                                e.operatorName,
                                e.action,
                                e.subject,
                                e.before,
                                e.after};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_grid->resizeColumnsToContents();
}

void TFcaozuo_rizhi::exportClick() {
    // Exports what the grid currently shows, under the window title.
    GridExport::exportGrid(this, m_grid->model(), windowTitle());
}
