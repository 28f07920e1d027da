/*
 * Creates and frees the editors generated for one business object inside a view's content widget.
 * Create replaces earlier editors, takes a controller from the factory or else the default one,
 * gives it the object and then builds; Free undoes this and may be called with nothing built.
 */
#include "screens/files/fileinfo/GeneratedDetailView.h"

#include "model/BOBaseObject.h"
#include "platform/Exception.h"
#include "shell/detailview/DefaultViewController.h"

namespace {

// Ends the update in its destructor, so the view gets EndGeneratedUpdate even when CreateView
// throws.
class TGeneratedUpdateBracket {
public:
    explicit TGeneratedUpdateBracket(IGeneratedContentView& view) : m_view(view) { m_view.BeginGeneratedUpdate(); }
    ~TGeneratedUpdateBracket() { m_view.EndGeneratedUpdate(); }
    TGeneratedUpdateBracket(const TGeneratedUpdateBracket&) = delete;
    TGeneratedUpdateBracket& operator=(const TGeneratedUpdateBracket&) = delete;

private:
    IGeneratedContentView& m_view;
};

} // namespace

TGeneratedDetailView::TGeneratedDetailView(TDetailViewControllerFactory factory) : m_factory(std::move(factory)) { }

TGeneratedDetailView::~TGeneratedDetailView() = default;

void TGeneratedDetailView::Create(IGeneratedContentView& view, TBOBaseObject* object, bool readOnly)
{
    // Entered again without leaving: the earlier editors go first.
    Free();
    m_controller = m_factory ? m_factory() : std::make_unique<TDefaultViewController>();
    m_controller->SetBusinessObject(object, false);
    const TGeneratedUpdateBracket bracket(view);
    try {
        view.SetGeneratedContentEnabled(!readOnly);
        m_controller->CreateView(view.GeneratedContent(), nullptr, readOnly);
    } catch (const qern::Exception& error) {
        // The controller stays in m_controller after a failure, so a later Free still reaches what
        // was built.
        throw qern::Exception(QStringLiteral("Exception in CreateView: ") + qern::ExceptionMessage(error));
    }
}

void TGeneratedDetailView::Free()
{
    if (!m_controller)
        return;
    // The view is freed through the controller, so this comes before the reset.
    m_controller->FreeView();
    m_controller.reset();
}
