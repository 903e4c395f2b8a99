/*
 * A dialog of idle rooms: the left list holds 全部 followed by each room type, the right list the
 * idle rooms of the type clicked. Each fill reads the database afresh through a new
 * RoomStatusService; nothing is kept between fills. Check-in, reservation and quick check-in are
 * callbacks handed in by setRoomActions; until then their menu items stay disabled. After a
 * callback runs, the right list is redrawn with the idle rooms of every type, because the room
 * acted on is usually no longer idle. Check-in paths pass mayCheckIn first, since the dialog
 * itself needs no right.
 */
#include "TFchakan_kongfang.h"

#include "access/rights.h"
#include "app/roomstatusservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "roomicons.h"
#include "widgets/ui/uiprompt.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The caption of the first type item; listRooms receives an empty type instead when it is clicked,
// which idleRooms reads as every type.
const QString kAll = u"全部"_s;
}

TFchakan_kongfang::TFchakan_kongfang(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFchakan_kongfang"_s);
    setWindowTitle(u"查看所有空房"_s);
    resize(860, 540);
    auto* l = new QHBoxLayout(this);
    auto* typeGroup = new QGroupBox(u"房间类别"_s);
    auto* tl = new QVBoxLayout(typeGroup);
    m_types = new QListWidget;
    m_types->setObjectName(u"ListView1"_s);
    // Icon mode with static movement: tiles lay out in a grid that reflows with the width and
    // cannot be dragged.
    m_types->setViewMode(QListView::IconMode);
    m_types->setIconSize(QSize(32, 32));
    m_types->setGridSize(QSize(96, 64));
    m_types->setMovement(QListView::Static);
    m_types->setResizeMode(QListView::Adjust);
    tl->addWidget(m_types);
    typeGroup->setFixedWidth(230);
    auto* roomGroup = new QGroupBox(u"房间明细"_s);
    auto* rl = new QVBoxLayout(roomGroup);
    m_rooms = new QListWidget;
    m_rooms->setObjectName(u"ListView2"_s);
    m_rooms->setViewMode(QListView::IconMode);
    m_rooms->setIconSize(QSize(RoomIcons::kSize, RoomIcons::kSize));
    m_rooms->setGridSize(QSize(RoomIcons::kSize + 36, RoomIcons::kSize + 30));
    m_rooms->setMovement(QListView::Static);
    m_rooms->setResizeMode(QListView::Adjust);
    m_rooms->setContextMenuPolicy(Qt::CustomContextMenu);
    rl->addWidget(m_rooms);
    l->addWidget(typeGroup);
    l->addWidget(roomGroup, 1);

    // Check-in and reservation open from here once the board hands them over (setRoomActions).
    m_menu = new QMenu(this);
    m_checkInAction = m_menu->addAction(u"开单(&K)"_s);
    m_checkInAction->setObjectName(u"N1"_s);
    m_checkInAction->setEnabled(false);
    m_reserveAction = m_menu->addAction(u"宾客预定(&B)"_s);
    m_reserveAction->setObjectName(u"N2"_s);
    m_reserveAction->setEnabled(false);
    // The right is tested again at click time; the item's enabled state was only worked out when
    // the menu opened.
    connect(m_checkInAction, &QAction::triggered, this, [this] {
        if (mayCheckIn())
            runOnSelected(m_checkIn);
    });
    connect(m_reserveAction, &QAction::triggered, this, [this] { runOnSelected(m_reserve); });
    auto* f1 = new QAction(this);
    f1->setShortcut(QKeySequence(Qt::Key_F1));
    // Quick check-in needs no selected room; the redraw afterwards shows all types, whatever type
    // was picked before.
    connect(f1, &QAction::triggered, this, [this] {
        if (m_quickCheckIn && mayCheckIn()) {
            m_quickCheckIn();
            listRooms(QString());
        }
    });
    addAction(f1);
    // The check-in item's enabled state is recomputed on each opening, so a right granted or
    // withdrawn since takes effect without rebuilding the menu; the reservation item keeps what
    // setRoomActions set.
    connect(m_rooms, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        m_checkInAction->setEnabled(bool(m_checkIn) &&
                                    Rights::has(AppSettings::instance(), Rights::kCheckIn));
        m_menu->exec(m_rooms->viewport()->mapToGlobal(p));
    });
    // A click on 全部 is turned into an empty type; any other item's text is used as the type name.
    connect(m_types, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { listRooms(it->text() == kAll ? QString() : it->text()); });
    connect(m_rooms, &QListWidget::itemDoubleClicked, this, [this] { roomDoubleClicked(); });
}

void TFchakan_kongfang::reload() {
    m_types->clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    m_types->addItem(new QListWidgetItem(folder, kAll));
    for (const QString& t :
         RoomStatusService(m_dm.main(), AppSettings::instance(), Clock::instance()).roomTypes())
        m_types->addItem(new QListWidgetItem(folder, t));
    // The right list starts with the idle rooms of every type, matching the 全部 item.
    listRooms(QString());
}

void TFchakan_kongfang::listRooms(const QString& type) {
    m_rooms->clear();
    // Every row listed is idle, so one icon serves all; the state is also kept in Qt::UserRole on
    // each item.
    const QIcon idle = RoomIcons::icon(u"空闲"_s);
    for (const QString& r :
         RoomStatusService(m_dm.main(), AppSettings::instance(), Clock::instance()).idleRooms(type)) {
        auto* it = new QListWidgetItem(idle, r);
        it->setData(Qt::UserRole, u"空闲"_s);
        m_rooms->addItem(it);
    }
}

void TFchakan_kongfang::roomDoubleClicked() {
    QListWidgetItem* it = m_rooms->currentItem();
    if (!it)
        return;
    // The list may be stale: the stored state is read again, and a room no longer 空闲 is refused
    // and the list redrawn instead of opening check-in.
    if (RoomStatusService(m_dm.main(), AppSettings::instance(), Clock::instance()).state(it->text()) !=
        u"空闲"_s) {
        UiPrompt::warn(this, u"当前手牌状态没有刷新，该手牌已经在其他地点更换了状态"_s);
        listRooms(QString());
        return;
    }
    // Without a check-in callback the double click does nothing beyond the state test above.
    if (m_checkIn && mayCheckIn()) {
        m_checkIn(it->text());
        listRooms(QString());
    }
}

// Each callback may be empty; an empty one leaves its menu item disabled, and runOnSelected
// ignores it.
void TFchakan_kongfang::setRoomActions(RoomAction checkIn, RoomAction reserve,
                                       std::function<void()> quickCheckIn) {
    m_checkIn = std::move(checkIn);
    m_reserve = std::move(reserve);
    m_quickCheckIn = std::move(quickCheckIn);
    m_checkInAction->setEnabled(bool(m_checkIn));
    m_reserveAction->setEnabled(bool(m_reserve));
}

// Shows the refusal message itself, so callers only return on false.
bool TFchakan_kongfang::mayCheckIn() {
    // The vacant-room window is open to everyone; checking a guest in is not.
    if (Rights::has(AppSettings::instance(), Rights::kCheckIn))
        return true;
    UiPrompt::warn(this, Rights::refusal(Rights::kCheckIn));
    return false;
}

// Does nothing without a current item or with an empty action; otherwise runs the action on the
// room's text and redraws the idle rooms of every type.
void TFchakan_kongfang::runOnSelected(const RoomAction& action) {
    QListWidgetItem* it = m_rooms->currentItem();
    if (!it || !action)
        return;
    action(it->text());
    listRooms(QString());
}
