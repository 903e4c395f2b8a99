/*
 * Lists waiters from the 服务员列表 table in a grid, with an optional name filter, and shows the
 * selected row in a side form for adding, editing and deleting. The grid's current row drives the
 * form through loadDetail. An EditToggle owns the add, edit and delete buttons and calls back into
 * this dialog through its onAppend, onEdit, onPost and onCancel hooks. Writes go through a
 * StaffService built per call. After a successful write, reload refills the grid, resets the
 * toggle and reselects the touched name.
 */
#include "Tfuwuyuan_list.h"

#include "basedata/staffservice.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "edittoggle.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column key shared by the query, the grid columns and every GridRows lookup, so all three must
// use this exact text.
const QString kName = u"姓名"_s;

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, Enter in a line edit such as the search box does not also press a
    // button of the dialog.
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfuwuyuan_list::Tfuwuyuan_list(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_grid(new DataGrid(this)), m_search(new QLineEdit(this)),
      m_name(new QLineEdit(this)), m_post(new QLineEdit(this)), m_birthday(new QLineEdit(this)),
      m_sex(new QComboBox(this)), m_title(new QComboBox(this)), m_add(button(u"添加"_s, u"Button1"_s, this)),
      m_edit(button(u"编辑"_s, u"Button2"_s, this)), m_delete(button(u"删除"_s, u"Button3"_s, this)),
      m_toggle(new EditToggle(m_add, m_edit, m_delete, this)) {
    setObjectName(u"Tfuwuyuan_list"_s);
    setWindowTitle(u"服务员列表"_s);
    m_grid->setObjectName(u"grid"_s);
    m_grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_search->setObjectName(u"searchEdit"_s);
    m_name->setObjectName(u"nameEdit"_s);
    m_post->setObjectName(u"postEdit"_s);
    m_birthday->setObjectName(u"birthdayEdit"_s);
    m_sex->setObjectName(u"sexBox"_s);
    m_title->setObjectName(u"titleBox"_s);
    // Only these two entries exist. loadDetail maps any stored sex outside them to index -1, which
    // leaves the box blank.
    m_sex->addItems({u"男"_s, u"女"_s});
    m_grid->model()->setColumns({kName, u"性别"_s, u"职务"_s, u"职称"_s, u"生日"_s});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"姓名"_s, this));
    top->addWidget(m_search, 1);
    auto* search = button(u"查询"_s, u"searchButton"_s, this);
    top->addWidget(search);
    top->addStretch(2);

    auto* detail = new QGroupBox(u"详细信息"_s, this);
    auto* form = new QFormLayout;
    form->addRow(u"姓名："_s, m_name);
    form->addRow(u"性别："_s, m_sex);
    form->addRow(u"职务："_s, m_post);
    form->addRow(u"职称："_s, m_title);
    form->addRow(u"生日："_s, m_birthday);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_add, 0, 0);
    buttons->addWidget(m_edit, 0, 1);
    buttons->addWidget(m_delete, 1, 0);
    auto* quit = button(u"退出"_s, u"Button4"_s, this);
    buttons->addWidget(quit, 1, 1);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(form);
    detailLayout->addStretch();
    detailLayout->addLayout(buttons);
    detail->setFixedWidth(260);

    auto* centre = new QHBoxLayout;
    centre->addWidget(m_grid, 1);
    centre->addWidget(detail);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(centre, 1);
    resize(760, 440);

    connect(search, &QPushButton::clicked, this, &Tfuwuyuan_list::searchClick);
    connect(m_search, &QLineEdit::returnPressed, this, &Tfuwuyuan_list::searchClick);
    connect(m_delete, &QPushButton::clicked, this, &Tfuwuyuan_list::deleteClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DataGrid::currentRowChanged, this, [this] {
        // Another row: whatever was being typed is dropped and the captions go back.
        m_toggle->reset();
        loadDetail();
    });
    // textEdited fires only on user edits, so filling the form in loadDetail never counts as
    // typing.
    for (QLineEdit* e : {m_name, m_post, m_birthday})
        connect(e, &QLineEdit::textEdited, this, [this] { m_toggle->typing(); });

    // Clears the form for a new waiter, with sex on its first entry and no title, and always
    // answers true. onEdit, by contrast, answers false while no row is current.
    m_toggle->onAppend = [this] {
        m_loading = true;
        for (QLineEdit* e : {m_name, m_post, m_birthday})
            e->clear();
        m_sex->setCurrentIndex(0);
        m_title->setCurrentIndex(-1);
        m_loading = false;
        m_name->setFocus();
        return true;
    };
    m_toggle->onEdit = [this] { return m_grid->currentSourceRow() >= 0; };
    // onPost hands post()'s success flag back to the toggle. onCancel refills the form from the
    // current row, which drops whatever was typed.
    m_toggle->onPost = [this] { return post(); };
    m_toggle->onCancel = [this] { loadDetail(); };
}

// Runs on every show, spontaneous or not. The title choices are fetched again and the filter is
// cleared, so the list always opens unfiltered.
void Tfuwuyuan_list::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_title->clear();
    m_title->addItems(StaffService(m_dm.main(), AppSettings::instance()).titles());
    m_filter.clear();
    m_search->clear();
    reload();
}

void Tfuwuyuan_list::reload(const QString& keep) {
    // The filter travels as a bound parameter rather than being spliced into the SQL. Its pattern
    // comes from StaffService::searchPattern.
    SqlQuery q(m_dm.main(), m_filter.isEmpty() ? u"select 姓名,性别,职务,职称,生日 from 服务员列表"_s
                                               : u"select 姓名,性别,职务,职称,生日 from 服务员列表 "
                                                 "where 姓名 like :姓名"_s);
    if (!m_filter.isEmpty())
        q.bind(kName, StaffService::searchPattern(m_filter));
    q.exec();
    m_grid->model()->fill(q);
    // The toggle is reset before the reselect, so no half-finished add or edit outlives a refill.
    m_toggle->reset();
    // keep names the row to reselect. When keep is empty or the name is absent, for example
    // because the filter hides the saved waiter, the first row is taken.
    if (keep.isEmpty() || !GridRows::select(m_grid, kName, keep))
        GridRows::selectFirst(m_grid);
    loadDetail();
}

void Tfuwuyuan_list::loadDetail() {
    m_loading = true;
    m_name->setText(GridRows::current(m_grid, kName));
    m_post->setText(GridRows::current(m_grid, u"职务"_s));
    m_birthday->setText(GridRows::current(m_grid, u"生日"_s));
    // findText gives -1 for text not in the box, so an unknown sex shows as blank instead of a
    // wrong choice.
    m_sex->setCurrentIndex(m_sex->findText(GridRows::current(m_grid, u"性别"_s)));
    const QString title = GridRows::current(m_grid, u"职称"_s);
    // A stored title missing from the fetched list is appended first, so the next findText finds
    // it and the box can show it. An empty title skips this and gives index -1.
    if (!title.isEmpty() && m_title->findText(title) < 0)
        m_title->addItem(title);
    m_title->setCurrentIndex(m_title->findText(title));
    m_loading = false;
}

void Tfuwuyuan_list::searchClick() {
    // An empty search box clears the filter, and reload then lists every waiter.
    m_filter = m_search->text();
    reload();
}

bool Tfuwuyuan_list::post() {
    // Captures the form exactly as typed. Only the name used to reselect is trimmed here.
    StaffService::Waiter w{m_name->text(), m_sex->currentText(), m_post->text(), m_title->currentText(),
                           m_birthday->text()};
    try {
        StaffService svc(m_dm.main(), AppSettings::instance());
        // In edit mode the current row's name is the key of the record being replaced, so that row
        // must still be current when the post arrives.
        if (m_toggle->state() == EditToggle::State::Adding)
            svc.add(w);
        else
            svc.update(GridRows::current(m_grid, kName), w);
    } catch (const HotelError& e) {
        // The form keeps its text, and false tells the toggle that the post did not go through.
        UiPrompt::warn(this, e.message());
        return false;
    }
    // Reselects the saved waiter. For example, a name typed as " 李四 " is looked up as "李四".
    reload(w.name.trimmed());
    return true;
}

void Tfuwuyuan_list::deleteClick() {
    // With no current row, for example in an empty grid, there is nothing to delete and no prompt
    // is shown.
    if (m_grid->currentSourceRow() < 0)
        return;
    if (!UiPrompt::yesNo(this, u"是否删除选中服务员?"_s))
        return;
    try {
        StaffService(m_dm.main(), AppSettings::instance()).remove(GridRows::current(m_grid, kName));
    } catch (const HotelError& e) {
        // A failed delete leaves the grid as it was. Only success reloads it.
        UiPrompt::warn(this, e.message());
        return;
    }
    reload();
}
