/*
 * A business-analysis dialog for a chosen date range. It takes a preset or free date range, a
 * grouping and a comparison choice, queries StatsService, and keeps the results in members: days,
 * periods, the total, the prior days and total, and the sorted room types. fillTable, fillCompare
 * and fillCharts then draw from those members. The two exports read the same state, so they throw
 * until a query has filled it, and clearAll empties it again. m_settingDates marks date changes
 * made by code, so that only edits by the user switch the radio buttons to the free range.
 */
#include "TFjingying_fenxi.h"

#include "core/appsettings.h"
#include "core/clock.h"
#include "core/datetext.h"
#include "core/hotelerror.h"
#include "core/privatefile.h"
#include "db/tdm.h"
#include "reports/xlsxexport.h"
#include "widgets/ui/filepicker.h"
#include "widgets/ui/formfields.h"
#include "widgets/ui/uiprompt.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

// Auto-default is turned off so that a focused button does not become the dialog's default and
// fire when Enter is pressed in a date edit or combo box.
QPushButton* button(QWidget* parent, const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Animation is off so that each redraw shows its final state at once, which is what the render and
// grab calls in exportCharts capture.
QChartView* chartView(QWidget* parent, const QString& title, const char* name) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* v = new QChartView(chart, parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(260, 200);
    return v;
}

// removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
// deleted here. Without this, every query would add another set of axes beside the old ones.
void resetChart(QChart* c) {
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
}

// The tenders the bars stack: money taken or owed; 免单 and 抹零 are shown apart in the table.
const QStringList& stackedTenders() {
    // Each name becomes one QBarSet in fillCharts, stacked in this order from the bottom.
    static const QStringList t = {u"现金"_s, u"会员卡"_s, u"代金卷"_s, u"信用卡"_s, u"一卡通"_s, u"挂帐"_s};
    return t;
}

// Scales a fraction to a percentage with Money's own formatting, so an occupancy of 0.75 shows as
// 75 followed by '%'.
QString percent(Money fraction) {
    return fraction.mulInt(100).toString() + u'%';
}

// Any value other than Month, None included, gives the yearly caption; callers use it only when a
// comparison is shown.
QString compareCaption(StatsService::Compare c) {
    return c == StatsService::Compare::Month ? u"上月同期"_s : u"上年同期"_s;
}

QStringList fixedHeader() {
    return {u"时段"_s,     u"可售房晚"_s,       u"已售房晚"_s, u"出租率"_s,    u"客房收入"_s,
            u"平均房价"_s, u"每间可售房收入"_s, u"钟点房数"_s, u"钟点房收入"_s};
}

} // namespace

// The radio button ids 0 to 4 follow the Preset order, because setPreset indexes m_presets by the
// Preset value and presetChanged casts the checked index back to Preset.
TFjingying_fenxi::TFjingying_fenxi(TDM& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(u"TFjingying_fenxi"_s);
    setWindowTitle(u"经营分析"_s);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* root = new QVBoxLayout(this);

    auto* cond = new QGroupBox(u"查询条件"_s, this);
    auto* cl = new QHBoxLayout(cond);
    auto* group = new QButtonGroup(this);
    const QStringList captions = {u"本周"_s, u"本月"_s, u"上月"_s, u"本年"_s, u"任意时间段"_s};
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions[i], cond);
        r->setObjectName(u"RadioButton%1"_s.arg(i + 1));
        group->addButton(r, i);
        m_presets << r;
        cl->addWidget(r);
    }
    // With 本周 checked, the presetChanged call at the end of the constructor fills this week's
    // dates.
    m_presets.first()->setChecked(true);
    m_from = FormFields::dateEdit(cond, "DateTimePicker1");
    m_to = FormFields::dateEdit(cond, "DateTimePicker2");
    cl->addWidget(m_from);
    cl->addWidget(new QLabel(u"到"_s, cond));
    cl->addWidget(m_to);
    m_by = new QComboBox(cond);
    m_by->setObjectName(u"cbBy"_s);
    m_by->addItems({u"按日"_s, u"按周"_s, u"按月"_s, u"按年"_s});
    m_compare = new QComboBox(cond);
    m_compare->setObjectName(u"cbCompare"_s);
    m_compare->addItems({u"不对比"_s, u"对比上月同期"_s, u"对比上年同期"_s});
    cl->addWidget(m_by);
    cl->addWidget(m_compare);
    auto* query = button(cond, u"查询"_s, "btnQuery");
    auto* exportTable = button(cond, u"导出到EXCEL"_s, "btnExport");
    auto* exportCharts = button(cond, u"导出图表"_s, "btnExportCharts");
    cl->addWidget(query);
    cl->addWidget(exportTable);
    cl->addWidget(exportCharts);
    cl->addStretch();
    root->addWidget(cond);

    m_message = new QLabel(this);
    m_message->setObjectName(u"lblMessage"_s);
    m_message->setStyleSheet(u"color: #b00000;"_s);
    m_message->setVisible(false);
    root->addWidget(m_message);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_charts = new QWidget(split);
    m_charts->setObjectName(u"charts"_s);
    auto* chl = new QHBoxLayout(m_charts);
    chl->setContentsMargins(0, 0, 0, 0);
    m_occupancyView = chartView(m_charts, u"出租率与平均房价（按日）"_s, "chartOccupancy");
    m_tenderView = chartView(m_charts, u"收款方式"_s, "chartTenders");
    // Six tenders: listed down the side, their names whole.
    m_tenderView->chart()->legend()->setAlignment(Qt::AlignRight);
    m_typeView = chartView(m_charts, u"各房型客房收入"_s, "chartRoomTypes");
    // The day-line chart gets 5 parts of the width and each bar chart 3.
    chl->addWidget(m_occupancyView, 5);
    chl->addWidget(m_tenderView, 3);
    chl->addWidget(m_typeView, 3);

    auto* tables = new QWidget(split);
    auto* tl = new QHBoxLayout(tables);
    tl->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(tables);
    m_table->setObjectName(u"DBGrid1"_s);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setDefaultSectionSize(24);
    m_compareTable = new QTableWidget(tables);
    m_compareTable->setObjectName(u"DBGrid2"_s);
    m_compareTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_compareTable->verticalHeader()->setVisible(false);
    m_compareTable->verticalHeader()->setDefaultSectionSize(24);
    // The comparison table stays hidden until a query with a comparison has run.
    m_compareTable->setVisible(false);
    m_compareTable->setMinimumWidth(380);
    m_compareTable->setMaximumWidth(460);
    tl->addWidget(m_table, 1);
    tl->addWidget(m_compareTable);
    split->addWidget(m_charts);
    split->addWidget(tables);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    root->addWidget(split, 1);

    connect(group, &QButtonGroup::idClicked, this, [this] { presetChanged(); });
    // Typing a date switches to 任意时间段. presetChanged and setRange set m_settingDates around their
    // own setDate calls, so their changes are not mistaken for user edits.
    const auto edited = [this] {
        if (!m_settingDates)
            m_presets.last()->setChecked(true);
    };
    connect(m_from, &QDateEdit::dateChanged, this, edited);
    connect(m_to, &QDateEdit::dateChanged, this, edited);
    connect(query, &QPushButton::clicked, this, &TFjingying_fenxi::queryClick);
    connect(exportTable, &QPushButton::clicked, this, &TFjingying_fenxi::exportTableClick);
    connect(exportCharts, &QPushButton::clicked, this, &TFjingying_fenxi::exportChartsClick);
    // Fills the dates for the preset before the dialog is first shown.
    presetChanged();
    resize(1280, 720);
}

void TFjingying_fenxi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Shows raised by the window system, such as restoring from minimized, keep the dialog as it
    // was. Only a show from code re-picks the preset dates against today and queries again.
    if (e->spontaneous())
        return;
    presetChanged();
    queryClick();
}

QChart* TFjingying_fenxi::occupancyChart() const {
    return m_occupancyView->chart();
}
QChart* TFjingying_fenxi::tenderChart() const {
    return m_tenderView->chart();
}
QChart* TFjingying_fenxi::roomTypeChart() const {
    return m_typeView->chart();
}

void TFjingying_fenxi::setPreset(Preset p) {
    // A Preset value doubles as an index into m_presets. setChecked from code does not emit
    // idClicked, so presetChanged is called here directly.
    m_presets.value(int(p))->setChecked(true);
    presetChanged();
}

void TFjingying_fenxi::setRange(const QDate& from, const QDate& to) {
    m_settingDates = true;
    m_from->setDate(from);
    m_to->setDate(to);
    m_settingDates = false;
    // Checking the free range makes a later presetChanged return at once, so these dates are not
    // overwritten.
    m_presets.last()->setChecked(true);
}

void TFjingying_fenxi::setBy(StatsService::By by) {
    // The combo box items follow the order of StatsService::By, so the enum value is used as the
    // item index.
    m_by->setCurrentIndex(int(by));
}

void TFjingying_fenxi::setCompare(StatsService::Compare c) {
    // The items 不对比, 上月同期 and 上年同期 are indexed by the StatsService::Compare value.
    m_compare->setCurrentIndex(int(c));
}

// A preset fills the dates; a year reads best by month.
void TFjingying_fenxi::presetChanged() {
    // Today comes from Clock rather than the system time, so a changed clock changes every
    // preset's dates.
    const QDate today = Clock::instance().now().date();
    QDate from, to = today;
    int preset = 0;
    // preset becomes the index of the first checked radio button.
    while (preset < m_presets.size() && !m_presets[preset]->isChecked())
        ++preset;
    switch (Preset(preset)) {
    case Preset::ThisWeek:
        // dayOfWeek counts Monday as 1, so on a Thursday (4) this adds -3 days, giving that week's
        // Monday, and the range runs to today.
        from = today.addDays(1 - today.dayOfWeek());
        break;
    case Preset::ThisMonth:
        from = QDate(today.year(), today.month(), 1);
        break;
    case Preset::LastMonth:
        // Goes back one month from the first of this month and ends on that month's last day. In
        // January this gives 1 to 31 December of the previous year.
        from = QDate(today.year(), today.month(), 1).addMonths(-1);
        to = QDate(from.year(), from.month(), from.daysInMonth());
        break;
    case Preset::ThisYear:
        from = QDate(today.year(), 1, 1);
        // A whole year is grouped by month. The other presets leave the grouping as the user set
        // it.
        m_by->setCurrentIndex(int(StatsService::By::Month));
        break;
    case Preset::Range:
        // The free range keeps whatever dates are entered.
        return;
    }
    // The guard stops these two setDate calls from flipping the choice to the free range.
    m_settingDates = true;
    m_from->setDate(from);
    m_to->setDate(to);
    m_settingDates = false;
}

// Empties every result, so both exports throw their "query first" errors and all three charts go
// blank. A non-empty message is shown in the red label.
void TFjingying_fenxi::clearAll(const QString& message) {
    m_days.clear();
    m_periods.clear();
    m_priorDays.clear();
    m_total = StatsService::Figures();
    m_priorTotal = StatsService::Figures();
    m_types.clear();
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    m_compareTable->setVisible(false);
    for (QChartView* v : {m_occupancyView, m_tenderView, m_typeView})
        resetChart(v->chart());
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

// Reads the conditions, queries the service, builds the room-type list, then redraws the table,
// the comparison and the charts, in that order.
void TFjingying_fenxi::queryClick() {
    const QDate from = m_from->date(), to = m_to->date();
    const auto by = StatsService::By(m_by->currentIndex());
    const auto compare = StatsService::Compare(m_compare->currentIndex());
    // A reversed range clears everything and shows the service's standard message instead of
    // querying.
    if (!DateText::inOrder(from, to)) {
        clearAll(DateText::kRangeReversed);
        return;
    }
    // The wait cursor is restored exactly once on each way out: the too-early return, the catch
    // and the normal end.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const StatsService svc(m_dm.main(), AppSettings::instance(), Clock::instance());
        const QDate opened = svc.openedOn();
        // An invalid opening date skips this check. A range that ends before the hotel opened has
        // nothing to count.
        if (opened.isValid() && to < opened) {
            QApplication::restoreOverrideCursor();
            clearAll(u"所选时段在酒店开始营业（%1）之前，没有可统计的数据。"_s.arg(
                opened.toString(u"yyyy-MM-dd"_s)));
            return;
        }
        // The per-day figures are grouped into periods by the chosen unit, and the total is summed
        // from the days rather than from the periods.
        m_days = svc.days(from, to);
        m_periods = StatsService::group(m_days, by);
        m_total = StatsService::total(m_days);
        // The comparison actually queried is stored, so the fill methods follow it even if the
        // combo box is changed afterwards.
        m_shownCompare = compare;
        m_priorDays.clear();
        m_priorTotal = StatsService::Figures();
        if (compare != StatsService::Compare::None) {
            // The prior figures come from the service's before(). The total is passed as a
            // one-element list, and value(0) gives empty Figures if nothing comes back.
            m_priorDays = svc.before(m_days, compare);
            m_priorTotal = svc.before({m_total}, compare).value(0);
        }
    } catch (const HotelError& e) {
        QApplication::restoreOverrideCursor();
        clearAll(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    // The room types are the union of both totals, sorted. This gives the table columns, the
    // comparison rows and the chart categories one shared order, and a type found only in the
    // prior period still gets a column.
    m_types.clear();
    for (const StatsService::Figures* f : {&m_total, &m_priorTotal})
        for (auto it = f->roomTypes.begin(); it != f->roomTypes.end(); ++it)
            if (!m_types.contains(it.key()))
                m_types << it.key();
    m_types.sort();
    QString note;
    // The note appears only when room revenue, sold nights, hourly stays and the 吧台 source are all
    // zero.
    if (m_total.roomRevenue() == Money() && m_total.sold == 0 && m_total.hourlyStays == 0 &&
        m_total.sources.value(u"吧台"_s) == Money())
        note = u"所选时段没有营业记录，各项均为零。"_s;
    m_message->setText(note);
    m_message->setVisible(!note.isEmpty());
    // All three fill methods read the members set above, so they must come after the query.
    fillTable();
    fillCompare();
    fillCharts();
}

// The fixed columns come first, then tenders, sources and one 房型· column per room type in m_types,
// matching the cells that Figures::cells returns for the same list.
QStringList TFjingying_fenxi::header() const {
    QStringList h = fixedHeader();
    h << StatsService::tenders() << StatsService::sourceNames();
    for (const QString& t : m_types)
        h << u"房型·"_s + t;
    return h;
}

// The cells of one row: shown with the occupancy in per cent, or for the workbook as plain numbers.
QStringList TFjingying_fenxi::cells(const StatsService::Figures& f, bool forSheet) const {
    QStringList c = f.cells(m_types);
    if (!forSheet)
        c[3] = percent(f.occupancy());
    return c;
}

// One row per period plus a bold total row at the end, so the row count is the period count plus
// one.
void TFjingying_fenxi::fillTable() {
    const QStringList h = header();
    m_table->clear();
    m_table->setColumnCount(int(h.size()));
    m_table->setHorizontalHeaderLabels(h);
    m_table->setRowCount(int(m_periods.size()) + 1);
    // The first column is left-aligned and every other cell right-aligned.
    const auto put = [&](int row, const QStringList& texts, bool bold) {
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            m_table->setItem(row, c, item);
        }
    };
    for (int r = 0; r < m_periods.size(); ++r)
        put(r, cells(m_periods[r], false), false);
    put(int(m_periods.size()), cells(m_total, false), true);
    m_table->resizeColumnsToContents();
}

// Side by side: this period, the same days before, and the change.
void TFjingying_fenxi::fillCompare() {
    // Hidden when the last query had no comparison.
    if (m_shownCompare == StatsService::Compare::None) {
        m_compareTable->setVisible(false);
        return;
    }
    // a is this period's total and b the prior one.
    const StatsService::Figures &a = m_total, &b = m_priorTotal;
    struct Row {
        QString name, now, before, change;
    };
    // The change is now minus before, so it is negative when a figure fell.
    const auto money = [](const QString& name, Money x, Money y) {
        return Row{name, x.toString(), y.toString(), (x - y).toString()};
    };
    const auto count = [](const QString& name, qint64 x, qint64 y) {
        return Row{name, QString::number(x), QString::number(y), QString::number(x - y)};
    };
    // The occupancy change runs through percent as the difference of two fractions, so 0.80
    // against 0.75 shows as 5%, that is, percentage points.
    QList<Row> rows = {
        count(u"可售房晚"_s, a.available, b.available),
        count(u"已售房晚"_s, a.sold, b.sold),
        {u"出租率"_s, percent(a.occupancy()), percent(b.occupancy()), percent(a.occupancy() - b.occupancy())},
        money(u"客房收入"_s, a.roomRevenue(), b.roomRevenue()),
        money(u"平均房价"_s, a.adr(), b.adr()),
        money(u"每间可售房收入"_s, a.revpar(), b.revpar()),
        count(u"钟点房数"_s, a.hourlyStays, b.hourlyStays),
        money(u"钟点房收入"_s, a.hourlyRevenue, b.hourlyRevenue),
    };
    // After the fixed rows come tenders, sources and room types, in the same order as the main
    // table's columns.
    for (const QString& t : StatsService::tenders())
        rows << money(t, a.takings.value(t), b.takings.value(t));
    for (const QString& s : StatsService::sourceNames())
        rows << money(s, a.sources.value(s), b.sources.value(s));
    for (const QString& t : m_types)
        rows << money(u"房型·"_s + t, a.roomTypes.value(t), b.roomTypes.value(t));
    m_compareTable->clear();
    m_compareTable->setColumnCount(4);
    // The third heading puts the prior period's own label on a second line under its caption.
    m_compareTable->setHorizontalHeaderLabels(
        {u"项目"_s, u"本期"_s, compareCaption(m_shownCompare) + u"\n"_s + b.period, u"增减"_s});
    m_compareTable->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts = {rows[r].name, rows[r].now, rows[r].before, rows[r].change};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            m_compareTable->setItem(r, c, item);
        }
    }
    m_compareTable->resizeColumnsToContents();
    m_compareTable->setVisible(true);
}

void TFjingying_fenxi::fillCharts() {
    // priorName is only used when comparing is true.
    const QString priorName = compareCaption(m_shownCompare);
    const bool comparing = m_shownCompare != StatsService::Compare::None;

    // Occupancy (per cent, left) and ADR (yuan, right) per day.
    QChart* oc = m_occupancyView->chart();
    resetChart(oc);
    auto* occ = new QLineSeries;
    occ->setName(u"出租率（%）"_s);
    auto* adr = new QLineSeries;
    adr->setName(u"平均房价（元）"_s);
    QLineSeries *occBefore = nullptr, *adrBefore = nullptr;
    if (comparing) {
        occBefore = new QLineSeries;
        occBefore->setName(u"出租率·"_s + priorName);
        adrBefore = new QLineSeries;
        adrBefore->setName(u"平均房价·"_s + priorName);
    }
    double maxAdr = 0;
    for (qsizetype i = 0; i < m_days.size(); ++i) {
        // Each point sits at noon of its day in epoch milliseconds, inside the axis range that
        // runs from midnight of the first day to 23:59 of the last.
        const qreal x = qreal(QDateTime(m_days[i].from, QTime(12, 0)).toMSecsSinceEpoch());
        // Occupancy is a fraction, so it is scaled by 100 to fit the 0–100 left axis.
        occ->append(x, m_days[i].occupancy().toDouble() * 100);
        adr->append(x, m_days[i].adr().toDouble());
        maxAdr = qMax(maxAdr, m_days[i].adr().toDouble());
        // Prior days are paired with current days by index. If there are fewer prior days, the
        // later current days have no prior point.
        if (comparing && i < m_priorDays.size()) {
            occBefore->append(x, m_priorDays[i].occupancy().toDouble() * 100);
            adrBefore->append(x, m_priorDays[i].adr().toDouble());
            // maxAdr covers the current and the prior ADR, because both share the right axis.
            maxAdr = qMax(maxAdr, m_priorDays[i].adr().toDouble());
        }
    }
    auto* xAxis = new QDateTimeAxis;
    // More than 62 days are labelled by year and month, shorter spans by month and day.
    xAxis->setFormat(m_days.size() > 62 ? u"yyyy-MM"_s : u"MM-dd"_s);
    // The tick count is the day count kept between 2 and 8: 1 day gives 2 ticks, 5 days give 5,
    // and 30 days give 8.
    xAxis->setTickCount(int(qBound(qsizetype(2), m_days.size(), qsizetype(8))));
    // With no days, the axis keeps its default range.
    if (!m_days.isEmpty())
        xAxis->setRange(QDateTime(m_days.first().from, QTime(0, 0)),
                        QDateTime(m_days.last().to, QTime(23, 59)));
    auto* occAxis = new QValueAxis;
    occAxis->setRange(0, 100);
    occAxis->setLabelFormat(u"%d%%"_s);
    occAxis->setTitleText(u"出租率"_s);
    auto* adrAxis = new QValueAxis;
    // Leaves 15% headroom, so a top ADR of 200 gives 230 before applyNiceNumbers rounds it. With
    // no ADR at all the axis is 0–100.
    adrAxis->setRange(0, maxAdr > 0 ? maxAdr * 1.15 : 100);
    adrAxis->applyNiceNumbers();
    adrAxis->setLabelFormat(u"%.0f"_s);
    adrAxis->setTitleText(u"平均房价（元）"_s);
    oc->addAxis(xAxis, Qt::AlignBottom);
    oc->addAxis(occAxis, Qt::AlignLeft);
    oc->addAxis(adrAxis, Qt::AlignRight);
    // A series must be in the chart before it can attach to the chart's axes. Current lines are
    // solid and 2.5 wide; prior lines use the same colour, dashed and 1.5 wide.
    const auto attach = [&](QLineSeries* s, QValueAxis* y, const QColor& color, bool dashed) {
        oc->addSeries(s);
        s->attachAxis(xAxis);
        s->attachAxis(y);
        QPen pen(color, dashed ? 1.5 : 2.5);
        if (dashed)
            pen.setStyle(Qt::DashLine);
        s->setPen(pen);
    };
    attach(occ, occAxis, QColor(0x1f, 0x77, 0xb4), false);
    attach(adr, adrAxis, QColor(0xd6, 0x27, 0x28), false);
    if (comparing) {
        attach(occBefore, occAxis, QColor(0x1f, 0x77, 0xb4), true);
        attach(adrBefore, adrAxis, QColor(0xd6, 0x27, 0x28), true);
    }

    // Takings by tender, stacked: per period, or this period beside the one before.
    QChart* tc = m_tenderView->chart();
    resetChart(tc);
    // When comparing there are two bars, this total and the prior one. Otherwise there is one bar
    // per period. The pointers refer to members, which stay alive while the chart is drawn.
    QList<const StatsService::Figures*> bars;
    QStringList categories;
    if (comparing) {
        bars = {&m_total, &m_priorTotal};
        categories = {u"本期"_s, priorName};
    } else {
        for (const StatsService::Figures& f : m_periods) {
            bars << &f;
            // With several periods, a one-day period is labelled by its date as MM-dd; anything
            // else uses the period's own label.
            categories << (m_periods.size() > 1 && f.from == f.to ? f.from.toString(u"MM-dd"_s) : f.period);
        }
    }
    auto* stack = new QStackedBarSeries;
    double maxStack = 0;
    // Each bar's height adds only positive amounts, so a negative takings value cannot lower the
    // axis top below the visible stack.
    QList<double> heights(bars.size(), 0.0);
    for (const QString& t : stackedTenders()) {
        auto* set = new QBarSet(t);
        for (qsizetype i = 0; i < bars.size(); ++i) {
            const double v = bars[i]->takings.value(t).toDouble();
            set->append(v);
            heights[i] += qMax(0.0, v);
        }
        stack->append(set);
    }
    for (double h : heights)
        maxStack = qMax(maxStack, h);
    tc->addSeries(stack);
    auto* cat = new QBarCategoryAxis;
    cat->append(categories);
    // More than 16 categories would crowd the axis, so their labels are hidden.
    if (categories.size() > 16)
        cat->setLabelsVisible(false);
    auto* amount = new QValueAxis;
    amount->setRange(0, maxStack > 0 ? maxStack * 1.1 : 100);
    amount->applyNiceNumbers();
    amount->setLabelFormat(u"%.0f"_s);
    tc->addAxis(cat, Qt::AlignBottom);
    tc->addAxis(amount, Qt::AlignLeft);
    stack->attachAxis(cat);
    stack->attachAxis(amount);

    // Room revenue by room type.
    QChart* rc = m_typeView->chart();
    resetChart(rc);
    auto* series = new QBarSeries;
    auto* now = new QBarSet(u"本期"_s);
    // A second bar set exists only when comparing, and it reads the prior total's amount for each
    // type.
    QBarSet* before = comparing ? new QBarSet(priorName) : nullptr;
    double maxType = 0;
    for (const QString& t : m_types) {
        now->append(m_total.roomTypes.value(t).toDouble());
        maxType = qMax(maxType, m_total.roomTypes.value(t).toDouble());
        if (before) {
            before->append(m_priorTotal.roomTypes.value(t).toDouble());
            maxType = qMax(maxType, m_priorTotal.roomTypes.value(t).toDouble());
        }
    }
    series->append(now);
    if (before)
        series->append(before);
    rc->addSeries(series);
    auto* types = new QBarCategoryAxis;
    // With no room types, a placeholder category keeps the axis from being empty, and the bar sets
    // stay empty.
    types->append(m_types.isEmpty() ? QStringList{u"（无）"_s} : m_types);
    auto* typeAmount = new QValueAxis;
    typeAmount->setRange(0, maxType > 0 ? maxType * 1.1 : 100);
    typeAmount->applyNiceNumbers();
    typeAmount->setLabelFormat(u"%.0f"_s);
    rc->addAxis(types, Qt::AlignBottom);
    rc->addAxis(typeAmount, Qt::AlignLeft);
    series->attachAxis(types);
    series->attachAxis(typeAmount);
    // The legend is only needed when there are two bar sets to tell apart.
    rc->legend()->setVisible(comparing);
}

// Throws until a query has produced periods. After clearAll the list is empty again.
void TFjingying_fenxi::exportTable(const QString& path) const {
    if (m_periods.isEmpty())
        throw HotelError(u"没有可导出的数据，请先查询！"_s);
    const QStringList h = header();
    QList<XlsxExport::Column> cols;
    for (int c = 0; c < h.size(); ++c) {
        XlsxExport::Column col;
        col.title = h[c];
        // Column 0 is the text time label. Columns 1, 2 and 7 are whole counts, column 3 is the
        // occupancy fraction to 4 places and not money, and the rest are money to 2 places. All
        // start out summed.
        if (c > 0) {
            col.kind = XlsxExport::Kind::Number;
            const bool count = c == 1 || c == 2 || c == 7;
            col.money = !count && c != 3;
            col.decimals = count ? 0 : c == 3 ? 4 : 2;
            col.sum = true;
        }
        cols << col;
    }
    // Ratios are not sums: the total row divides its own sums (B available, C sold, E room revenue,
    // I hourly revenue), as the service does.
    cols[3].sum = false;
    // For example, B = 300 available nights and C = 240 sold give 0.8. ADR (column 5) is room
    // revenue less hourly revenue over sold nights: E = 60000 and I = 2000 with C = 240 give
    // 241.67. Each formula is paired with the value the service computed for the same total.
    cols[3].totalFormula = u"IF(B{r}=0,0,ROUND(C{r}/B{r},4))"_s;
    cols[3].totalValue = m_total.occupancy().toDouble();
    cols[5].sum = false;
    cols[5].totalFormula = u"IF(C{r}=0,0,ROUND((E{r}-I{r})/C{r},2))"_s;
    cols[5].totalValue = m_total.adr().toDouble();
    cols[6].sum = false;
    cols[6].totalFormula = u"IF(B{r}=0,0,ROUND((E{r}-I{r})/B{r},2))"_s;
    cols[6].totalValue = m_total.revpar().toDouble();
    QList<QStringList> rows;
    for (const StatsService::Figures& f : m_periods)
        rows << cells(f, true);
    // The sheet rows use plain numbers (forSheet is true), and the window title and 合计 are passed
    // to XlsxExport for the title and the total row.
    XlsxExport::write(path, windowTitle(), cols, rows, u"合计"_s);
    PrivateFile::ensure(path);
}

void TFjingying_fenxi::exportCharts(const QString& path) const {
    // Throws until a query has produced days.
    if (m_days.isEmpty())
        throw HotelError(u"没有可导出的图表，请先查询！"_s);
    const QString title = u"经营分析 %1 至 %2"_s.arg(m_total.from.toString(u"yyyy-MM-dd"_s),
                                                     m_total.to.toString(u"yyyy-MM-dd"_s));
    // When PrivateFile::ensure returns false, nothing is written and the error names the path.
    if (!PrivateFile::ensure(path))
        throw HotelError(u"无法导出到文件“%1”"_s.arg(QDir::toNativeSeparators(path)));
    if (path.endsWith(u".pdf"_s, Qt::CaseInsensitive)) {
        // One landscape A4 page: the title, the day lines across, the two bar charts beneath.
        QPdfWriter pdf(path);
        pdf.setTitle(title);
        pdf.setCreator(u"经营分析"_s);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // The layout uses the viewport in device pixels: a 50 px title band, then two equal rows.
        // For a viewport 1240 high, h = (1240 − 50) / 2 = 595; the day chart fills the top row,
        // and the two bar charts share the bottom row with a 10 px gap.
        pdf.setResolution(150);
        QPainter p;
        if (!p.begin(&pdf))
            throw HotelError(u"无法导出到文件“%1”"_s.arg(QDir::toNativeSeparators(path)));
        const QRect page = p.viewport();
        QFont f = p.font();
        f.setPixelSize(28);
        p.setFont(f);
        const int head = 50;
        p.drawText(QRect(0, 0, page.width(), head), Qt::AlignCenter, title);
        const int h = (page.height() - head) / 2;
        m_occupancyView->render(&p, QRectF(0, head, page.width(), h - 10));
        m_tenderView->render(&p, QRectF(0, head + h, page.width() / 2 - 5, h - 10));
        m_typeView->render(&p, QRectF(page.width() / 2 + 5, head + h, page.width() / 2 - 5, h - 10));
        p.end();
        return;
    }
    // Any other path is saved as a PNG grab of the chart row at its on-screen size.
    if (!m_charts->grab().save(path, "PNG"))
        throw HotelError(u"无法导出到文件“%1”"_s.arg(QDir::toNativeSeparators(path)));
}

void TFjingying_fenxi::exportTableClick() {
    // Offers the Documents folder first and falls back to the home folder when there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = FilePicker::saveFile(this, u"导出到EXCEL"_s,
                                              QDir(folder).filePath(XlsxExport::fileName(windowTitle())),
                                              u"Excel 工作簿 (*.xlsx)"_s);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        exportTable(path);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    UiPrompt::info(this, u"已导出到“%1”。"_s.arg(QDir::toNativeSeparators(path)));
}

void TFjingying_fenxi::exportChartsClick() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString filter;
    QString path = FilePicker::saveFile(this, u"导出图表"_s, QDir(folder).filePath(u"经营分析.png"_s),
                                        u"PNG 图片 (*.png);;PDF 文件 (*.pdf)"_s, &filter);
    if (path.isEmpty())
        return;
    // A name typed without a known extension gets one from the chosen filter: .pdf when the filter
    // mentions pdf, otherwise .png.
    if (!path.endsWith(u".png"_s, Qt::CaseInsensitive) && !path.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        path += filter.contains(u"pdf"_s) ? u".pdf"_s : u".png"_s;
    try {
        exportCharts(path);
    } catch (const HotelError& e) {
        UiPrompt::warn(this, e.message());
        return;
    }
    UiPrompt::info(this, u"已导出到“%1”。"_s.arg(QDir::toNativeSeparators(path)));
}
