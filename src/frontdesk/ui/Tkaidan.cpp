/*
 * Builds and runs the check-in dialog, with a room page, a guest page and a group page above the
 * OK and cancel buttons. Each showing refills every field through FormShow: in modify mode from
 * the room's stored record, otherwise from the preset price and any booking. m_filling stays set
 * during that fill so the handlers can tell loading apart from typing. Ratio and price recompute
 * each other against the preset price, and the group page edits a list held by CheckInService,
 * reloading its grid after every change. Button1Click gathers all fields into one input, checks in
 * through the service, announces the changed rooms, clears the group list, optionally prints and
 * accepts.
 */
#include "Tkaidan.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/checkinservice.h"
#include "frontdesk/reservationservice.h"
#include "members/ui/Tkehu_list.h"
#include "receiptprinter.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// autoDefault is turned off so a focused button never becomes the dialog's default and swallows
// Enter presses meant for the fields' own returnPressed handlers.
QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// An edit with its "查询" button on one row.
QWidget* withLookup(QLineEdit* e, QPushButton* b) {
    // The wrapper is created without a parent; the form layout reparents it when it is added as a
    // row. Zero margins keep the edit lined up with the plain rows around it.
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(e, 1);
    h->addWidget(b);
    return w;
}

// Shows `text` in an editable box: its entry when listed, else the text alone with no entry chosen.
void setChoice(QComboBox* box, const QString& text) {
    // Example: with entries 男 and 女, the text "女" selects index 1. The text "未知" is not found, so
    // the box gets index -1 and shows "未知" as its edit text. Empty text skips the search and
    // leaves the box blank with no entry chosen.
    const int i = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(i);
    if (i < 0)
        box->setEditText(text);
}

// Group grid column indexes, in the same order as the header labels. Only the ColRatio and
// ColPrice cells stay editable.
enum GroupColumn { ColRoom, ColType, ColList, ColRatio, ColPrice };

} // namespace

// Only builds and wires the widgets; no data is loaded here, because FormShow loads it at every
// showing.
Tkaidan::Tkaidan(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tkaidan"_s);
    setWindowTitle(u"开单"_s);
    auto* root = new QVBoxLayout(this);

    auto* header = new QGridLayout;
    m_roomLabel = new QLabel(this);
    m_roomLabel->setObjectName(u"lblRoom"_s);
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(u"lblType"_s);
    m_presetLabel = new QLabel(this);
    m_presetLabel->setObjectName(u"lblPreset"_s);
    m_timeCaption = new QLabel(u"开单时间："_s, this);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(u"lblTime"_s);
    for (QLabel* l : {m_roomLabel, m_typeLabel, m_presetLabel})
        l->setStyleSheet(u"font-weight: bold; color: #1a4f8b;"_s);
    header->addWidget(new QLabel(u"主单房间："_s, this), 0, 0);
    header->addWidget(m_roomLabel, 0, 1);
    header->addWidget(new QLabel(u"房间类型："_s, this), 0, 2);
    header->addWidget(m_typeLabel, 0, 3);
    header->addWidget(new QLabel(u"预设单价："_s, this), 1, 0);
    header->addWidget(m_presetLabel, 1, 1);
    header->addWidget(m_timeCaption, 1, 2);
    header->addWidget(m_timeLabel, 1, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(3, 1);
    root->addLayout(header);

    // Tabs are addressed by index elsewhere: 2 is the group page, and m_firstFields is indexed by
    // tab index, so the page order below must not change.
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"PageControl1"_s);
    root->addWidget(m_tabs, 1);

    auto* roomPage = new QWidget;
    auto* rf = new QFormLayout(roomPage);
    m_days = edit("edtDays", roomPage);
    m_deposit = edit("edtDeposit", roomPage);
    m_guests = edit("edtGuests", roomPage);
    m_ratio = edit("edtRatio", roomPage);
    m_price = edit("edtPrice", roomPage);
    m_remark = edit("edtRemark", roomPage);
    m_hourly = new QCheckBox(u"钟点房"_s, roomPage);
    m_hourly->setObjectName(u"chkHourly"_s);
    m_hourlyPrice = edit("edtHourlyPrice", roomPage);
    // Read-only because hourlyToggled fills it from the room record and it is never typed.
    m_hourlyPrice->setReadOnly(true);
    m_hourlyUnit = new QLabel(u"元"_s, roomPage);
    rf->addRow(u"预住天数："_s, m_days);
    rf->addRow(u"押    金："_s, m_deposit);
    rf->addRow(u"宾客人数："_s, m_guests);
    rf->addRow(u"打折比率："_s, m_ratio);
    rf->addRow(u"实际单价："_s, m_price);
    rf->addRow(u"开单备注："_s, m_remark);
    auto* hourlyRow = new QHBoxLayout;
    hourlyRow->addWidget(m_hourly);
    hourlyRow->addWidget(m_hourlyPrice);
    hourlyRow->addWidget(m_hourlyUnit);
    hourlyRow->addStretch();
    rf->addRow(QString(), hourlyRow);
    m_tabs->addTab(roomPage, u"客房信息"_s);

    auto* guestPage = new QWidget;
    auto* gf = new QFormLayout(guestPage);
    m_card = edit("edtCard", guestPage);
    m_name = edit("edtName", guestPage);
    m_idNumber = edit("edtIdNumber", guestPage);
    m_phone = edit("edtPhone", guestPage);
    m_company = edit("edtCompany", guestPage);
    m_address = edit("edtAddress", guestPage);
    m_idType = new QComboBox(guestPage);
    m_idType->setObjectName(u"cbIdType"_s);
    m_idType->setEditable(true);
    m_idType->addItems(
        {u"身份证"_s, u"驾驶证"_s, u"学生证"_s, u"军官证"_s, u"执照"_s, u"工作证"_s, u"其他"_s});
    m_sex = new QComboBox(guestPage);
    m_sex->setObjectName(u"cbSex"_s);
    m_sex->setEditable(true);
    m_sex->addItems({u"男"_s, u"女"_s});
    // Button i calls lookupClick(i), so this order must match lookupClick's arrays: 0 card, 1
    // name, 2 ID number, 3 phone. The lambda captures i by value, so each button keeps its own
    // number.
    const char* lookupNames[] = {"btnCardLookup", "btnNameLookup", "btnIdLookup", "btnPhoneLookup"};
    QPushButton* lookups[4];
    for (int i = 0; i < 4; ++i) {
        lookups[i] = button(u"查询"_s, lookupNames[i], guestPage);
        connect(lookups[i], &QPushButton::clicked, this, [this, i] { lookupClick(i); });
    }
    gf->addRow(u"会员卡号："_s, withLookup(m_card, lookups[0]));
    gf->addRow(u"主客姓名："_s, withLookup(m_name, lookups[1]));
    gf->addRow(u"证件类型："_s, m_idType);
    m_idCheck = new QLabel(guestPage);
    m_idCheck->setObjectName(u"lblIdCheck"_s);
    m_idCheck->setStyleSheet(u"color: #b3261e;"_s);
    // Stays hidden until idNumberChanged has a warning to show.
    m_idCheck->hide();
    gf->addRow(u"证件号码："_s, withLookup(m_idNumber, lookups[2]));
    gf->addRow(QString(), m_idCheck);
    gf->addRow(u"主客性别："_s, m_sex);
    gf->addRow(u"联系电话："_s, withLookup(m_phone, lookups[3]));
    gf->addRow(u"公司名称："_s, m_company);
    gf->addRow(u"联系地址："_s, m_address);
    m_tabs->addTab(guestPage, u"宾客信息"_s);

    auto* groupPage = new QWidget;
    auto* gl = new QHBoxLayout(groupPage);
    m_idle = new QListWidget(groupPage);
    m_idle->setObjectName(u"lstIdle"_s);
    m_idle->setMaximumWidth(110);
    auto* moves = new QVBoxLayout;
    auto* toGroup = button(u">>"_s, "btnToGroup", groupPage);
    auto* fromGroup = button(u"<<"_s, "btnFromGroup", groupPage);
    moves->addStretch();
    moves->addWidget(toGroup);
    moves->addWidget(fromGroup);
    moves->addStretch();
    // Starts with no rows; reloadGroupGrid fills it from the service.
    m_groupGrid = new QTableWidget(0, 5, groupPage);
    m_groupGrid->setObjectName(u"gridGroup"_s);
    m_groupGrid->setHorizontalHeaderLabels(
        {u"手牌号"_s, u"房间类型"_s, u"原房价"_s, u"折扣率"_s, u"现房价"_s});
    m_groupGrid->verticalHeader()->hide();
    m_groupGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_groupGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    gl->addWidget(m_idle);
    gl->addLayout(moves);
    gl->addWidget(m_groupGrid, 1);
    m_tabs->addTab(groupPage, u"团体开单"_s);
    connect(toGroup, &QPushButton::clicked, this, &Tkaidan::addToGroupClick);
    connect(fromGroup, &QPushButton::clicked, this, &Tkaidan::removeFromGroupClick);
    connect(m_idle, &QListWidget::itemDoubleClicked, this, [this] { addToGroupClick(); });
    // reloadGroupGrid blocks the grid's signals while it rebuilds, so only user edits reach
    // groupCellChanged.
    connect(m_groupGrid, &QTableWidget::cellChanged, this, &Tkaidan::groupCellChanged);

    auto* bottom = new QHBoxLayout;
    m_group = new QCheckBox(u"开多个房间（团队开房）"_s, this);
    m_group->setObjectName(u"chkGroup"_s);
    m_print = new QCheckBox(u"打印开单信息"_s, this);
    m_print->setObjectName(u"chkPrint"_s);
    m_ok = button(u"确定"_s, "Button1", this);
    m_cancel = button(u"取消"_s, "Button2", this);
    bottom->addWidget(m_group);
    bottom->addWidget(m_print);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    root->addLayout(bottom);

    // The rows above were put together apart and joined later, which leaves the focus chain in
    // creation order; Tab follows what the eye sees instead.
    const QList<QWidget*> chain{m_days,    m_deposit,     m_guests,   m_ratio,    m_price,   m_remark,
                                m_hourly,  m_hourlyPrice, m_card,     lookups[0], m_name,    lookups[1],
                                m_idType,  m_idNumber,    lookups[2], m_sex,      m_phone,   lookups[3],
                                m_company, m_address,     m_idle,     toGroup,    fromGroup, m_groupGrid,
                                m_group,   m_print,       m_ok,       m_cancel};
    // Links each widget in the list to the one after it, so 28 widgets take 27 setTabOrder calls.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // A page reached by Ctrl+Tab from one of its fields starts at its first field.
    m_firstFields = {m_days, m_card, m_idle};
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = m_tabs->widget(index);
        QWidget* focus = QApplication::focusWidget();
        // Acts only when focus has already landed inside the page just made current, and never
        // while FormShow is switching to tab 0. The index check skips any tab without an entry in
        // m_firstFields.
        if (!m_filling && page && focus && page->isAncestorOf(focus) && index < m_firstFields.size())
            m_firstFields[index]->setFocus(Qt::TabFocusReason);
    });

    connect(m_ok, &QPushButton::clicked, this, &Tkaidan::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ratio, &QLineEdit::textEdited, this, &Tkaidan::ratioEdited);
    connect(m_price, &QLineEdit::textEdited, this, &Tkaidan::priceEdited);
    connect(m_hourly, &QCheckBox::toggled, this, &Tkaidan::hourlyToggled);
    connect(m_group, &QCheckBox::toggled, this, &Tkaidan::groupToggled);
    // Enter in the deposit or remark field confirms the whole form.
    connect(m_deposit, &QLineEdit::returnPressed, this, &Tkaidan::Button1Click);
    connect(m_remark, &QLineEdit::returnPressed, this, &Tkaidan::Button1Click);
    connect(m_card, &QLineEdit::returnPressed, this, [this] { lookupClick(0); });
    // Enter in the ID number fills the address from the number's region.
    connect(m_idNumber, &QLineEdit::returnPressed, this, &Tkaidan::regionLookup);
    // Both a changed number and a changed ID type rerun the check, because deriving the sex and
    // the warning apply only when the type is 身份证.
    connect(m_idNumber, &QLineEdit::textChanged, this, &Tkaidan::idNumberChanged);
    connect(m_idType, &QComboBox::currentTextChanged, this, [this] { idNumberChanged(); });
    resize(560, 430);
}

Tkaidan::~Tkaidan() = default;

// Builds a new service on every call from TDM's main and scratch databases plus the app-wide
// settings and clock; nothing is kept between calls.
CheckInService Tkaidan::service() const {
    return CheckInService(m_dm.main(), m_dm.scratch(), AppSettings::instance(), Clock::instance());
}

// Only stores the values; FormShow reads them at the next showing.
void Tkaidan::setRoom(const QString& room, const QString& mode) {
    m_room = room;
    m_mode = mode;
}

// Every show runs FormShow, so a reused dialog object starts again from a freshly filled form.
void Tkaidan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void Tkaidan::FormShow() {
    // m_filling stays true for the whole fill, so idNumberChanged keeps the loaded sex and the tab
    // handler leaves the focus alone.
    m_filling = true;
    m_tabs->setCurrentIndex(0);
    for (QLineEdit* e : {m_guests, m_name, m_idNumber, m_company, m_address, m_phone, m_card, m_remark})
        e->clear();
    // An empty box has no entry chosen, so Down starts at the first one.
    m_sex->setCurrentIndex(-1);
    m_idType->setCurrentIndex(0); // 身份证
    m_days->setText(u"1"_s);
    m_deposit->setText(u"0"_s);
    // Cleared so a new check-in passes no loaded deposit; only the modify branch sets it again.
    m_loadedDeposit.reset();
    m_ratio->setText(u"1"_s);
    m_roomLabel->setText(m_room);
    m_group->setChecked(false);
    // Hides the group page explicitly, because setChecked(false) above runs groupToggled only when
    // the box was ticked before.
    m_tabs->setTabVisible(2, false);
    m_hourly->setChecked(false);
    m_hourlyPrice->setText(u"0"_s);
    m_hourlyPrice->hide();
    m_hourlyUnit->hide();
    m_print->setChecked(true);
    // A HotelError here leaves the later fields unloaded; the warning is shown, and the focus
    // still goes to the deposit.
    try {
        const CheckInService svc = service();
        const CheckInService::RoomInfo r = svc.room(m_room);
        m_typeLabel->setText(r.type);
        m_presetText = r.presetPrice.toString();
        m_presetLabel->setText(m_presetText);
        // Any mode other than kModify takes the new check-in branch.
        const bool modify = m_mode == CheckInService::kModify;
        m_timeCaption->setVisible(modify);
        m_timeLabel->setVisible(modify);
        if (modify) {
            m_timeLabel->setText(
                DateText::displayDateTime(r.checkInTime, AppSettings::instance().dateSeparator));
            m_deposit->setText(r.deposit.toString());
            m_loadedDeposit = r.deposit;
            m_remark->setText(r.guest.remark);
            m_card->setText(r.guest.cardNo);
            m_name->setText(r.guest.name);
            setChoice(m_sex, r.guest.sex);
            m_guests->setText(r.guest.guests);
            if (!r.guest.idType.isEmpty())
                setChoice(m_idType, r.guest.idType);
            m_idNumber->setText(r.guest.idNumber);
            m_company->setText(r.guest.company);
            m_phone->setText(r.guest.phone);
            m_address->setText(r.guest.address);
            m_ratio->setText(r.ratio.toString());
            m_price->setText(r.price.toString());
            m_filling = false;
            // Ticking the box runs hourlyToggled, which shows the hourly price fetched from the
            // room record.
            if (r.state == u"钟点房"_s)
                m_hourly->setChecked(true);
            m_filling = true;
        } else {
            // A new check-in starts at the preset price, matching the ratio of 1 set above.
            m_price->setText(m_presetText);
            // An arrival with a booking: the guest's name, phone and party come from it.
            if (r.state == u"预定"_s) {
                // nextFor returns an optional; when no booking is found, the guest fields stay
                // blank.
                if (const auto b = ReservationService(m_dm.main(), AppSettings::instance(), Clock::instance())
                                       .nextFor(m_room)) {
                    m_name->setText(b->name);
                    m_phone->setText(b->phone);
                    m_guests->setText(b->guests);
                    m_remark->setText(b->remark);
                }
            }
        }
        m_idle->clear();
        m_idle->addItems(svc.idleRooms(m_room));
        // The group list is cleared before the grid is rebuilt, so a list left from an earlier
        // opening does not reappear.
        svc.clearGroup();
        reloadGroupGrid();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    m_filling = false;
    // Selecting the text lets typing replace the 0 or the loaded deposit.
    m_deposit->setFocus();
    m_deposit->selectAll();
}

// Runs only on typed changes (textEdited), so the setText on the price below does not trigger
// priceEdited in turn. An empty or unparsable ratio or preset leaves the price as it is, and the
// result is shown with toFixed(0).
void Tkaidan::ratioEdited() {
    Money ratio, preset;
    if (m_ratio->text().isEmpty() || !Money::tryParse(m_ratio->text(), &ratio) ||
        !Money::tryParse(m_presetText, &preset))
        return;
    m_price->setText(CheckInService::priceFromRatio(preset, ratio).toFixed(0));
}

// Unlike ratioEdited, this checks the trimmed text for emptiness. When ratioFromPrice gives no
// value, the ratio field keeps its old text.
void Tkaidan::priceEdited() {
    Money price, preset;
    if (m_price->text().trimmed().isEmpty() || !Money::tryParse(m_price->text(), &price) ||
        !Money::tryParse(m_presetText, &preset))
        return;
    if (const auto r = CheckInService::ratioFromPrice(price, preset))
        m_ratio->setText(r->toString());
}

// Turning on shows the room's hourly price, or 0 if the lookup fails. Turning off resets it to 0
// and, outside FormShow, recomputes the price from the current ratio.
void Tkaidan::hourlyToggled(bool on) {
    m_hourlyPrice->setVisible(on);
    m_hourlyUnit->setVisible(on);
    if (on) {
        try {
            m_hourlyPrice->setText(service().room(m_room).hourlyPrice.toString());
        } catch (const HotelError&) {
            m_hourlyPrice->setText(u"0"_s);
        }
        return;
    }
    m_hourlyPrice->setText(u"0"_s);
    if (!m_filling)
        ratioEdited();
}

// Unticking only hides the page; the service's group list stays, and Button1Click ignores it while
// the box is unticked.
void Tkaidan::groupToggled(bool on) {
    m_tabs->setTabVisible(2, on);
    if (on)
        m_tabs->setCurrentIndex(2);
}

// The previous blocking state is restored rather than simply unblocked, so a caller that had
// already blocked the grid keeps it blocked.
void Tkaidan::reloadGroupGrid() {
    const bool was = m_groupGrid->blockSignals(true);
    const QList<CheckInService::GroupRoom> rows = service().group();
    m_groupGrid->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const CheckInService::GroupRoom& g = rows[i];
        const QStringList cells{g.room, g.type, g.listPrice.toString(), g.ratio.toString(),
                                g.price.toString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (c != ColRatio && c != ColPrice)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            m_groupGrid->setItem(i, c, it);
        }
    }
    m_groupGrid->blockSignals(was);
}

// The room leaves the idle list only after addToGroup succeeds; on an error it stays where it was.
void Tkaidan::addToGroupClick() {
    QListWidgetItem* it = m_idle->currentItem();
    if (!it)
        return;
    try {
        service().addToGroup(it->text());
        delete m_idle->takeItem(m_idle->row(it));
        reloadGroupGrid();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void Tkaidan::removeFromGroupClick() {
    const int row = m_groupGrid->currentRow();
    if (row < 0 || !m_groupGrid->item(row, ColRoom))
        return;
    // The room goes back to the end of the idle list and the grid is reloaded.
    const QString room = m_groupGrid->item(row, ColRoom)->text();
    service().removeFromGroup(room);
    m_idle->addItem(room);
    reloadGroupGrid();
}

// The reload runs even after an error, so a rejected edit is replaced by the value the service
// still holds.
void Tkaidan::groupCellChanged(int row, int column) {
    if (column != ColRatio && column != ColPrice)
        return;
    const QString room = m_groupGrid->item(row, ColRoom)->text();
    const QString text = m_groupGrid->item(row, column)->text();
    try {
        if (column == ColRatio)
            service().setGroupRatio(room, text);
        else
            service().setGroupPrice(room, text);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    reloadGroupGrid();
}

void Tkaidan::lookupClick(int field) {
    // The field index selects both the lookup key and the source edit: 0 card, 1 name, 2 ID
    // number, 3 phone.
    static const CheckInService::LookupBy by[] = {
        CheckInService::LookupBy::Card, CheckInService::LookupBy::Name, CheckInService::LookupBy::IdNumber,
        CheckInService::LookupBy::Phone};
    QLineEdit* source[] = {m_card, m_name, m_idNumber, m_phone};
    const QString value = source[field]->text().trimmed();
    if (value.isEmpty()) {
        // Nothing typed: the guest is picked from the customer list instead.
        auto* list = new Tkehu_list(m_dm, this);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->setMode(u"开单"_s, [self = QPointer<Tkaidan>(this)](const Customers::Customer& c) {
            if (!self)
                return;
            self->m_name->setText(c.name);
            setChoice(self->m_sex, c.sex);
            // A guest picked from the list always gets the ID type 身份证.
            self->m_idType->setCurrentText(u"身份证"_s);
            self->m_idNumber->setText(c.idNumber);
            self->m_phone->setText(c.phone);
            self->m_company->setText(c.unit);
            self->m_address->setText(c.address);
            self->m_card->setText(c.number);
            self->raise();
            self->activateWindow();
        });
        list->show();
        return;
    }
    try {
        const CheckInService::Guest g = service().lookupMember(by[field], value);
        m_name->setText(g.name);
        setChoice(m_sex, g.sex);
        if (!g.idType.isEmpty())
            setChoice(m_idType, g.idType);
        m_idNumber->setText(g.idNumber);
        m_phone->setText(g.phone);
        m_company->setText(g.company);
        m_address->setText(g.address);
        // For a lookup by card, the typed card number is kept rather than overwritten.
        if (field != 0)
            m_card->setText(g.cardNo);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

// Example: with type 身份证, an 18-character number for which sexFromIdNumber returns nothing gets
// the format warning. A number with a sex whose idCheckFits fails gets the check-digit warning.
// Other ID types and an empty number clear and hide the label.
void Tkaidan::idNumberChanged() {
    const QString id = m_idNumber->text().trimmed();
    const bool resident = m_idType->currentText() == u"身份证"_s;
    // The number decides the sex as it is typed; a loaded guest keeps what was stored.
    const QString sex = resident ? CheckInService::sexFromIdNumber(id) : QString();
    if (!m_filling && !sex.isEmpty())
        setChoice(m_sex, sex);
    // A warning beside the field only: foreign and old numbers still check in.
    QString warning;
    if (resident && !id.isEmpty()) {
        if (id.size() == 18 && sex.isEmpty())
            warning = u"身份证号码只能是17位数字加一位数字或X，请核对"_s;
        else if (!sex.isEmpty() && !CheckInService::idCheckFits(id))
            warning = u"身份证号码校验位不符，请核对"_s;
    }
    m_idCheck->setText(warning);
    m_idCheck->setVisible(!warning.isEmpty());
}

// The address is replaced only when regionOf returns a value.
void Tkaidan::regionLookup() {
    try {
        if (const auto region = service().regionOf(m_idNumber->text()))
            m_address->setText(*region);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void Tkaidan::Button1Click() {
    // Collects the raw field texts; checking them is left to checkIn.
    CheckInService::Input in;
    in.room = m_room;
    in.mode = m_mode;
    in.hourly = m_hourly->isChecked();
    in.deposit = m_deposit->text();
    in.loadedDeposit = m_loadedDeposit;
    in.ratio = m_ratio->text();
    in.price = m_price->text();
    // The braced list fills the guest struct in member order, so it must follow that struct's
    // declaration.
    in.guest = {m_name->text(),     m_sex->currentText(), m_guests->text(), m_idType->currentText(),
                m_idNumber->text(), m_company->text(),    m_phone->text(),  m_address->text(),
                m_remark->text(),   m_card->text()};
    try {
        const CheckInService svc = service();
        // Unticked means this room alone, whatever the hidden group page still lists.
        const CheckInService::Result r =
            svc.checkIn(in, m_group->isChecked() ? svc.group() : QList<CheckInService::GroupRoom>());
        // Each checked-in room is announced, and roomsChanged is also sent when there is more than
        // one.
        for (const QString& room : r.rooms)
            emit HotelEvents::instance().roomChanged(room);
        if (!r.rooms.isEmpty() && r.rooms.size() > 1)
            emit HotelEvents::instance().roomsChanged();
        // The group list is cleared only after a successful check-in; on an error it stays for
        // another try.
        svc.clearGroup();
        if (m_print->isChecked())
            ReceiptPrinter::show(this, m_dm.home(),
                                 CheckInService::receipt(AppSettings::instance(), r.title, in.deposit, r.at,
                                                         in.guest.idNumber));
        // Reached only when no HotelError was thrown; otherwise the dialog stays open with the
        // entries intact.
        accept();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
