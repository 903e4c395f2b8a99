/*
 * Edits operators and their rights. The tree lists each operator with nine category children;
 * picking a child loads that category's permissions as check boxes, and each toggle writes the
 * whole category string at once through OperatorService::setRight. m_user and m_column carry the
 * chosen operator and category from categoryChosen to checkChanged, and m_column stays 0 while no
 * category is chosen, which makes checkChanged do nothing. The tree is rebuilt on each show caused
 * by the program and after 新建.
 */
#include "Tcaozuoyuan_list.h"

#include "Tcaozuoyuan_add.h"
#include "access/operatorservice.h"
#include "access/rights.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tcaozuoyuan_list::Tcaozuoyuan_list(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tcaozuoyuan_list"_s);
    setWindowTitle(u"操作员列表"_s);
    resize(620, 460);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumWidth(220);
    m_operator = new QLabel;
    m_operator->setObjectName(u"Label1"_s);
    m_checks = new QListWidget;
    m_checks->setObjectName(u"CheckListBox1"_s);
    auto* right = new QGroupBox(u"权限"_s);
    auto* rl = new QVBoxLayout(right);
    rl->addWidget(m_operator);
    rl->addWidget(m_checks);
    auto* top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addWidget(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const QList<QPair<QString, void (Tcaozuoyuan_list::*)()>> defs = {
        {u"新建"_s, &Tcaozuoyuan_list::newClick},
        {u"修改"_s, &Tcaozuoyuan_list::editClick},
        {u"删除"_s, &Tcaozuoyuan_list::deleteClick},
    };
    int n = 1;
    for (const auto& d : defs) {
        auto* b = new QPushButton(d.first);
        b->setObjectName(u"BitBtn%1"_s.arg(n++));
        // Auto-default is off so that Enter in the dialog does not press 新建, 修改 or 删除.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, d.second);
        buttons->addWidget(b);
    }
    auto* quit = new QPushButton(u"退出"_s);
    quit->setObjectName(u"BitBtn4"_s);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(quit);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top, 1);
    l->addLayout(buttons);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* it) { categoryChosen(it); });
    connect(m_checks, &QListWidget::itemChanged, this, &Tcaozuoyuan_list::checkChanged);
}

void Tcaozuoyuan_list::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only shows caused by the program rebuild the tree; a show from the window system, such as
    // restoring a minimised window, keeps the current selection.
    if (!e->spontaneous())
        buildTree();
}

void Tcaozuoyuan_list::buildTree() {
    m_tree->clear();
    const QStringList captions = Rights::categoryCaptions();
    for (const QString& user : OperatorService(m_dm.main()).users()) {
        auto* top = new QTreeWidgetItem(m_tree, {user});
        for (const QString& c : captions)
            new QTreeWidgetItem(top, {c});
    }
}

void Tcaozuoyuan_list::categoryChosen(QTreeWidgetItem* item) {
    // Blocks itemChanged while the list is refilled, so that loading the check states does not
    // write them back.
    const QSignalBlocker block(m_checks);
    m_checks->clear();
    m_column = 0;
    if (!item || !item->parent())
        return;
    m_user = item->parent()->text(0);
    m_operator->setText(u"操作员："_s + m_user);
    // The child's index picks the rights string: the third caption, 3. 库存管理, is index 2, which
    // gives right3.
    m_column = item->parent()->indexOfChild(item) + 1;
    const OperatorService::Operator op = OperatorService(m_dm.main()).byUser(m_user);
    const QString rights = op.rights.value(m_column - 1);
    const QList<Rights::Permission> perms = Rights::category(m_column);
    for (const Rights::Permission& p : perms) {
        auto* it = new QListWidgetItem(p.name, m_checks);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A box is checked only on an explicit "1"; when the string is missing or short, the
        // remaining boxes stay unchecked.
        const bool on = p.position <= rights.size() && rights.at(p.position - 1) == u'1';
        it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void Tcaozuoyuan_list::checkChanged(QListWidgetItem*) {
    if (m_column < 1)
        return;
    QString value;
    // Builds one character per listed permission, in list order. For 3. 库存管理, checking only 商品采购
    // and 库存查询 gives "10100". The string sent is exactly as long as the list.
    for (int i = 0; i < m_checks->count(); ++i)
        value += m_checks->item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    try {
        OperatorService(m_dm.main()).setRight(m_user, m_column, value);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void Tcaozuoyuan_list::newClick() {
    Tcaozuoyuan_add w(m_dm, Tcaozuoyuan_add::Mode::New, 0, this);
    UiPrompt::runModal(&w);
    // The tree is rebuilt whether or not the new operator was saved.
    buildTree();
}

void Tcaozuoyuan_list::editClick() {
    QTreeWidgetItem* it = m_tree->currentItem();
    if (!it)
        return;
    const OperatorService::Operator op = OperatorService(m_dm.main()).byUser(it->text(0));
    // When the text names no operator, for example on a selected category row, nothing opens.
    if (!op.found)
        return;
    auto* w = new Tcaozuoyuan_add(m_dm, Tcaozuoyuan_add::Mode::Edit, op.id, this);
    // The edit dialog is modeless and is deleted when it closes.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
}

void Tcaozuoyuan_list::deleteClick() {
    QTreeWidgetItem* it = m_tree->currentItem();
    if (!it)
        return;
    // Refuses the logged-in operator before asking for confirmation.
    if (it->text(0) == AppSettings::instance().operatorName) {
        UiPrompt::warn(this, u"不能删除自己"_s);
        return;
    }
    if (it->parent()) {
        UiPrompt::warn(this, u"请选择第一层操作员的用户名"_s);
        return;
    }
    if (!UiPrompt::confirm(this, AppSettings::instance().productName + u"客房管理系统"_s,
                           u"确实要删除吗？"_s))
        return;
    try {
        // The tree item is removed only when a row was actually deleted.
        if (OperatorService(m_dm.main()).remove(it->text(0)))
            delete it;
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
