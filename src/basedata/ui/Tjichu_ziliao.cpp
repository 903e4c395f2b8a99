/*
 * Edits a hotel's base data in one tabbed dialog: service categories, service items, room types
 * and rooms, member card types, charging and rounding rules, door-lock settings and print
 * templates. The widgets of each page are built once in the constructor. A page's data is fetched
 * by pageEntered when its tab becomes current, and FormShow reloads the first page and all rule
 * widgets when the program shows the dialog. Every write goes through a freshly built
 * BaseDataService wrapped in apply, which turns a HotelError into a warning and a false result.
 * Callers then reload their grid with the saved key reselected, or emit a HotelEvents signal.
 * Settings kept in sz.ini are written through an IniFile opened for each click.
 */
#include "Tjichu_ziliao.h"

#include "TFshangpin_add2.h"
#include "Tbaofang_add.h"
#include "Tshoupai_add.h"
#include "Tshoupai_piliang.h"
#include "basedata/basedataservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/inifile.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "edittoggle.h"
#include "reports/reportcatalog.h"
#include "reports/ui/reportdesignerwindow.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/gridrows.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/screenfit.h"
#include "widgets/ui/uiprompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Column keys shared by the queries, the grids and the GridRows lookups. Each must match the
// selected column name exactly.
const QString kCategory = u"类别"_s;
const QString kItemName = u"项目名称"_s;
const QString kRoomType = u"包房类型"_s;
const QString kRoom = u"手牌号"_s;
const QString kCardType = u"会员卡类型"_s;
// One confirmation text serves every delete button on every page.
const QString kDeleteQuestion = u"是否删除选中文档?"_s;

// The precision radios: caption and stored word.
const QList<QPair<QString, QString>> kPrecisions = {
    {u"四舍五入到元"_s, u"四舍五入"_s},
    {u"取整"_s, u"取整"_s},
    {u"取整+1"_s, u"取整加一"_s},
    {u"保留角分"_s, u"含角分"_s},
};
// Bill print styles. A style's index is its button id in m_billStyle, and the caption itself is
// the value that is stored and compared in loadRules.
const QStringList kStyles = {u"样式一"_s, u"样式二"_s, u"样式三"_s, u"样式四"_s, u"样式五"_s, u"样式六"_s};

// A width of zero or less leaves the width to the layout.
QLineEdit* lineEdit(QWidget* parent, const QString& name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

QRadioButton* radio(const QString& caption, const QString& name, QWidget* parent) {
    auto* r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

// Checks the button whose caption or stored word matches, or none at all.
void checkExactly(QButtonGroup* group, int id) {
    // An exclusive group will not let its last checked button be unchecked, so exclusivity is
    // switched off while the buttons are set. An id of -1, or any id without a button, leaves
    // every button unchecked.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(group->id(b) == id);
    group->setExclusive(true);
}

} // namespace

Tjichu_ziliao::Tjichu_ziliao(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tjichu_ziliao"_s);
    setWindowTitle(u"基础资料设置"_s);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    // Each page scrolls on a low screen (1080 lines at 150 %) rather than push the window off it.
    m_pages->addTab(ScreenFit::scrolling(buildCategoryPage()), u"服务类别设置"_s);
    m_pages->addTab(ScreenFit::scrolling(buildItemPage()), u"服务项目设置"_s);
    m_pages->addTab(ScreenFit::scrolling(buildRoomPage()), u"房间及房间区域设置"_s);
    m_pages->addTab(ScreenFit::scrolling(buildCardTypePage()), u"会员卡类型"_s);
    m_pages->addTab(ScreenFit::scrolling(buildOtherPage()), u"其他设置"_s);
    m_pages->addTab(ScreenFit::scrolling(buildDoorLockPage()), u"门锁设置"_s);
    m_pages->addTab(ScreenFit::scrolling(buildPrintingPage()), u"打印设置"_s);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    resize(900, 600);

    // The four editor dialogs are created once, parented here and reused. The item dialog runs
    // modally. The room-type, room and batch dialogs stay modeless and report back through saved,
    // which reloads the matching grid and reselects the saved key.
    m_itemDialog = new TFshangpin_add2(dm, this);
    m_typeDialog = new Tbaofang_add(dm, this);
    m_roomDialog = new Tshoupai_add(dm, this);
    m_batchDialog = new Tshoupai_piliang(dm, this);
    connect(m_typeDialog, &Tbaofang_add::saved, this, [this](const QString& t) { reloadRoomTypes(t); });
    connect(m_roomDialog, &Tshoupai_add::saved, this, [this](const QString& r) { reloadRooms(r); });
    connect(m_batchDialog, &Tshoupai_piliang::saved, this, [this] { reloadRooms(); });
    // Hooked up only after every tab exists. Building the pages therefore never runs pageEntered;
    // data arrives on show and on tab changes.
    connect(m_pages, &QTabWidget::currentChanged, this, &Tjichu_ziliao::pageEntered);
}

QPushButton* Tjichu_ziliao::addButton(const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // With auto-default off, Enter in any line edit of this dialog does not press one of these
    // buttons.
    b->setAutoDefault(false);
    return b;
}

// ---- page 0: service categories

QWidget* Tjichu_ziliao::buildCategoryPage() {
    auto* page = new QWidget(this);
    m_catGrid = new DataGrid(page);
    m_catGrid->view()->horizontalHeader()->setStretchLastSection(true);
    m_catGrid->setObjectName(u"categoryGrid"_s);
    m_catGrid->model()->setColumns({kCategory, u"是否需要服务生"_s, u"是否参与打折"_s});
    m_catName = lineEdit(page, u"categoryNameEdit"_s);
    m_catWaiter = new QComboBox(page);
    m_catWaiter->setObjectName(u"categoryWaiterBox"_s);
    // These captions must equal the stored values. loadCategoryDetail selects by findText on the
    // cell text, and any other text gives -1, a blank box.
    m_catWaiter->addItems({u"不需要"_s, u"需要"_s});
    m_catDiscount = new QComboBox(page);
    m_catDiscount->setObjectName(u"categoryDiscountBox"_s);
    m_catDiscount->addItems({u"是"_s, u"否"_s});

    auto* add = addButton(u"添加"_s, u"categoryAdd"_s);
    auto* edit = addButton(u"编辑"_s, u"categoryEdit"_s);
    auto* remove = addButton(u"删除"_s, u"categoryDelete"_s);
    auto* quit = addButton(u"退出"_s, u"categoryQuit"_s);
    m_catToggle = new EditToggle(add, edit, remove, this);

    auto* detail = new QGroupBox(u"类别信息"_s, page);
    auto* form = new QFormLayout;
    form->addRow(u"类别："_s, m_catName);
    form->addRow(u"是否需要服务生："_s, m_catWaiter);
    form->addRow(u"是否参与打折："_s, m_catDiscount);
    auto* buttons = new QGridLayout;
    buttons->addWidget(add, 0, 0);
    buttons->addWidget(edit, 0, 1);
    buttons->addWidget(remove, 1, 0);
    buttons->addWidget(quit, 1, 1);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(form);
    detailLayout->addStretch();
    detailLayout->addLayout(buttons);
    detail->setFixedWidth(300);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_catGrid, 1);
    layout->addWidget(detail);

    // A row change drops any pending add or edit and refills the form from the new row.
    connect(m_catGrid, &DataGrid::currentRowChanged, this, [this] {
        m_catToggle->reset();
        loadCategoryDetail();
    });
    connect(m_catName, &QLineEdit::textEdited, this, [this] { m_catToggle->typing(); });
    // activated fires only when the user picks an entry, so the programmatic index changes in
    // loadCategoryDetail never count as typing.
    connect(m_catWaiter, &QComboBox::activated, this, [this] { m_catToggle->typing(); });
    connect(m_catDiscount, &QComboBox::activated, this, [this] { m_catToggle->typing(); });
    connect(remove, &QPushButton::clicked, this, &Tjichu_ziliao::categoryDeleteClick);
    // Quit closes the whole dialog, not just this page.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    m_catToggle->onAppend = [this] {
        m_catName->clear();
        // A new row has no answer yet: it must be chosen before saving.
        m_catWaiter->setCurrentIndex(-1);
        m_catDiscount->setCurrentIndex(-1);
        m_catName->setFocus();
        return true;
    };
    // Edit is refused while no row is current. Post and cancel route back to postCategory and to a
    // fresh form load.
    m_catToggle->onEdit = [this] { return m_catGrid->currentSourceRow() >= 0; };
    m_catToggle->onPost = [this] { return postCategory(); };
    m_catToggle->onCancel = [this] { loadCategoryDetail(); };
    return page;
}

void Tjichu_ziliao::reloadCategories(const QString& keep) {
    SqlQuery q(m_dm.main(), u"select 类别,是否需要服务生,是否参与打折 from 酒店美容类别"_s);
    q.exec();
    m_catGrid->model()->fill(q);
    // The form is loaded explicitly after the reselect, so it matches the grid even if the
    // reselect leaves the current row unchanged.
    m_catToggle->reset();
    if (keep.isEmpty() || !GridRows::select(m_catGrid, kCategory, keep))
        GridRows::selectFirst(m_catGrid);
    loadCategoryDetail();
}

void Tjichu_ziliao::loadCategoryDetail() {
    m_catName->setText(GridRows::current(m_catGrid, kCategory));
    m_catWaiter->setCurrentIndex(m_catWaiter->findText(GridRows::current(m_catGrid, u"是否需要服务生"_s)));
    m_catDiscount->setCurrentIndex(m_catDiscount->findText(GridRows::current(m_catGrid, u"是否参与打折"_s)));
}

bool Tjichu_ziliao::postCategory() {
    // Only the waiter answer is checked here. After onAppend it sits at index -1, an empty text,
    // so a new row is refused until it is chosen. The discount answer goes to the service as it
    // stands.
    if (m_catWaiter->currentText().isEmpty()) {
        UiPrompt::warn(this, u"请选择是否需要服务生！！"_s);
        return false;
    }
    // old is empty when adding and holds the current row's category when editing. saveCategory
    // receives both the old and the new name.
    const QString old = m_catToggle->state() == EditToggle::State::Adding
                            ? QString()
                            : GridRows::current(m_catGrid, kCategory);
    try {
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .saveCategory(old, m_catName->text(), m_catWaiter->currentText(), m_catDiscount->currentText());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return false;
    }
    // The trimmed new name picks the row to reselect after the refill.
    reloadCategories(m_catName->text().trimmed());
    return true;
}

void Tjichu_ziliao::categoryDeleteClick() {
    // The short-circuit means no prompt appears when no row is current.
    if (m_catGrid->currentSourceRow() < 0 || !UiPrompt::yesNo(this, kDeleteQuestion))
        return;
    try {
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .deleteCategory(GridRows::current(m_catGrid, kCategory));
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // The grid reloads even after a failed delete, so it shows the table as it now stands.
    reloadCategories();
}

// ---- page 1: service items

QWidget* Tjichu_ziliao::buildItemPage() {
    auto* page = new QWidget(this);
    m_itemGrid = new DataGrid(page);
    m_itemGrid->view()->horizontalHeader()->setStretchLastSection(true);
    m_itemGrid->setObjectName(u"itemGrid"_s);
    m_itemGrid->model()->setColumns({kItemName, u"项目编号"_s, u"项目类别"_s, u"项目价格"_s, u"提成"_s,
                                     u"参与库存计算"_s, u"成本"_s, u"项目拼音"_s, u"项目描述"_s},
                                    {kItemName, u"项目编号"_s, u"项目类别"_s, u"价格"_s, u"提成"_s,
                                     u"参与库存计算"_s, u"成本"_s, u"项目拼音"_s, u"项目描述"_s});
    // These two columns are read back with money() in itemEditClick, not as plain text.
    m_itemGrid->model()->setMoneyColumns({u"项目价格"_s, u"成本"_s});
    // The dialog needs the whole row; the list shows the first six columns.
    for (int c = 6; c < 9; ++c)
        m_itemGrid->view()->setColumnHidden(c, true);

    auto* add = addButton(u"添加"_s, u"itemAdd"_s);
    auto* edit = addButton(u"编辑"_s, u"itemEdit"_s);
    auto* remove = addButton(u"删除"_s, u"itemDelete"_s);
    auto* quit = addButton(u"退出"_s, u"itemQuit"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {add, edit, remove, quit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_itemGrid, 1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &Tjichu_ziliao::itemAddClick);
    connect(edit, &QPushButton::clicked, this, &Tjichu_ziliao::itemEditClick);
    connect(remove, &QPushButton::clicked, this, &Tjichu_ziliao::itemDeleteClick);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // Activating a row opens the same edit dialog as the edit button.
    connect(m_itemGrid, &DataGrid::activated, this, &Tjichu_ziliao::itemEditClick);
    return page;
}

void Tjichu_ziliao::reloadItems(const QString& keep) {
    SqlQuery q(m_dm.main(), u"select 项目名称,项目编号,项目类别,项目价格,提成,参与库存计算,成本,"
                            "项目拼音,项目描述 from 酒店服务项目"_s);
    q.exec();
    m_itemGrid->model()->fill(q);
    // This page has no EditToggle; items change only through the item dialog, so a reload just
    // reselects.
    if (keep.isEmpty() || !GridRows::select(m_itemGrid, kItemName, keep))
        GridRows::selectFirst(m_itemGrid);
}

void Tjichu_ziliao::itemAddClick() {
    // The new item starts in the current row's category, or an empty one when no row is current.
    m_itemDialog->startNew(GridRows::current(m_itemGrid, u"项目类别"_s));
    if (UiPrompt::runModal(m_itemDialog) == QDialog::Accepted)
        reloadItems(m_itemDialog->nameEdit()->text().trimmed());
}

void Tjichu_ziliao::itemEditClick() {
    // The whole row, hidden columns included, is copied into an Item for the dialog.
    const int row = m_itemGrid->currentSourceRow();
    if (row < 0)
        return;
    const RowsModel* m = m_itemGrid->model();
    BaseDataService::Item item;
    item.name = m->text(row, kItemName);
    item.code = m->text(row, u"项目编号"_s);
    item.category = m->text(row, u"项目类别"_s);
    // Price and cost are taken as money values and turned into text for the dialog.
    item.price = m->money(row, u"项目价格"_s).toString();
    item.cost = m->money(row, u"成本"_s).toString();
    item.commission = m->text(row, u"提成"_s);
    // Only the exact text 是 counts as stock-kept. Anything else, blank included, gives false.
    item.stockKept = m->text(row, u"参与库存计算"_s) == u"是"_s;
    item.pinyin = m->text(row, u"项目拼音"_s);
    item.description = m->text(row, u"项目描述"_s);
    m_itemDialog->startEdit(item);
    if (UiPrompt::runModal(m_itemDialog) == QDialog::Accepted)
        reloadItems(m_itemDialog->nameEdit()->text().trimmed());
}

void Tjichu_ziliao::itemDeleteClick() {
    if (m_itemGrid->currentSourceRow() < 0 || !UiPrompt::yesNo(this, kDeleteQuestion))
        return;
    try {
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .deleteItem(GridRows::current(m_itemGrid, kItemName));
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    reloadItems();
}

// ---- page 2: rooms and room types

QWidget* Tjichu_ziliao::buildRoomPage() {
    auto* page = new QWidget(this);

    auto* dirty = new QGroupBox(u"脏台设置"_s, page);
    m_dirtyManual = radio(u"手工修改脏台为空闲"_s, u"dirtyManual"_s, dirty);
    m_dirtyAuto = radio(u"自动修改脏台为空闲"_s, u"dirtyAuto"_s, dirty);
    m_dirtyMinutes = new QSpinBox(dirty);
    m_dirtyMinutes->setObjectName(u"dirtyMinutes"_s);
    // Accepts 0 to 99999 minutes. The default of 20 is replaced by the stored value in loadRules.
    m_dirtyMinutes->setRange(0, 99999);
    m_dirtyMinutes->setValue(20);
    auto* dirtyOk = addButton(u"确定"_s, u"dirtyOk"_s);
    auto* dirtyLayout = new QHBoxLayout(dirty);
    dirtyLayout->addWidget(m_dirtyManual);
    dirtyLayout->addWidget(m_dirtyAuto);
    dirtyLayout->addSpacing(16);
    dirtyLayout->addWidget(new QLabel(u"结账"_s, dirty));
    dirtyLayout->addWidget(m_dirtyMinutes);
    dirtyLayout->addWidget(new QLabel(u"分钟后变为空闲"_s, dirty));
    dirtyLayout->addStretch();
    dirtyLayout->addWidget(dirtyOk);
    connect(dirtyOk, &QPushButton::clicked, this, &Tjichu_ziliao::dirtyRoomOkClick);

    auto* types = new QGroupBox(u"包房类型"_s, page);
    m_typeGrid = new DataGrid(types);
    m_typeGrid->view()->horizontalHeader()->setStretchLastSection(true);
    m_typeGrid->setObjectName(u"roomTypeGrid"_s);
    // Each room type row carries a unit price and an hourly price, both shown as money.
    m_typeGrid->model()->setColumns({kRoomType, u"单价"_s, u"钟点房价"_s});
    m_typeGrid->model()->setMoneyColumns({u"单价"_s, u"钟点房价"_s});
    auto* typeAdd = addButton(u"增加类型"_s, u"roomTypeAdd"_s);
    auto* typeEdit = addButton(u"修改类型"_s, u"roomTypeEdit"_s);
    auto* typeDelete = addButton(u"删除类型"_s, u"roomTypeDelete"_s);
    auto* typeButtons = new QHBoxLayout;
    for (QPushButton* b : {typeAdd, typeEdit, typeDelete})
        typeButtons->addWidget(b);
    auto* typesLayout = new QVBoxLayout(types);
    typesLayout->addWidget(m_typeGrid, 1);
    typesLayout->addLayout(typeButtons);
    connect(typeAdd, &QPushButton::clicked, this, &Tjichu_ziliao::roomTypeAddClick);
    connect(typeEdit, &QPushButton::clicked, this, &Tjichu_ziliao::roomTypeEditClick);
    connect(typeDelete, &QPushButton::clicked, this, &Tjichu_ziliao::roomTypeDeleteClick);

    auto* rooms = new QGroupBox(u"手牌列表"_s, page);
    m_roomGrid = new DataGrid(rooms);
    m_roomGrid->view()->horizontalHeader()->setStretchLastSection(true);
    m_roomGrid->setObjectName(u"roomGrid"_s);
    m_roomGrid->model()->setColumns({kRoom, kRoomType});
    auto* roomAdd = addButton(u"单个增加"_s, u"roomAdd"_s);
    auto* roomBatch = addButton(u"批量增加"_s, u"roomBatch"_s);
    auto* roomEdit = addButton(u"修改手牌"_s, u"roomEdit"_s);
    auto* roomDelete = addButton(u"删除手牌"_s, u"roomDelete"_s);
    auto* roomButtons = new QHBoxLayout;
    for (QPushButton* b : {roomAdd, roomBatch, roomEdit, roomDelete})
        roomButtons->addWidget(b);
    auto* roomsLayout = new QVBoxLayout(rooms);
    roomsLayout->addWidget(m_roomGrid, 1);
    roomsLayout->addLayout(roomButtons);
    connect(roomAdd, &QPushButton::clicked, this, &Tjichu_ziliao::roomAddClick);
    connect(roomBatch, &QPushButton::clicked, this, &Tjichu_ziliao::roomBatchClick);
    connect(roomEdit, &QPushButton::clicked, this, &Tjichu_ziliao::roomEditClick);
    connect(roomDelete, &QPushButton::clicked, this, &Tjichu_ziliao::roomDeleteClick);

    auto* lists = new QHBoxLayout;
    lists->addWidget(types, 1);
    lists->addWidget(rooms, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(dirty);
    layout->addLayout(lists, 1);
    return page;
}

void Tjichu_ziliao::reloadRoomTypes(const QString& keep) {
    // Types are listed by id and rooms by room number, so both lists keep a stable order across
    // reloads.
    SqlQuery q(m_dm.main(), u"select 包房类型,单价,钟点房价 from 酒店包房类型 order by id"_s);
    q.exec();
    m_typeGrid->model()->fill(q);
    if (keep.isEmpty() || !GridRows::select(m_typeGrid, kRoomType, keep))
        GridRows::selectFirst(m_typeGrid);
}

void Tjichu_ziliao::reloadRooms(const QString& keep) {
    SqlQuery q(m_dm.main(), u"select 手牌号,包房类型 from 酒店手牌表 order by 手牌号"_s);
    q.exec();
    m_roomGrid->model()->fill(q);
    if (keep.isEmpty() || !GridRows::select(m_roomGrid, kRoom, keep))
        GridRows::selectFirst(m_roomGrid);
}

// Runs write and reports whether it finished. A HotelError becomes a warning and false; any other
// exception passes through.
bool Tjichu_ziliao::apply(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return false;
    }
}

void Tjichu_ziliao::dirtyRoomOkClick() {
    // The ini file is opened per click and handed to the service. The minutes go as cleanText, the
    // spin box's digits without prefix or suffix.
    IniFile sz(m_dm.path(u"sz.ini"_s));
    // The auto radio stores 自动; anything else, including neither radio checked, stores 手工.
    const QString mode = m_dirtyAuto->isChecked() ? u"自动"_s : u"手工"_s;
    if (!apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setDirtyRoomRule(sz, mode, m_dirtyMinutes->cleanText());
        }))
        return;
    // Emitted only after a successful write, followed by a confirmation.
    emit HotelEvents::instance().dirtyRoomRuleChanged();
    UiPrompt::info(this, u"设置完毕"_s);
}

void Tjichu_ziliao::roomTypeAddClick() {
    m_typeDialog->startNew();
    // Modeless: show plus raise brings an already open dialog to the front instead of opening a
    // second one.
    m_typeDialog->show();
    m_typeDialog->raise();
}

void Tjichu_ziliao::roomTypeEditClick() {
    const int row = m_typeGrid->currentSourceRow();
    if (row < 0)
        return;
    // The row's type name and both prices, read as money, seed the dialog.
    m_typeDialog->startEdit(m_typeGrid->model()->text(row, kRoomType),
                            m_typeGrid->model()->money(row, u"单价"_s),
                            m_typeGrid->model()->money(row, u"钟点房价"_s));
    m_typeDialog->show();
    m_typeDialog->raise();
}

void Tjichu_ziliao::roomTypeDeleteClick() {
    if (m_typeGrid->currentSourceRow() < 0 || !UiPrompt::yesNo(this, kDeleteQuestion))
        return;
    if (apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .deleteRoomType(GridRows::current(m_typeGrid, kRoomType));
        }))
        emit HotelEvents::instance().roomsChanged();
    reloadRoomTypes();
}

void Tjichu_ziliao::roomAddClick() {
    m_roomDialog->startNew();
    m_roomDialog->show();
    m_roomDialog->raise();
}

void Tjichu_ziliao::roomBatchClick() {
    m_batchDialog->show();
    m_batchDialog->raise();
}

void Tjichu_ziliao::roomEditClick() {
    const int row = m_roomGrid->currentSourceRow();
    if (row < 0)
        return;
    const QString room = m_roomGrid->model()->text(row, kRoom);
    // A room with open consumption lines cannot be edited. The check runs before the dialog opens,
    // using the row's room number.
    if (BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).roomHasOpenLines(room)) {
        UiPrompt::warn(this, u"此房间正在消费，不能修改"_s);
        return;
    }
    m_roomDialog->startEdit(room, m_roomGrid->model()->text(row, kRoomType));
    m_roomDialog->show();
    m_roomDialog->raise();
}

void Tjichu_ziliao::roomDeleteClick() {
    if (m_roomGrid->currentSourceRow() < 0 || !UiPrompt::yesNo(this, kDeleteQuestion))
        return;
    const QString room = GridRows::current(m_roomGrid, kRoom);
    if (!apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).deleteRoom(room);
        }))
        return;
    reloadRooms();
    emit HotelEvents::instance().roomsChanged();
}

// ---- page 3: member card types

QWidget* Tjichu_ziliao::buildCardTypePage() {
    auto* page = new QWidget(this);
    m_cardGrid = new DataGrid(page);
    m_cardGrid->view()->horizontalHeader()->setStretchLastSection(true);
    m_cardGrid->setObjectName(u"cardTypeGrid"_s);
    m_cardGrid->model()->setColumns({kCardType, u"折扣率"_s, u"提成"_s, u"描述"_s});
    // The description column is hidden in the grid but still loaded into the form.
    m_cardGrid->view()->setColumnHidden(3, true);
    m_cardName = lineEdit(page, u"cardTypeEdit"_s);
    m_cardRate = lineEdit(page, u"cardRateEdit"_s);
    m_cardCommission = lineEdit(page, u"cardCommissionEdit"_s);
    m_cardDescription = new QPlainTextEdit(page);
    m_cardDescription->setObjectName(u"cardDescriptionEdit"_s);
    m_cardDescription->setTabChangesFocus(true);
    m_cardRate->setPlaceholderText(u"10为不打折，8为八折"_s);

    auto* add = addButton(u"添加"_s, u"cardTypeAdd"_s);
    auto* edit = addButton(u"编辑"_s, u"cardTypeEditButton"_s);
    auto* remove = addButton(u"删除"_s, u"cardTypeDelete"_s);
    auto* quit = addButton(u"退出"_s, u"cardTypeQuit"_s);
    m_cardToggle = new EditToggle(add, edit, remove, this);

    auto* detail = new QGroupBox(u"卡类型信息"_s, page);
    auto* form = new QFormLayout;
    form->addRow(u"卡类型："_s, m_cardName);
    form->addRow(u"折扣率："_s, m_cardRate);
    form->addRow(u"办卡提成："_s, m_cardCommission);
    form->addRow(u"描述："_s, m_cardDescription);
    auto* buttons = new QGridLayout;
    buttons->addWidget(add, 0, 0);
    buttons->addWidget(edit, 0, 1);
    buttons->addWidget(remove, 1, 0);
    buttons->addWidget(quit, 1, 1);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(form);
    detailLayout->addLayout(buttons);
    detail->setFixedWidth(300);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_cardGrid, 1);
    layout->addWidget(detail);

    // Moving to another row keeps the captions here; only reopening the table resets them.
    connect(m_cardGrid, &DataGrid::currentRowChanged, this, [this] {
        // While an add or edit is open, the form keeps what was typed instead of showing the new
        // row.
        if (!m_cardToggle->isEditing())
            loadCardTypeDetail();
    });
    for (QLineEdit* e : {m_cardName, m_cardRate, m_cardCommission})
        connect(e, &QLineEdit::textEdited, this, [this] { m_cardToggle->typing(); });
    // textChanged also fires on setPlainText and clear, unlike textEdited on the line edits.
    // m_loading marks those programmatic fills so they do not count as typing.
    connect(m_cardDescription, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_cardToggle->typing();
    });
    connect(remove, &QPushButton::clicked, this, &Tjichu_ziliao::cardTypeDeleteClick);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    m_cardToggle->onAppend = [this] {
        m_loading = true;
        for (QLineEdit* e : {m_cardName, m_cardRate, m_cardCommission})
            e->clear();
        m_cardDescription->clear();
        m_loading = false;
        m_cardName->setFocus();
        return true;
    };
    m_cardToggle->onEdit = [this] { return m_cardGrid->currentSourceRow() >= 0; };
    m_cardToggle->onPost = [this] { return postCardType(); };
    m_cardToggle->onCancel = [this] { loadCardTypeDetail(); };
    return page;
}

void Tjichu_ziliao::reloadCardTypes(const QString& keep) {
    SqlQuery q(m_dm.main(), u"select 会员卡类型,折扣率,提成,描述 from 会员卡类型"_s);
    q.exec();
    m_cardGrid->model()->fill(q);
    // The reset comes before the reselect. Otherwise currentRowChanged, seeing an open edit, would
    // keep the old form text.
    m_cardToggle->reset();
    if (keep.isEmpty() || !GridRows::select(m_cardGrid, kCardType, keep))
        GridRows::selectFirst(m_cardGrid);
    loadCardTypeDetail();
}

void Tjichu_ziliao::loadCardTypeDetail() {
    m_loading = true;
    m_cardName->setText(GridRows::current(m_cardGrid, kCardType));
    m_cardRate->setText(GridRows::current(m_cardGrid, u"折扣率"_s));
    m_cardCommission->setText(GridRows::current(m_cardGrid, u"提成"_s));
    m_cardDescription->setPlainText(GridRows::current(m_cardGrid, u"描述"_s));
    m_loading = false;
}

bool Tjichu_ziliao::postCardType() {
    // Same key rule as categories: empty when adding, the current row's card type when editing.
    const QString old = m_cardToggle->state() == EditToggle::State::Adding
                            ? QString()
                            : GridRows::current(m_cardGrid, kCardType);
    if (!apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .saveCardType(old, m_cardName->text(), m_cardRate->text(), m_cardCommission->text(),
                              m_cardDescription->toPlainText());
        }))
        return false;
    reloadCardTypes(m_cardName->text().trimmed());
    return true;
}

void Tjichu_ziliao::cardTypeDeleteClick() {
    if (m_cardGrid->currentSourceRow() < 0 || !UiPrompt::yesNo(this, kDeleteQuestion))
        return;
    // The result is not checked; the grid reloads whether or not the delete succeeded.
    apply([&] {
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .deleteCardType(GridRows::current(m_cardGrid, kCardType));
    });
    reloadCardTypes();
}

// ---- page 4: other settings

QWidget* Tjichu_ziliao::buildOtherPage() {
    auto* page = new QWidget(this);

    auto* info = new QGroupBox(u"酒店信息设置"_s, page);
    m_hotelName = lineEdit(info, u"hotelNameEdit"_s);
    m_footnote1 = lineEdit(info, u"footnote1Edit"_s);
    m_footnote2 = lineEdit(info, u"footnote2Edit"_s);
    auto* infoSet = addButton(u"设置"_s, u"hotelInfoSet"_s);
    auto* infoForm = new QFormLayout(info);
    infoForm->addRow(u"酒店名称："_s, m_hotelName);
    infoForm->addRow(u"脚注1："_s, m_footnote1);
    infoForm->addRow(u"脚注2："_s, m_footnote2);
    auto* infoButtons = new QHBoxLayout;
    infoButtons->addStretch();
    infoButtons->addWidget(infoSet);
    infoForm->addRow(infoButtons);
    for (QLineEdit* e : {m_hotelName, m_footnote1, m_footnote2})
        connect(e, &QLineEdit::textEdited, this, [this] { m_hotelInfoEdited = true; });
    connect(infoSet, &QPushButton::clicked, this, &Tjichu_ziliao::hotelInfoSetClick);

    auto* charge = new QGroupBox(u"房费计算设置"_s, page);
    m_chargeManual = radio(u"不自动计算"_s, u"chargeManual"_s, charge);
    m_chargeAuto = radio(u"自动计算"_s, u"chargeAuto"_s, charge);
    auto* days = new QGroupBox(u"起始天数"_s, charge);
    m_halfDay = radio(u"0.5天"_s, u"startHalfDay"_s, days);
    m_oneDay = radio(u"1天"_s, u"startOneDay"_s, days);
    auto* daysLayout = new QHBoxLayout(days);
    daysLayout->addWidget(m_halfDay);
    daysLayout->addWidget(m_oneDay);
    auto* chargeSet = addButton(u"设置"_s, u"chargeSet"_s);
    auto* chargeLayout = new QGridLayout(charge);
    chargeLayout->addWidget(m_chargeManual, 0, 0);
    chargeLayout->addWidget(m_chargeAuto, 0, 1);
    chargeLayout->addWidget(days, 1, 0, 1, 2);
    chargeLayout->addWidget(chargeSet, 2, 1, Qt::AlignRight);
    connect(chargeSet, &QPushButton::clicked, this, &Tjichu_ziliao::roomChargeSetClick);

    auto* surcharge = new QGroupBox(u"房费自动计算设置"_s, page);
    m_halfDayHour = lineEdit(surcharge, u"halfDayHourEdit"_s, 50);
    m_fullDayHour = lineEdit(surcharge, u"fullDayHourEdit"_s, 50);
    auto* surchargeSet = addButton(u"设置"_s, u"surchargeSet"_s);
    auto* surchargeLayout = new QGridLayout(surcharge);
    surchargeLayout->addWidget(new QLabel(u"客人退房在次日"_s, surcharge), 0, 0);
    surchargeLayout->addWidget(m_halfDayHour, 0, 1);
    surchargeLayout->addWidget(new QLabel(u"点以后追加半天"_s, surcharge), 0, 2);
    surchargeLayout->addWidget(new QLabel(u"客人退房在"_s, surcharge), 1, 0);
    surchargeLayout->addWidget(m_fullDayHour, 1, 1);
    surchargeLayout->addWidget(new QLabel(u"点以后追加一天"_s, surcharge), 1, 2);
    surchargeLayout->setColumnStretch(3, 1);
    surchargeLayout->addWidget(surchargeSet, 2, 3, Qt::AlignRight);
    connect(surchargeSet, &QPushButton::clicked, this, &Tjichu_ziliao::surchargeSetClick);

    auto* precision = new QGroupBox(u"计算结果精度"_s, page);
    // Button ids are indices into kPrecisions, so checkedId maps straight to the stored word.
    m_precision = new QButtonGroup(this);
    auto* precisionLayout = new QGridLayout(precision);
    for (int i = 0; i < kPrecisions.size(); ++i) {
        auto* r = radio(kPrecisions[i].first, u"precision%1"_s.arg(i + 1), precision);
        m_precision->addButton(r, i);
        precisionLayout->addWidget(r, 0, i);
    }
    // The calculation-process radios sit inside the precision box and are saved by the same
    // button.
    auto* process = new QGroupBox(u"计算过程设置"_s, precision);
    m_processUnit = radio(u"先进行单价x折扣的四舍五入，再乘以天数"_s, u"processUnit"_s, process);
    m_processAmount = radio(u"先单价乘以折扣乘以天数，再四舍五入"_s, u"processAmount"_s, process);
    auto* processLayout = new QVBoxLayout(process);
    processLayout->addWidget(m_processUnit);
    processLayout->addWidget(m_processAmount);
    auto* precisionSet = addButton(u"设置"_s, u"precisionSet"_s);
    precisionLayout->addWidget(process, 1, 0, 1, 4);
    precisionLayout->addWidget(precisionSet, 2, 3, Qt::AlignRight);
    connect(precisionSet, &QPushButton::clicked, this, &Tjichu_ziliao::precisionSetClick);

    auto* hourly = new QGroupBox(u"钟点房设置"_s, page);
    m_hourlyMinimum = lineEdit(hourly, u"hourlyMinimumEdit"_s, 50);
    m_hourlyToDay = lineEdit(hourly, u"hourlyToDayEdit"_s, 50);
    auto* hourlySet = addButton(u"设置"_s, u"hourlySet"_s);
    auto* hourlyLayout = new QGridLayout(hourly);
    hourlyLayout->addWidget(new QLabel(u"最少按"_s, hourly), 0, 0);
    hourlyLayout->addWidget(m_hourlyMinimum, 0, 1);
    hourlyLayout->addWidget(new QLabel(u"小时计算"_s, hourly), 0, 2);
    hourlyLayout->addWidget(new QLabel(u"超过"_s, hourly), 1, 0);
    hourlyLayout->addWidget(m_hourlyToDay, 1, 1);
    hourlyLayout->addWidget(new QLabel(u"小时按全天房计算"_s, hourly), 1, 2);
    hourlyLayout->setColumnStretch(3, 1);
    hourlyLayout->addWidget(hourlySet, 2, 3, Qt::AlignRight);
    connect(hourlySet, &QPushButton::clicked, this, &Tjichu_ziliao::hourlySetClick);

    auto* points = new QGroupBox(u"积分设置"_s, page);
    m_pointsRoomOnly = new QCheckBox(u"只有房费计入积分"_s, points);
    m_pointsRoomOnly->setObjectName(u"pointsRoomOnly"_s);
    auto* pointsSet = addButton(u"设置"_s, u"pointsSet"_s);
    auto* pointsLayout = new QHBoxLayout(points);
    pointsLayout->addWidget(m_pointsRoomOnly);
    pointsLayout->addStretch();
    pointsLayout->addWidget(pointsSet);
    connect(pointsSet, &QPushButton::clicked, this, &Tjichu_ziliao::pointsSetClick);

    auto* layout = new QGridLayout(page);
    layout->addWidget(info, 0, 0);
    layout->addWidget(charge, 0, 1);
    layout->addWidget(surcharge, 1, 0);
    layout->addWidget(hourly, 1, 1);
    layout->addWidget(precision, 2, 0, 1, 2);
    layout->addWidget(points, 3, 0, 1, 2);
    layout->setRowStretch(4, 1);
    return page;
}

void Tjichu_ziliao::loadHotelInfo() {
    const BaseDataService::HotelInfo info =
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).hotelInfo();
    m_hotelName->setText(info.name);
    // The service's phone goes into footnote 1 and its address into footnote 2, and setHotelInfo
    // takes them back in that order.
    m_footnote1->setText(info.phone);
    m_footnote2->setText(info.address);
    // A fresh load counts as unedited.
    m_hotelInfoEdited = false;
}

void Tjichu_ziliao::hotelInfoSetClick() {
    // Nothing typed since the page was entered: nothing to save.
    if (!m_hotelInfoEdited)
        return;
    if (!apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setHotelInfo(m_hotelName->text(), m_footnote1->text(), m_footnote2->text());
        }))
        return;
    m_hotelInfoEdited = false;
    UiPrompt::info(this, u"信息保存完毕"_s);
}

void Tjichu_ziliao::roomChargeSetClick() {
    IniFile sz(m_dm.path(u"sz.ini"_s));
    if (apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setRoomChargeRule(sz, m_chargeAuto->isChecked(), m_halfDay->isChecked());
        }))
        emit HotelEvents::instance().roomChargeModeChanged();
}

void Tjichu_ziliao::surchargeSetClick() {
    IniFile sz(m_dm.path(u"sz.ini"_s));
    if (apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setSurchargeHours(sz, m_halfDayHour->text(), m_fullDayHour->text());
        }))
        UiPrompt::info(this, u"保存完毕"_s);
}

void Tjichu_ziliao::precisionSetClick() {
    IniFile sz(m_dm.path(u"sz.ini"_s));
    // With no radio checked, id is -1 and an empty precision word is saved. For example, 取整
    // checked gives id 1, which stores 取整.
    const int id = m_precision->checkedId();
    const QString precision = id >= 0 ? kPrecisions[id].second : QString();
    // The unit radio stores 单价折扣处理; anything else, including neither radio checked, stores 金额折扣处理.
    const QString process = m_processUnit->isChecked() ? u"单价折扣处理"_s : u"金额折扣处理"_s;
    if (apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setPrecision(sz, precision, process);
        }))
        UiPrompt::info(this, u"计算精度设置完毕"_s);
}

void Tjichu_ziliao::hourlySetClick() {
    IniFile sz(m_dm.path(u"sz.ini"_s));
    if (apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setHourlyRule(sz, m_hourlyMinimum->text(), m_hourlyToDay->text());
        }))
        UiPrompt::info(this, u"保存完毕"_s);
}

void Tjichu_ziliao::pointsSetClick() {
    // A failure warns; success gives no message.
    apply([&] {
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .setPointsRule(m_pointsRoomOnly->isChecked());
    });
}

// ---- page 5: door lock

QWidget* Tjichu_ziliao::buildDoorLockPage() {
    auto* page = new QWidget(this);
    auto* box = new QGroupBox(u"门锁设置"_s, page);
    m_lockId = lineEdit(box, u"lockIdEdit"_s);
    m_lockPassword = lineEdit(box, u"lockPasswordEdit"_s);
    m_lockPassword->setEchoMode(QLineEdit::Password);
    m_lockModel = new QComboBox(box);
    m_lockModel->setObjectName(u"lockModelBox"_s);
    m_lockModel->addItem(u"必达门锁"_s);
    m_lockPort = new QComboBox(box);
    m_lockPort->setObjectName(u"lockPortBox"_s);
    m_lockPort->addItems({u"COM1"_s, u"COM2"_s, u"COM3"_s, u"COM4"_s});
    auto* save = addButton(u"保存"_s, u"doorLockSave"_s);
    auto* form = new QFormLayout(box);
    form->addRow(u"酒店标识："_s, m_lockId);
    form->addRow(u"酒店密码："_s, m_lockPassword);
    form->addRow(u"门锁型号："_s, m_lockModel);
    form->addRow(u"通讯端口："_s, m_lockPort);
    form->addRow(QString(), save);
    box->setFixedWidth(360);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch();
    for (QLineEdit* e : {m_lockId, m_lockPassword})
        connect(e, &QLineEdit::textEdited, this, [this] { m_doorLockEdited = true; });
    for (QComboBox* c : {m_lockModel, m_lockPort})
        connect(c, &QComboBox::activated, this, [this] { m_doorLockEdited = true; });
    connect(save, &QPushButton::clicked, this, &Tjichu_ziliao::doorLockSaveClick);
    return page;
}

void Tjichu_ziliao::loadDoorLock() {
    const BaseDataService::DoorLock lock =
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).doorLock();
    m_lockId->setText(lock.hotelId);
    m_lockPassword->setText(lock.password);
    // An empty stored model picks the first entry. A model not in the list gives -1, a blank box.
    m_lockModel->setCurrentIndex(!lock.model.isEmpty() ? m_lockModel->findText(lock.model) : 0);
    // A port outside COM1 to COM4 gives -1 and shows blank.
    m_lockPort->setCurrentIndex(m_lockPort->findText(lock.port));
    m_doorLockEdited = false;
}

void Tjichu_ziliao::doorLockSaveClick() {
    if (!m_doorLockEdited)
        return;
    if (!apply([&] {
            BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
                .setDoorLock(m_lockId->text(), m_lockPassword->text(), m_lockModel->currentText(),
                             m_lockPort->currentText());
        }))
        return;
    m_doorLockEdited = false;
    UiPrompt::info(this, u"修改完毕"_s);
}

// ---- page 6: printing

QWidget* Tjichu_ziliao::buildPrintingPage() {
    auto* page = new QWidget(this);

    auto* bill = new QGroupBox(u"结账单据设置"_s, page);
    m_billStyle = new QButtonGroup(this);
    auto* billLayout = new QGridLayout(bill);
    for (int i = 0; i < kStyles.size(); ++i) {
        auto* r = radio(kStyles[i], u"style%1"_s.arg(i + 1), bill);
        m_billStyle->addButton(r, i);
        // Three radios per row: index i goes to row i/3, column i%3. For example, 样式五 at i=4 lands
        // in row 1, column 1.
        billLayout->addWidget(r, i / 3, i % 3);
    }
    auto* design = addButton(u"结帐单设置"_s, u"billDesign"_s);
    auto* saveStyle = addButton(u"保存选择"_s, u"billStyleSave"_s);
    auto* billButtons = new QHBoxLayout;
    billButtons->addStretch();
    billButtons->addWidget(design);
    billButtons->addWidget(saveStyle);
    billLayout->addLayout(billButtons, 2, 0, 1, 3);
    connect(saveStyle, &QPushButton::clicked, this, &Tjichu_ziliao::billStyleSaveClick);
    connect(design, &QPushButton::clicked, this, [this] {
        const int id = m_billStyle->checkedId();
        // With no style checked, the first style's template opens.
        openDesigner(ReportCatalog::billTemplateForStyle(kStyles[id < 0 ? 0 : id]));
    });

    auto* others = new QGroupBox(u"其他单据设置"_s, page);
    auto* othersLayout = new QHBoxLayout(others);
    struct Designer {
        QString caption, name, file;
    };
    const QList<Designer> designers = {
        {u"开单单据设置"_s, u"checkInDesign"_s, u"客房开单小票.html"_s},
        {u"交班单据设置"_s, u"shiftDesign"_s, u"交接班记录.html"_s},
        {u"交班菜品小票设置"_s, u"shiftItemsDesign"_s, u"交班未结账菜品.html"_s},
    };
    for (const Designer& d : designers) {
        auto* b = addButton(d.caption, d.name);
        // Each button captures its own template file name by value.
        connect(b, &QPushButton::clicked, this, [this, file = d.file] { openDesigner(file); });
        othersLayout->addWidget(b);
    }
    othersLayout->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(bill);
    layout->addWidget(others);
    layout->addStretch();
    return page;
}

void Tjichu_ziliao::openDesigner(const QString& file) {
    // The designer lives on the stack for its modal run and is destroyed when runModal returns. It
    // works on templates under m_dm.home().
    ReportDesignerWindow designer(m_dm.home(), file, this);
    designer.resize(1200, 760);
    UiPrompt::runModal(&designer);
}

void Tjichu_ziliao::billStyleSaveClick() {
    const int id = m_billStyle->checkedId();
    // With no style checked, nothing is saved.
    if (id < 0)
        return;
    IniFile sz(m_dm.path(u"sz.ini"_s));
    apply([&] {
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .setBillStyle(sz, kStyles[id]);
    });
}

// ---- show and pages

void Tjichu_ziliao::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restore from minimized.
    // Only a show requested by the program reloads, so edits in progress survive.
    if (!e->spontaneous())
        FormShow();
}

void Tjichu_ziliao::FormShow() {
    // Reloaded explicitly because setCurrentIndex emits currentChanged only when the index
    // changes. If the dialog is already on Categories, pageEntered would not run.
    reloadCategories();
    if (m_pages->currentIndex() != Categories)
        m_pages->setCurrentIndex(Categories);
    // The rule widgets are loaded once per show, not on page entry. Entering the Other page
    // refreshes only the hotel information.
    loadRules();
}

void Tjichu_ziliao::loadRules() {
    const AppSettings& s = AppSettings::instance();
    // The last matching entry wins. No match leaves -1 and every precision radio unchecked.
    int precision = -1;
    for (int i = 0; i < kPrecisions.size(); ++i) {
        if (kPrecisions[i].second == s.roundingRule)
            precision = i;
    }
    checkExactly(m_precision, precision);
    (s.roomChargeMode == u"自动计算"_s ? m_chargeAuto : m_chargeManual)->setChecked(true);
    (s.minimumDays == u"0.5"_s ? m_halfDay : m_oneDay)->setChecked(true);
    (s.discountRule == u"单价折扣处理"_s ? m_processUnit : m_processAmount)->setChecked(true);
    (s.dirtyToIdle == u"手工"_s ? m_dirtyManual : m_dirtyAuto)->setChecked(true);
    // Each radio pair above falls back to its second button for any value other than the one
    // tested, blank included. The points box stays checked for every value except 否.
    m_pointsRoomOnly->setChecked(s.onlyRoomChargesEarnPoints != u"否"_s);
    // A style not in kStyles gives -1, which leaves every style radio unchecked.
    checkExactly(m_billStyle, kStyles.indexOf(s.billPrintStyle));
    bool ok = false;
    const int minutes = s.dirtyToIdleMinutes.toInt(&ok);
    // Unparsable or empty minutes fall back to 20. For example, "abc" gives 20.
    m_dirtyMinutes->setValue(ok ? minutes : 20);
    m_halfDayHour->setText(s.halfDayHour);
    m_fullDayHour->setText(s.fullDayHour);
    m_hourlyMinimum->setText(s.hourlyMinimumHours);
    m_hourlyToDay->setText(s.hourlyToDayHours);
}

void Tjichu_ziliao::pageEntered(int page) {
    // The printing page needs no case: its style radios are set by loadRules on show.
    switch (page) {
    case Categories:
        reloadCategories();
        break;
    case Items:
        reloadItems();
        break;
    case Rooms:
        reloadRoomTypes();
        reloadRooms();
        break;
    case CardTypes:
        reloadCardTypes();
        break;
    case Other:
        loadHotelInfo();
        break;
    case DoorLock:
        loadDoorLock();
        break;
    default:
        break;
    }
}
