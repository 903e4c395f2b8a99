/*
 * Shows customers in a searchable grid where the user can add, edit or delete them. When another
 * window has set a picking mode and a callback, a double-clicked customer is handed back to that
 * window. m_rows holds the Customer records behind the grid in the same order, so a grid source
 * row indexes it directly. Each show refreshes birthdays, loads the list filtered by the
 * card-number box and refills the name and phone boxes. Searches, successful saves and deletes
 * reload with the name and phone filters, and edits go through a modal Tkehu_add dialog.
 */
#include "Tkehu_list.h"

#include "Tkehu_add.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {

// Works like the add dialog's helper: each call builds a new Customers from the main connection,
// settings and clock.
Customers customersOf(TDM& dm) {
    return Customers(dm.main(), AppSettings::instance(), Clock::instance());
}

} // namespace

Tkehu_list::Tkehu_list(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tkehu_list"_s);
    setWindowTitle(u"客户资料"_s);
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(u"查询条件"_s, this);
    auto* bl = new QHBoxLayout(box);
    m_nameBox = new QComboBox(box);
    m_nameBox->setObjectName(u"ComboBox1"_s);
    m_nameBox->setEditable(true);
    m_phoneBox = new QComboBox(box);
    m_phoneBox->setObjectName(u"ComboBox2"_s);
    m_phoneBox->setEditable(true);
    m_code = edit(box, "Edit1");
    auto* find = button(box, u"查询"_s, "Button1");
    m_count = new QLabel(box);
    m_count->setObjectName(u"Label4"_s);
    bl->addWidget(label(box, u"客户姓名"_s));
    bl->addWidget(m_nameBox, 1);
    bl->addWidget(label(box, u"客户电话"_s));
    bl->addWidget(m_phoneBox, 1);
    bl->addWidget(label(box, u"手工编码"_s));
    bl->addWidget(m_code, 1);
    bl->addWidget(find);
    bl->addWidget(m_count);
    root->addWidget(box);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"DBGrid1"_s);
    // The column order here must match the order of the values built for each row in load.
    m_grid->model()->setColumns({u"姓名"_s, u"性别"_s, u"会员卡类型"_s, u"折扣率"_s, u"卡号"_s, u"当前积分"_s,
                                 u"储值金额"_s, u"联系电话"_s, u"出生日期"_s, u"身份证号"_s, u"客户单位"_s,
                                 u"联系地址"_s});
    // load puts Money raw values in these two columns, so they are named here as money columns for
    // the model.
    m_grid->model()->setMoneyColumns({u"当前积分"_s, u"储值金额"_s});
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* add = button(this, u"新建"_s, "btnNew");
    auto* change = button(this, u"修改"_s, "btnEdit");
    auto* remove = button(this, u"删除"_s, "btnDelete");
    auto* close = button(this, u"退出"_s, "btnClose");
    buttons->addStretch();
    for (QPushButton* b : {add, change, remove, close})
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, &Tkehu_list::searchClick);
    connect(add, &QPushButton::clicked, this, &Tkehu_list::newClick);
    connect(change, &QPushButton::clicked, this, &Tkehu_list::editClick);
    connect(remove, &QPushButton::clicked, this, &Tkehu_list::deleteClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes to rowChosen, which acts only in a picking mode.
    connect(m_grid, &DataGrid::activated, this, &Tkehu_list::rowChosen);
    resize(1120, 520);
}

// Stores what rowChosen checks. A call without a callback clears any earlier one.
void Tkehu_list::setMode(const QString& mode, Pick pick) {
    m_mode = mode;
    m_pick = std::move(pick);
}

// This only fills the box. The filter is applied by the load in showEvent, so this must be called
// before the list is shown.
void Tkehu_list::setSearchText(const QString& number) {
    m_code->setText(number);
}

void Tkehu_list::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const Customers customers = customersOf(m_dm);
    try {
        // A failed birthday refresh is reported but does not stop the list from loading.
        customers.refreshBirthdays();
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
    }
    // The first load on show filters only by the 手工编码 text, with name and phone empty.
    load(QString(), QString(), m_code->text());
    // Each box gets an empty first item, which is then selected, and its edit text is cleared, so
    // a leftover name or phone does not narrow the next search.
    for (auto [box, items] :
         {std::pair{m_nameBox, customers.names()}, std::pair{m_phoneBox, customers.phones()}}) {
        box->clear();
        box->addItem(QString());
        box->addItems(items);
        box->setCurrentIndex(0);
        box->clearEditText();
    }
}

void Tkehu_list::load(const QString& name, const QString& phone, const QString& number) {
    // m_rows and the grid rows come from one list call in the same order, which keeps a grid
    // source row valid as an index into m_rows.
    m_rows = customersOf(m_dm).list(name, phone, number);
    QList<QVariantList> rows;
    // An invalid birth date shows as an empty cell; a valid one is formatted with the configured
    // date separator.
    for (const Customers::Customer& c : m_rows)
        rows << QVariantList{
            c.name,
            c.sex,
            c.type,
            c.rate,
            c.number,
            QVariant::fromValue(c.points.raw()),
            QVariant::fromValue(c.balance.raw()),
            c.phone,
            c.birth.isValid() ? DateText::display(c.birth, AppSettings::instance().dateSeparator) : QString(),
            c.idNumber,
            c.unit,
            c.address};
    m_grid->model()->setRows(rows);
    m_grid->view()->resizeColumnsToContents();
    // The count is taken from m_rows, so three matches read 共有3条记录.
    m_count->setText(u"查询结果：共有"_s + QString::number(m_rows.size()) + u"条记录符合查询条件"_s);
}

void Tkehu_list::searchClick() {
    // Searches by name and phone only; the card-number box is not used here.
    load(m_nameBox->currentText(), m_phoneBox->currentText(), QString());
}

// Id 0 opens the dialog in add mode and any positive id opens it in edit mode. If loading the
// customer throws, a warning is shown and no dialog opens. The dialog lives on the stack for this
// call only.
void Tkehu_list::openCustomer(qint64 id) {
    Tkehu_add w(m_dm, this);
    try {
        if (id > 0)
            w.setEdit(id);
        else
            w.setAdd();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // The list reloads only when the dialog was accepted, which happens after a save that
    // succeeded.
    if (UiPrompt::runModal(&w) == QDialog::Accepted)
        load(m_nameBox->currentText(), m_phoneBox->currentText(), QString());
}

void Tkehu_list::newClick() {
    openCustomer(0);
}

void Tkehu_list::editClick() {
    const int row = m_grid->currentSourceRow();
    // A negative or out-of-range row shows a notice instead of opening the editor.
    if (row < 0 || row >= m_rows.size()) {
        UiPrompt::info(this, u"没有找到任何数据！！"_s);
        return;
    }
    openCustomer(m_rows[row].id);
}

void Tkehu_list::deleteClick() {
    // The confirmation comes first, so it appears even when there is no row to delete.
    if (!UiPrompt::confirm(this, u"客房管理系统"_s, u"确实要删除吗？"_s))
        return;
    const int row = m_grid->currentSourceRow();
    if (m_rows.isEmpty() || row < 0 || row >= m_rows.size()) {
        UiPrompt::info(this, u"没有找到任何数据！！"_s);
        return;
    }
    try {
        // Deletes by the record's id, not by its grid position. On failure the list is left as it
        // was, without a reload.
        customersOf(m_dm).remove(m_rows[row].id);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    load(m_nameBox->currentText(), m_phoneBox->currentText(), QString());
}

void Tkehu_list::rowChosen(int row) {
    // Nothing happens unless a callback is set and the mode is one of the four picking modes; any
    // other mode only browses.
    if (row < 0 || row >= m_rows.size() || !m_pick)
        return;
    static const QStringList picking{u"开单"_s, u"积分兑换"_s, u"销售1"_s, u"销售2"_s};
    if (!picking.contains(m_mode))
        return;
    // The customer is copied out of m_rows before close(), for the same reason the callback is.
    const Customers::Customer c = m_rows[row];
    const Pick pick = m_pick; // the list may be gone once closed
    // The list closes before the callback runs, so the picking window gets the customer with the
    // list already hidden.
    close();
    pick(c);
}
