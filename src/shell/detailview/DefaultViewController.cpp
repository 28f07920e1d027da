/*
 * Connects one business object to a layout generator and passes the generator's change notices on
 * to the screen. SetBusinessObject comes before CreateView or UpdateView, which show the object
 * stored by then; FreeView clears the layout and forgets both object and parent.
 */
#include "shell/detailview/DefaultViewController.h"

#include "model/BOBaseObject.h"
#include "platform/Exception.h"
#include "shell/detailview/DetailViewLayoutGenerator.h"
#include "shell/detailview/LayoutStrategyOneColumn.h"

#include <QComboBox>

TDefaultViewController::TDefaultViewController()
    : layoutGenerator(std::make_unique<TLayoutGenerator>(std::make_unique<TLayoutStrategyOneColumn>()))
{
    // The handler captures this; the generator is owned by the controller and goes with it.
    layoutGenerator->OnBOChanged = [this](TBOBaseObject* sender) { DoLayoutBOChanged(sender); };
}

TDefaultViewController::~TDefaultViewController() = default;

void TDefaultViewController::SetBusinessObject(TObject* object, bool isForRecommendedItem)
{
    auto* bo = dynamic_cast<TBOBaseObject*>(object);
    // Raised before anything is stored, so the previous object stays in place. A null object
    // passes and leaves the controller without one.
    if (object && !bo)
        throw qern::Exception(QStringLiteral("Invalid class typecast"));
    layoutGenerator->strategy->isForRecommendedItem = isForRecommendedItem;
    businessObject = bo;
}

void TDefaultViewController::CreateView(QWidget* parent, QComboBox* inventoryComboBox, bool viewMode)
{
    layoutParent = parent;
    layoutGenerator->inventoryComboBox = inventoryComboBox;
    layoutGenerator->GenerateLayout(businessObject, parent, viewMode);
}

void TDefaultViewController::UpdateView(QWidget* parent)
{
    layoutParent = parent;
    layoutGenerator->UpdateLayout(businessObject, parent);
    // Cleared last, so marks set while the editors are refilled do not remain.
    layoutGenerator->ClearBoChanged();
}

void TDefaultViewController::FreeView()
{
    // The generator still needs the object and the parent here, so both are reset only afterwards.
    layoutGenerator->ClearLayout(businessObject, layoutParent);
    businessObject = nullptr;
    layoutParent = nullptr;
}

bool TDefaultViewController::IsBOChanged() { return layoutGenerator->IsBOChanged(); }

void TDefaultViewController::ClearBOChanged() { layoutGenerator->ClearBoChanged(); }

void TDefaultViewController::UpdateGroupStatus() { layoutGenerator->UpdateGroupStatus(); }

void TDefaultViewController::DoLayoutBOChanged(TBOBaseObject* sender)
{
    // Either handler may be unset; calling an empty std::function would throw.
    if (OnBOChanged)
        OnBOChanged(sender);
    if (OnBOHadChanged)
        OnBOHadChanged(sender);
}
