/*
 * Provides a dialog for adding or editing one service item. `startNew` or `startEdit` prepares the
 * fields. `m_oldName` is empty for a new item and holds the stored name while editing. `saveClick`
 * hands the raw field texts to `BaseDataService::saveItem`, which does the checking. On a
 * `HotelError` it shows the message and keeps the dialog open; on success it emits `saved` with
 * the trimmed name and accepts. The event filter moves focus along the fields on Enter.
 */
#include "TFshangpin_add2.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "core/pinyin.h"
#include "db/sqlquery.h"
#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFshangpin_add2::TFshangpin_add2(TDM& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_category(new QComboBox(this)), m_code(new QLineEdit(this)),
      m_name(new QLineEdit(this)), m_price(new QLineEdit(this)), m_cost(new QLineEdit(this)),
      m_commission(new QLineEdit(this)), m_pinyin(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)), m_stock(new QCheckBox(u"参与库存计算"_s, this)) {
    setObjectName(u"TFshangpin_add2"_s);
    setWindowTitle(u"服务项目编辑"_s);
    m_category->setObjectName(u"categoryBox"_s);
    m_code->setObjectName(u"codeEdit"_s);
    m_name->setObjectName(u"nameEdit"_s);
    m_price->setObjectName(u"priceEdit"_s);
    m_cost->setObjectName(u"costEdit"_s);
    m_commission->setObjectName(u"commissionEdit"_s);
    m_pinyin->setObjectName(u"pinyinEdit"_s);
    m_description->setObjectName(u"descriptionEdit"_s);
    // Tab leaves the description instead of inserting a tab character.
    m_description->setTabChangesFocus(true);
    m_stock->setObjectName(u"stockBox"_s);
    m_pinyin->setMaxLength(20);
    m_description->setFixedHeight(70);

    auto* commission = new QHBoxLayout;
    commission->addWidget(m_commission);
    commission->addWidget(new QLabel(u"%"_s, this));
    auto* form = new QFormLayout;
    form->addRow(u"项目分类："_s, m_category);
    form->addRow(u"项目编码："_s, m_code);
    form->addRow(u"项目名称："_s, m_name);
    form->addRow(u"销售价格："_s, m_price);
    form->addRow(u"成   本："_s, m_cost);
    form->addRow(u"项目提成："_s, commission);
    form->addRow(u"拼音简写："_s, m_pinyin);
    form->addRow(u"项目描述："_s, m_description);
    form->addRow(QString(), m_stock);

    auto* buttons = new QDialogButtonBox(this);
    auto* save = buttons->addButton(u"保存"_s, QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(u"取消"_s, QDialogButtonBox::RejectRole);
    save->setObjectName(u"saveButton"_s);
    cancel->setObjectName(u"cancelButton"_s);
    // With auto-default off, a focused button is not taken as the one Enter presses.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TFshangpin_add2::saveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_name, &QLineEdit::textChanged, this, &TFshangpin_add2::updatePinyin);
    connect(m_code, &QLineEdit::textChanged, this, &TFshangpin_add2::updatePinyin);
    // These five widgets send their key presses to `eventFilter`, which handles the Enter
    // navigation.
    for (QWidget* w :
         {static_cast<QWidget*>(m_category), static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_code),
          static_cast<QWidget*>(m_price), static_cast<QWidget*>(m_cost)})
        w->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

// Reloads the categories from `酒店美容类别`. A current category missing from the table is appended so
// an edited item keeps it. An empty `current` matches nothing, which leaves no category selected.
void TFshangpin_add2::fillCategories(const QString& current) {
    m_category->clear();
    SqlQuery q(m_dm.main(), u"select 类别 from 酒店美容类别"_s);
    q.exec();
    while (q.next())
        m_category->addItem(q.text(0));
    if (!current.isEmpty() && m_category->findText(current) < 0)
        m_category->addItem(current);
    m_category->setCurrentIndex(m_category->findText(current));
}

// Runs on every change of the name or the code, but builds the abbreviation from the name alone.
// Editing only the code still replaces any stored abbreviation.
void TFshangpin_add2::updatePinyin() {
    m_pinyin->setText(Pinyin::abbreviation(m_name->text()));
}

void TFshangpin_add2::startNew(const QString& category) {
    m_oldName.clear();
    fillCategories(category);
    for (QLineEdit* e : {m_code, m_name, m_price, m_cost, m_commission, m_pinyin})
        e->clear();
    m_description->clear();
    m_stock->setChecked(false);
    m_category->setFocus();
}

// Setting the name fires `updatePinyin`, so the stored abbreviation has to be set after the name
// to survive.
void TFshangpin_add2::startEdit(const BaseDataService::Item& item) {
    m_oldName = item.name;
    fillCategories(item.category);
    m_code->setText(item.code);
    m_name->setText(item.name);
    m_price->setText(item.price);
    m_cost->setText(item.cost);
    m_commission->setText(item.commission);
    // The stored abbreviation stays until the name or code is changed.
    m_pinyin->setText(item.pinyin);
    m_description->setPlainText(item.description);
    m_stock->setChecked(item.stockKept);
}

// On Enter, category moves to name, name or code moves to price, price moves to cost, and cost
// moves to commission. Any other widget or key goes to `QDialog`.
bool TFshangpin_add2::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget* next = nullptr;
            if (watched == m_category)
                next = m_name;
            else if (watched == m_name || watched == m_code)
                next = m_price;
            else if (watched == m_price)
                next = m_cost;
            else if (watched == m_cost)
                next = m_commission;
            if (next) {
                next->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFshangpin_add2::saveClick() {
    BaseDataService::Item item;
    item.category = m_category->currentText();
    item.code = m_code->text();
    item.name = m_name->text();
    item.price = m_price->text();
    item.cost = m_cost->text();
    item.commission = m_commission->text();
    item.pinyin = m_pinyin->text();
    item.description = m_description->toPlainText();
    item.stockKept = m_stock->isChecked();
    try {
        // A fresh `BaseDataService` is built for each save.
        BaseDataService(m_dm.main(), AppSettings::instance(), Clock::instance()).saveItem(m_oldName, item);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // Storing the trimmed name makes a later save from this dialog edit the item just written.
    m_oldName = item.name.trimmed();
    emit saved(m_oldName);
    accept();
}
