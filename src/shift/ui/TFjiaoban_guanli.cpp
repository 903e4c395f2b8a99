/*
 * A shift-handover dialog with five tabs: this shift's figures, the open bills and open lines,
 * past handovers, and stock. Data is not loaded when the dialog is built. load(), run when the
 * program shows the dialog, fetches the current figures from m_svc, and showFigures() puts them in
 * labels kept in m_values. Typing either amount runs entriesChanged(), which recomputes 交接金额
 * through m_figures.passedOn. confirmClick() repeats handOver until it reports done, and
 * printClick() previews the chosen reports. The other tabs fetch their rows each time they become
 * current, and any HotelError is shown as a warning instead of being thrown on.
 */
#include "TFjiaoban_guanli.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/reportdocument.h"
#include "reports/shiftbilllist.h"
#include "reports/ui/reportpreview.h"
#include "shiftgrids.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// These values are tab indices, in the order the constructor adds the tabs. pageChanged and the
// 查看帐单/查看菜品 buttons compare against them, so inserting a tab elsewhere would shift every page
// after it.
enum Page { ThisShift, OpenBills, OpenLines, History, Stock };
// Indices of the history sub-tabs, in their addTab order. historyPageChanged switches on them.
enum HistoryPage { HBills, HLines, HTotals, HRoomFee };

// With autoDefault off, a focused button does not become the dialog's default, so Enter in an
// amount box does not click a button.
QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// This column order must match the QVariantList built per record in historyQueryClick, position by
// position.
const QStringList& historyFields() {
    static const QStringList f = {u"交班时间"_s,   u"交接员工"_s,   u"接班人"_s,     u"交接金额"_s,
                                  u"前班结余"_s,   u"现金收入"_s,   u"挂帐金额"_s,   u"储值卡收入"_s,
                                  u"代金卷收入"_s, u"信用卡收入"_s, u"一卡通收入"_s, u"营业款总额"_s,
                                  u"上交营业款"_s, u"下放营业款"_s, u"当班时间"_s};
    return f;
}

// Keeps the wait cursor for the life of a load.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Only the widgets are built here. Figures come from load() and the tab handlers, so building the
// dialog does no queries.
TFjiaoban_guanli::TFjiaoban_guanli(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_svc(dm.main(), Clock::instance(), AppSettings::instance().dateSeparator) {
    setObjectName(u"TFjiaoban_guanli"_s);
    setWindowTitle(u"交班管理"_s);
    auto* root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(u"PageControl1"_s);
    root->addWidget(m_pages, 1);

    // This handover.
    auto* now = new QWidget(m_pages);
    auto* nl = new QHBoxLayout(now);
    auto* box = new QGroupBox(u"当次交班信息"_s, now);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    // The left column fills rows 0 to 7. In row 0 the 当班时间 value spans three columns, so the right
    // column starts at row 1 and its seven captions fill rows 1 to 7.
    const QStringList left = {u"当班时间"_s,   u"前班结余"_s,   u"现金收入"_s,   u"挂帐金额"_s,
                              u"储值卡收入"_s, u"代金卷收入"_s, u"信用卡收入"_s, u"一卡通收入"_s};
    const QStringList right = {u"总抹零金额"_s, u"营业款总额"_s, u"上交营业款"_s, u"下放营业款"_s,
                               u"交接金额"_s,   u"交接员工"_s,   u"未结账押金"_s};
    // Each value label is registered in m_values under its caption, and showFigures and shown()
    // look labels up there. Amounts are right-aligned; the shift time and the operator name stay
    // left-aligned.
    auto valueLabel = [this, box](const QString& caption) {
        auto* l = new QLabel(box);
        l->setObjectName(u"lbl"_s + caption);
        l->setMinimumWidth(110);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (caption != u"当班时间"_s && caption != u"交接员工"_s)
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_values.insert(caption, l);
        return l;
    };
    int row = 0;
    for (const QString& c : left) {
        grid->addWidget(new QLabel(c + u"："_s, box), row, 0, Qt::AlignRight);
        grid->addWidget(valueLabel(c), row, 1, 1, c == u"当班时间"_s ? 3 : 1);
        ++row;
    }
    // Row 0 is skipped because the 当班时间 value already spans columns 1 to 3 there.
    row = 1;
    m_handedIn = new QLineEdit(box);
    m_handedIn->setObjectName(u"edtShangjiao"_s);
    m_float = new QLineEdit(box);
    m_float->setObjectName(u"edtXiafang"_s);
    for (QLineEdit* e : {m_handedIn, m_float}) {
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(16);
    }
    for (const QString& c : right) {
        grid->addWidget(new QLabel(c + u"："_s, box), row, 2, Qt::AlignRight);
        // The two amounts the operator enters take the place of value labels, so neither caption
        // gets an entry in m_values.
        if (c == u"上交营业款"_s)
            grid->addWidget(m_handedIn, row, 3);
        else if (c == u"下放营业款"_s)
            grid->addWidget(m_float, row, 3);
        else
            grid->addWidget(valueLabel(c), row, 3);
        ++row;
    }
    auto* note = new QLabel(ShiftService::kNote, box);
    note->setObjectName(u"lblNote"_s);
    note->setStyleSheet(u"color:#a00000;"_s);
    // The right column ends with row at 8 and the left has 8 captions, so the note goes in row 8,
    // under both columns, across all four grid columns.
    grid->addWidget(note, qMax(row, int(left.size())), 0, 1, 4);
    // Both keys were inserted by valueLabel above. QHash::operator[] on a missing key would insert
    // a null pointer here.
    for (QLabel* l : {m_values[u"交接金额"_s], m_values[u"营业款总额"_s]}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    nl->addWidget(box, 1);
    auto* side = new QVBoxLayout;
    auto* confirm = button(now, u"确定交班"_s, "btnQueding");
    auto* print = button(now, u"打印"_s, "btnPrint");
    auto* cancel = button(now, u"取消交班"_s, "btnCancel");
    auto* seeBills = button(now, u"查看帐单"_s, "btnBills");
    auto* seeLines = button(now, u"查看菜品"_s, "btnLines");
    for (QPushButton* b : {confirm, print, cancel, seeBills, seeLines})
        side->addWidget(b);
    auto* choices = new QGroupBox(u"打印内容"_s, now);
    auto* cl = new QVBoxLayout(choices);
    // The captions are the keys printJobs reads. Only the bill list starts unchecked.
    for (const auto& [caption, on] : {std::pair{u"交班记录"_s, true}, std::pair{u"帐单记录"_s, false},
                                      std::pair{u"菜品记录"_s, true}, std::pair{u"库存记录"_s, true}}) {
        auto* c = new QCheckBox(caption, choices);
        c->setChecked(on);
        m_choices.insert(caption, c);
        cl->addWidget(c);
    }
    side->addWidget(choices);
    side->addStretch();
    nl->addLayout(side);
    m_pages->addTab(now, u"当次交班信息"_s);

    // Open bills and lines.
    m_openBills = ShiftGrids::make(m_pages, "DBGrid1", ShiftService::billFields(), ShiftService::billTitles(),
                                   ShiftService::billMoneyFields(), ShiftService::billMoneyFields());
    m_pages->addTab(m_openBills, u"未交班帐单明细"_s);
    m_openLines = ShiftGrids::make(m_pages, "DBGrid2", ShiftService::lineFields(), {},
                                   ShiftService::lineMoneyFields(), {u"金额"_s});
    m_pages->addTab(m_openLines, u"未交班菜品明细"_s);

    // History.
    auto* hist = new QWidget(m_pages);
    auto* hl = new QVBoxLayout(hist);
    auto* hq = new QHBoxLayout;
    m_hOperator = new QComboBox(hist);
    m_hOperator->setObjectName(u"cmbCaozuoyuan"_s);
    m_hOperator->setMinimumWidth(120);
    m_hDate = new QDateEdit(hist);
    m_hDate->setObjectName(u"DateTimePicker1"_s);
    m_hDate->setCalendarPopup(true);
    m_hDate->setDisplayFormat(u"yyyy-MM-dd"_s);
    auto* query = button(hist, u"查询"_s, "btnQuery");
    hq->addWidget(new QLabel(u"交接员工："_s, hist));
    hq->addWidget(m_hOperator);
    hq->addWidget(new QLabel(u"交班日期："_s, hist));
    hq->addWidget(m_hDate);
    hq->addWidget(query);
    hq->addStretch();
    hl->addLayout(hq);
    auto* split = new QSplitter(Qt::Vertical, hist);
    // mid(3, 11) takes indices 3 to 13 of historyFields(), that is 交接金额 through 下放营业款. The text
    // columns before it and 当班时间 after it are left out.
    m_history = ShiftGrids::make(split, "DBGrid3", historyFields(), {},
                                 historyFields().mid(3, 11)); // the money columns
    split->addWidget(m_history);
    m_historyPages = new QTabWidget(split);
    m_historyPages->setObjectName(u"PageControl2"_s);
    auto* billsPage = new QSplitter(Qt::Vertical, m_historyPages);
    m_hBills = ShiftGrids::make(billsPage, "DBGrid4", ShiftService::billFields(), ShiftService::billTitles(),
                                ShiftService::billMoneyFields(), ShiftService::billMoneyFields());
    auto* detailBox = new QGroupBox(u"业务详单"_s, billsPage);
    auto* dl = new QVBoxLayout(detailBox);
    m_hBillLines = ShiftGrids::make(detailBox, "DBGrid5", ShiftService::lineFields(), {},
                                    ShiftService::lineMoneyFields(), {u"金额"_s});
    dl->addWidget(m_hBillLines);
    billsPage->addWidget(m_hBills);
    billsPage->addWidget(detailBox);
    m_historyPages->addTab(billsPage, u"帐单查询"_s);
    m_hLines = ShiftGrids::make(m_historyPages, "DBGrid6", ShiftService::lineFields(), {},
                                ShiftService::lineMoneyFields(), {u"金额"_s});
    m_historyPages->addTab(m_hLines, u"消费清单"_s);
    m_hTotals = ShiftGrids::make(m_historyPages, "DBGrid7", {u"消费项目"_s, u"总数量"_s, u"总金额"_s}, {},
                                 {u"总数量"_s, u"总金额"_s}, {u"总金额"_s});
    m_historyPages->addTab(m_hTotals, u"消费汇总"_s);
    auto* feePage = new QSplitter(Qt::Vertical, m_historyPages);
    m_hRoomFee = ShiftGrids::make(feePage, "DBGrid8", {u"单价"_s, u"总数量"_s, u"总金额"_s}, {},
                                  {u"单价"_s, u"总数量"_s, u"总金额"_s}, {u"总金额"_s});
    m_hRoomFeeLines = ShiftGrids::make(feePage, "DBGrid9", ShiftService::lineFields(), {},
                                       ShiftService::lineMoneyFields(), {u"金额"_s});
    feePage->addWidget(m_hRoomFee);
    feePage->addWidget(m_hRoomFeeLines);
    m_historyPages->addTab(feePage, u"房费单项汇总"_s);
    split->addWidget(m_historyPages);
    hl->addWidget(split, 1);
    m_pages->addTab(hist, u"历史交班信息"_s);

    m_stock =
        ShiftGrids::make(m_pages, "DBGrid10", {u"项目名称"_s, u"单位成本"_s, u"当前库存"_s, u"库存总额"_s},
                         {}, {u"单位成本"_s, u"当前库存"_s, u"库存总额"_s}, {u"当前库存"_s, u"库存总额"_s});
    m_pages->addTab(m_stock, u"交班库存"_s);

    connect(confirm, &QPushButton::clicked, this, &TFjiaoban_guanli::confirmClick);
    connect(print, &QPushButton::clicked, this, &TFjiaoban_guanli::printClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(seeBills, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(OpenBills); });
    connect(seeLines, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(OpenLines); });
    connect(query, &QPushButton::clicked, this, &TFjiaoban_guanli::historyQueryClick);
    // Both boxes recompute 交接金额 on every edit, including the setText calls in load().
    connect(m_handedIn, &QLineEdit::textChanged, this, &TFjiaoban_guanli::entriesChanged);
    connect(m_float, &QLineEdit::textChanged, this, &TFjiaoban_guanli::entriesChanged);
    // The open bills, open lines and stock are fetched again each time their tab becomes current,
    // so returning to a tab shows fresh rows.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFjiaoban_guanli::pageChanged);
    connect(m_historyPages, &QTabWidget::currentChanged, this, &TFjiaoban_guanli::historyPageChanged);
    // A new history row and a new sub-tab lead to the same handler, so the visible detail grid
    // always follows the selected handover.
    connect(m_history, &DataGrid::currentRowChanged, this, &TFjiaoban_guanli::historyPageChanged);
    // Selecting a past bill loads its lines, keyed by the row's 流水号.
    connect(m_hBills, &DataGrid::currentRowChanged, this, [this](int r) {
        ShiftGrids::show(m_hBillLines, m_svc.billLines(m_hBills->model()->text(r, u"流水号"_s)));
    });
    // A price row lists the room-fee lines charged at that 单价 in the selected handover. Nothing is
    // fetched without a handover number or with no current row (r < 0).
    connect(m_hRoomFee, &DataGrid::currentRowChanged, this, [this](int r) {
        const qint64 n = selectedHandover();
        if (n > 0 && r >= 0)
            ShiftGrids::show(m_hRoomFeeLines,
                             m_svc.roomFeeLines(n, m_hRoomFee->model()->money(r, u"单价"_s)));
    });
    resize(900, 600);
}

// Spontaneous show events come from the window system, for example on restoring a minimized
// window. Only a show from the program reloads, so restoring the window keeps the amounts already
// typed.
void TFjiaoban_guanli::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous())
        load();
}

// When a query throws, the code after the catch still runs: both boxes are reset to 0 and whatever
// m_figures already held is shown.
void TFjiaoban_guanli::load() {
    try {
        m_figures = m_svc.current();
        const QString me = AppSettings::instance().operatorName;
        m_hOperator->clear();
        QStringList users = m_svc.operators();
        // The signed-in operator is put first when the list lacks them, so setCurrentText can
        // select them.
        if (!me.isEmpty() && !users.contains(me))
            users.prepend(me);
        m_hOperator->addItems(users);
        m_hOperator->setCurrentText(me);
        m_hDate->setDate(Clock::instance().now().date());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // Each setText fires textChanged, so entriesChanged runs here before showFigures runs it
    // again.
    m_handedIn->setText(u"0"_s);
    m_float->setText(u"0"_s);
    showFigures();
    m_pages->setCurrentIndex(ThisShift);
    m_handedIn->setFocus();
    m_handedIn->selectAll();
}

// The text on screen for a caption. The two amounts come from their edit boxes, other captions
// from their labels, and an unknown caption gives an empty string.
QString TFjiaoban_guanli::shown(const QString& caption) const {
    if (caption == u"上交营业款"_s)
        return m_handedIn->text();
    if (caption == u"下放营业款"_s)
        return m_float->text();
    const QLabel* l = m_values.value(caption);
    return l ? l->text() : QString();
}

// m_passedOn is first computed with zero amounts, and entriesChanged then replaces it with the
// typed amounts if both parse. The zero-amount value therefore stays only while a box is empty or
// invalid.
void TFjiaoban_guanli::showFigures() {
    const ShiftService::Figures& f = m_figures;
    m_values[u"当班时间"_s]->setText(f.period());
    m_values[u"前班结余"_s]->setText(f.previous.toString());
    m_values[u"现金收入"_s]->setText(f.cash.toString());
    m_values[u"挂帐金额"_s]->setText(f.hang.toString());
    m_values[u"储值卡收入"_s]->setText(f.stored.toString());
    m_values[u"代金卷收入"_s]->setText(f.voucher.toString());
    m_values[u"信用卡收入"_s]->setText(f.credit.toString());
    m_values[u"一卡通收入"_s]->setText(f.oneCard.toString());
    m_values[u"总抹零金额"_s]->setText(f.writeOff.toString());
    m_values[u"营业款总额"_s]->setText(f.takings().toString());
    // The operator shown is the signed-in one from the settings, not a value from the figures.
    m_values[u"交接员工"_s]->setText(AppSettings::instance().operatorName);
    m_values[u"未结账押金"_s]->setText(f.deposits.toString());
    m_passedOn = f.passedOn(Money(), Money());
    entriesChanged();
    m_values[u"交接金额"_s]->setText(m_passedOn.toString());
}

std::pair<Money, Money> TFjiaoban_guanli::entries() const {
    // An empty box is refused rather than read as 0: 交接金额 on screen still holds the value of
    // the amount that was there, and the figures stored and printed are the ones shown.
    if (m_handedIn->text().trimmed().isEmpty())
        throw HotelError(u"请填写上交营业款！"_s);
    if (m_float->text().trimmed().isEmpty())
        throw HotelError(u"请填写下放营业款！"_s);
    // parseEntry can also throw; the caption passed in names the box in its message. The handed-in
    // box is checked before the float box.
    return {ShiftService::parseEntry(m_handedIn->text(), u"上交营业款"_s),
            ShiftService::parseEntry(m_float->text(), u"下放营业款"_s)};
}

void TFjiaoban_guanli::entriesChanged() {
    // While either box is empty or not an amount, 交接金额 keeps its last value.
    Money in, out;
    try {
        std::tie(in, out) = entries();
    } catch (const HotelError&) {
        return;
    }
    m_passedOn = m_figures.passedOn(in, out);
    m_values[u"交接金额"_s]->setText(m_passedOn.toString());
}

// The same two entered amounts are used on every pass. A pass that is not done brings fresh
// figures, which are redisplayed with the new 交接金额 for the operator to confirm again. Declining
// leaves the dialog open showing the new figures.
void TFjiaoban_guanli::confirmClick() {
    Money in, out;
    try {
        std::tie(in, out) = entries();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    const QString me = AppSettings::instance().operatorName;
    for (;;) {
        ShiftService::Outcome r;
        try {
            r = m_svc.handOver(me, m_figures, in, out);
        } catch (const HotelError& e) {
            UiPrompt::warn(this, e.message());
            // An error ends the attempt without closing the dialog, so the operator can correct
            // the amounts and try again.
            return;
        }
        if (r.done)
            break;
        // Bills settled, or a handover made, on another station since the figures were shown.
        m_figures = r.figures;
        showFigures();
        if (!UiPrompt::confirm(this, u"交班管理"_s,
                               u"交班数据已有变化（其他站点刚结帐或交班），新的交接金额为 %1。\n"
                               "请核对后确认交班。"_s.arg(m_passedOn.toString())))
            return;
    }
    // The dialog closes only after handOver reports done.
    accept();
}

// entries() is called unconditionally and may throw, so any print, even stock alone, needs both
// amounts filled in. The jobs come out in checkbox order, each pairing a report name with its
// data.
QList<std::pair<QString, ReportData>> TFjiaoban_guanli::printJobs() const {
    QList<std::pair<QString, ReportData>> jobs;
    const QString me = AppSettings::instance().operatorName;
    const auto [in, out] = entries();
    if (m_choices[u"交班记录"_s]->isChecked())
        jobs.append({ShiftService::handoverTemplate(), ShiftService::handoverReport(m_figures, in, out, me)});
    if (m_choices[u"帐单记录"_s]->isChecked())
        jobs.append({ShiftBillList::title(),
                     ShiftService::billListReport(m_svc.openBills(), me, m_figures.period())});
    if (m_choices[u"菜品记录"_s]->isChecked())
        jobs.append({ShiftService::linesTemplate(), ShiftService::linesReport(m_svc.openLines())});
    if (m_choices[u"库存记录"_s]->isChecked())
        jobs.append({ShiftService::stockTemplate(), ShiftService::stockReport(m_svc.stock())});
    return jobs;
}

void TFjiaoban_guanli::printClick() {
    QList<std::pair<QString, ReportData>> jobs;
    try {
        jobs = printJobs();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // The bill list is recognised by its title and previewed from ShiftBillList's built-in layout.
    // Every other job passes its template name to the preview together with m_dm.home().
    for (const auto& [name, data] : jobs) {
        if (name == ShiftBillList::title())
            ReportPreview::preview(this, ReportDocument(ShiftBillList::layout(), data));
        else
            ReportPreview::preview(this, m_dm.home(), name, data);
    }
}

// ThisShift and History fetch nothing here: the first is filled by load(), and the second waits
// for a query.
void TFjiaoban_guanli::pageChanged(int index) {
    try {
        WaitCursor wait;
        switch (index) {
        case OpenBills:
            ShiftGrids::show(m_openBills, m_svc.openBills());
            break;
        case OpenLines:
            ShiftGrids::show(m_openLines, m_svc.openLines());
            break;
        case Stock:
            ShiftGrids::show(m_stock, m_svc.stock());
            break;
        default:
            break;
        }
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

// A new query clears every detail grid, because their rows belonged to the previous result. They
// refill when a history row is selected.
void TFjiaoban_guanli::historyQueryClick() {
    try {
        m_records = m_svc.history(m_hOperator->currentText(), m_hDate->date());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    QList<QVariantList> rows;
    for (const ShiftService::Record& r : m_records) {
        // Money cells enter the model as raw() values, while times, names and the period go in
        // unchanged.
        auto raw = [](Money m) { return QVariant::fromValue(m.raw()); };
        rows << QVariantList{r.time,          r.operatorName,       r.successor,    raw(r.passedOn),
                             raw(r.previous), raw(r.cash),          raw(r.hang),    raw(r.stored),
                             raw(r.voucher),  raw(r.credit),        raw(r.oneCard), raw(r.takings),
                             raw(r.handedIn), raw(r.floatReceived), r.period};
    }
    m_history->model()->setRows(rows);
    m_history->refreshFooter();
    for (DataGrid* g : {m_hBills, m_hBillLines, m_hLines, m_hTotals, m_hRoomFee, m_hRoomFeeLines})
        g->model()->setRows({});
}

// The grid's source row indexes m_records directly. Zero means nothing is selected or the row is
// out of range, and callers treat any value of zero or less as no handover.
qint64 TFjiaoban_guanli::selectedHandover() const {
    const int r = m_history->currentSourceRow();
    return r >= 0 && r < m_records.size() ? m_records[r].number : 0;
}

// Only the visible sub-tab is fetched, and switching sub-tabs fetches again. The bill and room-fee
// pages also empty their lower grids, which refill when an upper row is chosen.
void TFjiaoban_guanli::historyPageChanged() {
    const qint64 n = selectedHandover();
    if (n <= 0)
        return;
    try {
        WaitCursor wait;
        switch (m_historyPages->currentIndex()) {
        case HBills:
            ShiftGrids::show(m_hBills, m_svc.handoverBills(n));
            m_hBillLines->model()->setRows({});
            break;
        case HLines:
            ShiftGrids::show(m_hLines, m_svc.handoverLines(n));
            break;
        case HTotals:
            ShiftGrids::show(m_hTotals, m_svc.handoverTotals(n));
            break;
        case HRoomFee:
            ShiftGrids::show(m_hRoomFee, m_svc.roomFeeByPrice(n));
            m_hRoomFeeLines->model()->setRows({});
            break;
        default:
            break;
        }
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}
