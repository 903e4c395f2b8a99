/*
 * Records one follow-up visit for a batch of members chosen through two tick-box tables. The
 * candidate table is filled from FollowUps by optional level, name and card-number filters. ">>"
 * and "<<" move ticked rows between it and the chosen table, and "确定" sends the ids of all chosen
 * rows with a single Visit to FollowUps::record. Both tables keep the member id as text in column
 * 0, next to the tick box; the move functions and Button1Click all read it from there. showEvent
 * reloads the level and staff lists, resets date and time to the clock, empties the chosen table
 * and loads unfiltered candidates.
 */
#include "TFkehu_huifang.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/customers.h"
#include "members/followups.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/timefield.h"
#include "widgets/ui/uiprompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {

// Builds a row-selecting table with stretched columns and no in-place editing. The column-0 tick
// box still toggles, because it is a check state and not an edit.
QTableWidget* list(QWidget* parent, const char* name, const QStringList& titles) {
    auto* t = new QTableWidget(0, int(titles.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(titles);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return t;
}

// Appends a row whose first cell carries the tick box.
void addRow(QTableWidget* t, const QStringList& cells) {
    const int row = t->rowCount();
    t->insertRow(row);
    // Cells beyond the column count are dropped, and a short list leaves its trailing cells
    // without an item. For example, three cells in the four-column candidate table leave the
    // card-type cell empty.
    for (int c = 0; c < cells.size() && c < t->columnCount(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                       (c == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        // Every appended row starts unticked, including a row just moved from the other table.
        if (c == 0)
            item->setCheckState(Qt::Unchecked);
        t->setItem(row, c, item);
    }
}

// A cell without an item contributes an empty string, so the returned list always has one entry
// per column.
QStringList rowCells(QTableWidget* t, int row) {
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return cells;
}

// Matches on the column-0 id text; the move functions use it to avoid adding an id that the target
// table already holds.
bool containsId(QTableWidget* t, const QString& id) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->text() == id)
            return true;
    return false;
}

} // namespace

TFkehu_huifang::TFkehu_huifang(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFkehu_huifang"_s);
    setWindowTitle(u"客户回访"_s);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    auto* pool = new QGroupBox(u"待选客户"_s, this);
    auto* pl = new QVBoxLayout(pool);
    auto* cond = new QGridLayout;
    m_byType = new QCheckBox(u"会员级别"_s, pool);
    m_byType->setObjectName(u"CheckBox1"_s);
    m_type = new QComboBox(pool);
    m_type->setObjectName(u"ComboBox1"_s);
    m_byName = new QCheckBox(u"客户姓名"_s, pool);
    m_byName->setObjectName(u"CheckBox2"_s);
    m_name = edit(pool, "Edit1");
    m_byCard = new QCheckBox(u"会员卡号"_s, pool);
    m_byCard->setObjectName(u"CheckBox3"_s);
    m_card = edit(pool, "Edit2");
    auto* find = button(pool, u"查询"_s, "Button3");
    cond->addWidget(m_byType, 0, 0);
    cond->addWidget(m_type, 0, 1);
    cond->addWidget(m_byName, 1, 0);
    cond->addWidget(m_name, 1, 1);
    cond->addWidget(m_byCard, 2, 0);
    cond->addWidget(m_card, 2, 1);
    cond->addWidget(find, 2, 2);
    cond->setColumnStretch(1, 1);
    pl->addLayout(cond);
    m_candidates = list(pool, "ListView1", {u"自动编号"_s, u"会员卡号"_s, u"客户姓名"_s, u"会员卡类型"_s});
    pl->addWidget(m_candidates, 1);
    top->addWidget(pool, 3);

    auto* arrows = new QVBoxLayout;
    auto* right = button(this, u">>"_s, "Button4");
    auto* left = button(this, u"<<"_s, "Button5");
    arrows->addStretch();
    arrows->addWidget(right);
    arrows->addWidget(left);
    arrows->addStretch();
    top->addLayout(arrows);

    auto* picked = new QGroupBox(u"已选客户"_s, this);
    auto* kl = new QVBoxLayout(picked);
    m_chosen = list(picked, "ListView2", {u"自动编号"_s, u"会员卡号"_s, u"客户姓名"_s});
    kl->addWidget(m_chosen);
    top->addWidget(picked, 2);
    root->addLayout(top, 1);

    auto* result = new QGroupBox(u"回访结果"_s, this);
    auto* rg = new QGridLayout(result);
    m_date = new QDateEdit(result);
    m_date->setObjectName(u"DateTimePicker1"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_time = new TimeField(result);
    m_time->setObjectName(u"DateTimePicker2"_s);
    m_time->setDisplayFormat(u"HH:mm:ss"_s);
    m_staff = new QComboBox(result);
    m_staff->setObjectName(u"ComboBox2"_s);
    // Editable, so a staff name not in the loaded list can be typed in.
    m_staff->setEditable(true);
    m_success = new QRadioButton(u"回访成功"_s, result);
    m_success->setObjectName(u"RadioButton1"_s);
    m_failure = new QRadioButton(u"回访失败"_s, result);
    m_failure->setObjectName(u"RadioButton2"_s);
    // The group makes the two radios exclusive. Neither is checked at start, so a visit can be
    // recorded with no outcome.
    auto* outcome = new QButtonGroup(this);
    outcome->addButton(m_success);
    outcome->addButton(m_failure);
    m_reason = edit(result, "Edit3");
    m_satisfaction = new QComboBox(result);
    m_satisfaction->setObjectName(u"ComboBox3"_s);
    m_satisfaction->addItems({u"非常满意"_s, u"基本满意"_s, u"不满意"_s});
    m_remark = new QPlainTextEdit(result);
    m_remark->setObjectName(u"Memo1"_s);
    m_remark->setTabChangesFocus(true);
    m_remark->setMaximumHeight(70);
    auto* when = new QHBoxLayout;
    when->addWidget(m_date);
    when->addWidget(m_time);
    rg->addWidget(label(result, u"回访日期"_s), 0, 0);
    rg->addLayout(when, 0, 1);
    rg->addWidget(label(result, u"回访人员"_s), 0, 2);
    rg->addWidget(m_staff, 0, 3);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_success);
    radios->addWidget(m_failure);
    rg->addLayout(radios, 1, 1);
    rg->addWidget(label(result, u"失败原因"_s), 1, 2);
    rg->addWidget(m_reason, 1, 3);
    rg->addWidget(label(result, u"客户满意度"_s), 2, 0);
    rg->addWidget(m_satisfaction, 2, 1);
    rg->addWidget(label(result, u"回访备注"_s), 3, 0);
    rg->addWidget(m_remark, 3, 1, 1, 3);
    rg->setColumnStretch(1, 1);
    rg->setColumnStretch(3, 1);
    root->addWidget(result);

    auto* buttons = new QHBoxLayout;
    auto* ok = button(this, u"确定"_s, "Button1");
    auto* close = button(this, u"退出"_s, "Button2");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, &TFkehu_huifang::searchClick);
    connect(right, &QPushButton::clicked, this, &TFkehu_huifang::moveRight);
    connect(left, &QPushButton::clicked, this, &TFkehu_huifang::moveLeft);
    connect(ok, &QPushButton::clicked, this, &TFkehu_huifang::Button1Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(860, 600);
}

void TFkehu_huifang::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    const Customers customers(m_dm.main(), AppSettings::instance(), Clock::instance());
    m_type->clear();
    m_type->addItems(customers.cardTypes());
    // The typed or selected staff name is saved before the list is reloaded and put back
    // afterwards, so it survives each reopening of the window.
    const QString staff = m_staff->currentText();
    m_staff->clear();
    m_staff->addItems(customers.staff());
    m_staff->setCurrentText(staff);
    const QDateTime now = Clock::instance().now();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
    // Chosen rows are not kept across showings; every opening starts with an empty batch.
    m_chosen->setRowCount(0);
    fillCandidates(std::nullopt, std::nullopt, std::nullopt);
}

void TFkehu_huifang::fillCandidates(const std::optional<QString>& type, const std::optional<QString>& name,
                                    const std::optional<QString>& number) {
    m_candidates->setRowCount(0);
    const FollowUps visits(m_dm.main(), AppSettings::instance(), Clock::instance());
    // The numeric id becomes the column-0 text, which Button1Click later turns back into a number.
    for (const FollowUps::Candidate& c : visits.candidates(type, name, number))
        addRow(m_candidates, {QString::number(c.id), c.number, c.name, c.type});
}

void TFkehu_huifang::searchClick() {
    std::optional<QString> type, name, number;
    if (m_byType->isChecked())
        type = m_type->currentText();
    if (m_byName->isChecked())
        name = m_name->text().trimmed();
    if (m_byCard->isChecked())
        number = m_card->text().trimmed();
    fillCandidates(type, name, number);
}

void TFkehu_huifang::moveRight() {
    // The loop runs from the bottom up, so removing row r never shifts a row not yet visited. If
    // rows 1 and 2 were ticked, a forward loop would remove row 1, shift old row 2 into index 1
    // and skip it.
    for (int r = m_candidates->rowCount() - 1; r >= 0; --r) {
        if (m_candidates->item(r, 0)->checkState() != Qt::Checked)
            continue;
        const QStringList cells = rowCells(m_candidates, r);
        m_candidates->removeRow(r);
        // A ticked candidate leaves the candidate table even when its id is already chosen; it is
        // just not added a second time. mid(0, 3) drops the card type because the chosen table has
        // only three columns.
        if (!containsId(m_chosen, cells[0]))
            addRow(m_chosen, cells.mid(0, 3));
    }
}

void TFkehu_huifang::moveLeft() {
    for (int r = m_chosen->rowCount() - 1; r >= 0; --r) {
        if (m_chosen->item(r, 0)->checkState() != Qt::Checked)
            continue;
        const QStringList cells = rowCells(m_chosen, r);
        m_chosen->removeRow(r);
        // A row goes back only if no candidate with that id is showing, for example after a new
        // search reloaded it. It returns with three cells, so its card-type cell stays empty.
        if (!containsId(m_candidates, cells[0]))
            addRow(m_candidates, cells);
    }
}

void TFkehu_huifang::Button1Click() {
    QList<qint64> ids;
    for (int r = 0; r < m_chosen->rowCount(); ++r)
        ids << m_chosen->item(r, 0)->text().toLongLong();
    FollowUps::Visit v;
    v.date = m_date->date();
    // The time is stored as text in the same HH:mm:ss form the field displays.
    v.time = m_time->time().toString(u"HH:mm:ss"_s);
    v.staff = m_staff->currentText().trimmed();
    // With neither radio checked the result is an empty string.
    v.result = m_success->isChecked() ? u"成功"_s : m_failure->isChecked() ? u"失败"_s : QString();
    v.satisfaction = m_satisfaction->currentText();
    v.remark = m_remark->toPlainText();
    // The failure reason is sent whatever outcome is selected.
    v.reason = m_reason->text();
    try {
        FollowUps(m_dm.main(), AppSettings::instance(), Clock::instance()).record(ids, v);
    } catch (const HotelError& e) {
        // If recording fails, the chosen rows stay in place so the same batch can be sent again.
        UiPrompt::warn(this, e.message());
        return;
    }
    // The visits are written: the chosen list empties so the same batch is not entered twice.
    m_chosen->setRowCount(0);
    UiPrompt::info(this, u"成批回访录入完毕"_s);
}
