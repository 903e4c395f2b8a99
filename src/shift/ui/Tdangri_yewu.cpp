/*
 * Builds the 业务查询 dialog and runs its queries. A top group holds the conditions (today or a date
 * range, optional room and name) and three buttons; a vertical splitter below holds the bills grid
 * above the lines grid. 查询 turns the conditions into a BusinessQuery::Filter, refuses a reversed
 * range, fills the bills grid and empties the lines grid. Moving to another bill loads that bill's
 * lines by its 流水号. 补偿打印 loads report data for the current bill and opens a preview, and 导出到EXCEL
 * writes the bills grid's model. Every database error reaches the user as a warning and leaves the
 * grids as they were.
 */
#include "Tdangri_yewu.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "db/tdm.h"
#include "reports/ui/gridexport.h"
#include "reports/ui/reportpreview.h"
#include "shiftgrids.h"
#include "widgets/ui/datagrid.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/rowsmodel.h"
#include "widgets/ui/uiprompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// In a QDialog push buttons are auto-default, so Enter in one of the line edits would press one of
// them. Turning that off keeps Enter from starting a query, a reprint or an export.
QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tdangri_yewu::Tdangri_yewu(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"Tdangri_yewu"_s);
    setWindowTitle(u"业务查询"_s);
    // Dialog windows get no minimise or maximise buttons by default; they are added so the two
    // grids can be given the whole screen.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* root = new QVBoxLayout(this);
    auto* cond = new QGroupBox(u"查询条件"_s, this);
    cond->setObjectName(u"GroupBox1"_s);
    // Conditions on one row, the buttons on the next: the date boxes that 任意时间段 shows
    // never push 导出到EXCEL out of the window.
    auto* rows = new QVBoxLayout(cond);
    auto* cl = new QHBoxLayout;
    auto* buttons = new QHBoxLayout;
    rows->addLayout(cl);
    rows->addLayout(buttons);
    m_today = new QRadioButton(u"当日"_s, cond);
    m_today->setObjectName(u"RadioButton1"_s);
    // Today is the starting mode; the modeChanged() call at the end of the constructor then hides
    // the range widgets to match.
    m_today->setChecked(true);
    m_period = new QRadioButton(u"任意时间段"_s, cond);
    m_period->setObjectName(u"RadioButton2"_s);
    m_from = FormFields::dateEdit(cond, "DateTimePicker1");
    m_to = FormFields::dateEdit(cond, "DateTimePicker2");
    m_toLabel = new QLabel(u"到"_s, cond);
    m_byRoom = new QCheckBox(u"房间号"_s, cond);
    m_byRoom->setObjectName(u"CheckBox1"_s);
    m_room = new QLineEdit(cond);
    m_room->setObjectName(u"Edit1"_s);
    m_room->setMaximumWidth(90);
    m_byName = new QCheckBox(u"姓名"_s, cond);
    m_byName->setObjectName(u"CheckBox2"_s);
    m_name = new QLineEdit(cond);
    m_name->setObjectName(u"Edit2"_s);
    m_name->setMaximumWidth(120);
    auto* query = button(cond, u"查询"_s, "btnQuery");
    auto* reprint = button(cond, u"补偿打印"_s, "btnReprint");
    auto* exportButton = button(cond, u"导出到EXCEL"_s, "btnExport");
    // The order here is the left-to-right order on screen, with the "到" label placed between the
    // two date boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{m_today, m_period, m_from, m_toLabel, m_to, m_byRoom,
                                                      m_room, m_byName, m_name})
        cl->addWidget(w);
    cl->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{query, reprint, exportButton})
        buttons->addWidget(w);
    buttons->addStretch();
    root->addWidget(cond);

    auto* split = new QSplitter(Qt::Vertical, this);
    auto* billsBox = new QGroupBox(u"业务总单"_s, split);
    auto* bl = new QVBoxLayout(billsBox);
    // Only the bills grid gets titles and footer sums. The lines grid passes no titles, so
    // ShiftGrids::make shows its field names as headers.
    m_bills = ShiftGrids::make(billsBox, "DBGrid1", BusinessQuery::billFields(), BusinessQuery::billTitles(),
                               BusinessQuery::billMoneyFields(), BusinessQuery::sumFields());
    bl->addWidget(m_bills);
    auto* linesBox = new QGroupBox(u"业务详单"_s, split);
    auto* ll = new QVBoxLayout(linesBox);
    m_lines = ShiftGrids::make(linesBox, "DBGrid2", BusinessQuery::lineFields(), {},
                               BusinessQuery::lineMoneyFields());
    ll->addWidget(m_lines);
    split->addWidget(billsBox);
    split->addWidget(linesBox);
    // The splitter starts at a 3:2 height ratio between bills and lines.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);

    // Both radio buttons share one parent and are auto-exclusive, so checking either one toggles
    // m_today; one connection covers both.
    connect(m_today, &QRadioButton::toggled, this, &Tdangri_yewu::modeChanged);
    connect(query, &QPushButton::clicked, this, &Tdangri_yewu::queryClick);
    connect(reprint, &QPushButton::clicked, this, &Tdangri_yewu::reprintClick);
    connect(exportButton, &QPushButton::clicked, this, &Tdangri_yewu::exportClick);
    connect(m_bills, &DataGrid::currentRowChanged, this, &Tdangri_yewu::billChanged);
    modeChanged();
    resize(1000, 620);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and they keep the dates the user set. A show from the program resets both dates to the
// Clock's current date, which can be a fixed time rather than the system's.
void Tdangri_yewu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    const QDate today = Clock::instance().now().date();
    m_from->setDate(today);
    m_to->setDate(today);
}

void Tdangri_yewu::modeChanged() {
    const bool period = !m_today->isChecked();
    m_from->setVisible(period);
    m_toLabel->setVisible(period);
    m_to->setVisible(period);
}

// In today mode the date boxes are ignored and both ends become the Clock's date. The room and
// name texts are copied even when their boxes are unchecked; only the byRoom and byName flags say
// whether they apply.
BusinessQuery::Filter Tdangri_yewu::filter() const {
    BusinessQuery::Filter f;
    if (m_today->isChecked()) {
        f.from = f.to = Clock::instance().now().date();
    } else {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    f.byRoom = m_byRoom->isChecked();
    f.room = m_room->text();
    f.byName = m_byName->isChecked();
    f.name = m_name->text();
    return f;
}

void Tdangri_yewu::queryClick() {
    const BusinessQuery::Filter f = filter();
    // A reversed range is rejected here, before any database work is done.
    if (!DateText::inOrder(f.from, f.to)) {
        UiPrompt::warn(this, DateText::kRangeReversed);
        return;
    }
    try {
        ShiftGrids::show(m_bills, BusinessQuery(m_dm.main()).bills(f));
        // The lines of the previously shown list no longer belong to any bill in the new list, so
        // they are cleared.
        m_lines->model()->setRows({});
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

// Reads the 流水号 from the grid's current source row. The result is an empty string when no row is
// current.
QString Tdangri_yewu::selectedBill() const {
    const int r = m_bills->currentSourceRow();
    return r < 0 ? QString() : m_bills->model()->text(r, u"流水号"_s);
}

void Tdangri_yewu::billChanged(int row) {
    // A negative row means no bill is current, so the lines grid is emptied instead of being
    // queried.
    if (row < 0) {
        m_lines->model()->setRows({});
        return;
    }
    try {
        ShiftGrids::show(m_lines, BusinessQuery(m_dm.main()).lines(m_bills->model()->text(row, u"流水号"_s)));
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
    }
}

void Tdangri_yewu::reprintClick() {
    const AppSettings& s = AppSettings::instance();
    ReportData data;
    try {
        // The report data is fetched first; on an error the preview is never opened. With no bill
        // selected, an empty 流水号 is passed on.
        data = BusinessQuery(m_dm.main()).reprint(selectedBill(), s);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    ReportPreview::preview(this, m_dm.home(), BusinessQuery::reprintTemplate(s), data);
}

void Tdangri_yewu::exportClick() {
    // Only the bills grid is exported, and the window title is used as the title.
    GridExport::exportGrid(this, m_bills->model(), windowTitle());
}
