/*
 * Lays out the schedule editor and connects it to its controller. The constructor makes the
 * widgets first, then the tool header part, then the controller, which gets this object as its
 * view. From there the controller fills the edits through ShowSchedule and reads them back as
 * text, while a click on the left title bar button goes to DoBackClick. No value is checked or
 * converted to a number here.
 */
#include "screens/files/schedules/ViewEditOperatingSchedule.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeader.h"
#include "screens/files/ScreenDialogPanel.h"
#include "screens/files/schedules/ContentHeader.h"
#include "screens/files/schedules/EditorBody.h"
#include "shell/window/ClientNavigationHeader.h"
#include "shell/window/ControllerPartToolHeader.h"
#include "shell/window/Sidebars.h"

#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kBackGreen = 0xFF287D25;
constexpr TAlphaColor kScheduleFill = 0xFFFFFABD;
} // namespace

TViewEditOperatingSchedule::TViewEditOperatingSchedule(TScreenContext context, IFileScreenApplication& files,
                                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEditOperatingSchedule"));
    // A QWidget subclass paints its style sheet background only with this attribute. The sheet
    // selects by the object name set above, so the two strings must stay equal, and the white does
    // not spread to child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ViewEditOperatingSchedule { background: white; }"));
    ToolHeader1 = new TToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kBackGreen);
    Sidebar1 = new TSidebar(this);
    ContentHeader1 = new TContentHeader(this);
    ContentHeader1->SetTitle(QStringLiteral("View/Edit an Operating Schedule"));
    ContentHeader1->SetSubTitle(QString());
    ContentHeader1->SetIconGlyph(QStringLiteral("D"));
    ContentHeader1->SetBackgroundFill(kScheduleFill);
    edtName = new TQuendraEdit(this);
    edtHoursPerYear = new TQuendraEdit(this);
    // Only the hours edit is set up for decimals; the name stays free text.
    MakeDecimalEdit(edtHoursPerYear);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    page->addWidget(NavigationHeader1);
    // The stretch of 1 gives the body all the height that the two headers leave.
    page->addWidget(MakeEditorBody(this, ContentHeader1, Sidebar1,
                                   {{QStringLiteral("Schedule Name"), edtName},
                                    {QStringLiteral("Hours Per Year"), edtHoursPerYear}}),
                    1);

    // Must exist before the controller does, because InitializeToolHeader dereferences it and the
    // controller can call the view as soon as it holds it.
    m_toolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    m_controller = std::make_unique<TControllerViewEditOperatingSchedule>(*this, context, files);
    // The lambda keeps a plain pointer, which stays good because m_controller is set only here and
    // released only in the destructor.
    TControllerViewEditOperatingSchedule* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->DoBackClick(); });
}

// The controller goes before the widgets it talks to.
TViewEditOperatingSchedule::~TViewEditOperatingSchedule() { m_controller.reset(); }

void TViewEditOperatingSchedule::InitializeToolHeader() { m_toolHeader->Initialize(); }
// The leading :: picks the free function; without it the name would resolve to this member, which
// takes no argument.
void TViewEditOperatingSchedule::SetClientNavigationHeader() { ::SetClientNavigationHeader(NavigationHeader1); }

void TViewEditOperatingSchedule::ShowSchedule(const QString& name, const QString& hoursPerYear)
{
    edtName->setText(name);
    edtHoursPerYear->setText(hoursPerYear);
}

QString TViewEditOperatingSchedule::ScheduleName() const { return edtName->text(); }
// Read through the number helper, the counterpart of MakeDecimalEdit in the constructor, whereas
// the name is returned exactly as typed.
QString TViewEditOperatingSchedule::HoursPerYear() const { return NumberTextOf(edtHoursPerYear); }
