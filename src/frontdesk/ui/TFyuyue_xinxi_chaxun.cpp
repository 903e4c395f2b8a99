/*
 * Lists reservations filtered by room and by arrival date and lets them be edited in place, with
 * the remark in a side box. The room item of each row holds the reservation id in UserRole and its
 * remark in UserRole + 1, and m_dirty holds one flag per row. Cell edits and remark edits set the
 * flag. A row's edits are written through the reservation service when the current row moves off
 * it, before a new query, and when the dialog closes; a failed save at close keeps the dialog
 * open. m_loading stops rows from being marked dirty or saved while the code itself fills cells or
 * the remark box.
 */
#include "TFyuyue_xinxi_chaxun.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "frontdesk/reservationservice.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Column order of the grid; the room column also carries the id and the remark.
enum Col { ColRoom, ColName, ColPhone, ColGuests, ColArrive, ColHold, ColVoid };
}

TFyuyue_xinxi_chaxun::TFyuyue_xinxi_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFyuyue_xinxi_chaxun"_s);
    setWindowTitle(u"预约信息查询"_s);
    auto* root = new QVBoxLayout(this);
    auto* cond = new QGroupBox(u"查询条件"_s, this);
    auto* cl = new QHBoxLayout(cond);
    m_byRoom = new QCheckBox(u"手牌号"_s, cond);
    m_byRoom->setObjectName(u"CheckBox1"_s);
    m_room = new QComboBox(cond);
    m_room->setObjectName(u"ComboBox1"_s);
    m_room->setEditable(true);
    m_byDate = new QCheckBox(u"预抵时间"_s, cond);
    m_byDate->setObjectName(u"CheckBox2"_s);
    m_from = new QDateEdit(cond);
    m_to = new QDateEdit(cond);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    auto* query = new QPushButton(u"查询"_s, cond);
    query->setObjectName(u"Button1"_s);
    auto* cancel = new QPushButton(u"取消预定"_s, cond);
    cancel->setObjectName(u"Button2"_s);
    cl->addWidget(m_byRoom);
    cl->addWidget(m_room);
    cl->addSpacing(12);
    cl->addWidget(m_byDate);
    cl->addWidget(m_from);
    cl->addWidget(new QLabel(u"到"_s, cond));
    cl->addWidget(m_to);
    cl->addStretch();
    cl->addWidget(query);
    cl->addWidget(cancel);
    root->addWidget(cond);

    auto* body = new QHBoxLayout;
    m_grid = new QTableWidget(0, 7, this);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setHorizontalHeaderLabels(
        {u"手牌号"_s, u"宾客姓名"_s, u"宾客电话"_s, u"人数"_s, u"预抵时间"_s, u"保留时间"_s, u"作废"_s});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    body->addWidget(m_grid, 1);
    auto* remarkBox = new QGroupBox(u"备注"_s, this);
    auto* rl = new QVBoxLayout(remarkBox);
    m_remark = new QPlainTextEdit(remarkBox);
    m_remark->setObjectName(u"DBMemo1"_s);
    m_remark->setTabChangesFocus(true);
    rl->addWidget(m_remark);
    remarkBox->setMaximumWidth(200);
    body->addWidget(remarkBox);
    root->addLayout(body, 1);

    connect(query, &QPushButton::clicked, this, &TFyuyue_xinxi_chaxun::queryClick);
    connect(cancel, &QPushButton::clicked, this, &TFyuyue_xinxi_chaxun::cancelClick);
    // A change of current cell saves the row being left and loads the remark of the new row.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previous, int) { rowLeft(row, previous); });
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int) {
        // The size check ignores rows outside the list built by the last query.
        if (!m_loading && row < m_dirty.size())
            m_dirty[row] = true;
    });
    connect(m_remark, &QPlainTextEdit::textChanged, this, [this] {
        const int row = m_grid->currentRow();
        if (m_loading || row < 0 || row >= m_dirty.size())
            return;
        // The remark is stored in the row's item at once, so switching rows keeps it before any
        // save.
        m_grid->item(row, ColRoom)->setData(Qt::UserRole + 1, m_remark->toPlainText());
        m_dirty[row] = true;
    });
    resize(860, 420);
}

void TFyuyue_xinxi_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The typed room survives the refill of the room list from the database.
    const QString keep = m_room->currentText();
    m_room->clear();
    SqlQuery q(m_dm.main(), u"select 手牌号 from 酒店手牌表"_s);
    q.exec();
    while (q.next())
        m_room->addItem(q.text(0));
    m_room->setCurrentText(keep);
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
}

// Sets the room filter and runs the query; the date filter keeps its current state.
void TFyuyue_xinxi_chaxun::showRoom(const QString& room) {
    m_byRoom->setChecked(true);
    m_room->setCurrentText(room);
    queryClick();
}

void TFyuyue_xinxi_chaxun::queryClick() {
    // Pending edits are saved before the rows are replaced; a failed save warns, but the query
    // still runs.
    if (m_grid->currentRow() >= 0)
        saveRow(m_grid->currentRow());
    // An unchecked filter passes nullopt; with both boxes unchecked the service receives no room
    // and no dates.
    std::optional<QString> room;
    std::optional<QDate> from, to;
    if (m_byRoom->isChecked())
        room = m_room->currentText();
    if (m_byDate->isChecked()) {
        from = m_from->date();
        to = m_to->date();
    }
    // m_loading stays set while the rows are filled and row 0 is selected, so cellChanged neither
    // marks rows dirty nor triggers a save.
    m_loading = true;
    const auto rows =
        ReservationService(m_dm.main(), AppSettings::instance(), Clock::instance()).query(room, from, to);
    m_grid->setRowCount(int(rows.size()));
    m_dirty = QList<bool>(rows.size(), false);
    for (int r = 0; r < rows.size(); ++r) {
        const auto& v = rows[r];
        const QStringList cells{
            v.room,  v.name, v.phone, v.guests, DateText::storage(v.arrive), DateText::storage(v.hold),
            v.voided};
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // The void column cannot be edited; only the cancel button changes a reservation's
            // voided state.
            if (c == ColVoid)
                it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, it);
        }
        m_grid->item(r, ColRoom)->setData(Qt::UserRole, v.id);
        m_grid->item(r, ColRoom)->setData(Qt::UserRole + 1, v.remark);
    }
    m_remark->clear();
    if (!rows.isEmpty())
        m_grid->setCurrentCell(0, ColRoom);
    m_loading = false;
    // The first remark is set here because rowLeft returned early while m_loading was set.
    if (!rows.isEmpty())
        m_remark->setPlainText(rows.first().remark);
}

void TFyuyue_xinxi_chaxun::rowLeft(int current, int previous) {
    if (m_loading)
        return;
    // Only a real change of row saves; moving between cells of the same row does not.
    if (previous >= 0 && previous != current)
        saveRow(previous);
    // Setting the remark fires textChanged; m_loading stops it from marking the new row dirty.
    m_loading = true;
    m_remark->setPlainText(current >= 0 && m_grid->item(current, ColRoom)
                               ? m_grid->item(current, ColRoom)->data(Qt::UserRole + 1).toString()
                               : QString());
    m_loading = false;
}

// accept, reject and Escape all end here, so every way of closing tries to save the current row
// first.
void TFyuyue_xinxi_chaxun::done(int result) {
    // An open cell editor hands its text to the grid when it loses the focus.
    if (QWidget* editor = m_grid->focusWidget(); editor && editor != m_grid)
        m_grid->setFocus();
    // A failed save keeps the window open, with its warning already shown.
    if (m_grid->currentRow() >= 0 && !saveRow(m_grid->currentRow()))
        return;
    QDialog::done(result);
}

bool TFyuyue_xinxi_chaxun::saveRow(int row) {
    // A row that is clean or out of range counts as saved.
    if (row < 0 || row >= m_dirty.size() || !m_dirty[row])
        return true;
    ReservationService::Reservation r;
    r.id = m_grid->item(row, ColRoom)->data(Qt::UserRole).toLongLong();
    r.room = m_grid->item(row, ColRoom)->text();
    r.name = m_grid->item(row, ColName)->text();
    r.phone = m_grid->item(row, ColPhone)->text();
    r.guests = m_grid->item(row, ColGuests)->text();
    // The date cells are parsed back from their storage text; the void column is not sent.
    r.arrive = DateText::parseDateTime(m_grid->item(row, ColArrive)->text());
    r.hold = DateText::parseDateTime(m_grid->item(row, ColHold)->text());
    r.remark = m_grid->item(row, ColRoom)->data(Qt::UserRole + 1).toString();
    try {
        ReservationService(m_dm.main(), AppSettings::instance(), Clock::instance()).update(r);
        m_dirty[row] = false;
        return true;
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return false;
    }
}

void TFyuyue_xinxi_chaxun::cancelClick() {
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    if (!UiPrompt::confirm(this, AppSettings::instance().productName + u"酒店客房管理系统"_s,
                           u"确实要取消预定吗？"_s))
        return;
    try {
        ReservationService(m_dm.main(), AppSettings::instance(), Clock::instance())
            .cancel(m_grid->item(row, ColRoom)->data(Qt::UserRole).toLongLong());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // The flag is cleared before queryClick, so its save-before-query skips this row.
    m_dirty[row] = false;
    queryClick();
}
