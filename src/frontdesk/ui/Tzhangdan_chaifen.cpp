/*
 * Splits rooms off grouped bills. Each show rebuilds a tree from BillMergeService::splittable: a
 * root, then bills by main room, then their member rooms, each with its guest name. ">>" checks
 * the picked room with the service and moves it to the list on the right, recording the room and
 * the bill it was listed under. 确定 sends all those pairs to split in one call. Success broadcasts
 * every changed room and closes the window; failure shows the message and rebuilds both panes,
 * which drops the picks.
 */
#include "Tzhangdan_chaifen.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/billmergeservice.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kCaption = u"可供拆分的帐单"_s;

// A fresh service is built for each action, on the main connection with the shared settings and
// clock.
BillMergeService service(TDM& dm) {
    return BillMergeService(dm.main(), AppSettings::instance(), Clock::instance());
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Depth of a node: 0 the root, 1 a bill, 2 a room.
int depthOf(const QTreeWidgetItem* it) {
    int d = 0;
    for (const QTreeWidgetItem* p = it->parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

Tzhangdan_chaifen::Tzhangdan_chaifen(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tzhangdan_chaifen"_s);
    setWindowTitle(u"帐单拆分"_s);
    auto* g = new QGridLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(2); // the room, its guest
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_split = new QListWidget(this);
    m_split->setObjectName(u"ListBox1"_s);
    g->addWidget(new QLabel(kCaption, this), 0, 0);
    g->addWidget(new QLabel(kCaption, this), 0, 2);
    g->addWidget(m_tree, 1, 0);
    auto* mid = new QVBoxLayout;
    auto* to = button(u">>"_s, "Button3", this);
    mid->addStretch();
    mid->addWidget(to);
    mid->addStretch();
    g->addLayout(mid, 1, 1);
    g->addWidget(m_split, 1, 2);
    auto* h = new QHBoxLayout;
    m_ok = button(u"确定"_s, "Button1", this);
    m_cancel = button(u"取消"_s, "Button2", this);
    h->addStretch();
    h->addWidget(m_ok);
    h->addWidget(m_cancel);
    g->addLayout(h, 2, 0, 1, 3);
    connect(to, &QPushButton::clicked, this, &Tzhangdan_chaifen::toSplitClick);
    connect(m_ok, &QPushButton::clicked, this, &Tzhangdan_chaifen::Button1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tzhangdan_chaifen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    fill();
}

void Tzhangdan_chaifen::fill() {
    m_tree->clear();
    m_split->clear();
    // The root carries the caption and sits at depth 0. It is added before the service is called,
    // so it remains even when the service throws.
    auto* root = new QTreeWidgetItem(m_tree, {kCaption});
    try {
        const BillMergeService svc = service(m_dm);
        // The names are kept for the rest of the visit: toSplitClick uses them to label a moved
        // room after its tree row is gone.
        m_names = svc.guestNames();
        for (const BillMergeService::Bill& b : svc.splittable()) {
            auto* bill = new QTreeWidgetItem(root, {b.mainRoom, m_names.value(b.mainRoom)});
            for (const QString& room : b.rooms)
                new QTreeWidgetItem(bill, {room, m_names.value(room)});
        }
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
    }
    m_tree->expandAll();
    m_tree->setCurrentItem(root);
    m_tree->setFocus();
}

void Tzhangdan_chaifen::toSplitClick() {
    QTreeWidgetItem* it = m_tree->currentItem();
    if (!it)
        return;
    // Only rooms, at depth 2, can be split; selecting the root or a bill row shows a hint instead.
    if (depthOf(it) < 2) {
        UiPrompt::info(this, u"请点下一级的菜单"_s);
        return;
    }
    const QString room = it->text(0);
    try {
        // Checked at once, so a room that cannot leave its group never reaches the list.
        service(m_dm).checkSplittable(room);
    } catch (const HotelError& err) {
        UiPrompt::info(this, err.message());
        return;
    }
    // The bill the room was listed under goes along: a regroup meanwhile refuses the split.
    const QString name = m_names.value(room);
    auto* moved = new QListWidgetItem(name.isEmpty() ? room : room + u"　"_s + name, m_split);
    // it->parent() is the bill row, because the depth here is exactly 2.
    moved->setData(Qt::UserRole, it->parent()->text(0));
    moved->setData(Qt::UserRole + 1, room);
    // Deleting the tree row prevents the same room from being moved twice.
    delete it;
}

void Tzhangdan_chaifen::Button1Click() {
    QList<BillMergeService::SplitRoom> rooms;
    for (int i = 0; i < m_split->count(); ++i)
        rooms << BillMergeService::SplitRoom{m_split->item(i)->data(Qt::UserRole + 1).toString(),
                                             m_split->item(i)->data(Qt::UserRole).toString()};
    try {
        // An empty list still goes to the service. roomChanged is emitted only for the rooms it
        // reports, and takingsChanged only if there is at least one.
        const BillMergeService::Result r = service(m_dm).split(rooms);
        for (const QString& room : r.rooms)
            emit HotelEvents::instance().roomChanged(room);
        if (!r.rooms.isEmpty())
            emit HotelEvents::instance().takingsChanged(); // the bill and guest of the room shown
        UiPrompt::info(this, u"帐单拆分完毕！！"_s);
        accept();
    } catch (const HotelError& err) {
        UiPrompt::warn(this, err.message());
        // Rebuilding also clears the right-hand list, so the operator must pick the rooms again.
        fill(); // the groups as they are now
    }
}
