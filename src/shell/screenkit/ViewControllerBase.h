#pragma once

// What a screen holds to show one business object in a generated detail
// view (separate from the navigation's screen controllers).

#include <functional>

class QComboBox;
class QWidget;
class TObject;
class TBOBaseObject;

class TViewControllerBase {
public:
    virtual ~TViewControllerBase() = default;

    virtual void SetBusinessObject(TObject* businessObject, bool isForRecommendedItem) = 0;
    virtual void CreateView(QWidget* layoutParent, QComboBox* inventoryComboBox, bool viewMode) = 0;
    virtual void UpdateView(QWidget* layoutParent) = 0;
    virtual void FreeView() = 0;
    virtual bool IsBOChanged() = 0;
    virtual void ClearBOChanged() = 0;
    virtual void UpdateGroupStatus() = 0;

    std::function<void(TBOBaseObject* sender)> OnBOChanged;
};
