/*
 * Builds the window for one incoming call: a caller panel, a grid of customers matching the phone,
 * tabs of the customer's purchases, calls and stays, and a tab that books a room. queryClick, a
 * pick from the customer list or a click in the match grid fills the caller fields through
 * fillCustomer, and loadHistory then reloads the three history tabs from the customer id label and
 * the phone box. The label text 空 stands for no customer and is turned into an empty id wherever
 * the id is read. bookClick sends the booking tab to ReservationService and closes the window on
 * success; closing stops playback and emits closed.
 */
#include "Txiaoshou2.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "devices/callerlookup.h"
#include "frontdesk/reservationservice.h"
#include "members/ui/Tkehu_list.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/timefield.h"
#include "widgets/ui/uiprompt.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* edit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// Each grid starts with no rows, is read-only and selects whole rows; the last column stretches to
// fill the width.
QTableWidget* grid(QWidget* parent, const QString& name, const QStringList& header) {
    auto* t = new QTableWidget(0, int(header.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(header);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Replaces all rows; cells past the column count are dropped and a short row leaves its later
// cells without an item, which is why matchClicked checks for null items. An empty list clears the
// table.
void setRows(QTableWidget* t, const QList<QStringList>& rows) {
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < t->columnCount(); ++c)
            t->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
    t->resizeColumnsToContents();
}

QPushButton* button(QWidget* parent, const QString& text, const QString& name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Qt::Window makes it a separate top-level window although it has a parent; WA_DeleteOnClose
// deletes it on close, which turns the QPointer CallDesk keeps for it null.
Txiaoshou2::Txiaoshou2(TDM& dm, QWidget* parent) : QWidget(parent, Qt::Window), m_dm(dm) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"来电预定"_s);
    resize(760, 560);

    auto* caller = new QGroupBox(u"来电客户"_s, this);
    auto* g = new QGridLayout(caller);
    m_phone = edit(caller, u"phoneEdit"_s);
    m_region = edit(caller, u"regionEdit"_s);
    m_name = edit(caller, u"nameEdit"_s);
    m_address = edit(caller, u"addressEdit"_s);
    m_remark = edit(caller, u"remarkEdit"_s);
    // 空 marks no customer; callRow and loadHistory read it as an empty id, and newCustomer puts it
    // back.
    m_customerId = new QLabel(u"空"_s, caller);
    m_customerId->setObjectName(u"lblId"_s);
    m_timeLabel = new QLabel(caller);
    m_timeLabel->setObjectName(u"lblTime"_s);
    m_recording = new QLabel(caller);
    m_recording->setObjectName(u"lblRecording"_s);
    auto* query = button(caller, u"查询"_s, u"queryButton"_s);
    auto* reset = button(caller, u"重置为新客户"_s, u"newCustomerButton"_s);
    auto* play = button(caller, u"放音"_s, u"playButton"_s);
    auto* stop = button(caller, u"停止放音"_s, u"stopButton"_s);
    g->addWidget(new QLabel(u"来电号码："_s, caller), 0, 0);
    g->addWidget(m_phone, 0, 1);
    g->addWidget(query, 0, 2);
    g->addWidget(reset, 0, 3);
    g->addWidget(new QLabel(u"地区："_s, caller), 1, 0);
    g->addWidget(m_region, 1, 1);
    g->addWidget(new QLabel(u"姓名："_s, caller), 1, 2);
    g->addWidget(m_name, 1, 3);
    g->addWidget(new QLabel(u"地址："_s, caller), 2, 0);
    g->addWidget(m_address, 2, 1, 1, 3);
    g->addWidget(new QLabel(u"备注："_s, caller), 3, 0);
    g->addWidget(m_remark, 3, 1, 1, 3);
    g->addWidget(new QLabel(u"客户编号："_s, caller), 4, 0);
    g->addWidget(m_customerId, 4, 1);
    g->addWidget(new QLabel(u"来电时间："_s, caller), 4, 2);
    g->addWidget(m_timeLabel, 4, 3);
    g->addWidget(new QLabel(u"录音文件："_s, caller), 5, 0);
    g->addWidget(m_recording, 5, 1);
    g->addWidget(play, 5, 2);
    g->addWidget(stop, 5, 3);

    auto* matchBox = new QGroupBox(u"此来电是否对应多个客户"_s, this);
    m_matches = grid(matchBox, u"matchGrid"_s,
                     {u"客户编号"_s, u"姓名"_s, u"客户姓名"_s, u"客户地区"_s, u"联系地址"_s, u"联系电话"_s});
    m_matches->setMinimumHeight(110);
    (new QVBoxLayout(matchBox))->addWidget(m_matches);

    m_tabs = new QTabWidget(this);
    // Column headers come from CallerLookup so they line up with the rows its queries return.
    m_purchases = grid(m_tabs, u"historyGrid"_s, CallerLookup::purchaseColumns());
    m_tabs->addTab(m_purchases, u"历史信息"_s);
    m_calls = grid(m_tabs, u"callsGrid"_s, CallerLookup::callColumns());
    m_tabs->addTab(m_calls, u"来电记录"_s);
    m_stays = grid(m_tabs, u"staysGrid"_s, CallerLookup::stayColumns());
    m_tabs->addTab(m_stays, u"入住记录"_s);
    auto* book = new QWidget(m_tabs);
    auto* f = new QFormLayout(book);
    m_room = edit(book, u"roomEdit"_s);
    m_guests = edit(book, u"guestsEdit"_s);
    m_bookRemark = edit(book, u"bookRemarkEdit"_s);
    m_arriveDate = new QDateEdit(book);
    m_arriveTime = new TimeField(book);
    m_holdDate = new QDateEdit(book);
    m_holdTime = new TimeField(book);
    for (QDateEdit* d : {m_arriveDate, m_holdDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    auto* arrive = new QHBoxLayout;
    arrive->addWidget(m_arriveDate);
    arrive->addWidget(m_arriveTime);
    auto* hold = new QHBoxLayout;
    hold->addWidget(m_holdDate);
    hold->addWidget(m_holdTime);
    f->addRow(u"手牌号"_s, m_room);
    f->addRow(u"人  数"_s, m_guests);
    f->addRow(u"预抵时间："_s, arrive);
    f->addRow(u"保留时间："_s, hold);
    f->addRow(u"备    注："_s, m_bookRemark);
    auto* bookButtons = new QHBoxLayout;
    auto* ok = button(book, u"确定"_s, u"bookButton"_s);
    auto* quit = button(book, u"退出"_s, u"quitButton"_s);
    bookButtons->addWidget(ok);
    bookButtons->addWidget(quit);
    f->addRow(bookButtons);
    m_tabs->addTab(book, u"来电预定"_s);

    auto* v = new QVBoxLayout(this);
    v->addWidget(caller);
    v->addWidget(matchBox, 1);
    v->addWidget(m_tabs, 2);

    connect(query, &QPushButton::clicked, this, &Txiaoshou2::queryClick);
    connect(reset, &QPushButton::clicked, this, &Txiaoshou2::newCustomer);
    connect(play, &QPushButton::clicked, this, &Txiaoshou2::playClick);
    connect(stop, &QPushButton::clicked, this, &Txiaoshou2::stopClick);
    connect(ok, &QPushButton::clicked, this, &Txiaoshou2::bookClick);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // Only the row matters; a click on any cell of a match row picks that customer.
    connect(m_matches, &QTableWidget::cellClicked, this, [this](int row, int) { matchClicked(row); });
    // Enter in 地区 moves focus to 姓名, and Enter in 地址 moves it to 备注.
    connect(m_region, &QLineEdit::returnPressed, m_name, qOverload<>(&QWidget::setFocus));
    connect(m_address, &QLineEdit::returnPressed, m_remark, qOverload<>(&QWidget::setFocus));

    // The call time becomes the call row's 来电时间.
    m_time = Clock::instance().now();
    // The date separator from the settings goes between year, month and day, e.g. a separator of -
    // gives a label in the form yyyy-MM-dd HH:mm:ss.
    const QString sep(AppSettings::instance().dateSeparator);
    m_timeLabel->setText(m_time.toString(u"yyyy%1MM%1dd HH:mm:ss"_s.arg(sep)));
    const QDate today = m_time.date();
    m_arriveDate->setDate(today);
    m_holdDate->setDate(today);
    // Arrival defaults to today at the call's hour with minutes dropped: a call at 20:35 gives
    // arrival 20:00 and so a hold of 20:00, while a call at 09:10 gives arrival 09:00 and hold
    // 18:00.
    m_arriveTime->setTime(QTime(m_time.time().hour(), 0));
    // Held until six in the evening, or until the arrival for a call taken later than that:
    // a hold before the arrival would be refused.
    m_holdTime->setTime(std::max(QTime(18, 0), m_arriveTime->time()));
    // The window opens on 历史信息.
    m_tabs->setCurrentIndex(0);
}

void Txiaoshou2::setPhone(const QString& phone) {
    m_phone->setText(phone);
    // Replaces the 来电预定 title with one carrying the number.
    setWindowTitle(u"订水："_s + phone);
}

void Txiaoshou2::setRecording(const QString& file) {
    m_recording->setText(file);
}

// Built from the boxes as they stand now, so CallDesk::open reads it right after queryClick has
// filled them; the time is the one taken at construction.
CallRow Txiaoshou2::callRow() const {
    CallRow row;
    row.phone = m_phone->text();
    row.time = m_time;
    row.customer = m_name->text();
    row.customerId = m_customerId->text() == u"空"_s ? QString() : m_customerId->text();
    row.address = m_address->text();
    row.recording = m_recording->text();
    return row;
}

void Txiaoshou2::fillCustomer(const QString& region, const QString& name, const QString& address,
                              const QString& id, const QString& phone) {
    m_region->setText(region);
    m_name->setText(name);
    m_address->setText(address);
    m_customerId->setText(id);
    m_phone->setText(phone);
}

// An empty or blank phone opens the customer list instead. Otherwise the first customer found
// fills the caller fields, every match goes to the grid and the history reloads; with no match the
// grid is emptied and the caller fields keep what they held.
void Txiaoshou2::queryClick() {
    const QString phone = m_phone->text().trimmed();
    if (phone.isEmpty()) {
        openCustomerList();
        return;
    }
    const QList<CallerLookup::Customer> found = CallerLookup(m_dm.main()).customers(phone);
    if (!found.isEmpty()) {
        const CallerLookup::Customer& c = found.first();
        fillCustomer(c.region, c.name, c.address, c.id, c.phone);
    }
    QList<QStringList> rows;
    for (const CallerLookup::Customer& c : found)
        rows << QStringList{c.id, c.name, c.customerName, c.region, c.address, c.phone};
    setRows(m_matches, rows);
    loadHistory();
}

// Null once the list has closed, since m_list is a QPointer and the list deletes itself on close.
Tkehu_list* Txiaoshou2::pickList() const {
    return m_list.data();
}

void Txiaoshou2::openCustomerList() {
    // One list per window: a list still open is closed first, and its WA_DeleteOnClose deletes it.
    if (m_list)
        m_list->close();
    auto* list = new Tkehu_list(m_dm, this);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setSearchText(QString());
    // The callback holds a QPointer to this window, so a pick made after the window is gone does
    // nothing instead of touching a deleted object.
    list->setMode(u"销售2"_s, [self = QPointer<Txiaoshou2>(this)](const Customers::Customer& c) {
        if (!self)
            return;
        // The list's numeric id becomes the id label's text; the window is raised because the pick
        // was made in the list window.
        self->fillCustomer(c.region, c.name, c.address, QString::number(c.id), c.phone);
        self->loadHistory();
        self->raise();
        self->activateWindow();
    });
    m_list = list;
    list->show();
}

// Grid columns are 0 id, 1 name, 2 customer name, 3 region, 4 address, 5 phone; the customer name
// in column 2 goes to the name box. A missing cell gives an empty string.
void Txiaoshou2::matchClicked(int row) {
    auto cell = [this, row](int c) {
        return m_matches->item(row, c) ? m_matches->item(row, c)->text() : QString();
    };
    fillCustomer(cell(3), cell(2), cell(4), cell(0), cell(5));
    loadHistory();
}

// Purchases are looked up by id only and cleared when there is none; calls and stays are looked up
// by phone and id, which may be empty, with the arguments in the order each lookup takes them.
void Txiaoshou2::loadHistory() {
    const CallerLookup lookup(m_dm.main());
    const QString id = m_customerId->text() == u"空"_s ? QString() : m_customerId->text();
    setRows(m_purchases, id.isEmpty() ? QList<QStringList>{} : lookup.purchases(id));
    setRows(m_calls, lookup.calls(m_phone->text().trimmed(), id));
    setRows(m_stays, lookup.stays(id, m_phone->text().trimmed()));
}

// Clears only the caller panel and the id; the match grid, history tabs and booking tab keep their
// contents.
void Txiaoshou2::newCustomer() {
    for (QLineEdit* e : {m_phone, m_name, m_region, m_address, m_remark})
        e->clear();
    m_customerId->setText(u"空"_s);
}

// Name and phone come from the caller panel, the rest from the booking tab; room and phone are
// trimmed.
void Txiaoshou2::bookClick() {
    ReservationService::Reservation r;
    r.room = m_room->text().trimmed();
    r.name = m_name->text();
    r.phone = m_phone->text().trimmed();
    r.guests = m_guests->text();
    r.arrive = QDateTime(m_arriveDate->date(), m_arriveTime->time());
    r.hold = QDateTime(m_holdDate->date(), m_holdTime->time());
    r.remark = m_bookRemark->text();
    ReservationService::Reserved done;
    // A HotelError leaves the window open with its entries kept, so the booking can be corrected
    // and 确定 pressed again.
    try {
        done = ReservationService(m_dm.main(), AppSettings::instance(), Clock::instance()).reserve(r);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // The booking is kept, but a room in use does not turn "预定": the receptionist must know.
    if (!done.roomReserved)
        UiPrompt::info(this, u"预定信息已录入，但该房间现在不是空闲状态，房态未改为预定"_s);
    // Emitted whether or not the room status changed; the window then closes and so is deleted.
    emit HotelEvents::instance().roomChanged(r.room);
    close();
}

// A missing file or a machine without audio output is reported and nothing plays.
void Txiaoshou2::playClick() {
    const QString file = m_recording->text();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        UiPrompt::info(this, u"没有录音文件"_s);
        return;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        UiPrompt::info(this, u"本机没有放音设备，无法放音"_s);
        return;
    }
    // Player and audio output are made once and reused; the output is a child of the player, which
    // is a child of the window. Setting the source on each click starts the file from its
    // beginning.
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_player->setAudioOutput(new QAudioOutput(m_player));
    }
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
}

// Does nothing before the first play, when no player exists yet.
void Txiaoshou2::stopClick() {
    if (m_player)
        m_player->stop();
}

// Playback stops before closed is emitted, so CallDesk drops its entry for this window while the
// base class finishes the close.
void Txiaoshou2::closeEvent(QCloseEvent* e) {
    stopClick();
    emit closed();
    QWidget::closeEvent(e);
}
