#pragma once

// The Client info screen's frame: the title bar with the back button and a
// scroll box holding the layout for the generated editors. It forwards the
// back button to its controller and decides nothing. It owns its controller.

#include "screens/files/fileinfo/ControllerClientInfo.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;
class TNavigationHeader;

class TClientInfo : public QWidget, public IClientInfoView {
public:
    static inline const QString kNothingToShowText
        = QStringLiteral("No client information to show: this file's program sets up no client fields.");

    explicit TClientInfo(TScreenContext context, QWidget* parent = nullptr);
    ~TClientInfo() override;

    TControllerClientInfo& Controller() const { return *m_controller; }

    void ShowClientHeader(const QString& title) override;
    QWidget* GeneratedContent() override { return layGeneratedContent; }
    void BeginGeneratedUpdate() override;
    void EndGeneratedUpdate() override;
    void SetGeneratedContentEnabled(bool enabled) override;

    TNavigationHeader* NavigationHeader1;
    QScrollArea* VertScrollBox1;
    QWidget* layGeneratedContent;
    QLabel* lblNothingToShow;

private:
    std::unique_ptr<TControllerClientInfo> m_controller;
};
