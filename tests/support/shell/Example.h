#pragma once

// The example screen's frame: builds its widgets, forwards taps to its
// controller and decides nothing. It owns its controller.

#include "ControllerExample.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

class TExample : public QWidget, public IExampleView {
public:
    TExample(TScreenContext context, QWidget* parent = nullptr);
    ~TExample() override;

    TControllerExample& Controller() const { return *m_controller; }

    void ShowFileName(const QString& text) override;
    void ShowName(const QString& name) override;
    void PresentPopup(TPopupHost& popup) override;

    QLabel* lblFile() const { return m_file; }
    QLabel* lblName() const { return m_name; }
    QPushButton* btnRename() const { return m_rename; }
    QPushButton* btnClear() const { return m_clear; }

private:
    QLabel* m_file;
    QLabel* m_name;
    QPushButton* m_rename;
    QPushButton* m_clear;
    std::unique_ptr<TControllerExample> m_controller;
};
