/*
 * Lists purchase and return document headers through GoodsDocuments, with optional date and
 * supplier conditions, and lets the user pay against or delete the current document.
 * TFdanjv_fukuan is the payment dialog for one 货单编号. When it is accepted the list queries again
 * and tries to keep the same document selected. Each action builds a new GoodsDocuments through
 * documents(), so no service state lives between calls. Service errors arrive as HotelError and
 * are shown as warnings. The supplier box is refilled from SupplierService on each
 * program-initiated show.
 */
#include "TFwanglai_zhangwu.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "inventory/goodsdocuments.h"
#include "inventory/supplierservice.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Built on each call from the main session of dm and the application-wide settings and clock.
GoodsDocuments documents(TDM& dm) {
    return GoodsDocuments(dm.main(), AppSettings::instance(), Clock::instance());
}

} // namespace

TFdanjv_fukuan::TFdanjv_fukuan(TDM& dm, const QString& number, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_number(number), m_outstanding(new QLabel(this)),
      m_amount(new QLineEdit(this)) {
    setObjectName(u"TFdanjv_fukuan"_s);
    setWindowTitle(u"单据付款"_s);
    m_outstanding->setObjectName(u"outstandingLabel"_s);
    m_amount->setObjectName(u"amountEdit"_s);
    // An unknown number gives no header; the supplier label and both amounts then stay empty, and
    // payClick passes that empty amount text on as it is.
    const std::optional<GoodsDocuments::Header> h = documents(dm).header(number);
    // A return is recognised by comparing the header's type text with the text for Kind::Return;
    // any other type, and a missing header, get the payable labels.
    const bool ret = h && h->type == GoodsDocuments::typeText(GoodsDocuments::Kind::Return);
    auto* form = new QFormLayout;
    form->addRow(u"供货商名称："_s, new QLabel(h ? h->supplier : QString(), this));
    form->addRow(u"单据编号："_s, new QLabel(number, this));
    form->addRow(ret ? u"应 收 金额："_s : u"应付金额"_s, m_outstanding);
    form->addRow(ret ? u"实收金额："_s : u"实付金额"_s, m_amount);
    if (h) {
        m_outstanding->setText(h->outstanding().toString());
        // The amount starts at the full outstanding value, so paying without editing submits the
        // whole outstanding amount.
        m_amount->setText(h->outstanding().toString());
    }
    auto* pay = button(u"付款"_s, u"payButton"_s, this);
    auto* cancel = button(u"取消"_s, u"cancelButton"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pay);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(pay, &QPushButton::clicked, this, &TFdanjv_fukuan::payClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFdanjv_fukuan::payClick() {
    try {
        // The amount goes to pay as typed; parsing and checking it is left to GoodsDocuments.
        documents(m_dm).pay(m_number, m_amount->text());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // Reached only when pay did not throw; the caller queries again on Accepted.
    accept();
}

TFwanglai_zhangwu::TFwanglai_zhangwu(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_byDate(new QCheckBox(u"时间条件"_s, this)), m_from(new QDateEdit(this)),
      m_to(new QDateEdit(this)), m_bySupplier(new QCheckBox(u"供货商"_s, this)),
      m_supplier(new QComboBox(this)), m_grid(new DataGrid(this)) {
    setObjectName(u"TFwanglai_zhangwu"_s);
    setWindowTitle(u"往来帐务"_s);
    m_byDate->setObjectName(u"dateCheck"_s);
    m_bySupplier->setObjectName(u"supplierCheck"_s);
    m_supplier->setObjectName(u"supplierBox"_s);
    m_grid->setObjectName(u"grid"_s);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
        d->setCalendarPopup(true);
    }
    const QStringList fields{u"货单编号"_s, u"单据类型"_s, u"供货商"_s,   u"填表日期"_s, u"应付货款"_s,
                             u"实付货款"_s, u"应收帐款"_s, u"实收帐款"_s, u"经手员工"_s, u"采购备注"_s};
    QStringList titles = fields;
    // The last column is stored as 采购备注 but titled 备注; every other title equals its field name.
    titles.last() = u"备注"_s;
    m_grid->model()->setColumns(fields, titles);
    m_grid->model()->setMoneyColumns({u"应付货款"_s, u"实付货款"_s, u"应收帐款"_s, u"实收帐款"_s});
    m_grid->setFooterSums({u"应付货款"_s, u"实付货款"_s, u"应收帐款"_s, u"实收帐款"_s});

    auto* page = new QWidget(this);
    auto* query = button(u"查询"_s, u"queryButton"_s, page);
    auto* pay = button(u"单据付款"_s, u"payButton"_s, page);
    auto* del = button(u"删除单据"_s, u"deleteButton"_s, page);
    auto* conditions = new QHBoxLayout;
    conditions->addWidget(m_byDate);
    conditions->addWidget(new QLabel(u"起始日期"_s, page));
    conditions->addWidget(m_from);
    conditions->addWidget(new QLabel(u"结束日期"_s, page));
    conditions->addWidget(m_to);
    conditions->addWidget(m_bySupplier);
    conditions->addWidget(m_supplier, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {query, pay, del})
        buttons->addWidget(b);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(conditions);
    pageLayout->addLayout(buttons);
    pageLayout->addWidget(m_grid, 1);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(u"PageControl1"_s);
    pages->addTab(page, u"供货商所有单据"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    m_grid->view()->horizontalHeader()->setStretchLastSection(true);
    resize(1080, 520);
    connect(query, &QPushButton::clicked, this, &TFwanglai_zhangwu::queryClick);
    connect(pay, &QPushButton::clicked, this, &TFwanglai_zhangwu::payClick);
    connect(del, &QPushButton::clicked, this, &TFwanglai_zhangwu::deleteClick);
}

void TFwanglai_zhangwu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Each program-initiated show resets both dates to today's date from Clock and rebuilds the
    // supplier list, even when the date condition is off.
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    m_supplier->clear();
    try {
        for (const SupplierService::Supplier& s :
             SupplierService(m_dm.main(), AppSettings::instance(), Clock::instance()).list())
            m_supplier->addItem(s.fullName);
    } catch (const HotelError& err) {
        // If the list fails, the box stays empty and the query below still runs.
        UiPrompt::warn(this, err.message());
    }
    queryClick();
}

void TFwanglai_zhangwu::queryClick() {
    // The current 货单编号 is read before the rows are replaced, so the same document can be
    // reselected.
    const QString keep = GridRows::current(m_grid, u"货单编号"_s);
    QList<QVariantList> rows;
    try {
        const bool dated = m_byDate->isChecked();
        // An unchecked condition is passed as a null QDate pair or an empty supplier name; with
        // the supplier box checked but empty, currentText is empty as well.
        for (const GoodsDocuments::Header& h : documents(m_dm).headers(
                 std::nullopt, dated ? m_from->date() : QDate(), dated ? m_to->date() : QDate(),
                 m_bySupplier->isChecked() ? m_supplier->currentText() : QString()))
            rows << QVariantList{h.number,        h.type,       h.supplier,         h.date,
                                 h.payable.raw(), h.paid.raw(), h.receivable.raw(), h.received.raw(),
                                 h.employee,      h.remark};
    } catch (const HotelError& e) {
        // On error the old rows and footer stay.
        UiPrompt::warn(this, e.message());
        return;
    }
    m_grid->model()->setRows(rows);
    // The footer sums are recomputed after the rows change.
    m_grid->refreshFooter();
    if (keep.isEmpty() || !GridRows::select(m_grid, u"货单编号"_s, keep))
        GridRows::selectFirst(m_grid);
}

void TFwanglai_zhangwu::payClick() {
    const QString number = GridRows::current(m_grid, u"货单编号"_s);
    if (number.isEmpty())
        return;
    TFdanjv_fukuan dialog(m_dm, number, this);
    // Queries again only when the payment dialog was accepted, so the paid and received columns
    // show the new amounts.
    if (UiPrompt::runModal(&dialog) == QDialog::Accepted)
        queryClick();
}

void TFwanglai_zhangwu::deleteClick() {
    const QString number = GridRows::current(m_grid, u"货单编号"_s);
    if (number.isEmpty())
        return;
    if (!UiPrompt::confirm(this, AppSettings::instance().productName + u"餐饮管理系统"_s,
                           u"确实要删除该单据吗？"_s))
        return;
    try {
        documents(m_dm).remove(number);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // Queries again even when the delete failed; the previous selection is kept if the document
    // still exists, otherwise the first row is selected.
    queryClick();
}
