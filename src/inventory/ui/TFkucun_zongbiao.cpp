/*
 * Read-only stock summary: one tab with a grid of 库存总表 ordered by warehouse and item, a footer
 * total of 库存总额, and refresh and quit buttons. The grid is filled on each program-initiated show
 * and on each 刷新 click; nothing is written.
 */
#include "TFkucun_zongbiao.h"

#include "db/sqlquery.h"
#include "db/tdm.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFkucun_zongbiao::TFkucun_zongbiao(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_pages(new QTabWidget(this)), m_grid(new DataGrid(this)) {
    setObjectName(u"TFkucun_zongbiao"_s);
    setWindowTitle(u"库存总表"_s);
    m_pages->setObjectName(u"PageControl1"_s);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_grid->model()->setColumns({u"库房名称"_s, u"项目名称"_s, u"单位成本"_s, u"当前库存"_s, u"库存总额"_s});
    // These three columns get money formatting; only 库存总额 gets a footer sum.
    m_grid->model()->setMoneyColumns({u"单位成本"_s, u"当前库存"_s, u"库存总额"_s});
    m_grid->setFooterSums({u"库存总额"_s});
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto* page = new QWidget(this);
    auto* refresh = new QPushButton(u"刷新"_s, page);
    refresh->setObjectName(u"refreshButton"_s);
    auto* quit = new QPushButton(u"退出"_s, page);
    quit->setObjectName(u"quitButton"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(refresh);
    buttons->addWidget(quit);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(m_grid, 1);
    pageLayout->addLayout(buttons);
    m_pages->addTab(page, u"当前库存"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(720, 480);
    connect(refresh, &QPushButton::clicked, this, &TFkucun_zongbiao::reload);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFkucun_zongbiao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show, such as restoring a minimized window, does not query again.
    if (!e->spontaneous())
        reload();
}

void TFkucun_zongbiao::reload() {
    SqlQuery q(
        m_dm.main(),
        u"select 库房名称,项目名称,单位成本,当前库存,库存总额 from 库存总表 order by 库房名称,项目名称"_s);
    q.exec();
    m_grid->model()->fill(q);
}
