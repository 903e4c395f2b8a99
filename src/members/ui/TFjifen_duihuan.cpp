/*
 * Points-redemption dialog. It finds a member by card number, or through a Tkehu_list picker
 * window, then passes the form to PointsRedemption::redeem. The member is identified by
 * m_customerId: "无" marks no member chosen, and redeem refuses it. The picker reports back through
 * setMember. At most one picker is tracked in m_list, which is cleared when that list is
 * destroyed. Each show clears the form and resets the date to today.
 */
#include "TFjifen_duihuan.h"

#include "Tkehu_list.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "members/pointsredemption.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using namespace FormFields;

TFjifen_duihuan::TFjifen_duihuan(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFjifen_duihuan"_s);
    setWindowTitle(u"积分兑换"_s);
    auto* root = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    auto* g = new QGridLayout(page);
    m_card = edit(page, "Edit1");
    auto* find = button(page, u"查询"_s, "Button3");
    // Read-only member fields are filled only by setMember or cleared by a failed search.
    m_customerId = edit(page, "Edit2", true);
    m_name = edit(page, "Edit3", true);
    m_unit = edit(page, "Edit4", true);
    m_level = edit(page, "Edit5", true);
    m_points = edit(page, "Edit6", true);
    alignMoney(m_points);
    m_phone = edit(page, "Edit7", true);
    m_address = edit(page, "Edit8", true);
    m_date = new QDateEdit(page);
    m_date->setObjectName(u"DateTimePicker1"_s);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"yyyy-MM-dd"_s);
    m_goods = edit(page, "Edit9");
    m_cost = edit(page, "Edit10");
    alignMoney(m_cost);
    m_remark = edit(page, "Edit11");
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(m_card, 1);
    cardRow->addWidget(find);
    g->addWidget(label(page, u"会员卡号"_s), 0, 0);
    g->addLayout(cardRow, 0, 1);
    g->addWidget(label(page, u"客户编号"_s), 0, 2);
    g->addWidget(m_customerId, 0, 3);
    g->addWidget(label(page, u"客户姓名"_s), 1, 0);
    g->addWidget(m_name, 1, 1);
    g->addWidget(label(page, u"客户单位"_s), 1, 2);
    g->addWidget(m_unit, 1, 3);
    g->addWidget(label(page, u"会员级别"_s), 2, 0);
    g->addWidget(m_level, 2, 1);
    g->addWidget(label(page, u"当前积分"_s), 2, 2);
    g->addWidget(m_points, 2, 3);
    g->addWidget(label(page, u"电话号码"_s), 3, 0);
    g->addWidget(m_phone, 3, 1);
    g->addWidget(label(page, u"联系地址"_s), 3, 2);
    g->addWidget(m_address, 3, 3);
    g->addWidget(label(page, u"兑换日期"_s), 4, 0);
    g->addWidget(m_date, 4, 1);
    g->addWidget(label(page, u"兑换商品"_s), 5, 0);
    g->addWidget(m_goods, 5, 1);
    g->addWidget(label(page, u"等价积分"_s), 5, 2);
    g->addWidget(m_cost, 5, 3);
    g->addWidget(label(page, u"兑换备注"_s), 6, 0);
    g->addWidget(m_remark, 6, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(7, 1);
    tabs->addTab(page, u"基本信息"_s);
    root->addWidget(tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* redeem = button(this, u"兑换(&S)"_s, "Button1");
    auto* close = button(this, u"退出(&C)"_s, "Button2");
    buttons->addStretch();
    buttons->addWidget(redeem);
    buttons->addWidget(close);
    root->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, &TFjifen_duihuan::searchClick);
    connect(m_card, &QLineEdit::returnPressed, this, &TFjifen_duihuan::searchClick);
    connect(redeem, &QPushButton::clicked, this, &TFjifen_duihuan::redeemClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 360);
}

// Returns null once the tracked list has been destroyed, because the destroyed handler clears
// m_list.
Tkehu_list* TFjifen_duihuan::pickList() const {
    return qobject_cast<Tkehu_list*>(m_list);
}

void TFjifen_duihuan::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    for (QLineEdit* f :
         {m_card, m_name, m_unit, m_level, m_points, m_phone, m_address, m_goods, m_cost, m_remark})
        f->clear();
    // "无" is the no-member marker, so redeeming before choosing a member fails with redeem's
    // prompt.
    m_customerId->setText(u"无"_s);
    m_date->setDate(Clock::instance().now().date());
    m_card->setFocus();
}

// Called from the picker's window, so it raises this dialog and gives it focus after filling the
// fields.
void TFjifen_duihuan::setMember(const Customers::Customer& c) {
    setText(m_level, c.type);
    m_card->setText(c.number);
    setText(m_name, c.name);
    setText(m_unit, c.unit);
    setText(m_address, c.address);
    setText(m_customerId, QString::number(c.id));
    setText(m_phone, c.phone);
    setText(m_points, c.points.toString());
    raise();
    activateWindow();
}

void TFjifen_duihuan::openList(const QString& search) {
    // Closes any earlier picker before opening a new one, so only one is tracked.
    if (auto* old = pickList())
        old->close();
    auto* list = new Tkehu_list(m_dm, this);
    list->setAttribute(Qt::WA_DeleteOnClose);
    // The QPointer drops the pick if this dialog is gone by the time the list reports a customer.
    list->setMode(u"积分兑换"_s, [self = QPointer<TFjifen_duihuan>(this)](const Customers::Customer& c) {
        if (self)
            self->setMember(c);
    });
    list->setSearchText(search);
    m_list = list;
    // Clears m_list only if it still points at this list; a newer list opened meanwhile keeps its
    // pointer.
    connect(list, &QObject::destroyed, this, [this, list] {
        if (m_list == list)
            m_list = nullptr;
    });
    list->show();
}

void TFjifen_duihuan::searchClick() {
    const QString number = m_card->text().trimmed();
    // With no card number typed, the picker opens unfiltered.
    if (number.isEmpty()) {
        openList(QString());
        return;
    }
    const QList<Customers::Customer> found =
        Customers(m_dm.main(), AppSettings::instance(), Clock::instance()).byCardPart(number);
    // No match clears the member fields and resets the id to "无".
    if (found.isEmpty()) {
        for (QLineEdit* f : {m_name, m_unit, m_level, m_points, m_phone, m_address})
            f->clear();
        m_customerId->setText(u"无"_s);
        UiPrompt::info(this, u"没有找到该客户信息，自动识别为新客户，如果您认为是老客户，请重新选择"_s);
    } else if (found.size() == 1) {
        setMember(found.first());
    } else {
        UiPrompt::info(this,
                       u"对不起，您设置的搜索条件太简单，找到的客户数量不唯一，无法进行准确的客户定位！！"_s);
        openList(number);
    }
}

void TFjifen_duihuan::redeemClick() {
    PointsRedemption::Redemption r;
    // The form's texts go to redeem as typed; redeem does the validation.
    r.customerId = m_customerId->text();
    r.date = m_date->date();
    r.goods = m_goods->text();
    r.points = m_cost->text();
    r.remark = m_remark->text();
    try {
        PointsRedemption(m_dm.main(), AppSettings::instance(), Clock::instance()).redeem(r);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    // The dialog closes only on success. On a HotelError it stays open with the entries intact.
    UiPrompt::info(this, u"录入完毕"_s);
    accept();
}
