/*
 * A close-only dialog that lists members who have bought nothing for the configured number of idle
 * days. The stored setting sets both the window title and the cutoff date, and the grid is filled
 * once at construction.
 */
#include "Tweixiaofei_tx.h"

#include "app/reminderservice.h"
#include "core/clock.h"
#include "db/tdm.h"
#include "membergrid.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tweixiaofei_tx::Tweixiaofei_tx(TDM& dm, QWidget* parent) : QDialog(parent) {
    setObjectName(u"Tweixiaofei_tx"_s);
    resize(900, 420);
    auto* l = new QVBoxLayout(this);
    m_grid = MemberGrid::create(this);
    l->addWidget(m_grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(u"关闭"_s);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(buttons);

    const ReminderService reminders(dm.main());
    const int days = reminders.load().idleCustomerDays;
    setWindowTitle(QString::number(days) + u"天未消费客户列表"_s);
    // The cutoff is today's date moved back by `days`. For example, with 90 days the cutoff is the
    // date 90 days ago, and a setting of 0 makes today the cutoff.
    MemberGrid::fill(m_grid, reminders.idleMembers(Clock::instance().now().date().addDays(-days)));
}
