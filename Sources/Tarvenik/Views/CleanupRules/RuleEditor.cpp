/*
 * Each field of the form writes straight into the editor's own rule and calls scheduleCount(),
 * which restarts a short timer; the scan, the phase and the Trash come in by the same way. When
 * the timer fires, startCount() asks the model for a count and remembers its generation number,
 * and takeCount() accepts only the result with that number. refreshStatus() then shows the state
 * as a text or a busy bar, and sets whether the rule can be confirmed. Parsing, clamping and the
 * choice of state are left to RuleEditorFields, so this code mostly holds widgets and timing.
 */
#include "Tarvenik/Views/CleanupRules/RuleEditor.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Presentation/ByteCount.h"
#include "Tarvenik/Views/CleanupRules/RuleEditorFields.h"
#include "Tarvenik/Views/Kit/Access/ButtonKeys.h"
#include "Tarvenik/Views/Kit/FolderDialog.h"
#include "Tarvenik/Views/Kit/ProminentButton.h"
#include "Tarvenik/Views/Kit/Text/ScreenFit.h"
#include "Tarvenik/Views/Kit/Text/TextStyle.h"
#include "Tarvenik/Views/Kit/Theme.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QPointer>
#include <QUrl>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tarvenik {

namespace {

namespace F = RuleEditorFields;

// Each change restarts this wait, so a burst of typing costs one count: changes at 0, 100 and 200
// ms lead to a single count at about 450 ms.
constexpr int countDelayMs = 250;

QLabel* noteLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(TextStyle::caption));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// A frame paints its background role only with auto fill switched on; without it the Base colour
// would not show behind the fields.
QFrame* section(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    return frame;
}

// Reads the bytes as UTF-8, the counterpart of the toStdString() calls that write the fields back.
// Bytes that are not valid UTF-8 show as replacement characters, but the rule keeps the original
// ones until the user edits that field.
QString fromBytes(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Builds the form and the footer before the first scheduleCount(), because that call ends in
// refreshStatus(), which uses the footer's label, busy bar and confirm button without a null
// check.
RuleEditor::RuleEditor(AppModel& model, const CleanupRule& rule, bool isNew, QWidget* parent)
    : QDialog(parent), model_(model), rule_(rule), isNew_(isNew) {
    setWindowTitle(isNew ? tr("Add Rule") : tr("Edit Rule"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The form scrolls where the screen is too short for it; the footer's buttons stay below it.
    auto* formArea = new SheetScrollArea(this);
    formArea->setWidget(makeForm());
    layout->addWidget(formArea, 1);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    layout->addWidget(makeFooter());
    // Return on "Cancel" or "Choose…" is theirs; in a field it still confirms.
    ButtonKeys::pressOnReturn(this);
    // 520 wide, as tall as the content needs, where the screen has room.
    ScreenFit::fit(*this, layout->totalSizeHint());

    timer_.setSingleShot(true);
    timer_.setInterval(countDelayMs);
    connect(&timer_, &QTimer::timeout, this, &RuleEditor::startCount);
    // The signal reaches this editor for whatever count the model reports; takeCount() sorts out
    // by generation the one that was asked for here.
    connect(&model_, &AppModel::ruleMatchesCounted, this, &RuleEditor::takeCount);
    // A count of a tree that is gone means nothing: count again when another scan opens, the
    // screen changes, or the Trash or an undo changed the tree (not on navigation).
    connect(&model_, &AppModel::rootChanged, this, &RuleEditor::scheduleCount);
    // When the phase leaves the results, scheduleCount() stops the timer and clears the preview;
    // when it comes back to them, the same call starts a new count.
    connect(&model_, &AppModel::phaseChanged, this, &RuleEditor::scheduleCount);
    connect(&model_, &AppModel::lastTrashChanged, this, &RuleEditor::scheduleCount);
    // Nothing has been edited yet, but this sets the first status and the confirm button's state,
    // and starts a count for a rule that is already valid.
    scheduleCount();
}

QWidget* RuleEditor::makeForm() {
    auto* form = new QWidget(this);
    // The labels' column grows with the desktop's font; the fields and their notes keep their room.
    form->setFixedWidth(static_cast<int>(std::lround(520 * std::max(1.0, TextStyles::scale()))));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(8);

    auto* first = section(form);
    auto* firstForm = new QFormLayout(first);
    firstForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    name_ = new QLineEdit(fromBytes(rule_.name), first);
    name_->setPlaceholderText(tr("Old screen recordings"));
    firstForm->addRow(tr("Name"), name_);
    auto* patternColumn = new QWidget(first);
    auto* patternLayout = new QVBoxLayout(patternColumn);
    patternLayout->setContentsMargins(0, 0, 0, 0);
    patternLayout->setSpacing(4);
    pattern_ = new QLineEdit(fromBytes(rule_.pattern), patternColumn);
    pattern_->setPlaceholderText(QStringLiteral("*.mov, *.mp4"));
    patternLayout->addWidget(pattern_);
    patternLayout->addWidget(noteLabel(
        tr("Separate patterns with commas. * stands for any characters and ? for one character. Case doesn’t "
           "matter."),
        patternColumn));
    firstForm->addRow(tr("Name pattern"), patternColumn);
    // The position of an entry stands for the target: the enum's value picks the entry shown, and
    // the handler below looks the chosen index up in allTargets. The entries, the enum and
    // allTargets must therefore keep the same order.
    target_ = new QComboBox(first);
    target_->addItem(tr("Files and folders"));
    target_->addItem(tr("Files only"));
    target_->addItem(tr("Folders only"));
    target_->setCurrentIndex(static_cast<int>(rule_.target));
    firstForm->addRow(tr("Applies to"), target_);
    layout->addWidget(first);

    auto* second = section(form);
    auto* secondForm = new QFormLayout(second);
    secondForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* folderRow = new QWidget(second);
    auto* folderLayout = new QHBoxLayout(folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folder_ = new QLineEdit(fromBytes(rule_.folder), folderRow);
    folder_->setPlaceholderText(tr("Anywhere"));
    auto* choose = new QPushButton(tr("Choose…"), folderRow);
    choose->setAutoDefault(false);
    folderLayout->addWidget(folder_, 1);
    folderLayout->addWidget(choose);
    secondForm->addRow(tr("Inside folder"), folderRow);
    size_ = new QLineEdit(second);
    size_->setPlaceholderText(QStringLiteral("0"));
    secondForm->addRow(tr("Minimum size (MB)"), size_);
    auto* daysColumn = new QWidget(second);
    auto* daysLayout = new QVBoxLayout(daysColumn);
    daysLayout->setContentsMargins(0, 0, 0, 0);
    daysLayout->setSpacing(4);
    days_ = new QLineEdit(daysColumn);
    days_->setPlaceholderText(QStringLiteral("0"));
    daysLayout->addWidget(days_);
    daysLayout->addWidget(
        noteLabel(tr("0 means any size or age. For a folder, the newest file inside counts. Dates "
                     "are recorded from Tarvenik 1.4 on, so scan again if a rule with an age "
                     "finds nothing."),
                  daysColumn));
    secondForm->addRow(tr("Not modified for (days)"), daysColumn);
    // Screen readers name a field by its label; fields in a column of their own have none.
    const std::pair<QWidget*, QString> names[] = {
        {name_, tr("Name")},
        {pattern_, tr("Name pattern")},
        {target_, tr("Applies to")},
        {folder_, tr("Inside folder")},
        {size_, tr("Minimum size (MB)")},
        {days_, tr("Not modified for (days)")},
    };
    for (const auto& [field, label] : names)
        field->setAccessibleName(label);
    // One label column for both groups, so their fields line up.
    int labelWidth = 0;
    // Runs after the rows of both groups exist, since a label added later would not be measured.
    // With widest labels of 90 and 130 pixels, the first pass finds 130 and the second gives it to
    // the labels of both groups as their minimum width.
    for (QFormLayout* f : {firstForm, secondForm})
        for (int row = 0; row < f->rowCount(); ++row)
            if (QLayoutItem* label = f->itemAt(row, QFormLayout::LabelRole))
                labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QFormLayout* f : {firstForm, secondForm})
        for (int row = 0; row < f->rowCount(); ++row)
            if (QLayoutItem* label = f->itemAt(row, QFormLayout::LabelRole); label && label->widget())
                label->widget()->setMinimumWidth(labelWidth);
    layout->addWidget(second);
    layout->addWidget(noteLabel(tr("System folders and the inside of apps are never searched."), form));
    // The size and days fields were created empty; this fills them from the rule.
    showNumbers();

    // textEdited comes from the user's typing and not from setText(), so showNumbers() and
    // chooseFolderPath() can write to fields without setting off these handlers.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        rule_.name = text.toStdString();
        scheduleCount();
    });
    connect(pattern_, &QLineEdit::textEdited, this, [this](const QString& text) {
        rule_.pattern = text.toStdString();
        scheduleCount();
    });
    connect(folder_, &QLineEdit::textEdited, this, [this](const QString& text) {
        rule_.folder = text.toStdString();
        scheduleCount();
    });
    // activated reports a choice by the user, unlike currentIndexChanged, which would also fire
    // for an index set by code.
    connect(target_, &QComboBox::activated, this, [this](int index) {
        rule_.target = CleanupRule::allTargets.at(static_cast<std::size_t>(index));
        scheduleCount();
    });
    connect(size_, &QLineEdit::textEdited, this, &RuleEditor::setMegabytesText);
    connect(days_, &QLineEdit::textEdited, this, &RuleEditor::setDaysText);
    // The fields show the stored values once the entry ends ("-5" becomes "0").
    connect(size_, &QLineEdit::editingFinished, this, &RuleEditor::showNumbers);
    connect(days_, &QLineEdit::editingFinished, this, &RuleEditor::showNumbers);
    connect(choose, &QPushButton::clicked, this, &RuleEditor::chooseFolder);
    return form;
}

QWidget* RuleEditor::makeFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 16, 16, 16);
    status_ = new QLabel(footer);
    status_->setTextFormat(Qt::PlainText);
    spinner_ = new QProgressBar(footer);
    // A range from 0 to 0 turns the bar into a busy indicator without a percentage, as the length
    // of a count is not known.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(64, 8);
    layout->addWidget(status_);
    layout->addWidget(spinner_);
    layout->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    // Buttons in a dialog are auto-default unless told otherwise and would take over the default
    // role while focused; this leaves it with the confirm button.
    cancel->setAutoDefault(false);
    confirm_ = new ProminentButton(isNew_ ? tr("Add Rule") : tr("Save"), footer);
    confirm_->setDefault(true);
    layout->addWidget(cancel);
    layout->addWidget(confirm_);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, &RuleEditor::confirm);
    return footer;
}

// Takes the text while it is being typed and leaves the field alone, so the cursor does not jump;
// showNumbers() tidies the field when the entry ends.
void RuleEditor::setMegabytesText(const QString& text) {
    // An entry that is not a number leaves the rule as it was; an empty field means 0.
    const auto value =
        text.trimmed().isEmpty() ? std::optional<std::int64_t>(0) : F::parseInteger(text, locale());
    // A minus sign typed on its own ends here: it is no number yet, so neither the stored size nor
    // a count under way is disturbed.
    if (!value)
        return;
    // Stores whole megabytes, limited to the allowed range, so -5 is stored as 0 while the field
    // still reads -5.
    rule_.minimumSize = F::minimumSizeForMegabytes(*value);
    scheduleCount();
}

void RuleEditor::setDaysText(const QString& text) {
    const auto value =
        text.trimmed().isEmpty() ? std::optional<std::int64_t>(0) : F::parseInteger(text, locale());
    if (!value)
        return;
    rule_.olderThanDays = F::daysForEntry(*value);
    scheduleCount();
}

// Writes to the fields only, never to the rule. A stored size that is not a whole number of
// megabytes is shown rounded down, yet keeps its exact bytes unless the user edits the field.
void RuleEditor::showNumbers() {
    size_->setText(F::formatInteger(F::megabytes(rule_.minimumSize), locale()));
    days_->setText(F::formatInteger(rule_.olderThanDays, locale()));
}

void RuleEditor::chooseFolder() {
    const std::string& home = model_.services().folders.home;
    FolderDialog::Options options{
        false, tr("Choose"), {}, QFile::decodeName(F::chooserStart(rule_, home).c_str())};
    // The callback may run after the sheet was closed and deleted; the guarded pointer is null by
    // then and the choice is ignored.
    QPointer<RuleEditor> editor(this);
    FolderDialog::open(this, options, [editor](const QList<QUrl>& folders) {
        if (editor && !folders.isEmpty())
            editor->chooseFolderPath(folders.front().toLocalFile());
    });
}

// Setting the field's text from code does not emit textEdited, so the rule and the count are
// updated here directly. An empty path, which toLocalFile() returns for a URL that is not a local
// file, changes nothing.
void RuleEditor::chooseFolderPath(const QString& path) {
    if (path.isEmpty())
        return;
    rule_.folder = F::folderLimit(QFile::encodeName(path).toStdString(), model_.services().folders.home);
    folder_->setText(fromBytes(rule_.folder));
    scheduleCount();
}

// Makes any earlier result obsolete, then either starts the wait or, with an invalid rule or no
// open results, cancels it. The counting flag is set at once, so the busy bar covers the wait as
// well as the count.
void RuleEditor::scheduleCount() {
    // Any count under way is for an older rule or tree: its result is dropped.
    pendingGeneration_ = 0;
    if (rule_.isValid() && model_.phase() == AppModel::Phase::results && model_.root()) {
        isCounting_ = true;
        timer_.start();
    } else {
        // A wait started by an earlier, valid state could still be running and would count a rule
        // or tree that no longer qualifies.
        timer_.stop();
        preview_.reset();
    }
    refreshStatus();
}

void RuleEditor::flushScheduledCount() {
    if (!timer_.isActive())
        return;
    // Stopped first, or the timeout would start the same count a second time.
    timer_.stop();
    startCount();
}

// pendingGeneration_ is still 0 while the model is being called, so a result reported before
// countRuleMatches() returns would be dropped; results have to arrive afterwards.
void RuleEditor::startCount() {
    pendingGeneration_ = model_.countRuleMatches(rule_);
    // 0 means there is no result to wait for, so a preview from an earlier count must not stay.
    if (pendingGeneration_ == 0) {
        preview_.reset();
        refreshStatus();
    }
}

// Suppose count 7 is awaited and the user types: the awaited number becomes 0 and the late result
// 7 is dropped. If the next request returns 8, only result 8 is shown.
void RuleEditor::takeCount(qint64 generation, qint64 count, qint64 bytes) {
    if (generation == 0 || generation != pendingGeneration_)
        return;
    // Cleared so that a second report with the same number is ignored.
    pendingGeneration_ = 0;
    preview_ = Preview{count, bytes};
    isCounting_ = false;
    refreshStatus();
}

QString RuleEditor::statusText() const {
    switch (F::status(rule_, model_.phase() == AppModel::Phase::results, preview_.has_value(), isCounting_)) {
    case F::Status::enterPattern:
        return tr("Enter a name pattern.");
    case F::Status::patternHasSlash:
        return tr("A pattern matches names only; leave out / and \\.");
    case F::Status::noScan:
        return tr("Open a scan to see what this rule finds.");
    // The label is hidden in this state and the busy bar takes its place.
    case F::Status::counting:
        return {};
    case F::Status::result:
        // The plural form takes an int, so a larger count is capped first: 3,000,000,000 items
        // would read as 2,147,483,647. The preview can be read without a check because F::status()
        // gives this state only when there is one.
        return tr("In this scan: %Ln item(s) · %1", nullptr,
                  static_cast<int>(std::min<std::int64_t>(preview_->count, std::numeric_limits<int>::max())))
            .arg(ByteCount::format(preview_->bytes));
    }
    return {};
}

// Asks F::status() with the same inputs as statusText(), so text and styling agree. Either the
// label or the busy bar is visible, never both.
void RuleEditor::refreshStatus() {
    const auto state =
        F::status(rule_, model_.phase() == AppModel::Phase::results, preview_.has_value(), isCounting_);
    const bool result = state == F::Status::result;
    status_->setText(statusText());
    status_->setFont(
        TextStyles::font(TextStyle::callout, result ? std::optional(QFont::Medium) : std::nullopt));
    status_->setForegroundRole(result ? QPalette::WindowText : QPalette::PlaceholderText);
    status_->setVisible(state != F::Status::counting);
    spinner_->setVisible(state == F::Status::counting);
    // Depends on the rule alone: it can be saved without an open scan or while a count is running.
    confirm_->setEnabled(rule_.isValid());
}

// Checks validity again because this method is public and can be called without going through the
// button, which is disabled for an invalid rule.
void RuleEditor::confirm() {
    if (!rule_.isValid())
        return;
    // The name for a blank field is filled in on a copy, so the edited rule stays as the user
    // typed it.
    CleanupRule saved = rule_;
    saved.name = F::confirmedName(saved);
    model_.saveCleanupRule(saved);
    accept();
}

} // namespace tarvenik
