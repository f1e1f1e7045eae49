/*
 * A form that gathers the options of an analysis run. Its choices are simulating sessions from a
 * seed or replaying recorded spin files, and for both it takes entries per session, the followed
 * pairs with their stop-losses, bankroll, table maximum, target, quit on an alarm, a flat-betting
 * comparison and a unit's value. A combo box shows one of the two pages, and its index picks the
 * mode. options() checks the fields and returns either the options for that mode or a message for
 * the user. restore and remember keep the fields in the window's preferences under "analysis/".
 */
#include "ui/analysis/analysisform.h"

#include "backtest/job.h"
#include "intake/pairs.h"
#include "ui/common/filedialogs.h"
#include "ui/common/preferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace quendrilo::ui {

namespace {

QString key(const char* name)
{
    // For example, key("mode") gives "analysis/mode".
    return QStringLiteral("analysis/") + QLatin1String(name);
}

// A whole number from `min` to `max`, as the command line takes it: the
// counts reach beyond what a QSpinBox holds, a double holds them exactly.
QDoubleSpinBox* wholeBox(QWidget* parent, double min, double max)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(0);
    box->setRange(min, max);
    box->setGroupSeparatorShown(true);
    return box;
}

// A count of units, up to `max`: 0 is none.
QDoubleSpinBox* unitsBox(QWidget* parent, double max)
{
    auto* box = wholeBox(parent, 0, max);
    // The special text stands in the box's place at its minimum, 0.
    box->setSpecialValueText(QStringLiteral("none"));
    return box;
}

std::optional<std::int64_t> unitsOf(const QDoubleSpinBox* box)
{
    // The box holds whole numbers only, so the cast keeps its value; 0 turns the rule off.
    const auto units = static_cast<std::int64_t>(box->value());
    return units == 0 ? std::nullopt : std::optional<std::int64_t>(units);
}

} // namespace

AnalysisForm::AnalysisForm(QWidget* parent) : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    form->setVerticalSpacing(3);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    mode_ = new QComboBox(this);
    mode_->addItems({QStringLiteral("Simulate"), QStringLiteral("Recorded spins")});
    form->addRow(QStringLiteral("Play:"), mode_);

    auto* what = new QWidget(this);
    auto* whatLayout = new QVBoxLayout(what);
    whatLayout->setContentsMargins(0, 0, 0, 0);
    auto* simulate = new QWidget(what);
    auto* simulateForm = new QFormLayout(simulate);
    simulateForm->setContentsMargins(0, 0, 0, 0);
    sessions_ = wholeBox(simulate, 1, static_cast<double>(backtest::kMaxSessions));
    sessions_->setValue(10000);
    simulateForm->addRow(QStringLiteral("Sessions:"), sessions_);
    seed_ = new QLineEdit(simulate);
    seed_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,20}")), seed_));
    seed_->setToolTip(QStringLiteral("The same seed plays the same sessions again"));
    auto* fresh = new QPushButton(QStringLiteral("New"), simulate);
    fresh->setToolTip(QStringLiteral("A fresh seed"));
    connect(fresh, &QPushButton::clicked, this, &AnalysisForm::newSeed);
    auto* seedRow = new QHBoxLayout;
    seedRow->addWidget(seed_, 1);
    seedRow->addWidget(fresh);
    simulateForm->addRow(QStringLiteral("Seed:"), seedRow);
    whatLayout->addWidget(simulate);

    auto* recorded = new QWidget(what);
    auto* recordedGrid = new QGridLayout(recorded);
    recordedGrid->setContentsMargins(0, 0, 0, 0);
    files_ = new QListWidget(recorded);
    files_->setMaximumHeight(48);
    addFile_ = new QPushButton(QStringLiteral("Add..."), recorded);
    auto* clear = new QPushButton(QStringLiteral("Clear"), recorded);
    connect(addFile_, &QPushButton::clicked, this, &AnalysisForm::chooseFile);
    connect(clear, &QPushButton::clicked, files_, &QListWidget::clear);
    recordedGrid->addWidget(files_, 0, 0, 2, 1);
    recordedGrid->addWidget(addFile_, 0, 1);
    recordedGrid->addWidget(clear, 1, 1);
    whatLayout->addWidget(recorded);
    // The page order matches mode_'s items, simulate at 0 and recorded at 1, and showMode relies
    // on it.
    pages_ = {simulate, recorded};
    form->addRow(what);

    entries_ = new QSpinBox(this);
    entries_->setRange(1, backtest::kMaxSession);
    entries_->setValue(1000);
    form->addRow(QStringLiteral("Entries per session:"), entries_);

    auto* pairs = new QGridLayout;
    for (int p = 1; p <= kPairCount; ++p) {
        // follow_ and stopLoss_ are indexed from 0, while pairs count from 1.
        const auto i = static_cast<std::size_t>(p - 1);
        follow_[i] = new QCheckBox(QString::fromLatin1(pairFacts(p).caption.data(),
                                                       qsizetype(pairFacts(p).caption.size())),
                                   this);
        stopLoss_[i] = new QSpinBox(this);
        stopLoss_[i]->setRange(0, 999);
        stopLoss_[i]->setSpecialValueText(QStringLiteral("none"));
        stopLoss_[i]->setToolTip(QStringLiteral("Stop-loss limit"));
        // A stop-loss takes input only while its pair is followed; it starts disabled because the
        // box starts unchecked.
        connect(follow_[i], &QCheckBox::toggled, stopLoss_[i], &QSpinBox::setEnabled);
        stopLoss_[i]->setEnabled(false);
        pairs->addWidget(follow_[i], p - 1, 0);
        pairs->addWidget(stopLoss_[i], p - 1, 1);
    }
    form->addRow(QStringLiteral("Pairs, stop-loss:"), pairs);

    bankroll_ = unitsBox(this, static_cast<double>(backtest::kMaxUnits));
    form->addRow(QStringLiteral("Bankroll:"), bankroll_);
    tableMax_ = unitsBox(this, backtest::kMaxTableMax);
    form->addRow(QStringLiteral("Table maximum:"), tableMax_);
    target_ = unitsBox(this, static_cast<double>(backtest::kMaxUnits));
    form->addRow(QStringLiteral("Target:"), target_);
    quitOnAlarm_ = new QCheckBox(QStringLiteral("Quit on a stop-loss alarm"), this);
    form->addRow(quitOnAlarm_);
    compareFlat_ = new QCheckBox(QStringLiteral("Flat betting beside"), this);
    compareFlat_->setToolTip(
        QStringLiteral("Beside the method, one unit on each followed pair's open net bet, through "
                       "the same spins, under the bankroll and the target"));
    form->addRow(compareFlat_);
    unit_ = new QLineEdit(this);
    unit_->setPlaceholderText(QStringLiteral("none"));
    unit_->setToolTip(QString::fromStdString(backtest::MoneyUnit::rule()));
    form->addRow(QStringLiteral("Value of a unit:"), unit_);

    connect(mode_, &QComboBox::currentIndexChanged, this, &AnalysisForm::showMode);
    // Gives the form a seed and shows the first page before it is seen.
    newSeed();
    showMode();
}

void AnalysisForm::showMode()
{
    const int shown = mode_->currentIndex();
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(static_cast<int>(i) == shown);
}

void AnalysisForm::newSeed()
{
    seed_->setText(QString::number(backtest::seedFromClock()));
}

void AnalysisForm::chooseFile()
{
    const QString last =
        files_->count() > 0 ? files_->item(files_->count() - 1)->text() : QString();
    const QString path = ui::chooseFile(this, FileChoice::OpenSpins, last);
    if (!path.isEmpty())
        files_->addItem(path);
}

void AnalysisForm::setPairs(const Settings& settings)
{
    for (int p = 1; p <= kPairCount; ++p) {
        follow(p)->setChecked(settings.follow[p]);
        stopLoss(p)->setValue(settings.stopLoss[p]);
        // Enabled is also set directly, since setChecked emits toggled only when the state
        // changes.
        stopLoss(p)->setEnabled(settings.follow[p]);
    }
}

Settings AnalysisForm::pairs() const
{
    Settings s;
    for (int p = 1; p <= kPairCount; ++p) {
        s.follow[p] = follow(p)->isChecked();
        // An unfollowed pair's limit is returned as 0, whatever its box shows.
        s.stopLoss[p] = s.follow[p] ? stopLoss(p)->value() : 0;
    }
    return s;
}

std::variant<AnalysisOptions, QString> AnalysisForm::options() const
{
    backtest::Common common;
    common.settings = pairs();
    common.rules.bankroll = unitsOf(bankroll_);
    common.rules.tableMax = unitsOf(tableMax_);
    common.rules.target = unitsOf(target_);
    common.rules.quitOnAlarm = quitOnAlarm_->isChecked();
    common.compare = compareFlat_->isChecked() ? backtest::Compare::Flat : backtest::Compare::None;
    // As the command line: without a limit no alarm comes, and the rule
    // would never end a session.
    if (common.rules.quitOnAlarm &&
        std::none_of(common.settings.stopLoss.begin(), common.settings.stopLoss.end(),
                     [](std::int32_t limit) { return limit > 0; }))
        return QStringLiteral("Quit on a stop-loss alarm goes with a stop-loss above 0 for a "
                              "followed pair: without one no alarm comes.");
    const QString unit = unit_->text().trimmed();
    if (!unit.isEmpty()) {
        // A rejected text leaves common.unit empty, and the rule is returned as the message.
        common.unit = backtest::MoneyUnit::parse(unit.toStdString());
        if (!common.unit)
            return QStringLiteral("The value of a unit: ") +
                   QString::fromStdString(backtest::MoneyUnit::rule());
    }
    // Index 0 is "Simulate"; any other index means the recorded spins.
    if (mode_->currentIndex() == 0) {
        backtest::SimulateOptions o;
        o.sessions = static_cast<std::uint64_t>(sessions_->value());
        o.spins = entries_->value();
        bool ok = false;
        // toULongLong clears ok on text that does not parse or does not fit 64 bits.
        o.seed = seed_->text().toULongLong(&ok);
        if (!ok)
            return QStringLiteral("The seed is a whole number, 0 to 18446744073709551615.");
        o.common = common;
        return AnalysisOptions(o);
    }
    backtest::BacktestOptions o;
    for (int i = 0; i < files_->count(); ++i)
        o.files.push_back(files_->item(i)->text().toStdString());
    if (o.files.empty())
        return QStringLiteral("Add the spin files to play.");
    o.session = entries_->value();
    o.common = common;
    return AnalysisOptions(o);
}

void AnalysisForm::restore()
{
    const QSettings s = windowPreferences();
    // Clamped to the two pages, so a stored index out of range still selects one.
    mode_->setCurrentIndex(std::clamp(s.value(key("mode"), 0).toInt(), 0, 1));
    // The defaults are the current values, so a missing key keeps the constructor's value.
    sessions_->setValue(s.value(key("sessions"), sessions_->value()).toDouble());
    entries_->setValue(s.value(key("entries"), entries_->value()).toInt());
    // Cleared first, so the stored list replaces the current one rather than adding to it.
    files_->clear();
    files_->addItems(s.value(key("files")).toStringList());
    bankroll_->setValue(s.value(key("bankroll"), 0).toDouble());
    tableMax_->setValue(s.value(key("tableMax"), 0).toDouble());
    target_->setValue(s.value(key("target"), 0).toDouble());
    quitOnAlarm_->setChecked(s.value(key("quitOnAlarm"), false).toBool());
    compareFlat_->setChecked(s.value(key("compareFlat"), false).toBool());
    unit_->setText(s.value(key("unit")).toString());
}

void AnalysisForm::remember() const
{
    QSettings s = windowPreferences();
    s.setValue(key("mode"), mode_->currentIndex());
    s.setValue(key("sessions"), static_cast<qlonglong>(sessions_->value()));
    s.setValue(key("entries"), entries_->value());
    QStringList files;
    for (int i = 0; i < files_->count(); ++i)
        files << files_->item(i)->text();
    s.setValue(key("files"), files);
    s.setValue(key("bankroll"), static_cast<qlonglong>(bankroll_->value()));
    s.setValue(key("tableMax"), static_cast<qlonglong>(tableMax_->value()));
    s.setValue(key("target"), static_cast<qlonglong>(target_->value()));
    s.setValue(key("quitOnAlarm"), quitOnAlarm_->isChecked());
    s.setValue(key("compareFlat"), compareFlat_->isChecked());
    s.setValue(key("unit"), unit_->text());
}

} // namespace quendrilo::ui
