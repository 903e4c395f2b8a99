/*
 * Merges open bills. The constructor reads the bills and guest names once and lists each bill as
 * its number followed by the guest, keeping the bill in Qt::UserRole. ">>", a double-click and
 * "<<" move the selected item between the guest list and the merge area; the first item of the
 * merge area is shown as the main room the merge keeps. 确定 passes the merge area's bills, in
 * order, to BillMergeService::merge. On success it announces the changed rooms and closes; on
 * failure it reloads both lists against the bills still open.
 */
#include "Tzhangdan_hebin.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/billmergeservice.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A fresh service is built for each call, so every read sees the current bills.
BillMergeService service(TDM& dm) {
    return BillMergeService(dm.main(), AppSettings::instance(), Clock::instance());
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tzhangdan_hebin::Tzhangdan_hebin(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tzhangdan_hebin"_s);
    setWindowTitle(u"帐单合并"_s);
    auto* g = new QGridLayout(this);
    m_guests = new QListWidget(this);
    m_guests->setObjectName(u"ListBox1"_s);
    m_merge = new QListWidget(this);
    m_merge->setObjectName(u"ListBox2"_s);
    g->addWidget(new QLabel(u"在店宾客"_s, this), 0, 0);
    g->addWidget(new QLabel(u"合并区"_s, this), 0, 2);
    g->addWidget(m_guests, 1, 0);
    auto* mid = new QVBoxLayout;
    auto* to = button(u">>"_s, "Button3", this);
    auto* back = button(u"<<"_s, "Button4", this);
    mid->addStretch();
    mid->addWidget(to);
    mid->addWidget(back);
    mid->addStretch();
    g->addLayout(mid, 1, 1);
    g->addWidget(m_merge, 1, 2);
    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(new QLabel(u"合并后主牌："_s, this));
    m_main = new QLineEdit(this);
    m_main->setObjectName(u"Edit1"_s);
    m_main->setReadOnly(true);
    mainRow->addWidget(m_main);
    g->addLayout(mainRow, 2, 0, 1, 3);
    auto* h = new QHBoxLayout;
    m_ok = button(u"确定"_s, "Button1", this);
    m_cancel = button(u"取消"_s, "Button2", this);
    h->addStretch();
    h->addWidget(m_ok);
    h->addWidget(m_cancel);
    g->addLayout(h, 3, 0, 1, 3);

    connect(to, &QPushButton::clicked, this, &Tzhangdan_hebin::toMergeClick);
    connect(back, &QPushButton::clicked, this, &Tzhangdan_hebin::fromMergeClick);
    connect(m_guests, &QListWidget::itemDoubleClicked, this, &Tzhangdan_hebin::toMergeClick);
    connect(m_ok, &QPushButton::clicked, this, &Tzhangdan_hebin::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Created for each use: the bills as they are now.
    try {
        const BillMergeService svc = service(m_dm);
        m_names = svc.guestNames();
        for (const QString& bill : svc.bills())
            addBill(m_guests, bill);
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
    }
    if (m_guests->count() > 0)
        m_guests->setCurrentRow(0);
    showMainRoom();
}

QString Tzhangdan_hebin::billOf(const QListWidgetItem* it) {
    return it->data(Qt::UserRole).toString();
}

void Tzhangdan_hebin::addBill(QListWidget* list, const QString& bill) {
    // The number, then whose bill it is: the receptionist knows the guests better than the rooms.
    const QString name = m_names.value(bill);
    // A bill with no known guest is shown as its bare number; otherwise a full-width space
    // separates number and name, as in the split window.
    auto* it = new QListWidgetItem(name.isEmpty() ? bill : bill + u"　"_s + name, list);
    it->setData(Qt::UserRole, bill);
}

void Tzhangdan_hebin::moveSelected(QListWidget* from, QListWidget* to) {
    QListWidgetItem* it = from->currentItem();
    // A current item that is not also selected moves nothing.
    if (!it || !it->isSelected())
        return;
    const int row = from->row(it);
    to->addItem(from->takeItem(row));
    // Keeps the current row at the same position, or at the last row when the item taken was last.
    // Example: taking row 3 of four rows leaves three, and qMin(3, 2) makes row 2 current.
    if (from->count() > 0)
        from->setCurrentRow(qMin(row, from->count() - 1));
    // Any move can change the first item of the merge area, so the main room is refreshed after
    // every move.
    showMainRoom();
}

void Tzhangdan_hebin::toMergeClick() {
    moveSelected(m_guests, m_merge);
}

void Tzhangdan_hebin::fromMergeClick() {
    moveSelected(m_merge, m_guests);
}

void Tzhangdan_hebin::showMainRoom() {
    // The main room is the bill of the first item in the merge area; an empty area shows nothing.
    m_main->setText(m_merge->count() > 0 ? billOf(m_merge->item(0)) : QString());
}

void Tzhangdan_hebin::Button1Click() {
    // The order of the merge area is kept, so the first bill sent is the one shown as the main
    // room.
    QStringList bills;
    for (int i = 0; i < m_merge->count(); ++i)
        bills << billOf(m_merge->item(i));
    try {
        const BillMergeService::Result r = service(m_dm).merge(bills);
        for (const QString& room : r.rooms)
            emit HotelEvents::instance().roomChanged(room);
        // Unlike the split window, this is emitted even when the result lists no rooms.
        emit HotelEvents::instance().takingsChanged(); // the bill and guest of the room shown
        UiPrompt::info(this, u"帐单合并完毕！！"_s);
        accept();
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        reload();
    }
}

void Tzhangdan_hebin::reload() {
    // A bill settled or merged elsewhere leaves both lists; the merge area keeps its order.
    QStringList open;
    try {
        const BillMergeService svc = service(m_dm);
        open = svc.bills();
        m_names = svc.guestNames();
    } catch (const HotelError&) {
        // If the bills cannot be read, both lists stay as they are.
        return;
    }
    QStringList merging;
    // Walking backwards keeps the remaining row indices valid while items are taken out.
    for (int i = m_merge->count() - 1; i >= 0; --i) {
        if (!open.contains(billOf(m_merge->item(i))))
            delete m_merge->takeItem(i);
        else
            merging << billOf(m_merge->item(i));
    }
    // The guest list is rebuilt from the open bills in the service's order, leaving out the bills
    // already in the merge area; its previous selection is lost.
    m_guests->clear();
    for (const QString& bill : open) {
        if (!merging.contains(bill))
            addBill(m_guests, bill);
    }
    showMainRoom();
}
