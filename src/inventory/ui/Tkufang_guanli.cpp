/*
 * Two-tab warehouse dialog over WarehouseService. The first tab lists warehouse names and edits
 * them in place with one line edit, switching between Browse, Adding and Editing modes. The second
 * tab chooses this machine's default warehouse. In Browse the line edit mirrors the grid's current
 * name. Adding and Editing make it writable and enable only save and cancel until one of them
 * returns to Browse. The default tab is reloaded each time it is selected.
 */
#include "Tkufang_guanli.h"

#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "inventory/warehouseservice.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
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

// Serves both as the grid's single column and as the key used to read and select grid rows.
const QString kName = u"库房名称"_s;

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tkufang_guanli::Tkufang_guanli(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_pages(new QTabWidget(this)), m_grid(new DataGrid(this)),
      m_name(new QLineEdit(this)), m_add(button(u"新增"_s, u"addButton"_s, this)),
      m_edit(button(u"修改"_s, u"editButton"_s, this)), m_save(button(u"保存"_s, u"saveButton"_s, this)),
      m_cancel(button(u"取消"_s, u"cancelButton"_s, this)),
      m_delete(button(u"删除"_s, u"deleteButton"_s, this)), m_default(new QComboBox(this)) {
    setObjectName(u"Tkufang_guanli"_s);
    setWindowTitle(u"库房管理"_s);
    m_pages->setObjectName(u"PageControl1"_s);
    m_grid->setObjectName(u"grid"_s);
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_name->setObjectName(u"nameEdit"_s);
    m_default->setObjectName(u"defaultBox"_s);
    m_grid->model()->setColumns({kName});

    auto* names = new QWidget(this);
    auto* form = new QFormLayout;
    form->addRow(u"库房名称："_s, m_name);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_add, m_edit, m_save, m_cancel, m_delete})
        buttons->addWidget(b);
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->addWidget(m_grid, 1);
    namesLayout->addLayout(form);
    namesLayout->addLayout(buttons);

    auto* machine = new QWidget(this);
    auto* set = button(u"设置"_s, u"setDefaultButton"_s, machine);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"本机默认库房："_s, machine));
    row->addWidget(m_default, 1);
    row->addWidget(set);
    auto* machineLayout = new QVBoxLayout(machine);
    machineLayout->addLayout(row);
    machineLayout->addWidget(new QLabel(u"本机的进货、退货、报损和销售都记入默认库房。"_s, machine));
    machineLayout->addStretch();

    m_pages->addTab(names, u"库房名称管理"_s);
    m_pages->addTab(machine, u"本机默认库房设置"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(460, 380);

    connect(m_add, &QPushButton::clicked, this, &Tkufang_guanli::addClick);
    connect(m_edit, &QPushButton::clicked, this, &Tkufang_guanli::editClick);
    connect(m_save, &QPushButton::clicked, this, &Tkufang_guanli::saveClick);
    connect(m_cancel, &QPushButton::clicked, this, &Tkufang_guanli::cancelClick);
    connect(m_delete, &QPushButton::clicked, this, &Tkufang_guanli::deleteClick);
    connect(set, &QPushButton::clicked, this, &Tkufang_guanli::setDefaultClick);
    // In Adding or Editing the line edit holds the user's entry, so moving the grid row must not
    // overwrite it.
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        if (m_mode == Mode::Browse)
            m_name->setText(GridRows::current(m_grid, kName));
    });
    // Index 1 is the default tab; it is reloaded on every switch so that names added on the first
    // tab appear.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            loadDefaultTab();
    });
    setMode(Mode::Browse);
}

void Tkufang_guanli::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Any unfinished add or edit is dropped when the program shows the dialog.
    setMode(Mode::Browse);
    reload();
    // Switching back to tab 0 does not call loadDefaultTab, which runs only for index 1.
    if (m_pages->currentIndex() != 0)
        m_pages->setCurrentIndex(0);
}

// The line edit is read-only exactly in Browse, and save and cancel are enabled exactly outside
// it.
void Tkufang_guanli::setMode(Mode m) {
    m_mode = m;
    const bool browse = m == Mode::Browse;
    m_add->setEnabled(browse);
    m_edit->setEnabled(browse);
    m_delete->setEnabled(browse);
    m_save->setEnabled(!browse);
    m_cancel->setEnabled(!browse);
    m_name->setReadOnly(browse);
}

void Tkufang_guanli::reload(const QString& keep) {
    const QStringList names = WarehouseService(m_dm.main(), AppSettings::instance()).names();
    QList<QVariantList> rows;
    for (const QString& n : names)
        rows << QVariantList{n};
    m_grid->model()->setRows(rows);
    // Falls back to the first row when keep is empty or no longer present.
    if (keep.isEmpty() || !GridRows::select(m_grid, kName, keep))
        GridRows::selectFirst(m_grid);
    // Keeps the line edit in step with the selection after the rows are replaced.
    m_name->setText(GridRows::current(m_grid, kName));
}

void Tkufang_guanli::loadDefaultTab() {
    WarehouseService svc(m_dm.main(), AppSettings::instance());
    m_default->clear();
    m_default->addItems(svc.names());
    // findText gives -1 when the default is not among the names, which leaves the box with no
    // current item.
    m_default->setCurrentIndex(m_default->findText(svc.defaultWarehouse()));
}

void Tkufang_guanli::addClick() {
    setMode(Mode::Adding);
    m_name->clear();
    m_name->setFocus();
}

void Tkufang_guanli::editClick() {
    // Requires a current row, because an edit renames the selected name and an empty grid has
    // none.
    if (m_grid->currentSourceRow() < 0)
        return;
    setMode(Mode::Editing);
    m_name->setFocus();
}

void Tkufang_guanli::saveClick() {
    WarehouseService svc(m_dm.main(), AppSettings::instance());
    try {
        if (m_mode == Mode::Adding)
            svc.addName(m_name->text());
        else if (m_mode == Mode::Editing)
            svc.renameName(GridRows::current(m_grid, kName), m_name->text());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        // The mode stays Adding or Editing so the entry can be corrected.
        return;
    }
    setMode(Mode::Browse);
    // The grid is searched for the trimmed entry; if no row matches, the first row is selected.
    reload(m_name->text().trimmed());
}

void Tkufang_guanli::cancelClick() {
    setMode(Mode::Browse);
    // Discards the typed text and shows the current row's name again.
    m_name->setText(GridRows::current(m_grid, kName));
}

void Tkufang_guanli::deleteClick() {
    if (m_grid->currentSourceRow() < 0)
        return;
    const QString caption = AppSettings::instance().productName + u"餐饮管理系统"_s;
    if (!UiPrompt::confirm(this, caption, u"确实要删除吗？"_s))
        return;
    try {
        WarehouseService(m_dm.main(), AppSettings::instance()).deleteName(GridRows::current(m_grid, kName));
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // Reloads whether or not the delete succeeded.
    reload();
}

void Tkufang_guanli::setDefaultClick() {
    try {
        WarehouseService(m_dm.main(), AppSettings::instance()).setDefaultWarehouse(m_default->currentText());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // The confirmation appears only after setDefaultWarehouse returned without an error.
    UiPrompt::info(this, u"本机库房设置完毕"_s);
}
