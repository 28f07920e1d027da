#pragma once

// The look the item detail popups share: a light yellow panel with a white
// stroke, a 50-unit title band with 18 pt text (a long title wraps and the
// band grows with it), the popup's own content in the middle, and a 60-unit
// bottom band with 64 x 40 light grey buttons at the right ("Done", and
// "Cancel" in red where the popup has one). A popup's frame builds its
// content into Content().

#include <QRgb>
#include <QWidget>

class QLabel;
class QPushButton;

enum class TPopupButtons { Done, DoneAndCancel };

class TPopupFrame : public QWidget {
public:
    static constexpr QRgb kPanelFill = 0xFFFFFABD;
    static constexpr QRgb kPanelStroke = 0xFFFFFFFF;
    static constexpr QRgb kButtonFill = 0xFFD3D3D3;
    static constexpr QRgb kCancelText = 0xFFB00000; // 4.9:1 on the button fill
    static constexpr int kTitleHeight = 50;
    // Above and below a title of more than one line.
    static constexpr int kTitleWrapPadding = 6;
    static constexpr int kBottomHeight = 60;
    static constexpr int kButtonWidth = 64;
    static constexpr int kButtonHeight = 40;

    TPopupFrame(QWidget* parent, const QString& title, TPopupButtons buttons = TPopupButtons::DoneAndCancel);

    QLabel* lblTitle() const { return m_title; }
    QWidget* Content() const { return m_content; }
    QPushButton* btnDone() const { return m_done; }
    // Null when the popup has no Cancel.
    QPushButton* btnCancel() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_cancel = nullptr;
};
