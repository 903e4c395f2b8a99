/*
 * Two tabs of member-card queries. The first tab looks up one card by number and shows the
 * holder's details and the card's bills; choosing a bill row fills a second grid with that bill's
 * lines. The second tab lists card-issue records, either all of them or those of one year and
 * month, and can export them. Data flows from searchClick into the bills grid, then through
 * DataGrid::currentRowChanged into billChosen. Switching to the second tab loads the unfiltered
 * issue list, and the tab's query button applies the month filter. Each handler builds a fresh
 * MemberCards over m_dm.main() rather than keeping one.
 */
#include "Thuiyuanka_chaxun.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "members/membercards.h"
#include "reports/ui/gridexport.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

namespace {

// Puts a Money into a cell as its raw value; the grids format these columns because they are
// registered as money columns.
QVariant money(Money m) {
    return QVariant::fromValue(m.raw());
}

} // namespace

Thuiyuanka_chaxun::Thuiyuanka_chaxun(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Thuiyuanka_chaxun"_s);
    setWindowTitle(u"会员卡查询"_s);
    auto* root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);

    // One card.
    auto* one = new QWidget(m_pages);
    auto* ol = new QVBoxLayout(one);
    auto* search = new QHBoxLayout;
    m_card = edit(one, "edtCardNo");
    auto* find = button(one, u"查询"_s, "btnSearch");
    search->addWidget(new QLabel(u"会员卡号"_s, one));
    search->addWidget(m_card, 1);
    search->addWidget(find);
    search->addStretch(1);
    ol->addLayout(search);
    auto* holder = new QGroupBox(u"会员信息"_s, one);
    auto* g = new QGridLayout(holder);
    m_name = edit(holder, "edtName", true);
    m_sex = new QComboBox(holder);
    m_sex->setObjectName(u"cbSex"_s);
    m_sex->addItems({u"男"_s, u"女"_s});
    m_sex->setEnabled(false);
    m_phone = edit(holder, "edtPhone", true);
    m_birth = edit(holder, "edtBirth", true);
    m_balance = edit(holder, "edtBalance", true);
    m_type = edit(holder, "edtType", true);
    alignMoney(m_balance);
    g->addWidget(label(holder, u"姓名"_s), 0, 0);
    g->addWidget(m_name, 0, 1);
    g->addWidget(label(holder, u"性别"_s), 0, 2);
    g->addWidget(m_sex, 0, 3);
    g->addWidget(label(holder, u"联系电话"_s), 0, 4);
    g->addWidget(m_phone, 0, 5);
    g->addWidget(label(holder, u"出生日期"_s), 1, 0);
    g->addWidget(m_birth, 1, 1);
    g->addWidget(label(holder, u"还剩金额"_s), 1, 2);
    g->addWidget(m_balance, 1, 3);
    g->addWidget(label(holder, u"会员卡类型"_s), 1, 4);
    g->addWidget(m_type, 1, 5);
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    ol->addWidget(holder);
    auto* grids = new QHBoxLayout;
    m_bills = new DataGrid(one);
    m_bills->setObjectName(u"DBGrid1"_s);
    m_bills->model()->setColumns({u"流水号"_s, u"应收"_s, u"实收"_s});
    m_bills->model()->setMoneyColumns({u"应收"_s, u"实收"_s});
    m_bills->setFooterSums({u"应收"_s, u"实收"_s});
    m_lines = new DataGrid(one);
    m_lines->setObjectName(u"DBGrid2"_s);
    m_lines->model()->setColumns({u"消费项目"_s, u"单价"_s, u"消费数量"_s, u"金额"_s, u"技师"_s});
    // Quantity is also registered as a money column, and billChosen fills it through money(), so
    // it is shown with the same formatting as prices.
    m_lines->model()->setMoneyColumns({u"单价"_s, u"消费数量"_s, u"金额"_s});
    m_lines->setFooterSums({u"金额"_s});
    for (DataGrid* grid : {m_bills, m_lines})
        grid->view()->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grids->addWidget(m_bills, 2);
    grids->addWidget(m_lines, 3);
    ol->addLayout(grids, 1);
    m_pages->addTab(one, u"单一查询"_s);

    // Issue records.
    auto* issues = new QWidget(m_pages);
    auto* il = new QVBoxLayout(issues);
    auto* filter = new QHBoxLayout;
    m_all = new QRadioButton(u"全部"_s, issues);
    m_all->setObjectName(u"RadioButton1"_s);
    m_all->setChecked(true);
    m_byMonth = new QRadioButton(u"时间"_s, issues);
    m_byMonth->setObjectName(u"RadioButton2"_s);
    m_year = new QSpinBox(issues);
    m_year->setObjectName(u"SpinEdit1"_s);
    // The year is limited to 2000–2100; the current year set in showEvent is clamped by QSpinBox
    // if it falls outside that range.
    m_year->setRange(2000, 2100);
    m_month = new QSpinBox(issues);
    m_month->setObjectName(u"SpinEdit2"_s);
    m_month->setRange(1, 12);
    auto* monthBox = new QWidget(issues);
    auto* mb = new QHBoxLayout(monthBox);
    mb->setContentsMargins(0, 0, 0, 0);
    mb->addWidget(new QLabel(u"办卡时间"_s, monthBox));
    mb->addWidget(m_year);
    mb->addWidget(new QLabel(u"年"_s, monthBox));
    mb->addWidget(m_month);
    mb->addWidget(new QLabel(u"月"_s, monthBox));
    // The year and month pickers stay hidden until the 时间 radio is checked.
    monthBox->setVisible(false);
    auto* issueFind = button(issues, u"查询"_s, "btnIssueSearch");
    auto* exportButton = button(issues, u"导出到EXCEL"_s, "btnExport");
    filter->addWidget(m_all);
    filter->addWidget(m_byMonth);
    filter->addWidget(monthBox);
    filter->addWidget(issueFind);
    filter->addStretch();
    filter->addWidget(exportButton);
    il->addLayout(filter);
    m_issues = new DataGrid(issues);
    m_issues->setObjectName(u"DBGrid3"_s);
    m_issues->model()->setColumns({u"姓名"_s, u"性别"_s, u"联系电话"_s, u"出生日期"_s, u"卡号"_s,
                                   u"储值金额"_s, u"会员卡类型"_s, u"折扣率"_s, u"办卡人"_s, u"办卡时间"_s});
    m_issues->model()->setMoneyColumns({u"储值金额"_s});
    m_issues->setFooterSums({u"储值金额"_s});
    il->addWidget(m_issues, 1);
    m_pages->addTab(issues, u"会员卡办理详细查询"_s);
    root->addWidget(m_pages, 1);

    connect(find, &QPushButton::clicked, this, &Thuiyuanka_chaxun::searchClick);
    connect(m_card, &QLineEdit::returnPressed, this, &Thuiyuanka_chaxun::searchClick);
    connect(m_bills, &DataGrid::currentRowChanged, this, &Thuiyuanka_chaxun::billChosen);
    // The radio's checked state drives the pickers' visibility directly, so choosing 全部 hides them
    // again.
    connect(m_byMonth, &QRadioButton::toggled, monthBox, &QWidget::setVisible);
    connect(issueFind, &QPushButton::clicked, this, &Thuiyuanka_chaxun::issueSearchClick);
    connect(exportButton, &QPushButton::clicked, this,
            [this] { GridExport::exportGrid(this, m_issues->model(), windowTitle()); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        // Opening the issues tab always loads the full list, whatever radio is selected; the month
        // filter takes effect only through its 查询 button.
        if (page == 1)
            loadIssues(false);
    });
    resize(860, 520);
}

void Thuiyuanka_chaxun::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    {
        // The switch back to the first tab on show is made without emitting currentChanged.
        const QSignalBlocker b(m_pages);
        m_pages->setCurrentIndex(0);
    }
    const QDate today = Clock::instance().now().date();
    // Year and month are reset to the current date each time the window is shown.
    m_year->setValue(today.year());
    m_month->setValue(today.month());
    m_card->clear();
    clearCard();
    m_card->setFocus();
}

void Thuiyuanka_chaxun::clearCard() {
    for (QLineEdit* f : {m_name, m_phone, m_birth, m_balance, m_type})
        f->clear();
    m_sex->setCurrentIndex(-1);
    // Both grids and their footers are emptied, so a previous card's bills and lines do not remain
    // under a new lookup.
    m_bills->model()->setRows({});
    m_bills->refreshFooter();
    m_lines->model()->setRows({});
    m_lines->refreshFooter();
}

void Thuiyuanka_chaxun::searchClick() {
    // The form is cleared before the lookup, so an unknown number leaves it blank with just the
    // warning.
    clearCard();
    const MemberCards cards(m_dm.main(), AppSettings::instance(), Clock::instance());
    const auto card = cards.find(m_card->text().trimmed());
    if (!card) {
        UiPrompt::warn(this, u"没有该会员卡信息！！"_s);
        return;
    }
    setText(m_name, card->name);
    m_sex->setCurrentIndex(m_sex->findText(card->sex));
    setText(m_phone, card->phone);
    setText(m_birth, card->birth);
    setText(m_balance, card->balance.toString());
    setText(m_type, card->type);
    QList<QVariantList> rows;
    // Bills are fetched by the card's stored number, not by the text as typed.
    for (const MemberCards::BillRow& b : cards.bills(card->number))
        rows << QVariantList{b.billNo, money(b.due), money(b.paid)};
    // The lines grid stays empty until a bill row becomes current and billChosen fills it.
    m_bills->model()->setRows(rows);
    m_bills->refreshFooter();
}

void Thuiyuanka_chaxun::billChosen(int row) {
    QList<QVariantList> rows;
    // A negative row means no bill is current, which leaves the lines grid empty.
    if (row >= 0) {
        // The bill number is read by column title, so it does not depend on the column's position.
        const QString billNo = m_bills->model()->text(row, u"流水号"_s);
        for (const MemberCards::BillLine& l :
             MemberCards(m_dm.main(), AppSettings::instance(), Clock::instance()).billLines(billNo))
            rows << QVariantList{l.item, money(l.price), money(l.quantity), money(l.amount), l.technician};
    }
    m_lines->model()->setRows(rows);
    m_lines->refreshFooter();
}

void Thuiyuanka_chaxun::issueSearchClick() {
    loadIssues(m_byMonth->isChecked());
}

void Thuiyuanka_chaxun::loadIssues(bool byMonth) {
    const MemberCards cards(m_dm.main(), AppSettings::instance(), Clock::instance());
    std::optional<std::pair<int, int>> ym;
    // Without the month filter the year-month pair stays unset when it is passed to issueRecords.
    if (byMonth)
        ym = std::make_pair(m_year->value(), m_month->value());
    QList<QVariantList> rows;
    for (const MemberCards::IssueRecord& r : cards.issueRecords(ym))
        rows << QVariantList{r.name,           r.sex,  r.phone, r.birth, r.number,
                             money(r.balance), r.type, r.rate,  r.staff, r.issuedAt};
    m_issues->model()->setRows(rows);
    m_issues->refreshFooter();
}
