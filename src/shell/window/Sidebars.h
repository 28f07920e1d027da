#pragma once

// The dark side bars at the right edge of the screens, with their icon
// buttons, and the small logo with the build label at their foot.

#include <QWidget>

class QLabel;
class QVBoxLayout;
class TQuendraImageButton;

class TQuendraLogoSmall : public QWidget {
public:
    explicit TQuendraLogoSmall(QWidget* owner = nullptr);
    QLabel* lblBuildNumber;
    QLabel* glyphLogoSmall;
};

class TSidebar : public QWidget {
public:
    explicit TSidebar(QWidget* owner = nullptr, int width = 120);
    TQuendraLogoSmall* QuendraLogoSmall1;

protected:
    // A dark-styled button with its caption and foreground glyph.
    TQuendraImageButton* AddButton(const QString& caption, const QString& glyph, int height, bool atBottom);
    QVBoxLayout* m_top;
    QVBoxLayout* m_bottom;
};

class TSideBarCaseData : public TSidebar {
public:
    explicit TSideBarCaseData(QWidget* owner = nullptr);
    TQuendraImageButton* btnCaseComplete;
    TQuendraImageButton* btnCreateProposal;
    TQuendraImageButton* btnCreateMeasure;
    TQuendraImageButton* btnMaterialList;
    TQuendraImageButton* btnNotesAndMeasures;
    TQuendraImageButton* btnOrphanChecklist;
    TQuendraImageButton* btnPhotoNotes;
};

class TSideBarAddRemove : public TSidebar {
public:
    explicit TSideBarAddRemove(QWidget* owner = nullptr);
    TQuendraImageButton* btnAdd;
    TQuendraImageButton* btnRemove;
    TQuendraImageButton* btnClone;
    TQuendraImageButton* btnNotesAndMeasures;
};
