/*
 * The main board window: room pages of icons, the selected room's details and bill, takings,
 * calls, today's arrivals, menus, toolbar, keys and timers. Menu, toolbar and room-menu items come
 * from BoardItems; most run an opener registered by name with setOpener, and stay disabled until
 * one exists and any right they need is granted. Data comes from m_board; HotelEvents signals and
 * ChangeListener feed the shuaxin* refreshers, which redraw the whole board, one room, the counts
 * or the takings. FormShow starts everything after login; four timers drive reminders and the
 * dirty-room sweep.
 */
#include "Tmain.h"

#include "TFchakan_kongfang.h"
#include "TFfangjian_tixing.h"
#include "TFgenggai_zhuangtai.h"
#include "Tshengri_tixing.h"
#include "access/changelistener.h"
#include "access/operationslog.h"
#include "access/operatorservice.h"
#include "access/rights.h"
#include "access/ui/Tcaozuoyuan_list.h"
#include "app/reminderservice.h"
#include "boarditems.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/errorlog.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "maintenance/autobackup.h"
#include "maintenance/backupservice.h"
#include "maintenance/ui/backupstatusbar.h"
#include "roomicons.h"
#include "roompagemodel.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/keyaccess.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kIdle = u"空闲"_s;
const QString kReserved = u"预定"_s;
const QString kOccupied = u"占用"_s;
const QString kHourly = u"钟点房"_s;
const QString kAllRooms = u"全部"_s;

// Keys, double-click and Enter test a permission by the same rule as its menu item.
bool hasRight(Rights::Need need) {
    return Rights::has(AppSettings::instance(), need);
}

// A column that may be taller than the window: it scrolls vertically and shows the background
// of whatever holds it.
QScrollArea* scrolling(QWidget* content) {
    auto* area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

QLabel* valueLabel() {
    auto* l = new QLabel;
    l->setObjectName(u"infoValue"_s);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    return l;
}

} // namespace

// buildUi runs before buildMenus because the 前台操作 menu reuses the key actions made in buildKeys;
// registerOwnOpeners comes after the menus and toolbar so updateEnabled finds their actions.
Tmain::Tmain(TDM& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm), m_board(dm.main()) {
    setObjectName(u"Tmain"_s);
    setWindowTitle(u"Qelvar酒店管理系统（自动来电录音版）"_s);
    buildUi();
    buildMenus();
    buildToolBar();
    registerOwnOpeners();
    // All four timers tick once a second; timer 4's interval is reset by applyDirtyRoomTimer, and
    // timer 1 runs once, a second after the board is shown.
    for (int i = 0; i < 4; ++i) {
        m_timers[i] = new QTimer(this);
        m_timers[i]->setObjectName(u"Timer%1"_s.arg(i + 1));
        m_timers[i]->setInterval(1000);
    }
    m_timers[0]->setSingleShot(true);
    connect(m_timers[0], &QTimer::timeout, this, &Tmain::Timer1Timer);
    connect(m_timers[1], &QTimer::timeout, this, &Tmain::Timer2Timer);
    connect(m_timers[2], &QTimer::timeout, this, &Tmain::Timer3Timer);
    connect(m_timers[3], &QTimer::timeout, this, &Tmain::Timer4Timer);

    // The single-instance windows of the room tools, created once and shown again and again.
    m_stateWindow = new TFgenggai_zhuangtai(dm, this);
    m_vacantWindow = new TFchakan_kongfang(dm, this);
    updateEnabled();

    HotelEvents& events = HotelEvents::instance();
    connect(&events, &HotelEvents::roomsChanged, this, &Tmain::shuaxinmain);
    // The same signal also redraws the whole board (previous connection); this one updates the
    // room counts.
    connect(&events, &HotelEvents::roomsChanged, this, &Tmain::shuaxinkaitai); // rooms added or deleted
    // A room's state or bill changed: its tile, the room counts and the takings follow.
    connect(&events, &HotelEvents::roomChanged, this, [this](const QString& room) {
        shuaxindan(room);
        shuaxinkaitai();
        shuaxinyye();
    });
    // Settled or changed bills: the takings and the bill of the room shown.
    connect(&events, &HotelEvents::takingsChanged, this, [this] {
        shuaxinyye();
        refreshShownRoom();
    });
    connect(&events, &HotelEvents::roomChargeModeChanged, this, &Tmain::setChargeModePanel);
    connect(&events, &HotelEvents::callsChanged, this, &Tmain::loadCalls);
    connect(&events, &HotelEvents::dirtyRoomRuleChanged, this, &Tmain::applyDirtyRoomTimer);
    connect(&events, &HotelEvents::reminderRulesChanged, this, &Tmain::applyReminderTimers);
}

Tmain::~Tmain() = default;

void Tmain::buildUi() {
    auto* central = new QWidget;
    central->setObjectName(u"boardCentral"_s);
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(10, 8, 10, 6);
    outer->setSpacing(10);
    outer->addWidget(buildLeftColumn());
    outer->addWidget(buildBoard(), 1);
    outer->addWidget(buildInfoPanel());
    setCentralWidget(central);
    buildStatusBar();
    buildKeys();
}

// Left column: business totals, quick search and the legend; today's calls; today's arrivals.
QWidget* Tmain::buildLeftColumn() {
    auto* left = new QTabWidget;
    left->setObjectName(u"leftTabs"_s);
    left->setFixedWidth(250);
    auto* business = new QWidget;
    auto* bl = new QVBoxLayout(business);
    bl->setContentsMargins(8, 10, 8, 8);
    bl->setSpacing(12);
    m_takingsGroup = new QGroupBox(u"营业额"_s);
    m_takingsGroup->setObjectName(u"GroupBoxYye"_s);
    auto* tf = new QFormLayout(m_takingsGroup);
    tf->setLabelAlignment(Qt::AlignRight);
    tf->setVerticalSpacing(10);
    m_total = new QLabel(u"0"_s);
    m_taken = new QLabel(u"0"_s);
    m_open = new QLabel(u"0"_s);
    for (QLabel* l : {m_total, m_taken, m_open}) {
        l->setObjectName(u"moneyValue"_s);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_total->setProperty("money", u"total"_s);
    m_taken->setProperty("money", u"taken"_s);
    m_open->setProperty("money", u"open"_s);
    tf->addRow(u"营业额"_s, m_total);
    tf->addRow(u"实  收"_s, m_taken);
    tf->addRow(u"未  结"_s, m_open);
    auto* search = new QGroupBox(u"快速查台"_s);
    auto* sl = new QVBoxLayout(search);
    m_quickSearch = new QLineEdit;
    m_quickSearch->setObjectName(u"quickSearch"_s);
    m_quickSearch->setPlaceholderText(u"F2快速查台"_s);
    m_quickSearch->setClearButtonEnabled(true);
    sl->addWidget(m_quickSearch);
    auto* hint = new QLabel(u"输入房间号即可定位；按 / 显示或隐藏营业额"_s);
    hint->setObjectName(u"hintLabel"_s);
    hint->setWordWrap(true);
    sl->addWidget(hint);
    bl->addWidget(m_takingsGroup);
    bl->addWidget(search);
    // Each keystroke tries the text as a room number and jumps on the first match. Example: typing
    // 101 stops at 10 when a room 10 exists, and the box clears.
    connect(m_quickSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() || !m_board.room(text).found)
            return;
        shuaxindan(text);
        m_quickSearch->clear();
    });

    auto* legend = new QGroupBox(u"房态图例"_s);
    auto* lg = new QGridLayout(legend);
    lg->setHorizontalSpacing(8);
    lg->setVerticalSpacing(6);
    int row = 0;
    // One row per state of RoomIcons::states(); m_legendCounts maps each state to its count label
    // for updateLegendCounts.
    for (const QString& s : RoomIcons::states()) {
        auto* pic = new QLabel;
        pic->setPixmap(RoomIcons::icon(s).pixmap(22, 22));
        auto* count = new QLabel(u"0"_s);
        count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        count->setObjectName(u"legendCount"_s);
        count->setProperty("state", s);
        m_legendCounts.insert(s, count);
        lg->addWidget(pic, row, 0);
        lg->addWidget(new QLabel(s), row, 1);
        lg->addWidget(count, row, 2);
        ++row;
    }
    lg->setColumnStretch(1, 1);
    bl->addWidget(legend);
    bl->addStretch();
    // On a low screen (1080 lines at 150 %) the column scrolls instead of pushing the window taller
    // than the screen; on a taller one it looks as before.
    left->addTab(scrolling(business), u"营业信息"_s);

    m_callsGrid = new QTableView;
    m_callsGrid->setObjectName(u"callsGrid"_s);
    // Five read-only columns, refilled by loadCalls from today's calls.
    m_callsModel = new QStandardItemModel(0, 5, this);
    m_callsModel->setHorizontalHeaderLabels(
        {u"电话号码"_s, u"来电时间"_s, u"客户名称"_s, u"处理结果"_s, u"录音文件"_s});
    m_callsGrid->setModel(m_callsModel);
    m_callsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_callsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_callsGrid->verticalHeader()->hide();
    left->addTab(m_callsGrid, u"来电记录"_s);

    // Today's bookings not yet taken up; Enter or a double click shows the room on the 全部 page.
    m_arrivals = new QTableWidget(0, 4);
    m_arrivals->setObjectName(u"arrivalsGrid"_s);
    m_arrivals->setHorizontalHeaderLabels({u"手牌号"_s, u"宾客姓名"_s, u"联系电话"_s, u"预抵时间"_s});
    m_arrivals->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_arrivals->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_arrivals->setSelectionMode(QAbstractItemView::SingleSelection);
    m_arrivals->verticalHeader()->hide();
    m_arrivals->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_arrivals->horizontalHeader()->setStretchLastSection(true);
    m_arrivals->installEventFilter(this);
    // The row passed on is the one clicked; showArrival checks it against the table's current row
    // count.
    connect(m_arrivals, &QTableWidget::cellDoubleClicked, this, [this](int row) { showArrival(row); });
    m_leftTabs = left;
    // A short caption: three tabs share the narrow left column without scroll arrows.
    m_arrivalsTab = left->addTab(m_arrivals, u"预抵"_s);
    left->setTabToolTip(m_arrivalsTab, u"今日预抵：今天到达、尚未入住的预定"_s);
    return left;
}

// Centre: the room pages over the bill lines of the selected room.
QWidget* Tmain::buildBoard() {
    auto* centre = new QSplitter(Qt::Vertical);
    m_pages = new QTabWidget;
    m_pages->setObjectName(u"PageControl1"_s);
    m_pages->setDocumentMode(true);
    // One page per room type, then the 全部 page with every room of the hotel.
    for (int i = 0; i <= RoomBoardService::kMaxPages; ++i) {
        // Pages 0 to kMaxPages-1 hold the room types and page kMaxPages holds every room, so there
        // are kMaxPages+1 pages and list and model indexes equal page indexes.
        QListView* list = buildPage(i);
        const bool allPage = i == RoomBoardService::kMaxPages;
        // At first only page 0 (captioned 房间) and 全部 are visible; shuaxinmain names and shows the
        // type pages from the stored types.
        m_pages->addTab(list, allPage ? kAllRooms : i == 0 ? u"房间"_s : QString());
        m_pages->setTabVisible(i, i == 0 || allPage);
    }
    // Outside network mode a page shows what its model already holds; shuaxinmain blocks this
    // signal while it changes pages.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        // Other workstations change rooms too: in network mode a page shows the stored states when it opens.
        if (AppSettings::instance().isNetworkMode())
            reloadPage(page);
    });
    centre->addWidget(m_pages);

    auto* billGroup = new QGroupBox(u"详细消费项目"_s);
    auto* bgl = new QVBoxLayout(billGroup);
    bgl->setContentsMargins(6, 8, 6, 6);
    bgl->setSpacing(0);
    m_billGrid = new DataGrid;
    m_billGrid->setObjectName(u"DBGridEh1"_s);
    const QStringList billFields = {u"消费项目"_s, u"单价"_s, u"消费数量"_s,
                                    u"金额"_s,     u"主牌"_s, u"消费时间"_s};
    m_billGrid->model()->setColumns(billFields);
    // Money columns are given as raw integers by showBillLines and formatted by the grid.
    m_billGrid->model()->setMoneyColumns({u"单价"_s, u"消费数量"_s, u"金额"_s});
    m_billGrid->model()->setReturnMark(u"消费数量"_s);
    m_billGrid->setFooterSums({u"金额"_s});
    m_billGrid->view()->horizontalHeader()->setStretchLastSection(true);
    m_billGrid->view()->setColumnWidth(0, 180);
    bgl->addWidget(m_billGrid);
    centre->addWidget(billGroup);
    // The room's bill gets most of the lower half; the receptionist's own split is kept.
    centre->setObjectName(u"boardSplitter"_s);
    centre->setChildrenCollapsible(false);
    centre->setStretchFactor(0, 3);
    centre->setStretchFactor(1, 2);
    m_splitter = centre;
    // The split is kept in QSettings under hotel/board; with nothing saved the board starts at 520
    // over 340 pixels.
    const QByteArray saved = QSettings(u"hotel"_s, u"board"_s).value(u"splitter"_s).toByteArray();
    if (!saved.isEmpty())
        centre->restoreState(saved);
    else
        centre->setSizes({520, 340});
    // Saved on every move, so the last split survives a crash as well as a normal exit.
    connect(centre, &QSplitter::splitterMoved, this,
            [centre] { QSettings(u"hotel"_s, u"board"_s).setValue(u"splitter"_s, centre->saveState()); });
    return centre;
}

// One page of room icons: a double click or Enter acts on the room, a right click opens the room menu.
QListView* Tmain::buildPage(int page) {
    auto* list = new QListView;
    list->setObjectName(u"ListView%1"_s.arg(page + 1));
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(RoomIcons::kSize, RoomIcons::kSize));
    list->setGridSize(QSize(RoomIcons::kSize + 52, RoomIcons::kSize + 50));
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    list->setUniformItemSizes(false);
    list->setSpacing(4);
    list->setWordWrap(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* model = new RoomPageModel(this);
    list->setModel(model);
    // Enter on a page is caught in eventFilter and goes to roomEnter.
    list->installEventFilter(this);
    connect(list, &QListView::doubleClicked, this, [this, list] { roomDoubleClicked(list); });
    // A mouse press moves the current room before it selects it: follow the selection too, and
    // a click on the room already shown reads it afresh.
    auto showSelected = [this, list] {
        const QString room = selectedRoom(list);
        if (room.isEmpty())
            clearRoomInfo();
        else
            listviewdj(list, room);
    };
    // With the three connections a click, a keyboard move or a selection change all show the room,
    // or clear the panel when nothing is selected.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, showSelected);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, showSelected);
    connect(list, &QListView::clicked, this, showSelected);
    // The list that opened the room menu is remembered so its items act on that page's selection
    // rather than the current page's.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& p) {
        m_menuList = list;
        m_roomMenu->exec(list->viewport()->mapToGlobal(p));
    });
    // Pages are built in order, so the index in m_lists and m_models is the page index.
    m_lists << list;
    m_models << model;
    return list;
}

// Right column: the selected room.
QWidget* Tmain::buildInfoPanel() {
    auto* infoGroup = new QGroupBox(u"房间信息"_s);
    infoGroup->setObjectName(u"GroupBoxRoom"_s);
    infoGroup->setFixedWidth(260);
    auto* infoBody = new QWidget;
    auto* il = new QVBoxLayout(infoBody);
    il->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(9);
    // The keys are how listviewdj and clearRoomInfo reach each value label through m_info.
    const QList<QPair<QString, QString>> fields = {
        {u"room"_s, u"房间名称"_s},    {u"type"_s, u"所属区域"_s},    {u"state"_s, u"当前状态"_s},
        {u"deposit"_s, u"押    金"_s}, {u"name"_s, u"姓    名"_s},    {u"guests"_s, u"人    数"_s},
        {u"idType"_s, u"证件类别"_s},  {u"idNo"_s, u"证件号码"_s},    {u"phone"_s, u"联系电话"_s},
        {u"since"_s, u"入住时间"_s},   {u"arrival"_s, u"预抵时间"_s}, {u"company"_s, u"公司名称"_s},
    };
    for (const auto& f : fields) {
        QLabel* v = valueLabel();
        v->setProperty("field", f.first);
        m_info.insert(f.first, v);
        form->addRow(f.second + u"："_s, v);
    }
    il->addLayout(form);
    il->addWidget(new QLabel(u"备注："_s));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(u"remark"_s);
    m_remark->setTabChangesFocus(true);
    m_remark->setReadOnly(true);
    m_remark->setMaximumHeight(110);
    il->addWidget(m_remark);
    il->addStretch();
    auto* ig = new QVBoxLayout(infoGroup);
    ig->addWidget(scrolling(infoBody));
    return infoGroup;
}

// The operator, the room counts, the keys, the charge mode; the backups' health.
void Tmain::buildStatusBar() {
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel;
        m_status[i]->setObjectName(u"StatusPanel%1"_s.arg(i + 1));
        // Panel 1, the room counts, takes the spare width of the status bar.
        statusBar()->addWidget(m_status[i], i == 1 ? 1 : 0);
    }
    m_status[0]->setText(u"操作员："_s);
    m_status[2]->setText(u"快速开单：F1  快速结帐：F5"_s);
    m_status[3]->setText(u"当前房费计算方式："_s + AppSettings::instance().roomChargeMode);
    // The backups' health, and their schedule; a click opens 数据管理 for an operator with 数据备份.
    auto* backups = new BackupStatusBar(m_dm, this);
    statusBar()->addPermanentWidget(backups);
    connect(backups, &BackupStatusBar::clicked, this, [this] {
        if (QAction* a = action(u"N50"_s); a && a->isEnabled())
            a->trigger();
    });
    connect(backups, &BackupStatusBar::backupDone, this, [this](const QString& problems) {
        if (!problems.isEmpty())
            appendErrorLog(problems);
    });
}

// Keys reach the window before its controls. F1 and F5 ask for the right of their board item.
void Tmain::buildKeys() {
    // Window-wide shortcuts fire whichever control of the window has focus.
    auto key = [this](const QKeySequence& seq, auto fn) {
        auto* a = new QAction(this);
        a->setShortcut(seq);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
        return a;
    };
    // An unknown item name is refused; an item that names no right may always open.
    auto mayOpen = [](const QString& name) {
        const BoardItems::Item* item = BoardItems::find(name);
        return item && (!item->right || hasRight(*item->right));
    };
    key(QKeySequence(Qt::Key_F1), [this, mayOpen] {
        if (mayOpen(u"quickCheckIn"_s))
            runOpener(u"quickCheckIn"_s, QString(), QString());
    });
    key(QKeySequence(Qt::Key_F2), [this] { m_quickSearch->setFocus(Qt::ShortcutFocusReason); });
    key(QKeySequence(Qt::Key_F5), [this, mayOpen] {
        // The room selected on the board is the one most often checked out: offer it.
        if (mayOpen(u"quickCheckOut"_s)) {
            // F5 hands over the selected room only when it is shown occupied; otherwise quick
            // check-out opens with no room.
            const QString room = selectedRoom(activeList());
            runOpener(u"quickCheckOut"_s,
                      RoomBoardService::isOccupied(selectedState(activeList())) ? room : QString(),
                      QString());
        }
    });
    key(QKeySequence(Qt::Key_Slash), [this] { toggleTakings(); });
}

QAction* Tmain::addItem(QMenu* menu, const BoardItems::Item& item) {
    auto* a = menu->addAction(item.caption);
    a->setObjectName(item.name);
    m_actions.insert(item.name, a);
    // An item with its own check handler runs that handler, which does its own room and state
    // tests; the others go straight to their opener with no room.
    if (item.check)
        connect(a, &QAction::triggered, this, item.check);
    else
        connect(a, &QAction::triggered, this,
                [this, name = item.name] { runOpener(name, QString(), QString()); });
    return a;
}

// The menu bar and the room menu, from the board items; the board's own windows open at once.
void Tmain::buildMenus() {
    QMenuBar* bar = menuBar();
    // The board's keys, where people look for them: each item shows its key.
    QMenu* keys = bar->addMenu(u"前台操作"_s);
    keys->setObjectName(u"menuKeys"_s);
    // This relies on buildKeys having run: the key actions are renamed and added here, so one
    // action serves both the key and the menu item.
    for (const auto& [key, caption] : {std::pair{Qt::Key_F1, u"快速开单"_s},
                                       {Qt::Key_F2, u"查找房间"_s},
                                       {Qt::Key_F5, u"快速结帐"_s},
                                       {Qt::Key_Slash, u"显示/隐藏营业额"_s}})
        for (QAction* a : actions())
            if (a->shortcut() == QKeySequence(key)) {
                a->setText(caption);
                keys->addAction(a);
            }

    m_roomMenu = new QMenu(this);
    m_roomMenu->setObjectName(u"PopupMenu1"_s);
    QHash<QString, QMenu*> menus;
    for (const BoardItems::Item& item : BoardItems::all()) {
        if (item.place == BoardItems::Place::RoomMenu) {
            if (item.separatorBefore)
                m_roomMenu->addSeparator();
            addItem(m_roomMenu, item);
        } else if (item.place == BoardItems::Place::Menu) {
            // The reference into the hash creates each top menu on its first item, so menus appear
            // in the order their first items come in BoardItems.
            QMenu*& m = menus[item.menu];
            if (!m)
                m = bar->addMenu(item.menu);
            addItem(m, item);
        }
    }
    m_helpMenu = menus.value(u"帮助"_s);
    // Alt+letter for every menu and item, from the captions' pinyin; later items get theirs too.
    KeyAccess::addMnemonics(bar->actions());
    for (QAction* top : bar->actions())
        if (top->menu())
            KeyAccess::addMnemonics(top->menu()->actions());
}

void Tmain::buildToolBar() {
    QToolBar* tb = addToolBar(u"工具栏"_s);
    tb->setObjectName(u"ToolBar1"_s);
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tb->setIconSize(QSize(18, 18));
    for (const BoardItems::Item& t : BoardItems::all()) {
        if (t.place != BoardItems::Place::ToolBar)
            continue;
        auto* a = tb->addAction(style()->standardIcon(t.icon), t.caption);
        a->setObjectName(t.name);
        m_actions.insert(t.name, a);
        // A tool button acting through a menu item has no opener of its own; updateEnabled copies
        // the menu item's enabled state to it.
        if (!t.through.isEmpty()) {
            m_actsThrough.insert(t.name, t.through);
            connect(a, &QAction::triggered, this, [this, through = t.through] {
                // A tool button that acts through a menu item does nothing while that item is disabled.
                if (QAction* item = action(through); item && item->isEnabled())
                    item->trigger();
            });
        } else {
            connect(a, &QAction::triggered, this,
                    [this, name = t.name] { runOpener(name, QString(), QString()); });
        }
    }
}

// The windows of the board itself open from the start; the others wait for their opener.
void Tmain::registerOwnOpeners() {
    for (const BoardItems::Item& item : BoardItems::all()) {
        // Only items marked boardOwned and with an open function get an opener here; the rest stay
        // disabled until setOpener is called for them.
        if (item.boardOwned && item.open)
            setOpener(item.name, [this, open = item.open](const QString& room, const QString& mainRoom) {
                open(m_dm, *this, room, mainRoom);
            });
    }
}

QAction* Tmain::action(const QString& objectName) const {
    return m_actions.value(objectName);
}

// Registering an opener can enable its item, so the enabled state of every action is recomputed.
void Tmain::setOpener(const QString& actionName, Opener opener) {
    m_openers.insert(actionName, std::move(opener));
    updateEnabled();
}

// Returns false when nothing is registered under the name. After the opener returns, the room
// passed, the selected room, the counts and the takings are read again.
bool Tmain::runOpener(const QString& actionName, const QString& room, const QString& mainRoom) {
    auto it = m_openers.constFind(actionName);
    if (it == m_openers.constEnd())
        return false;
    (*it)(room, mainRoom);
    // Whatever the window changed, the board shows it as stored once the window is closed.
    if (!room.isEmpty())
        shuaxindan(room);
    refreshShownRoom();
    shuaxinkaitai();
    shuaxinyye();
    return true;
}

void Tmain::refreshShownRoom() {
    QListView* list = activeList();
    const QString room = selectedRoom(list);
    if (room.isEmpty())
        return;
    const RoomBoardService::RoomTile tile = m_board.room(room);
    if (tile.found) {
        const QDateTime now = Clock::instance().now();
        // A room can sit on its type page and on 全部, so every page model is given the fresh tile.
        for (RoomPageModel* m : std::as_const(m_models))
            m->refresh(tile, now);
        updateLegendCounts();
    }
    listviewdj(list, room);
}

void Tmain::updateEnabled() {
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        if (m_actsThrough.contains(it.key()))
            continue;
        // An action never given a 'granted' property, as before the first ApplyRights, counts as
        // granted.
        const QVariant g = it.value()->property("granted");
        const bool granted = !g.isValid() || g.toBool();
        it.value()->setEnabled(granted && m_openers.contains(it.key()));
    }
    // Acting-through buttons are set after the first loop, so they copy their menu item's freshly
    // computed state; a missing target leaves the button disabled.
    for (auto it = m_actsThrough.constBegin(); it != m_actsThrough.constEnd(); ++it) {
        QAction* through = action(it.value());
        action(it.key())->setEnabled(through && through->isEnabled());
    }
}

void Tmain::ApplyRights() {
    const AppSettings& s = AppSettings::instance();
    // Items without a right keep no property and so stay governed by their opener alone.
    for (const BoardItems::Item& item : BoardItems::all()) {
        if (!item.right)
            continue;
        if (QAction* a = action(item.name))
            a->setProperty("granted", Rights::granted(s.right(item.right->string), item.right->string,
                                                      item.right->position));
    }
    updateEnabled();
}

void Tmain::setOperatorPanel() {
    m_status[0]->setText(u"操作员："_s + AppSettings::instance().operatorName);
}

void Tmain::setChargeModePanel() {
    m_status[3]->setText(u"当前房费计算方式："_s + AppSettings::instance().roomChargeMode);
}

QListView* Tmain::pageList(int page) const {
    // Returns null for an index outside the built pages, such as -1 when no tab is current.
    return page >= 0 && page < m_lists.size() ? m_lists[page] : nullptr;
}
RoomPageModel* Tmain::pageModel(int page) const {
    return page >= 0 && page < m_models.size() ? m_models[page] : nullptr;
}
QListView* Tmain::activeList() const {
    return pageList(m_pages->currentIndex());
}
QTimer* Tmain::timer(int n) const {
    // Timers are numbered from 1 to match their object names Timer1 to Timer4; any other number
    // gives null.
    return n >= 1 && n <= 4 ? m_timers[n - 1] : nullptr;
}

int Tmain::pageOf(QListView* list) const {
    return int(m_lists.indexOf(list));
}

QString Tmain::selectedRoom(QListView* list) const {
    if (!list)
        return {};
    const QModelIndex i = list->currentIndex();
    // A current item that is not selected, for example after a click on empty space, counts as no
    // room.
    if (!i.isValid() || !list->selectionModel()->isSelected(i))
        return {};
    // Every page list has a RoomPageModel set in buildPage, so the model is cast without a check.
    return static_cast<RoomPageModel*>(list->model())->roomAt(i.row());
}

QString Tmain::selectedState(QListView* list) const {
    if (!list || selectedRoom(list).isEmpty())
        return {};
    return static_cast<RoomPageModel*>(list->model())->stateAt(list->currentIndex().row());
}

// ---- refresh operations ----

void Tmain::shuaxinmain() {
    // One reading of the clock for every tile of the board.
    const QDateTime now = Clock::instance().now();
    // Redraws every page from the stored room types and rooms, using one clock reading for all
    // tiles, then the legend counts and today's arrivals.
    const QList<RoomBoardService::RoomType> types = m_board.pageTypes();
    m_pageTypes.clear();
    for (const auto& t : types)
        m_pageTypes << t.name;
    // The blocker lasts to the end of the function, so tab changes here, including the return to
    // page 0, do not trigger reloadPage.
    const QSignalBlocker block(m_pages);
    for (int i = 0; i < RoomBoardService::kMaxPages; ++i) {
        if (i < types.size()) {
            m_pages->setTabText(i, types[i].name);
            m_pages->setTabVisible(i, true);
            // Type pages beyond the stored types are emptied and hidden, except page 0, which
            // stays visible as 房间.
            m_models[i]->fill(m_board.roomsOfType(types[i].name), now);
        } else {
            m_models[i]->clear();
            m_pages->setTabVisible(i, i == 0);
            if (i == 0)
                m_pages->setTabText(0, u"房间"_s);
        }
    }
    m_models[RoomBoardService::kMaxPages]->fill(m_board.allRooms(), now);
    updateLegendCounts();
    const int current = m_pages->currentIndex();
    // Example: with two types left and page 3 current, page 3 is now hidden, so the board goes to
    // page 0; the 全部 page is kept.
    if (current != RoomBoardService::kMaxPages && current >= std::max<qsizetype>(1, types.size()))
        m_pages->setCurrentIndex(0);
    loadArrivals();
}

void Tmain::reloadPage(int page) {
    // The 全部 page reloads every room; a type page reloads by its remembered type name, and an
    // index without a type does nothing.
    if (page == RoomBoardService::kMaxPages)
        m_models[page]->fill(m_board.allRooms());
    else if (page >= 0 && page < m_pageTypes.size())
        tianconglistv(page, m_pageTypes.at(page));
}

void Tmain::updateLegendCounts() {
    // The 全部 page repeats the type pages: count the type pages only.
    // Each page keeps its own counts as its tiles change: no tile is visited here.
    QHash<QString, int> counts;
    for (int p = 0; p < RoomBoardService::kMaxPages; ++p) {
        const QHash<QString, int>& page = m_models[p]->stateCounts();
        for (auto it = page.constBegin(); it != page.constEnd(); ++it)
            counts[it.key()] += it.value();
    }
    for (auto it = m_legendCounts.constBegin(); it != m_legendCounts.constEnd(); ++it)
        it.value()->setText(QString::number(counts.value(it.key())));
}

void Tmain::tianconglistv(int page, const QString& type) {
    RoomPageModel* model = pageModel(page);
    if (!model)
        return;
    // Filled without a clock reading, unlike shuaxinmain.
    model->fill(m_board.roomsOfType(type));
    updateLegendCounts();
}

void Tmain::shuaxindan(const QString& room) {
    // A room that no longer exists is passed to the models as a tile with only its number and
    // found false.
    const RoomBoardService::RoomTile tile = m_board.room(room);
    loadArrivals(); // a check-in or a booking changes today's list
    // Stay on the page shown when it holds the room, else go to the room's type page.
    int target = -1;
    const int current = m_pages->currentIndex();
    const QDateTime now = Clock::instance().now();
    for (int p = 0; p < m_models.size(); ++p) {
        // refresh returns the room's row in that model, or a negative value when the page does not
        // hold it.
        if (m_models[p]->refresh(
                tile.found ? tile : RoomBoardService::RoomTile{room, {}, {}, false, {}, {}, {}, 0, {}},
                now) >= 0 &&
            (target < 0 || p == current))
            target = p;
    }
    if (target < 0)
        return;
    m_pages->setCurrentIndex(target); // may reload the page in network mode: look the row up afterwards
    QListView* list = m_lists[target];
    // The row is looked up after the page switch, since in network mode the switch may have
    // reloaded that page's model.
    const int row = m_models[target]->rowOf(room);
    list->setFocus();
    if (row >= 0) {
        const QModelIndex idx = m_models[target]->index(row, 0);
        // Selecting the row also fires the page's selection handlers, which show the room in the
        // panel.
        list->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(idx);
        listviewdj(list, room); // the room may already have been the current one
    }
    updateLegendCounts();
}

void Tmain::shuaxinyye() {
    // The total is computed from taken and open by Takings, not read separately.
    const RoomBoardService::Takings t = m_board.takings();
    m_taken->setText(t.taken.toString());
    m_open->setText(t.open.toString());
    m_total->setText(t.total().toString());
}

void Tmain::shuaxinkaitai() {
    const RoomBoardService::Counts c = m_board.counts();
    m_status[1]->setText(u"总房间：%1   占用：%2"_s.arg(c.rooms).arg(c.occupied));
}

void Tmain::clearRoomInfo() {
    for (QLabel* l : std::as_const(m_info))
        l->clear();
    m_remark->clear();
    // The main room is cleared with the panel, so actions using it see none until a room is shown
    // again.
    m_currentMainRoom.clear();
    showBillLines({});
}

void Tmain::listviewdj(QListView*, const QString& room) {
    // The panel is cleared first, so a room not found, or a state with no details, leaves only
    // what is set below.
    clearRoomInfo();
    const RoomBoardService::RoomInfo info = m_board.roomInfo(room);
    if (!info.found)
        return;
    m_info[u"room"_s]->setText(info.room);
    m_info[u"type"_s]->setText(info.type);
    m_info[u"state"_s]->setText(info.state);
    m_info[u"state"_s]->setStyleSheet(
        u"color:%1;font-weight:600;"_s.arg(RoomIcons::colour(info.state).name()));
    m_info[u"deposit"_s]->setText(info.deposit.toString());
    m_currentMainRoom = info.mainRoom;
    if (info.reserved) { // who is booked, how to reach them, when they come
        m_info[u"name"_s]->setText(info.guestName);
        m_info[u"guests"_s]->setText(info.guests);
        m_info[u"phone"_s]->setText(info.phone);
        m_info[u"arrival"_s]->setText(
            DateText::displayDateTime(info.arrival, AppSettings::instance().dateSeparator));
        m_remark->setPlainText(info.remark);
        return;
    }
    // An idle, disabled, dirty or long-let room shows only its name, type, state and deposit, and
    // no bill lines.
    if (!info.occupied)
        return;
    showBillLines(m_board.billLines(room));
    m_info[u"since"_s]->setText(info.checkInTime);
    m_info[u"name"_s]->setText(info.guestName);
    m_info[u"guests"_s]->setText(info.guests);
    m_info[u"idType"_s]->setText(info.idType);
    m_info[u"idNo"_s]->setText(info.idNumber);
    m_info[u"phone"_s]->setText(info.phone);
    m_info[u"company"_s]->setText(info.company);
    m_remark->setPlainText(info.remark);
}

void Tmain::showBillLines(const QList<RoomBoardService::BillLine>& lines) {
    QList<QVariantList> rows;
    rows.reserve(lines.size());
    // Prices, quantities and amounts go in as raw integers of their money type; the grid's money
    // columns turn them into text.
    for (const auto& l : lines)
        rows << QVariantList{l.item,
                             qlonglong(l.price.raw()),
                             qlonglong(l.quantity.raw()),
                             qlonglong(l.amount.raw()),
                             l.mainRoom,
                             l.time};
    m_billGrid->model()->setRows(rows);
    m_billGrid->refreshFooter();
}

RowsModel* Tmain::billModel() const {
    return m_billGrid->model();
}

void Tmain::loadArrivals() {
    // Today's date comes from the application clock, not the system clock.
    const QList<RoomBoardService::Arrival> arrivals = m_board.arrivalsOn(Clock::instance().now().date());
    m_arrivals->setRowCount(int(arrivals.size()));
    for (int r = 0; r < arrivals.size(); ++r) {
        const auto& a = arrivals[r];
        // Only the arrival's time of day is shown; the date is today by construction.
        const QStringList cells{a.room, a.name, a.phone, a.arrival.toString(u"HH:mm"_s)};
        for (int c = 0; c < cells.size(); ++c)
            m_arrivals->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Example: three bookings due today give the caption 预抵(3).
    m_leftTabs->setTabText(m_arrivalsTab, u"预抵(%1)"_s.arg(arrivals.size()));
}

void Tmain::showArrival(int row) {
    // Guards against a row from a double click or a current row of -1 when nothing is selected.
    if (row < 0 || row >= m_arrivals->rowCount())
        return;
    const QString room = m_arrivals->item(row, 0)->text();
    // Switching to the 全部 page first makes shuaxindan stay there, since it prefers the current
    // page when that page holds the room.
    m_pages->setCurrentIndex(RoomBoardService::kMaxPages);
    shuaxindan(room);
}

void Tmain::loadCalls() {
    // Today's calls replace the old rows.
    m_callsModel->removeRows(0, m_callsModel->rowCount());
    for (const auto& c : m_board.callsOn(Clock::instance().now().date())) {
        m_callsModel->appendRow({new QStandardItem(c.phone), new QStandardItem(c.time),
                                 new QStandardItem(c.customer), new QStandardItem(c.result),
                                 new QStandardItem(c.recording)});
    }
}

// ---- show and close ----

void Tmain::showEvent(QShowEvent* e) {
    // Like the login dialog, only shows made by the program run FormShow, so a restore from
    // minimised does not reload the board.
    QMainWindow::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void Tmain::logOut() {
    // Hidden rather than closed, so closeEvent's confirmation and backup do not run on log-out.
    hide();
    if (!m_login)
        return;
    // The login dialog's fields are found by their object names ComboBox1, Edit1 and Edit2.
    if (auto* user = m_login->findChild<QComboBox*>(u"ComboBox1"_s)) {
        user->setCurrentIndex(-1);
        user->setEditText(QString());
    }
    for (const QString& name : {u"Edit1"_s, u"Edit2"_s}) {
        if (auto* e = m_login->findChild<QLineEdit*>(name))
            e->clear();
    }
    // Showing the login dialog again runs its FormShow, which reloads the device choices and sets
    // the focus.
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

void Tmain::FormShow() {
    const AppSettings& s = AppSettings::instance();
    setWindowTitle(s.productName + u"酒店客房管理系统----2012.05.03.00.00"_s);
    // The help menu is shown only when both a product name and a supplier phone are set.
    m_helpMenu->menuAction()->setVisible(!s.productName.isEmpty() && !s.supplierPhone.isEmpty());
    action(u"N26"_s)->setVisible(s.productName == u"Qelvar"_s);

    // The error log is read from bug.txt in the hotel folder on each showing.
    m_errorLog = ErrorLog::read(m_dm.path(u"bug.txt"_s));
    if (m_login)
        m_login->hide();

    // The sweep runs before the first board fill, so the board opens with the swept rooms already
    // idle.
    if (s.dirtyToIdle == u"自动"_s)
        runSweep();
    shuaxinmain();
    shuaxinyye();
    loadCalls();
    loadArrivals();
    // Timer 1 loads the reminder settings a second after the board is shown.
    m_timers[0]->start();
    shuaxinkaitai();
    applyDirtyRoomTimer();
    startChangeListener();
}

void Tmain::startChangeListener() {
    // The listener is started once; later showings after a log-out keep the same one.
    if (m_listener)
        return;
    m_listener = new ChangeListener(ChangeListener::openerFor(m_dm), this);
    connect(m_listener, &ChangeListener::changed, this, &Tmain::applyChanges);
    // Back after a lost connection: anything may have changed meanwhile.
    connect(m_listener, &ChangeListener::resynced, this, [this] {
        shuaxinmain();
        shuaxinkaitai();
        shuaxinyye();
        refreshShownRoom();
    });
    m_listener->start();
    // The feed is for stations running now: a few days are plenty.
    try {
        Transaction::run(m_dm.main(), [&](Transaction& tx) {
            // Feed entries older than three days are removed; a failure only goes to the error
            // log.
            ChangeFeed::trim(m_dm.main(), Clock::instance().now().addDays(-3));
            tx.commit();
        });
    } catch (const HotelError& e) {
        appendErrorLog(e.message());
    }
}

void Tmain::applyChanges(const QList<ChangeFeed::Change>& changes) {
    QStringList rooms;
    bool wholeBoard = false;
    // Rooms named by several changes are collected once, so each is redrawn once.
    for (const ChangeFeed::Change& c : changes) {
        if (c.kind == OperationsLog::kBaseData)
            wholeBoard = true;
        for (const QString& r : c.rooms)
            if (!rooms.contains(r))
                rooms << r;
    }
    // A base-data change can add or remove rooms and types, so the whole board is redrawn instead
    // of room by room.
    if (wholeBoard) {
        shuaxinmain();
    } else {
        for (const QString& r : std::as_const(rooms))
            shuaxindan(r);
    }
    shuaxinkaitai();
    shuaxinyye();
    refreshShownRoom();
}

void Tmain::runSweep() {
    // The sweep uses the configured minutes and the application clock; the board is redrawn and a
    // count shown only when some room changed.
    const int changed =
        ReminderService(m_dm.main())
            .sweepDirtyRooms(Clock::instance().now(), AppSettings::instance().dirtyToIdleMinutes.toInt());
    if (changed > 0) {
        shuaxinmain();
        UiPrompt::info(this, u"修改了%1个脏台"_s.arg(changed));
    }
}

void Tmain::closeEvent(QCloseEvent* e) {
    // The caption is the product name followed by the system title; an empty product name gives
    // the title alone.
    const QString caption = AppSettings::instance().productName + u"酒店客房管理系统"_s;
    // A logout or shutdown closes without asking; the backup below still runs.
    if (!UiPrompt::unattended() && !UiPrompt::confirm(this, caption, u"确实要离开吗？"_s)) {
        e->ignore();
        return;
    }
    e->accept();
    const AppSettings& s = AppSettings::instance();
    // The backup runs only when 自动备份 is set to 是, after the close is accepted.
    if (s.autoBackup == u"是"_s) {
        // The scheduled backup's whole run: verified, copied off the machine, history trimmed.
        try {
            const AutoBackup::Outcome o = AutoBackup(m_dm, s, Clock::instance()).run(true);
            if (!o.problems.isEmpty()) {
                appendErrorLog(o.problems.join(u'\n'));
                // Problems always go to the error log; when no backup file was made the operator
                // sees the plain failure text, otherwise the problems themselves.
                UiPrompt::warn(this,
                               o.file.isEmpty() ? BackupService::kBackupFailed : o.problems.join(u'\n'));
            }
        } catch (const HotelError& err) {
            appendErrorLog(err.message());
            UiPrompt::warn(this, BackupService::kBackupFailed);
        }
    }
    qApp->quit();
}

void Tmain::appendErrorLog(const QString& line) {
    // Appended, never rewritten from this copy: other programs write to the same file meanwhile.
    const QDateTime at = Clock::instance().now();
    // The in-memory copy gets the stamped line, while the file gets the line and its moment
    // through ErrorLog::append.
    m_errorLog << DateText::storage(at) + u"："_s + line;
    ErrorLog::append(m_dm.path(u"bug.txt"_s), line, at);
}

void Tmain::toggleTakings() {
    m_takingsGroup->setVisible(!m_takingsGroup->isVisible());
}

// ---- timers ----

void Tmain::Timer1Timer() {
    // Stopped first so the single-shot timer cannot run twice; the stored reminder settings are
    // copied into the application settings before the timers are started from them.
    m_timers[0]->stop();
    AppSettings& s = AppSettings::instance();
    const ReminderService reminders(m_dm.main());
    const ReminderService::Settings r = reminders.load();
    s.dailyReminder = r.daily;
    // The daily time is stored as HH:mm:ss, the format Timer2Timer compares against.
    if (r.daily)
        s.dailyReminderTime = r.dailyTime.toString(u"HH:mm:ss"_s);
    s.hourlyRoomReminder = r.hourly;
    if (r.hourly)
        s.hourlyRoomReminderMinutes = r.hourlyMinutes;
    s.birthdayReminder = r.birthday;
    s.birthdayReminderDays = r.birthdayDays;
    applyReminderTimers();
    if (r.birthday) {
        const QDate today = Clock::instance().now().date();
        // Example: with seven days set, birthdays from today to today plus seven open the birthday
        // window once, modally.
        if (!reminders.birthdays(today, today.addDays(r.birthdayDays), s.dateSeparator).isEmpty()) {
            Tshengri_tixing w(m_dm, this);
            UiPrompt::runModal(&w);
        }
    }
}

void Tmain::applyReminderTimers() {
    const AppSettings& s = AppSettings::instance();
    // Clearing the last ticks stops the catch-up in Timer2Timer and Timer3Timer from spanning a
    // time before the new settings.
    m_lastDailyTick = m_lastHourlyTick = QDateTime();
    if (s.dailyReminder)
        m_timers[1]->start();
    else
        m_timers[1]->stop();
    if (s.hourlyRoomReminder)
        m_timers[2]->start();
    else
        m_timers[2]->stop();
}

void Tmain::applyDirtyRoomTimer() {
    const AppSettings& s = AppSettings::instance();
    if (s.dirtyToIdle != u"自动"_s) {
        m_timers[3]->stop();
        return;
    }
    // Example: 10 minutes gives 600000 ms; 0 or text that is not a number gives toInt 0, which is
    // raised to one minute.
    m_timers[3]->setInterval(std::max(1, s.dirtyToIdleMinutes.toInt()) * 60000);
    m_timers[3]->start();
}

void Tmain::Timer2Timer() {
    const AppSettings& s = AppSettings::instance();
    // The timer stops itself when the daily reminder was switched off without applyReminderTimers.
    if (!s.dailyReminder) {
        m_timers[1]->stop();
        return;
    }
    const QDateTime now = Clock::instance().now();
    // An unparsable stored time gives an invalid QTime, leaving only the exact text match below.
    const QTime due = QTime::fromString(s.dailyReminderTime, u"HH:mm:ss"_s);
    // A tick that comes late must not skip the reminder: it fires when its second lies in
    // (previous tick, now] of the same day.
    bool fire = now.time().toString(u"HH:mm:ss"_s) == s.dailyReminderTime;
    // Example: due 08:00:00, previous tick 07:59:58 and this tick 08:00:01 fire; a previous tick
    // on an earlier day never fires for today's time.
    if (!fire && due.isValid() && m_lastDailyTick.isValid() && m_lastDailyTick.date() == now.date() &&
        m_lastDailyTick.time() < due && due <= now.time())
        fire = true;
    // Recorded whether or not it fires, so the next tick's window starts here.
    m_lastDailyTick = now;
    if (!fire)
        return;
    // The window opens only when some room is due; nothing is shown for an empty list.
    const QList<ReminderService::DueRoom> rooms = ReminderService(m_dm.main()).dailyCheckoutRooms(now);
    if (rooms.isEmpty())
        return;
    TFfangjian_tixing w(m_dm, this);
    QStringList names;
    for (const auto& r : rooms)
        names << r.room;
    w.setRooms(names);
    w.setWindowTitle(u"每日退房提醒"_s);
    UiPrompt::runModal(&w);
}

void Tmain::Timer3Timer() {
    const AppSettings& s = AppSettings::instance();
    if (!s.hourlyRoomReminder) {
        m_timers[2]->stop();
        return;
    }
    const QDateTime now = Clock::instance().now();
    const ReminderService reminders(m_dm.main());
    // Every second since the previous tick is looked at, so a late tick misses no room.
    QDateTime from = now;
    // Catch-up covers at most five minutes; after a longer gap, such as a sleeping machine, only
    // the current second is checked. Example: previous tick 10:00:00 and now 10:00:03 check
    // 10:00:01 to 10:00:03.
    if (m_lastHourlyTick.isValid() && m_lastHourlyTick < now && m_lastHourlyTick.secsTo(now) <= 300)
        from = m_lastHourlyTick.addSecs(1);
    m_lastHourlyTick = now;
    QList<ReminderService::DueRoom> rooms;
    // Rooms due in different seconds of the window are all gathered into one list.
    for (QDateTime t = from; t <= now; t = t.addSecs(1))
        rooms << reminders.hourlyDueRooms(t, s.hourlyRoomReminderMinutes);
    if (rooms.isEmpty())
        return;
    TFfangjian_tixing w(m_dm, this);
    QStringList names;
    for (const auto& r : rooms)
        names << r.room;
    w.setRooms(names);
    // The detail line shows the check-in time of the last room found.
    w.setDetail(rooms.last().checkInTime);
    w.setWindowTitle(u"钟点房到时提醒"_s);
    UiPrompt::runModal(&w);
}

void Tmain::Timer4Timer() {
    runSweep();
}

// ---- room actions ----

bool Tmain::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* list = qobject_cast<QListView*>(watched);
        // Enter on any room page goes to roomEnter, and on the arrivals table to showArrival; both
        // are consumed.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (list && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            roomEnter(list);
            return true;
        }
        if (watched == m_arrivals && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            showArrival(m_arrivals->currentRow());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void Tmain::roomDoubleClicked(QListView* list) {
    // Acts only on a selected room; a double click on empty space does nothing.
    const QString room = selectedRoom(list);
    if (room.isEmpty())
        return;
    const QString shown = selectedState(list);
    const RoomBoardService::RoomTile stored = m_board.room(room);
    // The tile's state is compared with the stored one; a difference means another station changed
    // the room, so the page is reloaded instead of acting on an old state.
    if (stored.state != shown) {
        UiPrompt::warn(this, u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s);
        reloadPage(pageOf(list));
        return;
    }
    listviewdj(list, room);
    const QString main = m_currentMainRoom;
    // Idle rooms open check-in, occupied ones open consumption, each only with its right;
    // disabled, dirty and long-let rooms open the state window with the room-state right.
    if (shown == kIdle) {
        if (hasRight(Rights::kCheckIn))
            runOpener(u"N8"_s, room, main);
    } else if (RoomBoardService::isOccupied(shown)) {
        if (hasRight(Rights::kConsumption))
            runOpener(u"N11"_s, room, main);
    } else if (shown == kReserved) {
        // A reserved room opens its booking with no right tested here.
        runOpener(u"N14"_s, room, main);
    } else if (shown == u"停用"_s || shown == u"脏台"_s || shown == u"长包房"_s) {
        if (hasRight(Rights::kRoomState))
            openStateWindow(room, shown);
    }
}

void Tmain::roomEnter(QListView* list) {
    // Unlike a double click, Enter does not compare with the stored state and does nothing on a
    // reserved room.
    const QString room = selectedRoom(list);
    if (room.isEmpty())
        return;
    const QString shown = selectedState(list);
    listviewdj(list, room);
    const QString main = m_currentMainRoom;
    if (shown == kIdle) {
        if (hasRight(Rights::kCheckIn))
            runOpener(u"N8"_s, room, main);
    } else if (RoomBoardService::isOccupied(shown)) {
        if (hasRight(Rights::kConsumption))
            runOpener(u"N11"_s, room, main);
    } else if (shown == u"停用"_s || shown == u"脏台"_s || shown == u"长包房"_s) {
        if (hasRight(Rights::kRoomState))
            openStateWindow(room, shown);
    }
}

void Tmain::openStateWindow(const QString& room, const QString& state) {
    // The room and shown state must be set before the window runs, since its buttons act on the
    // room set here.
    m_stateWindow->setRoom(room, state);
    UiPrompt::runModal(m_stateWindow);
}

void Tmain::openRightsWindow() {
    {
        // The operator window is destroyed at the end of this block, before the rights are read
        // again.
        Tcaozuoyuan_list w(m_dm, this);
        UiPrompt::runModal(&w);
    }
    // A change to one's own rights takes effect at once.
    AppSettings& s = AppSettings::instance();
    const OperatorService::Operator me = OperatorService(m_dm.main()).byUser(s.operatorName);
    if (me.found) {
        // Rights 1 to 9 are taken from list positions 0 to 8; a missing position gives an empty
        // value.
        for (int i = 1; i <= 9; ++i)
            s.setRight(i, me.rights.value(i - 1));
    }
    ApplyRights();
}

QListView* Tmain::menuList() const {
    // Falls back to the current page when no room menu has been opened yet.
    return m_menuList ? m_menuList : activeList();
}

bool Tmain::menuRoom(const QString& missing, QString* room, QString* state, QString* mainRoom) {
    // The room, its shown state and its main room come from the list that opened the menu; an
    // empty missing text makes the no-room case silent.
    QListView* list = menuList();
    *room = selectedRoom(list);
    if (room->isEmpty()) {
        if (!missing.isEmpty())
            UiPrompt::warn(this, missing);
        return false;
    }
    *state = selectedState(list);
    *mainRoom = static_cast<RoomPageModel*>(list->model())->mainRoomAt(list->currentIndex().row());
    return true;
}

bool Tmain::stateCheck(const QString& state, const QStringList& listed, bool allowedListed,
                       const QString& prefix, const QString& suffix) {
    // allowedListed true lets only the listed states through; false refuses exactly them. Example:
    // N37 passes false with 占用 and 钟点房, so occupied rooms are refused.
    if (listed.contains(state) == allowedListed)
        return true;
    UiPrompt::warn(this, prefix + state + suffix);
    return false;
}

namespace {
const QString kPickRoomCard = u"请选择手牌号！！"_s;
const QString kPickRoom = u"请选择房间号！！"_s;
const QString kCardState = u"该手牌目前状态为："_s;
const QString kTableState = u"该餐台目前状态为："_s;
QStringList occupiedStates() {
    return {u"占用"_s, u"钟点房"_s};
}
} // namespace

bool Tmain::openForMenuRoom(const QString& action, const QString& missing, const QStringList& allowed,
                            const QString& prefix, const QString& suffix) {
    QString room, state, main;
    if (!menuRoom(missing, &room, &state, &main))
        return false;
    // An empty allowed list means any state may open the window.
    if (!allowed.isEmpty() && !stateCheck(state, allowed, true, prefix, suffix))
        return false;
    runOpener(action, room, main);
    return true;
}

void Tmain::N8Click() {
    // Check-in opens on an idle or a reserved room; any other state is refused naming that state.
    openForMenuRoom(u"N8"_s, kPickRoomCard, {kIdle, kReserved}, kCardState, u"，无法开手牌"_s);
}

void Tmain::N10Click() {
    openForMenuRoom(u"N10"_s, kPickRoomCard, occupiedStates(), kCardState, u"，无法结帐"_s);
}

void Tmain::reserveClick() {
    // Reservation has no state test, only a selected room.
    openForMenuRoom(u"actYuding"_s, kPickRoomCard, {}, QString(), QString());
}

void Tmain::N11Click() {
    // Without the consumption right the room checks still answer, but nothing opens.
    if (!hasRight(Rights::kConsumption)) {
        // The same room and state messages appear as with the right; only the opener is left out.
        QString room, state, main;
        if (menuRoom(kPickRoomCard, &room, &state, &main))
            stateCheck(state, occupiedStates(), true, kCardState, u"，无法增加消费"_s);
        return;
    }
    openForMenuRoom(u"N11"_s, kPickRoomCard, occupiedStates(), kCardState, u"，无法增加消费"_s);
}

void Tmain::N36Click() {
    openForMenuRoom(u"N36"_s, kPickRoom, occupiedStates(), kTableState, u"，无法更换餐台"_s);
}

void Tmain::N48Click() {
    openForMenuRoom(u"N48"_s, kPickRoom, occupiedStates(), kTableState, u"，无法续交押金"_s);
}

void Tmain::N37Click() {
    QString room, state, main;
    if (!menuRoom(kPickRoom, &room, &state, &main))
        return;
    // Changing state is refused on occupied rooms, since their state belongs to check-in and
    // check-out, and then opens the board's own state window.
    if (!stateCheck(state, occupiedStates(), false, u"该房间目前状态为："_s, u"，无法更改其状态"_s))
        return;
    openStateWindow(room, state);
}

void Tmain::N54Click() {
    // With an empty missing text, no selected room simply does nothing.
    openForMenuRoom(u"N54"_s, QString(), {}, QString(), QString());
}

void Tmain::N15Click() {
    runOpener(u"N15"_s, QString(), QString());
}
void Tmain::N16Click() {
    runOpener(u"N16"_s, QString(), QString());
}

void Tmain::N46Click() {
    openForMenuRoom(u"N46"_s, u"请选择餐台号！！"_s, occupiedStates(), kTableState, u"，无法结帐"_s);
}

void Tmain::doorCardClick() {
    QString room, shown, main;
    if (!menuRoom(kPickRoomCard, &room, &shown, &main))
        return;
    const RoomBoardService::RoomTile stored = m_board.room(room);
    // The stored state is tested first, so an idle room is refused whatever the board shows.
    if (!stateCheck(stored.state, {kIdle}, false, kCardState, u"，无法制卡"_s))
        return;
    // A stored state that differs from the tile means the board is stale: the whole board is
    // redrawn and nothing opens.
    if (stored.state != shown) {
        UiPrompt::warn(this, u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s);
        shuaxinmain();
        return;
    }
    // The main room passed comes from the stored tile, not from the page model.
    runOpener(u"actMenka"_s, room, stored.mainRoom);
}
