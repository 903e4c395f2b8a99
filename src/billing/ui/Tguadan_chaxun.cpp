/*
 * Works on hang bills on two pages. The first page finds bills by member card or by guest name and
 * shows them with a tick each. It opens Tguadan_guihuan for the ticked bills, then searches again
 * so the list refreshes. The second page lists the hang bills between two dates in a DataGrid,
 * with a total of the amounts due and an export. m_shown keeps the Bill records in the table's row
 * order, and repayClick maps ticked rows back to them by index.
 */
#include "Tguadan_chaxun.h"

#include "Tguadan_guihuan.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "members/membercards.h"
#include "reports/ui/gridexport.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

Tguadan_chaxun::Tguadan_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tguadan_chaxun"_s);
    setWindowTitle(u"挂单查询"_s);
    auto* root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);

    // Repay page.
    auto* repay = new QWidget(m_pages);
    auto* rl = new QVBoxLayout(repay);
    auto* modes = new QHBoxLayout;
    m_memberMode = new QRadioButton(u"会员"_s, repay);
    m_memberMode->setObjectName(u"RadioButton1"_s);
    m_guestMode = new QRadioButton(u"非会员"_s, repay);
    m_guestMode->setObjectName(u"RadioButton2"_s);
    // Guest mode is the starting mode; the constructor calls modeChanged at its end so that the
    // visible search row matches.
    m_guestMode->setChecked(true);
    modes->addWidget(m_memberMode);
    modes->addWidget(m_guestMode);
    modes->addSpacing(20);
    m_memberRow = new QWidget(repay);
    auto* mr = new QHBoxLayout(m_memberRow);
    mr->setContentsMargins(0, 0, 0, 0);
    m_card = edit(m_memberRow, "edtCardNo");
    m_cardName = edit(m_memberRow, "edtCardName", true);
    mr->addWidget(new QLabel(u"卡号："_s, m_memberRow));
    mr->addWidget(m_card, 1);
    mr->addWidget(new QLabel(u"姓名："_s, m_memberRow));
    mr->addWidget(m_cardName, 1);
    m_guestRow = new QWidget(repay);
    auto* gr = new QHBoxLayout(m_guestRow);
    gr->setContentsMargins(0, 0, 0, 0);
    m_name = edit(m_guestRow, "edtName");
    gr->addWidget(new QLabel(u"姓名："_s, m_guestRow));
    gr->addWidget(m_name, 1);
    modes->addWidget(m_memberRow, 1);
    modes->addWidget(m_guestRow, 1);
    auto* search = button(repay, u"查询"_s, "btnSearch");
    modes->addWidget(search);
    rl->addLayout(modes);
    // Whose bill it is beside its number: a name search finds every guest of that name.
    m_bills = new QTableWidget(0, 5, repay);
    m_bills->setObjectName(u"ListView1"_s);
    m_bills->setHorizontalHeaderLabels({u"流水号"_s, u"姓名"_s, u"应收"_s, u"实收"_s, u"时间"_s});
    m_bills->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_bills->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_bills->verticalHeader()->hide();
    m_bills->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column fits its contents except the time column, which takes the spare width.
    m_bills->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    rl->addWidget(m_bills, 1);
    auto* rb = new QHBoxLayout;
    auto* repayButton = button(repay, u"归还欠款"_s, "btnRepay");
    auto* quit = button(repay, u"退出"_s, "btnQuit");
    rb->addStretch();
    rb->addWidget(repayButton);
    rb->addWidget(quit);
    rl->addLayout(rb);
    m_pages->addTab(repay, u"归还欠款"_s);

    // All hang bills of a period.
    auto* all = new QWidget(m_pages);
    auto* al = new QVBoxLayout(all);
    auto* period = new QHBoxLayout;
    m_from = new QDateEdit(all);
    m_from->setObjectName(u"DateTimePicker1"_s);
    m_to = new QDateEdit(all);
    m_to->setObjectName(u"DateTimePicker2"_s);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    period->addWidget(new QLabel(u"请选择挂单时间"_s, all));
    period->addWidget(m_from);
    period->addWidget(new QLabel(u"到"_s, all));
    period->addWidget(m_to);
    auto* periodSearch = button(all, u"查询"_s, "btnPeriod");
    auto* exportButton = button(all, u"导出到EXCEL"_s, "btnExport");
    period->addWidget(periodSearch);
    period->addStretch();
    period->addWidget(exportButton);
    al->addLayout(period);
    m_grid = new DataGrid(all);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->model()->setColumns(
        {u"流水号"_s, u"应收"_s, u"实收"_s, u"非会员姓名"_s, u"会员卡号"_s, u"会员姓名"_s});
    m_grid->model()->setMoneyColumns({u"应收"_s, u"实收"_s});
    m_grid->setFooterSums({u"应收"_s});
    al->addWidget(m_grid, 1);
    m_pages->addTab(all, u"查询全部"_s);
    root->addWidget(m_pages, 1);

    // Only one radio button is connected; the two share a parent and exclude each other, so every
    // switch toggles m_memberMode and reaches modeChanged.
    connect(m_memberMode, &QRadioButton::toggled, this, &Tguadan_chaxun::modeChanged);
    connect(search, &QPushButton::clicked, this, &Tguadan_chaxun::searchClick);
    connect(m_card, &QLineEdit::returnPressed, this, &Tguadan_chaxun::searchClick);
    connect(m_name, &QLineEdit::returnPressed, this, &Tguadan_chaxun::searchClick);
    connect(repayButton, &QPushButton::clicked, this, &Tguadan_chaxun::repayClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(periodSearch, &QPushButton::clicked, this, &Tguadan_chaxun::periodClick);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { GridExport::exportGrid(this, m_grid->model(), windowTitle()); });
    modeChanged();
    resize(760, 480);
}

void Tguadan_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each showing returns to the repay page and sets both dates to today's date from Clock.
    m_pages->setCurrentIndex(0);
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
    (m_memberMode->isChecked() ? m_card : m_name)->setFocus();
}

void Tguadan_chaxun::modeChanged() {
    const bool member = m_memberMode->isChecked();
    m_memberRow->setVisible(member);
    m_guestRow->setVisible(!member);
    // Switching modes empties the list, so bills ticked in one mode cannot be repaid under the
    // other mode's card or name.
    fillBills({});
}

void Tguadan_chaxun::fillBills(const QList<HangBillService::Bill>& bills) {
    // m_shown is replaced together with the rows so that row i of the table is always m_shown[i].
    m_shown = bills;
    m_bills->setRowCount(int(bills.size()));
    for (int i = 0; i < bills.size(); ++i) {
        const HangBillService::Bill& b = bills[i];
        auto* no = new QTableWidgetItem(b.billNo);
        // Only the bill number cell carries the tick, and repayClick reads column 0 alone.
        no->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        no->setCheckState(Qt::Unchecked);
        m_bills->setItem(i, 0, no);
        const QStringList cells{b.name, b.due.toString(), b.paid.toString(), b.time};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Positions 1 and 2 of cells are the due and paid amounts, which land in table columns
            // 2 and 3.
            if (c == 1 || c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_bills->setItem(i, c + 1, item);
        }
    }
}

void Tguadan_chaxun::searchClick() {
    const HangBillService svc(m_dm.main(), Clock::instance());
    if (m_memberMode->isChecked()) {
        const auto card = MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance())
                              .find(m_card->text().trimmed());
        // An unknown card clears the name and shows an empty list without a warning.
        m_cardName->setText(card ? card->name : QString());
        fillBills(card ? svc.byCard(card->number) : QList<HangBillService::Bill>{});
    } else {
        // The guest search uses the trimmed name as typed, an empty one included.
        fillBills(svc.byName(m_name->text().trimmed()));
    }
}

void Tguadan_chaxun::repayClick() {
    QList<HangBillService::Bill> chosen;
    // Both bounds are checked, so a table and an m_shown of different lengths cannot index past
    // either one.
    for (int i = 0; i < m_bills->rowCount() && i < m_shown.size(); ++i)
        if (m_bills->item(i, 0)->checkState() == Qt::Checked)
            chosen << m_shown[i];
    if (chosen.isEmpty()) {
        UiPrompt::warn(this, u"您没有选择任何挂单项目！！"_s);
        return;
    }
    const bool member = m_memberMode->isChecked();
    Tguadan_guihuan w(m_dm, this);
    // The repay window receives the trimmed card number or guest name from the field of the
    // current mode.
    w.setBills(member, member ? m_card->text().trimmed() : m_name->text().trimmed(), chosen);
    UiPrompt::runModal(&w);
    // The search runs again whether the repay window was confirmed or closed, so repaid bills
    // refresh and all ticks are cleared.
    searchClick();
}

void Tguadan_chaxun::periodClick() {
    QList<QVariantList> rows;
    for (const HangBillService::Bill& b :
         HangBillService(m_dm.main(), Clock::instance()).inPeriod(m_from->date(), m_to->date()))
        // A bill hung without a card holds its guest's name in the member name column.
        rows << QVariantList{b.billNo,
                             QVariant::fromValue(b.due.raw()),
                             QVariant::fromValue(b.paid.raw()),
                             b.cardNo.isEmpty() ? b.name : QString(),
                             b.cardNo,
                             b.cardNo.isEmpty() ? QString() : b.name};
    m_grid->model()->setRows(rows);
    // The footer total is recomputed only after the rows are replaced.
    m_grid->refreshFooter();
}
