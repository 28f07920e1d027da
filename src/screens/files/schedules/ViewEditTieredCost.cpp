/*
 * Lays out the tiered-cost editor and connects it to its controller. Name, maximum units and unit
 * cost travel together as one struct of strings: the controller hands it to ShowTieredCost and
 * gets the current contents back from TieredCost. The constructor needs its order, with widgets
 * and tool header part ready before the controller receives this view.
 */
#include "screens/files/schedules/ViewEditTieredCost.h"

#include "components/controls/NumberEntry.h"
#include "components/controls/QuendraButton.h"
#include "components/controls/QuendraEdit.h"
#include "components/headers/NavigationHeader.h"
#include "components/headers/ToolHeader.h"
#include "screens/files/ScreenDialogPanel.h"
#include "screens/files/schedules/ContentHeader.h"
#include "screens/files/schedules/EditorBody.h"
#include "shell/window/ControllerPartToolHeader.h"
#include "shell/window/Sidebars.h"

#include <QVBoxLayout>

namespace {
constexpr TAlphaColor kBackGreen = 0xFF287D25;
}

TViewEditTieredCost::TViewEditTieredCost(TScreenContext context, IFileScreenApplication& files, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ViewEditTieredCost"));
    // Needed for a QWidget subclass to paint the white background given in the style sheet, whose
    // selector must match the object name.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ViewEditTieredCost { background: white; }"));
    ToolHeader1 = new TToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kBackGreen);
    Sidebar1 = new TSidebar(this);
    // Title, glyph and fill are not set in this constructor; the header is a public member, so
    // they can be set from outside.
    ContentHeader1 = new TContentHeader(this);
    edtName = new TQuendraEdit(this);
    edtCostPerUnit = new TQuendraEdit(this);
    edtMaxUnits = new TQuendraEdit(this);
    MakeDecimalEdit(edtCostPerUnit);
    MakeDecimalEdit(edtMaxUnits);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    page->addWidget(NavigationHeader1);
    // The edits appear with cost before maximum units, the reverse of their order in
    // TTieredCostTexts.
    page->addWidget(MakeEditorBody(this, ContentHeader1, Sidebar1,
                                   {{QStringLiteral("Name"), edtName},
                                    {QStringLiteral("Cost Per Unit"), edtCostPerUnit},
                                    {QStringLiteral("Max Units"), edtMaxUnits}}),
                    1);

    // Made ahead of the controller, since InitializeToolHeader uses it without a null check.
    m_toolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    m_controller = std::make_unique<TControllerViewEditTieredCost>(*this, context, files);
    TControllerViewEditTieredCost* controller = m_controller.get();
    connect(NavigationHeader1->btnLeft, &QAbstractButton::clicked, this, [controller] { controller->DoBackClick(); });
}

// The controller goes before the widgets it talks to.
TViewEditTieredCost::~TViewEditTieredCost() { m_controller.reset(); }

void TViewEditTieredCost::InitializeToolHeader() { m_toolHeader->Initialize(); }

void TViewEditTieredCost::ShowTieredCost(const TTieredCostTexts& texts)
{
    edtName->setText(texts.name);
    edtMaxUnits->setText(texts.maxUnits);
    edtCostPerUnit->setText(texts.costPerUnit);
}

TTieredCostTexts TViewEditTieredCost::TieredCost() const
{
    // The values follow the struct's declaration order, not the screen's: with 500 maximum units
    // at a cost of 0.12, the 500 comes second and the 0.12 third. All three are strings, so
    // swapping them would still compile.
    return {edtName->text(), NumberTextOf(edtMaxUnits), NumberTextOf(edtCostPerUnit)};
}
