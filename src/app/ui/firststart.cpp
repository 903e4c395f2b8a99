/*
 * Shows the dialog that a first start gets in a folder without a hotel, and runs the external
 * programs behind its choices. The constructor lays out the reason, three choice buttons and Quit,
 * each ending the dialog with an Outcome code. create() finds hotelctl through hotelctlProgram()
 * and runs its init; setUpServer() runs dbsetup. Both go through runToEnd(), which waits on the
 * process in a nested event loop and turns a failure into a message that the dialog shows while it
 * stays open.
 */
#include "firststart.h"

#include "db/tdm.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton* choice(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With autoDefault off, no choice becomes the default button, so Enter does not pick one.
    b->setAutoDefault(false);
    b->setMinimumHeight(36);
    return b;
}

// Runs a program to its end while the window keeps painting; false with its message when it fails.
bool runToEnd(const QString& program, const QStringList& args, QString* message) {
    QProcess p;
    // Keeps stderr apart from stdout so the failure message below reads stderr only.
    p.setProcessChannelMode(QProcess::SeparateChannels);
    // The nested loop ends on finish or on an error and keeps the window painting meanwhile.
    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    p.start(program, args);
    // Waits up to ten seconds for the start; only a process that is running enters the loop.
    if (p.waitForStarted(10000) && p.state() != QProcess::NotRunning)
        loop.exec();
    // If the loop ended on a non-fatal error while the program still runs, block until it ends.
    if (p.state() != QProcess::NotRunning)
        p.waitForFinished(-1);
    if (p.error() == QProcess::FailedToStart) {
        *message = u"无法启动 %1：%2"_s.arg(program, p.errorString());
        return false;
    }
    // A crash or a nonzero exit code fails; stderr becomes the message, or a generic line with the
    // program's file name and exit code when stderr is empty.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *message = QString::fromUtf8(p.readAllStandardError()).trimmed();
        if (message->isEmpty())
            *message = u"%1 未能完成（退出码 %2）"_s.arg(QFileInfo(program).fileName()).arg(p.exitCode());
        return false;
    }
    return true;
}

} // namespace

QString FirstStart::hotelctlProgram(const QString& programDir) {
    const QDir dir(programDir);
    // Tried in order and the first match wins: programDir build/app checks build/app/hotelctl,
    // build/app/cli/hotelctl, then build/cli/hotelctl; canonicalFilePath resolves the .. and any
    // symlinks.
    for (const QString& candidate : {u"hotelctl"_s, u"cli/hotelctl"_s, u"../cli/hotelctl"_s}) {
        const QFileInfo f(dir.filePath(candidate));
        if (f.isFile() && f.isExecutable())
            return f.canonicalFilePath();
    }
    return {};
}

FirstStart::FirstStart(QString home, QString programDir, const QString& reason, QWidget* parent)
    : QDialog(parent), m_home(std::move(home)), m_programDir(std::move(programDir)) {
    setObjectName(u"FirstStart"_s);
    setWindowTitle(u"酒店客房管理系统"_s);
    auto* root = new QVBoxLayout(this);
    // The reason is HTML-escaped before its newlines become <br>, because the label renders this
    // text as rich text.
    auto* intro = new QLabel(u"<b>欢迎使用酒店客房管理系统</b><br><br>%1<br><br>请选择："_s.arg(
                                 reason.toHtmlEscaped().replace(u'\n', u"<br>"_s)),
                             this);
    intro->setObjectName(u"intro"_s);
    intro->setWordWrap(true);
    root->addWidget(intro);
    auto* empty = choice(this, u"新建空酒店（之后在基础资料中录入房间和项目）"_s, u"btnEmpty"_s);
    auto* demo = choice(this, u"新建演示酒店（带房间、项目和会员，可先试用）"_s, u"btnDemo"_s);
    auto* server = choice(this, u"连接数据库服务器（网络版，打开数据库设置）"_s, u"btnServer"_s);
    for (QPushButton* b : {empty, demo, server})
        root->addWidget(b);
    auto* hint = new QLabel(
        u"新酒店的操作员为 admin，初始密码为 admin。酒店数据目录：%1"_s.arg(QDir::toNativeSeparators(m_home)),
        this);
    hint->setWordWrap(true);
    root->addWidget(hint);
    m_status = new QLabel(this);
    m_status->setObjectName(u"status"_s);
    root->addWidget(m_status);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* quit = choice(this, u"退出"_s, u"btnQuit"_s);
    row->addWidget(quit);
    root->addLayout(row);

    // A failed create or setUpServer has already warned, so the dialog stays open for another
    // choice.
    connect(empty, &QPushButton::clicked, this, [this] {
        if (create(false))
            done(Created);
    });
    connect(demo, &QPushButton::clicked, this, [this] {
        if (create(true))
            done(Created);
    });
    connect(server, &QPushButton::clicked, this, [this] {
        if (setUpServer())
            done(ServerSetUp);
    });
    connect(quit, &QPushButton::clicked, this, [this] { done(Quit); });
    resize(520, sizeHint().height());
}

bool FirstStart::create(bool demo) {
    const QString hotelctl = hotelctlProgram(m_programDir);
    if (hotelctl.isEmpty()) {
        UiPrompt::warn(this, u"找不到 hotelctl，无法新建酒店。请在终端运行：hotelctl --home %1 init"_s.arg(
                                 QDir::toNativeSeparators(m_home)));
        return false;
    }
    m_status->setText(u"正在新建酒店，请稍候…"_s);
    // Disabled while runToEnd's nested loop runs, so further clicks cannot start a second
    // hotelctl; cursor and state are restored in reverse order whatever the outcome.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList args{u"--home"_s, m_home, u"init"_s};
    if (demo)
        args << u"--demo"_s;
    QString message;
    const bool ok = runToEnd(hotelctl, args, &message);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    m_status->clear();
    if (!ok)
        UiPrompt::warn(this, u"新建酒店失败：\n"_s + message);
    return ok;
}

bool FirstStart::setUpServer() {
    const QString dbsetup = TDM::dbsetupProgram(m_programDir);
    if (dbsetup.isEmpty()) {
        UiPrompt::warn(this, u"找不到数据库设置程序 dbsetup，请在程序目录中运行 dbsetup --home %1"_s.arg(
                                 QDir::toNativeSeparators(m_home)));
        return false;
    }
    // Not disabled here: the status line tells the user to close the dbsetup window, and its end
    // resumes this call.
    m_status->setText(u"请在数据库设置窗口中填写服务器，保存后关闭它。"_s);
    QString message;
    const bool ok = runToEnd(dbsetup, TDM::dbsetupArguments(m_home), &message);
    m_status->clear();
    if (!ok)
        UiPrompt::warn(this, message);
    return ok;
}
