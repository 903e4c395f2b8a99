/*
 * Runs the bar counter's sale screen around a BarSaleService built with this window's own key,
 * which holds the sale lines. Every change to the lines (add, remove, rate, quantity, clear) is
 * followed by reload, which redraws the lines grid and the total from the service. Typing in the
 * code box searches and shows matches in a side goods list, and Enter looks up exact codes, adding
 * a single match at once. Keys reach the handlers through eventFilter on the code box, both grids
 * and the note box, or through keyPressEvent, with anywhereKey sharing F6, F7, F8, Ins and End.
 * settle reads the payment prompt, has the service settle, shows what was tendered and may print a
 * receipt through a replaceable printer.
 */
#include "TFxiaoshou_fukuan.h"

#include "billing/ui/TFshoukuan_tishi.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "frontdesk/ui/TFdazhe.h"
#include "frontdesk/ui/TFshuliang.h"
#include "members/ui/TFhuiyuan.h"
#include "reports/reportdocument.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A function-local static: the default printer is built on first use, and setPrinter replaces it
// for every later receipt in the process.
TFxiaoshou_fukuan::Printer& printer() {
    static TFxiaoshou_fukuan::Printer p = [](const QString& home, const ReportData& data) {
        ReportDocument::fromFile(home, u"吧台报表1.html"_s, data)->printToDefaultPrinter();
    };
    return p;
}

// A read-only table where whole rows are selected one at a time; the column count comes from the
// number of titles.
QTableWidget* grid(const QStringList& titles, const char* name, QWidget* parent) {
    auto* g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

QTableWidgetItem* cell(const QString& text, bool number = false) {
    auto* it = new QTableWidgetItem(text);
    if (number)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

// Blank or whitespace-only text counts as zero; other unparsable text throws, and settle's catch
// shows the message before the service is asked to settle.
Money parseTyped(const QString& text) {
    Money out;
    if (text.trimmed().isEmpty())
        return Money();
    if (!Money::tryParse(text.trimmed(), &out))
        throw HotelError(u"支付金额不正确！！"_s);
    return out;
}

// "收 X 找 Y": everything handed over (cash and the other tenders) and the change given.
QString tenderedText(const BarSaleService::Result& r) {
    // Free sales show only 免单 and signed sales show the total. Otherwise handed starts from
    // cashHanded, falls back to cash and then to zero, and adds each other tender that is set,
    // e.g. cashHanded unset, cash 50 and voucher 30 give 收 80 beside the settlement's change.
    if (r.free)
        return u"免单"_s;
    const CheckoutService::Settlement& s = r.settlement;
    if (r.payment.page == BarSaleService::Page::Signed)
        return u"签单 "_s + r.total.toString();
    Money handed = s.cashHanded.value_or(s.cash.value_or(Money()));
    for (const std::optional<Money>& t : {s.card, s.voucher, s.creditCard, s.oneCard})
        handed += t.value_or(Money());
    return u"收 %1 找 %2"_s.arg(handed.toString(), s.change.toString());
}

} // namespace

void TFxiaoshou_fukuan::setPrinter(Printer p) {
    printer() = std::move(p);
}

TFxiaoshou_fukuan::TFxiaoshou_fukuan(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm),
      m_svc(dm.main(), dm.scratch(), AppSettings::instance(), Clock::instance(), BarSaleService::newKey()) {
    setObjectName(u"TFxiaoshou_fukuan"_s);
    setWindowTitle(u"销售付款"_s);
    auto* root = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    auto* codeLabel = new QLabel(u"商品编码及拼音"_s, this);
    codeLabel->setStyleSheet(u"font-size: 14pt;"_s);
    m_code = FormFields::edit(this, "Edit1");
    m_code->setStyleSheet(u"font-size: 16pt;"_s);
    m_total = new QLabel(this);
    m_total->setObjectName(u"Label_heji"_s);
    m_total->setStyleSheet(u"color: #c00000; font-size: 28pt; font-weight: bold;"_s);
    // What the last customer handed over and got back, while the cashier counts the change.
    m_tendered = new QLabel(this);
    m_tendered->setObjectName(u"Label_shouzhao"_s);
    m_tendered->setStyleSheet(u"color: #1b7a3a; font-size: 20pt; font-weight: bold;"_s);
    top->addWidget(codeLabel);
    top->addWidget(m_code, 1);
    top->addSpacing(20);
    top->addWidget(m_tendered);
    top->addSpacing(12);
    top->addWidget(m_total);
    left->addLayout(top);
    m_lines = grid({u"序号"_s, u"条形码"_s, u"品名"_s, u"销售价"_s, u"数量"_s, u"打折%"_s, u"金额合计"_s},
                   "DBGridEh1", this);
    m_lines->setStyleSheet(u"font-size: 12pt;"_s);
    // Every column as wide as its title and figures; the name takes the rest.
    m_lines->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // ResizeToContents applies to every column first; this then overrides only column 2, the name.
    m_lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_lines->setContextMenuPolicy(Qt::CustomContextMenu);
    left->addWidget(m_lines, 1);
    root->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* box = new QGroupBox(u"会员资料"_s, this);
    auto* form = new QFormLayout(box);
    // names and captions are index-aligned with m_member; settle reads the card number from index
    // 0.
    const char* names[5] = {"edtCardNo", "edtName", "edtPoints", "edtLevel", "edtBalance"};
    const QString captions[5] = {u"会员卡："_s, u"姓名："_s, u"积分："_s, u"会员级别："_s, u"账户余额："_s};
    for (int i = 0; i < 5; ++i) {
        m_member[i] = FormFields::edit(box, names[i], true);
        // The member fields take no focus so the keyboard stays with the code box; only
        // memberLookup fills them.
        m_member[i]->setFocusPolicy(Qt::NoFocus);
        form->addRow(captions[i], m_member[i]);
    }
    right->addWidget(box);
    m_goods = grid({u"项目名称"_s, u"项目编号"_s, u"项目价格"_s}, "DBGridEh2", this);
    m_goods->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_goods->hide();
    right->addWidget(m_goods, 1);
    auto* ticks = new QHBoxLayout;
    m_free = new QCheckBox(u"免单"_s, this);
    m_free->setObjectName(u"CheckBox1"_s);
    m_free->setFocusPolicy(Qt::NoFocus);
    m_print = new QCheckBox(u"打印功能"_s, this);
    m_print->setObjectName(u"CheckBox2"_s);
    m_print->setFocusPolicy(Qt::NoFocus);
    ticks->addWidget(m_free);
    ticks->addWidget(m_print);
    ticks->addStretch();
    right->addLayout(ticks);
    auto* noteRow = new QHBoxLayout;
    m_noteLabel = new QLabel(u"免单说明："_s, this);
    m_note = FormFields::edit(this, "Edit2");
    noteRow->addWidget(m_noteLabel);
    noteRow->addWidget(m_note, 1);
    right->addLayout(noteRow);
    m_noteLabel->hide();
    m_note->hide();
    right->addStretch();
    // Each key in a label of its own: a wrapped legend broke inside a key's name.
    auto* keys = new QWidget(this);
    keys->setObjectName(u"keyLegend"_s);
    keys->setStyleSheet(u"QLabel { color: #1a4f8b; font-size: 11pt; }"_s);
    auto* kl = new QGridLayout(keys);
    kl->setContentsMargins(0, 0, 0, 0);
    kl->setVerticalSpacing(2);
    const QStringList legend = {u"付款/结账:F5"_s,    u"修改折扣:F6"_s,  u"修改数量:F8"_s, u"会员:Ins"_s,
                                u"删除当前:delete"_s, u"删除全部:End"_s, u"F7:空格"_s};
    for (int i = 0; i < legend.size(); ++i)
        kl->addWidget(new QLabel(legend[i], keys), i / 2, i % 2);
    right->addWidget(keys);
    root->addLayout(right, 1);

    connect(m_code, &QLineEdit::textChanged, this, &TFxiaoshou_fukuan::searchChanged);
    // The double click has already made the clicked row current, which pickGoods reads.
    connect(m_goods, &QTableWidget::cellDoubleClicked, this, [this] { pickGoods(); });
    connect(m_free, &QCheckBox::toggled, this, [this](bool on) {
        m_noteLabel->setVisible(on);
        m_note->setVisible(on);
    });
    connect(m_print, &QCheckBox::clicked, this,
            [this](bool on) { BarSaleService::setPrintEnabled(m_dm.home(), on); });
    connect(m_lines, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(u"删除"_s, this, &TFxiaoshou_fukuan::deleteLine);
        menu.addAction(u"单品折扣"_s, this, &TFxiaoshou_fukuan::discountLine);
        menu.exec(m_lines->viewport()->mapToGlobal(at));
    });
    // With these filters installed, keys on these widgets reach eventFilter before the widgets
    // handle them.
    for (QWidget* w : {static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_lines),
                       static_cast<QWidget*>(m_goods), static_cast<QWidget*>(m_note)})
        w->installEventFilter(this);
    reload(-1);
    // Without a window manager maximising does nothing: the screen's free area from the start.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
}

TFxiaoshou_fukuan::~TFxiaoshou_fukuan() {
    // The service is cleared here too, and no exception may leave a destructor, so errors are
    // swallowed.
    try {
        m_svc.clear();
    } catch (const HotelError&) {
        // The scratch rows are keyed by this window alone: left over, they bother no one.
    }
}

void TFxiaoshou_fukuan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return; // the window system showing it again (a state change) is no new sale
    // Each explicit show starts a new sale: the scratch lines are cleared, the goods list hidden
    // and the last tendered text removed.
    m_svc.clear();
    hideGoods();
    reload(-1);
    m_print->setChecked(BarSaleService::printEnabled(m_dm.home()));
    m_tendered->clear();
    setWindowState(windowState() | Qt::WindowMaximized);
    m_code->setFocus();
}

void TFxiaoshou_fukuan::closeEvent(QCloseEvent* e) {
    // Clearing the lines when the window closes means a later show always starts with an empty
    // sale.
    m_svc.clear();
    QDialog::closeEvent(e);
}

// Rebuilds every row from the service; column 0 keeps the service's row id under UserRole for
// currentLine. A negative currentRow selects the last line, and others are clamped, e.g. after
// deleting the third of three lines reload(2) selects index 1.
void TFxiaoshou_fukuan::reload(int currentRow) {
    const QList<BarSaleService::Line> lines = m_svc.lines();
    m_lines->setRowCount(int(lines.size()));
    Money total;
    for (int i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        m_lines->setItem(i, 0, cell(QString::number(i + 1)));
        m_lines->item(i, 0)->setData(Qt::UserRole, l.row);
        m_lines->setItem(i, 1, cell(l.code));
        m_lines->setItem(i, 2, cell(l.name));
        m_lines->setItem(i, 3, cell(l.price.toString(), true));
        m_lines->setItem(i, 4, cell(l.quantity.toString(), true));
        m_lines->setItem(i, 5, cell(l.rate.toString(), true));
        m_lines->setItem(i, 6, cell(l.amount.toString(), true));
        total += l.amount;
    }
    if (!lines.isEmpty())
        m_lines->selectRow(
            std::clamp(currentRow < 0 ? int(lines.size()) - 1 : currentRow, 0, int(lines.size()) - 1));
    m_total->setText(u"共:￥"_s + total.toString());
}

// Returns 0 when no row is current; the line handlers treat 0 as nothing selected.
qint64 TFxiaoshou_fukuan::currentLine() const {
    const int r = m_lines->currentRow();
    if (r < 0 || r >= m_lines->rowCount())
        return 0;
    return m_lines->item(r, 0)->data(Qt::UserRole).toLongLong();
}

void TFxiaoshou_fukuan::moveLine(int step) {
    if (m_lines->rowCount() == 0)
        return;
    // Clamped, so Up on the first row and Down on the last stay where they are.
    m_lines->selectRow(std::clamp(m_lines->currentRow() + step, 0, m_lines->rowCount() - 1));
}

void TFxiaoshou_fukuan::searchChanged() {
    if (m_code->text().isEmpty()) {
        hideGoods();
        return;
    }
    // An empty search result leaves whatever list was shown before unchanged rather than hiding
    // it.
    const auto found = m_svc.search(m_code->text());
    if (!found.isEmpty())
        showGoods(found);
}

void TFxiaoshou_fukuan::showGoods(const QList<BarSaleService::Goods>& goods) {
    // Kept so pickGoods can map the selected row back to its Goods by index, since the rows are
    // filled in the same order.
    m_listed = goods;
    m_goods->setRowCount(int(goods.size()));
    for (int i = 0; i < goods.size(); ++i) {
        m_goods->setItem(i, 0, cell(goods[i].name));
        m_goods->setItem(i, 1, cell(goods[i].code));
        m_goods->setItem(i, 2, cell(goods[i].price.toString(), true));
    }
    if (!goods.isEmpty())
        m_goods->selectRow(0);
    m_goods->show();
}

void TFxiaoshou_fukuan::hideGoods() {
    m_goods->hide();
}

void TFxiaoshou_fukuan::lookup() {
    // Blank text, including the single space inserted by a mouse press, shows the whole catalogue.
    // One exact match is added at once, several are listed to pick from, and none does nothing.
    const QString text = m_code->text().trimmed();
    if (text.isEmpty()) {
        showGoods(m_svc.catalogue());
        return;
    }
    const auto found = m_svc.exact(text);
    if (found.size() == 1)
        add(found.first());
    else if (found.size() > 1)
        showGoods(found);
}

void TFxiaoshou_fukuan::pickGoods() {
    const int r = m_goods->currentRow();
    if (r < 0 || r >= m_listed.size())
        return;
    hideGoods();
    add(m_listed[r]);
}

void TFxiaoshou_fukuan::add(const BarSaleService::Goods& g) {
    try {
        const qint64 row = m_svc.add(g).row;
        const auto lines = m_svc.lines();
        int at = -1;
        // Finds the new line's position in the fresh list so reload selects it; if it is not found
        // at stays -1 and the last line is selected.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].row == row)
                at = i;
        // Signals are blocked so that clearing the box does not run searchChanged.
        m_code->blockSignals(true);
        m_code->clear();
        m_code->blockSignals(false);
        m_tendered->clear(); // a new customer
        reload(at);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // Focus returns to the code box even when adding failed.
    m_code->setFocus();
}

void TFxiaoshou_fukuan::discountLine() {
    const qint64 row = currentLine();
    if (!row)
        return;
    // lines[at] relies on the grid rows matching the service lines in order, as reload builds
    // them.
    const int at = m_lines->currentRow();
    const auto lines = m_svc.lines();
    TFdazhe d(this);
    // The discount dialog works from the line's gross value, price times quantity, before any
    // rate.
    d.setBase(lines[at].price * lines[at].quantity);
    UiPrompt::runModal(&d);
    // A zero result is treated as cancel, and nothing is changed.
    if (d.result().isZero())
        return;
    try {
        m_svc.setRate(row, d.result());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // reload runs after a failure too, redrawing the lines and keeping the selection at the same
    // row.
    reload(at);
}

void TFxiaoshou_fukuan::quantityLine() {
    const qint64 row = currentLine();
    if (!row)
        return;
    const int at = m_lines->currentRow();
    TFshuliang d(this);
    d.setQuantity(m_svc.lines()[at].quantity);
    UiPrompt::runModal(&d);
    // Zero is treated as cancel here as well, so a quantity cannot be set to zero through this
    // dialog.
    if (d.result().isZero())
        return;
    try {
        m_svc.setQuantity(row, d.result());
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    reload(at);
}

void TFxiaoshou_fukuan::memberLookup() {
    TFhuiyuan d(m_dm, this);
    UiPrompt::runModal(&d);
    // The fields are copied after the dialog closes, whatever way it closed, in the same order as
    // m_member.
    const QString values[5] = {d.cardNo(), d.name(), d.points(), d.type(), d.balance()};
    for (int i = 0; i < 5; ++i)
        m_member[i]->setText(values[i]);
}

void TFxiaoshou_fukuan::deleteLine() {
    const qint64 row = currentLine();
    if (!row)
        return;
    const int at = m_lines->currentRow();
    m_svc.remove(row);
    reload(at);
}

void TFxiaoshou_fukuan::deleteAll() {
    m_svc.clear();
    reload(-1);
}

void TFxiaoshou_fukuan::openCashDrawer() {
    try {
        TFshoukuan_tishi::OpenCashDrawer(m_dm.home(), u"LPT1"_s);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void TFxiaoshou_fukuan::settle() {
    BarSaleService::Sale sale;
    // Checks run before the payment prompt: the card number goes to the service and an empty sale
    // is refused, and either error stops here without the prompt opening.
    sale.cardNo = m_member[0]->text().trimmed();
    sale.free = m_free->isChecked();
    sale.note = m_note->text();
    try {
        m_svc.member(sale.cardNo);
        if (m_svc.lines().isEmpty())
            throw HotelError(BarSaleService::kEmpty);
    } catch (const HotelError& e) {
        UiPrompt::info(this, e.message());
        return;
    }
    TFshoukuan_tishi prompt(this);
    prompt.setDue(m_svc.total());
    UiPrompt::runModal(&prompt);
    if (!prompt.confirmed())
        return;
    BarSaleService::Result r;
    try {
        BarSaleService::Payment& p = sale.payment;
        // The prompt's page index is cast to Page. Change is parsed only on the mixed page and is
        // zero otherwise, and any unparsable amount throws into the catch below.
        p.page = BarSaleService::Page(prompt.page());
        p.received = parseTyped(prompt.cashReceived());
        p.signer = prompt.signer();
        auto& t = p.tenders;
        t.cash = parseTyped(prompt.tenderAmount(PaymentSplit::Cash));
        t.voucher = parseTyped(prompt.tenderAmount(PaymentSplit::Voucher));
        t.member = parseTyped(prompt.tenderAmount(PaymentSplit::StoredValue));
        t.creditCard = parseTyped(prompt.tenderAmount(PaymentSplit::CreditCard));
        t.oneCard = parseTyped(prompt.tenderAmount(PaymentSplit::OneCard));
        t.change =
            p.page == BarSaleService::Page::Mixed ? parseTyped(prompt.splitChangeEdit()->text()) : Money();
        r = m_svc.settle(sale);
    } catch (const HotelError& e) {
        // Nothing was written: the lines stay for another try.
        UiPrompt::warn(this, e.message());
        reload(m_lines->currentRow());
        return;
    }
    // On success the bill number is kept for lastBillNo, the tendered text shown, the member
    // fields and note emptied, and other windows told the takings changed.
    m_lastBill = r.billNo;
    m_tendered->setText(tenderedText(r));
    reload(-1);
    for (QLineEdit* f : m_member)
        f->clear();
    m_note->clear();
    m_code->setFocus();
    HotelEvents::instance().takingsChanged();
    if (m_print->isChecked()) {
        try {
            // Printing comes after settlement, so a print failure only warns, quoting the bill
            // number, and the sale stands.
            printer()(m_dm.home(), BarSaleService::receipt(r, AppSettings::instance()));
        } catch (const HotelError& e) {
            UiPrompt::warn(this, u"销售已结算（流水号"_s + r.billNo + u"），小票打印失败："_s + e.message());
        }
    }
}

// Returns true when the key was handled, so eventFilter and keyPressEvent stop there.
bool TFxiaoshou_fukuan::anywhereKey(int key) {
    switch (key) {
    case Qt::Key_F6:
        discountLine();
        return true;
    case Qt::Key_F7:
        openCashDrawer();
        return true;
    case Qt::Key_F8:
        quantityLine();
        return true;
    case Qt::Key_Insert:
        memberLookup();
        return true;
    case Qt::Key_End:
        deleteAll();
        return true;
    default:
        return false;
    }
}

bool TFxiaoshou_fukuan::eventFilter(QObject* watched, QEvent* e) {
    // A press in an empty code box inserts a space, which starts a search; returning false lets
    // the box still take the click.
    if (e->type() == QEvent::MouseButtonPress && watched == m_code && m_code->text().isEmpty()) {
        m_code->setText(u" "_s); // the whole catalogue, to pick from
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    // In the code box, Delete removes the current line instead of editing text, and Down goes into
    // the goods list when it is showing and has rows, otherwise to the next sale line.
    if (watched == m_code) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            lookup();
            return true;
        case Qt::Key_Backspace:
            if (m_code->text().isEmpty()) {
                hideGoods();
                return true;
            }
            return false;
        case Qt::Key_Down:
            if (m_goods->isVisible() && m_goods->rowCount() > 0)
                m_goods->setFocus();
            else
                moveLine(1);
            return true;
        case Qt::Key_Up:
            moveLine(-1);
            return true;
        case Qt::Key_F5:
            settle();
            return true;
        case Qt::Key_Delete:
            deleteLine();
            return true;
        default:
            return anywhereKey(key);
        }
    }
    // In the goods list, Backspace returns to the code box without hiding the list.
    if (watched == m_goods) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pickGoods();
            return true;
        case Qt::Key_Backspace:
            m_code->setFocus();
            return true;
        default:
            return anywhereKey(key);
        }
    }
    if (watched == m_lines && key == Qt::Key_Delete) {
        deleteLine();
        return true;
    }
    if (watched == m_note && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_End))
        return false; // the note box keeps its own cursor keys
    // Every other key on the watched widgets, including the note box's remaining keys, falls
    // through to the shared keys; unhandled keys reach the widget.
    return anywhereKey(key);
}

void TFxiaoshou_fukuan::keyPressEvent(QKeyEvent* e) {
    // Reached for keys pressed while focus is outside the filtered widgets.
    if (anywhereKey(e->key()))
        return;
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) {
        moveLine(e->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape)
        return; // Enter belongs to the boxes; the window closes with its close box
    QDialog::keyPressEvent(e);
}
