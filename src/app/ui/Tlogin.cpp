/*
 * The login dialog. The constructor fills the user box from the operator list and preselects the
 * desk's last user when listed. Each non-spontaneous show runs FormShow, which loads the stored
 * caller-ID device choices and fills in missing rights. 登陆 checks the password, then starts the
 * session, remembers the user, applies rights to the main window and saves the device choices
 * through finishSession. It finally shows the main window maximised and accepts. Enter moves from
 * the user box to the password, and from the password or name field presses 登陆.
 */
#include "Tlogin.h"

#include "Tmain.h"
#include "access/operatorservice.h"
#include "app/loginservice.h"
#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tlogin::Tlogin(TDM& dm, Tmain* main, QWidget* parent) : QDialog(parent), m_dm(dm), m_main(main) {
    setObjectName(u"Tlogin"_s);
    setWindowTitle(u"登陆"_s);
    // A fixed-size dialog with a close button only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(28, 22, 28, 20);
    outer->setSpacing(14);
    auto* title = new QLabel(u"酒店客房管理系统"_s);
    title->setObjectName(u"loginTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    m_user = new QComboBox;
    m_user->setObjectName(u"ComboBox1"_s);
    // Names can be typed as well as picked, but a typed name is never added to the list.
    m_user->setEditable(true);
    m_user->setInsertPolicy(QComboBox::NoInsert);
    m_user->setMinimumWidth(220);
    m_name = new QLineEdit;
    m_name->setObjectName(u"Edit1"_s);
    // The full name is filled in from the operator list, never typed.
    m_name->setReadOnly(true);
    m_password = new QLineEdit;
    m_password->setObjectName(u"Edit2"_s);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(u"用户名"_s, m_user);
    form->addRow(u"姓  名"_s, m_name);
    form->addRow(u"密  码"_s, m_password);
    outer->addLayout(form);
    auto* hint = new QLabel(u"初始密码为："_s + kInitialPassword);
    hint->setObjectName(u"Label4"_s);
    outer->addWidget(hint);

    m_cb1 = new QCheckBox(u"来电显示"_s);
    m_cb1->setObjectName(u"cb1"_s);
    m_cb2 = new QCheckBox(u"来电显示及通话录音"_s);
    m_cb2->setObjectName(u"cb2"_s);
    m_lines = new QComboBox;
    m_lines->setObjectName(u"ComboBox3"_s);
    m_lines->addItems({u"一路"_s, u"二路"_s, u"四路"_s});
    m_port = new QComboBox;
    m_port->setObjectName(u"ComboBox2"_s);
    // Ports 1 to 20 as text; FormShow selects the stored port by its text.
    for (int i = 1; i <= 20; ++i)
        m_port->addItem(QString::number(i));
    m_linesLabel = new QLabel(u"类型"_s);
    m_portLabel = new QLabel(u"串口"_s);
    auto* devices = new QHBoxLayout;
    devices->addWidget(m_cb1);
    devices->addWidget(m_linesLabel);
    devices->addWidget(m_lines);
    devices->addWidget(m_portLabel);
    devices->addWidget(m_port);
    devices->addStretch();
    outer->addLayout(devices);
    outer->addWidget(m_cb2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_login = new QPushButton(u"登陆"_s);
    m_login->setObjectName(u"BitBtn1"_s);
    m_login->setDefault(true);
    m_quit = new QPushButton(u"退出"_s);
    m_quit->setObjectName(u"BitBtn2"_s);
    m_quit->setAutoDefault(false);
    buttons->addWidget(m_login);
    buttons->addWidget(m_quit);
    outer->addLayout(buttons);

    // The two caller-ID boxes exclude each other; both may be clear.
    connect(m_cb1, &QCheckBox::toggled, this, [this](bool on) {
        // Checking one box clears the other; clearing cb2 from here runs its handler with false,
        // which changes nothing, so the two handlers do not loop.
        if (on)
            m_cb2->setChecked(false);
        // Line type and port matter only for plain caller ID, so they are shown only while cb1 is
        // checked.
        showCallerIdFields(on);
    });
    connect(m_cb2, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_cb1->setChecked(false);
    });
    // textActivated fires when a name is picked from the list; a typed name is handled by Enter in
    // eventFilter.
    connect(m_user, &QComboBox::textActivated, this, &Tlogin::userChosen);
    connect(m_login, &QPushButton::clicked, this, &Tlogin::BitBtn1Click);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
    // An editable combo box hands its key presses to its line edit, so both are watched.
    m_user->installEventFilter(this);
    m_user->lineEdit()->installEventFilter(this);
    m_password->installEventFilter(this);
    m_name->installEventFilter(this);

    m_user->addItems(OperatorService(dm.main()).users());
    // No name is selected until the last user below is found.
    m_user->setCurrentIndex(-1);
    // The desk's last operator is most likely the one at the keyboard now.
    const QString last = LoginService(dm, AppSettings::instance(), Clock::instance()).lastUser();
    // Example: a last user who is no longer in the operator list leaves the box empty and the name
    // field blank.
    if (const int at = m_user->findText(last); !last.isEmpty() && at >= 0) {
        m_user->setCurrentIndex(at);
        m_name->setText(OperatorService(dm.main()).fullName(last));
    }
    // Hidden until FormShow finds caller ID stored on or cb1 is checked.
    showCallerIdFields(false);
}

void Tlogin::showCallerIdFields(bool on) {
    m_lines->setVisible(on);
    m_linesLabel->setVisible(on);
    m_port->setVisible(on);
    m_portLabel->setVisible(on);
}

void Tlogin::userChosen(const QString& user) {
    m_name->setText(OperatorService(m_dm.main()).fullName(user));
    m_password->setFocus();
}

bool Tlogin::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the user box looks up the full name of whatever is typed and is consumed,
            // so the default 登陆 button is not pressed from here.
            if (watched == m_user || watched == m_user->lineEdit()) {
                m_name->setText(OperatorService(m_dm.main()).fullName(m_user->currentText()));
                m_password->setFocus();
                return true;
            }
            // Enter in the password or name field clicks 登陆, going through the same path as a
            // mouse click.
            if (watched == m_password || watched == m_name) {
                m_login->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tlogin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example restoring from minimised; only
    // shows made by the program reload the device choices, including the show from the main
    // window's log-out.
    if (!e->spontaneous())
        FormShow();
}

void Tlogin::FormShow() {
    try {
        const LoginService::DeviceChoices c =
            LoginService(m_dm, AppSettings::instance(), Clock::instance()).deviceChoices();
        m_cb1->setChecked(c.callerId);
        // Port and line type are applied only when caller ID is stored on; an empty stored line
        // type keeps the current choice.
        if (c.callerId) {
            m_port->setCurrentText(c.port);
            if (!c.lines.isEmpty())
                m_lines->setCurrentText(c.lines);
        }
        showCallerIdFields(c.callerId);
        m_cb2->setChecked(c.recording);
        // Any HotelError above, including from this call, only shows a warning; the focus below is
        // still set.
        OperatorService(m_dm.main()).fillMissingRights();
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
    // Focus goes to the first field still needing input: the user box when no name is set, else
    // the password.
    if (m_user->currentText().isEmpty())
        m_user->setFocus();
    else
        m_password->setFocus();
}

void Tlogin::BitBtn1Click() {
    // The button is disabled while the login runs so a second click cannot start another; every
    // path out enables it again.
    m_login->setEnabled(false);
    AppSettings& s = AppSettings::instance();
    // The date separator is taken from the system at each login.
    s.dateSeparator = DateText::systemDateSeparator();
    const LoginService login(m_dm, s, Clock::instance());
    const QString user = m_user->currentText();
    try {
        // A wrong password is a false return, not an exception, and leaves the dialog open.
        if (!login.checkPassword(user, m_password->text())) {
            UiPrompt::warn(this, u"您无权登陆本系统！！"_s);
            m_login->setEnabled(true);
            return;
        }
        login.startSession(user);
        // Only a failure to remember the user is swallowed here; any other HotelError aborts the
        // login in the outer catch.
        try {
            login.rememberUser(user);
        } catch (const HotelError&) {
            // A read-only hotel folder only costs the next login its preset name.
        }
        // Rights are applied before finishSession so the main window's items match the operator
        // before it is shown.
        if (m_main)
            m_main->ApplyRights();
        LoginService::DeviceChoices c;
        c.callerId = m_cb1->isChecked();
        c.port = m_port->currentText();
        c.lines = m_lines->currentText();
        c.recording = m_cb2->isChecked();
        const LoginService::Outcome out = login.finishSession(c);
        // A recalculation error is shown, but the login still completes.
        if (!out.recalcError.isEmpty())
            UiPrompt::warn(this, out.recalcError);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        m_login->setEnabled(true);
        return;
    }
    // The password is cleared so a later log-out shows an empty field.
    m_password->clear();
    // The result is set before the main window is shown; accept at the end closes the dialog.
    setResult(QDialog::Accepted);
    if (m_main) {
        m_main->setChargeModePanel();
        m_main->setOperatorPanel();
        // The main window keeps this dialog to hide it on show and bring it back on log-out.
        m_main->setLoginWindow(this);
        // Without a window manager (a kiosk X server) maximising does nothing: fill the screen first.
        if (QScreen* screen = m_main->screen())
            m_main->setGeometry(screen->availableGeometry());
        m_main->showMaximized();
    }
    m_login->setEnabled(true);
    accept();
}
