#pragma once

// A collapsible group: a header with an expand button, an optional check box
// that enables or disables the content, an optional picture, the title, a
// validation badge with a count and a list badge with a text, above the
// content area that holds the group's controls (place them in Content()).

#include "components/listview/ListStyle.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QToolButton;

class TQuendraExpander : public QWidget {
public:
    using TNotifyEvent = std::function<void(QObject* sender)>;

    static constexpr int kContentTop = 60;
    static constexpr TAlphaColor kHeaderFill = 0xFFF2F2F2;
    static constexpr int kButtonTop = 10;
    static constexpr int kButtonSize = 40;

    explicit TQuendraExpander(QWidget* owner = nullptr);
    ~TQuendraExpander() override;

    QWidget* Content() const { return m_content; }

    const QString& Text() const { return m_text; }
    void SetText(const QString& text);

    bool IsExpanded() const { return m_isExpanded; }
    void SetIsExpanded(bool value);
    // Applies the current expanded state again (content, height).
    void RestoreExpanded();
    bool IsChecked() const { return m_isChecked; }
    void SetIsChecked(bool value);
    bool ShowCheck() const { return m_showCheck; }
    void SetShowCheck(bool value);
    void SetOnCheckChange(TNotifyEvent handler) { m_onCheckChange = std::move(handler); }

    bool ShowValidation() const { return m_showValidation; }
    void SetShowValidation(bool value);
    TAlphaColor ValidationColor() const { return m_validationColor; }
    void SetValidationColor(TAlphaColor value);
    int ValidationCount() const { return m_validationCount; }
    void SetValidationCount(int value);
    bool ShowListCount() const { return m_showListCount; }
    void SetShowListCount(bool value);
    TAlphaColor ListCountColor() const { return m_listCountColor; }
    void SetListCountColor(TAlphaColor value);
    const QString& ListBadgeText() const { return m_listBadgeText; }
    void SetListBadgeText(const QString& value);
    const QImage& Bitmap() const { return m_bitmap; }
    void SetBitmap(const QImage& bitmap);
    // The glow is never shown.
    void HighlightExpander() { }

    // The header's parts, for the screens that restyle them and for tests.
    QToolButton* ExpandButton() const { return m_button; }
    QCheckBox* CheckBox() const { return m_check; }
    QLabel* ValidationBadge() const { return m_validationBadge; }
    QLabel* ListBadge() const { return m_listBadge; }
    QLabel* Image() const { return m_image; }

    QSize sizeHint() const override;

protected:
    // Run after every change of IsExpanded / of IsChecked through its setter.
    virtual void AfterExpandedChange() { }
    virtual void AfterCheckedChange() { }

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CheckBoxChanged(bool checked);
    void LayoutHeader();
    void UpdateBadges();
    void UpdatePicture();
    void ApplyExpanded();
    int CollapsedHeight() const;
    void PlaceContent();

    QWidget* m_content;
    QToolButton* m_button;
    QCheckBox* m_check;
    QLabel* m_image;
    QLabel* m_validationBadge;
    QLabel* m_listBadge;
    QString m_text;
    bool m_showCheck = false;
    bool m_isChecked = true;
    TNotifyEvent m_onCheckChange;
    QImage m_bitmap;
    // The height to expand to: kept from the collapse (or given while
    // collapsed) until the next expand; 0 when the current height holds.
    int m_oldHeight = 0;
    QSizePolicy m_expandedPolicy;
    bool m_isExpanded = true;
    bool m_showValidation = false;
    TAlphaColor m_validationColor = 0;
    int m_validationCount = 0;
    bool m_showListCount = false;
    TAlphaColor m_listCountColor = 0;
    QString m_listBadgeText;
};
