/*
 * Two dialogs over SupplierService. The list dialog searches by name, opens the edit dialog to add
 * or change a supplier, and deletes the current row. The edit dialog saves one supplier. Each
 * action builds a fresh SupplierService on the main session; a HotelError is shown as a warning
 * and the window stays as it was. The list caches the last result in m_rows and keys grid rows by
 * a hidden 编号 column. After a successful add or change it reloads and reselects that 编号, taking
 * the new id from supplier().
 */
#include "TFgonghuoshang_xinxi.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without auto-default, a focused button does not become the dialog's default, so Enter in a
    // field does not press it.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* edit(const QString& name, const QString& text, QWidget* parent) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    // Matches the 50-character limit that SupplierService checks, so a long entry is cut off while
    // typing rather than refused on save; the remark box has no such cap and relies on the 255
    // check.
    e->setMaxLength(50);
    return e;
}

} // namespace

// Each line edit's object name is its column name, which is the name field() looks up.
TFgonghuoshang_add::TFgonghuoshang_add(TDM& dm, const SupplierService::Supplier& s, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_supplier(s), m_code(edit(u"单位编号"_s, s.code, this)),
      m_name(edit(u"单位全称"_s, s.fullName, this)), m_contact(edit(u"联系人"_s, s.contact, this)),
      m_phone(edit(u"联系电话"_s, s.phone, this)), m_address(edit(u"联系地址"_s, s.address, this)),
      m_remark(new QPlainTextEdit(s.remark, this)) {
    setObjectName(u"TFgonghuoshang_add"_s);
    setWindowTitle(u"供货商编辑"_s);
    m_remark->setObjectName(u"备注"_s);
    // Tab moves focus out of the remark box instead of inserting a tab character.
    m_remark->setTabChangesFocus(true);
    auto* form = new QFormLayout;
    form->addRow(u"单位编号："_s, m_code);
    form->addRow(u"单位全称："_s, m_name);
    form->addRow(u"联系人："_s, m_contact);
    form->addRow(u"联系电话："_s, m_phone);
    form->addRow(u"联系地址："_s, m_address);
    form->addRow(u"备注信息："_s, m_remark);
    auto* ok = button(u"确定"_s, u"okButton"_s, this);
    auto* cancel = button(u"取消"_s, u"cancelButton"_s, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, 320);
    connect(ok, &QPushButton::clicked, this, &TFgonghuoshang_add::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Finds a line edit by the object name given in the constructor, for example field("联系电话"); a name
// with no such edit gives null.
QLineEdit* TFgonghuoshang_add::field(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

void TFgonghuoshang_add::okClick() {
    // Starting from the stored supplier keeps its 编号, which decides between add and edit below.
    SupplierService::Supplier s = m_supplier;
    s.code = m_code->text();
    s.fullName = m_name->text();
    s.contact = m_contact->text();
    s.phone = m_phone->text();
    s.address = m_address->text();
    s.remark = m_remark->toPlainText();
    try {
        const SupplierService svc(m_dm.main(), AppSettings::instance(), Clock::instance());
        // The added supplier, with its new 编号, replaces m_supplier so the list can select it after
        // the dialog closes.
        if (s.id.isEmpty())
            m_supplier = svc.add(s);
        else
            svc.edit(s);
    } catch (const HotelError& e) {
        // The dialog stays open with the typed values so they can be corrected.
        UiPrompt::warn(this, e.message());
        return;
    }
    accept();
}

TFgonghuoshang_xinxi::TFgonghuoshang_xinxi(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_search(new QLineEdit(this)), m_grid(new DataGrid(this)) {
    setObjectName(u"TFgonghuoshang_xinxi"_s);
    setWindowTitle(u"供货商信息"_s);
    m_search->setObjectName(u"searchEdit"_s);
    m_grid->setObjectName(u"grid"_s);
    m_grid->model()->setColumns(
        {u"单位编号"_s, u"单位全称"_s, u"联系人"_s, u"联系电话"_s, u"联系地址"_s, u"编号"_s});
    // Index 5 is 编号 in the column list above; it stays in the model so rows can be found and read
    // by 编号 without being shown.
    m_grid->view()->setColumnHidden(5, true);
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    auto* query = button(u"查询"_s, u"queryButton"_s, this);
    auto* add = button(u"添加"_s, u"addButton"_s, this);
    auto* edit = button(u"修改"_s, u"editButton"_s, this);
    auto* del = button(u"删除"_s, u"deleteButton"_s, this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"供货商名称"_s, this));
    top->addWidget(m_search, 1);
    for (QPushButton* b : {query, add, edit, del})
        top->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    resize(720, 420);
    connect(query, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::queryClick);
    connect(add, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::addClick);
    connect(edit, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::editClick);
    connect(del, &QPushButton::clicked, this, &TFgonghuoshang_xinxi::deleteClick);
    // Activating a row opens the same edit dialog as the 修改 button.
    connect(m_grid, &DataGrid::activated, this, &TFgonghuoshang_xinxi::editClick);
}

void TFgonghuoshang_xinxi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only a show requested by the program resets the search and reloads; a spontaneous show from
    // the window system keeps the current filter and rows.
    if (!e->spontaneous()) {
        m_search->clear();
        reload();
    }
}

void TFgonghuoshang_xinxi::reload(const QString& keepId) {
    try {
        // If list throws, m_rows and the grid keep the previous result.
        m_rows =
            SupplierService(m_dm.main(), AppSettings::instance(), Clock::instance()).list(m_search->text());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    QList<QVariantList> rows;
    for (const SupplierService::Supplier& s : m_rows)
        rows << QVariantList{s.code, s.fullName, s.contact, s.phone, s.address, s.id};
    m_grid->model()->setRows(rows);
    // Reselects keepId when it is given and still present; otherwise the first row is selected.
    if (keepId.isEmpty() || !GridRows::select(m_grid, u"编号"_s, keepId))
        GridRows::selectFirst(m_grid);
}

void TFgonghuoshang_xinxi::queryClick() {
    reload();
}

void TFgonghuoshang_xinxi::addClick() {
    TFgonghuoshang_add dialog(m_dm, SupplierService::Supplier(), this);
    // After a cancel nothing is reloaded.
    if (UiPrompt::runModal(&dialog) == QDialog::Accepted)
        reload(dialog.supplier().id);
}

void TFgonghuoshang_xinxi::editClick() {
    // The dialog is filled from m_rows as of the last reload, not from a fresh read.
    const QString id = GridRows::current(m_grid, u"编号"_s);
    // If no cached supplier has the current 编号, as with an empty grid, no dialog opens.
    for (const SupplierService::Supplier& s : m_rows) {
        if (s.id != id)
            continue;
        TFgonghuoshang_add dialog(m_dm, s, this);
        if (UiPrompt::runModal(&dialog) == QDialog::Accepted)
            reload(id);
        return;
    }
}

void TFgonghuoshang_xinxi::deleteClick() {
    const QString id = GridRows::current(m_grid, u"编号"_s);
    if (id.isEmpty())
        return;
    if (!UiPrompt::confirm(this, AppSettings::instance().productName + u"餐饮管理系统"_s,
                           u"确实要删除该供货商吗？"_s))
        return;
    try {
        SupplierService(m_dm.main(), AppSettings::instance(), Clock::instance()).remove(id);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // Reloads whether or not the delete succeeded; no keepId is passed, so the first row is
    // selected.
    reload();
}
