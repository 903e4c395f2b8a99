/*
 * Lists the occupied rooms other than the current one. Each row shows the first value of a pair
 * from the consumption service and keeps the second in the item's UserRole. A double-click or
 * Enter copies both values of the current row into m_room and m_main and accepts. The first row is
 * preselected, so Enter works at once.
 */
#include "TFkuaisu_xiaofei.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "frontdesk/consumptionservice.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFkuaisu_xiaofei::TFkuaisu_xiaofei(TDM& dm, const QString& current, QWidget* parent) : QDialog(parent) {
    setObjectName(u"TFkuaisu_xiaofei"_s);
    setWindowTitle(u"快速查看其他房间"_s);
    auto* l = new QVBoxLayout(this);
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setHorizontalHeaderLabels({u"手牌号"_s});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(m_grid);
    const auto rooms =
        ConsumptionService(dm.main(), AppSettings::instance(), Clock::instance()).otherOccupiedRooms(current);
    for (const auto& r : rooms) {
        const int row = m_grid->rowCount();
        m_grid->insertRow(row);
        auto* it = new QTableWidgetItem(r.first);
        it->setData(Qt::UserRole, r.second);
        m_grid->setItem(row, 0, it);
    }
    // An empty list leaves no current cell, and pick then does nothing.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 0);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TFkuaisu_xiaofei::pick);
    resize(200, 300);
}

void TFkuaisu_xiaofei::pick() {
    QTableWidgetItem* it = m_grid->currentItem();
    // With no current item the dialog stays open and m_room and m_main are unchanged.
    if (!it)
        return;
    m_room = it->text();
    m_main = it->data(Qt::UserRole).toString();
    accept();
}

void TFkuaisu_xiaofei::keyPressEvent(QKeyEvent* e) {
    // Both Enter keys pick here; every other key, Escape included, goes on to QDialog.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        pick();
        return;
    }
    QDialog::keyPressEvent(e);
}
