/*
 * Builds the single dialog behind the purchase, return and loss documents; Kind chooses the
 * captions, the object names and whether the paid and supplier fields exist. The fill-in tab keeps
 * document lines in a four-column table. addClick inserts a row, lineEdited recomputes that row's
 * amount, refreshTotal sums the amounts into the total and paid fields, and saveClick hands the
 * cell texts to GoodsDocuments::save, which validates them. showEvent reloads categories,
 * employees and suppliers and starts a blank document on each programmatic show. The query tab
 * fills one of two grids from GoodsDocuments for a date range, and the radio buttons choose which
 * grid is visible.
 */
#include "goodsdocumentform.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "inventory/supplierservice.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Kind = GoodsDocuments::Kind;
// Column indexes of m_lines, in the order of the header labels set in the constructor; lineEdited,
// refreshTotal and saveClick read cells by these values.
enum Column { Goods, UnitCost, Quantity, Amount };

// Auto-default is turned off so that pressing Enter while editing a cell or field in this dialog
// does not press a button such as 保存.
QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QDateEdit* makeDateEdit(const QString& name, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(u"yyyy-MM-dd"_s);
    d->setCalendarPopup(true);
    return d;
}

struct Captions {
    QString title, fillTab, queryTab, total, paid, remark, done;
};

// Loss falls out of the switch to the last return, whose paid caption is empty because a loss
// document has no paid field.
Captions captionsOf(Kind kind) {
    switch (kind) {
    case Kind::Purchase:
        return {u"采购进货"_s, u"填写采购单"_s, u"采购单查询"_s,  u"应付货款"_s,
                u"实付货款"_s, u"货单备注"_s,   u"入库完毕！！"_s};
    case Kind::Return:
        return {u"采购退货"_s, u"填写退货单"_s, u"退货单查询"_s,  u"应收帐款"_s,
                u"实收帐款"_s, u"货单备注"_s,   u"退货完毕！！"_s};
    case Kind::Loss:
        break;
    }
    return {u"库存报损"_s, u"报损报溢"_s, u"报损报溢查询"_s, u"报损金额"_s,
            QString(),     u"报损备注"_s, u"报损完毕！！"_s};
}

} // namespace

GoodsDocumentForm::GoodsDocumentForm(TDM& dm, Kind kind, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_kind(kind), m_pages(new QTabWidget(this)), m_number(new QLabel(this)),
      m_date(makeDateEdit(u"dateEdit"_s, this)), m_category(new QComboBox(this)),
      m_goods(new QComboBox(this)), m_lines(new QTableWidget(0, 4, this)), m_total(new QLineEdit(this)),
      m_employee(new QComboBox(this)), m_remark(new QLineEdit(this)),
      m_from(makeDateEdit(u"fromEdit"_s, this)), m_to(makeDateEdit(u"toEdit"_s, this)),
      m_headersRadio(new QRadioButton(u"单据表"_s, this)), m_linesRadio(new QRadioButton(u"明细表"_s, this)),
      m_headerGrid(new DataGrid(this)), m_lineGrid(new DataGrid(this)) {
    // names is indexed by int(kind), so its entries must follow the declaration order of Kind;
    // each entry matches one of the three subclasses in the header.
    const Captions c = captionsOf(kind);
    const char* names[] = {"TFcaigou_jinhuo", "TFcaigou_tuihuo", "TFbaoshun"};
    setObjectName(QString::fromLatin1(names[int(kind)]));
    setWindowTitle(c.title);
    m_pages->setObjectName(u"PageControl1"_s);
    m_number->setObjectName(u"numberLabel"_s);
    m_category->setObjectName(u"categoryBox"_s);
    m_goods->setObjectName(u"goodsBox"_s);
    m_lines->setObjectName(u"linesGrid"_s);
    m_total->setObjectName(u"totalEdit"_s);
    // The total is only ever written by refreshTotal, from the Amount cells.
    m_total->setReadOnly(true);
    m_employee->setObjectName(u"employeeBox"_s);
    m_remark->setObjectName(u"remarkEdit"_s);
    m_remark->setMaxLength(255);
    m_headersRadio->setObjectName(u"headersRadio"_s);
    m_linesRadio->setObjectName(u"linesRadio"_s);
    m_headerGrid->setObjectName(u"headerGrid"_s);
    m_lineGrid->setObjectName(u"lineGrid"_s);

    m_lines->setHorizontalHeaderLabels({u"项目名称"_s, u"单位成本"_s, u"数量"_s, u"金额"_s});
    m_lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing over a selected cell start editing it; the item flags set in
    // addClick keep the goods and amount cells read-only.
    m_lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    // fill-in tab
    auto* fill = new QWidget(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"货单编号："_s, fill));
    top->addWidget(m_number);
    top->addStretch();
    top->addWidget(new QLabel(u"填表日期"_s, fill));
    top->addWidget(m_date);
    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(u"选择产品分类"_s, fill));
    pick->addWidget(m_category, 1);
    pick->addWidget(new QLabel(u"选择产品"_s, fill));
    pick->addWidget(m_goods, 1);
    auto* add = button(u"添加产品"_s, u"addButton"_s, fill);
    auto* del = button(u"删除产品"_s, u"deleteButton"_s, fill);
    pick->addWidget(add);
    pick->addWidget(del);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(c.total, fill), 0, 0);
    form->addWidget(m_total, 0, 1);
    // The paid field, and the supplier box below, exist only for purchases and returns; m_paid and
    // m_supplier stay null for a loss, and refreshTotal, showEvent and saveClick test them before
    // use.
    if (kind != Kind::Loss) {
        m_paid = new QLineEdit(this);
        m_paid->setObjectName(u"paidEdit"_s);
        form->addWidget(new QLabel(c.paid, fill), 0, 2);
        form->addWidget(m_paid, 0, 3);
    }
    form->addWidget(new QLabel(u"经手员工"_s, fill), 1, 0);
    form->addWidget(m_employee, 1, 1);
    form->addWidget(new QLabel(c.remark, fill), 1, 2);
    form->addWidget(m_remark, 1, 3);
    if (kind != Kind::Loss) {
        m_supplier = new QComboBox(this);
        m_supplier->setObjectName(u"supplierBox"_s);
        form->addWidget(new QLabel(u"供货商信息"_s, fill), 2, 0);
        form->addWidget(m_supplier, 2, 1, 1, 3);
    }
    auto* save = button(u"保存"_s, u"saveButton"_s, fill);
    auto* close = button(u"关闭"_s, u"closeButton"_s, fill);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* fillLayout = new QVBoxLayout(fill);
    fillLayout->addLayout(top);
    fillLayout->addLayout(pick);
    fillLayout->addWidget(m_lines, 1);
    fillLayout->addLayout(form);
    fillLayout->addLayout(buttons);

    // query tab
    auto* query = new QWidget(this);
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(u"开始日期"_s, query));
    range->addWidget(m_from);
    range->addWidget(new QLabel(u"结束日期"_s, query));
    range->addWidget(m_to);
    range->addWidget(m_headersRadio);
    range->addWidget(m_linesRadio);
    auto* run = button(u"查询"_s, u"queryButton"_s, query);
    range->addWidget(run);
    range->addStretch();
    auto* queryLayout = new QVBoxLayout(query);
    queryLayout->addLayout(range);
    queryLayout->addWidget(m_headerGrid, 1);
    queryLayout->addWidget(m_lineGrid, 1);
    // The header grid columns must follow the order of the values queryClick appends for each
    // header: five for a loss, six otherwise.
    if (kind == Kind::Loss) {
        m_headerGrid->model()->setColumns(
            {u"货单编号"_s, u"填表日期"_s, u"报损金额"_s, u"经手员工"_s, u"报损备注"_s});
        m_headerGrid->model()->setMoneyColumns({u"报损金额"_s});
    } else {
        m_headerGrid->model()->setColumns(
            {u"货单编号"_s, u"填表日期"_s, c.total, c.paid, u"经手员工"_s, u"采购备注"_s},
            {u"货单编号"_s, u"填表日期"_s, c.total, c.paid, u"经手员工"_s,
             kind == Kind::Return ? u"备注"_s : u"采购备注"_s});
        m_headerGrid->model()->setMoneyColumns({c.total, c.paid});
    }
    m_lineGrid->model()->setColumns(
        {u"货单编号"_s, u"项目名称"_s, u"单位成本"_s, u"数量"_s, u"金额"_s, u"填表日期"_s});
    m_lineGrid->model()->setMoneyColumns({u"单位成本"_s, u"数量"_s, u"金额"_s});

    m_pages->addTab(fill, c.fillTab);
    m_pages->addTab(query, c.queryTab);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(760, 520);

    connect(m_category, &QComboBox::currentIndexChanged, this, &GoodsDocumentForm::categoryChanged);
    connect(add, &QPushButton::clicked, this, &GoodsDocumentForm::addClick);
    connect(del, &QPushButton::clicked, this, &GoodsDocumentForm::deleteClick);
    connect(save, &QPushButton::clicked, this, &GoodsDocumentForm::saveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(run, &QPushButton::clicked, this, &GoodsDocumentForm::queryClick);
    connect(m_lines, &QTableWidget::cellChanged, this, &GoodsDocumentForm::lineEdited);
    // Only the headers radio is connected: checking the lines radio toggles the headers radio off,
    // and this same slot then shows the lines grid.
    connect(m_headersRadio, &QRadioButton::toggled, this, [this](bool headers) {
        m_headerGrid->setVisible(headers);
        m_lineGrid->setVisible(!headers);
    });
}

// The reset runs only for shows the program asks for; spontaneous show events from the window
// system leave a half-filled document and the query tab as they were. Every programmatic show
// returns to the fill-in tab, sets all three dates to the Clock's today and discards unsaved lines
// by starting a new document.
void GoodsDocumentForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    m_pages->setCurrentIndex(0);
    const QDate today = Clock::instance().now().date();
    m_date->setDate(today);
    m_from->setDate(today);
    m_to->setDate(today);
    m_headersRadio->setChecked(true);
    m_headerGrid->setVisible(true);
    m_lineGrid->setVisible(false);
    try {
        const GoodsDocuments docs(m_dm.main(), AppSettings::instance(), Clock::instance());
        // Signals are blocked while the list is cleared and refilled, so categoryChanged runs
        // once, explicitly below, instead of on each index change along the way.
        m_category->blockSignals(true);
        m_category->clear();
        m_category->addItems(docs.categories());
        m_category->blockSignals(false);
        categoryChanged();
        m_employee->clear();
        m_employee->addItems(docs.employees());
        const QString me = AppSettings::instance().operatorName;
        // The logged-in operator is added when missing from the employee list, so the box can
        // always preselect them.
        if (m_employee->findText(me) < 0)
            m_employee->addItem(me);
        m_employee->setCurrentText(me);
        if (m_supplier) {
            m_supplier->clear();
            for (const SupplierService::Supplier& s :
                 SupplierService(m_dm.main(), AppSettings::instance(), Clock::instance()).list()) {
                m_supplier->addItem(s.fullName);
                // The supplier's other details go into the tooltip of its entry; only the full
                // name is shown and later saved.
                m_supplier->setItemData(
                    m_supplier->count() - 1,
                    u"%1  %2  %3  %4  %5"_s.arg(s.code, s.address, s.contact, s.phone, s.remark),
                    Qt::ToolTipRole);
            }
            // No supplier is preselected, so currentText stays empty until the user picks one.
            m_supplier->setCurrentIndex(-1);
        }
        // An exception from any load above skips this call, so the number label keeps its previous
        // text.
        startDocument();
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
    }
}

// Clearing the rows and calling refreshTotal also resets paid to the zero total; the proposed
// number is only displayed, and the number actually saved comes back from save().
void GoodsDocumentForm::startDocument() {
    m_lines->setRowCount(0);
    m_remark->clear();
    m_number->setText(
        GoodsDocuments(m_dm.main(), AppSettings::instance(), Clock::instance()).proposedNumber(m_kind));
    refreshTotal();
}

// Runs on category index changes and once directly from showEvent; the goods list is emptied
// before loading, so a failed load leaves it empty.
void GoodsDocumentForm::categoryChanged() {
    m_goods->clear();
    try {
        m_goods->addItems(GoodsDocuments(m_dm.main(), AppSettings::instance(), Clock::instance())
                              .goodsOf(m_category->currentText()));
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void GoodsDocumentForm::addClick() {
    const QString goods = m_goods->currentText();
    if (goods.isEmpty())
        return;
    // A purchase starts at 0; a return or loss at the catalogue cost.
    Money cost;
    // A failed catalogue lookup shows a warning and adds no row.
    if (m_kind != Kind::Purchase) {
        try {
            cost =
                GoodsDocuments(m_dm.main(), AppSettings::instance(), Clock::instance()).catalogueCost(goods);
        } catch (const HotelError& e) {
            UiPrompt::warn(this, e.message());
            return;
        }
    }
    // m_filling keeps lineEdited from reacting to the cellChanged signal each setItem emits while
    // the row is still incomplete, when item(row, Amount) would still be null.
    m_filling = true;
    const int row = m_lines->rowCount();
    m_lines->insertRow(row);
    auto* name = new QTableWidgetItem(goods);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    m_lines->setItem(row, Goods, name);
    auto* unit = new QTableWidgetItem(cost.toString());
    if (m_kind == Kind::Loss) // a loss is valued at the catalogue cost
        unit->setFlags(unit->flags() & ~Qt::ItemIsEditable);
    m_lines->setItem(row, UnitCost, unit);
    m_lines->setItem(row, Quantity, new QTableWidgetItem(u"1"_s));
    auto* amount = new QTableWidgetItem;
    amount->setFlags(amount->flags() & ~Qt::ItemIsEditable);
    m_lines->setItem(row, Amount, amount);
    for (int c : {UnitCost, Quantity, Amount})
        m_lines->item(row, c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_filling = false;
    // With every cell in place, the amount is computed once; for example, a catalogue cost of 12.5
    // and the quantity 1 give an amount of 12.5 and update the total.
    lineEdited(row, Quantity);
    // Focus goes to the first cell the user is expected to change: the quantity for a loss, whose
    // unit cost is read-only, and the unit cost otherwise.
    m_lines->setCurrentCell(row, m_kind == Kind::Loss ? Quantity : UnitCost);
}

void GoodsDocumentForm::deleteClick() {
    // currentRow is -1 when no cell is current, for example on an empty table.
    const int row = m_lines->currentRow();
    if (row < 0)
        return;
    m_lines->removeRow(row);
    refreshTotal();
}

void GoodsDocumentForm::lineEdited(int row, int column) {
    // Edits to the goods or amount column are ignored, and so is the amount write below, which
    // would otherwise re-enter this slot through cellChanged.
    if (m_filling || (column != UnitCost && column != Quantity))
        return;
    Money cost, quantity;
    QString amount;
    // An amount only for numbers; save() refuses the rest with its message.
    if (Money::tryParse(m_lines->item(row, UnitCost)->text(), &cost) &&
        Money::tryParse(m_lines->item(row, Quantity)->text(), &quantity)) {
        // The product is computed only when both texts parse: a cost of 3.5 and a quantity of 4
        // give 14. A text that fails to parse, or a multiplication that throws, leaves the amount
        // cell empty.
        try {
            amount = (cost * quantity).toString();
        } catch (const HotelError&) {
        }
    }
    m_filling = true;
    m_lines->item(row, Amount)->setText(amount);
    m_filling = false;
    refreshTotal();
}

void GoodsDocumentForm::refreshTotal() {
    // Amounts that are empty or fail to parse count as zero. The paid field is overwritten with
    // the total on every change, so a paid amount typed by hand lasts only until the next line
    // edit.
    Money sum;
    try {
        for (int r = 0; r < m_lines->rowCount(); ++r)
            sum = sum + Money::parseOrZero(m_lines->item(r, Amount)->text());
    } catch (const HotelError&) {
    }
    m_total->setText(sum.toString());
    if (m_paid)
        m_paid->setText(sum.toString());
}

void GoodsDocumentForm::saveClick() {
    // A cell still being edited is posted first.
    if (auto* editor = m_lines->findChild<QLineEdit*>(); editor && editor->isVisible()) {
        // commitData writes the editor's text into the item, which fires cellChanged and
        // recomputes the amount and total, before closeEditor removes the editor; without this,
        // the last typed value would not be read below.
        emit m_lines->itemDelegate()->commitData(editor);
        emit m_lines->itemDelegate()->closeEditor(editor);
    }
    // The draft carries the cell texts unparsed; GoodsDocuments::save checks them, and a rejection
    // arrives as a HotelError, shown as a warning with the form left as it was for correction.
    GoodsDocuments::Draft d;
    d.kind = m_kind;
    d.date = m_date->date();
    d.employee = m_employee->currentText();
    d.remark = m_remark->text();
    if (m_paid)
        d.paid = m_paid->text();
    if (m_supplier)
        d.supplier = m_supplier->currentText();
    for (int r = 0; r < m_lines->rowCount(); ++r)
        d.lines << GoodsDocuments::LineInput{m_lines->item(r, Goods)->text(),
                                             m_lines->item(r, Quantity)->text(),
                                             m_lines->item(r, UnitCost)->text()};
    const Captions c = captionsOf(m_kind);
    try {
        const GoodsDocuments::Saved s =
            GoodsDocuments(m_dm.main(), AppSettings::instance(), Clock::instance()).save(d);
        UiPrompt::info(this, c.done + u"\n货单编号："_s + s.number);
        // Only a successful save clears the form and fetches the next proposed number, so the same
        // lines are not saved twice from it.
        startDocument();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void GoodsDocumentForm::queryClick() {
    try {
        const GoodsDocuments docs(m_dm.main(), AppSettings::instance(), Clock::instance());
        const QDate from = m_from->date(), to = m_to->date();
        // Each row's values are appended in the order of the columns the constructor set for this
        // kind, with money fields passed through raw().
        if (m_headersRadio->isChecked()) {
            QList<QVariantList> rows;
            for (const GoodsDocuments::Header& h : docs.headers(m_kind, from, to)) {
                if (m_kind == Kind::Loss)
                    rows << QVariantList{h.number, h.date, h.lossAmount.raw(), h.employee, h.remark};
                else if (m_kind == Kind::Return)
                    rows << QVariantList{h.number,         h.date,     h.receivable.raw(),
                                         h.received.raw(), h.employee, h.remark};
                else
                    rows << QVariantList{h.number,     h.date,     h.payable.raw(),
                                         h.paid.raw(), h.employee, h.remark};
            }
            m_headerGrid->model()->setRows(rows);
        } else {
            QList<QVariantList> rows;
            for (const GoodsDocuments::LineRow& r : docs.lines(m_kind, from, to))
                rows << QVariantList{
                    r.number, r.line.goods, r.line.unitCost.raw(), r.line.quantity.raw(), r.line.amount.raw(),
                    r.date};
            m_lineGrid->model()->setRows(rows);
        }
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
