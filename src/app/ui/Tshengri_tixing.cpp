/*
 * A close-only dialog that lists members with birthdays coming up, filled once when it is built.
 * The look-ahead in days comes from the stored reminder settings, not from AppSettings.
 */
#include "Tshengri_tixing.h"

#include "app/reminderservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "membergrid.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tshengri_tixing::Tshengri_tixing(TDM& dm, QWidget* parent) : QDialog(parent) {
    setObjectName(u"Tshengri_tixing"_s);
    setWindowTitle(u"生日提醒"_s);
    resize(900, 420);
    auto* l = new QVBoxLayout(this);
    m_grid = MemberGrid::create(this);
    l->addWidget(m_grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);

    const ReminderService reminders(dm.main());
    // The search runs from today's date to `days` days later, with the clock's date as its start.
    // A setting of 0 gives a window of today alone.
    const int days = reminders.load().birthdayDays;
    const QDate today = Clock::instance().now().date();
    MemberGrid::fill(m_grid,
                     reminders.birthdays(today, today.addDays(days), AppSettings::instance().dateSeparator));
}
