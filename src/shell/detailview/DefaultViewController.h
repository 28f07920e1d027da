#pragma once

// The detail-view controller the screens use: a layout generator on the
// one-column strategy, showing one business object.

#include "shell/screenkit/ViewControllerBase.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class TLayoutGenerator;

class TDefaultViewController : public TViewControllerBase {
public:
    TDefaultViewController();
    ~TDefaultViewController() override;

    // The object must be a business object (another class raises "Invalid class typecast").
    void SetBusinessObject(TObject* businessObject, bool isForRecommendedItem) override;
    void CreateView(QWidget* layoutParent, QComboBox* inventoryComboBox, bool viewMode) override;
    // Shows the stored object in the existing editors; leaves no change mark.
    void UpdateView(QWidget* layoutParent) override;
    void FreeView() override;
    bool IsBOChanged() override;
    void ClearBOChanged() override;
    void UpdateGroupStatus() override;
    TBOBaseObject* GetBO() const { return businessObject; }
    TLayoutGenerator* LayoutGenerator() const { return layoutGenerator.get(); }

    // Raised after OnBOChanged, with the same sender.
    std::function<void(TBOBaseObject* sender)> OnBOHadChanged;

private:
    void DoLayoutBOChanged(TBOBaseObject* sender);

    TBOBaseObject* businessObject = nullptr;
    std::unique_ptr<TLayoutGenerator> layoutGenerator;
    QPointer<QWidget> layoutParent;
};
