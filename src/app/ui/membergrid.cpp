/*
 * Builds the read-only member table and fills it: create() makes an eleven-column QTableView with
 * its own QStandardItemModel, and fill() replaces every row with one row per member.
 */
#include "membergrid.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace MemberGrid {

QTableView* create(QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(u"DBGrid1"_s);
    auto* model = new QStandardItemModel(0, 11, grid);
    model->setHorizontalHeaderLabels({u"姓名"_s, u"性别"_s, u"会员卡类型"_s, u"卡号"_s, u"联系电话"_s,
                                      u"出生日期"_s, u"储值金额"_s, u"折扣率"_s, u"身份证号"_s, u"客户单位"_s,
                                      u"联系地址"_s});
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void fill(QTableView* grid, const QList<ReminderService::Member>& members) {
    // The static_cast relies on the grid having come from create(); old rows go first, so an empty
    // list leaves an empty table.
    auto* model = static_cast<QStandardItemModel*>(grid->model());
    model->removeRows(0, model->rowCount());
    for (const auto& m : members) {
        QList<QStandardItem*> row;
        // Values go in header order, name to address, so a field moved here must move in the
        // header list too.
        for (const QString& v : {m.name, m.sex, m.cardType, m.cardNo, m.phone, m.birthDate, m.balance,
                                 m.discount, m.idNumber, m.company, m.address})
            row << new QStandardItem(v);
        model->appendRow(row);
    }
}

} // namespace MemberGrid
