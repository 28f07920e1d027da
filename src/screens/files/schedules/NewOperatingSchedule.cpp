/*
 * Builds the dialog page, then its controller, and connects Cancel and Create to it. The other
 * methods are the view's side of the talk: they hand out the typed texts, empty the edits and show
 * or hide the error row. Hours leave here as text, so no number is checked in this class.
 */
#include "screens/files/schedules/NewOperatingSchedule.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/ToolHeader.h"
#include "model/QuendraMobileTypes.h"
#include "screens/files/ScreenDialogPanel.h"
#include "shell/window/ControllerPartToolHeader.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kCreateGreen = 0xFF287D25;
}

TNewOperatingSchedule::TNewOperatingSchedule(TScreenContext context, QWidget* parent) : QWidget(parent)
{
    ToolHeader1 = new TToolHeader(this);
    Dialog = new TScreenDialogPanel(QStringLiteral("New Operating Schedule"),
                                    QStringLiteral("This Creates a New Operating Schedule in the File"),
                                    QStringLiteral("Create"), kCreateGreen, this);
    edtScheduleName = new TQuendraEdit(Dialog);
    edtHoursPerYear = new TQuendraEdit(Dialog);
    // Only the hours are set up for decimal entry; HoursPerYear reads this edit through
    // NumberTextOf, while the name is read as it stands.
    MakeDecimalEdit(edtHoursPerYear);
    Dialog->AddField(QStringLiteral("Schedule Name"), edtScheduleName);
    Dialog->AddField(QStringLiteral("Hours Per Year"), edtHoursPerYear);

    lblBuildNumber = new QLabel(GetBuildLabel(), Dialog);
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    // The label is in no layout, so its place is set by hand, relative to the dialog panel.
    lblBuildNumber->move(8, 8);
    // Not over the dialog's backdrop: the build shows on the welcome and account screens.
    lblBuildNumber->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    // The panel takes all the height below the tool header.
    page->addWidget(Dialog, 1);

    m_toolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    // Made after the widgets, because the controller gets this frame as its view and may call it
    // from then on.
    m_controller = std::make_unique<TControllerNewOperatingSchedule>(*this, context);
    TControllerNewOperatingSchedule* controller = m_controller.get();
    connect(Dialog->btnCancel, &QAbstractButton::clicked, this, [controller] { controller->DoCancelClick(); });
    connect(Dialog->btnContinue, &QAbstractButton::clicked, this, [controller] { controller->DoCreateClick(); });
}

// The controller goes before the widgets it talks to.
TNewOperatingSchedule::~TNewOperatingSchedule() { m_controller.reset(); }

void TNewOperatingSchedule::InitializeToolHeader() { m_toolHeader->Initialize(); }
QString TNewOperatingSchedule::ScheduleName() const { return edtScheduleName->text(); }
QString TNewOperatingSchedule::HoursPerYear() const { return NumberTextOf(edtHoursPerYear); }

// Leaves the error row alone; ShowError with an empty text is what hides that.
void TNewOperatingSchedule::ClearEdits()
{
    edtScheduleName->clear();
    edtHoursPerYear->clear();
}

void TNewOperatingSchedule::ShowError(const QString& text)
{
    Dialog->lblError->setText(text);
    Dialog->layoutError->setVisible(!text.isEmpty());
}
