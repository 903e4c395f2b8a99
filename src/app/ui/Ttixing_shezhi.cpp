/*
 * A dialog for the four reminders shown after login: birthdays, idle customers, a daily customer
 * reminder and hourly rooms. Each reminder is a checkbox with a row of fields that shows only
 * while the box is checked. Every time the program shows the dialog, load fills it from
 * ReminderService. The OK button saves through the service, mirrors the values into AppSettings
 * and then announces the change through HotelEvents, in that order.
 */
#include "Ttixing_shezhi.h"

#include "app/reminderservice.h"
#include "core/appsettings.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/hotelevents.h"
#include "widgets/ui/timefield.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Packs the widgets into one borderless row, with a stretch at the end so they stay left-aligned
// in the grid cell.
QWidget* fields(std::initializer_list<QWidget*> parts) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* p : parts)
        l->addWidget(p);
    l->addStretch();
    return w;
}

// Every spin box starts at 0. Its object name is taken as Latin-1 text.
QSpinBox* spin(const char* name, int max) {
    auto* s = new QSpinBox;
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, max);
    return s;
}

} // namespace

Ttixing_shezhi::Ttixing_shezhi(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Ttixing_shezhi"_s);
    setWindowTitle(u"登陆后提醒设置"_s);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    m_birthday = new QCheckBox(u"生日提醒"_s);
    m_birthday->setObjectName(u"CheckBox1"_s);
    m_idle = new QCheckBox(u"未消费提醒"_s);
    m_idle->setObjectName(u"CheckBox2"_s);
    m_daily = new QCheckBox(u"每日客户提醒"_s);
    m_daily->setObjectName(u"CheckBox3"_s);
    m_hourly = new QCheckBox(u"钟点房提醒"_s);
    m_hourly->setObjectName(u"CheckBox4"_s);
    m_birthdayDays = spin("SpinEdit1", 366);
    m_idleDays = spin("SpinEdit2", 3650);
    m_dailyTime = new TimeField;
    m_dailyTime->setObjectName(u"DateTimePicker1"_s);
    m_dailyTime->setDisplayFormat(u"HH:mm:ss"_s);
    m_hourlyMinutes = spin("SpinEdit3", 180);
    // This default shows only until load runs, and load replaces it only when the hourly reminder
    // is enabled.
    m_hourlyMinutes->setValue(30);
    m_birthdayFields = fields({new QLabel(u"提前"_s), m_birthdayDays, new QLabel(u"天提醒"_s)});
    m_idleFields = fields({new QLabel(u"未消费"_s), m_idleDays, new QLabel(u"天以上提醒"_s)});
    m_dailyFields = fields({m_dailyTime});
    m_hourlyFields = fields({new QLabel(u"提前"_s), m_hourlyMinutes, new QLabel(u"分钟"_s)});
    const QList<QPair<QCheckBox*, QWidget*>> rows = {{m_birthday, m_birthdayFields},
                                                     {m_idle, m_idleFields},
                                                     {m_daily, m_dailyFields},
                                                     {m_hourly, m_hourlyFields}};
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(row.first, r, 0);
        grid->addWidget(row.second, r, 1);
        // Toggling a box shows or hides its field row. No check is needed to read the values,
        // because okClick reads them whether or not they are visible.
        connect(row.first, &QCheckBox::toggled, row.second, &QWidget::setVisible);
        ++r;
    }
    auto* ok = new QPushButton(u"确定"_s);
    ok->setObjectName(u"BitBtn1"_s);
    ok->setDefault(true);
    auto* cancel = new QPushButton(u"取消"_s);
    cancel->setObjectName(u"BitBtn2"_s);
    connect(ok, &QPushButton::clicked, this, &Ttixing_shezhi::okClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(22, 18, 22, 16);
    l->addLayout(grid);
    l->addSpacing(8);
    l->addLayout(buttons);
    setMinimumWidth(420);
}

void Ttixing_shezhi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The settings are reloaded only when the program itself shows the dialog, not when the window
    // system shows it again, for example after it is restored. Unsaved edits therefore survive
    // being re-exposed.
    if (!e->spontaneous())
        load();
}

void Ttixing_shezhi::load() {
    // Every box is cleared and every row hidden first. If a box is already unchecked,
    // setChecked(false) emits no toggled signal, so the explicit hide is what keeps a disabled
    // reminder's row out of sight. Checking a box below then shows its row through the toggled
    // connection.
    for (QCheckBox* b : {m_birthday, m_idle, m_daily, m_hourly})
        b->setChecked(false);
    for (QWidget* w : {m_birthdayFields, m_idleFields, m_dailyFields, m_hourlyFields})
        w->setVisible(false);
    // Only the values of enabled reminders are copied into the widgets. A disabled reminder keeps
    // whatever its fields held before.
    const ReminderService::Settings s = ReminderService(m_dm.main()).load();
    if (s.birthday) {
        m_birthday->setChecked(true);
        m_birthdayDays->setValue(s.birthdayDays);
    }
    if (s.idleCustomers) {
        m_idle->setChecked(true);
        m_idleDays->setValue(s.idleCustomerDays);
    }
    if (s.daily) {
        m_daily->setChecked(true);
        m_dailyTime->setTime(s.dailyTime);
    }
    if (s.hourly) {
        m_hourly->setChecked(true);
        m_hourlyMinutes->setValue(s.hourlyMinutes);
    }
}

void Ttixing_shezhi::okClick() {
    // Every value is collected, including the fields of unchecked reminders. A disabled reminder
    // is therefore saved with its last shown number or time.
    ReminderService::Settings s;
    s.birthday = m_birthday->isChecked();
    s.birthdayDays = m_birthdayDays->value();
    s.idleCustomers = m_idle->isChecked();
    s.idleCustomerDays = m_idleDays->value();
    s.daily = m_daily->isChecked();
    s.dailyTime = m_dailyTime->time();
    s.hourly = m_hourly->isChecked();
    s.hourlyMinutes = m_hourlyMinutes->value();
    try {
        ReminderService(m_dm.main()).save(s);
    } catch (const HotelError& e) {
        // If the save fails, the message is shown and the dialog stays open. AppSettings is left
        // unchanged and no event is sent.
        UiPrompt::warn(this, e.message());
        return;
    }
    AppSettings& a = AppSettings::instance();
    a.dailyReminder = s.daily;
    // The time is stored as text in the same HH:mm:ss form the field displays.
    a.dailyReminderTime = s.dailyTime.toString(u"HH:mm:ss"_s);
    a.hourlyRoomReminder = s.hourly;
    a.hourlyRoomReminderMinutes = s.hourlyMinutes;
    a.birthdayReminder = s.birthday;
    a.birthdayReminderDays = s.birthdayDays;
    a.idleCustomerReminder = s.idleCustomers;
    a.idleCustomerReminderDays = s.idleCustomerDays;
    // Listeners are told only after AppSettings holds the new values, so whatever they read on the
    // signal is current.
    emit HotelEvents::instance().reminderRulesChanged();
    UiPrompt::info(this, u"提醒设置完毕！！"_s);
    accept();
}
