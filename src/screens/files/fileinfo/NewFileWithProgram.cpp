/*
 * Builds the widgets of the New File Setup dialog and puts the controller's view interface into
 * practice on them. The constructor lays out the program, allocation and schedule sections, then
 * creates the controller and only after that connects the signals to it. User actions go from the
 * widgets to the controller's Do methods; the controller answers through the Show, Select and Set
 * methods and reads the choices back through the const getters. Filling or selecting the program
 * list is silent, while setting the schedule notifies the controller just as a click does.
 */
#include "screens/files/fileinfo/NewFileWithProgram.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/ToolHeaderSimple.h"
#include "screens/files/ScreenDialogPanel.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kCreateGreen = 0xFF287D25; // white text at 4.5:1
constexpr int kDialogWidth = 640;
// Rows tall enough for a finger.
constexpr int kAllocationRowHeight = 28;

// The line breaks work because AddText shows its labels as plain text; as rich text they would
// collapse into spaces.
const QString kDescriptionText
    = QStringLiteral("A program limits your available items to only those that fit the program's requirements.\r\n"
                     "\r\n"
                     "Note: Program cannot be changed after the file is created.");
const QString kAllocationsText = QStringLiteral(
    "You can limit the searchable items to the ones defined within one or more allocations. Select the "
    "allocation(s) in the list below. If no allocation is selected, then no filtering restrictions will apply.");

// Adds a wrapping label at the end of the column. Plain text keeps angle brackets and ampersands
// in a text from being read as markup. The bold flag also picks the darker of the two greys.
QLabel* AddText(QVBoxLayout* column, QWidget* parent, const QString& text, int pixelSize, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(bold ? QStringLiteral("color: #333333;") : QStringLiteral("color: #4D4D4D;"));
    column->addWidget(label);
    return label;
}

// The extra space above sets a section apart from the one before it, beyond the column's normal
// spacing.
QLabel* AddHeading(QVBoxLayout* column, QWidget* parent, const QString& text)
{
    column->addSpacing(10);
    return AddText(column, parent, text, 17, true);
}
} // namespace

TNewFileWithProgram::TNewFileWithProgram(TScreenContext context, IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent)
{
    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    Dialog = new TScreenDialogPanel(QStringLiteral("New File Setup"), QString(), QStringLiteral("Create File"),
                                    kCreateGreen, this);
    Dialog->SetPanelWidth(kDialogWidth);
    // The dialog is created with an empty subtitle, so its label is hidden.
    Dialog->lblSubTitle->hide();

    auto* content = new QWidget(Dialog);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    AddHeading(column, content, QStringLiteral("Program"));
    AddText(column, content, QStringLiteral("Select a program for this file:"), 14, false);
    cbProgram = new QComboBox(content);
    cbProgram->setMinimumHeight(36);
    column->addWidget(cbProgram);
    // Created empty here to hold its place below the program list; the text is set once the layout
    // stands.
    lblDescription = AddText(column, content, QString(), 13, false);

    AddHeading(column, content, QStringLiteral("Allocations"));
    AddText(column, content, kAllocationsText, 14, false);
    lbFundingSources = new QListWidget(content);
    // Room for four rows: 4 * 28 + 4 = 116 pixels. Longer lists scroll, so the dialog keeps its
    // height whatever number of allocations is shown.
    lbFundingSources->setFixedHeight(4 * kAllocationRowHeight + 4);
    column->addWidget(lbFundingSources);

    AddHeading(column, content, QStringLiteral("Default Operating Schedule"));
    AddText(column, content,
            QStringLiteral("When calculating energy savings, assume that all its items in this building are:"), 14,
            false);
    rb12 = new QRadioButton(
        QStringLiteral("On for 12 hours per day (4,368 hours per year) - more common for Residential"), content);
    rb24 = new QRadioButton(QStringLiteral("On for 24 hours per day (8,736 hours per year)"), content);
    rbCustom = new QRadioButton(QStringLiteral("On for a custom number of hours per year:"), content);
    // The group is exclusive: checking one of the three buttons unchecks the others, although the
    // custom one sits in a row layout of its own.
    auto* group = new QButtonGroup(content);
    for (QRadioButton* button : {rb12, rb24, rbCustom})
        group->addButton(button);
    column->addWidget(rb12);
    column->addWidget(rb24);
    auto* customRow = new QHBoxLayout;
    customRow->addWidget(rbCustom);
    edtHoursPerYear = new TQuendraEdit(content);
    edtHoursPerYear->setFixedSize(120, 32);
    // Whole hours only, with the numbers keyboard on touch screens.
    TNumberEntry::Attach(edtHoursPerYear, kWholeNumberCharacters);
    // Only a hint for the on-screen keyboard; it does not restrict what a hardware keyboard can
    // enter.
    edtHoursPerYear->setInputMethodHints(Qt::ImhDigitsOnly);
    customRow->addWidget(edtHoursPerYear);
    customRow->addWidget(new QLabel(QStringLiteral("hrs/year"), content));
    customRow->addStretch();
    column->addLayout(customRow);
    column->addSpacing(4);
    AddText(column, content,
            QStringLiteral("You can add  change operating schedules at any time under Operating Schedules."), 13,
            false);
    Dialog->AddWideField(content);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeaderSimple1);
    // The stretch gives the dialog panel all the height the tool header leaves.
    page->addWidget(Dialog, 1);

    lblDescription->setText(kDescriptionText);
    m_toolHeader = std::make_unique<TControllerPartToolHeaderSimple>(ToolHeaderSimple1);
    // Created after the widgets, since it receives this frame as its view and may call it, and
    // before the connections, whose lambdas keep a plain pointer to it.
    m_controller = std::make_unique<TControllerNewFileWithProgram>(*this, context, files);
    TControllerNewFileWithProgram* controller = m_controller.get();
    connect(Dialog->btnCancel, &QAbstractButton::clicked, this, [controller] { controller->DoCancelClick(); });
    connect(Dialog->btnContinue, &QAbstractButton::clicked, this, [controller] { controller->DoCreateClick(); });
    // ShowPrograms and SelectProgram block this signal, so changes they make do not come back to
    // the controller as a user's choice.
    connect(cbProgram, &QComboBox::currentIndexChanged, this,
            [controller](int index) { controller->DoProgramChange(index); });
    // A switch from one button to another toggles both, so DoScheduleChange runs twice: once for
    // the button going off and once for the one going on. It must therefore stand being called
    // repeatedly.
    for (QRadioButton* button : {rb12, rb24, rbCustom})
        connect(button, &QAbstractButton::toggled, this, [controller] { controller->DoScheduleChange(); });
}

// The controller goes before the widgets it talks to.
TNewFileWithProgram::~TNewFileWithProgram() { m_controller.reset(); }

void TNewFileWithProgram::InitializeToolHeader() { m_toolHeader->Initialize(); }

void TNewFileWithProgram::ShowPrograms(const QStringList& titles)
{
    // Clearing and refilling would otherwise report index changes for programs nobody chose.
    const QSignalBlocker blocker(cbProgram);
    cbProgram->clear();
    cbProgram->addItems(titles);
    // A combo box selects its first entry when items are added to an empty list; this takes that
    // back, so the user has to choose.
    cbProgram->setCurrentIndex(-1);
}

void TNewFileWithProgram::SelectProgram(int index)
{
    const QSignalBlocker blocker(cbProgram);
    cbProgram->setCurrentIndex(index);
}

void TNewFileWithProgram::ShowFundingSources(const QStringList& names)
{
    // Repainting is held back until all rows are in, which avoids flicker with a long list.
    lbFundingSources->setUpdatesEnabled(false);
    lbFundingSources->clear();
    for (const QString& name : names) {
        // Constructing the item with the list as parent appends it and makes the list its owner;
        // clear() deletes it.
        auto* item = new QListWidgetItem(name, lbFundingSources);
        // Without the selectable flag a row can be checked but not highlighted, so the check mark
        // is the only sign of a choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setSizeHint(QSize(0, kAllocationRowHeight));
    }
    lbFundingSources->setUpdatesEnabled(true);
}

// Walks the rows from top to bottom, which gives the list order the view interface promises. Rows
// are reported by their text alone, so two allocations of the same name could not be told apart in
// the result.
QStringList TNewFileWithProgram::CheckedFundingSources() const
{
    QStringList names;
    for (int row = 0; row < lbFundingSources->count(); ++row)
        if (lbFundingSources->item(row)->checkState() == Qt::Checked)
            names << lbFundingSources->item(row)->text();
    return names;
}

void TNewFileWithProgram::SetCreateEnabled(bool enabled) { Dialog->btnContinue->setEnabled(enabled); }

// Signals are not blocked here: if the checked button changes, DoScheduleChange runs before this
// returns. Setting the schedule that is already checked emits nothing.
void TNewFileWithProgram::SetSchedule(TNewFileSchedule schedule)
{
    switch (schedule) {
    case TNewFileSchedule::Hours12: rb12->setChecked(true); break;
    case TNewFileSchedule::Hours24: rb24->setChecked(true); break;
    case TNewFileSchedule::Custom: rbCustom->setChecked(true); break;
    }
}

// Twelve hours is also the answer when no button is checked, the same default as in
// TNewFileChoices.
TNewFileSchedule TNewFileWithProgram::Schedule() const
{
    if (rbCustom->isChecked())
        return TNewFileSchedule::Custom;
    if (rb24->isChecked())
        return TNewFileSchedule::Hours24;
    return TNewFileSchedule::Hours12;
}

// Returned as text, so an empty entry stays distinguishable from a zero.
QString TNewFileWithProgram::HoursPerYear() const { return NumberTextOf(edtHoursPerYear); }
void TNewFileWithProgram::ClearHoursPerYear() { edtHoursPerYear->clear(); }
void TNewFileWithProgram::SetHoursPerYearEnabled(bool enabled) { edtHoursPerYear->setEnabled(enabled); }
