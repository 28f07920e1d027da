#pragma once

// The generated editors of one business object inside a screen's content
// layout, as the client info and building info screens use them: built on
// entering, removed on leaving, disabled for a read-only file.

#include <functional>
#include <memory>

class QWidget;
class TBOBaseObject;
class TViewControllerBase;

// What a screen's frame offers for the generated editors.
class IGeneratedContentView {
public:
    virtual ~IGeneratedContentView() = default;

    // The layout the editors are placed in.
    virtual QWidget* GeneratedContent() = 0;
    // The update bracket around building the editors.
    virtual void BeginGeneratedUpdate() = 0;
    virtual void EndGeneratedUpdate() = 0;
    virtual void SetGeneratedContentEnabled(bool enabled) = 0;
};

// Makes the detail-view controller; empty: the default one.
using TDetailViewControllerFactory = std::function<std::unique_ptr<TViewControllerBase>()>;

class TGeneratedDetailView {
public:
    explicit TGeneratedDetailView(TDetailViewControllerFactory factory = {});
    ~TGeneratedDetailView();

    // Editors for the object, disabled when read-only. A failure of the
    // editors raises "Exception in CreateView: " + its message; the update
    // bracket is closed in every case.
    void Create(IGeneratedContentView& view, TBOBaseObject* object, bool readOnly);
    // Removes the editors and drops the controller; nothing when there is none.
    void Free();
    TViewControllerBase* Controller() const { return m_controller.get(); }

private:
    TDetailViewControllerFactory m_factory;
    std::unique_ptr<TViewControllerBase> m_controller;
};
