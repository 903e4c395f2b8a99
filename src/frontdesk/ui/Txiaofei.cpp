/*
 * Records consumption against a room's open bill: the user searches items, adds one with a
 * quantity and, where needed, a technician, edits a line's price, and gives away, returns or
 * deletes lines. showEvent resets the form and takes a ChangeFeed mark, and addClick checks that
 * mark first so a bill changed at another station is reloaded before anything is added. After each
 * change the bill grid is rebuilt from OpenLines with its signals blocked. A normal close calls
 * markOld for the room; checkout closes with another reason and then calls the opener registered
 * app-wide through setCheckOutOpener. F1 switches to another room inside the same window.
 */
#include "Txiaofei.h"

#include "TFkuaisu_xiaofei.h"
#include "TFtuidan_yuanyin.h"
#include "Txuanze_jishi.h"
#include "access/changefeed.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/consumptionservice.h"
#include "frontdesk/returnsservice.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// closeEvent does its normal-close work only when m_closeReason equals kNormalClose.
const QString kNormalClose = u"点单关闭"_s;
const QString kCheckOutClose = u"结帐关闭"_s;
// Bill column indexes. Only ColPrice is editable, and the ColItem cell carries the line id in
// Qt::UserRole.
enum BillColumn { ColItem, ColPrice, ColQty, ColAmount, ColTime, ColStaff };

// A function-local static, so every Txiaofei window shares one opener. It is empty until
// setCheckOutOpener is called, and while empty the checkout button stays disabled.
Txiaofei::CheckOutOpener& checkOutOpener() {
    static Txiaofei::CheckOutOpener o;
    return o;
}

// A new service is built for each call.
ConsumptionService consumption(const TDM& dm) {
    return ConsumptionService(dm.main(), AppSettings::instance(), Clock::instance());
}

QTableWidget* grid(const QStringList& titles, const char* name, QWidget* parent) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return g;
}

} // namespace

void Txiaofei::setCheckOutOpener(CheckOutOpener opener) {
    checkOutOpener() = std::move(opener);
}

Txiaofei::Txiaofei(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Txiaofei"_s);
    setWindowTitle(u"增加消费-F1转到其他消费房间"_s);
    m_chooser = new Txuanze_jishi(dm, this);
    m_returnDialog = new TFtuidan_yuanyin(dm, this);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_roomLabel = new QLabel(this);
    m_roomLabel->setObjectName(u"lblRoom"_s);
    m_depositLabel = new QLabel(this);
    m_depositLabel->setObjectName(u"lblDeposit"_s);
    for (QLabel* l : {m_roomLabel, m_depositLabel})
        l->setStyleSheet(u"font-weight: bold; color: #1a4f8b;"_s);
    top->addWidget(new QLabel(u"手牌号："_s, this));
    top->addWidget(m_roomLabel);
    top->addSpacing(30);
    top->addWidget(new QLabel(u"押  金："_s, this));
    top->addWidget(m_depositLabel);
    top->addStretch();
    root->addLayout(top);

    auto* body = new QHBoxLayout;
    auto* itemsBox = new QGroupBox(u"服务项目"_s, this);
    auto* il = new QVBoxLayout(itemsBox);
    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit(itemsBox);
    m_search->setObjectName(u"Edit1"_s);
    searchRow->addWidget(new QLabel(u"拼音简写"_s, itemsBox));
    searchRow->addWidget(m_search);
    il->addLayout(searchRow);
    m_items = grid({u"项目名称"_s, u"项目类别"_s, u"项目价格"_s}, "DBGrid1", itemsBox);
    m_items->setEditTriggers(QAbstractItemView::NoEditTriggers);
    il->addWidget(m_items, 1);
    auto* addRow = new QHBoxLayout;
    m_quantity = new QLineEdit(itemsBox);
    m_quantity->setObjectName(u"Edit2"_s);
    m_add = new QPushButton(u"添加"_s, itemsBox);
    m_add->setObjectName(u"Button1"_s);
    addRow->addWidget(new QLabel(u"消费数量"_s, itemsBox));
    addRow->addWidget(m_quantity);
    addRow->addWidget(m_add);
    il->addLayout(addRow);
    body->addWidget(itemsBox, 2);

    auto* billBox = new QGroupBox(u"消费清单"_s, this);
    auto* bl = new QVBoxLayout(billBox);
    m_bill =
        grid({u"消费项目"_s, u"单价"_s, u"数量"_s, u"金额"_s, u"消费时间"_s, u"技师"_s}, "DBGrid2", billBox);
    m_bill->horizontalHeader()->setSectionResizeMode(ColTime, QHeaderView::ResizeToContents);
    bl->addWidget(m_bill, 1);
    m_sumLabel = new QLabel(billBox);
    m_sumLabel->setObjectName(u"lblSum"_s);
    m_sumLabel->setAlignment(Qt::AlignRight);
    bl->addWidget(m_sumLabel);
    auto* buttons = new QHBoxLayout;
    m_return = new QPushButton(u"退单F9"_s, billBox);
    m_return->setObjectName(u"Button2"_s);
    m_giveAway = new QPushButton(u"赠单F8"_s, billBox);
    m_giveAway->setObjectName(u"Button3"_s);
    m_checkOut = new QPushButton(u"结帐F5"_s, billBox);
    m_checkOut->setObjectName(u"Button4"_s);
    buttons->addStretch();
    // m_add stays in the items box; the loop only turns off its autoDefault and puts the other
    // three buttons in the bill's row.
    for (QPushButton* b : {m_add, m_return, m_giveAway, m_checkOut}) {
        b->setAutoDefault(false);
        if (b != m_add)
            buttons->addWidget(b);
    }
    bl->addLayout(buttons);
    body->addWidget(billBox, 3);
    root->addLayout(body, 1);

    // Every keystroke queries the items again; Enter then moves on to the quantity.
    connect(m_search, &QLineEdit::textChanged, this, &Txiaofei::searchChanged);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        m_quantity->setFocus();
        m_quantity->selectAll();
    });
    connect(m_quantity, &QLineEdit::returnPressed, this, &Txiaofei::addClick);
    // The cell coordinates are ignored, since addClick uses the current row.
    connect(m_items, &QTableWidget::cellDoubleClicked, this, &Txiaofei::addClick);
    connect(m_add, &QPushButton::clicked, this, &Txiaofei::addClick);
    connect(m_return, &QPushButton::clicked, this, &Txiaofei::returnClick);
    connect(m_giveAway, &QPushButton::clicked, this, &Txiaofei::giveAwayClick);
    connect(m_checkOut, &QPushButton::clicked, this, &Txiaofei::checkOutClick);
    connect(m_bill, &QTableWidget::currentCellChanged, this, [this] { updateReturnCaption(); });
    connect(m_bill, &QTableWidget::cellChanged, this, &Txiaofei::billCellChanged);
    resize(900, 520);
}

void Txiaofei::setRoom(const QString& room, const QString& mainRoom) {
    m_room = room;
    m_mainRoom = mainRoom;
}

// switchRoomClick also calls this directly for a new room, so all per-room state is reset here.
// The feed mark is taken before the bill is loaded, so later changes from other stations are seen
// at the next add.
void Txiaofei::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Checkout needs both a registered opener and the checkout right.
    m_checkOut->setEnabled(bool(checkOutOpener()) && Rights::has(AppSettings::instance(), Rights::kCheckOut));
    m_quantity->setText(u"1"_s);
    m_search->clear();
    searchChanged();
    m_roomLabel->setText(m_room);
    m_closeReason = kNormalClose;
    m_feedMark = ChangeFeed::mark(m_dm.main());
    reloadBill(false);
    m_depositLabel->setText(consumption(m_dm).deposit(m_room).toString());
    m_search->setFocus();
}

void Txiaofei::searchChanged() {
    const auto list = consumption(m_dm).items(m_search->text());
    m_items->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const QStringList cells{list[r].name, list[r].category, list[r].price.toString()};
        for (int c = 0; c < 3; ++c)
            m_items->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The first match becomes current, so Enter or Add takes it without a click.
    if (!list.isEmpty())
        m_items->setCurrentCell(0, 0);
}

// toLast selects the last line and focuses the grid. Signals are blocked so the setItem calls do
// not reach billCellChanged, and updateReturnCaption then runs itself because the row change was
// blocked too.
void Txiaofei::reloadBill(bool toLast) {
    const bool was = m_bill->blockSignals(true);
    const QList<OpenLines::Line> lines = OpenLines(m_dm.main()).ofRoom(m_room);
    m_bill->setRowCount(int(lines.size()));
    Money sum;
    for (int r = 0; r < lines.size(); ++r) {
        const OpenLines::Line& l = lines[r];
        // The total adds every line's amount, return lines included.
        sum += l.amount;
        const QStringList cells{l.item,
                                l.price.toString(),
                                l.quantity.toString(),
                                l.amount.toString(),
                                l.time.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                                l.technician};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            if (c != ColPrice)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            if (c == ColItem)
                it->setData(Qt::UserRole, l.id);
            if (l.isReturn()) { // told apart by more than the minus sign
                it->setForeground(RowsModel::returnText());
                it->setBackground(RowsModel::returnBackground());
            }
            m_bill->setItem(r, c, it);
        }
    }
    m_sumLabel->setText(u"合计："_s + sum.toString());
    if (toLast && !lines.isEmpty()) {
        m_bill->setCurrentCell(int(lines.size()) - 1, ColItem);
        m_bill->setFocus();
    }
    m_bill->blockSignals(was);
    updateReturnCaption();
}

// Returns 0 when no row is current; otherwise it returns the id stored on the ColItem cell.
qint64 Txiaofei::currentLineId() const {
    const int r = m_bill->currentRow();
    if (r < 0 || !m_bill->item(r, ColItem))
        return 0;
    return m_bill->item(r, ColItem)->data(Qt::UserRole).toLongLong();
}

// The line is looked up in the database again rather than read from the grid. The button is
// disabled when no line is current or the line is no longer found.
void Txiaofei::updateReturnCaption() {
    const std::optional<OpenLines::Line> l =
        currentLineId() ? OpenLines(m_dm.main()).find(currentLineId()) : std::nullopt;
    m_return->setText(ConsumptionService::returnCaption(l ? &*l : nullptr));
    m_return->setEnabled(l.has_value());
}

// Stops silently when no item is current or the technician chooser returns nothing, and warns on a
// blank quantity.
void Txiaofei::addClick() {
    const int row = m_items->currentRow();
    if (row < 0)
        return;
    const QString item = m_items->item(row, 0)->text();
    const ConsumptionService svc = consumption(m_dm);
    try {
        if (m_quantity->text().trimmed().isEmpty())
            throw HotelError(u"请填写消费数量"_s);
        QString technician;
        if (svc.needsTechnician(item)) {
            UiPrompt::runModal(m_chooser);
            technician = m_chooser->chosen();
            if (technician.isEmpty())
                return;
        }
        // Another station changed the bill shown: show it as it now is before adding to it.
        if (ChangeFeed::changedElsewhere(m_dm.main(), m_feedMark, {m_room, m_mainRoom})) {
            UiPrompt::warn(this, ChangeFeed::kChangedElsewhere);
            m_feedMark = ChangeFeed::mark(m_dm.main());
            reloadBill(false);
            return;
        }
        const ConsumptionService::Added a = svc.add(m_room, m_mainRoom, item, m_quantity->text(), technician);
        reloadBill(true);
        // Ready for the next item: one of it unless a quantity is typed, and the search box with
        // its text selected so typing replaces it.
        m_quantity->setText(u"1"_s);
        m_search->setFocus();
        m_search->selectAll();
        // Announced so the room's state shown elsewhere updates.
        if (a.roomWasReserved)
            emit HotelEvents::instance().roomChanged(m_room);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

// The reload runs even after an error, so the grid shows the stored price, and the same row's
// price cell is selected again.
void Txiaofei::billCellChanged(int row, int column) {
    if (column != ColPrice)
        return;
    const qint64 id = m_bill->item(row, ColItem)->data(Qt::UserRole).toLongLong();
    try {
        consumption(m_dm).setPrice(id, m_bill->item(row, ColPrice)->text());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    reloadBill(false);
    m_bill->setCurrentCell(row, ColPrice);
}

void Txiaofei::giveAwayClick() {
    const qint64 id = currentLineId();
    if (!id)
        return;
    // The row is remembered before the reload so the selection can return to it.
    const int row = m_bill->currentRow();
    try {
        consumption(m_dm).giveAway(id);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    reloadBill(false);
    m_bill->setCurrentCell(row, ColItem);
}

void Txiaofei::returnClick() {
    const qint64 id = currentLineId();
    if (!id)
        return;
    const ReturnsService svc(m_dm.main(), AppSettings::instance(), Clock::instance());
    try {
        const std::optional<OpenLines::Line> l = OpenLines(m_dm.main()).find(id);
        if (!l)
            throw HotelError(u"该消费记录已不存在"_s);
        // Old lines and room charges go through the reason dialog with a quantity; when returnLine
        // reports false, the bill is left unreloaded.
        if (l->isOld() || l->isRoomCharge()) {
            UiPrompt::runModal(m_returnDialog);
            if (!svc.returnLine(id, m_returnDialog->quantity(), m_returnDialog->reason(), m_room))
                return;
        } else {
            // A return line is deleted without asking; any other line needs confirmation first.
            if (!l->isReturn() &&
                !UiPrompt::confirm(this, AppSettings::instance().productName + u"客房管理系统"_s,
                                   u"确实要删除该消费记录吗？"_s))
                return;
            svc.deleteLine(id, m_room);
        }
        reloadBill(true);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void Txiaofei::checkOutClick() {
    // F5 reaches this through keyPressEvent even while the button is disabled, so the check is
    // repeated here.
    if (!m_checkOut->isEnabled())
        return;
    consumption(m_dm).markOld(m_room);
    // The checkout reason makes closeEvent skip its normal-close work, and the opener runs only
    // after this window has closed.
    m_closeReason = kCheckOutClose;
    close();
    if (checkOutOpener())
        checkOutOpener()(m_room, m_mainRoom);
}

void Txiaofei::switchRoomClick() {
    TFkuaisu_xiaofei pick(m_dm, m_room, this);
    if (UiPrompt::runModal(&pick) != QDialog::Accepted || pick.chosenRoom().isEmpty())
        return;
    // The window runs modally on its opener's stack: closing it would end it. Finish the room
    // shown as a close would, then show the chosen room in the same window.
    const QString previous = m_room;
    consumption(m_dm).markOld(previous);
    emit HotelEvents::instance().roomChanged(previous);
    setRoom(pick.chosenRoom(), pick.chosenMainRoom());
    // The direct call reruns the reset: a new feed mark, bill and deposit for the chosen room.
    QShowEvent shown;
    showEvent(&shown);
}

void Txiaofei::closeEvent(QCloseEvent* e) {
    if (m_closeReason == kNormalClose) {
        if (QWidget* editor = m_bill->focusWidget(); editor && editor != m_bill)
            m_bill->setFocus(); // a pending price edit is committed when its editor loses focus
        // Runs after the focus move above, so a price being edited is saved first.
        consumption(m_dm).markOld(m_room);
        m_search->setFocus();
    }
    // Sent whatever the close reason.
    emit HotelEvents::instance().takingsChanged();
    QDialog::closeEvent(e);
}

void Txiaofei::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F1:
        switchRoomClick();
        return;
    case Qt::Key_F5:
        checkOutClick();
        return;
    case Qt::Key_F8:
        giveAwayClick();
        return;
    case Qt::Key_F9:
        returnClick();
        return;
    case Qt::Key_Up:
    // Up and Down keys that reach the dialog, such as from the search box, move the item
    // selection; at the first or last row they do nothing.
    case Qt::Key_Down: {
        const int r = m_items->currentRow() + (e->key() == Qt::Key_Up ? -1 : 1);
        if (r >= 0 && r < m_items->rowCount())
            m_items->setCurrentCell(r, 0);
        return;
    }
    case Qt::Key_Escape:
        // Goes through close() so closeEvent's work runs.
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}
