/*
 * Lets the operator pick a technician by name from the staff list. Each show reloads every row of
 * 服务员列表 into a five-column read-only grid and clears the previous choice. 确定 or a double-click
 * stores the name of the current row in m_chosen and accepts; 取消 rejects and leaves the choice
 * empty.
 */
#include "Txuanze_jishi.h"

#include "db/sqlquery.h"
#include "db/tdm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Txuanze_jishi::Txuanze_jishi(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Txuanze_jishi"_s);
    setWindowTitle(u"选择技师"_s);
    auto* l = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 5, this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setHorizontalHeaderLabels({u"姓名"_s, u"性别"_s, u"职务"_s, u"职称"_s, u"生日"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    l->addWidget(m_grid);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"Button2"_s);
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(cancel);
    l->addLayout(h);
    connect(ok, &QPushButton::clicked, this, &Txuanze_jishi::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &Txuanze_jishi::Button1Click);
    resize(460, 300);
}

void Txuanze_jishi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Cleared before the reload, so a dialog that is reopened and then cancelled reports no name
    // from an earlier pick.
    m_chosen.clear();
    SqlQuery q(m_dm.main(), u"select 姓名,性别,职务,职称,生日 from 服务员列表"_s);
    q.exec();
    m_grid->setRowCount(0);
    while (q.next()) {
        const int r = m_grid->rowCount();
        m_grid->insertRow(r);
        for (int c = 0; c < 5; ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(q.text(c)));
    }
    // Selecting the first row lets 确定 work at once; with no rows there is no current row, and
    // Button1Click then does nothing.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

void Txuanze_jishi::Button1Click() {
    const int r = m_grid->currentRow();
    if (r < 0)
        return;
    m_chosen = m_grid->item(r, 0)->text();
    accept();
}
