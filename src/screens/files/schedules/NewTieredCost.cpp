/*
 * Builds the page for a new tiered cost and moves its three texts in and out as one
 * TTieredCostTexts value. Widgets come first, then the controller, then the connections, because
 * each step uses what the one before it made. The numbers stay text here; WriteTieredCost is where
 * such texts become values.
 */
#include "screens/files/schedules/NewTieredCost.h"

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
constexpr TAlphaColor kCreateGreen = 0xFF287D25; // white text at 4.5:1
}

TNewTieredCost::TNewTieredCost(TScreenContext context, IFileScreenApplication& files, QWidget* parent) : QWidget(parent)
{
    ToolHeader1 = new TToolHeader(this);
    Dialog = new TScreenDialogPanel(QStringLiteral("New Tiered Cost"), QStringLiteral("This Creates a New Tiered Cost"),
                                    QStringLiteral("Create"), kCreateGreen, this);
    edtName = new TQuendraEdit(Dialog);
    edtMaxUnits = new TQuendraEdit(Dialog);
    edtCostPerUnit = new TQuendraEdit(Dialog);
    // Both number edits get the decimal setup, and TieredCost reads the same two through
    // NumberTextOf. A further number field would need both halves.
    MakeDecimalEdit(edtMaxUnits);
    MakeDecimalEdit(edtCostPerUnit);
    Dialog->AddField(QStringLiteral("Name"), edtName);
    Dialog->AddField(QStringLiteral("Max Units"), edtMaxUnits);
    Dialog->AddField(QStringLiteral("Cost Per Unit"), edtCostPerUnit);

    lblBuildNumber = new QLabel(GetBuildLabel(), Dialog);
    lblBuildNumber->setStyleSheet(QStringLiteral("color: #B3B3B3;"));
    // Placed by hand in the panel's own coordinates, since no layout holds the label.
    lblBuildNumber->move(8, 8);
    // Not over the dialog's backdrop: the build shows on the welcome and account screens.
    lblBuildNumber->hide();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(ToolHeader1);
    page->addWidget(Dialog, 1);

    m_toolHeader = std::make_unique<TControllerPartToolHeader>(ToolHeader1);
    // The frame passes files on and keeps no reference of its own.
    m_controller = std::make_unique<TControllerNewTieredCost>(*this, context, files);
    TControllerNewTieredCost* controller = m_controller.get();
    connect(Dialog->btnCancel, &QAbstractButton::clicked, this, [controller] { controller->DoCancelClick(); });
    connect(Dialog->btnContinue, &QAbstractButton::clicked, this, [controller] { controller->DoCreateClick(); });
}

// The controller goes before the widgets it talks to.
TNewTieredCost::~TNewTieredCost() { m_controller.reset(); }

void TNewTieredCost::InitializeToolHeader() { m_toolHeader->Initialize(); }

// Serves for filling and for emptying: default texts clear all three edits.
void TNewTieredCost::ShowTieredCost(const TTieredCostTexts& texts)
{
    edtName->setText(texts.name);
    edtMaxUnits->setText(texts.maxUnits);
    edtCostPerUnit->setText(texts.costPerUnit);
}

TTieredCostTexts TNewTieredCost::TieredCost() const
{
    // The order must follow the fields of TTieredCostTexts. All three are strings, so swapping max
    // units and cost would still compile.
    return {edtName->text(), NumberTextOf(edtMaxUnits), NumberTextOf(edtCostPerUnit)};
}
