/*
 * Dialog that lists follow-up visits through FollowUps::query, filtered by optional date range,
 * staff member and customer. Each show resets both dates to today and refills the two editable
 * combo boxes from Customers, keeping whatever text was typed. Each search builds a Query from the
 * checked boxes only and replaces the grid's rows. The grid keeps its old rows when an error
 * occurs.
 */
#include "TFhuifang_chaxun.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/customers.h"
#include "members/followups.h"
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
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFhuifang_chaxun::TFhuifang_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFhuifang_chaxun"_s);
    setWindowTitle(u"回访查询"_s);
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(u"查询条件"_s, this);
    auto* bl = new QHBoxLayout(box);
    m_byDate = new QCheckBox(u"日期"_s, box);
    m_byDate->setObjectName(u"CheckBox1"_s);
    m_from = FormFields::dateEdit(box, "DateTimePicker1");
    m_to = FormFields::dateEdit(box, "DateTimePicker2");
    m_byStaff = new QCheckBox(u"回访人员"_s, box);
    m_byStaff->setObjectName(u"CheckBox2"_s);
    m_staff = new QComboBox(box);
    m_staff->setObjectName(u"ComboBox1"_s);
    m_staff->setEditable(true);
    m_byCustomer = new QCheckBox(u"被访客户"_s, box);
    m_byCustomer->setObjectName(u"CheckBox3"_s);
    m_customer = new QComboBox(box);
    m_customer->setObjectName(u"ComboBox2"_s);
    m_customer->setEditable(true);
    auto* find = button(box, u"查询"_s, "Button1");
    bl->addWidget(m_byDate);
    bl->addWidget(label(box, u"从"_s));
    bl->addWidget(m_from);
    bl->addWidget(label(box, u"到"_s));
    bl->addWidget(m_to);
    bl->addWidget(m_byStaff);
    bl->addWidget(m_staff, 1);
    bl->addWidget(m_byCustomer);
    bl->addWidget(m_customer, 1);
    bl->addWidget(find);
    root->addWidget(box);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->model()->setColumns({u"回访日期"_s, u"回访时间"_s, u"回访人员"_s, u"客户姓名"_s, u"客户编号"_s,
                                 u"成功失败"_s, u"客户满意度"_s, u"回访备注"_s, u"失败原因"_s});
    root->addWidget(m_grid, 1);
    connect(find, &QPushButton::clicked, this, &TFhuifang_chaxun::searchClick);
    resize(900, 480);
}

void TFhuifang_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The date pickers are reset on every show, not only the first, so a reopened dialog starts at
    // today.
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    const Customers customers(m_dm.main(), AppSettings::instance(), Clock::instance());
    // items is copied for each box, so removeDuplicates changes only the copy. Restoring
    // currentText keeps typed text that is not among the refilled items.
    for (auto [box, items] :
         {std::pair{m_staff, customers.staff()}, std::pair{m_customer, customers.names()}}) {
        const QString keep = box->currentText();
        box->clear();
        items.removeDuplicates();
        box->addItems(items);
        box->setCurrentText(keep);
    }
}

void TFhuifang_chaxun::searchClick() {
    FollowUps::Query q;
    if (m_byDate->isChecked()) {
        // A reversed range warns and searches nothing.
        if (!DateText::inOrder(m_from->date(), m_to->date())) {
            UiPrompt::warn(this, DateText::kRangeReversed);
            return;
        }
        q.dates = std::pair{m_from->date(), m_to->date()};
    }
    // An unchecked box leaves its optional empty, so no condition is added. A checked box with
    // blank text still filters on the empty string.
    if (m_byStaff->isChecked())
        q.staff = m_staff->currentText().trimmed();
    if (m_byCustomer->isChecked())
        q.customer = m_customer->currentText().trimmed();
    QList<QVariantList> rows;
    // A HotelError from the query returns before setRows, so the grid keeps the previous results.
    try {
        for (const FollowUps::Record& r :
             FollowUps(m_dm.main(), AppSettings::instance(), Clock::instance()).query(q))
            rows << QVariantList{r.date,   r.time,         r.staff,  r.customerName, r.customerId,
                                 r.result, r.satisfaction, r.remark, r.reason};
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    m_grid->model()->setRows(rows);
}
